"""Helpers shared by the suites: polling for a condition, and Python child
processes for what only shows at interpreter exit or as an abort."""
import subprocess
import sys
import textwrap
import time

WAIT_S = 10.0
CHILD_TIMEOUT_S = 60


def wait_until(condition, timeout=WAIT_S):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.005)
    return True


def run_python(script, *args, timeout=CHILD_TIMEOUT_S):
    """Runs `script` (dedented) in a fresh interpreter with `args` as argv[1:]."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
                          capture_output=True, text=True, timeout=timeout)


def run_pythons(script, runs, timeout=CHILD_TIMEOUT_S):
    """Runs `script` like run_python in one interpreter per entry of `runs` (its
    argv[1:]), all at once, and returns what each printed as (returncode,
    stdout, stderr); one still running after `timeout` seconds is killed and
    shows as returncode None."""
    children = [subprocess.Popen([sys.executable, "-c", textwrap.dedent(script), *map(str, args)],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                for args in runs]
    deadline = time.monotonic() + timeout
    results = []
    for child in children:
        try:
            out, err = child.communicate(timeout=max(deadline - time.monotonic(), 0.1))
            results.append((child.returncode, out, err))
        except subprocess.TimeoutExpired:
            child.kill()
            out, err = child.communicate()
            results.append((None, out, err + "\n[still running after %s s: killed]" % timeout))
    return results


def assert_all_ended(results, stdout):
    """Every child of run_pythons exited 0 and printed exactly `stdout`."""
    failed = [(code, err[-2000:]) for code, out, err in results if code != 0 or out != stdout]
    assert not failed, "%d of %d runs failed: %r" % (len(failed), len(results), failed)
