// PNG files whose image data inflates to more than their size needs: such a
// picture in the HD folder is refused (with the tile art's message) without
// inflating the rest, and a picture whose data is its size decodes as the
// decoder alone decodes it, interlaced or not.  Damaged and cut files are
// refused with a reason, and a header's size alone costs no memory.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "hd/hd_art.h"
#include "oslayer/png_file.h"
#include "tests/support/child_memory.h"
#include "tests/support/png_maker.h"
#include "tests/support/temp_dir.h"

namespace {

// The passes of a picture as columns and rows of pixels: the whole picture,
// or Adam7's seven with the empty ones left out, counted pixel by pixel from
// the pattern of passes over each 8 x 8 block.
std::vector<std::pair<uint32_t, uint32_t>> passes(const zt::PngShape& s) {
    if (!s.interlaced) return {{s.width, s.height}};
    static const char kAdam7[8][9] = {"16462646", "77777777", "56565656", "77777777",
                                      "36463646", "77777777", "56565656", "77777777"};
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (char pass = '1'; pass <= '7'; ++pass) {
        uint32_t columns = 0, rows = 0;
        for (uint32_t x = 0; x < s.width; ++x) {
            bool any = false;
            for (uint32_t y = 0; y < s.height && !any; ++y) any = kAdam7[y % 8][x % 8] == pass;
            columns += any;
        }
        for (uint32_t y = 0; y < s.height; ++y) {
            bool any = false;
            for (uint32_t x = 0; x < s.width && !any; ++x) any = kAdam7[y % 8][x % 8] == pass;
            rows += any;
        }
        if (columns && rows) out.emplace_back(columns, rows);
    }
    return out;
}

// Image data of exactly the picture's size: every row of every pass a
// filter byte (each of the five in turn) and bytes of a fixed noise.
std::string filtered_data(const zt::PngShape& s) {
    const int channels = s.colour == 2 ? 3 : s.colour == 4 ? 2 : s.colour == 6 ? 4 : 1;
    std::string out;
    uint32_t noise = 12345;
    for (const auto& [columns, rows] : passes(s)) {
        const size_t row_bytes = (size_t(columns) * channels * s.depth + 7) / 8;
        for (uint32_t y = 0; y < rows; ++y) {
            out += char(y % 5);
            for (size_t i = 0; i < row_bytes; ++i) {
                noise = noise * 1103515245u + 12345u;
                out += char(noise >> 16);
            }
        }
    }
    return out;
}

// The picture as the decoder alone reads it, as ARGB words; its reason when
// it refuses it.
bool decoder_pixels(const std::string& path, int* w, int* h, std::vector<uint32_t>& out,
                    std::string* reason = nullptr) {
    int channels = 0;
    uint8_t* rgba = stbi_load(path.c_str(), w, h, &channels, 4);
    if (!rgba) {
        if (reason) *reason = stbi_failure_reason() ? stbi_failure_reason() : "";
        return false;
    }
    out.resize(size_t(*w) * *h);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        out[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

TEST(HdPng, DataOfThePicturesSizeDecodesAsTheDecoderAloneAndOneByteMoreIsRefused) {
    struct Case {
        const char* what;
        zt::PngShape shape;
        int idat_chunks;
        bool cgbi;
    } cases[] = {
        {"8x8 RGBA", {8, 8, 8, 6, false}, 1, false},
        {"8x8 RGBA, Adam7", {8, 8, 8, 6, true}, 1, false},
        {"1x1 grey of 1 bit, Adam7 (six passes empty)", {1, 1, 1, 0, true}, 1, false},
        {"4x1 RGB, Adam7 (the odd rows' passes empty)", {4, 1, 8, 2, true}, 1, false},
        {"3x2 palette of 2 bits, Adam7", {3, 2, 2, 3, true}, 1, false},
        {"1x9 grey of 4 bits, Adam7", {1, 9, 4, 0, true}, 1, false},
        {"5x3 grey and alpha, Adam7", {5, 3, 8, 4, true}, 1, false},
        {"13x7 RGB of 16 bits, Adam7, in three IDAT chunks", {13, 7, 16, 2, true}, 3, false},
        {"33x5 palette of 4 bits", {33, 5, 4, 3, false}, 1, false},
        {"9x4 RGBA behind a CgBI chunk", {9, 4, 8, 6, false}, 1, true},
    };
    zt::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = filtered_data(c.shape);
        const std::string exact = dir.write("exact.png", zt::png_file(c.shape, zt::deflated(data, !c.cgbi),
                                                                      c.idat_chunks, c.cgbi)).string();
        int w = 0, h = 0, dw = 0, dh = 0;
        std::vector<uint32_t> pixels, decoded;
        ASSERT_TRUE(decoder_pixels(exact, &dw, &dh, decoded));
        ASSERT_TRUE(hd_load_png(exact, &w, &h, pixels));
        EXPECT_EQ(w, int(c.shape.width));
        EXPECT_EQ(h, int(c.shape.height));
        EXPECT_EQ(pixels, decoded);

        // The decoder takes data past the size (and leaves the rest); the
        // program's pictures do not.
        const std::string more = dir.write("more.png", zt::png_file(c.shape, zt::deflated(data + '\0', !c.cgbi),
                                                                    c.idat_chunks, c.cgbi)).string();
        EXPECT_TRUE(decoder_pixels(more, &dw, &dh, decoded));
        EXPECT_FALSE(hd_load_png(more, &w, &h, pixels));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(hd_load_png_scaled(more, 16, pixels));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[hd] cannot read " + more + ": too much image data\n");
    }
}

// An 8 x 8 picture of a few hundred kilobytes whose data inflates to 600 MiB:
// both loaders refuse it, the tile art's with its message, and memory grows
// by a small part of that while they do.
TEST(HdPng, APictureInflatingFarPastItsSizeIsRefusedWithLittleMemory) {
    zt::TempDir dir;
    const std::string file = zt::png_file({8, 8, 8, 6, false}, zt::zeros_deflated(600));
    ASSERT_LT(file.size(), 1u << 20);
    const std::string path = dir.write("p0123456789abcdef.png", file).string();
    const zt::ChildRun run = zt::run_in_child([&] {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        testing::internal::CaptureStderr();
        const bool tile = hd_load_png_scaled(path, 32, pixels);
        const bool whole = hd_load_png(path, &w, &h, pixels);
        return std::string(tile ? "tile art taken\n" : "") + (whole ? "picture taken\n" : "") +
               testing::internal::GetCapturedStderr();
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, "[hd] cannot read " + path + ": too much image data\n");
    EXPECT_LT(run.peak_growth_kb, 64 * 1024);
}

// Bits of a raw deflate stream, first bit lowest.
class DeflateBits {
public:
    void put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) bit((value >> i) & 1);
    }
    // A Huffman code, written from its highest bit.
    void code(uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1);
    }
    std::string bytes() const { return filled_ ? out_ + char(partial_) : out_; }

private:
    void bit(uint32_t b) {
        partial_ |= uint8_t(b << filled_);
        if (++filled_ == 8) {
            out_ += char(partial_);
            partial_ = 0;
            filled_ = 0;
        }
    }
    std::string out_;
    uint8_t partial_ = 0;
    int filled_ = 0;
};

// `count` zero bytes in one block whose literal code is incomplete: the
// byte 0 is '0', the block's end '10', and '11' means nothing.  The
// decoder reads such a block; zlib refuses it.  With a zlib header unless
// `raw`, and four bytes after it (an Adler-32 of 0, which the decoder does
// not read): the decoder wants bytes left over when it reads a code.
std::string incomplete_code_zeros(size_t count, bool raw = false) {
    DeflateBits w;
    w.put(1, 1);   // the last block
    w.put(2, 2);   // of codes of its own
    w.put(0, 5);   // 257 literal and length codes
    w.put(0, 5);   // one distance code
    w.put(14, 4);  // 18 code length codes, in their order:
    static const int kOrder[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : kOrder) w.put(symbol == 0 || symbol == 1 || symbol == 2 || symbol == 18 ? 2 : 0, 3);
    // The code lengths' own codes: 0 '00', 1 '01', 2 '10', 18 '11'.
    w.code(1, 2);  // the byte 0: one bit
    w.code(3, 2);
    w.put(138 - 11, 7);  // the bytes 1 to 138: none
    w.code(3, 2);
    w.put(117 - 11, 7);  // the bytes 139 to 255: none
    w.code(2, 2);        // the block's end: two bits
    w.code(0, 2);        // the distance code: none
    for (size_t i = 0; i < count; ++i) w.code(0, 1);
    w.code(2, 2);
    return (raw ? std::string() : std::string("\x78\x01", 2)) + w.bytes() + std::string(4, '\0');
}

// A zlib stream of fixed codes: the byte 0, then a match of `length` bytes
// (67 to 82) whose distance code is 30, which deflate does not have: zlib
// refuses it, the decoder takes it as a distance of 0 and copies the bytes
// it is about to write.
std::string distance_code_30(unsigned length) {
    DeflateBits w;
    w.put(1, 1);            // the last block
    w.put(1, 2);            // of fixed codes
    w.code(0x30, 8);        // the byte 0
    w.code(277 - 256, 7);   // a length of 67 and more
    w.put(length - 67, 4);
    w.code(30, 5);          // the distance code 30
    w.code(0, 7);           // the block's end
    return std::string("\x78\x01", 2) + w.bytes() + std::string(4, '\0');
}

// Loads through the program's loader: its reason when it refuses.
std::string program_reason(const std::string& path, std::vector<uint32_t>* pixels = nullptr) {
    int w = 0, h = 0;
    const char* reason = nullptr;
    uint8_t* rgba = os_png_load(path, &w, &h, &reason);
    if (!rgba) return reason ? reason : "(null)";
    if (pixels) {
        pixels->resize(size_t(w) * h);
        for (size_t i = 0; i < pixels->size(); ++i) {
            const uint8_t* p = rgba + i * 4;
            (*pixels)[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    os_png_free(rgba);
    return "";
}

}  // namespace

namespace {

// Streams the decoder reads where zlib would not (or whose zlib header
// zlib would refuse): of the picture's size they decode as the decoder
// alone decodes them, one byte more is refused, one byte less is refused
// with the decoder's own reason.
TEST(HdPng, AStreamOnlyTheDecoderReadsIsCheckedByTheDecoder) {
    const zt::PngShape grey{8, 8, 8, 0, false}, adam7{8, 8, 8, 0, true}, cgbi{9, 4, 8, 6, false};
    const size_t grey_size = filtered_data(grey).size(), adam7_size = filtered_data(adam7).size();
    const size_t cgbi_size = filtered_data(cgbi).size();
    const auto big_window = [](std::string stream) {
        // A zlib header naming a 64 KiB window, which zlib refuses and the
        // decoder does not read.
        stream[0] = char(0x88);
        stream[1] = char(31 - (0x88 * 256) % 31);
        return stream;
    };
    struct Case {
        const char* what;
        zt::PngShape shape;
        bool cgbi;
        std::string exact, more, less;
    } cases[] = {
        {"an incomplete literal code", grey, false, incomplete_code_zeros(grey_size),
         incomplete_code_zeros(grey_size + 1), incomplete_code_zeros(grey_size - 1)},
        {"an incomplete literal code, Adam7", adam7, false, incomplete_code_zeros(adam7_size),
         incomplete_code_zeros(adam7_size + 1), incomplete_code_zeros(adam7_size - 1)},
        {"an incomplete literal code behind a CgBI chunk", cgbi, true, incomplete_code_zeros(cgbi_size, true),
         incomplete_code_zeros(cgbi_size + 1, true), incomplete_code_zeros(cgbi_size - 1, true)},
        {"a 64 KiB window", grey, false, big_window(zt::deflated(std::string(grey_size, '\0'))),
         big_window(zt::deflated(std::string(grey_size + 1, '\0'))),
         big_window(zt::deflated(std::string(grey_size - 1, '\0')))},
    };
    zt::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        std::vector<uint32_t> decoded, pixels;
        std::string decoder_reason;
        const std::string exact = dir.write("exact.png", zt::png_file(c.shape, c.exact, 1, c.cgbi)).string();
        ASSERT_TRUE(decoder_pixels(exact, &w, &h, decoded));
        EXPECT_EQ(program_reason(exact, &pixels), "");
        EXPECT_EQ(pixels, decoded);

        const std::string more = dir.write("more.png", zt::png_file(c.shape, c.more, 1, c.cgbi)).string();
        ASSERT_TRUE(decoder_pixels(more, &w, &h, decoded));
        EXPECT_EQ(program_reason(more), "too much image data");

        const std::string less = dir.write("less.png", zt::png_file(c.shape, c.less, 1, c.cgbi)).string();
        ASSERT_FALSE(decoder_pixels(less, &w, &h, decoded, &decoder_reason));
        EXPECT_EQ(program_reason(less), decoder_reason);
    }
}

// A match of distance 0 copies no bytes of an earlier picture: the picture
// loaded before leaves its data in memory the decoder takes again.
TEST(HdPng, AMatchOfDistanceZeroCopiesNoEarlierPicture) {
    const zt::PngShape grey{8, 8, 8, 0, false};
    zt::TempDir dir;
    const std::string earlier = dir.write("earlier.png", zt::png_file(grey, zt::deflated(filtered_data(grey)))).string();
    const std::string zero = dir.write("zero.png", zt::png_file(grey, distance_code_30(71))).string();
    std::vector<uint32_t> pixels;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(program_reason(earlier, &pixels), "");
        ASSERT_EQ(program_reason(zero, &pixels), "");
        EXPECT_EQ(pixels, std::vector<uint32_t>(64, 0xFF000000u));
    }
}

// A stream cut in its Adler-32 (or just after its last code): the decoder
// reads its codes ahead and refuses some such streams that zlib reads
// whole.  Each is taken or refused as the decoder alone takes or refuses
// it, with its pixels or its reason.
TEST(HdPng, AStreamCutAfterItsEndIsReadAsTheDecoderReadsIt) {
    const zt::PngShape shapes[] = {{8, 8, 8, 0, false}, {3, 16, 8, 2, true}, {9, 4, 8, 6, false}, {1, 1, 1, 0, false}};
    zt::TempDir dir;
    int refused = 0;
    for (const zt::PngShape& shape : shapes) {
        const std::string stream = zt::deflated(filtered_data(shape));
        for (size_t cut = 0; cut <= 6; ++cut) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " less " +
                         std::to_string(cut));
            const std::string path =
                dir.write("cut.png", zt::png_file(shape, stream.substr(0, stream.size() - cut))).string();
            int w = 0, h = 0;
            std::vector<uint32_t> decoded, pixels;
            std::string decoder_reason;
            const bool taken = decoder_pixels(path, &w, &h, decoded, &decoder_reason);
            refused += !taken;
            EXPECT_EQ(program_reason(path, &pixels), decoder_reason);
            EXPECT_EQ(pixels, decoded);
        }
    }
    EXPECT_GT(refused, 0);
}

// Every beginning of a picture of many chunks (a palette, its alpha, a
// text, three IDAT chunks): one that ends before IEND's header is refused
// with a reason, the decoder's own where it gives one; one that holds it
// is the whole picture (the decoder reads no further).
TEST(HdPng, EveryBeginningOfAPictureIsRefusedWithAReasonUntilItsEnd) {
    const zt::PngShape shape{5, 3, 4, 3, false};
    std::string whole = zt::png_file(shape, zt::deflated(filtered_data(shape)), 3);
    // A tRNS and a tEXt chunk before the image data.
    const size_t plte_end = whole.find("IDAT") - 4;
    const std::string trns("\0\0\0\x03tRNS\x00\x80\xff\0\0\0\0", 15);
    const std::string text("\0\0\0\x04tEXtab\0c\0\0\0\0", 16);
    whole.insert(plte_end, trns + text);
    const size_t iend_header_end = whole.size() - 4;
    zt::TempDir dir;
    std::vector<uint32_t> full;
    ASSERT_EQ(program_reason(dir.write("whole.png", whole).string(), &full), "");
    ASSERT_EQ(full.size(), 15u);
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const std::string path = dir.write("cut.png", whole.substr(0, length)).string();
        std::vector<uint32_t> pixels;
        const std::string reason = program_reason(path, &pixels);
        if (length >= iend_header_end) {
            EXPECT_EQ(reason, "");
            EXPECT_EQ(pixels, full);
            continue;
        }
        int w = 0, h = 0;
        std::vector<uint32_t> decoded;
        std::string decoder_reason;
        ASSERT_FALSE(decoder_pixels(path, &w, &h, decoded, &decoder_reason));
        EXPECT_NE(reason, "");
        EXPECT_NE(reason, "(null)");
        if (!decoder_reason.empty()) {
            EXPECT_EQ(reason, decoder_reason);
        }
    }
}

// What a refused picture may cost at most, whatever its header claims.  The
// decoder reserves the size a header it takes claims, without touching it;
// the address sanitizer keeps an eighth of every block as shadow memory,
// which it does touch.
#ifdef ZARN2_SANITIZE
constexpr long kLittleMemoryKb = 16 * 1024 + (1 << 30) / 8 / 1024 * 3 / 2;
#else
constexpr long kLittleMemoryKb = 16 * 1024;
#endif

// A picture of a few bytes whose header claims gigabytes: the decoder's
// refusal of the header, or the data's own end, refuses it, and memory does
// not grow towards the header's size.
TEST(HdPng, AHeaderClaimingGigabytesCostsNoMemoryOfThatSize) {
    struct Case {
        const char* what;
        uint32_t side;
        std::string stream;
        const char* reason;
    } cases[] = {
        {"23170 x 23170 RGBA, which the decoder refuses", 23170, zt::deflated(std::string(64, '\0')), "too large"},
        {"16384 x 16384 RGBA, which the decoder takes", 16384, zt::deflated(std::string(64, '\0')),
         "not enough pixels"},
        {"16384 x 16384 RGBA, data of no zlib stream", 16384, std::string(64, '\0'), "bad compression"},
    };
    ASSERT_EQ(zt::png_file({1, 1, 8, 6, false}, cases[0].stream).size(), 69u);
    zt::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("huge.png", zt::png_file({c.side, c.side, 8, 6, false}, c.stream)).string();
        const zt::ChildRun run = zt::run_in_child([&] { return program_reason(path); });
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, c.reason);
        EXPECT_LT(run.peak_growth_kb, kLittleMemoryKb);
    }
}

}  // namespace
