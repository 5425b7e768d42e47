"""The module as a whole: import, version refusal, registration order, names."""
import importlib
import pathlib
import subprocess

import pytest

import pymorv_sdk as m
from child_helpers import run_python

CLASSES = [
    "RuntimeMachine", "SystemInfo", "Math", "Serial", "Socket", "RegisterControl",
    "RobotInterface", "RobotConfig", "MotionControl", "ForceControl", "IoControl", "SyncMove",
    "RobotAlgorithm", "RobotManage", "RobotState", "Trace", "MorvApi", "RpcClient",
    "RtdeClient", "ScriptClient", "ScriptWriter", "InputParser", "OutputBuilder",
]
ENUMS = [
    "MorvErrorCodes", "RuntimeState", "RobotModeType", "SafetyModeType", "OperationalModeType",
    "RobotControlModeType", "JointServoModeType", "JointStateType", "StandardOutputRunState",
    "StandardInputAction", "SafetyInputAction", "SafetyOutputRunState", "TaskFrameType",
    "TraceLevel", "ForceControlState", "RefFrameType",
]
TAIL = ["RobotMsg", "RtdeRecipe", "MorvException", "errorCode2Str", "returnValue2Str"]
ORDER = CLASSES + ENUMS + TAIL


def registered_names():
    """Registered names in the order the module body created them."""
    return [name for name in vars(m) if name in ORDER]


def test_import_twice_gives_the_same_module():
    assert importlib.import_module("pymorv_sdk") is m
    assert m.__doc__ is None
    assert not hasattr(m, "__version__") and not hasattr(m, "version")


def test_registration_order():
    names = registered_names()
    # The real-time and script clients and their lent objects (rows 19-23)
    # come with those clients; everything else is registered, in order.
    assert names == [name for name in ORDER if name not in CLASSES[18:] or name in names]


def test_module_namespace_holds_only_registered_names_and_members():
    exported = {}
    for enum_name in ENUMS[:14]:
        for name, member in getattr(m, enum_name).__members__.items():
            exported[name] = member
    assert len(exported) == 121
    own = {name for name in vars(m) if not (name.startswith("__") and name.endswith("__"))}
    assert own == set(registered_names()) | set(exported)
    for name, member in exported.items():
        assert getattr(m, name) is member, name


@pytest.mark.parametrize("name, enum, value", [
    ("Running", "JointStateType", 4), ("PowerOff", "StandardInputAction", 8),
    ("PowerOn", "StandardInputAction", 7), ("Idle", "JointStateType", 2),
    ("ReducedMode", "SafetyOutputRunState", 5), ("SafeguardStop", "SafetyInputAction", 2),
    ("SystemEmergencyStop", "SafetyOutputRunState", 1), ("RobotEmergencyStop", "StandardOutputRunState", 8),
    ("Fault", "JointStateType", 3), ("Unknown", "JointServoModeType", -1),
    ("Position", "JointServoModeType", 3), ("Torque", "JointServoModeType", 4),
    ("Unassigned", "SafetyOutputRunState", 0), ("Stopped", "RuntimeState", 6),
])
def test_shared_member_names_end_as_the_last_enum_set_them(name, enum, value):
    member = getattr(m, name)
    assert type(member) is getattr(m, enum)
    assert member.value == value


def test_members_of_unexported_enums_are_no_module_attributes():
    for name in ("Stropping", "Starting", "Tool", "Path", "Base"):
        assert not hasattr(m, name)
    assert getattr(m, "None") is m.StandardOutputRunState.__members__["None"]
    assert m.MORV_OK is m.MorvErrorCodes.MORV_OK


def test_exception_class():
    assert issubclass(m.MorvException, Exception)
    assert m.MorvException.__module__ == "pymorv_sdk"
    assert m.MorvException.__name__ == "MorvException"


def test_text_functions():
    assert m.errorCode2Str(0) == "Debug message {}"
    assert m.errorCode2Str(True) == m.errorCode2Str(1)
    assert m.returnValue2Str(99999) == "Unkown error occurred."
    assert m.returnValue2Str(-5) == m.returnValue2Str(99999)
    assert m.errorCode2Str.__doc__ == "errorCode2Str(arg0: int) -> str\n\nConvert error code to string\n"
    assert m.returnValue2Str.__doc__ == "returnValue2Str(arg0: int) -> str\n\nConvert return value to string\n"


@pytest.mark.parametrize("call", [
    lambda: m.errorCode2Str(2.0), lambda: m.errorCode2Str("2"), lambda: m.errorCode2Str(2**31),
    lambda: m.errorCode2Str(arg0=2), lambda: m.returnValue2Str(), lambda: m.returnValue2Str(1, 2),
])
def test_text_functions_refuse_other_arguments(call):
    with pytest.raises(TypeError):
        call()


def test_unregistered_attributes_are_refused():
    with pytest.raises(AttributeError):
        m.RobotMsg().colour = 1
    with pytest.raises(AttributeError):
        m.TraceLevel.INFO.colour = 1


def test_an_object_made_by_new_alone_refuses_every_method():
    # In a child: an object whose __init__ never ran would hand its methods and
    # fields uninitialised memory (a crash, a hang or garbage).
    script = """
        import pymorv_sdk as m, re, sys
        for name in sys.argv[1:]:
            cls = getattr(m, name)
            obj = cls.__new__(cls)
            for member, value in sorted(vars(cls).items()):
                if member.startswith("_") or not (callable(value) or isinstance(value, property)):
                    continue
                try:
                    got = getattr(obj, member)
                    if callable(value):
                        # As many arguments as the first signature takes: a
                        # call with another count is refused before self is read.
                        signature = next(line for line in value.__doc__.splitlines() if "(self" in line)
                        got(*[None] * len(re.findall(r"\\barg\\d+:", signature)))
                except TypeError as error:
                    assert "not initialised" in str(error), (name, member, str(error))
                else:
                    raise AssertionError((name, member))
        print("refused")
    """
    out = run_python(script, *CLASSES, "RobotMsg", "RtdeRecipe")
    assert (out.returncode, out.stdout) == (0, "refused\n"), out.stderr[-2000:]


def other_interpreters():
    """Installed CPython interpreters of another minor version than this one's."""
    import sys
    own = "%d.%d" % sys.version_info[:2]
    found = []
    versions = pathlib.Path.home() / ".pyenv" / "versions"
    for path in sorted(versions.glob("3.*/bin/python3")) if versions.is_dir() else []:
        minor = ".".join(path.parts[-3].split(".")[:2])
        if minor != own and minor not in [f[0] for f in found]:
            found.append((minor, path))
    return found


@pytest.mark.parametrize("minor, python", other_interpreters() or [pytest.param(None, None, marks=pytest.mark.skip(
    reason="no other Python minor version installed"))])
def test_other_interpreter_version_is_refused(minor, python):
    import sys
    own = "%d.%d" % sys.version_info[:2]
    # Loaded by path (the file name carries this interpreter's tag); lazy
    # binding lets the entry point run even where the other version lacks a symbol.
    script = (
        "import importlib.machinery as mc, importlib.util as u, os, sys\n"
        "sys.setdlopenflags(os.RTLD_LAZY)\n"
        "path = sys.argv[1]\n"
        "spec = u.spec_from_file_location('pymorv_sdk', path, loader=mc.ExtensionFileLoader('pymorv_sdk', path))\n"
        "try:\n"
        "    u.module_from_spec(spec)\n"
        "except ImportError as e:\n"
        "    print(e)\n"
        "else:\n"
        "    print('imported')\n"
    )
    out = subprocess.run([str(python), "-c", script, m.__file__], capture_output=True, text=True, timeout=60)
    text = out.stdout.strip()
    version = subprocess.run([str(python), "-c", "import sys; print(sys.version)"], capture_output=True,
                             text=True, timeout=60).stdout.strip()
    assert text == ("Python version mismatch: module was compiled for Python %s, but the interpreter "
                    "version is incompatible: %s." % (own, version))
