"""The interface classes' conformance tables (tests/conformance/<Class>.json),
run through the Python bindings against the stand-in program.

A case calls one method with the table's arguments and checks the request the
stand-in received (method name, and "params" member by member with the JSON
types: a float stays a float, an integer an integer, no "params" when there
are none) and the conversion of the stand-in's sample answer.
Enum arguments are {"enum": "<Type>", "value": n}; enum results compare as
integers, tuples as lists, RobotMsg records as objects of their fields.
"""
import json
import pathlib

import pymorv_sdk as m

TABLES = pathlib.Path(__file__).resolve().parents[1] / "conformance"


def load(name):
    return json.loads((TABLES / (name + ".json")).read_text())


def methods(name):
    """The methods of table `name`, each once, in the order they first appear
    (the order in which the class registers them)."""
    return list(dict.fromkeys(case["method"] for case in load(name)))


def to_arg(value):
    if isinstance(value, dict) and set(value) == {"enum", "value"}:
        return getattr(m, value["enum"])(value["value"])
    if isinstance(value, list):
        return [to_arg(v) for v in value]
    return value


ROBOT_MSG_FIELDS = ("level", "timestamp", "code", "source", "args")


def to_json(value):
    if isinstance(value, m.RobotMsg):
        return {name: to_json(getattr(value, name)) for name in ROBOT_MSG_FIELDS}
    if isinstance(value, (list, tuple)):
        return [to_json(v) for v in value]
    if isinstance(value, dict):
        return {k: to_json(v) for k, v in value.items()}
    if type(value).__module__ == "pymorv_sdk" and hasattr(value, "__int__"):
        return int(value)
    return value


def same(a, b):
    """Equal values of the same JSON kinds (int and float told apart)."""
    if isinstance(a, bool) or isinstance(b, bool):
        return type(a) is type(b) and a == b
    if isinstance(a, dict):
        return isinstance(b, dict) and a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


def run_case(standin, obj, prefix, case):
    method = case["method"]
    remote = prefix + "." + method
    standin.set_result(remote, case.get("result"))
    before = len(standin.requests())
    got = getattr(obj, method)(*[to_arg(a) for a in case.get("args", [])])
    texts = standin.requests()
    assert len(texts) == before + 1, method
    request = json.loads(texts[-1])
    assert request["method"] == remote
    assert request["jsonrpc"] == "2.0" and isinstance(request["id"], str) and len(request["id"]) == 18
    params = case.get("params")
    if params is None:
        assert "params" not in request, texts[-1]
    else:
        assert same(request.get("params"), params), (texts[-1], params)
    if "expected" in case:
        assert to_json(got) == case["expected"], (method, got)
    return got


def run_table(standin, obj, prefix, name, skip=()):
    """Runs every case of table `name` but those whose method is in `skip`;
    returns the methods it ran."""
    ran = set()
    for case in load(name):
        if case["method"] in skip:
            continue
        run_case(standin, obj, prefix, case)
        ran.add(case["method"])
    return ran
