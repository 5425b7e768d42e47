"""The sixteen enum classes: members, names, comparisons, conversions."""
import operator
import pickle

import pytest

import pymorv_sdk as m

SCOPED = [
    "RuntimeState", "RobotModeType", "SafetyModeType", "OperationalModeType", "RobotControlModeType",
    "JointServoModeType", "JointStateType", "StandardOutputRunState", "StandardInputAction",
    "SafetyInputAction", "SafetyOutputRunState", "ForceControlState", "RefFrameType",
]
PLAIN = ["MorvErrorCodes", "TaskFrameType", "TraceLevel"]

MEMBERS = {
    "RuntimeState": [("Running", 0), ("Retracting", 1), ("Pausing", 2), ("Paused", 3), ("Stepping", 4),
                     ("Stopping", 5), ("Stopped", 6), ("Aborting", 7)],
    "RobotModeType": [("NoController", -1), ("Disconnected", 0), ("ConfirmSafety", 1), ("Booting", 2),
                      ("PowerOff", 3), ("PowerOn", 4), ("Idle", 5), ("BrakeReleasing", 6), ("BackDrive", 7),
                      ("Running", 8), ("Maintaince", 9), ("Error", 10)],
    "JointStateType": [("Poweroff", 0), ("Idle", 2), ("Fault", 3), ("Running", 4), ("Bootload", 5)],
    "StandardOutputRunState": [("None", 0), ("StopLow", 1), ("StopHigh", 2), ("RunningHigh", 3),
                               ("PausedHigh", 4), ("AtHome", 5), ("Handguiding", 6), ("PowerOn", 7),
                               ("RobotEmergencyStop", 8), ("SystemEmergencyStop", 9),
                               ("InternalEmergencyStop", 8), ("ExternalEmergencyStop", 9)],
    "TaskFrameType": [("NONE", 0), ("POINT_FORCE", 1), ("FRAME_FORCE", 2), ("MOTION_FORCE", 3), ("TOOL_FORCE", 4)],
    "TraceLevel": [("FATAL", 0), ("ERROR", 1), ("WARNING", 2), ("INFO", 3), ("DEBUG", 4)],
    "ForceControlState": [("Stopped", 0), ("Starting", 1), ("Stropping", 2), ("Running", 3)],
    "RefFrameType": [("None", 0), ("Tool", 1), ("Path", 2), ("Base", 3)],
}


@pytest.mark.parametrize("enum", sorted(MEMBERS))
def test_members_in_order(enum):
    cls = getattr(m, enum)
    assert [(name, member.value) for name, member in cls.__members__.items()] == MEMBERS[enum]


def test_error_codes_run_from_ok_to_unknown():
    members = list(m.MorvErrorCodes.__members__.items())
    assert len(members) == 30
    assert members[0] == ("MORV_OK", m.MORV_OK) and members[-2][0] == "MORV_IK_UNKOWN_ERROR"
    assert [int(v) for _, v in members[:-1]] == list(range(29))
    assert int(m.MorvErrorCodes.MORV_ERR_UNKOWN) == 99999


def test_second_names_of_one_value():
    cls = m.StandardOutputRunState
    member = cls.InternalEmergencyStop
    assert member.value == 8 and member.name == "RobotEmergencyStop"
    assert str(member) == "StandardOutputRunState.RobotEmergencyStop"
    assert repr(cls.ExternalEmergencyStop) == "<StandardOutputRunState.SystemEmergencyStop: 9>"
    assert member == cls.RobotEmergencyStop and member is not cls.RobotEmergencyStop
    assert len(cls.__members__) == 12


def test_construction_from_int():
    odd = m.JointStateType(1)
    assert odd.value == 1 and odd.name == "???"
    assert m.RobotModeType(value=-1) == m.RobotModeType.NoController
    assert m.RobotModeType.NoController.value == -1
    assert m.TraceLevel(2**31 - 1).value == 2**31 - 1


@pytest.mark.parametrize("arg", [1.0, "1", None, 2**31, -2**31 - 1])
def test_construction_refuses_non_int(arg):
    with pytest.raises(TypeError):
        m.RuntimeState(arg)


def test_scoped_enums_compare_only_within_their_class():
    assert m.RuntimeState.Running != 0
    assert m.RuntimeState.Running != m.RobotModeType.Disconnected
    assert m.RuntimeState.Running == m.RuntimeState(0)
    assert m.RuntimeState.Running != None  # noqa: E711
    with pytest.raises(TypeError):
        m.RuntimeState.Running < m.RuntimeState.Paused
    with pytest.raises(TypeError):
        m.RuntimeState.Running | m.RuntimeState.Paused


def test_plain_enums_compare_with_numbers():
    assert m.MorvErrorCodes.MORV_OK == 0
    assert m.TaskFrameType.FRAME_FORCE == 2
    assert m.TraceLevel.ERROR == 1.0
    assert m.TraceLevel.ERROR != None  # noqa: E711
    assert m.TraceLevel.ERROR != 2
    with pytest.raises(TypeError):
        m.TraceLevel.ERROR < m.TraceLevel.INFO


@pytest.mark.parametrize("enum", SCOPED + PLAIN)
def test_common_members(enum):
    cls = getattr(m, enum)
    first_name, first = next(iter(cls.__members__.items()))
    assert int(first) == first.value and operator.index(first) == first.value
    assert hash(first) == hash(first.value)
    assert pickle.loads(pickle.dumps(first)) == first
    assert cls.__doc__.startswith("Members:")
    assert repr(first) == "<%s.%s: %d>" % (enum, first_name, first.value)
    with pytest.raises(AttributeError):
        first.value = 5
