// Math, Serial and Socket. transferRefFrame's second argument must be a
// sequence of exactly three numbers; a byte to send is a one-character str of
// code point 0..255 (pybind11's ValueError otherwise), and a list of bytes a
// list of such strings (a str itself is refused); stop bits are single
// precision.
#include <pybind11/stl.h>

#include "bindings.h"
#include "morv/interfaces/math.h"
#include "morv/interfaces/serial.h"
#include "morv/interfaces/socket.h"

namespace pymorv {

namespace ci = quor::common_interface;

void bindMath(py::module_& m) {
  using M = ci::Math;
  SharedClass<M>(m, "Math")
      .def(py::init<>())
      .def("poseAdd", &M::poseAdd)
      .def("poseSub", &M::poseSub)
      .def("interpolatePose", &M::interpolatePose)
      .def("poseTrans", &M::poseTrans)
      .def("poseTransInv", &M::poseTransInv)
      .def("poseInverse", &M::poseInverse)
      .def("poseDistance", &M::poseDistance)
      .def("poseAngleDistance", &M::poseAngleDistance)
      .def("poseEqual", &M::poseEqual)
      .def("transferRefFrame", &M::transferRefFrame)
      .def("poseRotation", &M::poseRotation)
      .def("rpyToQuaternion", &M::rpyToQuaternion)
      .def("quaternionToRpy", &M::quaternionToRpy)
      .def("tcpOffsetIdentify", &M::tcpOffsetIdentify)
      .def("calibrateCoordinate", &M::calibrateCoordinate)
      .def("calculateCircleFourthPoint", &M::calculateCircleFourthPoint);
}

void bindSerial(py::module_& m) {
  using S = ci::Serial;
  SharedClass<S>(m, "Serial")
      .def(py::init<>())
      .def("serialOpen", &S::serialOpen)
      .def("serialClose", &S::serialClose)
      .def("serialReadByte", &S::serialReadByte)
      .def("serialReadByteList", &S::serialReadByteList)
      .def("serialReadString", &S::serialReadString)
      .def("serialSendByte", &S::serialSendByte)
      .def("serialSendInt", &S::serialSendInt)
      .def("serialSendLine", &S::serialSendLine)
      .def("serialSendString", &S::serialSendString)
      .def("serialSendAllString", &S::serialSendAllString);
}

void bindSocket(py::module_& m) {
  using S = ci::Socket;
  SharedClass<S>(m, "Socket")
      .def(py::init<>())
      .def("socketOpen", &S::socketOpen)
      .def("socketClose", &S::socketClose)
      .def("socketReadAsciiFloat", &S::socketReadAsciiFloat)
      .def("socketReadBinaryInteger", &S::socketReadBinaryInteger)
      .def("socketReadByteList", &S::socketReadByteList)
      .def("socketReadString", &S::socketReadString)
      .def("socketReadAllString", &S::socketReadAllString)
      .def("socketSendByte", &S::socketSendByte)
      .def("socketSendInt", &S::socketSendInt)
      .def("socketSendLine", &S::socketSendLine)
      .def("socketSendString", &S::socketSendString)
      .def("socketSendAllString", &S::socketSendAllString);
}

}  // namespace pymorv
