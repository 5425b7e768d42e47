// Log records: one record is collected in a stream and handed whole to a
// LogHandler (or to the process-wide default handler, which prints it on the
// standard error stream). There is no level filter.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

#include "morv/core/export.h"

namespace quor {

/// Receives one whole log record. Called on the thread that made the record
/// (the caller's thread for RPC requests, a transport's own thread for the
/// real-time and script channels), possibly from several threads at once.
/// A handler must not call back into the client that logs: records are made
/// while that client works.
using LogHandler = std::function<void(int level, const char* file, int line, const std::string& text)>;

/// Log levels as carried in records.
enum LogLevel : int {
  LogCritical = 0,
  LogError = 1,
  LogWarning = 2,
  LogInfo = 3,
  LogDebug = 4,
  LogBackTrace = 5,
};

/// The default handler: prints "[Level] [file:line] text" on stderr and
/// flushes. A plain function, valid for the whole life of the process.
MORV_EXPORT void defaultLogHandler(int level, const char* file, int line, const std::string& text);

/// The file name part of a path: what follows its last '/'.
MORV_EXPORT const char* pastLastSlash(const char* path) noexcept;

/// Stream buffer of one record. It has no put area: every character reaches
/// overflow(); sync() hands the collected text to the handler.
class MORV_EXPORT LogBuf : public std::basic_streambuf<char> {
 public:
  explicit LogBuf(const LogHandler& handler);
  ~LogBuf() override;

  void setLevel(int level) noexcept { level_ = level; }
  void setFile(const char* file) noexcept { file_ = file; }
  void setLine(int line) noexcept { line_ = line; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  std::string text_;
  int level_ = 0;
  LogHandler handler_;
  const char* file_ = "";
  int line_ = 0;
};

/// One log record. Set level, file and line (the four-argument constructor
/// does), stream the text, and let it end: the destructor delivers the text.
class MORV_EXPORT Log {
 public:
  explicit Log(const LogHandler& handler);
  Log(const LogHandler& handler, int level, const char* file, int line);
  /// Delivers the record. Throws nothing, but lets a thread that a handler
  /// ends (pthread_exit) unwind out of it.
  virtual ~Log() noexcept(false);
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  std::ostream& stream() noexcept { return stream_; }
  LogBuf& buf() noexcept { return *buf_; }

 private:
  LogBuf* buf_;
  std::ostream stream_;
};

}  // namespace quor

/// Makes one record at the calling line: QUOR_LOG(handler, quor::LogInfo) << "text";
#define QUOR_LOG(handler, level) \
  ::quor::Log((handler), (level), ::quor::pastLastSlash(__FILE__), __LINE__).stream()
