// SHA-256 (FIPS 180-4) of a downloaded pack archive, read in 1 MiB blocks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frontend/hdpack_parts.h"

namespace {

// One constant per compression round, added into t1 at round i of sha256_block.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The chaining value every digest starts from, copied into state by sha256_init.
constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The 1 MiB read buffer is allocated on the heap in hdpack_sha256_file rather than on the stack.
constexpr size_t kReadBlock = 1 << 20;

// Every caller passes n from 2 to 25, so 32 - n never becomes a 32-bit shift, which would be
// undefined.
inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

// Must run before the first update; resetting length and fill lets one Sha256 be reused.
void sha256_init(Sha256& sha) {
    std::memcpy(sha.state, kInitial, sizeof kInitial);
    sha.length = 0;
    sha.fill = 0;
}

// Folds one 64-byte block into state; the words are read big-endian and expanded to 64 before the
// rounds.
void sha256_block(uint32_t state[8], const uint8_t block[64]) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        // Big-endian: the bytes 01 02 03 04 give the word 0x01020304.
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // After the rounds these are added back into state, so each block builds on the previous
    // result.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// length counts every byte ever passed in; bytes short of a full block wait in sha.block. Example:
// fill 60 and size 10 take 4 bytes, compress that block, then keep the last 6 with fill 6.
void sha256_update(Sha256& sha, const uint8_t* data, size_t size) {
    sha.length += size;
    if (sha.fill) {
        const size_t take = std::min(size, 64 - sha.fill);
        std::memcpy(sha.block + sha.fill, data, take);
        sha.fill += take;
        data += take;
        size -= take;
        // The buffer is still short of 64 bytes, so the whole input was absorbed.
        if (sha.fill < 64) return;
        sha256_block(sha.state, sha.block);
        sha.fill = 0;
    }
    // Whole blocks are hashed straight from the caller's data, without copying.
    for (; size >= 64; data += 64, size -= 64) sha256_block(sha.state, data);
    std::memcpy(sha.block, data, size);
    sha.fill = size;
}

std::string sha256_finish(Sha256& sha) {
    // 0x80, zeros up to 56 bytes of the last block, the bit count big-endian.
    const uint64_t bits = sha.length * 8;
    // With fill 55 the 0x80 lands at byte 55 and the length still fits; with fill 56 it does not,
    // and another block is needed.
    sha.block[sha.fill++] = 0x80;
    if (sha.fill > 56) {
        std::memset(sha.block + sha.fill, 0, 64 - sha.fill);
        sha256_block(sha.state, sha.block);
        sha.fill = 0;
    }
    std::memset(sha.block + sha.fill, 0, 56 - sha.fill);
    // The bit count fills bytes 56 to 63, most significant byte first.
    for (int i = 0; i < 8; ++i) sha.block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    sha256_block(sha.state, sha.block);
    sha.fill = 0;

    char hex[65];
    // Each call writes 8 hex digits and a NUL that the next call overwrites; the last NUL lands at
    // hex[64].
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 8 * i, 9, "%08x", sha.state[i]);
    return std::string(hex, 64);
}

// Returns an empty string when the file cannot be opened; an empty file gets the digest of no
// bytes.
std::string hdpack_sha256_file(const std::string& path) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return {};
    auto buffer = std::make_unique<uint8_t[]>(kReadBlock);
    Sha256 sha;
    sha256_init(sha);
    size_t got;
    while ((got = std::fread(buffer.get(), 1, kReadBlock, in)) > 0) sha256_update(sha, buffer.get(), got);
    // fread returns 0 both at end of file and on error; ferror tells the two apart.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return {};  // a file that cannot be read whole has no digest
    return sha256_finish(sha);
}
