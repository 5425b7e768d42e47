"""Shared fixtures: the stand-in controller as a child process on a free port."""
import os
import pathlib
import select
import subprocess
import time

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
START_TIMEOUT_S = 10.0


def standin_executable():
    """The stand-in program: $MORV_STANDIN, else the first build tree that has one."""
    override = os.environ.get("MORV_STANDIN")
    if override:
        return pathlib.Path(override)
    for flavour in ("release", "asan", "tsan"):
        candidate = ROOT / "build" / flavour / "standin" / "morv_standin"
        if candidate.exists():
            return candidate
    return None


class Standin:
    """One running stand-in controller; stop() ends it (closing its stdin)."""

    def __init__(self, *args):
        exe = standin_executable()
        if exe is None:
            if not (ROOT / "standin" / "main.cpp").exists():
                pytest.skip("this tree has no stand-in controller program yet")
            pytest.fail("morv_standin is not built: run scripts/python-test.sh or scripts/build.sh release")
        self.proc = subprocess.Popen([str(exe), "--port", "0", *args], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # "PORT <n>" (JSON-RPC), "RTDE_PORT <n>", "SCRIPT_PORT <n>", one a line.
        self.ports = self._read_ports(("PORT", "RTDE_PORT", "SCRIPT_PORT"))
        self.port = self.ports["PORT"]

    def _read_ports(self, names):
        deadline = time.monotonic() + START_TIMEOUT_S
        ports, line = {}, b""
        while not set(names) <= set(ports):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.proc.stdout], [], [], max(left, 0))
            if not ready:
                self.stop()
                pytest.fail("stand-in controller printed no ports")
            chunk = os.read(self.proc.stdout.fileno(), 1)
            if not chunk:
                self.stop()
                pytest.fail("stand-in controller ended: " + self.proc.stderr.read().decode(errors="replace"))
            line += chunk
            if line.endswith(b"\n"):
                name, port = line.decode().split()
                ports[name] = int(port)
                line = b""
        return ports

    def stop(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=5)
        self.proc.stdout.close()
        self.proc.stderr.close()


@pytest.fixture
def start_standin():
    """Starts stand-ins with the given options; all are stopped after the test."""
    started = []

    def start(*args):
        standin = Standin(*args)
        started.append(standin)
        return standin

    yield start
    for standin in started:
        standin.stop()


@pytest.fixture
def standin(start_standin):
    """A stand-in with its defaults: interface version 0.23.0, one robot "rob1"."""
    return start_standin()
