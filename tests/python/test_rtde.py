"""RtdeClient, InputParser and OutputBuilder against the stand-in's real-time service."""
import subprocess
import sys
import threading
import time
import weakref

import pytest

import pymorv_sdk as m
from child_helpers import run_python, wait_until

HOST = "127.0.0.1"
RTDE_CLIENT_METHODS = {"setLogHandler", "connect", "disconnect", "hasConnected", "hasConnected1", "login",
                       "logout", "hasLogined", "getProtocolVersion", "getInputMaps", "getOutputMaps", "setTopic",
                       "removeTopic", "getRegisteredInputRecipe", "getRegisteredOutputRecipe", "subscribe",
                       "publish"}
INPUT_ITEMS = {"R1_speed_slider_fraction": 0, "input_bit_register_0": 1, "input_int_register_0": 2,
               "input_double_register_0": 3}


@pytest.fixture
def client(standin):
    client = m.RtdeClient()
    assert client.connect(HOST, standin.ports["RTDE_PORT"]) == 0
    assert client.login("", "") == 0
    yield client
    client.disconnect()


def sequence_topic(client, frequency=1000.0, channel=0):
    """An output topic of the stand-in's package counter and its send time."""
    channel = client.setTopic(False, ["sequence", "send_timestamp"], frequency, channel)
    assert channel >= 0
    return channel


def test_class_has_exactly_its_methods_and_the_lent_classes_no_constructor():
    own = {name for name in vars(m.RtdeClient) if not name.startswith("_")}
    assert own == RTDE_CLIENT_METHODS
    assert not hasattr(m.RtdeClient(), "setEventHandler")
    for cls in (m.InputParser, m.OutputBuilder):
        with pytest.raises(TypeError, match=": No constructor defined!$"):
            cls()
    assert m.RtdeClient.subscribe.__doc__.startswith(
        "subscribe(self: pymorv_sdk.RtdeClient, arg0: int, arg1: Callable[[")


def test_connect_greeting_maps_login_and_disconnect(standin):
    client = m.RtdeClient()
    assert not client.hasConnected() and client.getProtocolVersion() == -1
    assert client.login("", "") == -1  # not connected
    assert client.connect(HOST, standin.ports["RTDE_PORT"]) == 0
    assert client.connect(HOST, standin.ports["RTDE_PORT"]) == 1
    assert client.hasConnected() and client.hasConnected1(lambda up: None)
    assert client.getProtocolVersion() == 1
    assert client.getInputMaps() == INPUT_ITEMS
    outputs = client.getOutputMaps()
    assert outputs["R1_actual_q"] == 0 and outputs["sequence"] == 15 and len(outputs) == 16
    assert client.login("", "") == 0 and client.hasLogined()
    assert client.logout() == 0 and not client.hasLogined()
    assert client.disconnect() == 0
    assert not client.hasConnected() and client.getOutputMaps() == {}


def test_topics_register_and_are_removed(client):
    assert client.setTopic(False, ["R1_actual_q", "R1_robot_mode"], 50.0, 3) == 3
    assert client.setTopic(True, ["input_int_register_0"], 0.0, 0) == 0
    assert client.setTopic(False, ["no_such_item"], 50.0, 4) == -1
    out, inp = client.getRegisteredOutputRecipe(), client.getRegisteredInputRecipe()
    assert list(out) == [3] and list(inp) == [0]
    assert isinstance(out[3], m.RtdeRecipe) and out[3].chanel == 3 and out[3].to_server is False
    assert list(out[3].segments) == ["R1_actual_q", "R1_robot_mode"]
    assert client.removeTopic(False, 3) == 0
    assert client.getRegisteredOutputRecipe() == {}
    client.logout()
    assert client.removeTopic(True, 0) == 1  # not logged in


def test_subscriber_receives_every_package_at_1khz_without_loss(client):
    # Over a measured window a subscriber that keeps up receives what is due
    # (1 per ms; the bound is loose for a loaded machine, but a subscriber at
    # a fraction of the rate falls far behind); the stand-in numbers every
    # package due, also one it skips for a client that does not read, so a
    # loss shows as a gap.
    got = []
    channel = sequence_topic(client)
    assert client.subscribe(channel, lambda parser: got.append((parser.popInt64(), time.monotonic()))) == 0
    assert wait_until(lambda: len(got) >= 1)
    time.sleep(1.0)
    received, end = list(got), time.monotonic()
    assert client.removeTopic(False, channel) == 0
    due = (end - received[0][1]) * 1000.0
    assert len(received) >= 0.5 * due, "%d packages received of %.0f due" % (len(received), due)
    sequences = [sequence for sequence, _ in received]
    assert sequences == list(range(sequences[0], sequences[0] + len(sequences)))


def test_pops_convert_each_element_type(client):
    names = ["R1_actual_q", "R1_robot_mode", "R1_safety_mode", "R1_runtime_state", "R1_message", "sequence",
             "R1_speed_scaling"]
    got = []

    def read(parser):
        got.append((parser.popVectorDouble(), parser.popRobotModeType(), parser.popSafetyModeType(),
                    parser.popRuntimeState(), parser.popRobotMsgVector(), parser.popInt32(),
                    parser.popDouble(), parser.popVectorDouble(), parser.popInt32()))

    channel = client.setTopic(False, names, 100.0, 1)
    client.subscribe(channel, read)
    assert wait_until(lambda: got)
    q, mode, safety, runtime, messages, sequence, scaling, past_end, past_end_int = got[0]
    assert len(q) == 6 and all(isinstance(v, float) for v in q)
    assert mode == m.RobotModeType.Running and safety == m.SafetyModeType.Normal
    assert runtime == m.RuntimeState.Running
    assert messages == [] and isinstance(sequence, int) and scaling == 1.0
    assert past_end == [] and past_end_int == 0


def test_a_pop_of_the_wrong_type_raises_in_the_subscriber(client):
    errors = []

    def read(parser):
        try:
            parser.popVectorDouble()  # the sequence number is no array
        except RuntimeError as error:
            errors.append(str(error))

    client.subscribe(sequence_topic(client, 100.0), read)
    assert wait_until(lambda: errors)
    assert "type must be" in errors[0]


def test_publish_sends_and_returns_the_builder_from_each_push(client):
    channel = client.setTopic(True, ["input_int_register_0", "input_double_register_0"], 0.0, 0)
    pushed = []

    def build(builder):
        pushed.append(builder.push(True) is builder)
        for value in (2 ** 40, 1.5, [1, 2], (0.5,), "a", b"raw", m.RtdeRecipe()):
            pushed.append(builder.push(value) is builder)
        with pytest.raises(ValueError, match="Cannot convert None to a character"):
            builder.push(None)
        with pytest.raises(TypeError):
            builder.push({"a": 1})

    assert client.publish(channel, build) == 0
    assert pushed == [True] * 8
    assert client.publish(channel, None) == -1


def test_publish_passes_the_callables_exception_and_sends_nothing(client):
    channel = client.setTopic(True, ["input_int_register_0"], 0.0, 0)

    def build(builder):
        builder.push(1)
        raise KeyError("stop")

    with pytest.raises(KeyError, match="stop"):
        client.publish(channel, build)
    client.logout()
    assert client.publish(channel, lambda b: b.push(1)) == -1


def test_publish_while_a_python_subscriber_runs_completes(client):
    # The polling thread writes what publish queues; it needs the interpreter
    # lock for the subscriber, so publish must not hold it while it waits.
    count = []
    client.subscribe(sequence_topic(client), lambda parser: count.append(parser.popInt64()))
    assert wait_until(lambda: len(count) > 10)
    channel = client.setTopic(True, ["input_int_register_0"], 0.0, 0)
    results = [client.publish(channel, lambda b, i=i: b.push(i)) for i in range(100)]
    assert results == [0] * 100


def test_a_raising_subscriber_is_reported_and_reception_goes_on(client, monkeypatch):
    reports, calls = [], []
    monkeypatch.setattr(sys, "unraisablehook", reports.append)

    def failing(parser):
        calls.append(parser.popInt64())
        raise ValueError("subscriber failed")

    client.subscribe(sequence_topic(client, 200.0), failing)
    assert wait_until(lambda: len(calls) >= 5 and len(reports) >= 5)
    assert isinstance(reports[0].exc_value, ValueError)
    assert reports[0].object == "RtdeClient subscriber"


def test_subscribe_refuses_none_and_non_callables(client):
    for value in (None, 1, "f"):
        with pytest.raises(TypeError):
            client.subscribe(0, value)
    with pytest.raises(TypeError):
        client.subscribe(0, callback=lambda p: None)


def test_lent_objects_refuse_use_after_their_callback(client):
    kept, from_thread = [], []

    def keep(parser):
        kept.append(parser)

    channel = sequence_topic(client, 100.0)
    client.subscribe(channel, keep)
    assert wait_until(lambda: len(kept) >= 2)
    client.removeTopic(False, channel)
    with pytest.raises(ReferenceError, match="InputParser"):
        kept[0].popInt64()
    with pytest.raises(ReferenceError):
        kept[0].popChar()

    builders = []
    input_channel = client.setTopic(True, ["input_int_register_0"], 0.0, 0)
    assert client.publish(input_channel, lambda b: builders.append(b.push(1))) == 0
    with pytest.raises(ReferenceError, match="OutputBuilder"):
        builders[0].push(2)

    # Lent to a call on the polling thread: another thread may not use it.
    def use_elsewhere(parser):
        def other():
            try:
                parser.popInt64()
            except ReferenceError:
                from_thread.append(True)
        thread = threading.Thread(target=other)
        thread.start()
        thread.join()

    client.subscribe(sequence_topic(client, 100.0, 1), use_elsewhere)
    assert wait_until(lambda: from_thread)


def test_a_dropped_subscriber_is_released(client):
    # Dropped by the library without the interpreter lock; released once a
    # thread holding the lock comes by, never leaked.
    class Subscriber:
        def __call__(self, parser):
            self.last = parser.popInt64()

    subscriber = Subscriber()
    ref = weakref.ref(subscriber)
    channel = sequence_topic(client, 200.0)
    client.subscribe(channel, subscriber)
    del subscriber
    assert wait_until(lambda: hasattr(ref(), "last"))
    assert client.removeTopic(False, channel) == 0
    assert wait_until(lambda: client.hasLogined() and ref() is None)


def test_log_handler_gets_polling_thread_records_and_none_keeps_it(standin):
    records = []
    client = m.RtdeClient()
    client.setLogHandler(lambda *record: records.append(record))
    client.setLogHandler(None)
    assert client.connect(HOST, standin.ports["RTDE_PORT"]) == 0
    assert client.login("", "") == 0
    # A logout before the polling thread has started polling pauses nothing.
    assert wait_until(lambda: any("Start RTDE polling" in r[3] for r in records))
    client.logout()
    assert wait_until(lambda: any("Pause RTDE polling" in r[3] for r in records))
    level, file, line, text = records[0]
    assert isinstance(level, int) and isinstance(file, str) and isinstance(line, int) and isinstance(text, str)
    client.disconnect()


def test_log_text_with_invalid_utf8_arrives_with_replacement_characters(client):
    records = []
    client.setLogHandler(lambda *record: records.append(record))
    assert client.setTopic(False, [b"item\xff"], 10.0, 0) == -1
    assert any(r[3] == "Cannot find item\ufffd in input/output map" for r in records), records


def test_log_handler_that_raises_leaves_the_client_working(standin):
    client = m.RtdeClient()
    client.setLogHandler(lambda *record: 1 / 0)
    assert client.connect(HOST, standin.ports["RTDE_PORT"]) == 0
    assert client.login("", "") == 0
    assert client.setTopic(False, ["sequence"], 10.0, 0) == 0
    assert client.disconnect() == 0


def test_dropping_a_busy_client_does_not_hang(standin):
    # The destructor joins the polling thread, which is calling Python.
    out = run_python("""
        import sys, time, pymorv_sdk as m
        for _ in range(5):
            c = m.RtdeClient()
            c.setLogHandler(lambda *r: None)
            assert c.connect('127.0.0.1', int(sys.argv[1])) == 0 and c.login('', '') == 0
            seen = []
            c.subscribe(c.setTopic(False, ['sequence'], 1000.0, 0), lambda p: (seen.append(1), time.sleep(0.002)))
            while len(seen) < 20:
                time.sleep(0.001)
            del c
        print('done')
        """, standin.ports["RTDE_PORT"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["done"]


def test_interpreter_exit_with_a_live_receiving_client(standin):
    out = run_python("""
        import sys, time, pymorv_sdk as m
        c = m.RtdeClient()
        records = []
        c.setLogHandler(lambda *r: records.append(r))
        assert c.connect('127.0.0.1', int(sys.argv[1])) == 0 and c.login('', '') == 0
        seen = []
        c.subscribe(c.setTopic(False, ['sequence'], 1000.0, 0), lambda p: seen.append(p.popInt64()))
        while len(seen) < 20:
            time.sleep(0.001)
        print('exiting')
        """, standin.ports["RTDE_PORT"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["exiting"]


def test_example_prints_joint_positions(standin):
    example = __import__("pathlib").Path(__file__).resolve().parents[2] / "examples" / "python" / "rtde_joints.py"
    out = subprocess.run([sys.executable, str(example), HOST, str(standin.ports["RTDE_PORT"]), "0.5"],
                         capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert "q = " in out.stdout and "packages received" in out.stdout
