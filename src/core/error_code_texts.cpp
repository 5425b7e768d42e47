// Message templates of the controller's error and event codes. The texts are
// the controller's own, kept byte for byte (typos included) because users
// match on them; "{}" marks where a message argument goes.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "core/error_code_table.h"
#include "morv/core/error.h"

namespace quor {
namespace common_interface {
namespace detail {
namespace {

// Sorted by code, except the last entry, which is the lookup's fallback.
constexpr ErrorCodeText kTable[] = {
    {0, "Debug message {}"},
    {1, "{}"},
    {2, "{}"},
    {3, "{}"},
    {4, "Invalid arguments."},

    // Joint errors: the placeholder is the joint.
    {10001, "joint{} error: over current"},
    {10002, "joint{} error: over voltage"},
    {10003, "joint{} error: low voltage"},
    {10004, "joint{} error: over temperature"},
    {10005, "joint{} error: hall"},
    {10006, "joint{} error: encoder"},
    {10007, "joint{} error: abs encoder"},
    {10008, "joint{} error: detect current"},
    {10009, "joint{} error: encoder pollustion"},
    {10010, "joint{} error: enocder z signal"},
    {10011, "joint{} error: encoder calibrate"},
    {10012, "joint{} error: IMU sensor"},
    {10013, "joint{} error: TEMP sensor"},
    {10014, "joint{} error: can bus error"},
    {10015, "joint{} error: system current error"},
    {10016, "joint{} error: system position error"},
    {10017, "joint{} error: over speed"},
    {10018, "joint{} error: over accelerate"},
    {10019, "joint{} error: trace accuracy"},
    {10020, "joint{} error: target position out of range"},
    {10021, "joint{} error: target speed out of range"},
    {10022, "joint{} error: collision"},
    {10023, "joint{} error: unkown error. Check communication with joint."},
    {10024, "joint{} error: switch servo mode timeout."},
    {10025, "joint{} error: motor stucked."},

    // Robot, motor-driver and system errors.
    {20001, "Robot error type!"},
    {20002, "Robot model mismatch!"},
    {20003, "Robot configuration file error!"},
    {20004, "Robot calibration data error!"},
    {20005, "Robot joint count mismatch!"},
    {20006, "Motor driver initialization failed!"},
    {20007, "Motor driver communication error!"},
    {20008, "Motor driver over current!"},
    {20009, "Motor driver over voltage!"},
    {20010, "Motor driver under voltage!"},
    {20011, "Motor driver over temperature!"},
    {20012, "Motor driver encoder error!"},
    {20013, "Motor driver postion error!"},
    {20014, "Motor driver brake error!"},
    {20015, "Robot system error: real-time thread overrun!"},
    {20016, "Robot system error: out of memory!"},
    {20017, "Robot system error: mcu communication error!"},
    {20018, "Robot system error: watchdog timeout!"},
    {20019, "Interface board may be disconnected. Please check connection between IPC and Interface board."},
    {20020, "Payload error."},

    // Protective stops, limits and planning failures.
    {30001, "Something is pulling the robot."},
    {30002, "Protective Stop: Position close to joint limits."},
    {30003, "Protective Stop: Tool orientation deviates from the allowed range."},
    {30004, "Protective Stop: Collision detected by the controller."},
    {30005, "Protective Stop: Danger of clamping between the Robot’s lower arm and tool."},
    {30006, "Protective Stop: Danger of clamping between the robot base and tool."},
    {30007, "Protective Stop: External protective stop input triggered."},
    {30008, "Protective Stop: Joint {} exceeded its position deviation limit."},
    {30009, "Protective Stop: Tool exceeded the allowed speed."},
    {30010,
     "Joint {}: Check payload, center of gravity and acceleration settings. Log screen may contain additional "
     "information."},
    {30011, "Joint {} position limit exceeded."},
    {30012, "Joint {} speed limit exceeded."},
    {30013, "Joint {} torque limit exceeded."},
    {30014, "Joint {} power limit exceeded."},
    {30015, "Tool speed limit exceeded."},
    {30016, "Tool force limit exceeded."},
    {30017, "Elbow speed limit exceeded."},
    {30018, "Elbow force limit exceeded."},
    {30019, "Robot momentum limit exceeded."},
    {30020, "Robot power limit exceeded."},
    {30021, "Stopping distance limit exceeded."},
    {30022, "Robot approaching singularity – Acceleration threshold failed."},
    {30023, "Robot approaching wrist singularity."},
    {30024, "Robot approaching elbow singularity."},
    {30025, "Robot approaching singularity – Speed threshold failed."},
    {30026, "Stopping time limit exceeded."},
    {30027, "Tool orientation limit exceeded."},
    {30028, "Tool position outside the allowed workspace."},
    {30029, "Motion planning failed: target out of reach."},
    {30030, "Motion planning failed: blend radius too large."},
    {30031, "Motion planning failed: trajectory queue overflow."},
    {30032, "Motion planning failed: invalid waypoint."},
    {30033, "Motion planning failed for waypoint {}."},
    {30034, "Inverse kinematics failed: target pose out of workspace."},
    {30035, "Inverse kinematics failed: no solution near the reference angles."},
    {30036, "Forward kinematics failed: invalid joint angles."},
    {30037, "Circular move failed: the three points are collinear."},
    {30038, "Joint {} following error too large."},
    {30039, "Joint {} acceleration limit exceeded."},
    {30040, "Tool acceleration limit exceeded."},
    {30041, "Reduced mode limits exceeded."},
    {30042, "Joint {} temperature too high(>{}℃)"},
    {30043, "Joint {} temperature too low(<{}℃)"},
    {30044, "Joint {} brake release failed."},
    {30045, "Joint {} did not reach the target position in time."},
    {30046, "Safety checksum mismatch between controller and safety board."},
    {30047, "Safety parameters changed. Please confirm the new settings."},
    {30048, "Elbow exceeds the safety plane limit."},
    {30049, "Tool orientation exceeds the safety cone limit."},
    {30050, "{} axis exceeds the safety plane limit (Move_type:{} id:{})."},

    // Refusals because of the safety mode: violation, system emergency stop,
    // robot emergency stop, fault.
    {30051, "Failed to power on because the robot safety mode is in violation"},
    {30052, "Failed to power on because the robot safety mode is in system emergency stop"},
    {30053, "Failed to power on because the robot safety mode is in robot emergency stop"},
    {30054, "Failed to power on because the robot safety mode is in fault"},
    {30055, "Failed to startup because the robot safety mode is in violation"},
    {30056, "Failed to startup because the robot safety mode is in system emergency stop"},
    {30057, "Failed to startup because the robot safety mode is in robot emergency stop"},
    {30058, "Failed to startup because the robot safety mode is in fault"},
    {30059, "Failed to backdrive because the robot safety mode is in violation"},
    {30060, "Failed to backdrive because the robot safety mode is in system emergency stop"},
    {30061, "Failed to backdrive because the robot safety mode is in robot emergency stop"},
    {30062, "Failed to backdrive because the robot safety mode is in fault"},
    {30063, "Switch sim mode failed because the robot safety mode is in violation"},
    {30064, "Switch sim mode failed because the robot safety mode is in system emergency stop"},
    {30065, "Switch sim mode failed because the robot safety mode is in robot emergency stop"},
    {30066, "Switch sim mode failed because the robot safety mode is in fault"},
    {30067, "Enable handguide mode failed because the robot safety mode is in violation"},
    {30068, "Enable handguide mode failed because the robot safety mode is in system emergency stop"},
    {30069, "Enable handguide mode failed because the robot safety mode is in robot emergency stop"},
    {30070, "Enable handguide mode failed because the robot safety mode is in fault"},
    {30071, "Firmware update failed because the robot safety mode is in violation"},
    {30072, "Firmware update failed because the robot safety mode is in system emergency stop"},
    {30073, "Firmware update failed because the robot safety mode is in robot emergency stop"},
    {30074, "Firmware update failed because the robot safety mode is in fault"},
    {30075, "Set persistent parameter failed because the robot safety mode is in violation"},
    {30076, "Set persistent parameter failed because the robot safety mode is in system emergency stop"},
    {30077, "Set persistent parameter failed because the robot safety mode is in robot emergency stop"},
    {30078, "Set persistent parameter failed because the robot safety mode is in fault"},

    // Refusals because of the robot mode or the program state.
    {30079, "Failed to power on because the robot mode is {}."},
    {30080, "Failed to startup because the robot mode is {}."},
    {30081, "Failed to backdrive because the robot mode is {}."},
    {30082, "Enable handguide mode failed because the robot is not idle."},
    {30083, "Switch servo mode failed because a program is running."},
    {30084, "Set persistent parameter failed because the robot is moving."},
    {30085,
     "Inverse kinematics solution failed. The reference angle [{}] and the target angle [{}] are used as "
     "parameters. there is no solution in the calculation of the inverse solution process."},
    {30086, "Switch servo mode failed because the robot safety mode is in violation"},
    {30087, "Switch servo mode failed because the robot safety mode is in system emergency stop"},
    {30088, "Switch servo mode failed because the robot safety mode is in robot emergency stop"},
    {30089, "Switch servo mode failed because the robot safety mode is in fault"},
    {30090, "Inverse kinematics solution failed. The target pose is out of reach."},
    {30091, "The state of the running machine is {}, not {}. {} function execution failed because the state is wrong."},
    {30092, "Cannot resume from joint position [{}].\\nToo far away from paused point [{}]."},
    {30093, "Resume failed because the program was not paused."},
    {30094, "Pause failed because no program is running."},
    {30095, "Program {} not found."},
    {30096, "Run program failed because another program is running."},
    {30097, "Switch servo mode failed because the robot safety mode is in {}."},
    {30098, "Set persistent parameter failed because the robot safety mode is in {}"},
    {30099, "Set Kinematics Compensate parameters failed because the robot safety mode is in {}"},
    {30100, "Set current joint angles to zero failed because the robot safety mode is in {}"},
    {30101, "Firmware update failed because the robot safety mode is in {}"},
    {30102, "Failed to power on because the robot safety mode is in {}"},
    {30103, "Failed to startup because the robot safety mode is in {}"},
    {30104, "Failed to backdrive because the robot safety mode is in system emergency stop"},
    {30105, "Switch sim mode failed because the robot safety mode is in violation"},
    {30106, "Enable handguide mode failed because the robot safety mode is in wrong safety mode: {}"},
    {30107, "Switch sim mode failed because the running machine state is {}(not stopped)."},
    {30108, "Run program {} failed."},
    {30109, "Enable handguide mode failed because the running machine state is {}(not stopped or paused)."},

    // Type changes and invalid dynamics parameters.
    {30200, "Robot type changed to '{}', and robot subtype changed to '{}'"},
    {30201, "Tool type changed to '{}'"},
    {30301, "Invalid dynamics parameters: mass of link {} is not positive."},
    {30302, "Invalid dynamics parameters: center of mass out of range."},
    {30303, "Invalid dynamics parameters: inertia matrix is not positive definite."},
    {30304, "Invalid dynamics parameters: friction coefficients out of range."},
    {30305, "Invalid dynamics parameters: payload mass out of range."},
    {30306, "Invalid dynamics parameters: parameter count mismatch."},

    // Joint and tool-board firmware and hardware, tool I/O, serial framing,
    // the 48 V supply.
    {40001, "Flash write verify failed"},
    {40002, "Flash erase failed"},
    {40003, "Firmware image checksum mismatch"},
    {40004, "Firmware version of joint {} is not supported"},
    {40005, "Tool board firmware update failed"},
    {40006, "Tool board not detected"},
    {40007, "Joint hardware version mismatch"},
    {40011, "Tool digital output current of {} A is outside of the allowed range."},
    {40012, "Tool IO current overload."},
    {40013, "10 second Average tool IO Current of {} A is outside of the allowed range."},
    {40014, "Tool power supply current is outside of the allowed range."},
    {40015, "Tool IO short circuit detected."},
    {40016, "Tool IO current sensor error."},
    {40021, "Serial frame error on tool communication"},
    {40022, "Serial parity error on tool communication"},
    {40031, "48V input is too low"},
    {40032, "48V input is too high"},

    {50001, "Lost package from pedstral"},

    // Interface board, packets, fault and violation states, force-torque
    // sensor, power.
    {60001, "Setup of Interface Board failed"},
    {60002, "Interface Board firmware version mismatch"},
    {60003, "Lost package from Interface Board"},
    {60004, "Lost package from tool board"},
    {60005, "Inconsistent package from Interface Board"},
    {60006, "Lost package from joint  {}"},
    {60007, "Inconsistent package from joint {}"},
    {60008, "Package sequence error from Interface Board"},
    {60009, "Interface Board watchdog timeout"},
    {60011, "{} joint entered the Fault State"},
    {60012, "{} joint entered the Violation State"},
    {60013, "Tool entered the Fault State"},
    {60014, "Interface Board entered the Fault State"},
    {60021, "Robot entered the Violation State"},
    {60022, "Safety board entered the Violation State"},
    {60023, "Safety channels disagree"},
    {60024, "Emergency stop input in Violation State"},
    {60025, "Safeguard input in Violation State"},
    {60026, "Safety configuration of Interface Board is inconsistent"},
    {60030, "Force torque sensor not connected"},
    {60040, "Force torque sensor data out of range"},
    {60050, "Force torque sensor communication timeout"},
    {60060, "Supply voltage is to high"},
    {60071, "Poweroff robot timeout"},
    {60072, "Poweron robot timeout"},
    {60073, "Power supply voltage is too low"},
    {60074, "Brake release timeout"},
    {60075, "Robot power consumption is too high"},
    {60076, "Power supply current of joint {} too high"},
    {60077, "Power board communication error"},
    {60078, "Poweron robot timeout"},

    {-1, "Max error code"},
};

// Counts every row, the -1 fallback included, so 216 rows can be searched. The static checks and
// errorCodeTable use this count, while errorCode2Str takes its bounds from the array itself.
constexpr std::size_t kTableSize = std::size(kTable);

// Runs at compile time through the static_assert below, so a misordered or duplicated code stops
// the build; otherwise errorCode2Str's binary search could miss rows without any warning. Checking
// only adjacent pairs is enough to prove strict ascending order over the whole sorted part.
constexpr bool sortedBeforeFallback() {
  // Starting at 1 and looping while i + 1 < kTableSize, the last pair compared is rows 214 and 215
  // when the size is 217. Row 216, the -1 fallback, is never compared, because its smaller code
  // would fail the check.
  for (std::size_t i = 1; i + 1 < kTableSize; ++i) {
    // Using >= rather than > rejects equal codes as well as a decrease. With a duplicate code,
    // lower_bound would always stop at the first of the two rows, and the other text could never
    // be returned.
    if (kTable[i - 1].code >= kTable[i].code) return false;
  }
  return true;
}

// Pins the row count, so adding or removing a row also needs a change here; deleting a row by
// accident shows up at build time.
static_assert(kTableSize == 217, "one entry per controller code, plus 0 and -1");
// std::lower_bound in errorCode2Str needs the searched range to be partitioned by e.code < c;
// without it the result is not defined.
static_assert(sortedBeforeFallback(), "the lookup needs strictly ascending codes");
// errorCode2Str picks the fallback by position alone and never looks at its code. If another row
// were appended after this one, that row would become the fallback, and the -1 row would fall
// inside the sorted range and fail the order check.
static_assert(kTable[kTableSize - 1].code == -1, "the fallback entry comes last");

}  // namespace

// Returns a pointer into the constexpr array, which has static storage, so the view stays valid
// for the whole program and copies nothing. Iterating it gives all 217 rows in table order, with
// the fallback last.
ErrorCodeTable errorCodeTable() noexcept { return {kTable, kTableSize}; }

}  // namespace detail

// Finds the message template for a controller code by binary search over every row but the last.
// The text comes back with its placeholders unfilled: 30008 gives "Protective Stop: Joint {}
// exceeded its position deviation limit." and the caller puts in the joint. An unknown code such
// as 10026 or 70000 gives "Max error code". The pointer refers to static data and is never freed.
const char* errorCode2Str(int code) noexcept {
  using detail::ErrorCodeText;
  // Takes begin and end from the array itself rather than from errorCodeTable(), so the search
  // runs on the same constexpr data the static checks verified.
  const ErrorCodeText* const first = std::begin(detail::kTable);
  // The fallback row doubles as the search's end iterator. This leaves the out-of-order -1 row out
  // of the binary search and still keeps a valid row to return.
  const ErrorCodeText* const fallback = std::end(detail::kTable) - 1;
  // The comparator takes the row first and the code second, as lower_bound expects, and the call
  // returns the first row whose code is not below the argument. Example: for 10026, rows 10001 to
  // 10025 are all smaller, so it lands on the row with 20001.
  const ErrorCodeText* const it =
      std::lower_bound(first, fallback, code, [](const ErrorCodeText& e, int c) { return e.code < c; });
  // There are three cases. The iterator equals fallback when the code is above every sorted code,
  // such as 70000. It points at a different code when the code falls in a gap, such as 10026
  // landing on 20001. Otherwise it is an exact hit, and only then is the row's own text returned.
  // Code -1 lands on row 0, does not match, and still gets "Max error code" through the fallback
  // branch.
  return (it != fallback && it->code == code) ? it->text : fallback->text;
}

}  // namespace common_interface
}  // namespace quor
