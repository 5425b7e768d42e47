// The clients. RpcClient derives from MorvApi in Python as in the library.
// Its log handler may be any Python callable: it runs on the thread of the
// operation that logs, which for RpcClient is the calling Python thread
// (already holding the interpreter lock). A handler that raises loses its
// record only. None keeps the handler set before. The event handler is not
// offered to Python.
#include <pybind11/stl.h>

#include "bindings.h"
#include "callbacks.h"
#include "morv/rpc/rpc_client.h"

namespace pymorv {

void bindClients(py::module_& m) {
  using quor::morv_sdk::RpcClient;
  using Client = BoundClient<RpcClient>;
  SharedClass<Client, quor::common_interface::MorvApi>(m, "RpcClient", collectable<RpcClient>())
      // Destroyed without the interpreter lock: the destructor waits for a
      // request of another thread to end, whose log handler may need the lock.
      .def(py::init(&makeClient<RpcClient>))
      .def("setLogHandler",
           [](Client& c, const Callable<LogHandlerTag>& fn) { c.setLogHandler(toLogHandler(fn, c.storing())); })
      .def("connect", &RpcClient::connect)
      .def("disconnect", &RpcClient::disconnect)
      .def("hasConnected", &RpcClient::hasConnected)
      .def("login", &RpcClient::login)
      .def("logout", &RpcClient::logout)
      .def("hasLogined", &RpcClient::hasLogined)
      .def("setRequestTimeout", &RpcClient::setRequestTimeout);
}

}  // namespace pymorv
