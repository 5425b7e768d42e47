// The script client and the writer it lends to a script body function.
//
// Every ScriptClient call releases the interpreter lock: connect, login and
// the sends wait on the network or the receive thread, and that thread needs
// the lock to run the Python event callbacks and log handler. The destructor
// releases it as well.
//
// An event callback that raises is reported through sys.unraisablehook and
// then handed to the transport as a failure of that message, which logs its
// warning and goes on with the next one. The ScriptWriter given to a body
// function is lent for that call; using it afterwards raises ReferenceError.
#include <stdexcept>

#include "callbacks.h"
#include "morv/script/script_client.h"

namespace pymorv {
namespace {

using quor::morv_sdk::ScriptClient;
using quor::morv_sdk::ScriptWriter;

using Client = BoundClient<ScriptClient>;

struct BodyTag {
  static constexpr auto name = py::detail::const_name("Callable[[") +
                               py::detail::make_caster<ScriptWriter>::name + py::detail::const_name("], int]");
};
struct VariableTag {
  static constexpr auto name = py::detail::const_name("Callable[[str, str], None]");
};
struct ErrorTag {
  static constexpr auto name = py::detail::const_name("Callable[[str], None]");
};
struct Error2Tag {
  static constexpr auto name = py::detail::const_name("Callable[[str, str], None]");
};

/// A script event callback for the receive thread; None gives the empty one.
template <typename... Args, typename Tag>
std::function<void(const Args&...)> toEventCallback(const Callable<Tag>& fn,
                                                    const std::shared_ptr<CallableSet>& owner) {
  if (fn.empty()) return {};
  CallablePtr callable = fn.share(owner);
  return [callable](const Args&... args) {
    std::string text;
    // Thrown once the exception is dealt with: the transport's warning for this message.
    if (!(*callable)(OnRaise{"ScriptClient event callback", &text}, args...)) throw std::runtime_error(text);
  };
}

int send(Client& client, const std::string& name, const Callable<BodyTag>& fn) {
  quor::morv_sdk::ScriptBodyCallback body;
  if (!fn.empty()) {
    // Runs on this thread inside send, which released the lock; an
    // exception leaves send, and nothing is sent.
    body = [&fn](ScriptWriter& writer) {
      py::detail::make_caster<int> result;
      bool converted = false;
      callPassingOn(fn.fn, [&](PyObject* returned) { converted = result.load(returned, true); },
                    Lent<ScriptWriter>(writer));
      if (!converted) {
        throw py::cast_error(
            "Unable to cast Python instance to C++ type (#define PYBIND11_DETAILED_ERROR_MESSAGES or compile in "
            "debug mode for details)");
      }
      return py::detail::cast_op<int>(result);
    };
  }
  ReleaseGil release;
  return client.send(name, body);
}

template <ScriptWriter& (ScriptWriter::*Op)()>
ScriptWriter& writerOp(ScriptWriter& writer) {
  requireLent(&writer, "ScriptWriter");
  return (writer.*Op)();
}

ScriptWriter& appendLine(ScriptWriter& writer, const std::string& line) {
  requireLent(&writer, "ScriptWriter");
  return writer.append(line);
}

ScriptWriter& appendBytes(ScriptWriter& writer, const std::string& text, std::size_t count) {
  requireLent(&writer, "ScriptWriter");
  if (count > text.size()) throw py::value_error("append: count is larger than the text's UTF-8 length");
  return writer.append(text.data(), count);
}

}  // namespace

void bindScriptClient(py::module_& m) {
  using Release = py::call_guard<ReleaseGil>;
  SharedClass<Client>(m, "ScriptClient", collectable<ScriptClient>())
      .def(py::init(&makeClient<ScriptClient>))
      .def("setLogHandler", &setLogHandlerUnlocked<ScriptClient>)
      .def("connect", &ScriptClient::connect, Release())
      .def("disconnect", &ScriptClient::disconnect, Release())
      .def("hasConnected", &ScriptClient::hasConnected, Release())
      .def("login", &ScriptClient::login, Release())
      .def("logout", &ScriptClient::logout, Release())
      .def("hasLogined", &ScriptClient::hasLogined, Release())
      .def("sendFile", &ScriptClient::sendFile, Release())
      .def("sendString", &ScriptClient::sendString, Release())
      .def("send", &send)
      .def("subscribeVariableUpdate",
           [](Client& c, const Callable<VariableTag>& fn) {
             auto callback = toEventCallback<std::string, std::string>(fn, c.storing());
             ReleaseGil release;
             return c.subscribeVariableUpdate(std::move(callback));
           })
      .def("subscribeScriptError",
           [](Client& c, const Callable<ErrorTag>& fn) {
             auto callback = toEventCallback<std::string>(fn, c.storing());
             ReleaseGil release;
             return c.subscribeScriptError(std::move(callback));
           })
      .def("subscribeScriptError2", [](Client& c, const Callable<Error2Tag>& fn) {
        auto callback = toEventCallback<std::string, std::string>(fn, c.storing());
        ReleaseGil release;
        return c.subscribeScriptError2(std::move(callback));
      });
}

void bindScriptWriter(py::module_& m) {
  const auto self = py::return_value_policy::reference;
  py::class_<ScriptWriter, std::unique_ptr<ScriptWriter, py::nodelete>>(m, "ScriptWriter")
      .def("append", &appendLine, self)
      .def("append", &appendBytes, self)
      .def("moveJoint", &writerOp<&ScriptWriter::moveJoint>, self)
      .def("moveLine", &writerOp<&ScriptWriter::moveLine>, self)
      .def("ifCondition", &writerOp<&ScriptWriter::ifCondition>, self)
      .def("elseCondition", &writerOp<&ScriptWriter::elseCondition>, self)
      .def("elseIfCondition", &writerOp<&ScriptWriter::elseIfCondition>, self)
      .def("whileCondition", &writerOp<&ScriptWriter::whileCondition>, self)
      .def("end", &writerOp<&ScriptWriter::end>, self);
}

}  // namespace pymorv
