// One connection of a script transport and the shared state of a transport,
// which its receive thread keeps alive while it runs.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "script/connector_script.h"
#include "script/script_framing.h"
#include "script/script_message.h"

namespace quor {
namespace script {

/// One connection. Its socket is closed when the last holder lets go, so
/// its descriptor stays valid for a writer or the probe that holds it; a
/// link taken down is only shut down, which ends every call on it at once.
struct ScriptLink {
  ScriptLink(asio::io_context& io, std::size_t maxTail) : socket(io), cutter(maxTail) {}

  StreamSocket socket;  // asio calls on it only on the receive thread once published
  int fd = -1;          // set before the link is published
  std::atomic<bool> down{false};
  // Receive thread only:
  bool reading = false;
  MessageCutter cutter;
  std::vector<std::string> messages;
  std::array<char, 65536> buffer{};
};

/// What a user may replace at any time; swapped whole, read as a snapshot.
struct ScriptHooks {
  ScriptCallbacks callbacks;
  morv_sdk::EventHandler eventHandler;
  LogHandler logHandler;
};

class ScriptLinkCore {
 public:
  ScriptLinkCore(const ScriptLinkPolicy& policy, const ScriptTransportOptions& options);

  void run();       // the receive thread's body
  void shutdown();  // the owner's last word: no event, no record

  int connect(const std::string& ip, int port);
  bool hasConnected();
  int login();
  bool hasLogined() const { return logined_; }
  int logout();
  int disconnect();
  int sendFile(const std::string& path);
  int sendString(const std::string& script);
  int send(const std::string& name, const morv_sdk::ScriptBodyCallback& body);

  template <class Change>
  void updateHooks(Change change) {
    std::shared_ptr<const ScriptHooks> old;
    std::lock_guard<std::mutex> lock(hooksMutex_);
    auto next = std::make_shared<ScriptHooks>(*hooks_);
    change(*next);
    old.swap(hooks_);  // the old snapshot dies after the lock is released
    hooks_ = std::move(next);
  }

 private:
  std::shared_ptr<const ScriptHooks> hooks() const;
  LogHandler logHandler() const { return hooks()->logHandler; }
  std::shared_ptr<ScriptLink> currentLink() const;
  bool onReceiveThread() const { return receiveThread_.load() == std::this_thread::get_id(); }

  bool takeDown(const std::shared_ptr<ScriptLink>& link);
  void reportClosed();
  int startReading();
  void armRead(const std::shared_ptr<ScriptLink>& link);
  void onRead(const std::shared_ptr<ScriptLink>& link, const std::error_code& ec, std::size_t size);
  void stopReading(ScriptLink& link);
  bool ready(const SendTexts& texts);
  bool refuseEmbeddedTerminator(const std::string& script);
  int write(const SendTexts& texts, const std::string& message, bool eventOnFailure);

  const ScriptLinkPolicy policy_;
  const ScriptTransportOptions options_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::atomic<std::thread::id> receiveThread_{};

  std::atomic<bool> stopping_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> logined_{false};

  mutable std::mutex linkMutex_;
  std::shared_ptr<ScriptLink> link_;  // the link that is up, if any

  std::mutex connectMutex_;  // one connect at a time

  std::mutex writeMutex_;  // one message on the wire at a time
  std::condition_variable writeFree_;
  bool writing_ = false;

  std::mutex loginMutex_;
  std::condition_variable loginAnswered_;
  std::uint64_t loginAsked_ = 0;
  std::uint64_t loginAnsweredSeq_ = 0;
  int loginResult_ = -1;

  mutable std::mutex hooksMutex_;
  std::shared_ptr<const ScriptHooks> hooks_;
};

}  // namespace script
}  // namespace quor
