#include "morv/core/log.h"

#include <cstdio>

#include "core/forced_unwind.h"

namespace quor {

namespace {
const char* levelName(int level) {
  static const char* const names[] = {"Critical", "Error", "Warning", "Info", "Debug", "BackTrace"};
  return (level >= 0 && level <= 5) ? names[level] : "Unknown";
}
}  // namespace

void defaultLogHandler(int level, const char* file, int line, const std::string& text) {
  std::fprintf(stderr, "[%s] [%s:%d] %s\n", levelName(level), file ? file : "", line, text.c_str());
  std::fflush(stderr);
}

const char* pastLastSlash(const char* path) noexcept {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

// The default is a plain function rather than a static object, so a record
// made during static destruction still reaches stderr.
LogBuf::LogBuf(const LogHandler& handler) : handler_(handler ? handler : LogHandler(&defaultLogHandler)) {}

LogBuf::~LogBuf() = default;

LogBuf::int_type LogBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    sync();
    return traits_type::eof();
  }
  text_.push_back(traits_type::to_char_type(c));
  return c;
}

int LogBuf::sync() {
  if (text_.empty()) return 0;
  std::string text;
  text.swap(text_);
  try {
    handler_(level_, file_, line_, text);
  } catch (...) {
    rethrowForcedUnwind();
    // A handler's failure loses this record, never the caller's work.
  }
  return 0;
}

Log::Log(const LogHandler& handler) : buf_(new LogBuf(handler)), stream_(buf_) {}

Log::Log(const LogHandler& handler, int level, const char* file, int line) : Log(handler) {
  buf_->setLevel(level);
  buf_->setFile(file);
  buf_->setLine(line);
}

Log::~Log() noexcept(false) {
  // The buffer goes also when a thread being ended unwinds out of the delivery.
  struct Release {
    Log& log;
    ~Release() {
      log.stream_.rdbuf(nullptr);
      delete log.buf_;
    }
  } release{*this};
  try {
    stream_.flush();
  } catch (...) {
    rethrowForcedUnwind();
  }
}

}  // namespace quor
