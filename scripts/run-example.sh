#!/usr/bin/env bash
# Sets up the machine, builds the SDK and its Python module, and runs the main
# example: a Python program that connects, logs in and prints the robot names
# and the controller's system information.
#   scripts/run-example.sh             against the stand-in controller, started here
#   scripts/run-example.sh HOST PORT   against the controller at that address
set -euo pipefail
cd "$(dirname "$0")/.."
PY=${PYTHON:-python3}
export PIP_ROOT_USER_ACTION=ignore
bash scripts/install-deps.sh
bash scripts/build.sh release
"$PY" -m pip install --quiet --disable-pip-version-check --no-build-isolation .

if [ "$#" -ge 2 ]; then
  exec "$PY" examples/python/system_info.py "$@"
fi

# The stand-in prints "PORT <n>" and serves until SIGTERM (or until its
# standard input, kept open by the coprocess pipe, closes).
coproc STANDIN { exec build/release/standin/morv_standin --port 0; }
standin_pid=$STANDIN_PID
stop_standin() {
  kill -TERM "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
}
trap stop_standin EXIT
word="" port=""
if read -r -t 10 word port <&"${STANDIN[0]}" && [ "$word" = "PORT" ]; then
  echo "stand-in controller on 127.0.0.1:$port"
else
  echo "the stand-in controller did not start" >&2
  exit 1
fi
"$PY" examples/python/system_info.py 127.0.0.1 "$port"
