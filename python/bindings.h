// The registration steps of the pymorv_sdk module, one per area. The module
// body calls them in a fixed order: classes first, then enums, records, the
// exception and the module functions. Python sees the library's own names,
// positional arguments only and no docstrings of our own; every bound call
// keeps the interpreter lock for its whole duration.
#pragma once

#include <pybind11/pybind11.h>

namespace pymorv {

namespace py = pybind11;

/// Rows 1-17: the controller-wide interfaces, RobotInterface, the nine
/// per-robot interfaces and MorvApi.
void bindInterfaces(py::module_& m);
/// Row 18 on: the clients.
void bindClients(py::module_& m);
/// The sixteen enums; the first fourteen also export their members.
void bindEnums(py::module_& m);
/// RobotMsg and RtdeRecipe.
void bindRecords(py::module_& m);
/// MorvException and the two text functions.
void bindErrors(py::module_& m);

}  // namespace pymorv
