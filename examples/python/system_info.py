"""Connects to a controller, logs in and prints its robots and system information.

    python3 system_info.py HOST PORT [USER PASSWORD]

HOST is a numeric IPv4 address, PORT the controller's JSON-RPC port.
"""
import sys

import pymorv_sdk

REQUEST_TIMEOUT_MS = 1000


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
        print("robots:", ", ".join(client.getRobotNames()) or "(none)")
        info = client.getSystemInfo()
        print("control software version code:", info.getControlSoftwareVersionCode())
        print("interface version code:", info.getInterfaceVersionCode())
        print("control software build date:", info.getControlSoftwareBuildDate())
        print("control software version hash:", info.getControlSoftwareVersionHash())
        print("control system time:", info.getControlSystemTime())
    except pymorv_sdk.MorvException as error:
        print("request failed:", error, file=sys.stderr)
        return 1
    finally:
        client.logout()
        client.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
