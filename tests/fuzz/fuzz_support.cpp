/*
 * Helpers shared by the fuzz targets. Seed writing takes a folder from an environment variable,
 * writes the named seeds and their shortened copies, then ends the program. A scratch folder is
 * made on first use and removed at exit, and a failed property is reported through the sanitizer's
 * summary before a trap. `edited` applies a stream of writes, cuts and inserts read from a Reader
 * to an image, keeping the result as a list of pieces until it copies it out. The session target's
 * records and trailers are built here, and the Reader yields zeros once its bytes run out.
 */
#include "tests/fuzz/fuzz_support.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "netplay/rnet_wire.h"

namespace fuzz {

const char* seed_folder() {
    // An unset or empty variable both give null, so callers that test for null treat an empty
    // value as not asked.
    const char* folder = std::getenv("ZARN2_FUZZ_SEEDS");
    return folder && *folder ? folder : nullptr;
}

void write_seed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = std::string(folder) + "/" + name;
    // Any seed that cannot be written ends the program with status 2.
    if (!write_file(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
        std::exit(2);
    }
}

void write_seed(const char* folder, const std::string& name, std::string_view text) {
    write_seed(folder, name, std::vector<uint8_t>(text.begin(), text.end()));
}

void write_choice_seed(const char* folder, const std::string& name, uint8_t choice, std::string_view text) {
    write_seed(folder, name, std::string(1, char(choice)) + std::string(text));
}

void write_seeds_if_asked(void (*write)(const char* folder)) {
    if (const char* folder = seed_folder()) {
        write(folder);
        // Beside every seed its first 8 bytes and its first half (a file cut
        // short, a choice byte with little after it), and one empty input.
        std::vector<std::filesystem::path> seeds;
        // The seeds are listed before any derived file is written, so the .short and .cut files
        // made below are never cut again.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) seeds.push_back(entry.path());
        for (const std::filesystem::path& seed : seeds) {
            std::vector<uint8_t> bytes(std::filesystem::file_size(seed));
            if (std::FILE* f = std::fopen(seed.c_str(), "rb")) {
                bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
                std::fclose(f);
            }
            const std::string name = seed.filename().string();
            const auto first = [&](size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(n)); };
            // For example, a 3000-byte seed gives an 8-byte .short and a 1500-byte .cut, and a
            // 5-byte seed gives a .short of all 5 bytes.
            write_seed(folder, name + ".short", first(std::min<size_t>(8, bytes.size())));
            write_seed(folder, name + ".cut", first(bytes.size() / 2));
        }
        write_seed(folder, "empty", std::vector<uint8_t>());
        std::exit(0);
    }
}

int run_choice(const uint8_t* data, size_t size, std::initializer_list<void (*)(std::string_view)> parsers) {
    if (size < 1 || parsers.size() == 0) return 0;
    // The choice byte is taken modulo the number of parsers: with three parsers, a byte of 7 picks
    // the second.
    parsers.begin()[data[0] % parsers.size()](text_after_choice(data, size));
    return 0;
}

namespace {

std::string made_scratch;

void remove_scratch() {
    std::error_code ignored;
    if (!made_scratch.empty()) std::filesystem::remove_all(made_scratch, ignored);
}

}  // namespace

const std::string& scratch_folder() {
    if (made_scratch.empty()) {
        std::error_code error;
        // The order is /dev/shm when it is a directory, then TMPDIR when set and not empty, then
        // /tmp.
        std::string base = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "";
        if (base.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
        std::string pattern = base + "/zarn2-fuzz-XXXXXX";
        // mkdtemp writes over the XXXXXX in place, so afterwards the pattern holds the folder's
        // path.
        if (!mkdtemp(pattern.data())) {
            std::perror("cannot make the fuzz scratch folder");
            std::exit(2);
        }
        made_scratch = pattern;
        // Registered once, because made_scratch is not empty on later calls.
        std::atexit(remove_scratch);
    }
    return made_scratch;
}

bool write_file(const std::string& path, const void* bytes, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The fclose result is checked as well, so a failure while flushing also counts as a failed
    // write.
    bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

bool write_file(const std::string& path, std::string_view text) { return write_file(path, text.data(), text.size()); }

void fail(const char* what) {
    const std::string line = std::string("fuzz: property broken: ") + what;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // The summary goes to the sanitizer before the trap, so the fuzzer records the broken property
    // with the crash.
    __sanitizer_report_error_summary(line.c_str());
    __builtin_trap();
}

namespace {

// The edited image as a list of pieces of the image and of the input, so
// that a cut or an insert costs a few pieces rather than a move of the
// image's hundreds of kilobytes; it is copied out once at the end.
struct Piece {
    const uint8_t* bytes;
    size_t size;
};

// Splits the piece that holds place `at` there: the index of the first
// piece at or after `at`.
size_t split_at(std::vector<Piece>& pieces, size_t at) {
    // For example, with pieces of 10 and 5 bytes and an `at` of 12, the second piece splits into 2
    // and 3 bytes and the result is 2. An `at` of 10 returns 1 without a split, and an `at` at or
    // past the end returns the piece count.
    size_t place = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (place == at) return i;
        if (at < place + pieces[i].size) {
            const size_t head = at - place;
            const Piece tail{pieces[i].bytes + head, pieces[i].size - head};
            pieces[i].size = head;
            pieces.insert(pieces.begin() + long(i) + 1, tail);
            return i + 1;
        }
        place += pieces[i].size;
    }
    return pieces.size();
}

void remove_range(std::vector<Piece>& pieces, size_t at, size_t count) {
    if (count == 0) return;
    const size_t first = split_at(pieces, at);
    // The second split lies at or after `first`, so it inserts after that index and `first` stays
    // valid.
    const size_t end = split_at(pieces, at + count);
    pieces.erase(pieces.begin() + long(first), pieces.begin() + long(end));
}

void insert_piece(std::vector<Piece>& pieces, size_t at, const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    const size_t i = split_at(pieces, at);
    pieces.insert(pieces.begin() + long(i), Piece{bytes, count});
}

// Past this many pieces the list is copied out into one: a long edit list
// then costs a copy of the image every few dozen edits rather than a walk
// of thousands of pieces for each.
constexpr size_t kMostPieces = 64;

void copy_out(const std::vector<Piece>& pieces, uint8_t* to) {
    size_t place = 0;
    for (const Piece& p : pieces) {
        std::memcpy(to + place, p.bytes, p.size);
        place += p.size;
    }
}

}  // namespace

// Each edit is a kind byte taken modulo 3, a u32 place taken modulo the current size, and a byte
// n. Kind 1 cuts up to n bytes, kind 2 inserts the next n bytes, and kind 0 writes them over.
// Pieces point into `image` and into the Reader's data until the final copy.
void edited(const std::vector<uint8_t>& image, Reader& edits, std::vector<uint8_t>& out) {
    static std::vector<Piece> pieces;
    // Two, so that a copy never overwrites the bytes the pieces it copies
    // point into.
    static std::vector<uint8_t> flat[2];
    int next_flat = 0;
    pieces.clear();
    if (!image.empty()) pieces.push_back({image.data(), image.size()});
    size_t total = image.size();
    while (!edits.empty()) {
        const uint8_t kind = edits.byte() % 3;
        const uint32_t raw = edits.u32();
        // For example, a size of 100 and a raw place of 250 give place 50. An empty image always
        // edits at 0.
        const size_t at = total == 0 ? 0 : raw % total;
        const uint8_t n = edits.byte();
        if (kind == 1) {
            // A cut stops at the image's end: with a size of 100, at 95 and n of 10, only 5 bytes
            // go.
            const size_t count = std::min(total, at + n) - at;
            remove_range(pieces, at, count);
            total -= count;
            continue;
        }
        const std::string_view bytes = edits.bytes(n);
        const auto* from = reinterpret_cast<const uint8_t*>(bytes.data());
        if (kind == 2) {
            insert_piece(pieces, at, from, bytes.size());
            total += bytes.size();
        } else {
            // A write stops at the image's end.
            const size_t count = std::min(bytes.size(), total - at);
            remove_range(pieces, at, count);
            insert_piece(pieces, at, from, count);
        }
        if (pieces.size() > kMostPieces) {
            std::vector<uint8_t>& to = flat[next_flat];
            next_flat ^= 1;
            to.resize(total);
            copy_out(pieces, to.data());
            pieces.clear();
            if (total) pieces.push_back({to.data(), total});
        }
    }
    out.resize(total);
    copy_out(pieces, out.data());
}

std::vector<uint8_t> record(uint8_t head, const uint8_t* datagram, int length) {
    // The length follows the head as a little-endian u16, the form the session target reads back
    // with u16.
    std::vector<uint8_t> r = {head, uint8_t(length), uint8_t(length >> 8)};
    r.insert(r.end(), datagram, datagram + length);
    return r;
}

void seal(std::vector<uint8_t>& d) {
    if (d.size() < 4) return;
    // The trailer is the FNV-1a of every byte before the last four, stored low byte first. A
    // datagram shorter than four bytes is left as it is.
    const uint32_t fnv = rnet_fnv1a32(d.data(), int(d.size() - 4));
    for (int i = 0; i < 4; ++i) d[d.size() - 4 + size_t(i)] = uint8_t(fnv >> (8 * i));
}

std::vector<uint8_t> edit_seed(std::vector<uint8_t> head, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        head.push_back(e.kind);
        for (int i = 0; i < 4; ++i) head.push_back(uint8_t(e.at >> (8 * i)));
        head.push_back(uint8_t(e.kind == 1 ? e.bytes.size() : e.bytes.size()));
        if (e.kind != 1) head.insert(head.end(), e.bytes.begin(), e.bytes.end());
    }
    return head;
}

// Past the end it gives 0, so u16 and u32 read zeros rather than failing once the input runs out.
uint8_t Reader::byte() { return at_ < size_ ? data_[at_++] : 0; }

uint16_t Reader::u16() {
    const uint16_t low = byte();
    return uint16_t(low | byte() << 8);
}

uint32_t Reader::u32() {
    const uint32_t low = u16();
    return low | uint32_t(u16()) << 16;
}

std::string_view Reader::bytes(size_t count) {
    // The view is clamped to what is left, so it may be shorter than asked, or empty.
    const size_t n = count < left() ? count : left();
    std::string_view piece(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return piece;
}

}  // namespace fuzz
