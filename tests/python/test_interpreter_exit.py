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


# How a callable's call may still be ending: it returned an object whose
# __del__ is slow, it raised while the program's sys.unraisablehook is slow,
# or it raised while its frame held such an object (an exception that is
# dropped, not reported).
CALL_ENDINGS = [
    ("subscriber", "result"),
    ("subscriber", "slow hook"),
    ("script callback", "result"),
    ("script callback", "slow hook"),
    ("log handler", "result"),
    ("log handler", "dropped exception"),
    ("publish builder", "result"),
    ("send body", "result"),
]
ENDING_RUNS = 3


def test_a_call_still_ending_when_the_interpreter_finalises(start_standin):
    # The step after the call is held until the main module is torn down,
    # well after the exit hook's wait: it then wants the interpreter lock
    # back while the interpreter finalises.
    runs = []
    for shape, ending in CALL_ENDINGS:
        for _ in range(ENDING_RUNS):
            standin = start_standin()  # its real-time service takes one client at a time
            runs.append((shape, ending, standin.ports["RTDE_PORT"], standin.ports["SCRIPT_PORT"]))
    results = run_pythons("""
        import sys, threading, types, pymorv_sdk as m
        shape, ending = sys.argv[1:3]
        rtde_port, script_port = map(int, sys.argv[3:])
        callbacks = {'ending': ending}
        exec('''if True:
            import threading, time
            release = threading.Event()  # set once the interpreter finalises
            ended = threading.Event()

            class Teardown:
                def __del__(self):
                    release.set()
                    time.sleep(0.5)  # lets the held step go on meanwhile

            class Slow:
                def __del__(self):
                    release.wait()

                def __index__(self):  # a body's result
                    return 0

            def hook(report):
                release.wait()

            def callback(*args):
                # Once, on the thread the library calls it on.
                if ended.is_set() or threading.current_thread() is threading.main_thread():
                    return None
                ended.set()
                if ending == 'result':
                    return Slow()
                held = Slow() if ending == 'dropped exception' else None
                raise ValueError('callback failed')
            ''', callbacks)
        # A module of its own goes as the interpreter finalises and empties sys.modules.
        sys.modules['_teardown'] = types.ModuleType('_teardown')
        sys.modules['_teardown'].last = callbacks['Teardown']()
        callback = callbacks['callback']
        if ending == 'slow hook':
            sys.unraisablehook = callbacks['hook']

        if shape in ('subscriber', 'publish builder'):
            rtde = m.RtdeClient()
            rtde.setLogHandler(lambda *record: None)
            assert rtde.connect('127.0.0.1', rtde_port) == 0 and rtde.login('', '') == 0
            if shape == 'subscriber':
                rtde.subscribe(rtde.setTopic(False, ['sequence'], 100.0, 0), callback)
            else:
                channel = rtde.setTopic(True, ['input_int_register_0'], 0.0, 0)
                threading.Thread(target=rtde.publish, args=(channel, callback), daemon=True).start()
        else:
            script = m.ScriptClient()
            # A failing event callback has the receive thread log a warning.
            script.setLogHandler(callback if shape == 'log handler' else (lambda *record: None))
            script.subscribeVariableUpdate(callback if shape == 'script callback' else (lambda *update: 1 / 0))
            sys.unraisablehook = sys.unraisablehook if shape != 'log handler' else (lambda report: None)
            assert script.connect('127.0.0.1', script_port) == 0 and script.login('', '') == 0
            if shape == 'send body':
                threading.Thread(target=script.send, args=('f', callback), daemon=True).start()
            else:
                assert script.sendString('a = 1') == 0
        callbacks['ended'].wait()
        print('exiting')
        """, runs)
    failed = [(run[:2], code, err[-1500:]) for run, (code, out, err) in zip(runs, results)
              if code != 0 or out != "exiting\n"]
    assert not failed, "%d of %d runs failed: %r" % (len(failed), len(runs), failed)
