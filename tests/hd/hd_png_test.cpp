// PNG files whose image data inflates to more than their size needs: such a
// picture in the HD folder is refused (with the tile art's message) without
// inflating the rest, and a picture whose data is its size decodes as the
// decoder alone decodes it, interlaced or not.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "hd/hd_art.h"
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

// The picture as the decoder alone reads it, as ARGB words.
bool decoder_pixels(const std::string& path, int* w, int* h, std::vector<uint32_t>& out) {
    int channels = 0;
    uint8_t* rgba = stbi_load(path.c_str(), w, h, &channels, 4);
    if (!rgba) return false;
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

}  // namespace
