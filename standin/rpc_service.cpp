#include "rpc_service.h"

#include "frame_io.h"

namespace morv_standin {

void RpcService::addMethod(const std::string& name, MethodHandler handler) {
  std::lock_guard<std::mutex> guard(mutex_);
  methods_[name] = std::move(handler);
}

void RpcService::setResult(const std::string& name, const json& result) {
  // The result is captured by value, so every call answers with the same copy whatever the params
  // hold.
  addMethod(name, [result](const json&) { return MethodResult(result); });
}

void RpcService::setError(const std::string& name, int code, const std::string& message, std::optional<json> data) {
  const RpcError error{code, message, std::move(data)};
  addMethod(name, [error](const json&) { return MethodResult(error); });
}

void RpcService::script(const std::string& name, const Fault& fault) {
  std::lock_guard<std::mutex> guard(mutex_);
  // A name with no registered method can still be scripted: a fault with a result or error answers
  // without dispatching, while other faults fall back to dispatch and get "Method not found".
  faults_[name] = fault;
}

void RpcService::setRecordRequests(bool record) {
  std::lock_guard<std::mutex> guard(mutex_);
  record_ = record;
}

void RpcService::observeMethods(std::function<void(const std::string& method)> observer) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Copy-on-write: a new list replaces the shared one, so a handle call that already took the old
  // pointer keeps iterating it unchanged while observers are added.
  auto observers = std::make_shared<Observers>(*observers_);
  observers->push_back(std::move(observer));
  observers_ = std::move(observers);
}

void RpcService::clearScripts() {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_.clear();
}

std::vector<std::string> RpcService::requests() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return requests_;
}

std::size_t RpcService::requestCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return requests_.size();
}

bool RpcService::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts only recorded payloads, so with recording off it returns false at the timeout unless
  // the count was already reached; it returns true at once when enough are there.
  return received_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

MethodResult RpcService::dispatch(const std::string& method, const json& params) {
  MethodHandler handler;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = methods_.find(method);
    if (it == methods_.end()) return RpcError{-32601, "Method not found", std::nullopt};
    // The handler is copied and run outside the lock, so it may call addMethod or script, and
    // replacing the method meanwhile does not destroy the running copy.
    handler = it->second;
  }
  try {
    return handler(params);
  } catch (const std::exception& e) {  // a handler's fault must not end the server thread
    return RpcError{-32603, "Internal error", json(e.what())};
  }
}

namespace {
json errorObject(const RpcError& error) {
  json object{{"code", error.code}, {"message", error.message}};
  if (error.data) object["data"] = *error.data;
  return object;
}

std::string responseText(const json& id, const MethodResult& outcome) {
  // Members come out in key order because the json object sorts them; exactly one of error or
  // result is added.
  json response{{"id", id}, {"jsonrpc", "2.0"}};
  if (const auto* error = std::get_if<RpcError>(&outcome)) {
    response["error"] = errorObject(*error);
  } else {
    response["result"] = std::get<json>(outcome);
  }
  return response.dump();
}
}  // namespace

Answer RpcService::handle(const std::string& payload) {
  // The no-throw parse marks bad JSON as discarded instead of throwing, which the parse-error
  // branch below tests.
  const json request = json::parse(payload, nullptr, false);
  std::shared_ptr<const Observers> observers;
  bool recorded = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (record_) {
      // Recorded before any validation, so malformed payloads also appear in requests().
      requests_.push_back(payload);
      recorded = true;
    }
    observers = observers_;
  }
  if (recorded) received_.notify_all();
  if (request.is_discarded()) {
    return Answer{frameBytes(responseText(nullptr, RpcError{-32700, "Parse error", std::nullopt}))};
  }
  // Non-object requests and requests without an id are answered with a null id.
  const json id = request.is_object() && request.contains("id") ? request["id"] : json();
  if (!request.is_object() || !request.contains("method") || !request["method"].is_string()) {
    return Answer{frameBytes(responseText(id, RpcError{-32600, "Invalid Request", std::nullopt}))};
  }
  const std::string method = request["method"].get<std::string>();
  // Observers run outside the lock on the list captured above; requests rejected as parse errors
  // or invalid never reach them.
  for (const auto& observe : *observers) observe(method);

  std::optional<Fault> fault;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = faults_.find(method);
    if (it != faults_.end()) {
      fault = it->second;
      // A positive count is used up one call per request, and the script is erased when it reaches
      // zero; -1, and also 0, never count down, so such a fault stays until clearScripts or a new
      // script.
      if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    }
  }
  if (!fault) {
    const json params = request.contains("params") ? request["params"] : json();
    return Answer{frameBytes(responseText(id, dispatch(method, params)))};
  }

  Answer answer;
  answer.delay = fault->delay;
  answer.chunk_size = fault->chunk_size;
  answer.close = fault->close;
  answer.cut_after = fault->cut_after;
  answer.hold_until_next = fault->hold_until_next;
  answer.none = fault->no_answer;
  std::string text;
  // Payload precedence: raw_payload, then an empty frame (text stays empty), then a scripted
  // error, a scripted result, and finally the real handler; the id override applies only to the
  // built responses.
  if (fault->raw_payload) {
    text = *fault->raw_payload;
  } else if (!fault->empty_frame) {
    const json answer_id = fault->id ? *fault->id : id;
    if (fault->error) {
      text = responseText(answer_id, *fault->error);
    } else if (fault->result) {
      text = responseText(answer_id, *fault->result);
    } else {
      const json params = request.contains("params") ? request["params"] : json();
      text = responseText(answer_id, dispatch(method, params));
    }
  }
  std::string frame = frameBytes(text);
  if (fault->width2) frame[3] = 2;  // a width-1 layout under an unknown width byte
  // Junk is prepended after framing, so it lies outside the frame header.
  answer.bytes = fault->junk_before + frame;
  return answer;
}

void addSystemInfo(RpcService& service, const ControllerInfo& info) {
  service.setResult("SystemInfo.getInterfaceVersionCode", info.interface_version_code);
  service.setResult("SystemInfo.getControlSoftwareVersionCode", info.software_version_code);
  service.setResult("SystemInfo.getControlSoftwareBuildDate", "2026-12-01 00:00:00");
  service.setResult("SystemInfo.getControlSoftwareVersionHash", "standin");
  // Computed on each call, so every request sees the current wall-clock time in milliseconds since
  // the epoch.
  service.addMethod("SystemInfo.getControlSystemTime", [](const json&) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return MethodResult(json(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count())));
  });
  service.setResult("getRobotNames", info.robots);
}

}  // namespace morv_standin
