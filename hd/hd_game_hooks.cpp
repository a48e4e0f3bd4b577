// The hooks through which the recompiled game tells the HD renderer what it
// draws: every sprite record the sprite drawer and the object draw routine
// draw (kept for the next HD frame, with its whole-sprite art), and player
// 1 (its pose, the pose sweep's forced frame, and its overlay art).  They
// also drive the developer switches of the sprite log, the sprite capture,
// the frame-table dump and the animation and overlay logs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "hd/hd_hooks.h"
#include "hd/hd_art.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/run_loop.h"
#include "runner/options/options.h"
#include "runtime/big_endian.h"

// -1 means no forced frame. hd_player_overlay turns any value above 254, as unsigned, into a tile
// count of 0.
int hd_pose_sweep_frame = -1;
// hd_player_overlay sets these two during a pose sweep.
int32_t hd_override_tile = 0;
int32_t hd_override_tile_count = 0;
uint32_t hd_pose_def = 0;
uint32_t hd_pose_frame = 0;
// The type of the last noted sprite. hd_hooks_reset also sets it back to 24.
uint32_t hd_last_sprite_type = 24;
// While this is non-empty, hd_note_sprite arms no further capture. maybe_capture sets it together
// with hd_captured_note.
std::string hd_capture_name;
HdSpriteNote hd_captured_note;

namespace {

constexpr uint32_t kBank0Table = 0x197C44;
constexpr uint32_t kBank1Table = 0x1A3654;

// The developer switches, read at the first hook call.
struct Switches {
    // Set on the first settings() call. hd_hooks_reset clears it, so the environment is read
    // again.
    bool read = false;
    bool sprite_log = false;        // ZARN2_SPR_LOG
    bool capture = false;           // ZARN2_SPR_CAPTURE
    bool capture_missing = false;   // ZARN2_SPR_CAPTURE_MISSING
    bool anim_log = false;          // ZARN2_ANIM_LOG
    bool pose_log = false;          // ZARN2_POSE_LOG
    // ZARN2_DEF_DUMP: "HEX:PATH"
    bool dump = false;
    uint32_t dump_def = 0;
    std::string dump_path;
};

Switches switches;
// Set only after a successful write, so at most one dump is made until reset.
bool dump_done = false;
int overlay_lines = 0;  // "[ovl]" lines printed
// These sets hold pair_key values, so each pair is logged once and captured once.
std::unordered_set<uint64_t> logged_keys;
std::unordered_set<uint64_t> captured_keys;

const Switches& settings() {
    if (switches.read) return switches;
    switches.read = true;
    switches.sprite_log = std::getenv("ZARN2_SPR_LOG") != nullptr;
    switches.capture = std::getenv("ZARN2_SPR_CAPTURE") != nullptr;
    switches.capture_missing = std::getenv("ZARN2_SPR_CAPTURE_MISSING") != nullptr;
    switches.anim_log = std::getenv("ZARN2_ANIM_LOG") != nullptr;
    switches.pose_log = std::getenv("ZARN2_POSE_LOG") != nullptr;
    if (const char* text = std::getenv("ZARN2_DEF_DUMP")) {
        char* end = nullptr;
        const unsigned long def = std::strtoul(text, &end, 16);
        const char* colon = std::strchr(text, ':');
        if (end != text && colon) {
            switches.dump = true;
            switches.dump_def = uint32_t(def);
            switches.dump_path = colon + 1;
        }
    }
    return switches;
}

// Frame goes in the low 8 bits and def in the bits above. Frames that differ only above bit 7
// share a key.
uint64_t pair_key(uint32_t def, uint32_t frame) { return uint64_t(frame & 0xFF) | uint64_t(def) << 8; }

// 8 KB of game memory from `def` (the ROM, work RAM, zeros between).
void dump_frame_table(uint32_t def, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;  // tried again at the next match
    uint8_t bytes[8192];
    // Addresses are masked to 24 bits.
    for (uint32_t i = 0; i < sizeof bytes; ++i) bytes[i] = zn::peek_game8((def + i) & 0xFFFFFF);
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    dump_done = true;
}

// Arms a capture of the sprite when its frame's box lies inside the 320 x
// 224 view with a margin of 2 pixels.
void maybe_capture(const HdSpriteNote& note, uint64_t key) {
    // Frame records are 20 bytes each, starting 36 bytes after def. Bytes 0..3 hold the signed
    // left, top, right and bottom offsets.
    const uint32_t record = note.def + 36 + 20 * uint32_t(note.frame);
    int left = int8_t(zn::peek_game8(record)), right = int8_t(zn::peek_game8(record + 2));
    const int top = int8_t(zn::peek_game8(record + 1)), bottom = int8_t(zn::peek_game8(record + 3));
    // Flag 0x10 mirrors the box: the offsets are negated and swapped. Example: left -8 and right
    // 12 become -12 and 8.
    if (note.flags & 0x10) {
        const int flipped_left = -right;
        right = -left;
        left = flipped_left;
    }
    if (note.x + left < 2 || note.x + right > 318 || note.y + top < 2 || note.y + bottom > 222) return;
    captured_keys.insert(key);
    char name[40];
    std::snprintf(name, sizeof name, "spr_%06lx_f%03d", static_cast<unsigned long>(note.def), note.frame);
    hd_capture_name = name;
    hd_captured_note = note;
    hd_snapshot_armed = true;
}

}  // namespace

void hd_note_sprite(int32_t x, int32_t y, int32_t flags, uint32_t def, uint32_t frame, int32_t type, int32_t first,
                    int32_t last) {
    // Nothing is recorded unless HD textures or dumping are on and hd_window_or_test holds.
    if (!((opt_hd_textures > 0 || opt_hd_dump) && hd_window_or_test())) return;
    const Switches& s = settings();
    if (s.dump && !dump_done && s.dump_def == def) dump_frame_table(def, s.dump_path);

    hd_render_crop(def, frame, type, flags, first);

    hd_last_sprite_type = uint32_t(type);
    // art may be null. The note is queued in the pending list either way.
    HdSpriteArt* art = hd_sprite_set_art(def, frame);
    const HdSpriteNote note{x, y, flags, int32_t(frame), first, last, def, art};
    hd_sprite_notes_pending.push_back(note);

    const uint64_t key = pair_key(def, frame);
    // insert().second is true only the first time a key is seen, so each pair logs once.
    if (s.sprite_log && logged_keys.insert(key).second)
        std::fprintf(stderr, "[spr] f%llu def=%06lx type=%x frame=%d tiles=%d..%d at %d,%d flags=%x pic=%d\n",
                     static_cast<unsigned long long>(machine_frame()), static_cast<unsigned long>(def),
                     unsigned(type), int(frame), first, last, x, y, unsigned(flags & 0xFF), art ? 1 : 0);

    // No capture happens while one is armed or named, or for a key already captured. With
    // capture_missing set, sprites that have art are also skipped.
    if (!s.capture || (s.capture_missing && art) || !hd_capture_name.empty() || captured_keys.count(key) ||
        hd_snapshot_armed)
        return;
    maybe_capture(note, key);
}

void hd_note_player_frame(int32_t x, int32_t y, int32_t flags, uint32_t def, uint32_t frame, int32_t first_tile) {
    const Switches& s = settings();
    HdPlayerState& p = hd_player;
    p.noted = true;
    p.x = x;
    p.y = y;
    p.flags = flags;
    p.def = def;
    p.frame = frame;
    p.noted_stamp = machine_frame();
    p.first_tile = first_tile;

    // While the player's tiles stay in one place the range also covers the
    // tiles of the frame before.
    const int count = hd_rom_tile_count(def, frame);
    // Example: same first tile, previous count 12 and new count 8 give a range of 12 tiles.
    p.tile_count = first_tile == p.previous_first_tile ? std::max(count, p.previous_rom_tile_count) : count;
    p.previous_first_tile = first_tile;
    p.previous_rom_tile_count = count;

    const int bank = def == kBank1Table ? 1 : def == kBank0Table ? 0 : -1;
    const bool forced = hd_pose_sweep_bank >= 0;
    HdSpriteArt* overlay = nullptr;
    // During a sweep, or for frames above 254, no overlay art is looked up.
    if (bank >= 0 && frame <= 254 && !forced) overlay = hd_char_art(uint32_t(bank), frame);
    if (!overlay && !forced && frame <= 254) overlay = hd_sprite_set_art(def, frame);

    std::string name;
    if (bank >= 0) name = "varko_b" + std::to_string(bank);
    else if (hd_char_of_frame_table(def) >= 0) name = hd_sprite_set_name(def).name;
    // The anim log prints the old frame, the new frame and how many machine frames the old one
    // lasted, but only when the name is unchanged.
    if (name != p.animation_name || int32_t(frame) != p.animation_frame) {
        if (s.anim_log && name == p.animation_name && !name.empty() && p.animation_frame >= 0)
            std::fprintf(stderr, "[anim] %s %d %d %llu\n", name.c_str(), p.animation_frame, int(frame),
                         static_cast<unsigned long long>(machine_frame() - p.animation_start));
        p.animation_name = name;
        p.animation_frame = int32_t(frame);
        p.animation_start = machine_frame();
    }
    if (!forced) overlay = hd_tween_art(name, frame, overlay);
    p.overlay = forced ? nullptr : overlay;

    // The environment is read on every call, and at most 6 lines are printed.
    if (std::getenv("ZARN2_OVL_DEBUG") && overlay_lines < 6) {
        ++overlay_lines;
        std::fprintf(stderr, "[ovl] def=%lx bank=%d frame=%d ov=%p dir=%s x=%d y=%d flags=%x\n",
                     static_cast<unsigned long>(def), bank, int(frame), static_cast<void*>(p.overlay),
                     hd_folder().c_str(), x, y, unsigned(flags & 0xFF));
    }
}

// Only during a pose sweep: forces the sweep's bank and frame. The tile count is byte 17 of the
// frame's 20-byte record (table + 36 + 20 * frame).
bool hd_player_overlay(int32_t* out_bank, int32_t* out_frame, int32_t first_tile, int32_t) {
    if (hd_pose_sweep_bank < 0) return false;
    hd_override_tile = first_tile;
    const uint32_t table = hd_pose_sweep_bank == 1 ? kBank1Table : kBank0Table;
    hd_override_tile_count =
        unsigned(hd_pose_sweep_frame) > 254 ? 0 : zn::peek_game8(table + 20 * uint32_t(hd_pose_sweep_frame) + 53);
    *out_bank = hd_pose_sweep_bank;
    *out_frame = hd_pose_sweep_frame;
    return true;
}

void hd_note_pose(uint32_t def, uint32_t frame, int32_t first_tile, int32_t tile_count) {
    hd_pose_def = def;
    hd_pose_frame = frame;
    if (settings().pose_log)
        std::fprintf(stderr, "[posel] f%llu def=%lx frame=%d tile0=%d tiles=%d\n",
                     static_cast<unsigned long long>(machine_frame()), static_cast<unsigned long>(def), int(frame),
                     first_tile, tile_count);
}

void hd_hooks_reset() {
    // Clearing read makes the next hook call read the environment again.
    switches = Switches{};
    dump_done = false;
    overlay_lines = 0;
    logged_keys.clear();
    captured_keys.clear();
    hd_pose_sweep_frame = -1;
    hd_override_tile = hd_override_tile_count = 0;
    hd_pose_def = hd_pose_frame = 0;
    hd_last_sprite_type = 24;
    hd_capture_name.clear();
    hd_captured_note = HdSpriteNote{};
}
