#!/usr/bin/env bash
# Soaks the real-time client against the stand-in: per transport (TCP,
# Unix-domain, UDP) SECONDS of 1 kHz receive and 1 kHz publish at once.
# Passes with no crash, no interleaved or broken frame at the stand-in, no
# failed publish and no time-out.
#   scripts/soak-rtde.sh [SECONDS] [FLAVOUR]   (default: 600 s, release)
# The test suite runs the same soak for 1.5 s per transport.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
flavour=${2:-release}
bash scripts/build.sh "$flavour" test_rtde >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
RTDE_SOAK_SECONDS="$seconds" "build/$flavour/tests/test_rtde" --gtest_brief=1 \
  --gtest_filter='*SoakReceiveAndPublishAtOneKilohertz*' >"$log" 2>&1 || status=$?
grep -E '^soak |Failure|FAILED' "$log" || true
if [ "$status" -ne 0 ]; then
  echo "soak-rtde: FAILED (exit $status)" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
echo "soak-rtde: passed, ${seconds} s per transport"
