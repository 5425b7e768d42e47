#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh [release|asan|tsan|example] [TARGET...]   (default: release, all targets)
# Build trees live in build/<flavour>; ccache is used when present.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
shift || true
case "$flavour" in
  release) extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) extra=(-DCMAKE_BUILD_TYPE=Debug "-DMORV_SANITIZE=address,undefined,float-cast-overflow" -DMORV_BUILD_BENCH=OFF) ;;
  tsan) extra=(-DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=thread -DMORV_BUILD_BENCH=OFF -DMORV_BUILD_EXAMPLES=OFF) ;;
  # The main job's stand-in program: quick to compile, no debug information,
  # no suites, benchmarks or examples.
  example) extra=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" -DMORV_BUILD_TESTS=OFF
                  -DMORV_BUILD_BENCH=OFF -DMORV_BUILD_EXAMPLES=OFF) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "build/$flavour" "${generator[@]}" "${extra[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "build/$flavour" -j "${JOBS:-$(nproc)}" "${targets[@]}"
