"""Clients and the garbage collector: a client that its own callables refer
to (a subscriber that is a method of the object holding the client or of the
client's own subclass, a log handler that closes over it) is collected like
any other cycle, and its link and thread end with it; a client still in use
keeps its callables, and once the collector has begun to take a client or
what holds it, none of its callables runs again."""
import pytest

from child_helpers import run_python


def test_a_client_in_a_cycle_with_its_callables_is_collected_and_stopped(standin):
    out = run_python("""
        import gc, os, sys, time, weakref, pymorv_sdk as m
        rpc_port, rtde_port, script_port = map(int, sys.argv[1:])
        threads = lambda: len(os.listdir('/proc/self/task'))

        class Script(m.ScriptClient):
            def on_error(self, data): pass

        class Robot:
            # Holds its clients; their callables refer back to it.
            def __init__(self):
                self.rpc, self.rtde, self.script = m.RpcClient(), m.RtdeClient(), Script()
                self.received = 0
                for client in (self.rpc, self.rtde, self.script):
                    client.setLogHandler(lambda *record: self.log(record))
                assert self.rpc.connect('127.0.0.1', rpc_port) == 0
                assert self.rtde.connect('127.0.0.1', rtde_port) == 0 and self.rtde.login('', '') == 0
                self.rtde.hasConnected1(self.on_connection)
                self.rtde.subscribe(self.rtde.setTopic(False, ['sequence'], 200.0, 0), self.on_package)
                self.script.subscribeVariableUpdate(self.on_variable)
                self.script.subscribeScriptError(self.script.on_error)
                assert self.script.connect('127.0.0.1', script_port) == 0 and self.script.login('', '') == 0

            def log(self, record): pass
            def on_connection(self, up): pass
            def on_package(self, parser): self.received += 1
            def on_variable(self, name, value): pass

        def wait_for(condition):
            deadline = time.monotonic() + 10
            while not condition():
                assert time.monotonic() < deadline
                time.sleep(0.005)

        before = threads()
        for _ in range(3):  # one at a time: the real-time service takes one client
            ref = weakref.ref(Robot())
            gc.collect()
            assert ref() is None
            wait_for(lambda: threads() == before)

        # One still held keeps its callables through a collection.
        kept = Robot()
        gc.collect()
        received = kept.received
        wait_for(lambda: kept.received > received)
        del kept
        gc.collect()
        wait_for(lambda: threads() == before)
        print('stopped')
        """, standin.port, standin.ports["RTDE_PORT"], standin.ports["SCRIPT_PORT"])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["stopped"]


COLLECTIONS = 30


@pytest.mark.parametrize("kind", ["rtde subscriber", "rtde log handler", "script callback", "script log handler",
                                  "rpc log handler"])
def test_no_callable_runs_once_the_collector_clears_what_holds_the_client(kind, start_standin):
    # The usual shape: a class holds its clients and gives them its own
    # bound methods. Dropped and collected, the holder may be cleared before
    # the client under test: the destructor of a client cleared before it,
    # or its own, waits for the network or its threads and lets those
    # threads run meanwhile. No callable may run on the half-cleared holder.
    standin = start_standin()
    out = run_python("""
        import gc, sys, time, weakref, pymorv_sdk as m
        kind = sys.argv[1]
        rpc_port, rtde_port, script_port, collections = map(int, sys.argv[2:])
        on_cleared, unraisable = set(), []
        sys.unraisablehook = lambda report: unraisable.append(repr(report.exc_value))

        def connect(on_call):
            if kind.startswith('rtde'):
                c = m.RtdeClient()
                c.setLogHandler(on_call if kind == 'rtde log handler' else (lambda *record: None))
                assert c.connect('127.0.0.1', rtde_port) == 0 and c.login('', '') == 0
                c.subscribe(c.setTopic(False, ['sequence'], 500.0, 0),
                            on_call if kind == 'rtde subscriber' else (lambda parser: None))
            elif kind.startswith('script'):
                c = m.ScriptClient()
                c.setLogHandler(on_call if kind == 'script log handler' else (lambda *record: None))
                c.subscribeVariableUpdate(on_call if kind == 'script callback' else (lambda *update: None))
                assert c.connect('127.0.0.1', script_port) == 0 and c.login('', '') == 0
                assert c.sendString('\\n'.join('v%d = %d' % (i, i) for i in range(3000))) == 0
            else:
                c = m.RpcClient()
                c.setLogHandler(on_call)
                assert c.connect('127.0.0.1', rpc_port) == 0 and c.login('', '') == 0
            return c

        class Holder:
            def __init__(self):
                self.n = 0
                self.other = m.RpcClient()  # cleared first: its destructor logs out
                assert self.other.connect('127.0.0.1', rpc_port) == 0 and self.other.login('', '') == 0
                self.client = connect(self.on_call)

            def on_call(self, *args):
                if hasattr(self, 'n'):
                    self.n += 1
                else:
                    on_cleared.add(collection)

        ran = 0  # collections in which the callable ran before the drop
        for collection in range(collections):
            holder = Holder()
            deadline = time.monotonic() + 10  # a bound, not a measure: it ends at the first call
            while holder.n == 0 and time.monotonic() < deadline:
                time.sleep(0.001)
            ran += holder.n > 0
            ref = weakref.ref(holder)
            del holder
            gc.collect()
            assert ref() is None
        print(ran, len(on_cleared), unraisable[:3])
        """, kind, standin.port, standin.ports["RTDE_PORT"], standin.ports["SCRIPT_PORT"], COLLECTIONS)
    assert out.returncode == 0, out.stderr
    # ran every time; never on a cleared holder; nothing reported
    assert out.stdout.strip().split(None, 2) == [str(COLLECTIONS), "0", "[]"], out.stdout
