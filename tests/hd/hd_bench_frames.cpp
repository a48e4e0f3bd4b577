/*
 * Builds a busy test screen in the emulated machine, records one rendered frame's per-line VDP
 * output through frame hooks, and replays that recording into the HD pipeline as often as wanted.
 * record_frame installs the hooks so that machine_render_frame fills `recorded`. replay_frame
 * later feeds those lines to hd_frame_begin, hd_line and hd_frame_end, so record_frame must have
 * run first. The file-scope buffers are the state shared between the hooks and the replay.
 */
#include "tests/hd/hd_bench_frames.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "hd/hd_hooks.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"
#include "runtime/arena.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace hb {

namespace {

// One line as the VDP produced it: every array holds 512 entries, of which only the first `width`
// are copied back on replay.
struct RecordedLine {
    uint32_t argb[512];
    uint32_t tags[512];
    uint8_t layer2_index[512];
    uint32_t layer2_tag[512];
    int width;
};

std::vector<RecordedLine> recorded(kLines);
uint32_t record_tags[512];
uint8_t* record_layer2_index = nullptr;
uint32_t* record_layer2_tag = nullptr;
uint8_t replay_layer2_index[512];
uint32_t replay_layer2_tag[512];

// Hands the renderer `record_tags` as its tag buffer for the whole frame; the arguments go unused.
uint32_t* record_begin(int, const uint8_t*, const uint32_t*) { return record_tags; }
void record_layers(uint8_t* index, uint32_t* tags) {
    record_layer2_index = index;
    record_layer2_tag = tags;
}
// Copies all 512 entries whatever the width, taking layer two from the buffers that record_layers
// last handed over.
void record_line(int row, const uint32_t* argb, const uint32_t* tags, int width, const uint32_t*) {
    RecordedLine& r = recorded[row];
    std::memcpy(r.argb, argb, sizeof r.argb);
    std::memcpy(r.tags, tags, sizeof r.tags);
    std::memcpy(r.layer2_index, record_layer2_index, sizeof r.layer2_index);
    std::memcpy(r.layer2_tag, record_layer2_tag, sizeof r.layer2_tag);
    r.width = width;
}
void record_end(int, int) {}
void no_bars(int, uint32_t*, int) {}

// Sprites 0..29 get notes with art, sprite 30 is noted as the player, and sprites 70..79 are
// checkerboards.
constexpr int kSprites = 80, kNoted = 30, kPlayer = 30, kFirstDither = 70;
constexpr uint32_t kPlayerTable = 0x197C44;
int sprite_x[kSprites], sprite_y[kSprites];

// Four tiles per 2 x 2 sprite: sprite 0 uses 601..604 and sprite 79 uses 917..920, which is within
// the 1..920 range the screen fills.
int sprite_tile(int s) { return 601 + 4 * s; }
// Frame tables 0x100 apart, so sprite 2's table is at 0x100200.
uint32_t sprite_table(int s) { return 0x100000 + 0x100 * uint32_t(s); }

}  // namespace

void note_busy_sprites() {
    for (int s = 0; s < kNoted; ++s)
        hd_note_sprite(sprite_x[s], sprite_y[s], 0, sprite_table(s), 0, 24, sprite_tile(s), sprite_tile(s) + 3);
    hd_note_player_frame(sprite_x[kPlayer], sprite_y[kPlayer], 0, kPlayerTable, 3, sprite_tile(kPlayer));
}

void build_busy_screen(const zt::TempDir& art) {
    vt::reset_machine();
    vt::standard_mode(true);
    vt::distinct_palette();
    // A fixed seed makes the screen, and so the HD digests, the same on every run.
    std::mt19937 random(12345);
    for (int t = 1; t <= 920; ++t) {
        uint8_t* p = machine.vdp.vram + t * 32;
        for (int i = 0; i < 32; ++i) {
            uint8_t b = uint8_t(random());
            if (t > 300 && t <= 600 && (random() & 3) == 0) b &= 0x0F;  // holes in plane A
            p[i] = b | 0x11;
        }
    }
    for (int cy = 0; cy < 32; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            // Plane B ($E000) draws tiles 1..300 and plane A ($C000) draws tiles 301..600.
            const int b = 1 + int(random() % 300), a = 301 + int(random() % 300);
            vt::put_name(0xE000, 64, cx, cy, vt::name(b, int(random() % 4)));
            // One draw a statement: the order of a call's arguments is the
            // compiler's to choose.
            const bool vflip = (random() & 3) == 0;
            const bool hflip = random() & 1;
            const bool priority = (random() & 7) == 0;
            const int palette = int(random() % 4);
            vt::put_name(0xC000, 64, cx, cy, vt::name(a, palette, priority, hflip, vflip));
        }
    }
    // The last ten sprites are checkerboards (dither tiles).
    for (int t = sprite_tile(kFirstDither); t < sprite_tile(kSprites); ++t)
        for (int i = 0; i < 32; ++i) machine.vdp.vram[t * 32 + i] = (i / 4) % 2 ? 0x0B : 0xB0;
    // Each sprite links to the next, and the last links to 0, which ends the list.
    for (int s = 0; s < kSprites; ++s) {
        sprite_x[s] = int(random() % 320);
        sprite_y[s] = int(random() % 224);
        const bool priority = (random() & 1) == 0;
        const int palette = int(random() % 4);
        vt::put_sprite(s, sprite_x[s], sprite_y[s], 2, 2, s + 1 < kSprites ? s + 1 : 0,
                       vt::name(sprite_tile(s), palette, priority));
    }
    const std::vector<uint32_t> px = ht::numbered_art(8, 8);
    for (int t = 1; t <= 920; ++t)
        if (t % 5) ht::write_art(art, ht::art_name(ht::vram_tile_key(t)), px, 8, 8);
    // Whole-sprite art drawn at scale 4 (16 x 16 source pixels), with a
    // transparent rim; the player's frame has 4 tiles.
    std::vector<uint32_t> picture = ht::numbered_art(64, 64, 0xFF000000u);
    // Clears a two-pixel rim, leaving it transparent.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 2 || y < 2 || x > 61 || y > 61) picture[y * 64 + x] = 0;
    char name[64];
    for (int s = 0; s < kNoted; ++s) {
        // One art file per noted table, for example sprite 1 gives "_spr/100100/f000".
        std::snprintf(name, sizeof name, "_spr/%06x/f000", unsigned(sprite_table(s)));
        ht::write_picture(art, name, picture, 64, 64, 4, 0, 0);
    }
    ht::write_picture(art, "_char/varko/b0_f03", picture, 64, 64, 4, 0, 0);
    // The byte at offset 20 * 3 + 53 of the player's table goes with frame 3, the frame
    // note_busy_sprites reports.
    zn::rom_image[kPlayerTable + 20 * 3 + 53] = 4;

    // Recording comes last, so the kept output reflects every VRAM, sprite and palette write
    // above.
    record_frame();
}

void busy_frame() {
    note_busy_sprites();
    replay_frame();
}

void record_frame() {
    // The hooks stay in place only for this one render, so that later renders draw normally.
    VdpFrameHooks hooks{record_begin, record_layers, record_line, record_end, no_bars};
    vdp_set_frame_hooks(&hooks);
    machine_render_frame();
    vdp_set_frame_hooks(nullptr);
}

void replay_frame() {
    // Before each hd_line, that line's `width` entries are copied into the tag buffer returned
    // here and into the layer buffers registered below.
    uint32_t* tags = hd_frame_begin(kLines, machine.vdp.vram, vdp_palette.entries);
    hd_set_layer_buffers(replay_layer2_index, replay_layer2_tag);
    for (int y = 0; y < kLines; ++y) {
        const RecordedLine& r = recorded[y];
        std::memcpy(replay_layer2_index, r.layer2_index, r.width);
        std::memcpy(replay_layer2_tag, r.layer2_tag, sizeof(uint32_t) * r.width);
        std::memcpy(tags, r.tags, sizeof(uint32_t) * r.width);
        hd_line(y, r.argb, tags, r.width, vdp_palette.entries);
    }
    // The frame is closed with the last line's width.
    hd_frame_end(recorded[kLines - 1].width, kLines);
}

}  // namespace hb
