"""Powers a robot on, moves it joint by joint and then in a straight line,
waiting for each motion to end by its execution id, and toggles a digital
output.

    python3 move_robot.py HOST PORT

HOST is a numeric IPv4 address, PORT the controller's JSON-RPC port.
"""
import sys
import time

import pymorv_sdk

REQUEST_TIMEOUT_MS = 1000
POLL_S = 0.02
MODE_WAIT_S = 30.0
MOTION_WAIT_S = 30.0
# A queued motion gets its execution id within about 200 ms.
ID_APPEAR_S = 0.4
OUTPUT = 0


def wait_for_motion(motion, limit_s):
    """Waits until the motion just queued has ended: first for it to get an
    execution id, then for that id to change. False if it is still running
    after limit_s."""
    execution_id = motion.getExecId()
    appear = time.monotonic() + ID_APPEAR_S
    while execution_id == -1 and time.monotonic() < appear:
        time.sleep(POLL_S)
        execution_id = motion.getExecId()
    if execution_id == -1:
        return True  # ended before we saw it, or never reported
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        time.sleep(POLL_S)
        if motion.getExecId() != execution_id:
            return True
    return False


def wait_for_mode(state, mode, limit_s):
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        if state.getRobotModeType() == mode:
            return True
        time.sleep(0.1)
    return False


def power_on(robot):
    """Powers the robot on and releases its brakes; True once it is Running."""
    manage, state = robot.getRobotManage(), robot.getRobotState()
    modes = pymorv_sdk.RobotModeType
    if state.getRobotModeType() == modes.Running:
        return True
    print("poweron: status", manage.poweron())
    if not wait_for_mode(state, modes.Idle, MODE_WAIT_S):
        return False
    print("startup: status", manage.startup())
    return wait_for_mode(state, modes.Running, MODE_WAIT_S)


def run_motion(motion, name, command):
    """Queues one motion and waits for its end; False on refusal or timeout."""
    status = command()
    print("%s: status %d" % (name, status))
    if status != 0:
        return False
    if not wait_for_motion(motion, MOTION_WAIT_S):
        print("%s did not end in time" % name, file=sys.stderr)
        return False
    return True


def move(robot):
    motion = robot.getMotionControl()
    # Joint by joint: each joint in turn to its target, the others held.
    target = [0.0, -0.26, 1.74, 0.43, 1.57, 0.0]
    q = [0.0] * len(target)
    for joint, angle in enumerate(target):
        q[joint] = angle
        if not run_motion(motion, "joint %d" % (joint + 1), lambda: motion.moveJoint(q, 1.0, 0.5, 0.0, 0.0)):
            return False
    # Straight down by 5 cm, then back.
    for z in (0.25, 0.30):
        pose = [0.40, -0.12, z, 3.14, 0.0, 1.57]
        if not run_motion(motion, "line to z=%.2f" % z, lambda: motion.moveLine(pose, 0.5, 0.1, 0.0, 0.0)):
            return False
    print("done, execution id", motion.getExecId(), "joints",
          " ".join("%.3f" % v for v in robot.getRobotState().getJointPositions()))
    return True


def toggle_output(io):
    for value in (True, False):
        status = io.setStandardDigitalOutput(OUTPUT, value)
        print("digital output %d set to %s: status %d, reads %s"
              % (OUTPUT, value, status, io.getStandardDigitalOutput(OUTPUT)))
        if status != 0:
            return False
    return True


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    host, port = argv[1], int(argv[2])
    client = pymorv_sdk.RpcClient()
    client.setRequestTimeout(REQUEST_TIMEOUT_MS)
    result = client.connect(host, port)
    if result != 0:
        print("connect to %s:%d failed: %d" % (host, port, result), file=sys.stderr)
        return 1
    try:
        client.login("user", "password")
        robots = client.getRobotNames()
        if not robots:
            print("the controller reports no robot", file=sys.stderr)
            return 1
        print("robot", robots[0])
        robot = client.getRobotInterface(robots[0])
        if not power_on(robot):
            print("the robot did not reach Running", file=sys.stderr)
            return 1
        if not move(robot) or not toggle_output(robot.getIoControl()):
            return 1
    except pymorv_sdk.MorvException as error:
        print("request failed:", error, file=sys.stderr)
        return 1
    finally:
        client.logout()
        client.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
