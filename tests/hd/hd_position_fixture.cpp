/*
 * Builds small test stages for position art by writing straight into the cartridge image and work
 * RAM, mirroring a plane's block map into the VDP name table, and writing art/reference PNG pairs.
 * poke8 picks the memory by address, poke16 and poke32 split values big-endian into it, and peek16
 * reads them back the same way. StageMap::install must run before name_at, tag_at or colour_at,
 * because those read back the block definitions it writes. set_word keeps the word list, work RAM
 * and name table in step.
 */
#include "tests/hd/hd_position_fixture.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "hd/hd_art.h"
#include "runtime/arena.h"
#include "runtime/zarn2_globals.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace ht {

std::vector<uint32_t> plain(int w, int h, uint32_t colour) { return std::vector<uint32_t>(size_t(w) * h, colour); }

void write_pair(const zt::TempDir& dir, const std::string& folder, int x, int y, int s,
                const std::vector<uint32_t>& art, int aw, int ah, const std::vector<uint32_t>& ref, int rw, int rh) {
    std::filesystem::create_directories(dir / folder);
    const std::string base = (dir / folder).string() + "/" + std::to_string(x) + "_" + std::to_string(y) + "_" +
                             std::to_string(s);
    hd_write_png(base + ".png", art.data(), aw, ah, aw);
    if (!ref.empty()) hd_write_png(base + "_ref.png", ref.data(), rw, rh, rw);
}

void poke8(uint32_t address, uint8_t value) {
    // Addresses from kRomSize up to $FEFFFF are dropped; work RAM is indexed by the low 16 bits.
    if (address < zn::kRomSize) zn::rom_image[address] = value;
    else if (address >= 0xFF0000) zn::ram_base[address & 0xFFFF] = value;
}

void poke16(uint32_t address, uint16_t value) {
    poke8(address, uint8_t(value >> 8));
    poke8(address + 1, uint8_t(value));
}

namespace {

void poke32(uint32_t address, uint32_t value) {
    poke16(address, uint16_t(value >> 16));
    poke16(address + 2, uint16_t(value));
}

uint16_t peek16(uint32_t address) {
    // Any address at or above kRomSize reads work RAM by its low 16 bits, so this matches poke8
    // only for the two regions poke8 writes.
    const uint8_t* p = address < zn::kRomSize ? zn::rom_image + address : zn::ram_base + (address & 0xFFFF);
    return uint16_t(p[0] << 8 | p[1]);
}

}  // namespace

void StageMap::install() {
    // With no words given, block k gets number k + 1.
    if (words.empty())
        for (int k = 0; k < width * height; ++k) words.push_back(uint16_t(k + 1));
    for (size_t i = 0; i < words.size(); ++i) poke16(map_address + 2 * uint32_t(i), words[i]);
    for (int b = 1; b <= 32; ++b)
        for (int i = 0; i < 16; ++i) poke16(defs_address + 2 * uint32_t(b * 16 + i), uint16_t(first_tile(b) + i) | 0x2000);
    for (int t = 16; t < 16 * 33; ++t) vt::fill_tile(t, 1 + t % 15);

    const bool a = plane == 1;
    poke8((a ? g_FgMapPresent : g_BgMapPresent).address, 1);
    poke32((a ? g_FgBlockMap : g_BgBlockMap).address, map_address);
    poke32((a ? g_FgBlockDefs : g_BgBlockDefs).address, defs_address);
    poke16((a ? g_FgMapW : g_BgMapW).address, uint16_t(width));
    poke16((a ? g_FgMapH : g_BgMapH).address, uint16_t(height));
    poke16((a ? g_FgTileAttr : g_BgTileAttr).address, tile_base);
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx)
            vt::put_name(a ? 0xC000 : 0xE000, 64, cx, cy,
                         cx < 4 * width && cy < 4 * height ? name_at(cx, cy) : 0);
}

void StageMap::set_word(int index, uint16_t word) {
    words[size_t(index)] = word;
    poke16(map_address + 2 * uint32_t(index), word);
    // Block index 5 at width 4 is block (1, 1), so cells 4 to 7 across and 4 to 7 down are
    // redrawn.
    const int bx = index % width, by = index / width;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) vt::put_name(plane == 1 ? 0xC000 : 0xE000, 64, 4 * bx + c, 4 * by + r, name_at(4 * bx + c, 4 * by + r));
}

uint16_t StageMap::name_at(int cx, int cy) const {
    // A map whose words are left out (all 0 in the cartridge) reads as block 0.
    const size_t index = size_t(cy / 4) * width + cx / 4;
    const uint16_t b = index < words.size() ? words[index] : 0;
    // Word bits $200 and $400 mirror the 4 x 4 cell grid by XOR 3; shifted left by 2 they become
    // the name's flip bits $800 and $1000, and tile_base adds its top three bits by XOR and its
    // low 11 bits as a tile offset.
    const int c = (cx & 3) ^ ((b & 0x200) ? 3 : 0), r = (cy & 3) ^ ((b & 0x400) ? 3 : 0);
    const uint16_t t = peek16(defs_address + 2 * uint32_t((b & 0x1FF) * 16 + r * 4 + c));
    return uint16_t((t ^ (((b & 0x600) << 2) | (tile_base & 0xE000))) + (tile_base & 0x7FF));
}

HdTag StageMap::tag_at(int x, int y) const {
    const uint16_t n = name_at(x / 8, y / 8);
    const bool hf = n & 0x800, vf = n & 0x1000;
    const int column = hf ? 7 - (x & 7) : x & 7, row = vf ? 7 - (y & 7) : y & 7;
    // Tile number in bits 0 to 10, palette line at 11, flips at 13 and 14, pixel column at 15, row
    // at 18, and the layer at 21: 2 for plane A, 1 for B.
    return HdTag(n & 0x7FF) | HdTag((n >> 13) & 3) << 11 | HdTag(hf) << 13 | HdTag(vf) << 14 |
           HdTag(column) << 15 | HdTag(row) << 18 | HdTag(plane == 1 ? 2 : 1) << 21;
}

uint32_t StageMap::colour_at(int x, int y) const {
    const uint16_t n = name_at(x / 8, y / 8);
    // Matches the one-pen tiles install fills: pen 1 + tile % 15 of the name's palette line.
    return vt::colour(((n >> 13) & 3) * 16 + 1 + (n & 0x7FF) % 15);
}

std::string map_suffix(const std::vector<uint16_t>& words, int plane) {
    uint64_t h = 0xCBF29CE484222325ull;
    // Each 16-bit word is mixed in whole; the two 32-bit halves are then XORed and printed as
    // eight hex digits.
    for (uint16_t w : words) h = (h ^ w) * 0x100000001B3ull;
    char text[32];
    std::snprintf(text, sizeof text, "_%08" PRIx32 "_plane%c", uint32_t(h >> 32) ^ uint32_t(h), plane ? 'A' : 'B');
    return text;
}

}  // namespace ht
