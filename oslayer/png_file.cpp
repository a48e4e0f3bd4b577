#include "oslayer/png_file.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Defined with the decoder (oslayer/stb_impl.cpp).
void os_stb_clear_failure_reason();

namespace {

constexpr const char* kTooMuchData = "too much image data";
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The decoder takes the file's length and the image data's inflated size as
// an int.
constexpr size_t kMostBytes = INT_MAX;
// What the decoder's bounded inflate reports when the stream does not fit
// the buffer it is given.
constexpr const char* kInflateOverflow = "output buffer limit";

constexpr uint32_t chunk_type(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint8_t(name[3]);
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Appends up to `count` more bytes of the file; false when the file ended
// (or failed) first, or when the bytes would pass kMostBytes (*too_large).
bool read_more(std::FILE* f, std::vector<uint8_t>& bytes, uint64_t count, bool* too_large) {
    while (count > 0) {
        const size_t step = size_t(std::min<uint64_t>(count, 1 << 16));
        if (bytes.size() + step > kMostBytes) {
            *too_large = true;
            return false;
        }
        const size_t at = bytes.size();
        bytes.resize(at + step);
        const size_t got = std::fread(bytes.data() + at, 1, step, f);
        bytes.resize(at + got);
        if (got < step) return false;
        count -= step;
    }
    return true;
}

// Reads the file chunk by chunk up to its IEND chunk's header, past which
// the decoder reads nothing, or up to its end.  A file that is no PNG is
// read no further than its first 8 bytes.
bool read_png_file(const std::string& path, std::vector<uint8_t>& bytes, const char** reason) {
    const std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        *reason = "can't fopen";  // the decoder's words for a file it cannot open
        return false;
    }
    bool too_large = false;
    if (!read_more(f.get(), bytes, 8, &too_large) || std::memcmp(bytes.data(), kSignature, 8) != 0) return true;
    for (;;) {
        const size_t at = bytes.size();
        if (!read_more(f.get(), bytes, 8, &too_large) || be32(&bytes[at + 4]) == chunk_type("IEND")) break;
        if (!read_more(f.get(), bytes, uint64_t(be32(&bytes[at])) + 4, &too_large)) break;
    }
    if (too_large) *reason = "too large";
    return !too_large;
}

// The filtered bytes a picture with this IHDR inflates to: per row of each
// pass (the whole picture, or Adam7's seven, an empty pass having none) a
// filter byte and the row's pixels.  0 for a header the decoder refuses
// before it inflates anything: a length other than 13, no pixels, or a bit
// depth, colour type or interlace method of no PNG.
uint64_t filtered_size(const uint8_t* ihdr, uint32_t length) {
    if (length != 13) return 0;
    const uint64_t width = be32(ihdr), height = be32(ihdr + 4);
    const unsigned depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    if (width == 0 || height == 0 || interlace > 1) return 0;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    unsigned channels = 0;
    switch (colour) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = depth <= 8 ? 1 : 0; break;  // palette indices
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: break;
    }
    if (channels == 0) return 0;
    // Past kMostBytes the size is only known to be too large.
    const auto pass_size = [&](uint64_t w, uint64_t h) -> uint64_t {
        if (w == 0 || h == 0) return 0;
        const uint64_t row = 1 + (w * channels * depth + 7) / 8;
        return h > kMostBytes / row ? kMostBytes + 1 : h * row;
    };
    if (!interlace) return pass_size(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total += pass_size((width + dx[p] - 1 - x0[p]) / dx[p], (height + dy[p] - 1 - y0[p]) / dy[p]);
    return total;
}

// Where the image data lies in the file, and what it must inflate to.
struct ImageData {
    uint64_t needed = 0;  // 0: the decoder refuses the file before it inflates anything
    bool zlib_header = true;
    std::vector<std::pair<size_t, size_t>> chunks;  // offset and length of each IDAT's data
};

// Walks the chunks as the decoder does: a CgBI chunk (the image data has
// no zlib header then) anywhere before IEND, IHDR first of the others and
// once, the IDAT chunks' data in order, and IEND, where the decoder
// inflates.  A file that breaks this shape (no IHDR first, a second IHDR,
// a chunk running past the file's end, no IEND or no IDAT) is refused by
// the decoder before it inflates anything, and is left to it.
ImageData find_image_data(const std::vector<uint8_t>& bytes) {
    ImageData data;
    uint64_t needed = 0;
    bool header = false;
    for (size_t at = 8; bytes.size() - at >= 8;) {
        const uint32_t length = be32(&bytes[at]), type = be32(&bytes[at + 4]);
        if (type == chunk_type("IEND")) {
            if (!data.chunks.empty()) data.needed = needed;
            break;
        }
        if (bytes.size() - at - 8 < uint64_t(length) + 4) break;
        const uint8_t* body = &bytes[at + 8];
        if (type == chunk_type("CgBI")) {
            data.zlib_header = false;
        } else if (!header) {
            if (type != chunk_type("IHDR")) break;
            header = true;
            needed = filtered_size(body, length);
            if (needed == 0) break;
        } else if (type == chunk_type("IHDR")) {
            break;
        } else if (type == chunk_type("IDAT")) {
            data.chunks.emplace_back(at + 8, length);
        }
        at += 12 + size_t(length);
    }
    return data;
}

enum class Inflated {
    fits,      // the data, in `out`
    too_much,  // the data inflates past the header's size
    damaged,   // the decoder fails on it at the same place, never past the size
};

// Inflates the image data into `out`, a buffer of the size the header
// needs, which the inflate does not grow.
Inflated inflate_image_data(const std::vector<uint8_t>& bytes, const ImageData& data, std::vector<uint8_t>& out) {
    std::vector<uint8_t> joined;
    const uint8_t* in = bytes.data() + data.chunks[0].first;
    size_t in_length = data.chunks[0].second;
    if (data.chunks.size() > 1) {
        for (const auto& [offset, length] : data.chunks)
            joined.insert(joined.end(), &bytes[offset], &bytes[offset] + length);
        in = joined.data();
        in_length = joined.size();
    }
    out.resize(data.needed);
    char* const to = reinterpret_cast<char*>(out.data());
    const char* const from = reinterpret_cast<const char*>(in);
    // A stream of a block type deflate does not have fails without a reason.
    os_stb_clear_failure_reason();
    const int room = int(data.needed), given = int(in_length);
    const int inflated = data.zlib_header ? stbi_zlib_decode_buffer(to, room, from, given)
                                          : stbi_zlib_decode_noheader_buffer(to, room, from, given);
    if (inflated >= 0) {
        out.resize(size_t(inflated));
        return Inflated::fits;
    }
    const char* failure = stbi_failure_reason();
    return failure && std::strcmp(failure, kInflateOverflow) == 0 ? Inflated::too_much : Inflated::damaged;
}

void put_be32(std::vector<uint8_t>& to, uint32_t v) {
    to.insert(to.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// The file again with its image data, already inflated and checked, in one
// IDAT chunk of stored (uncompressed) deflate blocks in place of its IDAT
// chunks; every other chunk as it was.  The decoder then copies the data
// instead of inflating it a second time, and unfilters the same bytes.  It
// reads no chunk's CRC (the file's own go unchecked too), so the new
// chunk's is left 0.
std::vector<uint8_t> with_stored_image_data(const std::vector<uint8_t>& bytes, const ImageData& data,
                                            const std::vector<uint8_t>& inflated) {
    constexpr size_t kMostStored = 65535;  // a stored block's most bytes
    const size_t blocks = std::max<size_t>(1, (inflated.size() + kMostStored - 1) / kMostStored);
    const size_t stream = (data.zlib_header ? 2 + 4 : 0) + blocks * 5 + inflated.size();
    std::vector<uint8_t> png;
    png.reserve(bytes.size() - (data.chunks.size() * 12) + stream + 12);
    png.insert(png.end(), bytes.begin(), bytes.begin() + 8);
    bool written = false;
    for (size_t at = 8; bytes.size() - at >= 8;) {
        const uint32_t length = be32(&bytes[at]), type = be32(&bytes[at + 4]);
        const size_t end = type == chunk_type("IEND") ? bytes.size() : std::min(bytes.size(), at + 12 + size_t(length));
        if (type != chunk_type("IDAT")) {
            png.insert(png.end(), bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(end));
        } else if (!written) {
            written = true;
            put_be32(png, uint32_t(stream));
            put_be32(png, chunk_type("IDAT"));
            if (data.zlib_header) png.insert(png.end(), {0x78, 0x01});
            size_t left = inflated.size();
            const uint8_t* from = inflated.data();
            do {
                const size_t n = std::min(left, kMostStored);
                left -= n;
                png.insert(png.end(), {uint8_t(left == 0 ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(~n),
                                       uint8_t(~n >> 8)});
                png.insert(png.end(), from, from + n);
                from += n;
            } while (left > 0);
            if (data.zlib_header) put_be32(png, 0);  // the Adler-32, which the decoder does not read either
            put_be32(png, 0);
        }
        if (type == chunk_type("IEND")) break;
        at = end;
    }
    return png;
}

// The picture's pixels in *pixels, or the reason in *why.
void load(const std::string& path, int* width, int* height, uint8_t** pixels, const char** why) {
    std::vector<uint8_t> bytes;
    if (!read_png_file(path, bytes, why)) return;
    const ImageData data = find_image_data(bytes);
    if (data.needed > kMostBytes) {
        *why = "too large";
        return;
    }
    if (data.needed > 0) {
        std::vector<uint8_t> inflated;
        switch (inflate_image_data(bytes, data, inflated)) {
            case Inflated::fits: bytes = with_stored_image_data(bytes, data, inflated); break;
            case Inflated::too_much: *why = kTooMuchData; return;
            case Inflated::damaged: break;
        }
    }
    int w = 0, h = 0, channels = 0;
    *pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!*pixels) {
        *why = stbi_failure_reason();
        if (!*why) *why = "unknown";
        return;
    }
    *width = w;
    *height = h;
}

}  // namespace

uint8_t* os_png_load(const std::string& path, int* width, int* height, const char** reason) {
    const char* why = nullptr;
    uint8_t* pixels = nullptr;
    // Memory that cannot be had refuses the picture, as it does in the
    // decoder.
    try {
        load(path, width, height, &pixels, &why);
    } catch (const std::bad_alloc&) {
        why = "outofmem";
    }
    if (reason) *reason = pixels ? nullptr : why;
    return pixels;
}

void os_png_free(uint8_t* pixels) { stbi_image_free(pixels); }
