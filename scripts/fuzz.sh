#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of the network-facing parsers.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 60 s each; targets: frames response script rtde_package rtde_greeting)
# Corpora grow in fuzz/corpus-<target>/ (not committed); seeds are in fuzz/seeds/.
#   FUZZ_COVERAGE=1 scripts/fuzz.sh 0 TARGET
# instead runs the seeds and corpus once on a coverage build and prints the
# line coverage of the target's sources (build/fuzz/coverage-<target>.txt).
# Needs clang++ with libFuzzer (Debian: clang, libclang-rt-14-dev; llvm for coverage).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(frames response script rtde_package rtde_greeting)
out=build/fuzz
mkdir -p "$out"
CXX=${FUZZ_CXX:-clang++}
flags=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
       -DASIO_STANDALONE -DASIO_NO_DEPRECATED -Iinclude -Isrc)
sdk_sources=(src/rpc/sof_frame.cpp src/rpc/request_id.cpp src/rpc/json_rpc.cpp src/rpc/connector_asio.cpp src/link/link_io.cpp
             src/core/log.cpp src/core/error.cpp src/core/error_code_texts.cpp src/core/enum_json.cpp src/core/json_depth.cpp)
rtde_sources=(src/rtde/package_dispatcher.cpp src/rtde/package_codec.cpp src/rtde/topic_table.cpp
              src/rtde/input_parser.cpp src/rtde/output_builder.cpp src/rpc/sof_frame.cpp
              src/core/enum_json.cpp src/core/records_json.cpp src/core/log.cpp src/core/json_depth.cpp)
for target in "${targets[@]}"; do
  case "$target" in
    frames) sources=(fuzz/fuzz_frames.cpp src/rpc/sof_frame.cpp) ;;
    response) sources=(fuzz/fuzz_response.cpp "${sdk_sources[@]}") ;;
    rtde_package) sources=(fuzz/fuzz_rtde_package.cpp "${rtde_sources[@]}") ;;
    rtde_greeting) sources=(fuzz/fuzz_rtde_greeting.cpp src/rtde/greeting.cpp) ;;
    script) sources=(fuzz/fuzz_script.cpp src/script/script_framing.cpp src/script/script_message.cpp src/core/json_depth.cpp) ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
  esac
  corpus=fuzz/corpus-$target
  mkdir -p "$corpus"
  seeds=$( [ -d "fuzz/seeds/$target" ] && echo "fuzz/seeds/$target" || true)
  if [ "${FUZZ_COVERAGE:-0}" = 1 ]; then
    echo "== coverage of fuzz_$target over its seeds and corpus"
    "$CXX" "${flags[@]}" -fprofile-instr-generate -fcoverage-mapping "${sources[@]}" -o "$out/cov_$target"
    rm -f "$out/cov_$target".*.profraw
    # shellcheck disable=SC2086
    LLVM_PROFILE_FILE="$out/cov_$target.%p.profraw" "$out/cov_$target" -runs=0 -timeout=10 "$corpus" $seeds \
      >/dev/null 2>&1
    llvm-profdata merge -sparse "$out/cov_$target".*.profraw -o "$out/cov_$target.profdata"
    llvm-cov report "$out/cov_$target" -instr-profile="$out/cov_$target.profdata" "${sources[@]}" src/rpc/*.h \
      | tee "$out/coverage-$target.txt"
    continue
  fi
  echo "== building fuzz_$target"
  "$CXX" "${flags[@]}" "${sources[@]}" -o "$out/fuzz_$target"
  echo "== running fuzz_$target for ${seconds}s"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$out/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/crash-$target-" "$corpus" $seeds
done
echo "fuzz: done (run again with: bash scripts/fuzz.sh SECONDS [TARGET...])"
