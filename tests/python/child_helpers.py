"""Helpers shared by the suites: polling for a condition, and a Python child
process for what only shows at interpreter exit or as an abort."""
import subprocess
import sys
import textwrap
import time

WAIT_S = 10.0


def wait_until(condition, timeout=WAIT_S):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.005)
    return True


def run_python(script, *args):
    """Runs `script` (dedented) in a fresh interpreter with `args` as argv[1:]."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
                          capture_output=True, text=True, timeout=60)
