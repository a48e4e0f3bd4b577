// The world test kit, cartridge side: what a world module's tests put into
// the synthetic cartridge so that its classes meet the data they read at
// their own ROM addresses.  The stage runner that plays such a stage on the
// real run loop is tests/effects/stage_runner.h.
//
//   wk::JumpLists lists;                                  // stubs from $6200 on
//   lists.put(kRomStateList, {Foo_Walk_addr, Foo_Turn_addr});
//   wk::put_jump_stub(0x004ECA, Player_AttackDone_addr);  // a stored value != its target
//   wk::StageData stage{.fg_at = 0x250000, .bg_at = 0x258000,
//                       .segments_at = 0x260000, .classes_at = 0x25F000};
//   stage.fg = zt::random_level_map(20, 8, 24, 60, 1);    // both maps real, so
//   stage.bg = zt::random_level_map(24, 8, 16, 40, 2);    // plane B streams
//   stage.placements = {{.cls = 0, .x = 300, .y = 180, .words = {2, 0, 0, 0, 0}}};
//   stage.segments.floor(0, 200, 640, 200);
//   stage.classes = {kRomFooClass};
//   stage.place();
//
// Class records with parent links and slots are zt::ClassRecord
// (tests/support/game_objects.h); wk::root_class_record names the engine's
// root routines in every slot, the base of a stage's own classes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/game_objects.h"
#include "tests/support/level_maps.h"
#include "tests/support/segment_list.h"

namespace wk {

// A class record with the root class's routines in each slot (set-up,
// spawn, create, draw, attack landed and hurt, the four window tests and
// their actions, update, motion, expire); a create, expire or deactivate routine of 0 is the
// root class's own (the expire one does nothing).
zt::ClassRecord root_class_record(uint32_t create = 0, uint32_t expire = 0, uint32_t deactivate = 0);
// The same with the level hooks a class list's classes need (load, level
// start and level end, each the engine's empty hook): a fixture class that
// a stage names in its class list.
zt::ClassRecord level_class_record(uint32_t create = 0);
// A stage's class over `parent` (a class list's class, as above): its size
// routine (slot 6) and create, the engine's set-frame (Obj_SetFrame) and
// expiry by removal (Obj_Remove); the caller adds the class's own slots.
zt::ClassRecord derived_class_record(uint32_t parent, uint32_t size, uint32_t create);
// The players' start marks: a class placed at `at` whose placements set
// up the start records (the Player class's set-up routine), a placement
// whose word +6 is 2 for player 2, any other for player 1.  A stage entry
// that starts its players from their records (Level_StartPlayers) names it
// in its class list.  The Player records must be in place
// (zt::put_stage_character).  Returns `at`.
uint32_t put_start_class(uint32_t at);

// The create of a stage's fixture hero, a player on the root class: the
// root create with the spawn's four arguments, then its frame table and
// state routine, the player side's kind without a body node, speed limits
// of 4 px across and 8 px down, gravity, and segment layer 0.
void create_fixture_hero(const zt::RoutineCall& create, uint32_t frames, uint32_t state);

// A low-ROM jump stub: JMP to `routine` at `stub` (6 bytes), as the
// cartridge keeps for the values it stores when they differ from their
// target (a takes row with a value names the stub).
void put_jump_stub(uint32_t stub, uint32_t routine);

// Behaviour lists (step, state and attack lists): a count word, then 4-byte
// entries `jmp d16(A5)` to low-ROM jump stubs of the routines, as the
// cartridge's lists are; a state word holds an entry's own address and
// call_native follows it to the routine.  The stubs of one JumpLists lie
// one after another from A5 ($200) + `first_d16`.
class JumpLists {
public:
    JumpLists() = default;
    explicit JumpLists(uint16_t first_d16) : next_(first_d16) {}
    // The list at `at` (ROM); `count` when its count word is not the
    // number of entries.  Returns `at`.
    uint32_t put(uint32_t at, const std::vector<uint32_t>& routines, std::optional<int16_t> count = {});
    // Entry i's address, the value a state word holds for it.
    static uint32_t entry(uint32_t list, uint32_t i) { return list + 2 + 4 * i; }

private:
    uint16_t next_ = 0x6000;
};

// A placement record as the level data holds it (16 bytes): the class's
// index in the level's class list, x and y in pixels and the five words
// from +6 on that the class reads.
struct Placement {
    uint16_t cls = 0;
    int16_t x = 0, y = 0;
    std::array<uint16_t, 5> words{};
};
// The records alone, and the records behind their count word (the form
// of a map descriptor's placement list).
std::vector<uint8_t> placement_records(const std::vector<Placement>& placements);
std::vector<uint8_t> placement_list(const std::vector<Placement>& placements);

// A level's class list: its length word (2 + 4 n), then the n records.
std::vector<uint8_t> class_list(const std::vector<uint32_t>& classes);

// A map descriptor with its palette line (16 colours from `first_colour`
// up) and its placement list behind the map, the form Level_Load reads.
// Only a packed fg brings a bg map with it, so a stage whose plane B must
// stream uses the packed form.
std::vector<uint8_t> level_descriptor(const zt::LevelMap& map, uint16_t first_colour,
                                      const std::vector<Placement>& placements,
                                      zt::MapFormat format = zt::MapFormat::packed);

// A stage's level data at the stage's own ROM addresses: the fg map with
// the placements, the bg map, the segment list and the class list.  An
// address of 0 leaves that part out (no bg, no segments, no classes).
struct StageData {
    uint32_t fg_at = 0, bg_at = 0, segments_at = 0, classes_at = 0;
    zt::LevelMap fg, bg;
    std::vector<Placement> placements;
    zt::SegmentList segments;
    std::vector<uint32_t> classes;
    uint16_t fg_colour = 0x0100, bg_colour = 0x0200;
    // The placements behind the bg map instead, for a stage that takes its
    // spawn placements from the bg (Level_Load's placement flag 1).
    bool placements_on_bg = false;

    void place() const;
    // The width and height of the fg in pixels.
    int width() const { return 32 * fg.width; }
    int height() const { return 32 * fg.height; }
};

// A foreground block map of w x h blocks in work RAM (at kMapAt, its row
// table just before it), every entry `fill`, for routines that read or
// edit blocks without a level loaded; fg_place is the entry of a block.
inline constexpr uint32_t kMapAt = 0xFF4000;
inline void put_fg_map(int w, int h, uint16_t fill = 0) {
    const uint32_t rows = kMapAt - 2 * static_cast<uint32_t>(h);
    for (int r = 0; r < h; ++r) zn::store16(zn::host(rows + 2 * r), static_cast<uint16_t>(w * r));
    for (int i = 0; i < w * h; ++i) zn::store16(zn::host(kMapAt + 2 * i), fill);
    zn::store32(g_FgBlockMap, kMapAt);
    zn::store32(g_FgRowTable, rows);
    zn::store16(g_FgMapW, static_cast<uint16_t>(w));
    zn::store16(g_FgMapH, static_cast<uint16_t>(h));
}
inline uint8_t* fg_place(int column, int row) {
    return zn::host(kMapAt + 2 * (zn::load16(g_FgMapW) * row + column));
}

}  // namespace wk
