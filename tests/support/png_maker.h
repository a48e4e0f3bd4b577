// PNG files made byte by byte for tests: any header, image data given as
// the filtered bytes or as the compressed stream itself (so that it may
// inflate to more or less than the header's size needs), split into
// several IDAT chunks or behind a CgBI chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zt {

struct PngShape {
    uint32_t width, height;
    uint8_t depth;   // bits per sample
    uint8_t colour;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced;  // Adam7
};

// Compresses bytes with zlib at `level`, as a zlib stream or (zlib_header
// false) as the raw deflate stream a CgBI file holds.
std::string deflated(const std::string& bytes, bool zlib_header = true, int level = 9);

// A zlib stream that inflates to `mebibytes` MiB of zero bytes: one MiB's
// compressed blocks repeated (about a kilobyte each), so that a stream of
// hundreds of megabytes is made at once.
std::string zeros_deflated(size_t mebibytes);

// A PNG of that shape holding `stream` as its image data, in `idat_chunks`
// IDAT chunks of about equal length (a CgBI chunk first when `cgbi`).  A
// palette picture gets a palette of 256 colours.  The CRCs are right.
std::string png_file(const PngShape& shape, const std::string& stream, int idat_chunks = 1, bool cgbi = false);

}  // namespace zt
