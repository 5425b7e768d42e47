// The real-time client and the two objects it lends to Python callables.
//
// Every RtdeClient call releases the interpreter lock: most of them wait on
// the network, a lock or the polling thread, and that thread needs the lock
// to run a Python subscriber or log handler. The destructor releases it as
// well; dropped on the polling thread itself it returns at once.
//
// A subscriber runs on the polling thread; one that raises is reported
// through sys.unraisablehook and reception goes on. subscribe(ch, None) is
// refused: an empty subscriber would only fail on every package. The
// InputParser and OutputBuilder handed to a callable are the library's own
// objects, lent for that call; using them afterwards raises ReferenceError.
#include <pybind11/stl.h>

#include <stdexcept>

#include "callbacks.h"
#include "morv/rtde/rtde_client.h"

namespace pymorv {
namespace {

using quor::common_interface::RtdeRecipe;
using quor::morv_sdk::InputParser;
using quor::morv_sdk::OutputBuilder;
using quor::morv_sdk::RtdeClient;

using Client = BoundClient<RtdeClient>;

struct ConnectionTag {
  static constexpr auto name = py::detail::const_name("Callable[[bool], None]");
};
struct SubscribeTag {
  static constexpr auto name = py::detail::const_name("Callable[[") +
                               py::detail::make_caster<InputParser>::name + py::detail::const_name("], None]");
};
struct PublishTag {
  static constexpr auto name = py::detail::const_name("Callable[[") +
                               py::detail::make_caster<OutputBuilder>::name + py::detail::const_name("], None]");
};

quor::morv_sdk::SubscribeCallback toSubscriber(const Callable<SubscribeTag>& fn,
                                               const std::shared_ptr<CallableSet>& owner) {
  if (fn.empty()) throw py::type_error("subscribe needs a callable taking an InputParser, not None");
  CallablePtr callable = fn.share(owner);
  return [callable](InputParser& parser) { (*callable)(OnRaise{"RtdeClient subscriber"}, Lent<InputParser>(parser)); };
}

int publish(Client& client, int channel, const Callable<PublishTag>& fn) {
  quor::morv_sdk::PublishCallback builder;
  if (!fn.empty()) {
    // Runs on this thread inside publish, which released the lock; an
    // exception leaves publish, and nothing is sent.
    builder = [&fn](OutputBuilder& out) { callPassingOn(fn.fn, [](PyObject*) {}, Lent<OutputBuilder>(out)); };
  }
  ReleaseGil release;
  return client.publish(channel, builder);
}

template <typename R, R (InputParser::*Pop)()>
R pop(InputParser& parser) {
  requireLent(&parser, "InputParser");
  return (parser.*Pop)();
}

py::str popChar(InputParser& parser) {
  requireLent(&parser, "InputParser");
  const char c = parser.popChar();
  return py::reinterpret_steal<py::str>(PyUnicode_FromOrdinal(static_cast<unsigned char>(c)));
}

template <typename V>
OutputBuilder& push(OutputBuilder& builder, V value) {
  requireLent(&builder, "OutputBuilder");
  return builder.push(value);
}

}  // namespace

void bindRtdeClient(py::module_& m) {
  using Release = py::call_guard<ReleaseGil>;
  SharedClass<Client>(m, "RtdeClient", collectable<RtdeClient>())
      .def(py::init(&makeClient<RtdeClient>))
      .def("setLogHandler", &setLogHandlerUnlocked<RtdeClient>)
      .def("connect", &RtdeClient::connect, Release())
      .def("disconnect", &RtdeClient::disconnect, Release())
      .def("hasConnected", &RtdeClient::hasConnected, Release())
      .def("hasConnected1",
           [](Client& c, const Callable<ConnectionTag>& fn) {
             quor::morv_sdk::ConnectionCallback callback;
             if (!fn.empty()) {
               CallablePtr callable = fn.share(c.storing());
               callback = [callable](bool up) { (*callable)(OnRaise{"RtdeClient connection callback"}, up); };
             }
             ReleaseGil release;
             return c.hasConnected1(std::move(callback));
           })
      .def("login", &RtdeClient::login, Release())
      .def("logout", &RtdeClient::logout, Release())
      .def("hasLogined", &RtdeClient::hasLogined, Release())
      .def("getProtocolVersion", &RtdeClient::getProtocolVersion, Release())
      .def("getInputMaps", &RtdeClient::getInputMaps, Release())
      .def("getOutputMaps", &RtdeClient::getOutputMaps, Release())
      .def("setTopic", &RtdeClient::setTopic, Release())
      .def("removeTopic", &RtdeClient::removeTopic, Release())
      .def("getRegisteredInputRecipe", &RtdeClient::getRegisteredInputRecipe, Release())
      .def("getRegisteredOutputRecipe", &RtdeClient::getRegisteredOutputRecipe, Release())
      .def("subscribe",
           [](Client& c, int channel, const Callable<SubscribeTag>& fn) {
             auto subscriber = toSubscriber(fn, c.storing());
             ReleaseGil release;
             return c.subscribe(channel, std::move(subscriber));
           })
      .def("publish", &publish);
}

void bindRtdePackages(py::module_& m) {
  using quor::common_interface::JointStateType;
  using quor::common_interface::RobotModeType;
  using quor::common_interface::RobotMsg;
  using quor::common_interface::RuntimeState;
  using quor::common_interface::SafetyModeType;
  py::class_<InputParser, std::unique_ptr<InputParser, py::nodelete>>(m, "InputParser")
      .def("popInt32", &pop<int, &InputParser::popInt32>)
      .def("popInt64", &pop<int64_t, &InputParser::popInt64>)
      .def("popDouble", &pop<double, &InputParser::popDouble>)
      .def("popChar", &popChar)
      .def("popVectorDouble", &pop<std::vector<double>, &InputParser::popVectorDouble>)
      .def("popVectorJointStateType",
           &pop<std::vector<JointStateType>, &InputParser::popVectorJointStateType>)
      .def("popRobotModeType", &pop<RobotModeType, &InputParser::popRobotModeType>)
      .def("popSafetyModeType", &pop<SafetyModeType, &InputParser::popSafetyModeType>)
      .def("popRuntimeState", &pop<RuntimeState, &InputParser::popRuntimeState>)
      .def("popRobotMsgVector", &pop<std::vector<RobotMsg>, &InputParser::popRobotMsgVector>);

  const auto self = py::return_value_policy::reference;
  py::class_<OutputBuilder, std::unique_ptr<OutputBuilder, py::nodelete>>(m, "OutputBuilder")
      .def("push", &push<int>, self)
      .def("push", &push<double>, self)
      .def("push", &push<const std::vector<double>&>, self)
      .def("push", &push<const std::string&>, self)
      .def("push", &push<char>, self)
      .def("push", &push<const RtdeRecipe&>, self);
}

}  // namespace pymorv
