"""The real-time and script clients used from every thread: the last reference
dropped on a client's own thread, daemon threads inside client calls while
the interpreter exits, and callbacks that keep their thread's state."""
import threading

import pymorv_sdk as m
from child_helpers import assert_all_ended, run_python, run_pythons, wait_until

HOST = "127.0.0.1"


def test_an_rtde_client_whose_last_reference_goes_on_its_own_thread(standin):
    out = run_python("""
        import sys, time, weakref, pymorv_sdk as m
        port = int(sys.argv[1])

        def wait_gone(ref):
            deadline = time.monotonic() + 10
            while ref() is not None:
                assert time.monotonic() < deadline, 'the client was not released'
                time.sleep(0.001)

        def connected():
            c = m.RtdeClient()
            c.setLogHandler(lambda *r: None)
            assert c.connect('127.0.0.1', port) == 0 and c.login('', '') == 0
            return c

        # A subscriber clears the only holder.
        holder = [connected()]
        ref = weakref.ref(holder[0])
        holder[0].subscribe(holder[0].setTopic(False, ['sequence'], 1000.0, 0), lambda p: holder.clear())
        wait_gone(ref)

        # Only the closure of a subscriber that removed itself holds the
        # client; the polling thread releases that closure later, while it
        # calls Python for another subscriber.
        c = connected()
        ref = weakref.ref(c)
        own = c.setTopic(False, ['sequence'], 1000.0, 1)
        c.subscribe(own, lambda p, client=c: client.removeTopic(False, own))
        c.subscribe(c.setTopic(False, ['sequence'], 1000.0, 2), lambda p: None)
        del c
        wait_gone(ref)
        print('done')
        """, standin.ports["RTDE_PORT"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["done"]


def test_interpreter_exit_while_daemon_threads_are_inside_client_calls(standin):
    out = run_python("""
        import sys, threading, time, pymorv_sdk as m
        rtde = m.RtdeClient()
        assert rtde.connect('127.0.0.1', int(sys.argv[1])) == 0 and rtde.login('', '') == 0
        channel = rtde.setTopic(True, ['input_int_register_0'], 0.0, 0)
        script = m.ScriptClient()
        assert script.connect('127.0.0.1', int(sys.argv[2])) == 0 and script.login('', '') == 0
        calls = []

        def publish():
            while True:
                rtde.publish(channel, lambda b: b.push(1))
                calls.append(1)

        def send():
            while True:
                script.sendString('a = 1')
                calls.append(1)

        for target in (publish, publish, publish, publish, send, send):
            threading.Thread(target=target, daemon=True).start()
        while len(calls) < 200:
            time.sleep(0.001)
        print('exiting')
        """, standin.ports["RTDE_PORT"], standin.ports["SCRIPT_PORT"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["exiting"]


def test_a_client_whose_callback_blocks_on_a_full_queue_is_stopped_and_dropped(standin):
    # Producer and consumer: the consumer stops reading, the callback blocks
    # on the bounded queue, and the program shuts the client down. Every
    # call returns; the destructor's wait for the blocked callback is bounded
    # and leaves the callback to end by itself once the queue is read again.
    results = run_pythons("""
        import queue, sys, pymorv_sdk as m
        kind, port = sys.argv[1], int(sys.argv[2])
        q = queue.Queue(maxsize=2)
        calls = []

        def produce(*args):
            calls.append('in')
            q.put(args[-1] if kind == 'script' else args[0].popInt64())
            calls.append('out')

        if kind == 'rtde':
            c = m.RtdeClient()
            assert c.connect('127.0.0.1', port) == 0 and c.login('', '') == 0
            channel = c.setTopic(False, ['sequence'], 500.0, 0)
            c.subscribe(channel, produce)
        else:
            c = m.ScriptClient()
            c.subscribeVariableUpdate(produce)
            assert c.connect('127.0.0.1', port) == 0 and c.login('', '') == 0
            assert c.sendString('\\n'.join('v%d = 1' % i for i in range(5))) == 0
        while calls.count('in') < 3:  # the third put blocks
            pass
        if kind == 'rtde':
            c.removeTopic(False, channel)
        c.logout()
        c.disconnect()
        del c
        print('dropped')
        while calls.count('out') < 3:
            try:
                q.get_nowait()
            except queue.Empty:
                pass
        print('callback ended')
        """, [("rtde", standin.ports["RTDE_PORT"]), ("script", standin.ports["SCRIPT_PORT"])])
    assert_all_ended(results, "dropped\ncallback ended\n")


def test_callbacks_keep_their_threads_local_data(standin):
    # One thread state per library thread: what a callback keeps in a
    # threading.local is there at its next call.
    local = threading.local()
    marks = {"rtde": [], "script": []}

    def mark(kind):
        marks[kind].append(getattr(local, kind, None))
        setattr(local, kind, len(marks[kind]))

    rtde = m.RtdeClient()
    assert rtde.connect(HOST, standin.ports["RTDE_PORT"]) == 0 and rtde.login("", "") == 0
    rtde.subscribe(rtde.setTopic(False, ["sequence"], 200.0, 0), lambda parser: mark("rtde"))
    script = m.ScriptClient()
    assert script.connect(HOST, standin.ports["SCRIPT_PORT"]) == 0 and script.login("", "") == 0
    script.subscribeVariableUpdate(lambda name, value: mark("script"))
    assert script.sendString("a = 1\nb = 2\nc = 3\nd = 4") == 0
    assert wait_until(lambda: len(marks["rtde"]) >= 4 and len(marks["script"]) >= 4)
    rtde.disconnect()
    script.disconnect()
    for kind in ("rtde", "script"):
        assert marks[kind][:4] == [None, 1, 2, 3], marks
    assert not hasattr(local, "rtde") and not hasattr(local, "script")  # this thread's own stays apart
