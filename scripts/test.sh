#!/usr/bin/env bash
# Sets up the machine and runs every test: the C++ suites in a normal build,
# again under AddressSanitizer + UndefinedBehaviorSanitizer, the threaded
# suites under ThreadSanitizer, and the Python suite when the module exists.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}

export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

echo "== release build and tests"
bash scripts/build.sh release
rm -rf build/release/test-results
ctest --test-dir build/release --output-on-failure -j "$jobs"
python3 scripts/list-skipped.py build/release

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
rm -rf build/asan/test-results
ctest --test-dir build/asan --output-on-failure -j "$jobs"
python3 scripts/list-skipped.py build/asan

# Suites with threads of their own also run under ThreadSanitizer.
threaded=$(cat tests/threaded_suites.txt 2>/dev/null | tr '\n' '|' | sed 's/|$//')
if [ -n "$threaded" ]; then
  echo "== ThreadSanitizer ($threaded)"
  suites=$(grep -v '^ *$' tests/threaded_suites.txt | sed 's/^/test_/')
  # shellcheck disable=SC2086
  bash scripts/build.sh tsan $suites
  rm -rf build/tsan/test-results
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L "^($threaded)\$"
  python3 scripts/list-skipped.py build/tsan
fi

echo "== fuzz targets (short run)"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"

if [ -f pyproject.toml ] && [ -d tests/python ]; then
  echo "== Python module"
  bash scripts/python-test.sh
fi
