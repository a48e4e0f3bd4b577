// Stands in for the ROM check's SHA-1 until it lands; a plain FIPS 180-1
// implementation so that the snapshot digests are already the real ones.
#include "runner/sha1.h"

#include <cstring>

namespace {

// Callers only pass 1, 5 and 30, so the right shift by 32 - n stays between 2 and 31 bits.
uint32_t rotl(uint32_t v, int n) { return v << n | v >> (32 - n); }

// Folds one 64-byte block into the five-word state h, reading the block as sixteen big-endian
// words.
void sha1_block(uint32_t h[5], const uint8_t* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               block[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
        else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
        else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
        else f = b ^ c ^ d, k = 0xCA62C1D6;
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        // Shifts the five working words down one place each round, with b rotated as it moves to
        // c.
        e = d, d = c, c = rotl(b, 30), b = a, a = t;
    }
    // Adds into the running state rather than replacing it, so blocks must be fed in message
    // order.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

}  // namespace

void sha1_digest(const void* bytes, size_t count, uint8_t out[20]) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t left = count;
    // Whole blocks are hashed straight from the input; only the last 0 to 63 bytes are copied.
    for (; left >= 64; left -= 64, p += 64) sha1_block(h, p);
    uint8_t tail[128] = {};
    if (left) std::memcpy(tail, p, left);
    tail[left] = 0x80;
    // With left 55, the 0x80 goes at 55 and the length at 56..63, so one block is enough; with
    // left 56, the length would overlap the 0x80, so two blocks are needed.
    size_t tail_bytes = left < 56 ? 64 : 128;
    uint64_t bits = uint64_t(count) * 8;
    // Writes the message length in bits as big-endian into the last eight tail bytes.
    for (int i = 0; i < 8; ++i) tail[tail_bytes - 1 - i] = uint8_t(bits >> (8 * i));
    for (size_t at = 0; at < tail_bytes; at += 64) sha1_block(h, tail + at);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = uint8_t(h[i] >> (24 - 8 * j));
}
