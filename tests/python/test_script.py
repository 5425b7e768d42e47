"""ScriptClient and ScriptWriter against the stand-in's script service.

The stand-in answers each script line "name = value" with a variable update
and each line "error(text)" with a script error carrying a traceback."""
import json
import subprocess
import sys
import time

import pytest

import pymorv_sdk as m
from child_helpers import run_python, wait_until

HOST = "127.0.0.1"
SCRIPT_CLIENT_METHODS = {"setLogHandler", "connect", "disconnect", "hasConnected", "login", "logout",
                         "hasLogined", "sendFile", "sendString", "send", "subscribeVariableUpdate",
                         "subscribeScriptError", "subscribeScriptError2"}
WRITER_METHODS = {"append", "moveJoint", "moveLine", "ifCondition", "elseCondition", "elseIfCondition",
                  "whileCondition", "end"}


class Events:
    """Collects what the receive thread delivers."""

    def __init__(self, client):
        self.updates, self.errors = [], []
        client.subscribeVariableUpdate(lambda name, value: self.updates.append((name, value)))
        client.subscribeScriptError2(lambda data, traceback: self.errors.append((data, traceback)))


@pytest.fixture
def client(standin):
    client = m.ScriptClient()
    assert client.connect(HOST, standin.ports["SCRIPT_PORT"]) == 0
    assert client.login("", "") == 0
    yield client
    client.disconnect()


def test_class_has_exactly_its_methods_and_the_writer_no_constructor():
    assert {n for n in vars(m.ScriptClient) if not n.startswith("_")} == SCRIPT_CLIENT_METHODS
    assert {n for n in vars(m.ScriptWriter) if not n.startswith("_")} == WRITER_METHODS
    assert not hasattr(m.ScriptClient(), "setEventHandler")
    with pytest.raises(TypeError, match="pymorv_sdk.ScriptWriter: No constructor defined!$"):
        m.ScriptWriter()


def test_connect_login_logout_disconnect(standin):
    client = m.ScriptClient()
    assert client.sendString("a = 1") == -1  # not connected
    assert client.connect(HOST, standin.ports["SCRIPT_PORT"]) == 0
    assert client.connect(HOST, standin.ports["SCRIPT_PORT"]) == 1
    assert client.hasConnected() and not client.hasLogined()
    assert client.sendString("a = 1") == -1  # not logged in
    assert client.login("", "") == 0 and client.hasLogined()
    assert client.logout() == 0 and not client.hasLogined()
    assert client.login("", "") == 0
    assert client.disconnect() == 0 and not client.hasConnected()


def test_send_string_delivers_variable_updates_and_errors(client):
    events = Events(client)
    assert client.sendString('a = 1\nb = "text"\nc = true\nt = {1, 2.5}\nerror("boom")') == 0
    assert wait_until(lambda: len(events.updates) == 4 and events.errors)
    assert events.updates == [("a", "1"), ("b", "text"), ("c", "true"), ("t", "{1, 2.5}")]
    data, traceback = events.errors[0]
    assert json.loads(data) == {"line": 5, "message": "boom"}
    assert "stack traceback" in json.loads(traceback)


def test_one_argument_error_callback_when_no_two_argument_one(client):
    errors = []
    client.subscribeScriptError(errors.append)
    assert client.sendString('error("one")') == 0
    assert wait_until(lambda: errors)
    assert json.loads(errors[0])["message"] == "one"


def test_send_file(client, tmp_path):
    events = Events(client)
    script = tmp_path / "s.lua"
    script.write_text("from_file = 7\n")
    assert client.sendFile(str(script)) == 0
    assert wait_until(lambda: events.updates)
    assert events.updates == [("from_file", "7")]
    assert client.sendFile(str(tmp_path / "missing.lua")) == -1


def test_send_file_refuses_a_path_with_a_zero_byte(client, tmp_path):
    # No file has such a name; the part before the zero byte is another file.
    events = Events(client)
    (tmp_path / "s.lua").write_text("from_file = 7\n")
    assert client.sendFile(str(tmp_path / "s.lua") + "\0.bak") == -1
    assert client.sendString("after = 1\n") == 0
    assert wait_until(lambda: events.updates)
    assert events.updates == [("after", "1")]


def test_send_with_a_script_writer(client):
    events = Events(client)
    returned = []

    def body(w):
        returned.append(w.append("x = 1") is w)
        returned.extend(op() is w for op in (w.moveJoint, w.moveLine, w.ifCondition, w.elseCondition,
                                              w.elseIfCondition, w.whileCondition))
        returned.append(w.append("y = 12345 and more", 9) is w)  # "y = 12345" without a newline
        w.append("")
        return 0

    assert client.send("f", body) == 0
    assert returned == [True] * 8
    assert wait_until(lambda: len(events.updates) == 2)
    assert events.updates == [("x", "1"), ("y", "12345")]


@pytest.mark.parametrize("result, error", [(None, RuntimeError), (1.5, RuntimeError)])
def test_send_refuses_a_body_result_that_is_no_int(client, result, error):
    with pytest.raises(error, match="Unable to cast Python instance"):
        client.send("f", lambda w: result)


def test_send_passes_the_bodys_exception_and_sends_nothing(client):
    events = Events(client)

    def body(w):
        w.append("never = 1")
        raise KeyError("stop")

    with pytest.raises(KeyError):
        client.send("f", body)
    with pytest.raises(RuntimeError):
        client.send("f", None)
    assert client.sendString("after = 2") == 0
    assert wait_until(lambda: events.updates)
    assert events.updates == [("after", "2")]


def test_append_never_reads_past_the_text(client):
    for args, error in [(("ab", 3), ValueError), (("é", 3), ValueError), ((None, 1), TypeError),
                        (("ab", -1), TypeError)]:
        def body(w, args=args):
            w.append(*args)
            return 0
        with pytest.raises(error):
            client.send("f", body)
    assert client.send("f", lambda w: w.append("é", 2) and 0) == 0  # the whole UTF-8 form


def test_the_writer_refuses_use_after_its_body_returned(client):
    kept = []
    assert client.send("f", lambda w: kept.append(w) or 0) == 0
    with pytest.raises(ReferenceError, match="ScriptWriter"):
        kept[0].append("late = 1")
    with pytest.raises(ReferenceError):
        kept[0].end()


def test_a_raising_callback_is_logged_reported_and_the_next_message_delivered(client, monkeypatch):
    reports, records, updates = [], [], []
    monkeypatch.setattr(sys, "unraisablehook", reports.append)
    client.setLogHandler(lambda *record: records.append(record))

    def update(name, value):
        updates.append(name)
        if name == "bad":
            raise ValueError("callback failed")

    client.subscribeVariableUpdate(update)
    assert client.sendString("bad = 1\ngood = 2") == 0
    assert wait_until(lambda: updates == ["bad", "good"])
    assert wait_until(lambda: any(r[0] == 2 and "callback failed" in r[3] for r in records))
    assert isinstance(reports[0].exc_value, ValueError)


def test_none_clears_an_event_callback(client):
    updates = []
    client.subscribeVariableUpdate(lambda n, v: updates.append(n))
    client.subscribeVariableUpdate(None)
    errors = []
    client.subscribeScriptError(errors.append)
    assert client.sendString('quiet = 1\nerror("e")') == 0
    assert wait_until(lambda: errors)
    assert updates == []


def test_log_text_with_invalid_utf8_arrives_with_replacement_characters(client):
    records = []
    client.setLogHandler(lambda *record: records.append(record))
    client.setLogHandler(None)  # keeps the handler
    assert client.sendFile(b"/nonexistent/\xff\xfe.lua") == -1
    texts = [r[3] for r in records if r[0] == 1]
    assert any("/nonexistent/\ufffd\ufffd.lua" in t for t in texts), records
    assert records[0][1] == "connector_script_tcp"


def test_login_waits_without_the_interpreter_lock_while_callbacks_run(client):
    # login needs the receive thread, which is busy in Python callbacks: it
    # can only answer if login lets the interpreter lock go.
    seen = []
    client.subscribeVariableUpdate(lambda name, value: (seen.append(name), time.sleep(0.002)))
    assert client.sendString("\n".join("v%d = %d" % (i, i) for i in range(300))) == 0
    assert wait_until(lambda: len(seen) >= 5)
    assert client.logout() == 0
    assert client.login("", "") == 0
    assert wait_until(lambda: len(seen) == 300)


def test_dropping_a_client_with_busy_callbacks_and_interpreter_exit(standin):
    out = run_python("""
        import sys, time, pymorv_sdk as m
        def make():
            c = m.ScriptClient()
            c.setLogHandler(lambda *r: None)
            seen = []
            c.subscribeVariableUpdate(lambda n, v: (seen.append(n), time.sleep(0.002)))
            assert c.connect('127.0.0.1', int(sys.argv[1])) == 0 and c.login('', '') == 0
            assert c.sendString('\\n'.join('v%d = 1' % i for i in range(200))) == 0
            while len(seen) < 5:
                time.sleep(0.001)
            return c
        for _ in range(3):
            c = make()
            del c
        live = make()  # still receiving when the interpreter exits
        print('done')
        """, standin.ports["SCRIPT_PORT"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["done"]


def test_example_prints_the_events_of_its_script(standin):
    example = __import__("pathlib").Path(__file__).resolve().parents[2] / "examples" / "python" / "script_demo.py"
    out = subprocess.run([sys.executable, str(example), HOST, str(standin.ports["SCRIPT_PORT"])],
                         capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert "update greeting = hello" in out.stdout and '"demo error"' in out.stdout
