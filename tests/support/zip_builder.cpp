/*
 * Builds ZIP archives in memory for tests: for each file a local header with its data, which is
 * stored as given with both size fields equal to its length, plus a central directory entry built
 * in a separate string. After the last file the directory and the end record are appended. The
 * file's size and local_offset and the options' dir_size and dir_offset replace the computed
 * values when they are 0 or more, so a test can build an archive whose directory disagrees with
 * its contents.
 */
#include "tests/support/zip_builder.h"

namespace zt {

namespace {

// ZIP fields are little-endian, the opposite of the cartridge words.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The standard reflected CRC-32 (polynomial 0xEDB88320), one bit at a time; 0 - (crc & 1) is all
// ones when the low bit is set, so the polynomial is XORed in only then.
uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

}  // namespace

std::string make_zip(const std::vector<ZipFile>& files, const ZipOptions& options) {
    std::string out, dir;
    for (const ZipFile& f : files) {
        // The local header's offset is taken before any of its bytes are written.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = crc32(f.data);
        const uint32_t size = static_cast<uint32_t>(f.data.size());
        put32(out, 0x04034b50);
        put16(out, 20);  // version needed
        put16(out, 0);   // flags
        put16(out, f.method);
        put16(out, 0);   // time
        put16(out, 0x21);  // date: 1980-01-01
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<uint32_t>(f.name.size()));
        put16(out, 0);  // extra field
        out += f.name;
        out += f.data;

        put32(dir, 0x02014b50);
        put16(dir, 0x031E);  // made by: Unix, 3.0
        put16(dir, 20);
        put16(dir, 0);
        put16(dir, f.method);
        put16(dir, 0);
        put16(dir, 0x21);
        put32(dir, crc);
        // This is the compressed-size field; the local header always records the real length.
        put32(dir, f.size >= 0 ? static_cast<uint32_t>(f.size) : size);
        put32(dir, size);
        put16(dir, static_cast<uint32_t>(f.name.size()));
        put16(dir, 0);  // extra field
        put16(dir, 0);  // comment
        put16(dir, 0);  // disk
        put16(dir, 0);  // internal attributes
        put32(dir, 0100644u << 16);  // external attributes: a plain file
        put32(dir, f.local_offset >= 0 ? static_cast<uint32_t>(f.local_offset) : offset);
        dir += f.name;
    }
    // The directory's offset equals the total size of all local entries, since it is appended
    // directly after them.
    const uint32_t dir_offset = static_cast<uint32_t>(out.size());
    out += dir;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The entry counts are written as 16-bit fields, so more than 65,535 files would wrap.
    put16(out, static_cast<uint32_t>(files.size()));
    put16(out, static_cast<uint32_t>(files.size()));
    put32(out, options.dir_size >= 0 ? static_cast<uint32_t>(options.dir_size) : static_cast<uint32_t>(dir.size()));
    put32(out, options.dir_offset >= 0 ? static_cast<uint32_t>(options.dir_offset) : dir_offset);
    put16(out, static_cast<uint32_t>(options.comment.size()));
    out += options.comment;
    return out;
}

}  // namespace zt
