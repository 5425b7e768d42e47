// Prints the modes, joint positions and TCP pose of each robot of a
// controller.
//
//   robot_state                 an in-process stand-in controller; its robot
//                               is powered on and started to show the modes
//                               change
//   robot_state HOST PORT       a controller at HOST:PORT, only read: an
//                               example never powers a real robot
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "morv/rpc/rpc_client.h"

#if __has_include("controller.h")
#include "controller.h"
#define EXAMPLE_HAS_STANDIN 1
#endif

namespace {

using namespace quor::common_interface;

// The index is the mode plus one, so value -1 prints "NoController" and value 10 prints "Error".
// Any value outside -1..10 prints "?".
const char* name(RobotModeType mode) {
  static const char* const names[] = {"NoController", "Disconnected", "ConfirmSafety", "Booting",
                                      "PowerOff",     "PowerOn",      "Idle",          "BrakeReleasing",
                                      "BackDrive",    "Running",      "Maintaince",    "Error"};
  const int index = static_cast<int>(mode) + 1;
  return index >= 0 && index < 12 ? names[index] : "?";
}

const char* name(SafetyModeType mode) {
  static const char* const names[] = {"Undefined",     "Normal",        "ReducedMode",         "Recovery",
                                      "Violation",     "ProtectiveStop", "SafeguardStop",      "SystemEmergencyStop",
                                      "RobotEmergencyStop", "Fault"};
  // Safety modes index the table directly from 0; values outside 0..9 print "?".
  const int index = static_cast<int>(mode);
  return index >= 0 && index < 10 ? names[index] : "?";
}

const char* name(OperationalModeType mode) {
  switch (mode) {
    case OperationalModeType::Automatic: return "Automatic";
    case OperationalModeType::Manual: return "Manual";
    // Every value other than Automatic or Manual prints as "Disabled".
    default: return "Disabled";
  }
}

// Formats with four decimals, e.g. {0.1, -0.26} becomes "[0.1000, -0.2600]"; an empty vector gives
// "[]".
std::string list(const std::vector<double>& values) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(4) << '[';
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
  out << ']';
  return out.str();
}

// Each value is read again at every call, so the second print after powering up shows whatever
// modes the robot has reached by then.
void printRobot(const std::string& robot, RobotState& state, RobotManage& manage) {
  std::cout << robot << ": robot mode " << name(state.getRobotModeType()) << ", safety mode "
            << name(state.getSafetyModeType()) << ", operational mode " << name(manage.getOperationalMode())
            << ", power " << (state.isPowerOn() ? "on" : "off") << (manage.isSimulationEnabled() ? " (simulated)" : "")
            << "\n  joints   " << list(state.getJointPositions()) << "\n  TCP pose " << list(state.getTcpPose())
            << '\n';
}

// Returns 1 only when connect fails. Exceptions from the later calls propagate to main.
int run(const std::string& host, int port, bool power_up) {
  quor::morv_sdk::RpcClient client;
  client.setRequestTimeout(1000);
  if (const int rc = client.connect(host, port); rc != 0) {
    std::cerr << "connect to " << host << ':' << port << " failed: " << rc << '\n';
    return 1;
  }
  client.login("user", "password");
  // With no robot names, nothing is printed and the run still returns 0.
  for (const auto& robot : client.getRobotNames()) {
    auto interface = client.getRobotInterface(robot);
    auto state = interface->getRobotState();
    auto manage = interface->getRobotManage();
    printRobot(robot, *state, *manage);
    if (power_up) {
      // In a << chain the operands are evaluated left to right, so poweron() runs before
      // startup(). Nothing waits for the modes to change, so the second print may show an
      // intermediate mode.
      std::cout << "  poweron -> " << manage->poweron() << ", startup -> " << manage->startup() << '\n';
      printRobot(robot, *state, *manage);
    }
  }
  client.logout();
  client.disconnect();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // With HOST PORT the robot is only read and never powered.
    if (argc == 3) return run(argv[1], std::atoi(argv[2]), false);
    if (argc != 1) {
      std::cerr << "usage: " << argv[0] << " [HOST PORT]\n";
      return 2;
    }
#ifdef EXAMPLE_HAS_STANDIN
    morv_standin::StandinController standin;
    return run("127.0.0.1", standin.port(), true);
#else
    std::cerr << "built without the stand-in controller: give HOST PORT\n";
    return 2;
#endif
  } catch (const std::exception& e) {
    // Any std::exception thrown by the client calls ends the program with status 1.
    std::cerr << "error: " << e.what() << '\n';
    return 1;
  }
}
