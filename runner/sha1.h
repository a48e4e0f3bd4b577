// SHA-1 (FIPS 180-1) of a byte buffer: the ROM check, the snapshot digests
// and the runner's state files use it.
#pragma once

#include <cstddef>
#include <cstdint>

// The 20-byte digest of `count` bytes at `bytes` (any count, 0 included).
void sha1_digest(const void* bytes, size_t count, uint8_t out[20]);
