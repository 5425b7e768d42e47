"""MotionControl through the Python module, against the stand-in controller."""
import json
import time

import pytest

import conformance
import pymorv_sdk as m

PREFIX = "rob1.MotionControl"
# Their records (CircleParameters, SpiralParameters) have no Python class.
RECORD_METHODS = {"moveCircle2", "moveSpiral"}


def bound_methods(cls):
    return [name for name in vars(cls) if not name.startswith("_")]


def test_every_method_is_bound_once_in_order():
    assert bound_methods(m.MotionControl) == conformance.methods("MotionControl")
    assert len(bound_methods(m.MotionControl)) == 65


def test_conformance_table(standin, robot):
    motion = robot.getMotionControl()
    assert type(motion) is m.MotionControl
    ran = conformance.run_table(standin, motion, PREFIX, "MotionControl", skip=RECORD_METHODS)
    assert ran | RECORD_METHODS == set(conformance.methods("MotionControl"))


@pytest.mark.parametrize("method, args", [
    ("moveCircle2", ()),
    ("moveCircle2", (None,)),
    ("moveCircle2", ({"pose_via": [0.0] * 6, "pose_to": [0.0] * 6},)),
    ("moveCircle2", (m.RobotMsg(),)),
    ("moveSpiral", (None, 0.0, 0.2, 1.5, 0.0)),
    ("moveSpiral", ({"frame": [0.0] * 6, "plane": 1}, 0.0, 0.2, 1.5, 0.0)),
    ("moveSpiral", ({},)),
])
def test_record_methods_refuse_every_call(standin, robot, method, args):
    motion = robot.getMotionControl()
    before = len(standin.requests())
    with pytest.raises(TypeError):
        getattr(motion, method)(*args)
    assert len(standin.requests()) == before


def test_record_methods_name_their_record_in_the_signature():
    assert "quor::common_interface::CircleParameters" in m.MotionControl.moveCircle2.__doc__
    assert "quor::common_interface::SpiralParameters" in m.MotionControl.moveSpiral.__doc__
    assert m.MotionControl.getExecId.__doc__.strip() == "getExecId(self: pymorv_sdk.MotionControl) -> int"


def test_path_buffer_waypoints_as_tuples_and_as_lists(standin, robot):
    motion = robot.getMotionControl()
    assert motion.pathBufferAlloc("buf", 2, 10) == 0
    a, b = [0.1] * 6, [0.2] * 6
    for waypoints in ((tuple(a), tuple(b)), [a, b], [tuple(a), b]):
        assert motion.pathBufferAppend("buf", waypoints) == 0
        params = json.loads(standin.requests()[-1])["params"]
        assert params == {"name": "buf", "waypoints": [a, b]}


def test_bytes_that_are_not_utf8_send_nothing(standin, robot):
    motion = robot.getMotionControl()
    assert motion.weaveStart(b"{}") == 0  # bytes are taken byte for byte
    before = len(standin.requests())
    with pytest.raises(m.MorvException) as caught:
        motion.weaveStart(b"\xff\xfe")
    assert str(caught.value).startswith("weaveStart")
    with pytest.raises(m.MorvException):
        motion.pathBufferAlloc(b"bad\xc3", 1, 10)
    assert len(standin.requests()) == before


def test_queued_moves_report_an_execution_id_until_they_end(robot):
    motion = robot.getMotionControl()
    target = [0.1, -0.2, 0.3, 0.0, 1.57, 0.0]
    assert motion.moveJoint(target, 1.0, 0.5, 0.0, 0.0) == 0
    running = motion.getExecId()
    assert running >= 0
    deadline = time.monotonic() + 5.0
    while motion.getExecId() == running and time.monotonic() < deadline:
        time.sleep(0.02)
    assert motion.getExecId() == -1

