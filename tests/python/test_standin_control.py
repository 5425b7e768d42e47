"""The stand-in program's control methods, which the conformance tables use."""
import json

import pymorv_sdk


def test_set_result_and_read_requests(standin):
    client = pymorv_sdk.RpcClient()
    client.setRequestTimeout(2000)
    assert client.connect("127.0.0.1", standin.port) == 0
    client.login("u", "p")
    standin.set_result("SystemInfo.getControlSoftwareVersionCode", 4242)
    assert client.getSystemInfo().getControlSoftwareVersionCode() == 4242
    last = json.loads(standin.requests()[-1])
    assert last["method"] == "SystemInfo.getControlSoftwareVersionCode"
    assert "params" not in last
    assert all("__standin" not in text for text in standin.requests())


def test_the_conformance_runner_checks_systeminfo(standin):
    import conformance
    client = pymorv_sdk.RpcClient()
    client.setRequestTimeout(2000)
    assert client.connect("127.0.0.1", standin.port) == 0
    client.login("u", "p")
    ran = conformance.run_table(standin, client.getSystemInfo(), "SystemInfo", "SystemInfo")
    assert len(ran) == 5
