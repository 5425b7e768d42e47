"""Clients and the garbage collector: a client that its own callables refer
to (a subscriber that is a method of the object holding the client or of the
client's own subclass, a log handler that closes over it) is collected like
any other cycle, and its link and thread end with it; a client still in use
keeps its callables."""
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
