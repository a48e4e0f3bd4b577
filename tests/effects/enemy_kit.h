// Helpers the enemy modules' fixtures share: the gauss bullets fired so far,
// read back from a pool, the real 16:9 view for a test's length, the
// debris: pattern tables and scripts in the cartridge, and what a burst
// left in an object's slot; a placement record in work RAM, a standing
// player, the root class record and the classes over it, and frames of an
// object through its class.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "extensions/widescreen_state.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runner/options/options.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/player_kit.h"

namespace ek {

// One live gauss bullet: x, y (pixels), dx, dy and its flags.
struct GaussShot {
    int32_t x, y, dx, dy;
    uint32_t flags;
    bool operator==(const GaussShot&) const = default;
};

// The live bullets of the pool at `pool`, flags with `ignored` bits cleared.
inline std::vector<GaussShot> gauss_shots(uint32_t pool, uint32_t ignored = 0) {
    std::vector<GaussShot> out;
    for (uint32_t n = 0; n < et::u16(pool + kGaussLive); ++n) {
        const uint32_t b = pool + kGaussBullets + kGaussBulletBytes * n;
        out.push_back({static_cast<int32_t>(et::u32(b + kBulletX)) >> 8,
                       static_cast<int32_t>(et::u32(b + kBulletY)) >> 8, et::s16(b + kBulletOffsetX),
                       et::s16(b + kBulletOffsetY), et::u16(b + kBulletFlags) & ~ignored});
    }
    return out;
}

// The real 16:9 view widening gameplay with the margin given, a wide stage
// current; put back when the test ends.
class WideView {
public:
    explicit WideView(const char* margin) : view_(opt_widescreen), gameplay_(opt_widescreen_gameplay) {
        setenv("ZARN2_WS_MARGIN", margin, 1);
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = 1;
        opt_widescreen_gameplay = 1;
        et::rom_put(kStageName, {'S', 't', 'a', 'g', 'e', ' ', '1', 0});
        et::set32(g_SceneTable + 8, kStageName);
        et::set16(g_SceneIndex, 1);
    }
    ~WideView() {
        unsetenv("ZARN2_WS_MARGIN");
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = view_;
        opt_widescreen_gameplay = gameplay_;
    }
    WideView(const WideView&) = delete;
    WideView& operator=(const WideView&) = delete;

private:
    static constexpr uint32_t kStageName = 0x243000;
    int32_t view_, gameplay_;
};

// The explosions of the pool started so far: the centres of their boxes
// (whole pixels).
inline std::vector<std::pair<int, int>> explosion_centres() {
    std::vector<std::pair<int, int>> at;
    for (uint32_t n = 0; n < kExplosionCount; ++n) {
        const uint8_t* e = g_Explosions + kExplosionBytes * n;
        if (et::u32(e + kExplTimer)) at.push_back({et::s16(e + kExplLeft) + 16, et::s16(e + kExplTop) + 16});
    }
    return at;
}

// An offset pattern of the burst entries: its entries (dx, dy in pixels,
// then 4 bytes that are not read) and, unless `end` is false, the end entry.
struct DebrisOffset {
    int16_t dx, dy;
};
inline void put_debris_pattern(uint32_t address, const std::vector<DebrisOffset>& entries, bool end = true) {
    std::vector<uint16_t> words;
    for (const DebrisOffset& e : entries)
        words.insert(words.end(), {static_cast<uint16_t>(e.dx), static_cast<uint16_t>(e.dy), 0xEEEE, 0xEEEE});
    if (end) words.insert(words.end(), {static_cast<uint16_t>(debris::kPatternEnd), 0, 0, 0});
    et::rom_put_words(address, words);
}

// A kind-D script: its entries (dx, dy with dy upward, the delay before
// the next entry) and the end marker.
struct DebrisStep {
    int16_t dx, dy;
    int32_t delay;
};
inline void put_debris_script(uint32_t address, const std::vector<DebrisStep>& steps) {
    std::vector<uint16_t> words;
    for (const DebrisStep& s : steps)
        words.insert(words.end(), {static_cast<uint16_t>(s.dx), static_cast<uint16_t>(s.dy),
                                   static_cast<uint16_t>(static_cast<uint32_t>(s.delay) >> 16),
                                   static_cast<uint16_t>(s.delay)});
    words.insert(words.end(), {0, 0, 0xFFFF, 0xFFFF});
    et::rom_put_words(address, words);
}

// The kind of the debris cluster in a slot, by the update its timer runs:
// 'A' to 'D', 0 when the slot holds no running cluster.
inline char debris_kind(const uint8_t* slot) {
    if (et::u16(slot + debris::kClusterState) == 0 || et::u32(slot + debris::kClusterTimer) == 0) return 0;
    const uint32_t update = et::u32(zn::load_ptr(slot + debris::kClusterTimer) + kTimerRoutine);
    if (update == Debris_UpdateA_addr) return 'A';
    if (update == Debris_UpdateB_addr) return 'B';
    if (update == Debris_UpdateC_addr) return 'C';
    return update == Debris_UpdateD_addr ? 'D' : 0;
}

// The pieces of a kind-A cluster still in play: their places (whole
// pixels) and states (1; 2 and 3 leave pickups of lifetime 0 and 240).
struct DebrisPiece {
    int32_t x, y;
    uint32_t state;
    bool operator==(const DebrisPiece&) const = default;
};
inline std::vector<DebrisPiece> debris_pieces(const uint8_t* slot) {
    std::vector<DebrisPiece> out;
    for (uint32_t n = 0; n < debris::kPieceABCount; ++n) {
        const uint8_t* p = slot + debris::kPiecesAB + debris::kPieceABBytes * n;
        if (et::u8(p + debris::kPieceState) != 0)
            out.push_back({static_cast<int32_t>(et::u32(p + debris::kPieceX)) >> 8,
                           static_cast<int32_t>(et::u32(p + debris::kPieceY)) >> 8, et::u8(p + debris::kPieceState)});
    }
    return out;
}

// The places of a particle pool's particles in use, in emission order
// (pixels x 256; each lies within 4 pixels of the point it was emitted at).
struct ParticlePlace {
    int32_t x, y;
};
inline std::vector<ParticlePlace> particle_places(const uint8_t* pool) {
    std::vector<ParticlePlace> out;
    for (int i = 0; i < static_cast<int8_t>(et::u8(pool + debris::kPoolInUse)); ++i) {
        const uint8_t* p = pool + debris::kPoolParticles + debris::kParticleBytes * static_cast<uint32_t>(i);
        out.push_back({static_cast<int32_t>(et::u32(p + debris::kPartX)), static_cast<int32_t>(et::u32(p + debris::kPartY))});
    }
    return out;
}

// What a kind-D cluster runs: its script, anchor (whole pixels), repeats
// left, pause and flags (kRunHurts, kRunMirrorX, kRunFlippedY).
struct DebrisRun {
    uint32_t script;
    int32_t x, y;
    int32_t repeats;
    uint32_t pause, flags;
    bool operator==(const DebrisRun&) const = default;
};
inline DebrisRun debris_run(const uint8_t* slot) {
    return {et::u32(slot + debris::kRunStart),
            et::s16(slot + debris::kAnchorX),
            et::s16(slot + debris::kAnchorY),
            static_cast<int8_t>(et::u8(slot + debris::kRepeatsLeft)),
            et::u8(slot + debris::kRepeatPause),
            et::u8(slot + debris::kRunFlags)};
}

// A placement record in game memory at `at`: class index 0, x and y in
// pixels and the five parameter words from +6.
inline uint8_t* placement_record(uint32_t at, int16_t x, int16_t y, const std::array<int16_t, 5>& words = {}) {
    et::set16(at, 0);
    et::set16(at + 2, static_cast<uint16_t>(x));
    et::set16(at + 4, static_cast<uint16_t>(y));
    for (uint32_t i = 0; i < 5; ++i) et::set16(at + 6 + 2 * i, static_cast<uint16_t>(words[i]));
    return zn::host(at);
}

// Player n of class `cls` at (x, y): boxes A and B `half_width` px either
// side of x (16 px wide by default) and 32 px high, standing on y.
inline uint8_t* standing_player(int n, uint32_t cls, int32_t x, int32_t y, uint16_t state = 0x8000,
                                uint16_t cooldown = 0, int32_t half_width = 8) {
    const std::array<int16_t, 4> box = {static_cast<int16_t>(y - 32), static_cast<int16_t>(x - half_width),
                                        static_cast<int16_t>(y), static_cast<int16_t>(x + half_width)};
    return zt::place_player(n, {.object = {.cls = cls,
                                           .state = state,
                                           .x = x,
                                           .y = y,
                                           .cooldown = cooldown,
                                           .box_a = box,
                                           .box_b = box}});
}

// The fixture routines of an enemy fixture's root class: the parent's
// drawing, its deactivation, the expire, an answer of 0 for the window
// tests and, where given, the parent's activation.
struct EnemyRootRoutines {
    uint32_t draw, leave, expire, no;
    uint32_t activate = 0;
};

// The root class record: the engine's spawn, create, update and set-frame,
// the fixture routines in the other slots the enemies reach.
inline zt::ClassRecord enemy_root_class(const EnemyRootRoutines& r) {
    zt::ClassRecord rec;
    rec.slot(kClassSpawn, Obj_Spawn_addr)
        .slot(kClassCreate, ObjBase_Create_addr)
        .slot(kClassDraw, r.draw)
        .slot(kClassActivateTest, r.no);
    if (r.activate) rec.slot(kClassActivate, r.activate);
    rec.slot(kClassDeactivateTest, r.no)
        .slot(kClassDeactivate, r.leave)
        .slot(kClassUpdate, Obj_Update_addr)
        .slot(kClassExpire, r.expire)
        .slot(kClassFrame, Obj_SetFrame_addr);
    return rec;
}

// A class record over `parent` with the root's spawn, window tests,
// deactivation, update, expire and set-frame; the caller adds its own.
inline zt::ClassRecord over_enemy_root(uint32_t parent, const EnemyRootRoutines& r) {
    zt::ClassRecord rec;
    rec.parent(parent)
        .slot(kClassSpawn, Obj_Spawn_addr)
        .slot(kClassActivateTest, r.no)
        .slot(kClassDeactivateTest, r.no)
        .slot(kClassDeactivate, r.leave)
        .slot(kClassUpdate, Obj_Update_addr)
        .slot(kClassExpire, r.expire)
        .slot(kClassFrame, Obj_SetFrame_addr);
    return rec;
}

// `n` frames of an object through its class's per-frame slot (+74).
inline void class_frames(uint8_t* obj, int n = 1) {
    for (int i = 0; i < n; ++i) call_routine(class_routine(obj, kClassUpdate), obj);
}

}  // namespace ek
