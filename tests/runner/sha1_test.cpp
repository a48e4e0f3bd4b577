/*
 * Checks the SHA-1 functions against known digests and shows that feeding input in pieces through
 * sha1_init, sha1_update and sha1_final gives the same digest as one sha1_digest call. Digests are
 * compared as the hex text sha1_hex makes of the 20 bytes.
 */
#include "runner/startup/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex_of(const std::string& bytes) {
    uint8_t d[20];
    sha1_digest(bytes.data(), bytes.size(), d);
    return sha1_hex(d);
}

// The FIPS 180-1 examples, the empty input, and lengths around the padding
// boundary (55, 56 and 64 bytes need one or two final blocks).
TEST(Sha1, MatchesTheStandardsVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    for (const Case& c : cases) EXPECT_EQ(hex_of(c.input), c.digest) << "length " << c.input.size();
}

TEST(Sha1, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    std::string bytes;
    // 5000 bytes make 78 full 64-byte blocks plus 8 bytes.
    for (int i = 0; i < 5000; ++i) bytes += char(i * 7 + (i >> 3));
    std::string whole = hex_of(bytes);
    // The sizes sit around the 64-byte block: pieces of 3 give 1666 pieces of 3 and a last piece
    // of 2, and pieces of 1000 give exactly 5.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
        Sha1Context c;
        sha1_init(c);
        for (size_t at = 0; at < bytes.size(); at += piece)
            sha1_update(c, bytes.data() + at, std::min(piece, bytes.size() - at));
        uint8_t d[20];
        sha1_final(c, d);
        EXPECT_EQ(sha1_hex(d), whole) << "pieces of " << piece;
    }
}

}  // namespace
