#!/usr/bin/env bash
# Installs the Python module pymorv_sdk into the current interpreter and runs
# the Python suite (tests/python) against it and the stand-in controller.
#   scripts/python-test.sh [pytest arguments]
# The module's build tree (build/python/) is kept, so a repeated run only
# rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
PY=${PYTHON:-python3}
export PIP_ROOT_USER_ACTION=ignore

# The stand-in controller program the tests start, from the release tree.
if [ -f standin/main.cpp ] && [ -z "${MORV_STANDIN:-}" ]; then
  if [ ! -f build/release/CMakeCache.txt ]; then
    bash scripts/build.sh release
  else
    cmake --build build/release --target morv_standin -j "${JOBS:-$(nproc)}" >/dev/null
  fi
fi

"$PY" -m pip install --quiet --disable-pip-version-check --no-build-isolation .
exec "$PY" -m pytest -q -p no:cacheprovider tests/python "$@"
