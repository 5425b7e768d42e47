// Legacy board and tool I/O: lists, reads and writes by name and by address
// over the robot's IoControl. The naming scheme is io_names.h's.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "io_names.h"
#include "legacy_errors.h"
#include "morv/interfaces/io_control.h"
#include "morv/legacy/service_interface.h"
#include "service_interface_impl.h"

namespace {

namespace rs = morv_robot_namespace;
namespace lg = quor::legacy;
using lg::IoCount;
using lg::IoNameLookup;
using lg::ServiceInterfaceImpl;
using quor::common_interface::IoControl;

// The tool has four digital I/O, addressed 0 to 3 in the loops below.
constexpr int kToolDigitalCount = 4;
// The tool has two analog inputs, listed with addresses 0 and 1.
constexpr int kToolAnalogCount = 2;
// Static-link I/O are numbered from this address upward, so static-link bit 0 has address 16.
constexpr int kStaticLinkFirstAddress = 16;

// Asks the robot for its IoControl again on each call; no handle is kept between calls.
std::shared_ptr<IoControl> ioOf(ServiceInterfaceImpl& self) { return self.robot()->getIoControl(); }

/// A list's count, asked before each entry. Anything failing counts as 0,
/// as the older interface's lists did.
int countOf(ServiceInterfaceImpl& self, IoCount count) {
  // The fixed series has a constant length and is answered without asking the robot, so it cannot
  // fail.
  if (count == IoCount::FixedTwelve) return lg::kFixedControllerOutputs;
  // Any exception from the robot or its IoControl makes the count 0, so that series simply lists
  // nothing.
  try {
    const auto io = ioOf(self);
    switch (count) {
      case IoCount::ConfigurableOutputs: return io->getConfigurableDigitalOutputNum();
      case IoCount::StaticLinkInputs: return io->getStaticLinkInputNum();
      case IoCount::StandardDigitalInputs: return io->getStandardDigitalInputNum();
      case IoCount::StandardDigitalOutputs: return io->getStandardDigitalOutputNum();
      case IoCount::StandardAnalogInputs: return io->getStandardAnalogInputNum();
      case IoCount::StandardAnalogOutputs: return io->getStandardAnalogOutputNum();
      // Listed so the switch names every enumerator; it is answered above and falls through to 0
      // here.
      case IoCount::FixedTwelve: break;
    }
  } catch (...) {
  }
  return 0;
}

// Builds one list entry. Zeroing the whole struct first means the copied name is always followed
// by a terminating zero.
rs::RobotIoDesc entry(int kind, const std::string& name, int address, double value) {
  rs::RobotIoDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.type = static_cast<rs::RobotIoType>(kind);
  // At most sizeof name − 1 bytes are copied, so a longer name is cut short and the last byte
  // stays zero.
  std::memcpy(desc.name, name.data(), std::min(name.size(), sizeof desc.name - 1));
  desc.address = address;
  desc.value = value;
  return desc;
}

/// Appends every entry of the kinds; `valueOf` gives each entry's value.
/// 10002 when a kind has no board entries (it is skipped), else 0. A count
/// beyond kMaxBoardIoEntries ends the list with 10010: it is no board's.
template <typename ValueOf>
int listBoard(ServiceInterfaceImpl& self, const std::vector<rs::RobotIoType>& kinds,
              std::vector<rs::RobotIoDesc>& list, bool statusList, ValueOf valueOf) {
  // A kind without series sets ErrParam but does not stop the loop: later kinds are still
  // appended.
  int result = rs::ErrSuccess;
  for (const rs::RobotIoType kind : kinds) {
    const lg::IoSeriesList series = lg::boardIoSeries(kind);
    if (series.count == 0) result = rs::ErrParam;
    for (int s = 0; s < series.count; ++s) {
      const IoCount count = lg::seriesCount(series.series[s]);
      for (int i = 0;; ++i) {
        // The count is asked again before every entry, so a count that changes mid-list moves the
        // end of that series.
        const int n = countOf(self, count);
        // Returning here keeps every entry already appended in list.
        if (n > lg::kMaxBoardIoEntries) return rs::ErrResolveResponse;
        if (i >= n) break;
        // statusList is passed on so the slot gives the name and address used by the status or the
        // config list.
        const lg::IoSlot slot = lg::boardIoSlot(series.series[s], i, statusList);
        list.push_back(entry(kind, slot.name, slot.address, valueOf(kind, slot)));
      }
    }
  }
  return result;
}

/// Bit `bit` (0 to 31) of a bit set as 1.0 / 0.0.
double bitValue(unsigned int bits, int bit) { return (bits >> static_cast<unsigned>(bit)) & 1u ? 1.0 : 0.0; }

/// Kinds 0 and 1: the configurable I/O below their count, then the
/// static-link I/O from address 16.
int readControllerBit(IoControl& io, bool outputs, int address, double& value) {
  // Negative addresses are refused before any count is read.
  if (address < 0) return rs::ErrParam;
  // Outputs and inputs use separate configurable counts and bit sets, chosen by `outputs`.
  const long long configurable = outputs ? io.getConfigurableDigitalOutputNum() : io.getConfigurableDigitalInputNum();
  if (address < configurable) {
    // The bit set holds 32 bits, so the address is taken modulo 32.
    value = bitValue(outputs ? io.getConfigurableDigitalOutputs() : io.getConfigurableDigitalInputs(), address % 32);
    return rs::ErrSuccess;
  }
  // Between the configurable count and 16 no I/O has the address (and the
  // static-link bit would be negative).
  if (address < kStaticLinkFirstAddress) return rs::ErrParam;
  // The static-link count is read for the same direction as the configurable one.
  const long long staticLink = outputs ? io.getStaticLinkOutputNum() : io.getStaticLinkInputNum();
  if (address < staticLink + configurable) {
    value = bitValue(outputs ? io.getStaticLinkOutputs() : io.getStaticLinkInputs(),
                     (address - kStaticLinkFirstAddress) % 32);
  }
  return rs::ErrSuccess;
}

// Kinds 4 to 7 are the standard digital inputs, digital outputs, analog inputs and analog outputs;
// each address is checked against that series' own count.
int readUserIo(IoControl& io, int kind, int address, double& value) {
  switch (kind) {
    case 4:
      if (address >= io.getStandardDigitalInputNum()) return rs::ErrParam;
      value = io.getStandardDigitalInput(address) ? 1.0 : 0.0;
      return rs::ErrSuccess;
    case 5:
      if (address >= io.getStandardDigitalOutputNum()) return rs::ErrParam;
      value = io.getStandardDigitalOutput(address) ? 1.0 : 0.0;
      return rs::ErrSuccess;
    case 6:
      if (address >= io.getStandardAnalogInputNum()) return rs::ErrParam;
      value = io.getStandardAnalogInput(address);
      return rs::ErrSuccess;
    case 7:
      if (address >= io.getStandardAnalogOutputNum()) return rs::ErrParam;
      value = io.getStandardAnalogOutput(address);
      return rs::ErrSuccess;
    default: return rs::ErrParam;
  }
}

}  // namespace

int ServiceInterface::robotServiceGetBoardIOConfig(const std::vector<rs::RobotIoType>& kinds,
                                                   std::vector<rs::RobotIoDesc>& list) {
  // The config list carries no readings: every entry gets the value −1.0.
  return listBoard(*impl, kinds, list, false, [](int, const lg::IoSlot&) { return -1.0; });
}

int ServiceInterface::robotServiceGetBoardIOStatus(std::vector<rs::RobotIoType> kinds,
                                                   std::vector<rs::RobotIoDesc>& list) {
  // Each entry's value is read by name through the by-name overload; its result is ignored, so a
  // failed read gives 0.0 and does not change the list's result.
  return listBoard(*impl, kinds, list, true, [this](int kind, const lg::IoSlot& slot) {
    double value = 0.0;  // stays 0.0 when the read fails
    robotServiceGetBoardIOStatus(static_cast<rs::RobotIoType>(kind), slot.name, value);
    return value;
  });
}

int ServiceInterface::robotServiceSetBoardIOStatus(rs::RobotIoType kind, const std::string& name, double value) {
  // Only a lookup that resolves to an address goes on to the write; Ignored and Malformed names
  // both give ErrParam.
  const IoNameLookup at = lg::boardWriteAddress(kind, name);
  if (at.outcome != IoNameLookup::Address) return rs::ErrParam;
  return robotServiceSetBoardIOStatus(kind, at.address, value);
}

int ServiceInterface::robotServiceSetBoardIOStatus(rs::RobotIoType kind, int address, double value) {
  // Only user digital and analog outputs can be written; every other kind is refused before the
  // robot is asked.
  if (kind != rs::RobotBoardUserDO && kind != rs::RobotBoardUserAO) return rs::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const auto io = ioOf(self);
    // For a digital output any nonzero value switches it on; 0.0 switches it off.
    return kind == rs::RobotBoardUserDO ? io->setStandardDigitalOutput(address, value != 0.0)
                                        : io->setStandardAnalogOutput(address, value);
  });
}

int ServiceInterface::robotServiceGetBoardIOStatus(rs::RobotIoType kind, const std::string& name, double& value) {
  const IoNameLookup at = lg::boardReadAddress(kind, name);
  switch (at.outcome) {
    case IoNameLookup::Address: return robotServiceGetBoardIOStatus(kind, at.address, value);
    // An ignored name succeeds without reading anything, so value keeps what the caller passed in.
    case IoNameLookup::Ignored: return rs::ErrSuccess;
    case IoNameLookup::Malformed: break;
  }
  return rs::ErrParam;
}

int ServiceInterface::robotServiceGetBoardIOStatus(rs::RobotIoType kind, int address, double& value) {
  // A kind with no board series is refused before the robot is asked.
  if (lg::boardIoSeries(kind).count == 0) return rs::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const auto io = ioOf(self);
    if (kind == rs::RobotBoardControllerDI || kind == rs::RobotBoardControllerDO) {
      // Controller DI and DO go through the configurable and static-link mapping; every other kind
      // goes to the standard user I/O.
      return readControllerBit(*io, kind == rs::RobotBoardControllerDO, address, value);
    }
    return readUserIo(*io, kind, address, value);
  });
}

int ServiceInterface::robotServiceIsOnlineMode(bool& online) {
  double value = 0.0;
  // The read's result is ignored: a failed read leaves value at 0.0, so online is false, and the
  // method still returns success.
  robotServiceGetBoardIOStatus(rs::RobotBoardControllerDI, std::string("CI00"), value);
  online = value > 0.5;
  return rs::ErrSuccess;
}

int ServiceInterface::robotServiceIsOnlineMasterMode(bool& master) {
  double value = 0.0;
  // Read the same way as online mode, from controller input CI01; a failed read gives false.
  robotServiceGetBoardIOStatus(rs::RobotBoardControllerDI, std::string("CI01"), value);
  master = value > 0.5;
  return rs::ErrSuccess;
}

int ServiceInterface::robotServiceSetToolPowerVoltageType(rs::ToolPowerType type) {
  ServiceInterfaceImpl& self = *impl;
  // Any type other than OUT_12V or OUT_24V requests 0 V.
  const int volts = type == rs::OUT_12V ? 12 : type == rs::OUT_24V ? 24 : 0;
  return lg::withLegacyHandler([&] { return ioOf(self)->setToolVoltageOutputDomain(volts); });
}

int ServiceInterface::robotServiceGetToolPowerVoltageType(rs::ToolPowerType& type) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const int volts = ioOf(self)->getToolVoltageOutputDomain();
    // Any domain other than 12 or 24 reads back as OUT_0V.
    type = volts == 12 ? rs::OUT_12V : volts == 24 ? rs::OUT_24V : rs::OUT_0V;
    return static_cast<int>(rs::ErrSuccess);
  });
}

int ServiceInterface::robotServiceGetToolPowerVoltageStatus(double& voltage) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    // Reports the voltage domain itself as a number, for example 24 as 24.0, not a separate
    // measurement.
    voltage = ioOf(self)->getToolVoltageOutputDomain();
    return static_cast<int>(rs::ErrSuccess);
  });
}

int ServiceInterface::robotServiceSetToolPowerTypeAndDigitalIOType(rs::ToolPowerType /*power*/, rs::ToolIOType io0,
                                                                   rs::ToolIOType io1, rs::ToolIOType io2,
                                                                   rs::ToolIOType io3) {
  // The power type is not used; only the four I/O directions are applied, addresses 0 to 3 in
  // order.
  const rs::ToolIOType types[kToolDigitalCount] = {io0, io1, io2, io3};
  for (int i = 0; i < kToolDigitalCount; ++i) {
    // Each call's result is discarded, so a failed direction change is not reported.
    robotServiceSetToolDigitalIOType(static_cast<rs::ToolDigitalIOAddr>(i), types[i]);
  }
  // Returned whatever the four calls did.
  return rs::kLegacyNotImplemented;
}

int ServiceInterface::robotServiceSetToolDigitalIOType(rs::ToolDigitalIOAddr index, rs::ToolIOType type) {
  ServiceInterfaceImpl& self = *impl;
  // IO_IN makes the pin an input; any other type makes it an output.
  return lg::withLegacyHandler([&] { return ioOf(self)->setToolIoInput(index, type == rs::IO_IN); });
}

int ServiceInterface::robotServiceGetAllToolDigitalIOStatus(std::vector<rs::RobotIoDesc>& list) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const auto io = ioOf(self);
    for (int i = 0; i < kToolDigitalCount; ++i) {
      // Each entry's kind follows the pin's current direction, and its address is the pin index.
      const int kind = io->isToolIoInput(i) ? rs::RobotToolDI : rs::RobotToolDO;
      const std::string name = lg::toolDigitalName(i);
      double value = 0.0;
      // Read through the by-name overload; a failed read leaves the value at 0.0 and does not end
      // the list.
      robotServiceGetToolIoStatus(name, value);
      list.push_back(entry(kind, name, i, value));
    }
    return static_cast<int>(rs::ErrSuccess);
  });
}

int ServiceInterface::robotServiceSetToolDOStatus(rs::ToolDigitalIOAddr index, rs::IO_STATUS status) {
  ServiceInterfaceImpl& self = *impl;
  // Only IO_STATUS_ON switches the output on; any other status switches it off.
  return lg::withLegacyHandler([&] { return ioOf(self)->setToolDigitalOutput(index, status == rs::IO_STATUS_ON); });
}

int ServiceInterface::robotServiceSetToolDOStatus(const std::string& name, rs::IO_STATUS status) {
  // A name that is not a tool output gives a negative index and is refused.
  const int index = lg::toolOutputIndex(name);
  if (index < 0) return rs::ErrParam;
  return robotServiceSetToolDOStatus(static_cast<rs::ToolDigitalIOAddr>(index), status);
}

int ServiceInterface::robotServiceGetToolIoStatus(const std::string& name, double& value) {
  int index = 0;
  // index is set only when the name parses; an unknown name returns ErrParam and leaves value
  // unchanged.
  if (!lg::toolIndexFromName(name, index)) return rs::ErrParam;
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    value = ioOf(self)->getToolDigitalInput(index) ? 1.0 : 0.0;
    return static_cast<int>(rs::ErrSuccess);
  });
}

int ServiceInterface::robotServiceGetAllToolAIStatus(std::vector<rs::RobotIoDesc>& list) {
  ServiceInterfaceImpl& self = *impl;
  return lg::withLegacyHandler([&] {
    const auto io = ioOf(self);
    for (int i = 0; i < kToolAnalogCount; ++i) {
      // Each analog input is listed with its index as address and its current reading as value.
      list.push_back(entry(rs::RobotToolAI, lg::toolAnalogName(i), i, io->getToolAnalogInput(i)));
    }
    return static_cast<int>(rs::ErrSuccess);
  });
}
