#!/usr/bin/env bash
# Configures and builds the whole tree into build/.  ZARN2_CMAKE_ARGS (for
# example -DZARN2_ROM_SHA1=...) are passed to CMake; the tree is configured
# again whenever they are given.  "build.sh configure" only configures (when
# needed), "build.sh compile" only builds what is configured, and
# "build.sh program" configures and builds only the program (build/runner/zarn2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZARN2_BUILD_DIR:-$root/build}"
step="${1:-all}"
targets=()
if [ "$step" = program ]; then
  targets=(--target zarn2)
fi
if [ "$step" != compile ]; then
  "$root/scripts/check-cmake-args.sh"
  if [ ! -f "$build/build.ninja" ] || [ -n "${ZARN2_CMAKE_ARGS:-}" ]; then
    # shellcheck disable=SC2086  # the arguments are split on purpose
    cmake -S "$root" -B "$build" -G Ninja ${ZARN2_CMAKE_ARGS:-}
  fi
fi
if [ "$step" != configure ]; then
  cmake --build "$build" "${targets[@]}"
fi
