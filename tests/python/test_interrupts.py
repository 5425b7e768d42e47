"""Ctrl-C while the library is calling Python: a KeyboardInterrupt that a
log handler or callback lets out cannot be passed on by the library, so it is
raised again in the main thread at its next check instead of being lost."""
from child_helpers import assert_all_ended, run_pythons


def test_an_interrupt_inside_a_callback_reaches_the_main_thread(standin):
    # Each case interrupts once, then the main thread goes on calling the
    # client for a while: it must see the KeyboardInterrupt.
    results = run_pythons("""
        import signal, sys, time, pymorv_sdk as m
        case, port = sys.argv[1], int(sys.argv[2])
        pending = [1]
        # Not inherited: whoever started the suite may ignore SIGINT (a shell's background job).
        signal.signal(signal.SIGINT, signal.default_int_handler)

        def ctrl_c(*args):
            # Log handlers of a call on the main thread get the signal there.
            if pending:
                pending.clear()
                signal.raise_signal(signal.SIGINT)

        def interrupt(*args):
            # On a library thread a callback can only raise it.
            if pending:
                pending.clear()
                raise KeyboardInterrupt

        if case == 'rpc log':
            c = m.RpcClient()
            c.setRequestTimeout(1000)
            c.setLogHandler(ctrl_c)
            step = lambda: (c.connect('127.0.0.1', port), c.disconnect())
        elif case == 'rtde log':
            c = m.RtdeClient()
            c.setLogHandler(ctrl_c)
            step = lambda: (c.connect('127.0.0.1', port), c.disconnect())
        elif case == 'rtde subscriber':
            c = m.RtdeClient()
            assert c.connect('127.0.0.1', port) == 0 and c.login('', '') == 0
            c.subscribe(c.setTopic(False, ['sequence'], 200.0, 0), interrupt)
            step = lambda: time.sleep(0.01)
        else:
            c = m.ScriptClient()
            c.subscribeVariableUpdate(interrupt)
            assert c.connect('127.0.0.1', port) == 0 and c.login('', '') == 0
            step = lambda: (c.sendString('a = 1'), time.sleep(0.01))
        try:
            for _ in range(1000):
                step()
            print('lost')
        except KeyboardInterrupt:
            print('interrupted')
        """, [("rpc log", standin.port), ("rtde log", standin.ports["RTDE_PORT"]),
              ("rtde subscriber", standin.ports["RTDE_PORT"]), ("script callback", standin.ports["SCRIPT_PORT"])])
    assert_all_ended(results, "interrupted\n")
