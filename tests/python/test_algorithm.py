"""SyncMove and RobotAlgorithm through the Python module, against the stand-in."""
import json

import pytest

import conformance
import pymorv_sdk as m

# Its record (TrajConfig) has no Python class.
RECORD_METHODS = {"generatePayloadIdentifyTraj"}
TASKSET_METHODS = {"syncMoveOn", "waitSyncTasks"}


@pytest.mark.parametrize("cls, count", [(m.SyncMove, 9), (m.RobotAlgorithm, 18)])
def test_every_method_is_bound_once_in_order(cls, count):
    names = [name for name in vars(cls) if not name.startswith("_")]
    assert names == conformance.methods(cls.__name__)
    assert len(names) == count


def test_sync_move_table_with_task_sets(standin, robot):
    sync = robot.getSyncMove()
    ran = conformance.run_table(standin, sync, "rob1.SyncMove", "SyncMove", skip=TASKSET_METHODS)
    # The tables write task sets as JSON arrays; Python passes a set or a
    # frozenset (one name at most, so the order on the wire is fixed).
    for number, case in enumerate(c for c in conformance.load("SyncMove") if c["method"] in TASKSET_METHODS):
        syncident, names = case["args"]
        taskset = set(names) if number % 2 else frozenset(names)
        conformance.run_case(standin, sync, "rob1.SyncMove", dict(case, args=[syncident, taskset]))
        ran.add(case["method"])
    assert ran == set(conformance.methods("SyncMove"))


def test_robot_algorithm_table(standin, robot):
    algorithm = robot.getRobotAlgorithm()
    ran = conformance.run_table(standin, algorithm, "rob1.RobotAlgorithm", "RobotAlgorithm", skip=RECORD_METHODS)
    assert ran | RECORD_METHODS == set(conformance.methods("RobotAlgorithm"))


def test_task_set_of_several_names_goes_out_whole(standin, robot):
    assert robot.getSyncMove().syncMoveOn("s1", {"rob2", "rob3", "rob4"}) == 0
    params = json.loads(standin.requests()[-1])["params"]
    assert params["syncident"] == "s1"
    assert sorted(params["taskset"]) == ["rob2", "rob3", "rob4"]


@pytest.mark.parametrize("args", [(), ("traj",), ("traj", None), ("traj", {}), ("traj", {"move_axis": 1}),
                                  (None, None)])
def test_payload_trajectory_refuses_every_call(standin, robot, args):
    algorithm = robot.getRobotAlgorithm()
    before = len(standin.requests())
    with pytest.raises(TypeError):
        algorithm.generatePayloadIdentifyTraj(*args)
    assert len(standin.requests()) == before
    assert "quor::common_interface::TrajConfig" in m.RobotAlgorithm.generatePayloadIdentifyTraj.__doc__


def test_kinematics_results_are_tuples_of_lists_and_a_status(robot):
    algorithm = robot.getRobotAlgorithm()
    q = [0.0, -0.26, 1.74, 0.43, 1.57, 0.0]
    pose, status = algorithm.forwardKinematics(q)
    assert status == 0 and len(pose) == 6 and all(type(v) is float for v in pose)
    solutions = algorithm.inverseKinematicsAll(pose)
    assert type(solutions) is tuple and type(solutions[1]) is int
    assert type(solutions[0]) is list
    assert all(type(s) is list and all(type(v) is float for v in s) for s in solutions[0])
    joints, status = algorithm.inverseKinematics(q, pose)
    assert status == 0
    assert joints == pytest.approx(q, abs=1e-6)
