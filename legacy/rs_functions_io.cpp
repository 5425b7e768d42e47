// rs_ functions: board and tool I/O.
#include <string>
#include <vector>

#include "morv/legacy/rs_api.h"
#include "rs_context.h"

using quor::legacy::RsContext;
using quor::legacy::rsCall;
namespace rs = morv_robot_namespace;

int rs_get_board_io_config(int handle, int type, std::vector<rs::RobotIoDesc>* list) {
  // The single type is wrapped in a one-element list, so the service is asked about that one type
  // only. Its answer is written into the caller's vector.
  return rsCall(handle, {list}, [&](RsContext& c) {
    return c.service.robotServiceGetBoardIOConfig({static_cast<rs::RobotIoType>(type)}, *list);
  });
}

int rs_set_board_io_status_by_name(int handle, int type, const char* name, double value) {
  return rsCall(handle, {name}, [&](RsContext& c) {
    // name is copied into a std::string, so it must be a NUL-terminated text. type is cast to the
    // service's enum without a range check.
    return c.service.robotServiceSetBoardIOStatus(static_cast<rs::RobotIoType>(type), std::string(name), value);
  });
}

int rs_set_board_io_status_by_addr(int handle, int type, int address, double value) {
  return rsCall(handle, [&](RsContext& c) {
    // Addresses the I/O by number instead of by name. There is no pointer argument, so only the
    // handle is checked.
    return c.service.robotServiceSetBoardIOStatus(static_cast<rs::RobotIoType>(type), address, value);
  });
}

int rs_get_board_io_status_by_name(int handle, int type, const char* name, double* value) {
  return rsCall(handle, {name, value}, [&](RsContext& c) {
    // Both name and value must be non-null, and the reading is written straight into *value.
    return c.service.robotServiceGetBoardIOStatus(static_cast<rs::RobotIoType>(type), std::string(name), *value);
  });
}

int rs_get_board_io_status_by_addr(int handle, int type, int address, double* value) {
  return rsCall(handle, {value}, [&](RsContext& c) {
    return c.service.robotServiceGetBoardIOStatus(static_cast<rs::RobotIoType>(type), address, *value);
  });
}

int rs_set_tool_power_type(int handle, int type) {
  return rsCall(handle, [&](RsContext& c) {
    // The number is cast to the power type enum as given, with no range check.
    return c.service.robotServiceSetToolPowerVoltageType(static_cast<rs::ToolPowerType>(type));
  });
}

int rs_get_tool_power_type(int handle, int* type) {
  return rsCall(handle, {type}, [&](RsContext& c) {
    // The caller's *type seeds the value the service writes into. Whatever power holds afterwards
    // is copied back, even when result reports an error.
    auto power = static_cast<rs::ToolPowerType>(*type);
    const int result = c.service.robotServiceGetToolPowerVoltageType(power);
    *type = power;
    return result;
  });
}

int rs_get_tool_power_voltage(int handle, double* voltage) {
  // Only the voltage pointer is checked, and the reading is written straight into *voltage.
  return rsCall(handle, {voltage},
                [&](RsContext& c) { return c.service.robotServiceGetToolPowerVoltageStatus(*voltage); });
}

int rs_set_tool_io_type(int handle, int address, int type) {
  return rsCall(handle, [&](RsContext& c) {
    // Both the address and the type are cast to the service's enums without checking their ranges.
    return c.service.robotServiceSetToolDigitalIOType(static_cast<rs::ToolDigitalIOAddr>(address),
                                                      static_cast<rs::ToolIOType>(type));
  });
}

int rs_get_tool_io_status(int handle, const char* name, double* value) {
  // name must be a NUL-terminated text, because it is copied into a std::string, and value
  // receives the reading.
  return rsCall(handle, {name, value},
                [&](RsContext& c) { return c.service.robotServiceGetToolIoStatus(std::string(name), *value); });
}

int rs_set_tool_do_status(int handle, const char* name, int status) {
  return rsCall(handle, {name}, [&](RsContext& c) {
    // status is cast to IO_STATUS as given, so any integer reaches the service.
    return c.service.robotServiceSetToolDOStatus(std::string(name), static_cast<rs::IO_STATUS>(status));
  });
}
