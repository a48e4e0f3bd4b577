// The players' per-sync checks and statistics: at every sync point, whether
// each player in play was drawn, stood in the view and had its HUD panel,
// with optional "[mp]" and "[pos]" lines on stderr; at exit the counts as
// the report's "mp" object.  Game memory is read through the host view
// only (work RAM through its cell map, the players-3/4 RAM directly).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "extensions/players34_video.h"
#include "extensions/widescreen.h"
#include "game/engine/levels_data.h"
#include "game/engine/sprite_data.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/extra_sound/snd_analysis.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

// Cleared by p34_stats_reset, filled by p34_log_frame and written out by p34_stats_json.
P34Stats p34_stats{};

namespace {

// address is the owner's console address, or 0 when it lies in neither RAM area. value is the
// sprite index given with the mark.
struct Mark {
    uint32_t address;
    uint32_t value;
};
// Between two sync points an ordinary frame marks a few dozen owners; the
// list is bounded so that code that draws without sync points (tests,
// benchmarks) cannot grow it without end.
constexpr size_t kMaxMarks = 4096;
// Cleared at every p34_log_frame and at reset; once kMaxMarks entries are held, further marks are
// dropped.
std::vector<Mark> marks;

// The previous call's scene, loop flag and in-play mask for the log line.
bool logged_once = false;
// p34_log_frame compares these with the current values to decide whether the "[mp]" line is due.
int last_scene = 0, last_loop = 0;
uint32_t last_mask = 0;

// Environment variables, read once at first use.
struct Environment {
    // Cleared by p34_reread_environment, so the next environment() call reads the variables again.
    bool read = false;
    bool log = false;        // ZARN2_MP_LOG begins with "1"
    long pos_every = 0;      // ZARN2_MP_POS
    long debug_player = 0;   // ZARN2_MP_DEBUG
    bool hud = false;        // ZARN2_MP_HUD set
};
Environment env;

const Environment& environment() {
    if (!env.read) {
        env.read = true;
        const char* log = std::getenv("ZARN2_MP_LOG");
        env.log = log && log[0] == '1';
        const char* pos = std::getenv("ZARN2_MP_POS");
        // Text that is not a number gives 0, which turns the feature off.
        env.pos_every = pos ? std::strtol(pos, nullptr, 10) : 0;
        const char* debug = std::getenv("ZARN2_MP_DEBUG");
        env.debug_player = debug ? std::strtol(debug, nullptr, 10) : 0;
        env.hud = std::getenv("ZARN2_MP_HUD") != nullptr;
    }
    return env;
}

// Bytes are read by work-RAM offset, words by console address.
uint8_t ram_byte(const GameGlobal& g) { return zn::peek8(g.offset()); }
uint16_t ram_word(const GameGlobal& g) { return zn::peek_game16(g.address); }

// Player n's record as the console addresses it, and its bytes.
constexpr uint32_t kRecordAddress[4] = {0xFFFFEAA8u, 0xFFFFE9B8u, 0x00FE0000u, 0x00FE0100u};

// n must be 1 to 4.
uint8_t record_byte(int n, uint32_t offset) { return zn::peek_game8(kRecordAddress[n - 1] + offset); }
uint32_t record_long(int n, uint32_t offset) { return zn::peek_game32(kRecordAddress[n - 1] + offset); }
// Positions are 32-bit with 8 fraction bits; the signed shift keeps negative positions negative,
// and 0x00012380 gives 291.
int pixel_x(int n) { return static_cast<int32_t>(record_long(n, kObjX)) >> 8; }
int pixel_y(int n) { return static_cast<int32_t>(record_long(n, kObjY)) >> 8; }

void note(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// Appends a triple to one of the three tables, or drops it when the table is full.
void add_triple(uint32_t (*table)[3], uint32_t& count, uint32_t a, uint32_t b, uint32_t c) {
    // lists_full stays set until p34_stats_reset.
    if (count >= kP34EventSlots) {
        p34_stats.lists_full = 1;
        return;
    }
    table[count][0] = a;
    table[count][1] = b;
    table[count][2] = c;
    ++count;
}

// Players 3 and 4 count as drawn when their own sprite chain holds an entry whose tile (the low 11
// bits of the word at byte 4) is outside the HUD range. Players 1 and 2 are judged by the marks
// instead.
bool drawn(int n) {
    if (n >= 3) {
        uint8_t chain[80];
        const int count = p34_sprite_chain(n, chain);
        // The list's address is taken to 16 bits as an offset into the players-3/4 RAM; entries
        // are 8 bytes.
        const uint8_t* list = zn::players34_ram + ((kP34ListBase + kP34ListStride * static_cast<uint32_t>(n)) & 0xFFFF);
        for (int k = 0; k < count; ++k) {
            const uint8_t* e = list + 8 * chain[k];
            const uint16_t tile = static_cast<uint16_t>(zn::be16(e + 4) & 0x7FF);
            if (tile < kTileHudFirst || tile > kTileHudLast) return true;
        }
        return false;
    }
    // The sprite index moved on between the player's mark and the next one.
    const uint32_t sprite_index = ram_word(g_SprIndex);
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].address != kRecordAddress[n - 1]) continue;
        // For the last mark, the current sprite index stands in as the next value. Marks at index
        // 10 followed by 13 mean sprites were added; 10 then 10 mean none were. One such mark of
        // the player is enough.
        const uint32_t next = i + 1 < marks.size() ? marks[i + 1].value : sprite_index;
        if (next != marks[i].value) return true;
    }
    return false;
}

void debug_not_drawn(unsigned long long frame, int n) {
    note("[mp] frame %llu: player %d (%08x) alive, not drawn; marks:", frame, n, kRecordAddress[n - 1]);
    for (const Mark& m : marks) note(" %08x@%d", m.address, static_cast<int>(m.value));
    note(" end@%d\n", static_cast<int>(ram_word(g_SprIndex)));
}

// Any byte differing between the panel's VRAM and the ROM panel counts as wrong.
bool tiles_wrong(int n) {
    const uint32_t vram = n == 1 ? kVramPortraitP1 : kVramPortraitP2;
    const uint32_t rom = n == 1 ? kRomHudPanelP1 : kRomHudPanelP2;
    return std::memcmp(machine.vdp.vram + vram, zn::rom_image + rom, kHudPanelBytes) != 0;
}

// current holds a 1-based index into panel_runs, or 0 for none. A run ending on the previous frame
// is extended; otherwise a new (player, first, last) triple starts. Run (1, 100, 104) becomes (1,
// 100, 105) at frame 105, while frame 107 starts (1, 107, 107). If the table is full, current
// stays as it was.
void note_panel_run(int n, uint32_t frame) {
    uint32_t& current = p34_stats.current_run[n - 1];
    if (current != 0 && p34_stats.panel_runs[current - 1][2] + 1 == frame) {
        p34_stats.panel_runs[current - 1][2] = frame;
        return;
    }
    const uint32_t before = p34_stats.run_count;
    add_triple(p34_stats.panel_runs, p34_stats.run_count, static_cast<uint32_t>(n), frame, frame);
    if (p34_stats.run_count != before) current = p34_stats.run_count;
}

}  // namespace

// The environment is kept. Clearing logged_once makes the next call print its line.
void p34_stats_reset() {
    p34_stats = P34Stats{};
    marks.clear();
    logged_once = false;
}

void p34_reread_environment() { env = Environment{}; }

bool p34_in_play(int n) {
    if (n < 1 || n > 4) return false;
    // A record is in play when the top two bits of its state byte read 10.
    return (record_byte(n, kObjStateWord) & 0xC0) == 0x80;
}

// A work-RAM pointer becomes 0xFFFF0000 plus its offset taken to 16 bits, so ram + 0xEAA8 maps to
// player 1's record address. A players-3/4 RAM pointer becomes 0x00FE0000 plus its offset.
void p34_note_mark(const void* owner, uint32_t value) {
    const auto p = reinterpret_cast<uintptr_t>(owner);
    const auto ram = reinterpret_cast<uintptr_t>(zn::ram_base);
    const auto p34 = reinterpret_cast<uintptr_t>(zn::players34_ram);
    uint32_t address = 0;
    if (zn::ram_base && p >= ram && p < ram + 2 * zn::kRamSize) address = 0xFFFF0000u + ((p - ram) & 0xFFFF);
    else if (p >= p34 && p < p34 + zn::kPlayers34Size) address = 0x00FE0000u + static_cast<uint32_t>(p - p34);
    if (marks.size() < kMaxMarks) marks.push_back({address, value});
}

void p34_log_frame() {
    const Environment& e = environment();
    const unsigned long long frame = machine_frame();
    const auto frame32 = static_cast<uint32_t>(frame);
    const int scene = static_cast<int16_t>(ram_word(g_SceneIndex));
    const int loop = ram_byte(g_InLevelLoop);
    uint32_t mask = 0;
    for (int n = 1; n <= 4; ++n)
        if (p34_in_play(n)) mask |= 1u << (n - 1);
    // A line is printed only on the first call or when the scene, loop flag or in-play mask
    // changes.
    if (e.log && (!logged_once || scene != last_scene || loop != last_loop || mask != last_mask))
        note("[mp] frame %llu scene %d loop %d alive %x\n", frame, scene, loop, mask);
    logged_once = true;
    last_scene = scene;
    last_loop = loop;
    last_mask = mask;

    // Outside the level loop or during a fade, nothing is counted. Clearing previous_in_play makes
    // every player count as coming in again on the next counted frame.
    if (loop == 0 || ram_byte(g_PalFadeActive) != 0) {
        p34_stats.previous_in_play = 0;
        marks.clear();
        return;
    }
    ++p34_stats.gameplay_frames;
    const int camera_x = static_cast<int16_t>(ram_word(g_CameraX));
    const int camera_y = static_cast<int16_t>(ram_word(g_CameraY));
    if (e.pos_every > 0 && frame % static_cast<unsigned long long>(e.pos_every) == 0) {
        note("[pos] frame %llu cam %d,%d", frame, camera_x, camera_y);
        for (int n = 1; n <= 4; ++n) note(" p%d %d,%d h%d", n, pixel_x(n), pixel_y(n), p34_in_play(n) ? 1 : 0);
        note("\n");
    }
    // The view is 320 pixels wide plus the widescreen extents on both sides, and 224 pixels tall
    // below the camera.
    const int view_left = camera_x - ws_left_extent();
    const int view_right = camera_x + ws_right_extent() + 320;
    const bool hud_on = ram_byte(g_HudOn) != 0;
    const uint16_t level_frame = ram_word(g_LevelFrame);

    uint32_t in_play_bits = 0;
    uint64_t counted = 0;
    bool panel_missing = false;
    for (int n = 1; n <= 4; ++n) {
        // Players 1 and 2 are always checked; players 3 and 4 only up to the option.
        if ((n >= 3 && n > opt_players) || !p34_in_play(n)) continue;
        ++counted;
        const int i = n - 1;
        ++p34_stats.in_play[i];
        // A player came in when it was not in play on the previous counted frame; the level frame
        // of its arrival is kept.
        const bool came_in = !(p34_stats.previous_in_play & (1u << i));
        if (came_in) p34_stats.came_in[i] = level_frame;
        const bool was_drawn = drawn(n);
        if (was_drawn) ++p34_stats.drawn[i];
        else if (e.debug_player == n && p34_stats.in_play[i] - p34_stats.drawn[i] < 6) debug_not_drawn(frame, n);
        const int x = pixel_x(n), y = pixel_y(n);
        if (x < view_left || x >= view_right || y < camera_y || y >= camera_y + 224) ++p34_stats.off_view[i];
        if (p34_hud_panel_shown(n)) {
            // Only players 1 and 2 are checked, and only with the HUD on. The event's third value
            // is 1 when the level frame is the one at which the player came in.
            if (hud_on && n <= 2 && tiles_wrong(n)) {
                ++p34_stats.hud_tiles_wrong;
                if (e.hud) note("[mp] frame %llu: player %d's HUD panel tiles wrong (scene %d)\n", frame, n, scene);
                add_triple(p34_stats.wrong_events, p34_stats.wrong_count, frame32, static_cast<uint32_t>(n),
                           level_frame == p34_stats.came_in[i] ? 1u : 0u);
            }
            if (hud_on) note_panel_run(n, frame32);
        } else if (hud_on) {
            if (e.hud) note("[mp] frame %llu: player %d's HUD panel missing (scene %d)\n", frame, n, scene);
            add_triple(p34_stats.missing_events, p34_stats.missing_count, frame32, static_cast<uint32_t>(n),
                       came_in ? 1u : 0u);
            panel_missing = true;
        }
        in_play_bits |= 1u << i;
    }
    // players_max is the most players counted on any one frame.
    p34_stats.players_max = std::max(p34_stats.players_max, counted);
    // hud_missing counts frames with at least one panel missing, not missing panels.
    if (panel_missing) ++p34_stats.hud_missing;
    p34_stats.previous_in_play = in_play_bits;
    marks.clear();
}

// Gives "[[a, b, c], ...]", or "[]" when count is 0.
std::string p34_json_triples(const uint32_t (*triples)[3], uint32_t count) {
    std::string out = "[";
    char item[48];
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, "%s[%u, %u, %u]", i ? ", " : "", triples[i][0], triples[i][1], triples[i][2]);
        out += item;
    }
    return out + "]";
}

std::string p34_stats_json() {
    const P34Stats& s = p34_stats;
    const auto four = [](const uint64_t v[4]) {
        char text[96];
        std::snprintf(text, sizeof text, "[%llu, %llu, %llu, %llu]", (unsigned long long)v[0], (unsigned long long)v[1],
                      (unsigned long long)v[2], (unsigned long long)v[3]);
        return std::string(text);
    };
    const auto number = [](uint64_t v) { return std::to_string(v); };
    // Every value is already JSON text and goes in unquoted, in this order.
    const std::pair<const char*, std::string> members[] = {
        {"gameplay_frames", number(s.gameplay_frames)},
        {"players_max", number(s.players_max)},
        {"in_play", four(s.in_play)},
        {"drawn", four(s.drawn)},
        {"off_view", four(s.off_view)},
        {"hud_missing", number(s.hud_missing)},
        {"sprites_dropped", number(s.sprites_dropped)},
        {"snd2", snd_p34_keyons_json()},
        {"hud_missing_at", p34_json_triples(s.missing_events, std::min(s.missing_count, kP34EventSlots))},
        {"hud_panels", p34_json_triples(s.panel_runs, std::min(s.run_count, kP34EventSlots))},
        {"hud_tiles_wrong", number(s.hud_tiles_wrong)},
        {"hud_tiles_wrong_at", p34_json_triples(s.wrong_events, std::min(s.wrong_count, kP34EventSlots))},
        {"hud_lists_full", s.lists_full ? "1" : "0"},
    };
    std::string out = "{";
    for (size_t i = 0; i < std::size(members); ++i) {
        if (i) out += ", ";
        out += "\"";
        out += members[i].first;
        out += "\": ";
        out += members[i].second;
    }
    return out + "}";
}
