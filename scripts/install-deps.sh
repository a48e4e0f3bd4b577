#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Runs apt-get update once, and only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libstb-dev libimgui-dev libboost-context-dev
  libz80ex-dev libnice-dev libcurl4-openssl-dev libunwind-dev zlib1g-dev libssl-dev
  xvfb xauth zenity ffmpeg
  fonts-karla fonts-roboto-unhinted xdotool xclip iproute2 libgl1-mesa-dri libxdamage-dev
)
# The sanitizer and fuzz builds (scripts/sanitize.sh, scripts/fuzz.sh) use
# clang with its sanitizer and libFuzzer runtimes.
if [ "${1:-}" = "--clang" ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
