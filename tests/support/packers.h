// Test-side packers of the two formats the engine unpacks, written from the
// formats' descriptions (not from any packer of the cartridge's makers):
//
// Nemesis: 4-bit pixels as runs of 1-16 pixels of one colour; a code list of
// (length, value) pairs in canonical order, ended by 255; a most-significant-
// bit-first stream of codes, with the escape 111111 followed by an inline
// value for runs that have no code.
//
// Enigma: words as operations on an incrementing word, a literal word and
// inline values of N bits (plus the flag bits and a base).
#pragma once

#include <cstdint>
#include <vector>

namespace pk {

// --- Nemesis ------------------------------------------------------------------

struct NemesisCode {
    uint8_t length;  // 1-8 bits
    uint8_t value;   // (run length - 1) << 4 | colour
};

// Packs pixels (one 4-bit colour per element, 8 per row, rows in order).
// Codes are given to the most frequent runs, with lengths from their
// frequencies (so the lengths vary from 1 to 8 bits); runs without a code use
// the escape.  `max_codes` limits the code list (0: no code at all, every run
// escaped).  Returns the code list with its 255 terminator followed by the
// stream (padded with zero bytes).
std::vector<uint8_t> nemesis_pack(const std::vector<uint8_t>& pixels, int max_codes = 256);

// Packs a given sequence of runs exactly as listed ({value} per run), with
// the given code list; runs whose value has no code are escaped.
std::vector<uint8_t> nemesis_pack_runs(const std::vector<uint8_t>& run_values,
                                       const std::vector<NemesisCode>& codes);

// Art of 8 x 8 tiles as a sprite sheet has it: a transparent background,
// outlined round shapes with two shading bands, and every fifth tile
// dithered with random colours.  One colour per element, 64 per tile.
std::vector<uint8_t> sprite_art(int tiles, uint32_t seed);

// Pixels as rows: each 8-pixel row as one big-endian long, leftmost pixel in
// the top nibble.
std::vector<uint32_t> nemesis_rows(const std::vector<uint8_t>& pixels);

// --- Enigma ---------------------------------------------------------------------

struct EnigmaHeader {
    uint8_t inline_bits;  // N
    uint16_t inc;         // I
    uint16_t lit;         // L
};

// A bit writer for hand-made streams.
class BitWriter {
public:
    void put(uint32_t value, int bits);
    // The bytes written, the last one padded with zeros, and `pad` zero
    // bytes more.
    std::vector<uint8_t> bytes(int pad = 4) const;

private:
    std::vector<uint8_t> out_;
    uint32_t acc_ = 0;
    int used_ = 0;
};

// Operations of a hand-made stream.
void eni_op(BitWriter& w, int opcode, int count);  // opcode 0-1 (2 bits) or 4-7 (3 bits)
// The packed data: header, then the stream.
std::vector<uint8_t> enigma_data(const EnigmaHeader& h, const BitWriter& stream);

// Packs words greedily with every operation: incrementing and literal runs,
// repeated, rising and falling inline values, separate inline values, and
// flag changes where a word's top five bits differ.  Fails the test (and
// returns empty) when a word cannot be expressed.
std::vector<uint8_t> enigma_pack(const std::vector<uint16_t>& words, const EnigmaHeader& h, uint16_t base);

}  // namespace pk
