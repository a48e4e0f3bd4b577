#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the address and undefined-
# behaviour sanitizers) into build-fuzz/, makes each one's seed corpus from
# the fixture game the tests use, and runs each for a few minutes
# (ZARN2_FUZZ_SECONDS, default 180).  Any finding stops the script with the
# input in build-fuzz/fuzz/TARGET/crashes/.  Not part of the normal test run.
#
#   fuzz_state_file   a state file through the loader's checks
#   fuzz_snapshot     a snapshot blob through the parse, checks and restore
#   fuzz_sound        the sound section and each of its four blobs
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --clang
build="${ZARN2_FUZZ_DIR:-$root/build-fuzz}"
seconds="${ZARN2_FUZZ_SECONDS:-180}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DZARN2_FUZZ=ON
fi
targets=(fuzz_state_file fuzz_snapshot fuzz_sound)
cmake --build "$build" --target "${targets[@]}"

export UBSAN_OPTIONS="print_stacktrace=1"
for target in "${targets[@]}"; do
  program="$build/tests/fuzz/$target"
  work="$build/fuzz/$target"
  rm -rf "$work/seeds"
  mkdir -p "$work/seeds" "$work/corpus" "$work/crashes"
  ZARN2_FUZZ_SEEDS="$work/seeds" "$program"
  echo "== $target: $(ls "$work/seeds" | wc -l) seeds, $seconds s"
  "$program" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/" "$work/corpus" "$work/seeds"
done
