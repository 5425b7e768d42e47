"""Prints the tests a ctest run skipped, with their reasons, from the suites'
reports (build/<flavour>/test-results/*.xml): ctest shows a suite in which
some tests skipped as passed.

    python3 scripts/list-skipped.py build/release
"""
import pathlib
import sys
import xml.etree.ElementTree as ET


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    skipped = []
    for report in sorted(pathlib.Path(argv[1], "test-results").glob("*.xml")):
        for case in ET.parse(report).iter("testcase"):
            if case.get("result") == "skipped" or case.find("skipped") is not None:
                reason = case.find("skipped")
                text = (reason.get("message") if reason is not None else "") or ""
                # gtest's message starts with "file:line" and "Skipped"; the reason follows.
                text = text.strip().splitlines()[-1] if text.strip() else ""
                skipped.append("%s: %s.%s: %s" % (report.stem, case.get("classname"), case.get("name"), text))
    print("skipped tests: %d" % len(skipped))
    for line in skipped:
        print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
