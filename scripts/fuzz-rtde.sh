#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of the real-time channel's parsers.
#   scripts/fuzz-rtde.sh [SECONDS] [TARGET...]  (default: 30 s each; targets: rtde_package rtde_greeting)
# Corpora grow in fuzz/corpus-<target>/ (not committed). Needs clang++ with libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(rtde_package rtde_greeting)
out=build/fuzz
mkdir -p "$out"
CXX=${FUZZ_CXX:-clang++}
flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Iinclude -Isrc)
codec_sources=(src/rtde/package_dispatcher.cpp src/rtde/package_codec.cpp src/rtde/topic_table.cpp
               src/rtde/input_parser.cpp src/rtde/output_builder.cpp src/rpc/sof_frame.cpp
               src/core/enum_json.cpp src/core/records_json.cpp src/core/log.cpp)
for target in "${targets[@]}"; do
  case "$target" in
    rtde_package) sources=(fuzz/rtde_package_fuzz.cpp "${codec_sources[@]}") ;;
    rtde_greeting) sources=(fuzz/rtde_greeting_fuzz.cpp src/rtde/greeting.cpp) ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
  esac
  echo "== building ${target}_fuzz"
  "$CXX" "${flags[@]}" "${sources[@]}" -o "$out/${target}_fuzz"
  corpus=fuzz/corpus-$target
  mkdir -p "$corpus"
  echo "== running ${target}_fuzz for ${seconds}s"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$out/crash-$target-" "$corpus"
done
