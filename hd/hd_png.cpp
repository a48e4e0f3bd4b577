// PNG files in and out.  Pixels in memory are ARGB words (alpha in bits
// 24-31); in the files they are 8-bit RGBA with the alpha kept as it is.
#include <cstdio>
#include <cstdlib>

#include <stb_image.h>

#include "hd/hd_art.h"
#include "oslayer/png_file.h"

// Defined with the encoder (oslayer/stb_impl.cpp); the header declares it only
// inside its implementation part.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int x,
                                                int y, int n, int* out_len);

namespace {

// Packs one RGBA byte quad into an ARGB word, with byte 3 going to bits 24-31 and bytes 0, 1 and 2
// to red, green and blue; for example, bytes 10, 20, 30, 255 give 0xFF0A141E.
uint32_t argb_of(const uint8_t* rgba) {
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

}  // namespace

// Resamples the whole picture to side x side by nearest neighbour, with no filtering and with the
// alpha carried over unchanged; out is resized only after the file has loaded, so a failed read
// leaves it as it was.
bool hd_load_png_scaled(const std::string& path, int side, std::vector<uint32_t>& out) {
    int w = 0, h = 0;
    const char* reason = nullptr;
    uint8_t* data = os_png_load(path, &w, &h, &reason);
    if (!data) {
        std::fprintf(stderr, "[hd] cannot read %s: %s\n", path.c_str(), reason);
        return false;
    }
    out.resize(size_t(side) * side);
    for (int y = 0; y < side; ++y) {
        // The source row is y * h / side in integer division, so rows are dropped or repeated
        // evenly; for example, h = 100 and side = 32 take row 96 for y = 31.
        const uint8_t* row = data + size_t(y * h / side) * w * 4;
        // Columns are picked the same way from x * w / side, with 4 bytes per source pixel.
        for (int x = 0; x < side; ++x) out[size_t(y) * side + x] = argb_of(row + size_t(x * w / side) * 4);
    }
    os_png_free(data);
    return true;
}

// Loads at the file's own size, and fails quietly with no message; width, height and out are
// written only on success, so the caller's values survive a failure.
bool hd_load_png(const std::string& path, int* width, int* height, std::vector<uint32_t>& out) {
    int w = 0, h = 0;
    uint8_t* data = os_png_load(path, &w, &h, nullptr);
    if (!data) return false;
    if (w <= 0 || h <= 0) {
        os_png_free(data);
        return false;
    }
    out.resize(size_t(w) * h);
    for (size_t i = 0; i < out.size(); ++i) out[i] = argb_of(data + i * 4);
    os_png_free(data);
    *width = w;
    *height = h;
    return true;
}

// Reads only the header through stbi_info on the path itself rather than through os_png_load, so
// no pixels are decoded; an empty size counts as failure.
bool hd_png_size(const std::string& path, int* width, int* height) {
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

// stride counts uint32_t pixels, not bytes, so a sub-rectangle of a wider buffer can be written;
// the packed RGBA copy always uses width * 4 bytes per row.
bool hd_write_png(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                  int32_t stride) {
    unsigned char* png = nullptr;
    int length = 0;
    if (width > 0 && height > 0 && pixels) {
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = pixels + size_t(y) * stride;
            uint8_t* o = rgba.data() + size_t(y) * width * 4;
            for (int x = 0; x < width; ++x, o += 4) {
                const uint32_t c = row[x];
                o[0] = uint8_t(c >> 16);
                o[1] = uint8_t(c >> 8);
                o[2] = uint8_t(c);
                o[3] = uint8_t(c >> 24);
            }
        }
        // The encoder returns a heap buffer that is released with std::free below, whether or not
        // the file gets written.
        png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    }
    // Stays false when the size or the pixel pointer was invalid, when encoding failed, when the
    // file would not open, on a short write or on a failed close, and each of these prints the
    // same message.
    bool written = false;
    if (png && length > 0) {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            written = std::fwrite(png, 1, size_t(length), f) == size_t(length);
            // fclose is checked as well, because buffered bytes can still fail to reach the file
            // there.
            written &= std::fclose(f) == 0;
        }
    }
    std::free(png);
    if (!written) std::fprintf(stderr, "[hd] cannot write %s\n", path.c_str());
    return written;
}
