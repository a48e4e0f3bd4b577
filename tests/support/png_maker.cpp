/*
 * Builds zlib streams and PNG files byte by byte for tests. put32 writes big-endian longs, and
 * put_chunk frames each chunk as length, type, body and CRC. deflated compresses a whole input in
 * one pass. zeros_deflated compresses one MiB of zeros once, repeats its blocks and combines the
 * checksums. png_file joins the signature, an optional CgBI chunk, IHDR, a PLTE for palette
 * pictures, the IDAT pieces and IEND.
 */
#include "tests/support/png_maker.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace zt {

namespace {

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char(uint8_t(v >> shift));
}

// `at` marks where the type starts. The CRC covers the four type bytes and the body but not the
// length, as PNG requires.
void put_chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, uint32_t(body.size()));
    const size_t at = out.size();
    out.append(type, 4);
    out += body;
    put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + at), uInt(body.size() + 4))));
}

// Runs deflate over `in` with `flush` and appends what it writes.
void deflate_into(z_stream& z, const std::string& in, int flush, std::string& out) {
    // zlib's next_in is not const by default, so the cast is needed. deflate only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    char buffer[1 << 14];
    // The loop repeats while the 16 KiB buffer came back full, since more output may be pending,
    // or while input remains. Z_BUF_ERROR only means no progress was possible, so it is not
    // treated as a failure.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = deflate(&z, flush);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw std::runtime_error("deflate failed");
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
}

}  // namespace

// windowBits 15 gives a zlib header and Adler-32 trailer, and −15 gives a bare deflate stream.
// memLevel is 9. Z_FINISH ends the stream inside this single deflate_into pass.
std::string deflated(const std::string& bytes, bool zlib_header, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, zlib_header ? 15 : -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out;
    deflate_into(z, bytes, Z_FINISH, out);
    deflateEnd(&z);
    return out;
}

std::string zeros_deflated(size_t mebibytes) {
    const std::string mib(size_t(1) << 20, '\0');
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
    // The MiB's blocks end on a byte (the sync flush's empty stored block)
    // and refer back to nothing before them but zeros, so they repeat.
    std::string first;
    deflate_into(z, mib, Z_SYNC_FLUSH, first);
    deflateEnd(&z);
    // A sync flush writes no trailer, so the output is the 2-byte zlib header followed by only the
    // MiB's blocks. Those blocks can be appended N times after one header.
    const std::string header = first.substr(0, 2), blocks = first.substr(2);
    std::string out = header;
    out.reserve(2 + blocks.size() * mebibytes + 6);
    uLong adler = adler32(0, nullptr, 0);
    // One MiB's Adler-32 is computed once, and adler32_combine folds it in per repeat instead of
    // hashing N MiB. With N = 0 the output is just the header, the last block and the empty
    // checksum, 1.
    const uLong mib_adler = adler32(adler, reinterpret_cast<const Bytef*>(mib.data()), uInt(mib.size()));
    for (size_t i = 0; i < mebibytes; ++i) {
        out += blocks;
        adler = adler32_combine(adler, mib_adler, z_off_t(mib.size()));
    }
    out += char(0x03);  // a last block, of fixed codes, holding only its end
    out += char(0x00);
    // The Adler-32 is stored big-endian, as a zlib trailer needs.
    put32(out, uint32_t(adler));
    return out;
}

std::string png_file(const PngShape& shape, const std::string& stream, int idat_chunks, bool cgbi) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    if (cgbi) put_chunk(out, "CgBI", std::string("\x50\x00\x20\x06", 4));
    std::string header;
    put32(header, shape.width);
    put32(header, shape.height);
    header += char(shape.depth);
    header += char(shape.colour);
    header += char(0);  // compression
    header += char(0);  // filter method
    header += char(shape.interlaced ? 1 : 0);
    put_chunk(out, "IHDR", header);
    if (shape.colour == 3) {
        std::string palette;
        // Each entry is derived from its index: i, 255−i and i·7 cut to a byte. For example, index
        // 40 gives 40, 215 and 24 (280 − 256).
        for (int i = 0; i < 256; ++i) palette += {char(i), char(255 - i), char(i * 7)};
        put_chunk(out, "PLTE", palette);
    }
    // step is a ceiling division. For example, 10 bytes in 3 chunks gives step 4 and pieces of 4,
    // 4 and 2. With 2 bytes in 3 chunks, step is 1, and `from` is clamped to the size, so the last
    // IDAT is empty.
    const size_t step = (stream.size() + size_t(idat_chunks) - 1) / size_t(idat_chunks);
    for (int i = 0; i < idat_chunks; ++i) {
        const size_t from = std::min(stream.size(), size_t(i) * step);
        put_chunk(out, "IDAT", stream.substr(from, std::min(step, stream.size() - from)));
    }
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace zt
