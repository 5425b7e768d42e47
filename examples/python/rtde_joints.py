"""Prints live joint positions received over the real-time (RTDE) channel.

    python3 rtde_joints.py HOST PORT [SECONDS]

HOST is a numeric IPv4 address, PORT the controller's RTDE port.
"""
import sys
import threading
import time

import pymorv_sdk

FREQUENCY_HZ = 50.0
PRINT_EVERY = 10


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    host, port = argv[1], int(argv[2])
    seconds = float(argv[3]) if len(argv) == 4 else 2.0

    client = pymorv_sdk.RtdeClient()
    if client.connect(host, port) != 0:
        print("connect to %s:%d failed" % (host, port), file=sys.stderr)
        return 1
    print("protocol version %d, %d output items" % (client.getProtocolVersion(), len(client.getOutputMaps())))
    # Starts reception; no credentials are sent or checked.
    if client.login("", "") != 0:
        print("login failed", file=sys.stderr)
        return 1
    channel = client.setTopic(False, ["R1_actual_q", "R1_robot_mode"], FREQUENCY_HZ, 0)
    if channel < 0:
        print("setTopic failed: %d" % channel, file=sys.stderr)
        return 1

    received = [0]
    lock = threading.Lock()

    # Runs on the client's polling thread, once per package. The parser is
    # valid only during this call. Lines are printed under the lock: a
    # callback may still be running when disconnect() returns.
    def on_package(parser):
        q = parser.popVectorDouble()
        mode = parser.popRobotModeType()
        with lock:
            received[0] += 1
            if received[0] % PRINT_EVERY == 1:
                print("q = " + " ".join("%+.4f" % v for v in q) + "   mode " + mode.name, flush=True)

    client.subscribe(channel, on_package)
    time.sleep(seconds)
    client.removeTopic(False, channel)
    client.logout()
    client.disconnect()
    with lock:
        print("%d packages received" % received[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
