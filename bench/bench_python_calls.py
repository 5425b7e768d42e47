#!/usr/bin/env python3
"""The same two calls (getJointPositions, and poseInverse with its six-double
argument) through the raw socket, the C++ API and the Python module, against
one stand-in program on loopback, in one run.

    python3 bench/bench_python_calls.py [--build build/release] [--calls N]

Starts build/<tree>/standin/morv_standin; in each of several rounds runs
build/<tree>/bench/bench_api_calls against it (raw socket and C++ API,
alternating call by call), then times the Python calls against the same
stand-in; prints the medians over the rounds of the p50 figures, and their
ratios. Goals: C++ within 1.5 times the raw round trip, Python within 1.2
times the C++ call. No figure is asserted.
The module pymorv_sdk must be importable (scripts/python-test.sh installs it).
"""
import argparse
import os
import pathlib
import re
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
POSE = [0.1, -0.2, 0.3, 0.4, -0.5, 0.6]
CPP_GOAL, PY_GOAL = 1.5, 1.2


def start_standin(exe):
    proc = subprocess.Popen([str(exe), "--port", "0"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    first = proc.stdout.readline().decode().split()  # "PORT <n>" comes first
    if len(first) != 2 or first[0] != "PORT":
        proc.kill()
        raise SystemExit("the stand-in printed no port")
    return proc, int(first[1])


def cpp_figures(exe, port, min_time):
    env = dict(os.environ, MORV_BENCH_PORT=str(port))
    out = subprocess.run([str(exe), "--benchmark_min_time=%s" % min_time], env=env, check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300).stdout.decode()
    figures = {}
    for name, raw, cpp in re.findall(r"^p50 (\w+) raw_us=([\d.]+) cpp_us=([\d.]+)", out, re.M):
        figures[name] = (float(raw), float(cpp))
    if len(figures) != 2:
        raise SystemExit("bench_api_calls gave no figures:\n" + out)
    return figures


def python_p50(call, calls):
    for _ in range(min(200, calls)):
        call()
    times = []
    clock = time.perf_counter_ns
    for _ in range(calls):
        start = clock()
        call()
        times.append((clock() - start) / 1000.0)
    return statistics.median(times)


def median_of_rounds(rounds, key):
    values = [r[key] for r in rounds if key in r]
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--calls", type=int, default=10000, help="timed Python calls per method and round")
    parser.add_argument("--min-time", default="0.5", help="seconds per C++ benchmark")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    build = pathlib.Path(args.build)

    import pymorv_sdk

    proc, port = start_standin(build / "standin" / "morv_standin")
    rounds = []  # C++ runs and Python loops take turns, so that a change of load hits both
    try:
        client = pymorv_sdk.RpcClient()
        client.setRequestTimeout(2000)
        if client.connect("127.0.0.1", port) != 0 or client.login("user", "password") != 0:
            raise SystemExit("the Python client could not connect")
        state = client.getRobotInterface("rob1").getRobotState()
        maths = client.getMath()
        # A method the module does not bind yet is left out of the Python column.
        calls = {"getJointPositions": getattr(state, "getJointPositions", None),
                 "poseInverse": lambda: maths.poseInverse(POSE)}
        for _ in range(args.rounds):
            figures = {}
            for name, (raw, cpp_us) in cpp_figures(build / "bench" / "bench_api_calls", port, args.min_time).items():
                figures[name + ".raw"], figures[name + ".cpp"] = raw, cpp_us
            for name, call in calls.items():
                if call is not None:
                    figures[name + ".py"] = python_p50(call, args.calls)
            rounds.append(figures)
        client.disconnect()
    finally:
        proc.stdin.close()
        proc.wait(timeout=10)

    print("median of %d rounds" % len(rounds))
    print("%-18s %10s %10s %10s %10s %10s" % ("call (p50, us)", "raw", "C++", "Python", "C++/raw", "Py/C++"))
    for name in calls:
        raw, cpp_us, py = (median_of_rounds(rounds, name + kind) for kind in (".raw", ".cpp", ".py"))
        if py is not None:
            print("%-18s %10.2f %10.2f %10.2f %10.2f %10.2f" % (name, raw, cpp_us, py, cpp_us / raw, py / cpp_us))
        else:
            print("%-18s %10.2f %10.2f %10s %10.2f %10s" % (name, raw, cpp_us, "unbound", cpp_us / raw, "-"))
    print("goals: C++/raw <= %.1f, Py/C++ <= %.1f" % (CPP_GOAL, PY_GOAL))


if __name__ == "__main__":
    sys.exit(main())
