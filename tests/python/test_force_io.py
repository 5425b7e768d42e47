"""ForceControl and IoControl through the Python module, against the stand-in."""
import json

import pytest

import conformance
import pymorv_sdk as m


@pytest.mark.parametrize("cls, count", [(m.ForceControl, 33), (m.IoControl, 74)])
def test_every_method_is_bound_once_in_order(cls, count):
    names = [name for name in vars(cls) if not name.startswith("_")]
    assert names == conformance.methods(cls.__name__)
    assert len(names) == count


@pytest.mark.parametrize("name", ["ForceControl", "IoControl"])
def test_conformance_table(standin, robot, name):
    obj = getattr(robot, "get" + name)()
    assert type(obj) is getattr(m, name)
    ran = conformance.run_table(standin, obj, "rob1." + name, name)
    assert ran == set(conformance.methods(name))


def test_target_force_frame_is_a_member_sent_by_name(standin, robot):
    force = robot.getForceControl()
    assert force.setTargetForce([0.0] * 6, (True,) * 6, [0.0] * 6, [0.1] * 6, m.TaskFrameType.FRAME_FORCE) == 0
    assert json.loads(standin.requests()[-1])["params"]["type"] == "FRAME_FORCE"
    # None and numbers pass as bools by their truth value.
    assert force.setCondForce([0.0] * 6, [1.0] * 6, None, 1) == 0
    assert json.loads(standin.requests()[-1])["params"]["outside"] is False


def test_bit_sets_read_back_unsigned(standin, robot):
    io = robot.getIoControl()
    standin.set_result("rob1.IoControl.getStandardDigitalInputs", -2147483648)
    assert io.getStandardDigitalInputs() == 2 ** 31


def test_enum_results_are_members_of_their_enum(standin, robot):
    io = robot.getIoControl()
    standin.set_result("rob1.IoControl.getStandardDigitalInputAction", "GoHome")
    action = io.getStandardDigitalInputAction(0)
    assert type(action) is m.StandardInputAction
    assert action == m.StandardInputAction.GoHome
    standin.set_result("rob1.IoControl.getToolDigitalOutputRunstate", "ExternalEmergencyStop")
    state = io.getToolDigitalOutputRunstate(0)
    assert state == m.StandardOutputRunState.SystemEmergencyStop
    assert state.name == "SystemEmergencyStop"


def test_outputs_and_tool_voltage_read_back(robot):
    io = robot.getIoControl()
    for value in (True, False):
        assert io.setStandardDigitalOutput(3, value) == 0
        assert io.getStandardDigitalOutput(3) is value
    assert io.setStandardAnalogOutput(1, 2.5) == 0
    assert io.getStandardAnalogOutput(1) == 2.5
    for volts in (24, 12, 0):
        assert io.setToolVoltageOutputDomain(volts) == 0
        assert io.getToolVoltageOutputDomain() == volts
