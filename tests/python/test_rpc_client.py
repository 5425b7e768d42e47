"""RpcClient, MorvApi, RobotInterface and SystemInfo against the stand-in controller."""
import gc
import socket
import subprocess
import sys
import threading
import time
import weakref

import pytest

import pymorv_sdk as m

HOST = "127.0.0.1"
# A timeout a real controller on a local network answers within.
REQUEST_TIMEOUT_MS = 2000
RPC_CLIENT_METHODS = {"setLogHandler", "connect", "disconnect", "hasConnected", "login", "logout",
                      "hasLogined", "setRequestTimeout"}


def new_client():
    client = m.RpcClient()
    assert client.setRequestTimeout(REQUEST_TIMEOUT_MS) == 0
    return client


@pytest.fixture
def client(standin):
    client = new_client()
    assert client.connect(HOST, standin.port) == 0
    yield client
    client.disconnect()


@pytest.fixture
def logged_in(client):
    assert client.login("user", "password") == 0
    return client


def closed_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def test_rpc_client_is_a_morv_api_with_exactly_its_own_methods():
    client = m.RpcClient()
    assert isinstance(client, m.MorvApi)
    own = {name for name in vars(m.RpcClient) if not name.startswith("_")}
    assert own == RPC_CLIENT_METHODS
    assert not hasattr(client, "setEventHandler")
    with pytest.raises(TypeError):
        m.RpcClient(0)
    assert client.getRobotNames() == []
    with pytest.raises(AttributeError):
        client.colour = 1


def test_connect_and_disconnect(standin):
    client = new_client()
    assert not client.hasConnected()
    assert client.connect(HOST, standin.port) == 0
    assert client.hasConnected() and not client.hasLogined()
    assert client.connect(HOST, standin.port) == 0  # already connected
    assert client.disconnect() == 0
    assert not client.hasConnected()


def test_connect_to_a_closed_port_returns_minus_8():
    assert new_client().connect(HOST, closed_port()) == -8


def test_connect_to_another_interface_version_returns_minus_15(start_standin):
    standin = start_standin("--version-code", "24000")
    client = new_client()
    assert client.connect(HOST, standin.port) == -15
    assert not client.hasConnected()


def test_connect_refuses_keywords_and_wrong_types(standin):
    client = new_client()
    with pytest.raises(TypeError):
        client.connect(host=HOST, port=standin.port)
    with pytest.raises(TypeError):
        client.connect(HOST, float(standin.port))
    assert not client.hasConnected()


@pytest.mark.parametrize("host", ["localhost", "", "1.2.3.4.5"])
def test_connect_to_a_host_that_is_no_numeric_address_raises(host):
    with pytest.raises(RuntimeError):
        new_client().connect(host, 1)


def test_calls_from_several_python_threads_run_one_after_another(logged_in):
    info = logged_in.getSystemInfo()
    results, errors = [], []

    def worker():
        try:
            for _ in range(20):
                results.append(info.getInterfaceVersionCode())
        except Exception as error:  # noqa: BLE001 - reported below
            errors.append(error)

    threads = [threading.Thread(target=worker) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=30)
    assert not any(thread.is_alive() for thread in threads)
    assert errors == [] and results == [23000] * 80


def test_login_fetches_the_robot_names(start_standin):
    standin = start_standin("--robots", "left,right")
    client = new_client()
    assert client.connect(HOST, standin.port) == 0
    assert client.login("user", "password") == 0
    assert client.hasLogined()
    assert client.getRobotNames() == ["left", "right"]
    assert type(client.getRobotInterface("right")) is m.RobotInterface
    assert client.logout() == 0
    assert not client.hasLogined() and client.getRobotNames() == []
    assert client.hasConnected()


def test_login_without_connection_raises():
    with pytest.raises(m.MorvException):
        new_client().login("user", "password")


def test_unknown_robot_raises_morv_exception(logged_in):
    with pytest.raises(m.MorvException) as caught:
        logged_in.getRobotInterface("nobody")
    assert caught.value.args == ("No candidate robot names",)
    assert str(caught.value) == "No candidate robot names"


def test_robot_interface_hands_out_the_same_objects(logged_in):
    robot = logged_in.getRobotInterface("rob1")
    assert logged_in.getRobotInterface("rob1") is robot
    config = robot.getRobotConfig()
    assert type(config) is m.RobotConfig
    assert robot.getRobotConfig() is config
    getters = {"getRobotConfig": m.RobotConfig, "getMotionControl": m.MotionControl,
               "getForceControl": m.ForceControl, "getIoControl": m.IoControl, "getSyncMove": m.SyncMove,
               "getRobotAlgorithm": m.RobotAlgorithm, "getRobotManage": m.RobotManage,
               "getRobotState": m.RobotState, "getTrace": m.Trace}
    for getter, cls in getters.items():
        assert type(getattr(robot, getter)()) is cls


def test_morv_api_getters_return_the_same_objects(logged_in):
    getters = {"getMath": m.Math, "getSystemInfo": m.SystemInfo, "getRuntimeMachine": m.RuntimeMachine,
               "getRegisterControl": m.RegisterControl, "getSocket": m.Socket, "getSerial": m.Serial}
    for getter, cls in getters.items():
        first = getattr(logged_in, getter)()
        assert type(first) is cls and getattr(logged_in, getter)() is first


def test_system_info(logged_in):
    info = logged_in.getSystemInfo()
    assert info.getInterfaceVersionCode() == 23000
    assert info.getControlSoftwareVersionCode() == 23000
    assert isinstance(info.getControlSoftwareBuildDate(), str) and info.getControlSoftwareBuildDate()
    assert isinstance(info.getControlSoftwareVersionHash(), str)
    assert isinstance(info.getControlSystemTime(), int) and info.getControlSystemTime() >= 0


def test_remote_call_on_a_lost_link_raises_with_the_method_name(start_standin):
    standin = start_standin()
    client = new_client()
    assert client.connect(HOST, standin.port) == 0
    client.login("user", "password")
    info = client.getSystemInfo()
    standin.stop()
    with pytest.raises(m.MorvException) as caught:
        info.getControlSoftwareVersionCode()
    assert str(caught.value).startswith("getControlSoftwareVersionCode-")
    assert len(caught.value.args) == 1


def test_objects_made_from_python_belong_to_no_controller():
    with pytest.raises(m.MorvException):
        m.SystemInfo().getInterfaceVersionCode()
    with pytest.raises(m.MorvException):
        m.MorvApi().getMath()
    with pytest.raises(m.MorvException):
        m.RobotInterface().getRobotConfig()


def test_never_connected_client_raises_on_remote_calls():
    client = new_client()
    with pytest.raises(m.MorvException) as caught:
        client.getSystemInfo().getInterfaceVersionCode()
    assert str(caught.value).startswith("getInterfaceVersionCode-")


def test_objects_outliving_their_client_raise(start_standin):
    # The client is really destroyed (no fixture keeps it) while a call of
    # another thread is on the wire: the destruction ends only after that
    # call's last log record, and the objects handed out then raise.
    standin = start_standin()
    standin.set_result("SystemInfo.getControlSoftwareBuildDate", "x" * 200000)  # read in many pieces
    records = []
    in_flight = threading.Event()

    def handler(level, file, line, text):
        records.append(text)
        if text == "Read more ..." and threading.current_thread().name == "caller" and not in_flight.is_set():
            in_flight.set()
            time.sleep(0.3)  # the call stays on the wire while the client goes
            records.append("handler done")

    client = new_client()
    client.setLogHandler(handler)
    assert client.connect(HOST, standin.port) == 0 and client.login("user", "password") == 0
    info = client.getSystemInfo()
    robot = client.getRobotInterface("rob1")
    state = robot.getRobotState()
    outcome = []

    def call():
        try:
            outcome.append(len(info.getControlSoftwareBuildDate()))
        except m.MorvException as error:
            outcome.append(str(error))

    caller = threading.Thread(target=call, name="caller")
    caller.start()
    assert in_flight.wait(10)
    gone = weakref.ref(client)
    del client
    gc.collect()
    assert gone() is None
    seen = list(records)
    caller.join(timeout=30)
    assert not caller.is_alive() and len(outcome) == 1
    assert records == seen
    assert "handler done" in seen and "RPC client disconnected." in seen
    with pytest.raises(m.MorvException):
        info.getInterfaceVersionCode()
    assert type(robot.getRobotState()) is m.RobotState and state is robot.getRobotState()


def test_log_handler_receives_the_records_of_the_calling_operation(standin):
    records = []
    client = new_client()
    client.setLogHandler(lambda level, file, line, text: records.append((level, file, line, text)))
    assert client.connect(HOST, standin.port) == 0
    assert any(text == "Connect to %s:%d" % (HOST, standin.port) for _, _, _, text in records)
    for level, file, line, text in records:
        assert isinstance(level, int) and 0 <= level <= 5
        assert isinstance(file, str) and isinstance(line, int) and isinstance(text, str)
    client.setLogHandler(None)  # keeps the handler
    seen = len(records)
    client.disconnect()
    assert len(records) > seen


def test_a_raising_log_handler_loses_only_its_records(standin):
    calls = []

    def failing(level, file, line, text):
        calls.append(text)
        raise ValueError("handler failed")

    client = new_client()
    client.setLogHandler(failing)
    assert client.connect(HOST, standin.port) == 0
    assert client.login("user", "password") == 0
    assert client.getRobotNames() == ["rob1"]
    assert client.disconnect() == 0
    assert calls


def test_log_handler_with_wrong_arity_is_dropped_like_a_raising_one(standin):
    client = new_client()
    client.setLogHandler(lambda: None)
    assert client.connect(HOST, standin.port) == 0


def test_signature_lines_name_classes_registered_later_by_their_library_names():
    assert m.RobotInterface.getRobotConfig.__doc__.startswith(
        "getRobotConfig(self: pymorv_sdk.RobotInterface) -> quor::common_interface::RobotConfig")
    assert m.MorvApi.getRobotInterface.__doc__.startswith(
        "getRobotInterface(self: pymorv_sdk.MorvApi, arg0: str) -> pymorv_sdk.RobotInterface")


def test_interpreter_exit_with_a_live_client_and_python_handler(standin):
    # The client, its handler and its interface objects are torn down during
    # interpreter finalisation; that must end the process cleanly.
    script = (
        "import sys, pymorv_sdk as m\n"
        "c = m.RpcClient()\n"
        "c.setRequestTimeout(%d)\n"
        "records = []\n"
        "c.setLogHandler(lambda *record: records.append(record))\n"
        "assert c.connect('%s', int(sys.argv[1])) == 0 and c.login('u', 'p') == 0\n"
        "info, robot = c.getSystemInfo(), c.getRobotInterface('rob1')\n"
        "print(info.getInterfaceVersionCode(), len(records) > 0)\n" % (REQUEST_TIMEOUT_MS, HOST))
    out = subprocess.run([sys.executable, "-c", script, str(standin.port)], capture_output=True, text=True,
                         timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["23000", "True"]
