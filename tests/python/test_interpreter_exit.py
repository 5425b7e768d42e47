"""The end of a program: the module's exit hook runs after the program's own
exit handlers, and the interpreter exits cleanly whatever library threads
and daemon threads are doing in Python at that moment. Each case runs in five
fresh interpreters at once, since what goes wrong at exit depends on where
each thread happens to be."""
import pytest

from child_helpers import assert_all_ended, run_pythons

RUNS = 5


@pytest.fixture
def standins(start_standin):
    """One stand-in per run: its real-time service takes one client at a time."""
    return [start_standin() for _ in range(RUNS)]


def ports(standins, *names):
    return [[s.ports[name] for name in names] for s in standins]


def test_a_daemon_thread_looping_an_rpc_client_with_a_python_log_handler(standins):
    results = run_pythons("""
        import sys, threading, time, pymorv_sdk as m
        port = int(sys.argv[1])
        rounds = []

        def loop():
            c = m.RpcClient()
            c.setRequestTimeout(1000)
            c.setLogHandler(lambda *record: None)
            while True:
                c.connect('127.0.0.1', port)
                c.login('', '')
                c.logout()
                c.disconnect()
                rounds.append(1)

        for _ in range(2):
            threading.Thread(target=loop, daemon=True).start()
        while len(rounds) < 20:
            time.sleep(0.001)
        print('exiting')
        """, ports(standins, "PORT"))
    assert_all_ended(results, "exiting\n")


def test_callbacks_still_in_python_after_the_exit_hooks_wait(standins):
    # The hook waits 5 s for callbacks under way. A script callback sleeps
    # past that wait; the others are held until the interpreter tears down
    # the main module, so they want the interpreter lock back while it
    # finalises: a subscriber, a script callback, and an RPC log handler on a
    # daemon thread inside a call. The callbacks live in a namespace of their
    # own: the frames under way keep that alive, while the main module's
    # globals, the clients among them, are freed during finalisation.
    results = run_pythons("""
        import sys, threading, pymorv_sdk as m
        rtde_port, script_port, rpc_port = map(int, sys.argv[1:])
        callbacks = {}
        exec('''if True:
            import threading, time
            release = threading.Event()
            started = []

            class Teardown:
                def __del__(self):
                    release.set()
                    time.sleep(0.5)

            def quiet(*record):
                pass

            def held(*args):
                started.append(1)
                release.wait()

            def sleeping(*args):
                started.append(1)
                time.sleep(6)

            def rpc(client, port):
                client.setRequestTimeout(1000)
                client.setLogHandler(held)
                client.connect('127.0.0.1', port)
            ''', callbacks)
        _teardown = callbacks['Teardown']()  # the first of the main module's globals to go

        rtde = m.RtdeClient()
        rtde.setLogHandler(callbacks['quiet'])
        assert rtde.connect('127.0.0.1', rtde_port) == 0 and rtde.login('', '') == 0
        rtde.subscribe(rtde.setTopic(False, ['sequence'], 100.0, 0), callbacks['held'])
        scripts = [m.ScriptClient(), m.ScriptClient()]
        for script, callback in zip(scripts, (callbacks['sleeping'], callbacks['held'])):
            script.setLogHandler(callbacks['quiet'])
            script.subscribeVariableUpdate(callback)
            assert script.connect('127.0.0.1', script_port) == 0 and script.login('', '') == 0
            assert script.sendString('a = 1') == 0
        rpc = m.RpcClient()
        threading.Thread(target=callbacks['rpc'], args=(rpc, rpc_port), daemon=True).start()
        while len(callbacks['started']) < 4:
            pass
        print('exiting')
        """, ports(standins, "RTDE_PORT", "SCRIPT_PORT", "PORT"))
    assert_all_ended(results, "exiting\n")


def test_the_exit_hook_runs_after_the_programs_own_exit_handlers(standin):
    # A last script sent at exit still finds its link.
    results = run_pythons("""
        import atexit, sys, pymorv_sdk as m
        rtde_port, script_port = map(int, sys.argv[1:])

        def last_words():
            print(script.sendString('stop = 1'), rtde.publish(channel, lambda b: b.push(0)))

        atexit.register(last_words)
        script = m.ScriptClient()
        assert script.connect('127.0.0.1', script_port) == 0 and script.login('', '') == 0
        rtde = m.RtdeClient()
        assert rtde.connect('127.0.0.1', rtde_port) == 0 and rtde.login('', '') == 0
        channel = rtde.setTopic(True, ['input_int_register_0'], 0.0, 0)
        """, ports([standin], "RTDE_PORT", "SCRIPT_PORT"))
    assert_all_ended(results, "0 0\n")
