// What every fuzz target shares: the seed folder a target writes its seeds
// into, a scratch folder of the process for targets whose parser reads
// files, a reader that splits an input into the pieces a target feeds, and
// the stop on a broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The folder named by ZARN2_FUZZ_SEEDS, or null: a target asked for its
// seeds writes them there and ends.
const char* seed_folder();
void write_seed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes);
void write_seed(const char* folder, const std::string& name, std::string_view text);
// The seed of a target whose input byte 0 chooses a parser: that byte, then
// the text.
void write_choice_seed(const char* folder, const std::string& name, uint8_t choice, std::string_view text);
// When the seeds are asked for: writes them with `write` and ends.
void write_seeds_if_asked(void (*write)(const char* folder));
// The input after its byte 0, as text.
inline std::string_view text_after_choice(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data) + 1, size - 1};
}
// A target of several parsers: byte 0 (modulo their number) chooses the one
// the rest of the input goes to.  Returns libFuzzer's 0.
int run_choice(const uint8_t* data, size_t size, std::initializer_list<void (*)(std::string_view)> parsers);

// A folder of this process (in /dev/shm when there is one, else below
// TMPDIR or /tmp), made on first use and removed at exit.
const std::string& scratch_folder();
// Writes a file whole (false when it cannot); tests/support/temp_dir.h's
// zt::read_file reads one.
bool write_file(const std::string& path, const void* bytes, size_t size);
bool write_file(const std::string& path, std::string_view text);

// A broken property: says which (on stderr and in the sanitizer's report,
// which libFuzzer keeps when it closes the target's stderr) and stops with
// a finding.
[[noreturn]] void fail(const char* what);
inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

// A property check's own loops are left out of the coverage the fuzzer
// follows: they guide nothing, and a loop over a session's thousand rows
// traced compare by compare costs more than the input it checks.
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

// Reads an input front to back; past its end every read gives zero or
// empty pieces.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    size_t left() const { return at_ < size_ ? size_ - at_ : 0; }
    uint8_t byte();
    uint16_t u16();
    uint32_t u32();
    // The next `count` bytes (fewer at the end).
    std::string_view bytes(size_t count);
    // A piece whose length is the next u16 (cut at the end).
    std::string_view piece() { return bytes(u16()); }
    std::string_view rest() { return bytes(left()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A large image (a snapshot, a state file, a machine's blob) changed by
// the edits an input lists, so that inputs stay small and every mutation
// lands in a valid image: each edit is a byte (0 write, 1 cut, 2 insert),
// a u32 place (modulo the image's size), a byte count n and, to write or
// insert, n bytes.  The edits run in order until the input ends.
// The result goes into `out`, whose buffer is kept from input to input.
void edited(const std::vector<uint8_t>& image, Reader& edits, std::vector<uint8_t>& out);
// Netplay datagrams in an input: a head byte, a u16 length and the
// datagram (the record Reader::piece reads after the head), and the
// trailer written over a datagram's last four bytes (so that the fuzzer
// reaches past the checksum).
std::vector<uint8_t> record(uint8_t head, const uint8_t* datagram, int length);
void seal(std::vector<uint8_t>& datagram);

// The seed of an edit list.
struct Edit {
    uint8_t kind;
    uint32_t at;
    std::vector<uint8_t> bytes;  // to write or insert; for a cut, its length in bytes
};
std::vector<uint8_t> edit_seed(std::vector<uint8_t> head, const std::vector<Edit>& edits);

}  // namespace fuzz
