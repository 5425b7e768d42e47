#!/usr/bin/env bash
# Installs the Python module pymorv_sdk into the current interpreter and runs
# the Python suite (tests/python) against it and the stand-in controller.
#   scripts/python-test.sh [pytest arguments]
# The module's build tree (build/python/) is kept, so a repeated run only
# rebuilds what changed.
#   PYTHON_SANITIZE=1 scripts/python-test.sh
# instead builds the module with AddressSanitizer + UBSan (build/pyasan) and
# runs the suite on it from the build tree, the sanitizer runtimes preloaded.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
PY=${PYTHON:-python3}
export PIP_ROOT_USER_ACTION=ignore
jobs=${JOBS:-$(nproc)}

# The stand-in controller program the tests start, from the release tree.
if [ -z "${MORV_STANDIN:-}" ]; then
  bash scripts/build.sh release morv_standin >/dev/null
fi

if [ "${PYTHON_SANITIZE:-0}" = 1 ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B build/pyasan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug "-DMORV_SANITIZE=address,undefined,float-cast-overflow" \
    -DMORV_BUILD_PYTHON=ON -DMORV_BUILD_TESTS=OFF -DMORV_BUILD_BENCH=OFF -DMORV_BUILD_EXAMPLES=OFF \
    "-DPython_EXECUTABLE=$(command -v "$PY")" >/dev/null
  cmake --build build/pyasan --target pymorv_sdk -j "$jobs" >/dev/null
  # The interpreter itself is not instrumented: its leaks are not ours.
  export LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export PYTHONPATH="$PWD/build/pyasan/python${PYTHONPATH:+:$PYTHONPATH}"
else
  "$PY" -m pip install --quiet --disable-pip-version-check --no-build-isolation .
fi
# -rs lists every skipped test with its reason.
exec "$PY" -m pytest -q -rs -p no:cacheprovider tests/python "$@"
