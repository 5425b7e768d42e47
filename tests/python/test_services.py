"""RuntimeMachine, RegisterControl, Math, Serial and Socket through the
bindings: their conformance tables against the stand-in, and the argument
conversions that refuse a call before anything is sent."""
import json
import math
import struct

import pytest

import conformance
import pymorv_sdk as m

METHODS = {
    m.RuntimeMachine: """newTask deleteTask detachTask isTaskAlive nop setPlanContext gotoLine
        getAdvancePlanContext getAdvancePtr getMainPtr getPlanContext getExecutionStatus loadProgram runProgram
        start stop abort pause step setResumeWait resume getStatus setBreakPoint removeBreakPoint
        clearBreakPoints timerStart timerStop timerReset timerDelete getTimer triggBegin triggEnd
        triggInterrupt getTriggInterrupts""",
    m.Math: """poseAdd poseSub interpolatePose poseTrans poseTransInv poseInverse poseDistance
        poseAngleDistance poseEqual transferRefFrame poseRotation rpyToQuaternion quaternionToRpy
        tcpOffsetIdentify calibrateCoordinate calculateCircleFourthPoint""",
    m.Serial: """serialOpen serialClose serialReadByte serialReadByteList serialReadString serialSendByte
        serialSendInt serialSendLine serialSendString serialSendAllString""",
    m.Socket: """socketOpen socketClose socketReadAsciiFloat socketReadBinaryInteger socketReadByteList
        socketReadString socketReadAllString socketSendByte socketSendInt socketSendLine socketSendString
        socketSendAllString""",
    m.RegisterControl: """getBoolInput setBoolInput getInt32Input setInt32Input getFloatInput setFloatInput
        getDoubleInput setDoubleInput getBoolOutput setBoolOutput getInt32Output setInt32Output getFloatOutput
        setFloatOutput getDoubleOutput setDoubleOutput getInt16Register setInt16Register variableUpdated
        hasNamedVariable getNamedVariableType getBool setBool getVecChar setVecChar getInt32 setInt32
        getVecInt32 setVecInt32 getFloat setFloat getVecFloat setVecFloat getDouble setDouble getVecDouble
        setVecDouble getString setString clearNamedVariable modbusAddSignal modbusDeleteSignal
        modbusDeleteAllSignals modbusGetSignalStatus modbusGetSignalNames modbusGetSignalTypes
        modbusGetSignalValues modbusGetSignalErrors modbusSendCustomCommand modbusSetDigitalInputAction
        modbusSetOutputRunstate modbusSetOutputSignal modbusSetOutputSignalPulse
        modbusSetSignalUpdateFrequency""",
}
GETTERS = {m.RuntimeMachine: "getRuntimeMachine", m.Math: "getMath", m.Serial: "getSerial",
           m.Socket: "getSocket", m.RegisterControl: "getRegisterControl"}

# The tables write bytes as signed integers; Python passes and receives them as
# one-character strings of the byte's value. Method -> index of that argument.
CHAR_ARGUMENT = {"serialSendByte": 0, "socketSendByte": 0, "serialSendAllString": 1,
                 "socketSendAllString": 1, "setVecChar": 1, "getVecChar": 1}
CHAR_RESULT = {"getVecChar"}


def as_char(value):
    return [as_char(v) for v in value] if isinstance(value, list) else chr(value & 0xFF)


def with_chars(case):
    method = case["method"]
    if method not in CHAR_ARGUMENT:
        return case
    case = dict(case, args=list(case["args"]))
    index = CHAR_ARGUMENT[method]
    case["args"][index] = as_char(case["args"][index])
    if method in CHAR_RESULT:
        case["expected"] = as_char(case["expected"])
    return case


@pytest.fixture
def client(standin):
    client = m.RpcClient()
    client.setRequestTimeout(2000)
    assert client.connect("127.0.0.1", standin.port) == 0
    assert client.login("user", "password") == 0
    yield client
    client.disconnect()


@pytest.mark.parametrize("cls", list(METHODS), ids=lambda c: c.__name__)
def test_every_method_is_bound_once_in_order(cls):
    names = [n for n in vars(cls) if not n.startswith("_")]
    assert names == METHODS[cls].split()


@pytest.mark.parametrize("cls", list(METHODS), ids=lambda c: c.__name__)
def test_conformance_table(standin, client, cls):
    name = cls.__name__
    obj = getattr(client, GETTERS[cls])()
    ran = set()
    for case in conformance.load(name):
        conformance.run_case(standin, obj, name, with_chars(case))
        ran.add(case["method"])
    assert ran == set(METHODS[cls].split())


@pytest.mark.parametrize("cls", list(METHODS), ids=lambda c: c.__name__)
def test_objects_made_from_python_refuse_calls(cls):
    obj = cls()
    first = METHODS[cls].split()[0]
    args = {m.RuntimeMachine: [True], m.Math: [[0.0] * 6, [0.0] * 6], m.Serial: ["d", 9600, 1.0, 0, "s"],
            m.Socket: ["127.0.0.1", 1, "s"], m.RegisterControl: [0]}[cls]
    with pytest.raises(m.MorvException):
        getattr(obj, first)(*args)


POSE = [0.1, 0.2, 0.3, 0.0, 0.0, 0.0]
# (class, method, arguments, exception, message or None); nothing may be sent.
REFUSED = [
    (m.RegisterControl, "getBoolInput", [-1], TypeError, None),
    (m.RegisterControl, "getBoolInput", [2 ** 32], TypeError, None),
    (m.RegisterControl, "getBoolInput", [1.0], TypeError, None),
    (m.RegisterControl, "setInt16Register", [0, 40000], TypeError, None),
    (m.RegisterControl, "setInt16Register", [0, -32769], TypeError, None),
    (m.RegisterControl, "setInt16Register", [-1, 5], TypeError, None),
    (m.RegisterControl, "modbusSetOutputSignal", ["s", 65536], TypeError, None),
    (m.RegisterControl, "modbusSetOutputSignal", ["s", -1], TypeError, None),
    (m.RegisterControl, "modbusSetOutputSignalPulse", ["s", 70000, 1.0], TypeError, None),
    (m.RegisterControl, "modbusSendCustomCommand", ["127.0.0.1", 1, 6, [0, 256]], TypeError, None),
    (m.RegisterControl, "modbusSendCustomCommand", ["127.0.0.1", 1, 6, [-1]], TypeError, None),
    (m.RegisterControl, "modbusSetDigitalInputAction", ["r", "s", 1], TypeError, None),
    (m.RegisterControl, "modbusSetOutputRunstate", ["r", "s", 1], TypeError, None),
    (m.RegisterControl, "variableUpdated", ["k", -1], TypeError, None),
    (m.RegisterControl, "setFloat", ["k", "0.5"], TypeError, None),
    (m.RegisterControl, "setVecChar", ["k", "ab"], TypeError, None),
    (m.RegisterControl, "setVecChar", ["k", [65]], TypeError, None),
    (m.RegisterControl, "setVecChar", ["k", ["ab"]], ValueError,
     "Expected a character, but multi-character string found"),
    (m.RegisterControl, "setVecChar", ["k", [""]], ValueError, "Cannot convert empty string to a character"),
    (m.RegisterControl, "getVecChar", ["k", ["\u0100"]], ValueError, "Character code point not in range(0x100)"),
    (m.Serial, "serialSendByte", [None, "s"], ValueError, "Cannot convert None to a character"),
    (m.Serial, "serialSendByte", ["", "s"], ValueError, "Cannot convert empty string to a character"),
    (m.Serial, "serialSendByte", ["ab", "s"], ValueError, "Expected a character, but multi-character string found"),
    (m.Serial, "serialSendByte", ["\u20ac", "s"], ValueError, "Character code point not in range(0x100)"),
    (m.Serial, "serialSendByte", [65, "s"], TypeError, None),
    (m.Serial, "serialSendAllString", [True, "ab", "s"], TypeError, None),
    (m.Serial, "serialOpen", ["d", 9600, "1", 0, "s"], TypeError, None),
    (m.Socket, "socketSendByte", ["\U0001F600", "s"], ValueError, "Character code point not in range(0x100)"),
    (m.Socket, "socketSendByte", ["xy", "s"], ValueError, "Expected a character, but multi-character string found"),
    (m.Socket, "socketSendAllString", [True, b"ab", "s"], TypeError, None),
    (m.Socket, "socketSendAllString", [True, ["a", "\u0101"], "s"], ValueError,
     "Character code point not in range(0x100)"),
    (m.Math, "transferRefFrame", [POSE, [0.0, 1.0], 0], TypeError, None),
    (m.Math, "transferRefFrame", [POSE, [0.0, 1.0, 2.0, 3.0], 0], TypeError, None),
    (m.Math, "transferRefFrame", [POSE, "abc", 0], TypeError, None),
    (m.RuntimeMachine, "getPlanContext", [2 ** 31], TypeError, None),
    (m.RuntimeMachine, "gotoLine", [1.5], TypeError, None),
]


@pytest.mark.parametrize("cls, method, args, error, message", REFUSED,
                         ids=["%s-%d" % (row[1], i) for i, row in enumerate(REFUSED)])
def test_conversion_refuses(standin, client, cls, method, args, error, message):
    obj = getattr(client, GETTERS[cls])()
    before = len(standin.requests())
    with pytest.raises(error) as caught:
        getattr(obj, method)(*args)
    if message is not None:
        assert str(caught.value) == message
    assert len(standin.requests()) == before


def test_keyword_arguments_are_refused(standin, client):
    before = len(standin.requests())
    with pytest.raises(TypeError):
        client.getRuntimeMachine().getTimer(name="t")
    assert len(standin.requests()) == before


def last_params(standin):
    return json.loads(standin.requests()[-1]).get("params")


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


# (class, method, arguments, the sent parameter, its value)
ACCEPTED = [
    (m.Serial, "serialSendByte", ["\x80", "s"], "value", -128),
    (m.Serial, "serialSendByte", ["\xe9", "s"], "value", -23),
    (m.Socket, "socketSendByte", ["\0", "s"], "value", 0),
    (m.Serial, "serialSendAllString", [True, list("ab\xff"), "s"], "str", [97, 98, -1]),
    (m.Socket, "socketSendAllString", [False, ("x",), "s"], "str", [120]),
    (m.RegisterControl, "setVecChar", ["k", ["\x7f", "\x80"]], "value", [127, -128]),
    (m.RegisterControl, "setInt16Register", [0, 32767], "value", 32767),
    (m.RegisterControl, "setInt16Register", [0, -32768], "value", -32768),
    (m.RegisterControl, "getBoolInput", [2 ** 32 - 1], "address", 2 ** 32 - 1),
    (m.RegisterControl, "modbusSetOutputSignal", ["s", 65535], "value", 65535),
    (m.RegisterControl, "modbusSetOutputSignalPulse", ["s", 0, 1], "value", 0),
    (m.RegisterControl, "variableUpdated", ["k", 2 ** 64 - 1], "since", 2 ** 64 - 1),
    (m.RegisterControl, "setFloat", ["k", 1], "value", 1.0),
    (m.RegisterControl, "setFloatOutput", [0, 1.1], "value", single(1.1)),
    (m.RegisterControl, "setVecFloat", ["k", (0.3,)], "value", [single(0.3)]),
    (m.Serial, "serialOpen", ["d", 9600, 1.2, 0, "s"], "stop_bits", single(1.2)),
    (m.Math, "transferRefFrame", [POSE, (0, 0, 1), 0], "V_in_a", [0.0, 0.0, 1.0]),
    (m.RegisterControl, "modbusSetDigitalInputAction", ["r", "s", m.StandardInputAction(1)], "action",
     "Handguide"),
]


@pytest.mark.parametrize("cls, method, args, key, sent", ACCEPTED,
                         ids=["%s-%d" % (row[1], i) for i, row in enumerate(ACCEPTED)])
def test_conversion_accepts(standin, client, cls, method, args, key, sent):
    try:
        getattr(getattr(client, GETTERS[cls])(), method)(*args)
    except m.MorvException:
        pass  # the stand-in may refuse a value (an address beyond its registers); the request is the point
    got = last_params(standin)[key]
    assert conformance.same(got, sent), (got, sent)


def test_float_results_hold_single_precision(standin, client):
    registers = client.getRegisterControl()
    for method, args in (("getFloatInput", [0]), ("getFloatOutput", [0]), ("getFloat", ["f", 0.0])):
        standin.set_result("RegisterControl." + method, 0.1)
        got = getattr(registers, method)(*args)
        assert type(got) is float and got == single(0.1) and got != 0.1


def test_vec_char_results_are_characters_of_the_byte_values(standin, client):
    standin.set_result("RegisterControl.getVecChar", [-128, -1, 0, 65, 127])
    got = client.getRegisterControl().getVecChar("k", [])
    assert got == ["\x80", "\xff", "\0", "A", "\x7f"]
    assert all(type(c) is str and len(c) == 1 for c in got)


def test_values_written_read_back(client):
    registers = client.getRegisterControl()
    assert registers.setVecChar("bytes", ["\xfe", "z"]) == 0
    assert registers.getVecChar("bytes", []) == ["\xfe", "z"]
    assert registers.setInt16Register(3, -2) == 0 and registers.getInt16Register(3) == -2
    assert registers.setFloat("f", 0.1) == 0 and registers.getFloat("f", 0.0) == single(0.1)


def test_result_forms(standin, client):
    runtime = client.getRuntimeMachine()
    assert isinstance(runtime.getStatus(), m.RuntimeState)
    status = runtime.getExecutionStatus()
    assert type(status) is tuple and len(status) == 2 and all(type(s) is str for s in status)
    context = runtime.getPlanContext(0)
    assert type(context) is tuple and [type(x) for x in context] == [int, int, str]
    maths = client.getMath()
    composed = maths.poseTrans([1.0, 0.0, 0.0, 0.0, 0.0, math.pi / 2], [1.0, 0.0, 0.0, 0.0, 0.0, 0.0])
    assert composed == pytest.approx([1.0, 1.0, 0.0, 0.0, 0.0, math.pi / 2], abs=1e-9)
    pose, status = maths.tcpOffsetIdentify([POSE, POSE, POSE, POSE])
    assert type(pose) is list and type(status) is int
