/*
 * Computes SHA-1 digests over input given in any number of pieces. sha1_init sets the starting
 * state. sha1_update gathers bytes into 64-byte blocks and compresses each full one with
 * sha1_block. sha1_final pads the message and writes the five state words big-endian. Calls go
 * init, updates, final, and a context needs init again after final.
 */
#include "runner/startup/sha1.h"

#include <cstring>

namespace {

// Only shifts of 1, 5 or 30 are passed here, so neither side shifts by 32.
uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// One 512-bit block: the 80-round compression of FIPS 180-1, section 7.
void sha1_block(uint32_t h[5], const uint8_t* p) {
    uint32_t w[80];
    // Input bytes become big-endian words: 01 02 03 04 reads as 0x01020304.
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(p[4 * t]) << 24 | uint32_t(p[4 * t + 1]) << 16 | uint32_t(p[4 * t + 2]) << 8 | p[4 * t + 3];
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t temp = rotl(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    // Adds the block's result to the running state, so each block depends on all earlier ones.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}  // namespace

void sha1_init(Sha1Context& c) {
    c.h[0] = 0x67452301;
    c.h[1] = 0xEFCDAB89;
    c.h[2] = 0x98BADCFE;
    c.h[3] = 0x10325476;
    c.h[4] = 0xC3D2E1F0;
    c.length = 0;
    c.block_used = 0;
}

void sha1_update(Sha1Context& c, const void* data, size_t bytes) {
    // Nothing to add (an empty buffer may come with a null pointer, which
    // memcpy must not be handed even for zero bytes).
    if (bytes == 0) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    c.length += bytes;
    // Tops up a partial block first. With 60 used and 10 given, 4 bytes finish the block and the
    // other 6 start the next.
    if (c.block_used) {
        size_t take = 64 - c.block_used;
        if (take > bytes) take = bytes;
        std::memcpy(c.block + c.block_used, p, take);
        c.block_used += uint32_t(take);
        p += take;
        bytes -= take;
        if (c.block_used < 64) return;
        sha1_block(c.h, c.block);
        c.block_used = 0;
    }
    for (; bytes >= 64; p += 64, bytes -= 64) sha1_block(c.h, p);
    std::memcpy(c.block, p, bytes);
    c.block_used = uint32_t(bytes);
}

void sha1_final(Sha1Context& c, uint8_t out[20]) {
    // Padding: a 1 bit, zeros up to 56 bytes mod 64, the length in bits (big-endian).
    uint64_t bits = c.length * 8;
    uint8_t pad[72] = {0x80};
    // The length bytes must end on a 64-byte boundary: 55 used gives 1 pad byte, while 56 used
    // gives 64, spilling into a second block.
    size_t pad_bytes = (c.block_used < 56 ? 56 : 120) - c.block_used;
    for (int i = 0; i < 8; ++i) pad[pad_bytes + i] = uint8_t(bits >> (56 - 8 * i));
    uint64_t length = c.length;
    sha1_update(c, pad, pad_bytes + 8);
    // sha1_update counted the padding, so this puts back the message's own length.
    c.length = length;
    for (int i = 0; i < 5; ++i) {
        out[4 * i] = uint8_t(c.h[i] >> 24);
        out[4 * i + 1] = uint8_t(c.h[i] >> 16);
        out[4 * i + 2] = uint8_t(c.h[i] >> 8);
        out[4 * i + 3] = uint8_t(c.h[i]);
    }
}

void sha1_digest(const void* data, size_t bytes, uint8_t out[20]) {
    Sha1Context c;
    sha1_init(c);
    sha1_update(c, data, bytes);
    sha1_final(c, out);
}

std::string sha1_hex(const uint8_t digest[20]) {
    static const char digits[] = "0123456789abcdef";
    std::string s(40, '0');
    for (int i = 0; i < 20; ++i) {
        // High nibble first: byte 0xa7 becomes "a7".
        s[2 * i] = digits[digest[i] >> 4];
        s[2 * i + 1] = digits[digest[i] & 15];
    }
    return s;
}
