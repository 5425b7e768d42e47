"""RobotMsg and RtdeRecipe: defaults, field conversions and assignment rules."""
import pytest

import pymorv_sdk as m


def test_defaults():
    msg = m.RobotMsg()
    assert (msg.timestamp, msg.level, msg.code, msg.source, msg.args) == (0, m.TraceLevel.FATAL, 0, "", [])
    recipe = m.RtdeRecipe()
    assert (recipe.to_server, recipe.chanel, recipe.frequency, recipe.trigger, recipe.segments) == (
        False, 0, 0.0, 0, [])
    assert type(recipe.frequency) is float and recipe.to_server is False


@pytest.mark.parametrize("cls", [m.RobotMsg, m.RtdeRecipe])
def test_constructor_takes_no_argument(cls):
    with pytest.raises(TypeError):
        cls(1)


def test_lists_are_read_as_copies():
    msg = m.RobotMsg()
    msg.args.append("lost")
    assert msg.args == []
    msg.args = ("a", "b")
    assert msg.args == ["a", "b"]
    recipe = m.RtdeRecipe()
    recipe.segments = ["actual_q"]
    recipe.segments.append("lost")
    assert recipe.segments == ["actual_q"]


def test_level_is_a_view_of_the_field():
    msg = m.RobotMsg()
    level = msg.level
    msg.level = m.TraceLevel.INFO
    assert level == m.TraceLevel.INFO and msg.level is level
    del msg
    assert level.name == "INFO"  # the view keeps its record alive


def test_values_that_fit_are_accepted():
    msg = m.RobotMsg()
    msg.timestamp = 2**64 - 1
    msg.code = -2**31
    assert (msg.timestamp, msg.code) == (2**64 - 1, -2**31)
    recipe = m.RtdeRecipe()
    recipe.frequency = 500
    assert recipe.frequency == 500.0 and type(recipe.frequency) is float
    recipe.chanel = 2**31 - 1
    assert recipe.chanel == 2**31 - 1


@pytest.mark.parametrize("cls, field, value", [
    (m.RobotMsg, "timestamp", -1), (m.RobotMsg, "timestamp", 1.5), (m.RobotMsg, "timestamp", 2**64),
    (m.RobotMsg, "code", 1.0), (m.RobotMsg, "code", 2**31),
    (m.RobotMsg, "args", "ab"), (m.RobotMsg, "args", ["a", 1]),
    (m.RobotMsg, "level", 3), (m.RobotMsg, "level", m.RuntimeState.Paused), (m.RobotMsg, "level", None),
    (m.RtdeRecipe, "chanel", 1.0), (m.RtdeRecipe, "trigger", -2**31 - 1),
    (m.RtdeRecipe, "segments", "actual_q"), (m.RtdeRecipe, "segments", [None]),
    (m.RtdeRecipe, "frequency", "fast"),
])
def test_values_that_do_not_convert_leave_the_field(cls, field, value):
    record = cls()
    before = getattr(record, field)
    with pytest.raises(TypeError):
        setattr(record, field, value)
    assert getattr(record, field) == before


def test_records_have_identity_equality_only():
    assert m.RobotMsg() != m.RobotMsg()
    msg = m.RobotMsg()
    assert msg == msg
