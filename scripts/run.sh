#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), and runs it
# with the words given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/check-cmake-args.sh"
# Their output goes to stderr: the program's stdout (the options schema, the
# benchmark line) stays its own.
"$root/scripts/install-deps.sh" >&2
"$root/scripts/build.sh" program >&2
exec "${ZARN2_BUILD_DIR:-$root/build}/runner/zarn2" "$@"
