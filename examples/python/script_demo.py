"""Sends a small script to the controller's script service and prints the
variable updates and script errors it reports back.

    python3 script_demo.py HOST PORT

HOST is a numeric IPv4 address, PORT the controller's script port.
"""
import sys
import threading

import pymorv_sdk

WAIT_S = 2.0


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    host, port = argv[1], int(argv[2])

    events = []
    done = threading.Event()

    # Both run on the client's receive thread.
    def on_update(name, value):
        events.append("update %s = %s" % (name, value))

    def on_error(data, traceback):
        events.append("error %s %s" % (data, traceback))
        done.set()

    client = pymorv_sdk.ScriptClient()
    client.subscribeVariableUpdate(on_update)
    client.subscribeScriptError2(on_error)
    if client.connect(host, port) != 0:
        print("connect to %s:%d failed" % (host, port), file=sys.stderr)
        return 1
    # Starts reception; no credentials are sent or checked.
    client.login("", "")

    client.sendString('greeting = "hello"\ncount = 3')

    # The writer is lent to the body function for this call only.
    def body(writer):
        writer.append("speed = 0.25").append('error("demo error")')
        return 0

    result = client.send("demo", body)
    print("send:", result)
    if not done.wait(WAIT_S):
        print("no script error reported within %.0f s" % WAIT_S, file=sys.stderr)
    for line in list(events):
        print(line)
    client.logout()
    client.disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
