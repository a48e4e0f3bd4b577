/*
 * Builds test data in the two packed formats the engine unpacks. BitWriter gathers bits top bit
 * first for both. Nemesis packing cuts pixels into colour runs, gives the frequent runs canonical
 * codes that leave the escape's table entries free, and writes the code list, then the stream.
 * Enigma packing walks the words greedily, tracking the incrementing word, the literal word and
 * the flag bits as an unpacker does, so each operation decodes to the words it covers. sprite_art
 * makes art to pack, and nemesis_rows makes the row longs to compare an unpacked result with.
 */
#include "tests/support/packers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace pk {

// --- Bits ----------------------------------------------------------------------------

void BitWriter::put(uint32_t value, int bits) {
    // A byte is emitted as soon as eight bits have gathered, so the accumulator never holds more
    // than seven.
    for (int i = bits - 1; i >= 0; --i) {
        acc_ = acc_ << 1 | ((value >> i) & 1);
        if (++used_ == 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ = 0;
            used_ = 0;
        }
    }
}

std::vector<uint8_t> BitWriter::bytes(int pad) const {
    std::vector<uint8_t> out = out_;
    // A partial last byte is shifted so its bits sit at the top with zeros after them: three bits
    // 101 become $A0.
    if (used_) out.push_back(static_cast<uint8_t>(acc_ << (8 - used_)));
    out.insert(out.end(), static_cast<size_t>(pad), 0);
    return out;
}

// --- Nemesis ------------------------------------------------------------------

namespace {

// The escape: six one bits, then the run's value inline.
constexpr uint32_t kEscape = 0x3F;
// Table entries $FC-$FF belong to the escape: codes fill at most 252.
constexpr uint32_t kCodeSpace = 252;

// Pixels are read as one sequence, so runs continue across row and tile boundaries. Only the low
// nibble counts, and a run stops at 16 pixels: 20 pixels of colour 3 give $F3, then $33.
std::vector<uint8_t> runs_of(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> runs;
    for (size_t i = 0; i < pixels.size();) {
        const uint8_t colour = pixels[i] & 15;
        size_t length = 1;
        while (length < 16 && i + length < pixels.size() && (pixels[i + length] & 15) == colour) ++length;
        runs.push_back(static_cast<uint8_t>((length - 1) << 4 | colour));
        i += length;
    }
    return runs;
}

std::vector<uint8_t> pack(const std::vector<uint8_t>& runs, const std::vector<NemesisCode>& codes) {
    // Canonical codes: each pair takes 2^(8 - L) table entries in list order.
    std::map<uint8_t, std::pair<uint32_t, int>> code_of;
    // entry counts the 256-entry table space already taken, and a code of length L is its top L
    // bits: lengths 2, 2, 3 get 00, 01 and 100. This holds only for a list ordered by length, as
    // nemesis_pack leaves it.
    uint32_t entry = 0;
    std::vector<uint8_t> out;
    for (const NemesisCode& c : codes) {
        // A value listed twice keeps the code of its last listing.
        code_of[c.value] = {entry >> (8 - c.length), c.length};
        entry += 1u << (8 - c.length);
        out.push_back(c.length);
        out.push_back(c.value);
    }
    out.push_back(255);
    BitWriter w;
    for (uint8_t v : runs) {
        auto it = code_of.find(v);
        if (it != code_of.end()) {
            w.put(it->second.first, it->second.second);
        } else {
            // A run without a code costs 14 bits: 111111, then its full value.
            w.put(kEscape, 6);
            w.put(v, 8);
        }
    }
    std::vector<uint8_t> stream = w.bytes();
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

}  // namespace

std::vector<uint8_t> nemesis_pack(const std::vector<uint8_t>& pixels, int max_codes) {
    const std::vector<uint8_t> runs = runs_of(pixels);
    std::map<uint8_t, int> frequency;
    for (uint8_t v : runs) ++frequency[v];
    struct Symbol {
        uint8_t value;
        int count;
        int length;
    };
    std::vector<Symbol> symbols;
    for (auto [v, n] : frequency) symbols.push_back({v, n, 0});
    // Most frequent first; the sort is stable, so equal counts keep the map's ascending value
    // order, which decides who keeps a code when max_codes cuts the list.
    std::stable_sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return a.count > b.count; });
    if (static_cast<int>(symbols.size()) > max_codes) symbols.resize(static_cast<size_t>(std::max(max_codes, 0)));
    // Lengths from the frequencies, then lengthened (rarest first) or
    // dropped until the codes fit beside the escape.
    const double total = static_cast<double>(runs.size());
    // A run with share p gets ceil(log2(1/p)) bits: 30 of 100 runs give log2(3.33) = 1.74, so 2
    // bits; a run that is every run gets 0, raised to 1.
    for (Symbol& s : symbols) s.length = std::clamp(static_cast<int>(std::ceil(std::log2(total / s.count))), 1, 8);
    auto units = [&] {
        uint32_t u = 0;
        for (const Symbol& s : symbols) u += 1u << (8 - s.length);
        return u;
    };
    // A code of length L takes 2^(8-L) entries. While all codes take more than 252, the least
    // frequent code under 8 bits grows by one, halving its share; once every code has 8 bits, the
    // rarest is dropped to the escape.
    while (!symbols.empty() && units() > kCodeSpace) {
        auto rarest = std::find_if(symbols.rbegin(), symbols.rend(), [](const Symbol& s) { return s.length < 8; });
        if (rarest != symbols.rend())
            ++rarest->length;
        else
            symbols.pop_back();
    }
    // Canonical order for pack: shorter codes first, ties by value.
    std::stable_sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) {
        return a.length != b.length ? a.length < b.length : a.value < b.value;
    });
    std::vector<NemesisCode> codes;
    for (const Symbol& s : symbols) codes.push_back({static_cast<uint8_t>(s.length), s.value});
    return pack(runs, codes);
}

std::vector<uint8_t> nemesis_pack_runs(const std::vector<uint8_t>& run_values, const std::vector<NemesisCode>& codes) {
    return pack(run_values, codes);
}

std::vector<uint8_t> sprite_art(int tiles, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels;
    for (int t = 0; t < tiles; ++t) {
        // The draws come in a fixed order (radius, body, then one per dithered pixel), so a seed
        // always gives the same art.
        const int radius = 2 + static_cast<int>(random() % 3);
        const int body = 2 + static_cast<int>(random() % 12);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int dx = x - 4, dy = y - 4;
                const int d = dx * dx + dy * dy;
                uint8_t c = 0;
                // Inside the circle goes the body colour, one higher below the centre row, which
                // makes the two bands; body is 2-13, so the lower band reaches at most 14.
                if (d <= radius * radius) c = static_cast<uint8_t>(body + (y > 4));
                // The ring at the radius becomes the outline in colour 1, drawn over the body.
                if (d == radius * radius || d == radius * radius + 1) c = 1;
                // Tiles 4, 9, 14 and so on get random colours on alternate pixels, over everything
                // drawn before.
                if (t % 5 == 4 && ((x + y) & 1)) c = static_cast<uint8_t>(random() % 16);
                pixels.push_back(c);
            }
    }
    return pixels;
}

std::vector<uint32_t> nemesis_rows(const std::vector<uint8_t>& pixels) {
    std::vector<uint32_t> rows(pixels.size() / 8, 0);
    // Pixel i lands in nibble i % 8 from the top of long i / 8; pixels past the last full row are
    // left out.
    for (size_t i = 0; i < rows.size() * 8; ++i) rows[i / 8] |= static_cast<uint32_t>(pixels[i] & 15) << (28 - 4 * (i % 8));
    return rows;
}

// --- Enigma ---------------------------------------------------------------------

void eni_op(BitWriter& w, int opcode, int count) {
    // Opcodes 0 and 1 take two bits (00, 01) and the others three (100-111), so no opcode is a
    // prefix of another; the count is the repeat count minus one.
    w.put(static_cast<uint32_t>(opcode), opcode < 2 ? 2 : 3);
    w.put(static_cast<uint32_t>(count), 4);
}

std::vector<uint8_t> enigma_data(const EnigmaHeader& h, const BitWriter& stream) {
    std::vector<uint8_t> out = {h.inline_bits,
                                0,
                                static_cast<uint8_t>(h.inc >> 8),
                                static_cast<uint8_t>(h.inc),
                                static_cast<uint8_t>(h.lit >> 8),
                                static_cast<uint8_t>(h.lit)};
    std::vector<uint8_t> bytes = stream.bytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::vector<uint8_t> enigma_pack(const std::vector<uint16_t>& words, const EnigmaHeader& h, uint16_t base) {
    const int n = h.inline_bits;
    uint16_t inc = h.inc;
    uint16_t lit = h.lit;
    uint16_t flags = 0;
    // An inline value is the word minus the current flag bits and the base, modulo 16 bits; fits
    // checks that it needs at most N bits.
    auto bits_of = [&](uint16_t w) { return static_cast<uint16_t>(w - flags - base); };
    auto fits = [&](uint16_t w) { return n >= 16 || bits_of(w) < (1u << n); };
    // The length (up to 16) of the run from p where word k is f(k).
    auto run = [&](size_t p, auto f) {
        size_t k = 0;
        while (k < 16 && p + k < words.size() && words[p + k] == static_cast<uint16_t>(f(k))) ++k;
        return k;
    };

    BitWriter w;
    for (size_t p = 0; p < words.size();) {
        const uint16_t first = words[p];
        if (size_t k = run(p, [&](size_t i) { return inc + i; }); k > 0) {
            eni_op(w, 0, static_cast<int>(k - 1));
            inc = static_cast<uint16_t>(inc + k);
            p += k;
            continue;
        }
        if (size_t k = run(p, [&](size_t) { return lit; }); k > 0) {
            eni_op(w, 1, static_cast<int>(k - 1));
            p += k;
            continue;
        }
        if (!fits(first)) {
            // A flag change to the word's top five bits (which also gives
            // I and L those flags).
            const uint16_t f = first & 0xF800;
            // The flags already equal the word's top five bits and it still doesn't fit, so no
            // operation can give it.
            if (f == flags) {
                ADD_FAILURE() << "word $" << std::hex << first << " cannot be packed";
                return {};
            }
            // Opcode 7 with count 14 is the flag change and count 15 the end marker, which is why
            // separate values stop at 14 words.
            eni_op(w, 7, 14);
            w.put(f >> 11, 5);
            flags = f;
            inc = static_cast<uint16_t>((inc & 0x7FF) | f);
            lit = static_cast<uint16_t>((lit & 0x7FF) | f);
            continue;
        }
        const size_t same = run(p, [&](size_t) { return first; });
        const size_t up = run(p, [&](size_t i) { return first + i; });
        const size_t down = run(p, [&](size_t i) { return first - i; });
        const size_t best = std::max({same, up, down});
        // A single word doesn't earn a run operation; it goes to the separate values.
        if (best >= 2) {
            eni_op(w, best == same ? 4 : best == up ? 5 : 6, static_cast<int>(best - 1));
            w.put(bits_of(first), n);
            p += best;
            continue;
        }
        // Separate values, up to 14, until a word another operation takes.
        size_t k = 1;
        while (k < 14 && p + k < words.size()) {
            const uint16_t x = words[p + k];
            // The separate values stop before a word that starts a repeat, rise or fall with the
            // word after it, so that pair goes to a run operation next.
            const bool starts_run = p + k + 1 < words.size() &&
                                    (words[p + k + 1] == x || words[p + k + 1] == static_cast<uint16_t>(x + 1) ||
                                     words[p + k + 1] == static_cast<uint16_t>(x - 1));
            if (x == inc || x == lit || !fits(x) || starts_run) break;
            ++k;
        }
        eni_op(w, 7, static_cast<int>(k - 1));
        for (size_t i = 0; i < k; ++i) w.put(bits_of(words[p + i]), n);
        p += k;
    }
    eni_op(w, 7, 15);
    return enigma_data(h, w);
}

}  // namespace pk
