"""Argument conversions of MotionControl, ForceControl, IoControl, SyncMove and
RobotAlgorithm: what the module refuses before anything is sent, and how
failures reach Python."""
import pytest

import pymorv_sdk as m

CLASSES = ("MotionControl", "ForceControl", "IoControl", "SyncMove", "RobotAlgorithm")
SIX = [0.0] * 6

# (class, method, positional arguments, keyword arguments): each raises
# TypeError and sends nothing.
REFUSED = [
    ("MotionControl", "getExecId", (1,), {}),                       # one argument too many
    ("MotionControl", "getDuration", (1.0,), {}),                   # float for int
    ("MotionControl", "getDuration", (2 ** 31,), {}),               # beyond 32 bits
    ("MotionControl", "getDuration", ("1",), {}),
    ("MotionControl", "getDuration", (), {"arg0": 1}),              # keyword, even under the shown name
    ("MotionControl", "setEqradius", ("0.1",), {}),                 # str for double
    ("MotionControl", "setEqradius", (None,), {}),
    ("MotionControl", "speedFractionCritical", ("yes",), {}),       # str for bool
    ("MotionControl", "speedFractionCritical", ([True],), {}),
    ("MotionControl", "moveJoint", ("abcdef", 1.0, 1.0, 0.0, 0.0), {}),  # str for a list of numbers
    ("MotionControl", "moveJoint", ([0.0, "x"], 1.0, 1.0, 0.0, 0.0), {}),
    ("MotionControl", "pathBufferAppend", ("buf", ["abc"]), {}),    # str as a waypoint
    ("MotionControl", "pathBufferAppend", ("buf", [[0.1, None]]), {}),
    ("MotionControl", "pathBufferAlloc", (1, 1, 10), {}),           # int for str
    ("ForceControl", "setTargetForce", (SIX, [True] * 6, SIX, SIX, 2), {}),  # int for the enum
    ("ForceControl", "setTargetForce", (SIX, [True] * 6, SIX, SIX, m.StandardInputAction.Default), {}),
    ("ForceControl", "setTargetForce", (SIX, ["x"] * 6, SIX, SIX, m.TaskFrameType.NONE), {}),
    ("IoControl", "setStandardDigitalInputAction", (0, 7), {}),
    ("IoControl", "setToolDigitalOutputRunstate", (0, m.StandardInputAction.PowerOn), {}),
    ("IoControl", "setStandardDigitalOutput", (0, "1"), {}),
    ("IoControl", "setToolVoltageOutputDomain", (12.0,), {}),
    ("SyncMove", "syncMoveOn", ("s", ["rob2"]), {}),                # a list is no set
    ("SyncMove", "syncMoveOn", ("s", ("rob2",)), {}),
    ("SyncMove", "syncMoveOn", ("s", {1, 2}), {}),
    ("SyncMove", "waitSyncTasks", ("s", "rob2"), {}),
    ("SyncMove", "waitSyncTasks", ("s", {"rob2": 1}), {}),
    ("SyncMove", "syncMoveSegment", (None,), {}),
    ("RobotAlgorithm", "forwardKinematics", (None,), {}),
    ("RobotAlgorithm", "pathBlend3Points", (1.0, SIX, SIX, SIX, 0.0, 0.0), {}),
    ("RobotAlgorithm", "calibWorkpieceCoordinatePara", ([SIX, "abc"], 1), {}),
]


@pytest.mark.parametrize("cls, method, args, kwargs", REFUSED)
def test_refused_arguments_send_nothing(standin, robot, cls, method, args, kwargs):
    obj = getattr(robot, "get" + cls)()
    before = len(standin.requests())
    with pytest.raises(TypeError):
        getattr(obj, method)(*args, **kwargs)
    assert len(standin.requests()) == before


def test_a_method_refuses_an_object_of_another_class(standin, robot):
    before = len(standin.requests())
    with pytest.raises(TypeError):
        m.MotionControl.getExecId(robot.getIoControl())
    assert len(standin.requests()) == before


def test_getters_hand_out_one_python_object_per_library_object(robot):
    for cls in CLASSES:
        first = getattr(robot, "get" + cls)()
        assert getattr(robot, "get" + cls)() is first
        with pytest.raises(AttributeError):
            first.colour = 1


@pytest.mark.parametrize("cls, method, args", [
    ("MotionControl", "getExecId", ()),
    ("ForceControl", "fcEnable", ()),
    ("IoControl", "getStandardDigitalInputs", ()),
    ("SyncMove", "syncMoveOn", ("s", {"rob2"})),
    ("RobotAlgorithm", "forwardKinematics", (SIX,)),
])
def test_objects_made_in_python_belong_to_no_robot(cls, method, args):
    with pytest.raises(m.MorvException):
        getattr(getattr(m, cls)(), method)(*args)


def test_a_controller_error_raises_the_module_exception(standin, robot):
    standin.control("setError", {"method": "rob1.MotionControl.moveLine", "code": -7, "message": "unreachable"})
    with pytest.raises(m.MorvException) as caught:
        robot.getMotionControl().moveLine(SIX, 1.0, 0.5, 0.0, 0.0)
    assert str(caught.value).startswith("moveLine")
    assert "-" in str(caught.value)
    assert len(caught.value.args) == 1
