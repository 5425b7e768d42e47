// The shared state of a script transport: its link core, the event callbacks
// and what the receive thread makes of the bytes it reads.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "script/connector_script.h"
#include "script/script_framing.h"
#include "script/script_message.h"

namespace quor {
namespace script {

class ScriptCore : public link::LinkCore {
 public:
  ScriptCore(const ScriptLinkPolicy& policy, const ScriptTransportOptions& options);

  int connect(const std::string& ip, int port);
  bool hasConnected() { return probe(); }
  int login() { return LinkCore::login(options_.loginWait); }
  bool hasLogined() const { return logined(); }
  int logout();
  int disconnect();
  int sendFile(const std::string& path);
  int sendString(const std::string& script);
  int send(const std::string& name, const morv_sdk::ScriptBodyCallback& body);

  /// Replaces the callbacks whole; a running call keeps the ones it started with.
  template <class Change>
  void updateCallbacks(Change change) {
    std::shared_ptr<const ScriptCallbacks> old;
    std::lock_guard<std::mutex> lock(callbacksMutex_);
    auto next = std::make_shared<ScriptCallbacks>(*callbacks_);
    change(*next);
    old.swap(callbacks_);  // the old ones go after the lock is released
    callbacks_ = std::move(next);
  }

 private:
  std::shared_ptr<const ScriptCallbacks> callbacks() const;
  void onReceived(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) override;
  void onReadFailed(const std::shared_ptr<link::Link>& link, const std::error_code& error) override;
  void onStop() override;
  void closeAfter(const std::shared_ptr<link::Link>& link, const std::string& why);

  bool ready(const SendTexts& texts);
  bool refuseEmbeddedTerminator(const std::string& script);
  int write(const SendTexts& texts, const std::string& message, bool eventOnFailure);

  const ScriptLinkPolicy policy_;
  const ScriptTransportOptions options_;

  std::mutex connectMutex_;  // one connect at a time

  mutable std::mutex callbacksMutex_;
  std::shared_ptr<const ScriptCallbacks> callbacks_;

  // Receive thread only.
  uint64_t cutterGeneration_ = 0;
  MessageCutter cutter_;
  std::vector<std::string> messages_;
};

}  // namespace script
}  // namespace quor
