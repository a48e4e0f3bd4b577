// The debris tests' fixture: the effect pools' fixture (fresh timers, draw
// list and hit lists, the synthetic sound driver) with an object table, a
// breakable class whose expiry (slot +82) and hurt (slot +38) routines
// record their calls, the effect art's tile base, a camera and the
// deactivation window the level loader sets; pattern tables and scripts are
// laid out in the cartridge at the places the tests name.
#pragma once

#include <cstdint>
#include <vector>

#include "extensions/players34.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"

namespace dbt {

using et::s16;
using et::u16;
using et::u32;
using et::u8;
using namespace debris;

inline constexpr uint32_t kBroken = et::kClassA;     // the breakable class
inline constexpr uint32_t kExpire = et::fixture(0);  // its slot +82
inline constexpr uint32_t kHurt = et::fixture(1);    // its slot +38
inline constexpr uint32_t kPickupSpawn = et::fixture(2);
// For objects run by the engine's own update: never deactivated, no move,
// frames shown by a routine that only records them.
inline constexpr uint32_t kStayActive = et::fixture(3);
inline constexpr uint32_t kNoMove = et::fixture(4);
inline constexpr uint32_t kShowFrame = et::fixture(5);
inline constexpr uint16_t kTileBase = 0x300;
inline constexpr int16_t kViewX = 1000, kViewY = 500;
// The deactivation window of a level without the 16:9 view.
inline constexpr int16_t kWinLeft = -100, kWinRight = 420, kWinTop = -50, kWinBottom = 314;

inline int32_t s8(const uint8_t* p) { return static_cast<int8_t>(zn::load8(p)); }
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }

// The cartridge's tables and the clusters read back (tests/effects/enemy_kit.h).
using Offset = ek::DebrisOffset;
using Step = ek::DebrisStep;
using ek::put_debris_pattern;
using ek::put_debris_script;

// A pickup left by a piece: where (pixels x 256) and its lifetime.
struct Pickup {
    int32_t x, y;
    uint32_t lifetime;
    bool operator==(const Pickup&) const = default;
};

// A hurt as the breakable class's slot +38 saw it, with the extra player
// whose context was in.
struct Hurt {
    uint8_t* victim;
    uint32_t attacker;
    int32_t kind, damage, x, y;
    uint32_t context;
    bool operator==(const Hurt&) const = default;
};

class DebrisTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The expiry notes the state the object had and then scrambles what
        // a burst reads before it, so reading after it would show (the
        // sprite flags only on request: kind D reads its flips after it).
        fx.add(kExpire, 1, [this](const zt::RoutineCall& call) {
            uint8_t* obj = call.ptr(0);
            state_at_expiry.push_back(u16(obj + kObjStateWord));
            et::set32(obj + kObjX, 0x7F0000);
            et::set32(obj + kObjY, 0x7F0000);
            et::set8(obj + kObjLayer, 99);
            et::set8(obj + kObjClassByte67, 99);
            et::set16(obj + kObjKind, 0xFFFF);
            if (scramble_sprite_flags) et::set8(obj + kObjSpriteFlags, 0xFF);
            return 0u;
        });
        fx.add(kHurt, 6, [this](const zt::RoutineCall& call) {
            hurts.push_back({call.ptr(0), call.args.at(1), call.value(2), call.value(3), call.value(4), call.value(5),
                             u16(et::kSelector)});
            return hurt_answer;
        });
        fx.add(kPickupSpawn, 5, [this](const zt::RoutineCall& call) {
            pickups.push_back({call.value(2), call.value(3), u16(call.ptr(4) + kPlaceLifetime)});
            return 0u;
        });
        fx.answer(kStayActive, 1, 0).add(kNoMove, 2).add(kShowFrame, 2);
        fx.install();
        zt::ClassRecord().slot(kClassExpire, kExpire).slot(kClassTakeDamage, kHurt).place(kBroken);
        zt::ClassRecord().slot(kClassSpawn, kPickupSpawn).place(kRomPickupItem1);
        zt::object_table(12);
        et::set16(g_FxTileBase, kTileBase);
        camera(kViewX, kViewY);
        et::set16(g_DeactWinLeft, static_cast<uint16_t>(kWinLeft));
        et::set16(g_DeactWinRight, kWinRight);
        et::set16(g_DeactWinTop, static_cast<uint16_t>(kWinTop));
        et::set16(g_DeactWinBottom, kWinBottom);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }

    static void camera(int32_t x, int32_t y) {
        et::set16(g_CameraX, static_cast<uint16_t>(x));
        et::set16(g_CameraY, static_cast<uint16_t>(y));
    }

    // A live object of the breakable class in slot n, at (x, y) on the
    // screen (whole pixels, the camera added).
    static uint8_t* breakable(uint32_t n, int32_t sx, int32_t sy, uint8_t sprite_flags = 0, uint16_t kind = 0,
                              uint8_t layer = 5) {
        uint8_t* obj = slot(n);
        zt::GameObject{.cls = kBroken, .kind = kind, .x = kViewX + sx, .y = kViewY + sy, .layer = layer,
                       .sprite_flags = sprite_flags}
            .place(obj);
        et::set8(obj + kObjClassByte67, 0x42);
        return obj;
    }

    static uint8_t* piece_ab(uint8_t* cluster, uint32_t n) { return cluster + kPiecesAB + kPieceABBytes * n; }
    static uint8_t* piece_c(uint8_t* cluster, uint32_t n) { return cluster + kPiecesC + kPieceCBytes * n; }
    static uint8_t* piece_d(uint8_t* cluster, uint32_t n) { return cluster + kPiecesD + kPieceDBytes * n; }
    static bool live(const uint8_t* cluster) { return u16(cluster + kClusterState) != 0; }

    // The cluster's updates: its timer, started by the burst, first fires on
    // the timer pass after the next.
    static void start() { run_timers(); }
    static void update(int n = 1) { run_timers(n); }
    // Updates until the cluster ends; the update it ended in (0: still
    // live after `limit`).
    static int updates_to_end(const uint8_t* cluster, int limit = 300) {
        for (int u = 1; u <= limit; ++u) {
            update();
            if (!live(cluster)) return u;
        }
        return 0;
    }

    // What the draw list draws in a frame opened afresh.
    static std::vector<Entry> drawn(uint32_t list = et::kMainList) {
        open_frame();
        Draw_RunList();
        return written(list);
    }

    std::vector<uint16_t> state_at_expiry;
    std::vector<Hurt> hurts;
    std::vector<Pickup> pickups;
    uint32_t hurt_answer = 0;
    bool scramble_sprite_flags = false;
};

}  // namespace dbt
