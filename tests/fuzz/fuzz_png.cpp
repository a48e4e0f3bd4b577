// PNG loading, as the HD renderer and the menu load art from a pack: the
// input is the file.  A picture it takes has as many pixels as its size
// says, written as a PNG again it reads back the same, and its tile-sized
// sample (the tile art's loader), when taken, has the tile's size.  It
// refuses a picture always with a reason, and where zlib reads its image
// data, as the decoder alone does (but for data that inflates past the
// picture's size), taking what the decoder takes at the same size.  Pictures whose
// header declares more than 4,096 pixels are left out (decoding and writing
// larger ones costs time and memory, and parses nothing more), and so are
// files with a chunk longer than the file.
#include <cstring>
#include <string>
#include <vector>

#include <stb_image.h>
#include <zlib.h>

#include "hd/hd_art.h"
#include "oslayer/png_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void write_seeds(const char* folder) {
    const std::string path = fuzz::scratch_folder() + "/seed.png";
    const struct {
        const char* name;
        int w, h;
    } shapes[] = {{"tile", 16, 16}, {"wide", 40, 3}, {"dot", 1, 1}};
    for (const auto& s : shapes) {
        std::vector<uint32_t> px(size_t(s.w) * s.h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint32_t(i * 0x01030507u) | (i % 3 ? 0xFF000000u : 0);
        hd_write_png(path, px.data(), s.w, s.h, s.w);
        fuzz::write_seed(folder, s.name, zt::read_file(path));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    return 0;
}

// A PNG whose header declares more than 4,096 pixels, or a chunk that runs
// past the file (the decoder reserves a chunk's memory before it finds the
// data missing, which under the sanitizers costs seconds).
bool left_out(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (uint64_t(be32(data + 16)) * be32(data + 20) > (1u << 12)) return true;
    for (size_t at = 8; at + 8 <= size;) {
        const uint64_t length = be32(data + at);
        if (length > size - at - 8) return true;
        at += 12 + size_t(length);
    }
    return false;
}

// Whether zlib reads the image data whole (past the zlib header, unless a
// CgBI chunk says there is none) to the end of its last block.  The decoder
// takes some streams zlib refuses, and reads bytes it never wrote for some
// of those (a match of distance 0): only a stream zlib reads is one whose
// picture the decoder alone gives the same way every time.
bool zlib_reads_image_data(const uint8_t* data, size_t size) {
    std::string stream;
    bool header = true;
    for (size_t at = 8; at + 8 <= size;) {
        const uint64_t length = be32(data + at);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0 || length > size - at - 8) break;
        if (std::memcmp(data + at + 4, "CgBI", 4) == 0) header = false;
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) stream.append(reinterpret_cast<const char*>(data + at + 8), length);
        at += 12 + size_t(length);
    }
    if (header) stream.erase(0, 2);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    int rc = Z_OK;
    uint8_t window[4096];
    while (rc == Z_OK) {
        z.next_out = window;
        z.avail_out = sizeof window;
        rc = inflate(&z, Z_NO_FLUSH);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (left_out(data, size)) return 0;
    const std::string path = fuzz::scratch_folder() + "/in.png";
    const std::string again = fuzz::scratch_folder() + "/again.png";
    fuzz::check(fuzz::write_file(path, data, size), "cannot write the picture");
    {
        int w = 0, h = 0, dw = 0, dh = 0, channels = 0;
        const char* reason = nullptr;
        uint8_t* pixels = os_png_load(path, &w, &h, &reason);
        uint8_t* decoded = stbi_load_from_memory(data, int(size), &dw, &dh, &channels, 4);
        const bool comparable = zlib_reads_image_data(data, size);
        if (pixels && comparable) {
            fuzz::check(decoded && w == dw && h == dh, "a picture taken that the decoder alone reads otherwise");
        } else if (!pixels) {
            fuzz::check(reason && *reason, "a picture refused without a reason");
            fuzz::check(!decoded || !comparable || std::strcmp(reason, "too much image data") == 0,
                        "a picture refused that the decoder alone takes");
        }
        os_png_free(pixels);
        stbi_image_free(decoded);
    }
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!hd_load_png(path, &w, &h, pixels)) return 0;
    fuzz::check(w >= 1 && h >= 1 && pixels.size() == size_t(w) * h, "a picture taken without its pixels");
    fuzz::check(hd_write_png(again, pixels.data(), w, h, w), "a picture taken cannot be written");
    int w2 = 0, h2 = 0;
    std::vector<uint32_t> back;
    fuzz::check(hd_load_png(again, &w2, &h2, back), "a picture written reads no more");
    fuzz::check(w2 == w && h2 == h && back == pixels, "a picture written reads back otherwise");
    // The decoder reads bytes of its own buffers that a malformed file never
    // filled, so the same such file may decode otherwise a second time:
    // only the sample's size is checked.
    std::vector<uint32_t> tile;
    if (hd_load_png_scaled(path, 16, tile)) fuzz::check(tile.size() == 256, "a picture's tile sample is not a tile");
    return 0;
}
