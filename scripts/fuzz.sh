#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (plus ASan and UBSan) and
# runs each for a short time.
#   scripts/fuzz.sh [SECONDS]   (default 30 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
out=build/fuzz
mkdir -p "$out"
common=(src/rtde/package_dispatcher.cpp src/rtde/package_codec.cpp src/rtde/topic_table.cpp
        src/rtde/input_parser.cpp src/rtde/output_builder.cpp src/rtde/greeting.cpp
        src/rpc/sof_frame.cpp src/core/enum_json.cpp src/core/records_json.cpp src/core/log.cpp)
flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Iinclude -Isrc)
for target in rtde_package_fuzz rtde_greeting_fuzz; do
  clang++ "${flags[@]}" "fuzz/$target.cpp" "${common[@]}" -o "$out/$target"
  mkdir -p "$out/corpus-$target"
  "$out/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$out/corpus-$target"
done
