#!/usr/bin/env bash
# Checks ZARN2_CMAKE_ARGS before anything is installed or configured: a
# ZARN2_ROM_SHA1 it sets must be 40 hexadecimal digits.  An empty or cut
# value (sha1sum could not read the file it was given, say) would otherwise
# be configured and wipe the digest the tree was built with.  CMake takes a
# setting in one word (-DNAME=VALUE) or in two (-D NAME=VALUE); both are
# checked.  Prints why and exits with 2 when the value is not one; 0
# otherwise.
set -euo pipefail
set -f  # the words are not file patterns
after_d=false
# shellcheck disable=SC2086  # the arguments are split as build.sh splits them
for word in ${ZARN2_CMAKE_ARGS:-}; do
  setting="$word"
  if [ "$after_d" = true ]; then
    # The word after a lone -D is its setting, whatever it looks like.
    setting="-D$word"
    after_d=false
  elif [ "$word" = -D ]; then
    after_d=true
  fi
  case "$setting" in
    -DZARN2_ROM_SHA1=* | -DZARN2_ROM_SHA1:*=*)
      value="${setting#*=}"
      if ! [[ "$value" =~ ^[0-9A-Fa-f]{40}$ ]]; then
        echo "ZARN2_ROM_SHA1 must be 40 hexadecimal digits, not '$value' (did sha1sum read the cartridge image?); nothing was configured" >&2
        exit 2
      fi
      ;;
  esac
done
