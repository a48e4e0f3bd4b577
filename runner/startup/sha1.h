// SHA-1 as FIPS 180-1 defines it.  Used to recognise the cartridge image and
// to fingerprint snapshots and state files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sha1Context {
    uint32_t h[5];
    uint64_t length;       // bytes hashed so far
    uint8_t block[64];     // the unfinished block
    uint32_t block_used;
};

void sha1_init(Sha1Context& c);
void sha1_update(Sha1Context& c, const void* data, size_t bytes);
void sha1_final(Sha1Context& c, uint8_t out[20]);

// The SHA-1 of `bytes` bytes at data (any count, 0 included) into out.
void sha1_digest(const void* data, size_t bytes, uint8_t out[20]);
// 40 lowercase hexadecimal characters, two per byte in digest order.
std::string sha1_hex(const uint8_t digest[20]);
