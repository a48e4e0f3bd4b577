// The fixture of Halcyra A4's unit tests (on hct::ClassTest): the Ferrox
// boss's class over a parent of the engine's create, update and move step,
// the throne phone's over a parent of the engine's create, the glob's
// record at $159B2C whose spawn slot records the globs fired (and makes
// none), a Player and a Climber character record, short scripts at every
// animation the boss starts, three art sets of 4, 9 and 16 tiles, a wave
// table, the rubble's frame table, random tables, and a 64 x 16 block
// map.  Walls are blocks under type-20 segments.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "game/enemies/effects_data.h"
#include "game/engine/collision_data.h"
#include "game/engine/engine_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/tilemap_data.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/players/player_data.h"
#include "tests/effects/enemy_kit.h"
#include "tests/halcyra/halcyra_fixture.h"
#include "tests/support/segment_list.h"

namespace a4t {

using namespace hct;
using namespace halcyra;
using kit::s32;
using kit::s8;

// The magnetic glob's class record (the players' module names it
// kRomGlobClass; its data header cannot meet the engine's in one unit).
inline constexpr uint32_t kGlobClass = 0x159B2C;

inline constexpr uint32_t kBossParent = 0x240800;
inline constexpr uint32_t kPhoneParent = 0x240900;
inline constexpr uint32_t kGlobParent = 0x240A00;
inline constexpr uint32_t kCharacterClass = 0x240B00;  // over the Climber record
inline constexpr uint32_t kGlobSpawn = fixture(20);    // records the globs fired, makes none
inline constexpr uint32_t kSegList = 0x238000;
inline constexpr int kMapW = 64, kMapH = 16;
// The boss's art sets: 4, 9 and 16 tiles (the last its own).
inline constexpr uint16_t kArtTiles[3] = {4, 9, 16};
inline constexpr uint16_t kFirstTile = 0x100;
// Every script the boss starts, two entries that release the state timer
// at their end.
inline constexpr uint32_t kPoseScripts[] = {0x1CD7D0, 0x1CD7DA, 0x1CD7EA, 0x1CD7F4, 0x1CD804,
                                            0x1CD80E, 0x1CD81E, 0x1CD828, 0x1CD838, 0x1CD842};

class A4Test : public ClassTest {
protected:
    void SetUp() override;

    // The boss as the level places it, in play (the placement's words +6
    // and +10 given).
    static uint8_t* boss(int32_t x = 600, int32_t y = 300, int16_t interval = 0, int16_t aim_delay = 0);
    // The throne phone, in play.
    static uint8_t* phone(int32_t x, int32_t y);
    // A record in work RAM of class `cls` (a glob, a character, ...).
    static uint8_t* thing(uint32_t at, uint32_t cls) {
        for (uint32_t i = 0; i < 140; ++i) zn::store8(zn::host(at + i), 0);
        set32(zn::host(at), cls);
        return zn::host(at);
    }
    static uint8_t* glob() { return thing(0xFF8A00, kGlobClass); }
    static uint8_t* character() { return thing(0xFF8B00, kCharacterClass); }

    // Walls: the blocks (c, r0..r1) set to `block` (with the hook class
    // `hook`), each list of walls under type-20 segments, loaded at once.
    static void put_blocks(int c, int r0, int r1, uint16_t block, uint16_t hook = 0) {
        for (int r = r0; r <= r1; ++r) zn::store16(wk::fg_place(c, r), static_cast<uint16_t>(block | hook << 11));
    }
    struct Wall {
        int column, r0, r1;
    };
    static void load_walls(const std::vector<Wall>& walls) {
        zt::SegmentList list;
        for (const Wall& w : walls)
            list.block(kWallSegType, static_cast<int16_t>(32 * w.column), static_cast<int16_t>(32 * w.r0),
                       static_cast<int16_t>(32 * w.column + 32), static_cast<int16_t>(32 * w.r1 + 32));
        list.floor(0, 500, 2048, 500);
        zt::SegmentLevel{.first = list.place(kSegList), .width = 2048, .height = 512}.load();
    }
    static uint16_t block(int c, int r) { return zn::load16(wk::fg_place(c, r)) & kEntryBlock; }
    static uint16_t hook_class(int c, int r) { return (zn::load16(wk::fg_place(c, r)) & kEntryClass) >> 11; }
    // Segments of type 20 in use.
    static int walls_left() {
        int n = 0;
        for (uint32_t s = 0; s < kSegCount; ++s)
            if ((u8(g_Segs + kSegBytes * s + kSegFlags) & kSegInUse) && u8(g_Segs + kSegBytes * s + kSegType) == kWallSegType)
                ++n;
        return n;
    }
    // The explosions started: the centres of their boxes.
    static std::vector<std::pair<int, int>> explosions() { return ek::explosion_centres(); }
    // The globs fired: (x, y) in pixels.
    std::vector<std::pair<int, int>> globs() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : fx.calls_to(kGlobSpawn))
            out.push_back({static_cast<int32_t>(c.args[2]) >> 8, static_cast<int32_t>(c.args[3]) >> 8});
        return out;
    }
    // The box A of an object at its place: `w` x `h` pixels over its feet.
    static void box(uint8_t* obj, int16_t w, int16_t h) {
        const int16_t x = static_cast<int16_t>(px(obj)), y = static_cast<int16_t>(py(obj));
        set16(obj + kObjBoxA + kBoxLeft, x - w / 2);
        set16(obj + kObjBoxA + kBoxRight, x + w / 2);
        set16(obj + kObjBoxA + kBoxTop, y - h);
        set16(obj + kObjBoxA + kBoxBottom, y);
    }
    static void place(uint8_t* obj, int32_t x, int32_t y) {
        set32(obj + kObjX, static_cast<uint32_t>(x * 256));
        set32(obj + kObjY, static_cast<uint32_t>(y * 256));
    }
    // The random generator's state, kept and put back.
    struct RandState {
        uint16_t words[5];
    };
    static RandState rand_state() {
        return {{static_cast<uint16_t>(u16(g_RandIdx1)), static_cast<uint16_t>(u16(g_RandIdx2)),
                 static_cast<uint16_t>(u16(g_RandIdx3)), static_cast<uint16_t>(u16(g_RandPrev)),
                 static_cast<uint16_t>(u16(g_RandPrev2))}};
    }
    static void set_rand_state(const RandState& r) {
        set16(g_RandIdx1, r.words[0]);
        set16(g_RandIdx2, r.words[1]);
        set16(g_RandIdx3, r.words[2]);
        set16(g_RandPrev, r.words[3]);
        set16(g_RandPrev2, r.words[4]);
    }
    static uint8_t* pieces() { return zn::load_ptr(zn::load_ptr(g_ClassData) + 4u * u16(g_FerroxRubbleClass)); }
    static uint8_t* piece(uint32_t n) { return pieces() + kRubbleBytes * n; }
    static bool alive(uint32_t n) { return u16(piece(n) + kRpAlive) & 1; }
    static int alive_count() {
        int k = 0;
        for (uint32_t n = 0; n < kRubblePieces; ++n) k += alive(n);
        return k;
    }
    // The engine's timers running the rubble's step.
    static int rubble_timers();
};

}  // namespace a4t
