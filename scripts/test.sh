#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and benchmark.  At
# its end (also when a stage fails) it prints how long each stage took and
# how many tests the test programs ran, as gtest counted them.  Words are
# passed to ctest (e.g. -R test_state, -L unit).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZARN2_BUILD_DIR:-$root/build}"

names=()
seconds=()
current=""
tests_ran=0
started=0
micros() { local t="$EPOCHREALTIME"; echo "${t/./}"; }
since() { local took=$(( $(micros) - $1 )); printf '%d.%d' $((took / 1000000)) $((took % 1000000 / 100000)); }
stage() {
  current="$1"
  shift
  started="$(micros)"
  "$@"
  names+=("$current")
  seconds+=("$(since "$started")")
  current=""
}
summary() {
  local status=$?
  echo
  echo "Stage times:"
  local i
  for i in "${!names[@]}"; do
    printf '  %-14s %7s s\n' "${names[$i]}" "${seconds[$i]}"
  done
  if [ -n "$current" ]; then
    printf '  %-14s %7s s (failed)\n' "$current" "$(since "$started")"
  fi
  # Every test program prints "[==========] N tests from M test suites ran."
  # once per process; their sum is the number of tests that ran.
  local log="$build/Testing/Temporary/LastTest.log"
  if [ "$tests_ran" = 1 ] && [ -f "$log" ]; then
    awk '/^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\./ { tests += $2; programs += 1 }
         END { printf "Tests run: %d, in %d test program runs\n", tests, programs }' "$log"
  fi
  exit "$status"
}
trap summary EXIT

"$root/scripts/check-cmake-args.sh"
stage "package check" "$root/scripts/install-deps.sh"
stage "configure" "$root/scripts/build.sh" configure
stage "build" "$root/scripts/build.sh" compile
cd "$build"
tests_ran=1
stage "tests" ctest --output-on-failure -j "$(nproc)" "$@"
