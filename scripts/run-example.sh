#!/usr/bin/env bash
# Sets up the machine, builds what the main example needs and runs it: a
# Python program that connects, logs in and prints the robot names and the
# controller's system information.
#   scripts/run-example.sh             against the stand-in controller, started here
#   scripts/run-example.sh HOST PORT   against the controller at that address
# It builds the Python module and, without HOST PORT, the stand-in program
# (build/example/standin/morv_standin), side by side; nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
PY=${PYTHON:-python3}
export PIP_ROOT_USER_ACTION=ignore
bash scripts/install-deps.sh

standin_build="" standin_log=""
if [ "$#" -lt 2 ]; then
  standin_log=$(mktemp)
  trap 'rm -f "$standin_log"' EXIT
  bash scripts/build.sh example morv_standin >"$standin_log" 2>&1 &
  standin_build=$!
fi
"$PY" -m pip install --quiet --disable-pip-version-check --no-build-isolation .
if [ -n "$standin_build" ] && ! wait "$standin_build"; then
  cat "$standin_log" >&2
  echo "building the stand-in controller failed" >&2
  exit 1
fi

if [ "$#" -ge 2 ]; then
  exec "$PY" examples/python/system_info.py "$@"
fi

# The stand-in prints "PORT <n>" and serves until SIGTERM (or until its
# standard input, kept open by the coprocess pipe, closes).
coproc STANDIN { exec build/example/standin/morv_standin --port 0; }
standin_pid=$STANDIN_PID
stop_standin() {
  kill -TERM "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  rm -f "$standin_log"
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
