/*
 * Test support for the HD renderer: it puts the machine and renderer into a known state and
 * switches HD on and off through environment variables. It also writes PNG art under the names the
 * renderer looks for and reads back the HD picture and scene tables. HdTest wraps every test in
 * switch_hd_on and switch_hd_off.
 */
#include "tests/hd/hd_fixture.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hd/hd_art.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/zarn2_globals.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace ht {

void HdTest::SetUp() {
    vt::reset_machine();
    vt::standard_mode(true);
    vt::distinct_palette();
    switch_hd_on(art);
}

void HdTest::TearDown() {
    switch_hd_off();
    vt::reset_machine();
}

void switch_hd_on(const zt::TempDir& art) {
    hd_reset_for_tests();
    setenv("ZARN2_HD_TEST", "1", 1);
    setenv("ZARN2_HD_DIR", art.path().c_str(), 1);
    opt_hd_textures = 2;
    opt_hd_dump = 0;
    hd_light_glow = 0;  // the light passes are switched on by their own tests
    hd_bind_framebuffer(&frame_picture);
}

void switch_hd_off() {
    opt_hd_textures = 0;
    opt_hd_dump = 0;
    hd_light_glow = 1;
    unsetenv("ZARN2_HD_TEST");
    unsetenv("ZARN2_HD_DIR");
    // The reset runs after the variables are removed, so the next test starts from program-start
    // state.
    hd_reset_for_tests();
}

void fill_plane(uint16_t table, int tile, int palette) {
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < kCells; ++cx) vt::put_name(table, kCells, cx, cy, vt::name(tile, palette));
}

std::string art_name(HdTileKey key) {
    char name[64];
    // For example, key 0x1f becomes "p000000000000001f.png".
    std::snprintf(name, sizeof name, "p%016" PRIx64 ".png", key);
    return name;
}

std::string art_name(HdTileKey key, HdPaletteKey palette) {
    char name[64];
    std::snprintf(name, sizeof name, "p%016" PRIx64 "_c%x.png", key, palette);
    return name;
}

void write_art(const zt::TempDir& dir, const std::string& name, const std::vector<uint32_t>& pixels, int w,
               int h) {
    // The row stride equals the width, so pixels must be packed row after row.
    hd_write_png((dir / name).string(), pixels.data(), w, h, w);
}

std::vector<uint32_t> numbered_art(int w, int h, uint32_t base) {
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = base | uint32_t((y * 7 + 1) & 0xFF) << 16 | uint32_t((x * 5 + 3) & 0xFF) << 8 | 0x40;
    return p;
}

// Each tile takes 32 bytes of VRAM.
HdTileKey vram_tile_key(int tile) { return hd_hash_tile_bytes(machine.vdp.vram + tile * 32); }

// Each palette line takes 16 entries.
HdPaletteKey vram_palette_key(int line) { return hd_palette_key(vdp_palette.entries + 16 * line); }

std::string read_file(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        // Reads in 64 KiB chunks until fread returns 0; a file that cannot be opened leaves the
        // result empty.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

const std::vector<uint32_t>& hd_picture() { return hd_targets[0].pixels; }

// Rows are 512 * scale pixels wide, whatever the screen's width.
uint32_t hd_pixel(int x, int y) { return hd_targets[0].pixels[size_t(y) * 512 * hd_scale() + x]; }

void set_screen(int index, uint32_t rom_address, const std::string& name) {
    // The terminating zero is copied too.
    std::memcpy(zn::rom_image + rom_address, name.c_str(), name.size() + 1);
    uint8_t* ram = zn::ram_base;
    // The index is stored big-endian in two bytes; each scene entry takes 8 bytes, and its first
    // four hold the ROM address big-endian.
    ram[g_SceneIndex.offset()] = uint8_t(index >> 8);
    ram[g_SceneIndex.offset() + 1] = uint8_t(index);
    const uint32_t entry = g_SceneTable.offset() + 8 * index;
    for (int i = 0; i < 4; ++i) ram[entry + i] = uint8_t(rom_address >> (24 - 8 * i));
}

}  // namespace ht
