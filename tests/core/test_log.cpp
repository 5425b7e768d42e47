/*
 * Exercises the logging stream. QUOR_LOG makes a Log whose buffer collects the streamed text and
 * hands it to a LogHandler with the level, file base name and line. An empty handler sends the
 * record to stderr as "[Level] [file:line] text". The tests cover one record per statement, empty
 * text, flushes, levels, throwing handlers and pastLastSlash. Two death tests cover logging during
 * static destruction and a thread ended inside a handler.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "morv/core/log.h"
#include "thread_end.h"

namespace {

struct Record {
  int level;
  std::string file;
  int line;
  std::string text;
};

struct Collector {
  std::vector<Record> records;
  // The handler captures this, so the Collector must outlive every Log that uses it.
  quor::LogHandler handler() {
    return [this](int level, const char* file, int line, const std::string& text) {
      records.push_back({level, file, line, text});
    };
  }
};

TEST(Log, OneRecordPerLogWithLevelFileLineAndText) {
  Collector c;
  QUOR_LOG(c.handler(), quor::LogInfo) << "RPC Client login " << 42 << ' ' << 1.5;
  ASSERT_EQ(c.records.size(), 1u);
  EXPECT_EQ(c.records[0].level, 3);
  // Only the base name of the source path is stored.
  EXPECT_EQ(c.records[0].file, "test_log.cpp");
  EXPECT_GT(c.records[0].line, 0);
  EXPECT_EQ(c.records[0].text, "RPC Client login 42 1.5");
}

TEST(Log, EmptyTextCallsNoHandler) {
  Collector c;
  { quor::Log log(c.handler(), quor::LogError, "f", 1); }
  QUOR_LOG(c.handler(), quor::LogError) << "";
  EXPECT_TRUE(c.records.empty());
}

TEST(Log, FlushInsideARecordDeliversTwice) {
  Collector c;
  // std::endl flushes, so "abc\n" is delivered at once and "def" follows when the statement ends.
  // A trailing endl leaves nothing, so no empty second record appears.
  QUOR_LOG(c.handler(), quor::LogDebug) << "abc" << std::endl << "def";
  ASSERT_EQ(c.records.size(), 2u);
  EXPECT_EQ(c.records[0].text, "abc\n");
  EXPECT_EQ(c.records[1].text, "def");
  c.records.clear();
  QUOR_LOG(c.handler(), quor::LogDebug) << "only" << std::endl;
  ASSERT_EQ(c.records.size(), 1u);
  EXPECT_EQ(c.records[0].text, "only\n");
}

TEST(Log, EveryLevelReachesAUserHandlerUnfiltered) {
  Collector c;
  // Plain ints 0 to 5 are accepted as levels and passed to the handler unchanged.
  for (int level = 0; level <= 5; ++level) QUOR_LOG(c.handler(), level) << "x";
  ASSERT_EQ(c.records.size(), 6u);
  for (int level = 0; level <= 5; ++level) EXPECT_EQ(c.records[level].level, level);
}

TEST(Log, ThrowingHandlerDoesNotEscape) {
  quor::LogHandler thrower = [](int, const char*, int, const std::string&) { throw std::runtime_error("boom"); };
  // The exception is swallowed both at the flush and at the final delivery.
  EXPECT_NO_THROW({ QUOR_LOG(thrower, quor::LogError) << "lost" << std::endl << "also lost"; });
}

TEST(Log, DefaultHandlerPrintsTheExactLine) {
  struct Case {
    int level;
    const char* expected;
  };
  const Case cases[] = {
      {3, "[Info] [connector_asio:154] RPC Client login\n"},
      {0, "[Critical] [connector_asio:154] RPC Client login\n"},
      {5, "[BackTrace] [connector_asio:154] RPC Client login\n"},
      {1, "[Error] [connector_asio:154] RPC Client login\n"},
  };
  for (const auto& tc : cases) {
    testing::internal::CaptureStderr();
    {
      // An empty handler selects stderr. Level, file and line are set on the buffer directly
      // instead of through the macro.
      quor::Log log(quor::LogHandler{});
      log.buf().setLevel(tc.level);
      log.buf().setFile("connector_asio");
      log.buf().setLine(154);
      log.stream() << "RPC Client login";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), tc.expected);
  }
}

TEST(Log, PastLastSlash) {
  EXPECT_STREQ(quor::pastLastSlash("/a/b/name"), "name");
  EXPECT_STREQ(quor::pastLastSlash("name"), "name");
  // A trailing slash leaves an empty name, and backslashes are not treated as separators.
  EXPECT_STREQ(quor::pastLastSlash("dir/"), "");
  EXPECT_STREQ(quor::pastLastSlash("C:\\src\\rpc"), "C:\\src\\rpc");
}

// A record made while statics are being destroyed still reaches stderr. This
// object is made before any static of the library (the lowest priority
// number runs first), so it is destroyed after all of them.
struct LogsAtExit {
  ~LogsAtExit() { QUOR_LOG(quor::LogHandler{}, quor::LogInfo) << "record during static destruction"; }
};
__attribute__((init_priority(101))) LogsAtExit logs_at_exit;

TEST(LogDeathTest, ARecordMadeDuringStaticDestructionReachesStderr) {
  // The child process exits normally, destroying its statics.
  EXPECT_EXIT(std::exit(0), testing::ExitedWithCode(0),
              "\\[Info\\] \\[test_log\\.cpp:[0-9]+\\] record during static destruction\n");
}

// A thread ended inside a log handler (as an interpreter ends a thread that
// re-takes its lock while it shuts down) unwinds out of the record: the
// delivery lets the unwind pass.
TEST(LogDeathTest, AThreadEndedInsideAHandlerUnwindsOutOfTheRecord) {
  // Made in threadsafe style because the child starts a thread.
  morv_test::useThreadsafeDeathTests();
  EXPECT_EXIT(
      {
        bool unwound = false;
        std::thread thread([&unwound] {
          struct Mark {
            bool& unwound;
            ~Mark() { unwound = true; }
          } mark{unwound};
          // The handler ends the thread mid-delivery. The child exits with 0 only if Mark's
          // destructor ran on the way out and with 2 otherwise, and std::_Exit skips static
          // destructors.
          QUOR_LOG([](int, const char*, int, const std::string&) { pthread_exit(nullptr); }, quor::LogInfo)
              << "last words";
        });
        thread.join();
        std::_Exit(unwound ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
