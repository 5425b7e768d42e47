"""Prints the modes, joint positions, TCP pose and a few configuration values
of each robot of a controller. It only reads: an example never moves or
powers a real robot.

    python3 robot_state.py HOST PORT [USER PASSWORD]

HOST is a numeric IPv4 address, PORT the controller's JSON-RPC port.
"""
import sys

import pymorv_sdk

REQUEST_TIMEOUT_MS = 1000


def fmt(values):
    return "[" + ", ".join("%.4f" % value for value in values) + "]"


def print_robot(name, robot):
    state, manage, config = robot.getRobotState(), robot.getRobotManage(), robot.getRobotConfig()
    print("%s: robot mode %s, safety mode %s, operational mode %s, power %s%s" % (
        name, state.getRobotModeType().name, state.getSafetyModeType().name,
        manage.getOperationalMode().name, "on" if state.isPowerOn() else "off",
        " (simulated)" if manage.isSimulationEnabled() else ""))
    print("  joints      ", fmt(state.getJointPositions()))
    print("  TCP pose    ", fmt(state.getTcpPose()))
    print("  type        ", config.getRobotType(), config.getRobotSubType(), "-", config.getDof(), "joints")
    print("  cycle time  ", config.getCycletime(), "s")
    print("  TCP offset  ", fmt(config.getTcpOffset()))
    mass, cog, _, _ = config.getPayload()
    print("  payload     ", mass, "kg at", fmt(cog))
    print("  joint limits", fmt(config.getJointMinPositions()), "to", fmt(config.getJointMaxPositions()))
    print("  collision level", config.getCollisionLevel())


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    host, port = argv[1], int(argv[2])
    user, password = (argv[3], argv[4]) if len(argv) == 5 else ("user", "password")

    client = pymorv_sdk.RpcClient()
    client.setRequestTimeout(REQUEST_TIMEOUT_MS)
    result = client.connect(host, port)
    if result != 0:
        print("connect to %s:%d failed: %d" % (host, port, result), file=sys.stderr)
        return 1
    try:
        client.login(user, password)
        for name in client.getRobotNames():
            print_robot(name, client.getRobotInterface(name))
    except pymorv_sdk.MorvException as error:
        print("request failed:", error, file=sys.stderr)
        return 1
    finally:
        client.logout()
        client.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
