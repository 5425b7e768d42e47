"""RobotConfig, RobotState, RobotManage and Trace through the bindings, against
the stand-in controller: every method through its conformance table, the
Python conversion rules as tables of refused and accepted arguments."""
import pathlib
import subprocess
import sys

import pytest

import conformance
import pymorv_sdk as m

HOST = "127.0.0.1"
REQUEST_TIMEOUT_MS = 2000
# Class name -> the RobotInterface getter that hands it out, and its size.
CLASSES = {"RobotConfig": ("getRobotConfig", 60), "RobotState": ("getRobotState", 54),
           "RobotManage": ("getRobotManage", 23), "Trace": ("getTrace", 4)}
# They take RobotSafetyParameterRange, which Python cannot build.
RECORD_METHODS = {"confirmSafetyParameters", "calcSafetyParametersCheckSum"}
RECORD_TYPE = "quor::common_interface::RobotSafetyParameterRange"


class Robot:
    """One logged-in client and the robot rob1 of the stand-in."""

    def __init__(self, standin):
        self.standin = standin
        self.client = m.RpcClient()
        assert self.client.setRequestTimeout(REQUEST_TIMEOUT_MS) == 0
        assert self.client.connect(HOST, standin.port) == 0
        assert self.client.login("user", "password") == 0
        self.interface = self.client.getRobotInterface("rob1")

    def get(self, name):
        return getattr(self.interface, CLASSES[name][0])()

    def sent(self):
        return len(self.standin.requests())


@pytest.fixture
def robot(standin):
    robot = Robot(standin)
    yield robot
    robot.client.disconnect()


def bound_methods(cls):
    return [name for name in vars(cls) if not name.startswith("_")]


def table_args(case):
    return [conformance.to_arg(a) for a in case.get("args", [])]


@pytest.mark.parametrize("name", CLASSES)
def test_conformance_table_covers_every_method(robot, name):
    ran = conformance.run_table(robot.standin, robot.get(name), "rob1." + name, name, skip=RECORD_METHODS)
    assert ran == set(bound_methods(getattr(m, name))) - RECORD_METHODS


@pytest.mark.parametrize("name", CLASSES)
def test_methods_are_bound_once_each_in_declared_order(name):
    declared = list(dict.fromkeys(case["method"] for case in conformance.load(name)))
    assert len(declared) == CLASSES[name][1]
    assert bound_methods(getattr(m, name)) == declared


@pytest.mark.parametrize("name", CLASSES)
def test_objects_made_from_python_raise_morv_exception_on_every_method(name):
    obj = getattr(m, name)()
    for case in conformance.load(name):
        if case["method"] in RECORD_METHODS:
            continue
        with pytest.raises(m.MorvException):
            getattr(obj, case["method"])(*table_args(case))


def test_get_dof_of_a_config_made_from_python_raises_morv_exception():
    with pytest.raises(m.MorvException) as caught:
        m.RobotConfig().getDof()
    assert str(caught.value).startswith("getDof")
    assert len(caught.value.args) == 1


@pytest.mark.parametrize("method", sorted(RECORD_METHODS))
def test_methods_taking_a_safety_record_refuse_every_call(robot, method):
    config = robot.get("RobotConfig")
    before = robot.sent()
    for args in [(None,), ({},), (0,), ("parameters",), ([],), (m.RobotMsg(),), (), (None, None)]:
        with pytest.raises(TypeError):
            getattr(config, method)(*args)
    with pytest.raises(TypeError):
        getattr(m.RobotConfig(), method)(None)
    assert robot.sent() == before
    assert RECORD_TYPE in getattr(m.RobotConfig, method).__doc__


class DictSubclass(dict):
    pass


# (class, method, positional arguments, keyword arguments): TypeError, nothing sent.
REFUSED = [
    ("RobotManage", "setOperationalMode", (2,), {}),
    ("RobotManage", "setOperationalMode", (m.RobotControlModeType.Unknown,), {}),
    ("RobotManage", "setOperationalMode", (None,), {}),
    ("RobotConfig", "setCollisionLevel", (1.5,), {}),
    ("RobotConfig", "setCollisionLevel", (2 ** 31,), {}),
    ("RobotConfig", "setCollisionLevel", (-2 ** 31 - 1,), {}),
    ("RobotConfig", "setCollisionLevel", ("3",), {}),
    ("RobotConfig", "getDof", (1,), {}),
    ("RobotConfig", "setSlowDownFraction", (1,), {}),
    ("RobotConfig", "getSlowDownFraction", (), {"arg0": 1}),
    ("RobotConfig", "getSlowDownFraction", (), {"level": 1}),
    ("RobotConfig", "setMountingPose", ("abc",), {}),
    ("RobotConfig", "setMountingPose", (b"abc",), {}),
    ("RobotConfig", "setMountingPose", ([0.0, "x"],), {}),
    ("RobotConfig", "setMountingPose", (None,), {}),
    ("RobotConfig", "setKinematicsCompensate", ({1: [1.0]},), {}),
    ("RobotConfig", "setKinematicsCompensate", ({"a": 1.0},), {}),
    ("RobotConfig", "setKinematicsCompensate", ([("a", [1.0])],), {}),
    ("RobotConfig", "getKinematicsParam", ("yes",), {}),
    ("RobotConfig", "getKinematicsParam", ([True],), {}),
    ("RobotConfig", "getKinematicsCompensate", ("20",), {}),
    ("RobotConfig", "selectTcpForceSensor", (1,), {}),
    ("RobotManage", "handguideMode", ([1.5], [0.0]), {}),
    ("RobotManage", "backdrive", ("true",), {}),
    ("RobotManage", "backdrive", ([1],), {}),
    ("Trace", "peek", (-1, 0), {}),
    ("Trace", "peek", (0, -1), {}),
    ("Trace", "peek", (1.0, 0), {}),
    ("Trace", "peek", (0, 2.0), {}),
    ("Trace", "peek", (2 ** 64, 0), {}),
    ("Trace", "alarm", (2, 0, []), {}),
    ("Trace", "alarm", (m.TraceLevel.INFO, 0, "ab"), {}),
    ("Trace", "popup", (m.TraceLevel.INFO, "title", "msg", 1.0), {}),
    ("Trace", "textmsg", (None,), {}),
]


def test_arguments_that_do_not_convert_raise_type_error_and_send_nothing(robot):
    objects = {name: robot.get(name) for name in CLASSES}
    before = robot.sent()
    for name, method, args, kwargs in REFUSED:
        with pytest.raises(TypeError):
            getattr(objects[name], method)(*args, **kwargs)
            pytest.fail("%s.%s%r accepted" % (name, method, args))
    with pytest.raises(TypeError):
        m.RobotConfig.getDof(objects["RobotState"])
    assert robot.sent() == before


# (class, method, positional arguments, the "params" the controller receives).
ACCEPTED = [
    ("RobotManage", "backdrive", (None,), {"enable": False}),
    ("RobotManage", "backdrive", (2,), {"enable": True}),
    ("RobotManage", "backdrive", (0.0,), {"enable": False}),
    ("RobotConfig", "setCollisionLevel", (True,), {"level": 1}),
    ("RobotConfig", "setCollisionLevel", (2 ** 31 - 1,), {"level": 2147483647}),
    ("RobotConfig", "setCollisionLevel", (-2 ** 31,), {"level": -2147483648}),
    ("RobotConfig", "setMountingPose", ((1, 2.5),), {"pose": [1.0, 2.5]}),
    ("RobotConfig", "setKinematicsCompensate", (DictSubclass(a=(1, 2)),), {"param": {"a": [1.0, 2.0]}}),
    ("RobotConfig", "selectTcpForceSensor", ("f\u00fchler",), {"name": "f\u00fchler"}),
    ("Trace", "textmsg", (b"raw",), {"msg": "raw"}),
    ("Trace", "textmsg", (bytearray(b"raw"),), {"msg": "raw"}),
    ("RobotManage", "handguideMode", ((1, True), (0, 1)), {"freeAxes": [1, 1], "feature": [0.0, 1.0]}),
]


def test_arguments_convert_by_the_python_rules(robot):
    for name, method, args, params in ACCEPTED:
        case = {"method": method, "args": args, "params": params, "result": 0, "expected": 0}
        conformance.run_case(robot.standin, robot.get(name), "rob1." + name, case)


def test_signature_lines_use_library_names_for_later_types():
    def signature(function):
        return function.__doc__.splitlines()[0]

    assert signature(m.RobotState.getRobotModeType) == \
        "getRobotModeType(self: pymorv_sdk.RobotState) -> quor::common_interface::RobotModeType"
    assert signature(m.RobotConfig.getDof) == "getDof(self: pymorv_sdk.RobotConfig) -> int"
    assert signature(m.RobotConfig.setSlowDownFraction) == \
        "setSlowDownFraction(self: pymorv_sdk.RobotConfig, arg0: int, arg1: float) -> int"
    assert "quor::common_interface::RobotMsg" in signature(m.Trace.peek)
    assert m.RobotConfig.getDof.__doc__.strip() == signature(m.RobotConfig.getDof)


def test_controller_error_and_lost_link_raise_morv_exception_named_after_the_method(robot):
    config = robot.get("RobotConfig")
    robot.standin.control("setError", {"method": "rob1.RobotConfig.getDof", "code": 5, "message": "refused"})
    with pytest.raises(m.MorvException) as caught:
        config.getDof()
    assert str(caught.value).startswith("getDof-")
    robot.standin.stop()
    state = robot.get("RobotState")
    with pytest.raises(m.MorvException) as caught:
        state.getJointPositions()
    assert str(caught.value).startswith("getJointPositions-")


def test_peek_returns_new_messages_owned_by_python(robot):
    trace = robot.get("Trace")
    robot.standin.set_result("rob1.Trace.peek", [{"level": "INFO", "timestamp": 3, "code": 7,
                                                  "source": "rob1", "args": ["a"]}])
    first = trace.peek(1, 0)
    first[0].args = ["changed"]
    first[0].level = m.TraceLevel.FATAL
    again = trace.peek(1, 0)
    assert type(again[0]) is m.RobotMsg and again[0] is not first[0]
    assert again[0].args == ["a"] and again[0].level == m.TraceLevel.INFO


def test_robot_state_example_prints_each_robot(start_standin):
    standin = start_standin("--robots", "left,right")
    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "python" / "robot_state.py"
    out = subprocess.run([sys.executable, str(example), HOST, str(standin.port)], capture_output=True, text=True,
                         timeout=60)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert [line.split(":")[0] for line in lines if not line.startswith(" ")] == ["left", "right"]
    assert any(line.strip().startswith("joints") for line in lines)
    usage = subprocess.run([sys.executable, str(example)], capture_output=True, text=True, timeout=60)
    assert usage.returncode == 2 and "HOST PORT" in usage.stderr
