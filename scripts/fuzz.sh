#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the address and undefined-
# behaviour sanitizers) into build-fuzz/, makes each one's seed corpus from
# the fixtures the tests use (each seed also cut to 8 bytes and to half,
# and one empty input), and runs each for a few minutes
# (ZARN2_FUZZ_SECONDS, default 180), ZARN2_FUZZ_JOBS targets at a time
# (default 1).  Words name the targets to run (default: all).  Any finding
# stops the script with the input in build-fuzz/fuzz/TARGET/crashes/; each
# target's log is build-fuzz/fuzz/TARGET/log.txt, and the end prints every
# target's executions per second and total.  Not part of the normal test run.
#
#   fuzz_state_file      a state file through the loader's checks
#   fuzz_snapshot        a snapshot blob through the parse, checks and restore
#   fuzz_sound           the sound section and each of its four blobs
#   fuzz_sound_machines  the four extra sound machines' blobs
#   fuzz_present         the presenter's state of a state file
#   fuzz_wire            the netplay datagram decoder
#   fuzz_session         a running session fed datagrams
#   fuzz_rollback        the rollback driver mid-match fed its peer's messages
#   fuzz_netplay_text    the sealed configuration, HOST:PORT, ICE signal files
#   fuzz_pack            the pack manifest, the release record, .pack_state
#   fuzz_zip             the pack part installer on a crafted archive
#   fuzz_hd_art          the HD art folder's names, index.tsv, patch names,
#                        in-between tables and sprite texts
#   fuzz_png             PNG loading
#   fuzz_launcher        the launcher's settings, test script and plan, and
#                        the menu's language file
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --clang
build="${ZARN2_FUZZ_DIR:-$root/build-fuzz}"
seconds="${ZARN2_FUZZ_SECONDS:-180}"
jobs="${ZARN2_FUZZ_JOBS:-1}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DZARN2_FUZZ=ON
fi
all=(fuzz_state_file fuzz_snapshot fuzz_sound fuzz_sound_machines fuzz_present fuzz_wire fuzz_session
     fuzz_rollback fuzz_netplay_text fuzz_pack fuzz_zip fuzz_hd_art fuzz_png fuzz_launcher)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi
cmake --build "$build" --target "${targets[@]}"

export UBSAN_OPTIONS="print_stacktrace=1"
# A small quarantine, no fill of fresh blocks and short allocation stacks:
# every input allocates afresh, and the defaults made each run touch new
# pages (a tenth of the speed); findings are reported all the same.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:max_malloc_fill_size=0:malloc_context_size=10}"

# One target: its seeds, then the run.  The code's own messages are closed
# off (-close_fd_mask=3); libFuzzer and the sanitizers keep theirs.
run_target() {
  local target="$1"
  local program="$build/tests/fuzz/$target"
  local work="$build/fuzz/$target"
  rm -rf "$work/seeds"
  mkdir -p "$work/seeds" "$work/corpus" "$work/crashes"
  ZARN2_FUZZ_SEEDS="$work/seeds" "$program" > /dev/null 2>&1
  echo "== $target: $(ls "$work/seeds" | wc -l) seeds, $seconds s"
  "$program" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -close_fd_mask=3 \
    -artifact_prefix="$work/crashes/" "$work/corpus" "$work/seeds" > "$work/log.txt" 2>&1
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

printf '%-22s %12s %14s  %s\n' target "execs/s" executions result
for target in "${targets[@]}"; do
  log="$build/fuzz/$target/log.txt"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=clean
  if grep -q -e '^==[0-9]*==ERROR' -e 'SUMMARY:' -e '^artifact_prefix=.*Test unit written' "$log"; then
    result="FINDING (see $log)"
    failed=1
  fi
  printf '%-22s %12s %14s  %s\n' "$target" "${rate:-?}" "${execs:-?}" "$result"
done
exit "$failed"
