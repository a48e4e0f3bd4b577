#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers
# (clang) into build-sanitize/ and runs them; any finding fails its test.
# Not part of the normal test run (scripts/test.sh): run it before an issue
# that touches a parser, a blob or a state section is resolved.  Words are
# passed to ctest (e.g. -R StateFiles).  ZARN2_SANITIZE_JOBS (default: the
# number of cores) sets how many jobs build and how many tests run at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" --clang
build="${ZARN2_SANITIZE_DIR:-$root/build-sanitize}"
jobs="${ZARN2_SANITIZE_JOBS:-$(nproc)}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DZARN2_SANITIZE=ON
fi
cmake --build "$build" -j "$jobs"

# The crash handler reports faults itself (its tests expect its report), so
# the address sanitizer leaves those signals alone.
export ASAN_OPTIONS="detect_leaks=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_stack_use_after_return=0"
# Tests that compare a child program's stderr must not see the list of
# suppressions used.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
# SDL loads the GL libraries and the X display's driver for a window and
# unloads them again; what they keep until the end would then be reported
# as leaks of unknown code.  Loaded from the start they stay.
preload=""
for lib in libGL.so.1 libGLX_mesa.so.0 dri/swrast_dri.so libudev.so.1; do
  for dir in /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu; do
    if [ -e "$dir/$lib" ]; then
      preload="$preload $dir/$lib"
      break
    fi
  done
done
export LD_PRELOAD="${preload# }"

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300 -LE bench "$@"
