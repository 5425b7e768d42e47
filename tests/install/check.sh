#!/usr/bin/env bash
# Installs the SDK of a build tree into a fresh prefix, builds the consumer
# programs (C++ and C) against the installed package only, and runs them (the
# C++ one against the stand-in controller).
#   tests/install/check.sh BUILD_DIR STANDIN_PROGRAM [CMAKE_GENERATOR]
set -euo pipefail
build=$1 standin=$2 generator=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
standin_pid=""
cleanup() {
  if [ -n "$standin_pid" ]; then kill -TERM "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" --component sdk >/dev/null
prefix=$work/prefix
lib=$(ls "$prefix"/lib*/libmorv_sdk.so.* 2>/dev/null | head -n 1)
[ -n "$lib" ] || fail "no shared library installed"
[ -f "$prefix/include/morv/rpc/rpc_client.h" ] || fail "public headers missing"
# Only public headers, and none that needs the SDK's own dependencies.
if grep -rlE '#include <(asio|nlohmann|Eigen)' "$prefix/include"; then fail "a public header includes a private dependency"; fi
# Exported: the public classes; hidden: everything else.
nm -DC --defined-only "$lib" >"$work/symbols"
grep -q 'quor::morv_sdk::RpcClient::connect' "$work/symbols" || fail "RpcClient is not exported"
if grep -q 'quor::morv_sdk::packSofFrame' "$work/symbols"; then fail "an internal function is exported"; fi

gen=()
[ -n "$generator" ] && gen=(-G "$generator")
cmake -S "$here/consumer" -B "$work/build" "${gen[@]}" "-DCMAKE_PREFIX_PATH=$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror -pedantic" >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure"; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build"; }

"$work/build/c_consumer"

# The stand-in prints "PORT <n>" first and serves until its stdin closes.
coproc STANDIN { exec "$standin" --port 0; }
standin_pid=$STANDIN_PID
word="" port=""
read -r -t 10 word port <&"${STANDIN[0]}" && [ "$word" = PORT ] || fail "the stand-in did not start"
"$work/build/consumer" 127.0.0.1 "$port"
