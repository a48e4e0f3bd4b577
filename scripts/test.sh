#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and benchmark.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${ZARN2_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)" "$@"
