#!/usr/bin/env bash
# Sets up the machine, builds the SDK and runs the main example.
#   scripts/run-example.sh [HOST PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release
exec build/release/examples/core_demo "$@"
