"""Shared fixtures: the stand-in controller as a child process on a free port."""
import json
import os
import pathlib
import select
import socket
import struct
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
            pytest.fail("morv_standin is not built: run scripts/python-test.sh or scripts/build.sh release")
        self.proc = subprocess.Popen([str(exe), "--port", "0", *args], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # "PORT <n>" (JSON-RPC), "RTDE_PORT <n>", "SCRIPT_PORT <n>", one a line.
        self.ports = self._read_ports(("PORT", "RTDE_PORT", "SCRIPT_PORT"))
        self.port = self.ports["PORT"]
        self._control = None

    def control(self, method, params=None):
        """Calls one of the stand-in's "__standin.*" methods on a connection of
        its own and returns the result."""
        if self._control is None:
            self._control = socket.create_connection(("127.0.0.1", self.port), timeout=5)
        request = {"id": "control", "jsonrpc": "2.0", "method": "__standin." + method}
        if params is not None:
            request["params"] = params
        payload = json.dumps(request, separators=(",", ":")).encode()
        self._control.sendall(b"SOF\x01" + struct.pack(">I", len(payload)) + payload)
        header = self._recv_exactly(8)
        assert header[:3] == b"SOF" and header[3] == 1, header
        answer = json.loads(self._recv_exactly(struct.unpack(">I", header[4:])[0]))
        if "error" in answer:
            raise RuntimeError("stand-in control: %r" % (answer["error"],))
        return answer["result"]

    def _recv_exactly(self, size):
        data = b""
        while len(data) < size:
            chunk = self._control.recv(size - len(data))
            if not chunk:
                raise RuntimeError("stand-in closed the control connection")
            data += chunk
        return data

    def set_result(self, method, result):
        self.control("setResult", {"method": method, "result": result})

    def requests(self):
        """Every request text the stand-in received (control calls left out)."""
        return self.control("requests")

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
        if self._control is not None:
            self._control.close()
            self._control = None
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


@pytest.fixture
def robot(standin):
    """The RobotInterface of "rob1", through a logged-in RpcClient that lives
    until the end of the test."""
    import pymorv_sdk
    client = pymorv_sdk.RpcClient()
    client.setRequestTimeout(2000)
    assert client.connect("127.0.0.1", standin.port) == 0
    client.login("user", "password")
    yield client.getRobotInterface("rob1")
    client.logout()
    client.disconnect()
