#!/usr/bin/env python3
"""What a call through the Python module costs beside the same call in C++
and a raw socket round trip with the same request bytes, all measured in
this one process, against one stand-in program in benchmark mode.

    python3 bench/bench_python_calls.py [--build build/release] [--calls N] [--rounds R] [--pin]

The three take turns call by call, each on its own connection: a raw
round trip and a C++ API call, both made and timed inside the
benchmark-only shared object bench/python_calls (loaded with ctypes, so
ctypes' own cost is not in those figures), then the Python call, timed here.
Every server thread thus sleeps through the same gaps. Two calls:
getJointPositions (no argument) and poseInverse (six doubles out and back).
Printed: the median over the rounds of each p50, C++ as a multiple of raw,
and Python's cost over C++ in microseconds and as a ratio. Goals: C++ within
1.2 times the raw round trip, Python within 3 us of C++. With --pin this
process and the stand-in run on one core, so that a call is context switches
on that core and no idle core is woken: the figures then show the software's
own cost, alike from run to run. No figure is asserted. pymorv_sdk must be importable (scripts/python-test.sh installs it)
and the release tree built (morv_standin, morv_bench_calls).
"""
import argparse
import ctypes
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
POSE = [0.1, -0.2, 0.3, 0.4, -0.5, 0.6]
CPP_GOAL, PY_GOAL_US = 1.2, 3.0
CALLS = ("getJointPositions", "poseInverse")


def start_standin(exe):
    proc = subprocess.Popen([str(exe), "--port", "0", "--bench"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    first = proc.stdout.readline().decode().split()  # "PORT <n>" comes first
    if len(first) != 2 or first[0] != "PORT":
        proc.kill()
        raise SystemExit("the stand-in printed no port")
    return proc, int(first[1])


def load_library(path):
    lib = ctypes.CDLL(str(path))
    lib.morv_bench_open.restype = ctypes.c_void_p
    lib.morv_bench_open.argtypes = [ctypes.c_int]
    lib.morv_bench_close.argtypes = [ctypes.c_void_p]
    for name in ("morv_bench_raw", "morv_bench_cpp"):
        getattr(lib, name).restype = ctypes.c_longlong
        getattr(lib, name).argtypes = [ctypes.c_void_p, ctypes.c_int]
    return lib


def timer_cost_us(clock, n=100000):
    samples = []
    for _ in range(n):
        start = clock()
        samples.append(clock() - start)
    return statistics.median(samples) / 1000.0


def one_round(lib, handle, which, python_call, calls, warmup):
    """p50 (us) of raw, C++ and Python, taking turns call by call."""
    raw_call, cpp_call, clock = lib.morv_bench_raw, lib.morv_bench_cpp, time.perf_counter_ns
    raw, cpp, py = [], [], []
    for i in range(warmup + calls):
        r = raw_call(handle, which)
        c = cpp_call(handle, which)
        start = clock()
        python_call()
        p = clock() - start
        if r < 0 or c < 0:
            raise SystemExit("a C++ call failed")
        if i >= warmup:
            raw.append(r)
            cpp.append(c)
            py.append(p)
    return tuple(statistics.median(v) / 1000.0 for v in (raw, cpp, py))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--calls", type=int, default=20000, help="timed calls of each kind per method and round")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--pin", action="store_true", help="this process and the stand-in on one core")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    if args.pin:  # before the stand-in starts and any thread is made: all inherit it
        os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})

    import pymorv_sdk

    lib = load_library(build / "bench" / "libmorv_bench_calls.so")
    proc, port = start_standin(build / "standin" / "morv_standin")
    rounds = {name: [] for name in CALLS}
    try:
        handle = lib.morv_bench_open(port)
        if not handle:
            raise SystemExit("the C++ client could not connect")
        client = pymorv_sdk.RpcClient()
        client.setRequestTimeout(2000)
        if client.connect("127.0.0.1", port) != 0 or client.login("user", "password") != 0:
            raise SystemExit("the Python client could not connect")
        state = client.getRobotInterface("rob1").getRobotState()
        maths = client.getMath()
        python_calls = (state.getJointPositions, lambda: maths.poseInverse(POSE))
        for _ in range(args.rounds):
            for which, name in enumerate(CALLS):
                rounds[name].append(one_round(lib, handle, which, python_calls[which], args.calls, 500))
        client.disconnect()
        lib.morv_bench_close(handle)
    finally:
        proc.stdin.close()
        proc.wait(timeout=10)

    print("median of %d rounds of %d calls each; Python's timer costs %.2f us (included)"
          % (args.rounds, args.calls, timer_cost_us(time.perf_counter_ns)))
    print("%-18s %8s %8s %8s %8s %9s %8s" % ("call (p50, us)", "raw", "C++", "Python", "C++/raw", "Py-C++", "Py/C++"))
    for name in CALLS:
        raw, cpp, py = (statistics.median(r[k] for r in rounds[name]) for k in range(3))
        print("%-18s %8.2f %8.2f %8.2f %8.2f %9.2f %8.2f" % (name, raw, cpp, py, cpp / raw, py - cpp, py / cpp))
    print("goals: C++/raw <= %.1f, Py-C++ <= %.1f us" % (CPP_GOAL, PY_GOAL_US))


if __name__ == "__main__":
    sys.exit(main())
