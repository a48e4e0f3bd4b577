// The archive checksum against the FIPS 180-4 vectors and, for lengths
// around the padding and the 1 MiB read blocks, against OpenSSL's SHA-256.
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include "frontend/hdpack_parts.h"
#include "tests/support/temp_dir.h"

namespace {

// The reference digest comes from OpenSSL's one-shot SHA256, written as 64 lowercase hex digits,
// the form hdpack_sha256_file returns. Each snprintf of size 3 writes two digits and a NUL. The
// last NUL lands in hex[64], which is why the buffer holds 65 chars and the string is built with
// an explicit length of 64.
std::string reference_sha256(const std::string& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    char hex[65];
    for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 64);
}

// Each input is written to a file first, because hdpack_sha256_file only hashes files. The
// million-'a' case crosses the 1 MiB read block boundary only by its total length.
TEST(HdPackSha256, FipsVectors) {
    const struct {
        std::string data;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    zt::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir.write("data", c.data);
        EXPECT_EQ(hdpack_sha256_file(file.string()), c.digest) << c.data.size() << " bytes";
    }
}

// 55 and 56 straddle the point where the 8-byte length stops fitting in the last 64-byte block (55
// + 1 + 8 = 64). 119 and 120 are the same edge one block later (119 + 1 + 8 = 128). 63, 64 and 65
// sit around a whole block, 1 MiB ± 1 around a read block, and 3 MiB + 17 spans several reads with
// a short tail.
TEST(HdPackSha256, MatchesOpenSslAcrossPaddingAndReadBlocks) {
    constexpr size_t kMiB = 1 << 20;
    std::string data(3 * kMiB + 100, '\0');
    uint32_t x = 12345;
    // A linear congruential sequence, keeping the top byte, gives varied bytes. Every size hashes
    // a prefix of the same data.
    for (char& c : data) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    zt::TempDir dir;
    for (size_t size : {size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(119), size_t(120),
                        kMiB - 1, kMiB, kMiB + 1, 3 * kMiB + 17}) {
        const std::string part = data.substr(0, size);
        const auto file = dir.write("data", part);
        EXPECT_EQ(hdpack_sha256_file(file.string()), reference_sha256(part)) << size << " bytes";
    }
}

// An empty string is the failure result for a missing path and for a folder alike.
TEST(HdPackSha256, UnreadableFileHasNoDigest) {
    zt::TempDir dir;
    EXPECT_EQ(hdpack_sha256_file((dir / "missing").string()), "");
    EXPECT_EQ(hdpack_sha256_file(dir.path().string()), "");  // a folder cannot be read as a file
}

}  // namespace
