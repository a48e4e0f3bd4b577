#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program with the words given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${ZARN2_BUILD_DIR:-$root/build}/runner/zarn2" "$@"
