// The HD frame pipeline.  While the VDP's line renderer draws the ordinary
// picture, every output line is recorded with its per-pixel tags; at the
// frame's end each recorded line is composed into the HD picture of the
// current slot, 2, 3 or 4 times the size, on the worker pool.  The presenter
// shows that picture instead of the framebuffer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extensions/widescreen.h"
#include "game/players/interlude_data.h"
#include "hd/hd_art.h"
#include "hd/hd_hooks.h"
#include "hd/hd_light.h"
#include "hd/hd_pool.h"
#include "hd/hd_position.h"
#include "hd/hd_renderer.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"
#include "hd/hd_tools.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "platform/osd.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

int hd_light_glow = 1;

// Set only by hd_enable_output; together with the ZARN2_HD_TEST switch it gates both frame
// recording and the presenter.
bool hd_output_enabled = false;
// hd_picture_for hands out no HD picture while this is false.
bool hd_folder_indexed = false;
// True only from a successful hd_frame_begin to hd_frame_end; hd_line drops every line while it is
// false.
bool hd_frame_active = false;
bool hd_dumping = false;
// The hotkey arms this flag. The next hd_frame_begin on slot 0 turns it into hd_snapshot_now for
// exactly that frame, and hd_frame_end clears it again after taking the snapshot.
bool hd_snapshot_armed = false;
bool hd_snapshot_now = false;
// Consumed at the end of the next active frame. hd_frame_end returns before this check when no
// frame was active.
bool hd_level_dump_armed = false;

uint32_t hd_frame_counter = 0;
const uint8_t* hd_vram = nullptr;
uint32_t hd_cram[64];
// The tag buffer that hd_frame_begin hands to the line renderer, one tag per output pixel.
uint32_t hd_tag_line[kHdLineWidth];
// Registered through hd_set_layer_buffers. hd_line records a second layer only when both pointers
// are non-null.
uint8_t* hd_layer2_index_line = nullptr;
uint32_t* hd_layer2_tag_line = nullptr;
int hd_view_shift = 0;

bool hd_cognara_screen = false;
bool hd_cognara_select = false;
bool hd_siberia_b = false;
bool hd_fx_on = false;
// -1 leaves snapshots alone. Any bank of 0 or more makes a snapshot record a sprite's tag where
// plane A lies over it.
int hd_pose_sweep_bank = -1;

// Read from the environment once, at static start-up. It makes prefetch collect the tiles it saw
// and the ones that lacked art.
bool hd_miss_log = std::getenv("ZARN2_HD_MISS") != nullptr;
std::unordered_set<int> hd_seen_tiles;
std::unordered_set<int> hd_missing_tiles;
// Player overlay pixels counted during the current frame. hd_frame_end moves the count into the
// previous-frame field and zeroes it.
int hd_overlay_pixels = 0;
int hd_overlay_pixels_previous = 0;
// kHdSourcePixels tags, with row y starting at y * kHdLineWidth.
std::vector<uint32_t> hd_snapshot_tags;

// Sized to kHdLines by the first hd_line. compose_frame only takes entries whose valid flag is
// set.
std::vector<HdLine> hd_lines;
// Slot 0 belongs to the bound framebuffer, and slots 1 to 3 are claimed by other pictures. A
// current slot of -1 makes hd_frame_begin do nothing.
HdTarget hd_targets[4];
int hd_current_slot = -1;

HdPlayerState hd_player;
std::vector<HdSpriteNote> hd_sprite_notes;
std::vector<HdSpriteNote> hd_sprite_notes_pending;
std::vector<HwSpritePlacement> hd_hw_sprite_art;
std::vector<BeamSegment> hd_beams;
uint8_t hd_sprite_art_tiles[kHdTiles];
std::atomic<uint64_t> hd_over_priority_stamp{0};

uint8_t hd_line_has_dither[kHdLines];
std::vector<uint32_t> hd_dither_colour;
std::vector<uint8_t> hd_dither_mark;

namespace {

// New or resized target pictures start with every pixel opaque black.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

int cached_scale = 0;
// The environment is read at most once between test resets.
int hd_test_setting = -1;  // ZARN2_HD_TEST: -1 not yet read, else 0 or 1

bool hd_test() {
    if (hd_test_setting < 0) hd_test_setting = std::getenv("ZARN2_HD_TEST") != nullptr;
    return hd_test_setting == 1;
}

// HD is switched on: by the options, and with a window or the test switch.
bool switched_on() { return (opt_hd_textures >= 1 || opt_hd_dump) && hd_window_or_test(); }

// The Cognara screen is its player select.
bool player_select_screen() {
    // The select screen is recognised either by its scene name or by the game's skip word holding
    // kSkipSelect.
    return hd_screen_name() == "CognaraScreen_PlayerSelect" || zn::peek_game16(kSkipState.address) == kSkipSelect;
}

// Walks one tag line and, per run of equal (tile, palette line), dumps the
// tile and looks its art up, so that the compose step finds the entries
// made.  On the top layer it also counts the player's pixels.
void prefetch(const HdTag* tags, int n, const uint32_t* palette, const HdPaletteKey* keys, bool top) {
    const bool art_on = hd_art_enabled();
    // Player pixels are counted on the top layer while the player is noted.
    const bool count_player = top && hd_player.noted;
    // ~0u stands for "no run yet", so the first non-empty tag normally opens a run.
    uint32_t run = ~0u;
    const uint32_t* art = nullptr;
    for (int x = 0; x < n; ++x) {
        const HdTag t = tags[x];
        // Tag 0 is an empty pixel; it is skipped without ending the current run.
        if (t == 0) continue;
        const int tile = hd_tag::tile(t), line = hd_tag::palette(t);
        // The rest of the run, when nothing of it is counted.
        if (hd_tag::tile_palette(t) == run && (!count_player || hd_tag::layer(t) != hd_tag::kSprite)) continue;
        if (hd_tag::tile_palette(t) != run) {
            run = hd_tag::tile_palette(t);
            if (hd_dumping) hd_dump_tile(tile, line, keys[line], palette + 16 * line);
            // The art pointer is kept for the whole run; here it serves only to report tiles that
            // have no art.
            art = art_on ? hd_tile_art_pixels(tile, line, palette, keys) : nullptr;
        }
        // Only top-layer sprite pixels from the player's tile range are counted.
        if (!top || hd_tag::layer(t) != hd_tag::kSprite || !hd_player.in_range(tile)) continue;
        if (hd_player.overlay) ++hd_overlay_pixels;
        if (hd_miss_log) {
            hd_seen_tiles.insert(tile);
            if (art_on && !art) hd_missing_tiles.insert(tile);
        }
    }
}

// Adapts the pool's item value, a line number, to hd_compose_line.
void compose_item(uint32_t y) { hd_compose_line(static_cast<int>(y)); }

void compose_frame() {
    // Static so that its storage is reused from frame to frame.
    static std::vector<uint32_t> items;
    items.clear();
    for (int y = 0; y < int(hd_lines.size()); ++y)
        if (hd_lines[y].valid) items.push_back(uint32_t(y));
    // The sprite mask passes bracket the composing of every line, whether it runs on one thread or
    // on the pool.
    hd_sprite_masks_pass(true);
    if (hd_thread_count() > 1) {
        hd_set_composing(true);
        hd_pool_run(items.data(), uint32_t(items.size()), compose_item);
        hd_set_composing(false);
    } else {
        for (uint32_t y : items) hd_compose_line(int(y));
    }
    hd_sprite_masks_pass(false);
}

void level_dump() {
    int scale = hd_scale();
    // ZARN2_HD_LEVEL_SCALE overrides the scale only for values 1 to 8. For example "6" gives 6,
    // while "0" or "12" keep hd_scale().
    if (const char* s = std::getenv("ZARN2_HD_LEVEL_SCALE")) {
        const int v = std::atoi(s);
        if (v >= 1 && v <= 8) scale = v;
    }
    const std::string name = hd_screen_name();
    const HdLevelResult a = hd_level_dump(name, 1, scale);
    const HdLevelResult b = hd_level_dump(name, 0, scale);
    // Any failure takes precedence over a save; a single save is enough to report success.
    if (a == HdLevelResult::kFailed || b == HdLevelResult::kFailed) {
        osd_show("HD LEVEL FAILED");  // the failures were printed
    } else if (a == HdLevelResult::kSaved || b == HdLevelResult::kSaved) {
        osd_show("HD LEVEL SAVED");
    } else {
        std::fprintf(stderr, "[hd] level: no map in this scene (%s)\n", name.c_str());
        osd_show("HD LEVEL: NO MAP HERE");
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared services.

int hd_scale() {
    // Options 2 to 4 are used as given, and anything else, including 1, gives 4. The result is
    // cached until hd_reset_for_tests.
    if (cached_scale == 0) cached_scale = (opt_hd_textures >= 2 && opt_hd_textures <= 4) ? opt_hd_textures : 4;
    return cached_scale;
}

bool hd_art_enabled() { return opt_hd_textures >= 1; }

bool hd_window_or_test() { return hd_output_enabled || hd_test(); }

std::string hd_screen_name() {
    const uint16_t index = zn::peek_game16(g_SceneIndex.address);
    // Scene indices above 51 are treated as the boot scene.
    if (index > 51) return "boot";
    // Scene table entries are 8 bytes long. The low 24 bits of an entry's first long give the ROM
    // address of the scene's name.
    const uint32_t entry = g_SceneTable.address + 8u * index;
    const uint32_t name_at = zn::peek_game32(entry) & 0xFFFFFF;
    if (name_at == 0 || name_at >= zn::kRomSize) return "boot";
    std::string name;
    // Reads at most 40 characters, stopping at a zero byte or at the end of the ROM. Spaces and
    // slashes become underscores, so "A B/C" becomes "A_B_C".
    for (uint32_t a = name_at; a < zn::kRomSize && name.size() < 40; ++a) {
        const char c = static_cast<char>(zn::rom_image[a]);
        if (c == 0) break;
        name.push_back(c == ' ' || c == '/' || c == '\\' ? '_' : c);
    }
    return name.empty() ? "boot" : name;
}

// ---------------------------------------------------------------------------
// Slots.

void hd_bind_framebuffer(Framebuffer* picture) {
    hd_targets[0].key = picture;
    hd_current_slot = 0;
}

// A known picture returns to its own slot. Otherwise it takes the first free slot from 1 to 3;
// when none is free it gets -1 and no HD picture. Slot 0 is never claimed here.
void hd_select_target(Framebuffer* picture) {
    for (int i = 0; i < 4; ++i) {
        if (hd_targets[i].key == picture) {
            hd_current_slot = i;
            return;
        }
    }
    for (int i = 1; i < 4; ++i) {
        if (!hd_targets[i].key) {
            hd_targets[i].key = picture;
            hd_current_slot = i;
            return;
        }
    }
    hd_current_slot = -1;
}

// ---------------------------------------------------------------------------
// The frame.

uint32_t* hd_frame_begin(int lines, const uint8_t* vram, const uint32_t* palette) {
    // Cleared first, so that a frame which is declined leaves hd_line inert.
    hd_frame_active = false;
    if (!switched_on() || hd_current_slot < 0) return nullptr;
    hd_index_folder();
    hd_dumping = opt_hd_dump != 0;
    const int scale = hd_scale();

    std::vector<uint32_t>& pixels = hd_targets[hd_current_slot].pixels;
    const size_t size = size_t(scale) * scale * kHdSourcePixels;
    // Holds scale² HD pixels per source pixel, 16 at scale 4. It is reset to black only when its
    // size changes, so otherwise the previous frame's pixels remain.
    if (pixels.size() != size) pixels.assign(size, kOpaqueBlack);
    if (hd_dither_colour.size() != size_t(kHdSourcePixels)) {
        hd_dither_colour.assign(kHdSourcePixels, 0);
        hd_dither_mark.assign(kHdSourcePixels, 0);
    }

    ++hd_frame_counter;
    hd_vram = vram;
    // Copies all 64 palette entries as they stand at the frame's start; each line later keeps its
    // own copy.
    std::memcpy(hd_cram, palette, sizeof hd_cram);
    hd_track_screen();

    // Snapshots are taken only from the framebuffer's slot.
    if (hd_snapshot_armed && hd_current_slot == 0) {
        hd_snapshot_now = true;
        hd_snapshot_armed = false;
        hd_snapshot_tags.assign(kHdSourcePixels, 0);
    } else {
        hd_snapshot_now = false;
    }
    hd_missing_tiles.clear();
    hd_seen_tiles.clear();
    hd_view_shift = ws_current_shift();

    hd_art_by_map(1);
    hd_art_by_map(0);
    hd_cognara_select = hd_cognara_screen && player_select_screen();
    hd_snow_step();
    hd_classify_tiles();
    hd_decide_light();
    hd_sprite_list_swap();
    (void)lines;
    hd_frame_active = true;
    return hd_tag_line;
}

void hd_set_layer_buffers(uint8_t* index_line, uint32_t* tag_line) {
    hd_layer2_index_line = index_line;
    hd_layer2_tag_line = tag_line;
}

void hd_line(int y, const uint32_t* colours, const uint32_t* tags, int width, const uint32_t* palette) {
    if (!hd_frame_active || y < 0 || y >= kHdLines) return;
    if (hd_lines.empty()) hd_lines.resize(kHdLines);
    HdLine& L = hd_lines[y];
    // The width is clamped to 0..kHdLineWidth, so a negative width copies nothing.
    const int n = std::clamp(width, 0, kHdLineWidth);
    L.valid = 1;
    L.width = n;
    std::memcpy(L.colour, colours, sizeof(uint32_t) * n);
    std::memcpy(L.tag, tags, sizeof(uint32_t) * n);
    if (hd_layer2_index_line && hd_layer2_tag_line) {
        L.has_layer2 = 1;
        std::memcpy(L.layer2_index, hd_layer2_index_line, n);
        std::memcpy(L.layer2_tag, hd_layer2_tag_line, sizeof(uint32_t) * n);
    } else {
        L.has_layer2 = 0;
        // Without a second layer, its tags are zeroed so that readers find only empty pixels.
        std::memset(L.layer2_tag, 0, sizeof(uint32_t) * n);
    }

    const VdpState& vdp = machine.vdp;
    std::memcpy(L.cram, palette, sizeof L.cram);
    std::memcpy(L.vdp_reg, vdp.regs, sizeof L.vdp_reg);
    std::memcpy(L.vsram, vdp.vsram, sizeof L.vsram);
    // Register 12 bit 0 selects the 320-pixel or the 256-pixel mode.
    L.active_width = (vdp.regs[12] & 1) ? 320 : 256;

    // Horizontal scroll: one entry for the screen (mode 0), one per 8-line
    // band (mode 2), one per line (modes 1 and 3).
    const int mode = vdp.regs[11] & 3;
    const int entry = mode == 0 ? 0 : mode == 2 ? (y & ~7) : y;
    const uint32_t address = (uint32_t(vdp.regs[13]) * 1024 + uint32_t(entry) * 4) & 0xFFFF;
    const uint8_t* vram = vdp.vram;
    // Each scroll value is a big-endian word cut to 10 bits: bytes 0xFF 0x10 give 0x310.
    L.scroll_a = ((vram[address] * 256) & 0x3FF) | vram[(address + 1) & 0xFFFF];
    L.scroll_b = ((vram[(address + 2) & 0xFFFF] * 256) & 0x3FF) | vram[(address + 3) & 0xFFFF];

    HdPaletteKey keys[4];
    // One key for each of the four 16-colour palette lines.
    for (int p = 0; p < 4; ++p) keys[p] = hd_palette_key(palette + 16 * p);
    prefetch(L.tag, n, L.cram, keys, true);
    if (L.has_layer2) prefetch(L.layer2_tag, n, L.cram, keys, false);

    if (hd_snapshot_now) {
        uint32_t* row = hd_snapshot_tags.data() + size_t(y) * kHdLineWidth;
        for (int x = 0; x < n; ++x) {
            const HdTag t = L.tag[x], u = L.layer2_tag[x];
            // With a sweep bank set, a plane A pixel over a sprite is recorded with the sprite's
            // tag.
            const bool under = hd_pose_sweep_bank >= 0 && L.has_layer2 && hd_tag::layer(t) == hd_tag::kPlaneA &&
                               hd_tag::layer(u) == hd_tag::kSprite;
            row[x] = under ? u : t;
        }
    }
}

void hd_frame_end(int last_width, int lines) {
    // These two steps run even in frames where HD was not active.
    hd_plane_dump();
    hd_p1_warp();
    if (!hd_frame_active) return;
    hd_sprite_table_pass();
    hd_probe_frame();
    if (!hd_lines.empty()) compose_frame();
    hd_leak_report(lines);
    hd_glow_and_light_frame(lines);
    // Cleared before the capture and the snapshot, which therefore run with recording switched
    // off.
    hd_frame_active = false;
    hd_hw_capture();
    if (hd_snapshot_now) {
        hd_snapshot_now = false;
        hd_take_snapshot(last_width, lines);
    }

    // The player's overlay is dropped once none of its pixels were drawn
    // and the game has not noted the player for more than 2 frames.
    const int counted = hd_overlay_pixels;
    hd_overlay_pixels_previous = counted;
    hd_overlay_pixels = 0;
    // With noted_stamp 100, the overlay is dropped at frame 103 (102 < 103) but kept at frame 102,
    // and only when no overlay pixel was counted.
    if (hd_player.noted && counted == 0 && hd_player.noted_stamp + 2 < machine_frame()) {
        hd_player.noted = false;
        hd_player.overlay = nullptr;
    }

    hd_miss_report();
    if (hd_level_dump_armed) {
        hd_level_dump_armed = false;
        level_dump();
    }
}

// ---------------------------------------------------------------------------
// The presenter and the hotkeys.

bool hd_picture_for(const uint32_t* picture, const uint32_t** hd_pixels, int* scale) {
    // No HD picture is given while art is off, with neither window nor test switch, or before the
    // folder is indexed.
    if (opt_hd_textures < 1 || !hd_window_or_test() || !hd_folder_indexed) return false;
    for (const HdTarget& t : hd_targets) {
        if (t.key && t.key == picture && !t.pixels.empty()) {
            *hd_pixels = t.pixels.data();
            *scale = hd_scale();
            return true;
        }
    }
    return false;
}

// Each pixel that differs between original and changed overwrites its scale×scale HD block with
// the changed colour; unchanged pixels keep their art. At scale 3, pixel (5, 2) fills rows 6–8
// from column 15.
void hd_upscale_changes(const uint32_t* original, const uint32_t* changed, int stride, int width, int height,
                        uint32_t* hd_picture, int hd_stride) {
    const int scale = hd_scale();
    for (int r = 0; r < height; ++r) {
        const uint32_t* o = original + size_t(r) * stride;
        const uint32_t* c = changed + size_t(r) * stride;
        for (int x = 0; x < width; ++x) {
            if (o[x] == c[x]) continue;
            uint32_t* block = hd_picture + size_t(r) * scale * hd_stride + size_t(x) * scale;
            for (int i = 0; i < scale; ++i) std::fill_n(block + size_t(i) * hd_stride, scale, c[x]);
        }
    }
}

void hd_enable_output() { hd_output_enabled = true; }

// True only while art is on and position patches are still loading.
bool hd_art_loading() { return opt_hd_textures >= 1 && hd_position_loading(); }

void hd_arm_level_dump() {
    hd_level_dump_armed = true;
    osd_show("HD LEVEL: NEXT FRAME");
}

void hd_arm_snapshot() {
    hd_snapshot_armed = true;
    osd_show("HD SNAPSHOT: NEXT FRAME");
}

// ---------------------------------------------------------------------------

void hd_reset_for_tests() {
    // Restores every global to its starting value and resets the other HD modules. cached_scale
    // and hd_test_setting are cleared so that the options and the environment are read again;
    // hd_miss_log is set to false rather than reread.
    hd_output_enabled = hd_folder_indexed = hd_frame_active = hd_dumping = false;
    hd_snapshot_armed = hd_snapshot_now = hd_level_dump_armed = false;
    hd_frame_counter = 0;
    hd_vram = nullptr;
    hd_layer2_index_line = nullptr;
    hd_layer2_tag_line = nullptr;
    hd_view_shift = 0;
    hd_cognara_screen = hd_cognara_select = hd_siberia_b = hd_fx_on = false;
    hd_pose_sweep_bank = -1;
    hd_miss_log = false;
    hd_seen_tiles.clear();
    hd_missing_tiles.clear();
    hd_overlay_pixels = hd_overlay_pixels_previous = 0;
    hd_lines.clear();
    for (HdTarget& t : hd_targets) t = HdTarget{};
    hd_current_slot = -1;
    hd_player = HdPlayerState{};
    hd_sprite_notes.clear();
    hd_sprite_notes_pending.clear();
    hd_hw_sprite_art.clear();
    hd_beams.clear();
    std::memset(hd_sprite_art_tiles, 0, sizeof hd_sprite_art_tiles);
    hd_over_priority_stamp = 0;
    std::memset(hd_line_has_dither, 0, sizeof hd_line_has_dither);
    hd_dither_colour.clear();
    hd_dither_mark.clear();
    cached_scale = 0;
    hd_test_setting = -1;
    hd_art_reset();
    hd_tracking_reset();
    hd_sprites_reset();
    hd_light_reset();
    hd_position_reset();
    hd_tools_reset();
}
