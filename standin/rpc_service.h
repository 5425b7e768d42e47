// The stand-in's JSON-RPC service: a table of methods (name -> handler), a
// fault script per method that tests set, and a record of every request.
//
// Adding an interface's methods: write a function like addSystemInfo below
// that registers its handlers on an RpcService. Adding a service with its own
// protocol: implement FrameService (or serve it beside TcpServer) and give
// StandinController a member for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "service.h"

namespace morv_standin {

using json = nlohmann::json;

/// A JSON-RPC error object.
struct RpcError {
  int code = -32603;
  std::string message;
  std::optional<json> data;
};

/// A method's outcome: its result, or an error object.
using MethodResult = std::variant<json, RpcError>;
/// Receives the "params" member (null when absent).
using MethodHandler = std::function<MethodResult(const json& params)>;

/// How to misbehave for one method. Unset members keep the normal answer.
struct Fault {
  std::optional<json> result;             ///< answer with this result instead
  std::optional<RpcError> error;          ///< answer with this error object instead
  std::optional<std::string> raw_payload; ///< send this payload as is (e.g. not JSON)
  std::optional<json> id;                 ///< put this id in the answer instead of the request's
  std::chrono::milliseconds delay{0};     ///< wait before answering
  std::size_t chunk_size = 0;             ///< write the answer in pieces of this size
  std::string junk_before;                ///< bytes written in front of the frame
  bool empty_frame = false;               ///< answer with an empty-payload frame
  bool width2 = false;                    ///< answer with a frame header of width 2
  bool close = false;                     ///< close the connection instead of answering
  std::size_t cut_after = 0;              ///< write only this many bytes of the answer, then close
  bool hold_until_next = false;           ///< send the answer only before the next answer
  bool no_answer = false;                 ///< never answer
  int times = -1;                         ///< number of calls it applies to; -1: every call
};

class RpcService : public FrameService {
 public:
  RpcService() = default;

  /// Adds or replaces a method.
  void addMethod(const std::string& name, MethodHandler handler);
  /// A method that always returns `result`.
  void setResult(const std::string& name, const json& result);
  void setError(const std::string& name, int code, const std::string& message,
                std::optional<json> data = std::nullopt);
  /// Replaces the fault script of a method.
  void script(const std::string& name, const Fault& fault);
  void clearScripts();

  Answer handle(const std::string& payload) override;

  /// Whether requests are recorded (default: yes; benchmarks turn it off).
  void setRecordRequests(bool record);
  /// Calls `observer` with the method name of every well-formed request,
  /// before its handler runs, whether or not requests are recorded.
  void observeMethods(std::function<void(const std::string& method)> observer);

  /// Every request payload received, in order.
  std::vector<std::string> requests() const;
  std::size_t requestCount() const;
  /// Waits (bounded) until at least `count` requests were received.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  MethodResult dispatch(const std::string& method, const json& params);

  mutable std::mutex mutex_;
  mutable std::condition_variable received_;
  std::map<std::string, MethodHandler> methods_;
  std::map<std::string, Fault> faults_;
  std::vector<std::string> requests_;
  bool record_ = true;
  using Observers = std::vector<std::function<void(const std::string&)>>;
  std::shared_ptr<const Observers> observers_ = std::make_shared<Observers>();
};

/// The controller-wide defaults: SystemInfo and "getRobotNames".
struct ControllerInfo {
  int interface_version_code = 23000;
  int software_version_code = 23000;
  std::vector<std::string> robots{"rob1"};
};
void addSystemInfo(RpcService& service, const ControllerInfo& info);

}  // namespace morv_standin
