// The stand-in for the controller's script service: accepts script clients
// on loopback TCP (and optionally on a Unix-domain socket), records every
// script they send (the text before "\r\n\r\n"), answers each with the
// events its responder makes, and sends events on request. Knobs change how
// the events go out, to exercise the client's receive path.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace morv_standin {

struct ScriptServiceKnobs {
  std::size_t splitChunk = 0;    ///< > 0: write each message in pieces of this many bytes
  bool splitTerminator = false;  ///< write each terminator byte by byte, apart from its message
  bool mergeWrites = false;      ///< the whole reply in one write
  bool pretty = false;           ///< indented JSON
  std::string garbage;           ///< bytes written before every reply
  bool closeAfterReply = false;  ///< close the link after each reply
  bool stallReading = false;     ///< read nothing from clients accepted or read while set
};

class ScriptService {
 public:
  using Events = std::vector<nlohmann::json>;
  /// The events that answer one received script.
  using Responder = std::function<Events(const std::string& script)>;

  /// udsPath empty: TCP only. receiveBuffer > 0 sets the accepted sockets'
  /// receive buffer (small values make a stalled service block its clients sooner).
  explicit ScriptService(std::string udsPath = std::string(), int receiveBuffer = 0);
  ~ScriptService();
  ScriptService(const ScriptService&) = delete;
  ScriptService& operator=(const ScriptService&) = delete;

  /// Binds 127.0.0.1 on a free port (and the path) and starts the thread. Throws on failure.
  void start();
  /// Closes every link and acceptor, removes the socket file, joins the thread.
  void stop();
  std::uint16_t port() const { return port_; }
  const std::string& udsPath() const { return udsPath_; }

  void setKnobs(const ScriptServiceKnobs& knobs);
  void setResponder(Responder responder);

  /// Sends to every client, as the knobs say.
  void sendEvents(const Events& events);
  void sendVariableUpdate(const std::string& name, const std::string& type, const nlohmann::json& value);
  void sendError(const nlohmann::json& data, const nlohmann::json* traceback = nullptr);
  /// Sends the bytes unchanged to every client.
  void sendRaw(const std::string& bytes);
  void closeClients();

  std::vector<std::string> scripts() const;
  std::size_t clientCount() const;
  bool waitForScripts(std::size_t count, std::chrono::milliseconds timeout) const;
  bool waitForClients(std::size_t count, std::chrono::milliseconds timeout) const;

  /// The default responder: each line "name = value" of the script gives an
  /// "updateVariable" event (number, boolean, nil, "string" or {table}); a
  /// line "error(text)" gives an "error" event with a traceback.
  static Events interpret(const std::string& script);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string udsPath_;
  int receiveBuffer_;
  std::uint16_t port_ = 0;
};

}  // namespace morv_standin
