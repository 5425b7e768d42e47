"""Every Python example in examples/python runs against the stand-in and does what it says."""
import pathlib
import re
import subprocess
import sys

import pytest

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples" / "python"
# Example: the stand-in port it is given, and patterns of lines its output must hold.
CASES = {
    "system_info": ("PORT", [r"robots: rob1", r"interface version code: 23000"]),
    "robot_state": ("PORT", [r"  collision level 6"]),
    "move_robot": ("PORT", [r"line to z=0\.30: status 0", r"digital output 0 set to False: status 0, reads False"]),
    "rtde_joints": ("RTDE_PORT", [r"q =( [+-]\d\.\d{4}){6}   mode Running", r"[1-9]\d* packages received"]),
    "script_demo": ("SCRIPT_PORT", [r"update greeting = hello", r"update count = 3"]),
}


def test_every_example_is_run():
    assert sorted(path.stem for path in EXAMPLES.glob("*.py")) == sorted(CASES)


@pytest.mark.parametrize("name", sorted(CASES))
def test_example_runs_against_the_standin(standin, name):
    port, lines = CASES[name]
    done = subprocess.run([sys.executable, str(EXAMPLES / (name + ".py")), "127.0.0.1", str(standin.ports[port])],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    output = done.stdout.splitlines()
    for pattern in lines:
        assert any(re.fullmatch(pattern, line) for line in output), done.stdout
