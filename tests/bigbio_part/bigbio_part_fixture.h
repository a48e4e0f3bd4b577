// The BigBio part's fixture: the effect pools' fixture with a root class
// whose slots are fixture routines (the motion adds speeds and
// accelerations, expire, destroy, hurt and leave only record), the BioShot
// and BigBioPart records over it naming this module's routines (the part
// shows its frames through the bio frame selector), the part's hit record,
// one-shot animation scripts at every script address, a first bio frame
// table whose frames have a box A 40 px high, an object table, two players
// far away, a deactivation window 64 px round the view, and a small
// foreground map.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bigbio_part_routines.h"
#include "game/enemies/bio_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"

namespace bpt {

using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kRoot = 0x240000;
inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kSegments = 0x260000;   // a level segment list of a test
inline constexpr uint32_t kMove = fixture(0);     // (object, step)
inline constexpr uint32_t kExpire = fixture(1);
inline constexpr uint32_t kDestroy = fixture(2);
inline constexpr uint32_t kHurt = fixture(3);
inline constexpr uint32_t kLeave = fixture(4);
inline constexpr uint32_t kNo = fixture(5);       // answers 0
inline constexpr uint32_t kYes = fixture(6);      // answers 1

// The foreground map: 8 x 4 blocks of 32 px, rows of 8, in work RAM.
inline constexpr uint32_t kBlockMap = 0xFF7000;
inline constexpr uint32_t kRowTable = 0xFF7100;
inline constexpr int16_t kMapW = 8, kMapH = 4;

class PartTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kMove, 2, [](const zt::RoutineCall& c) {
              uint8_t* obj = c.ptr(0);
              set32(obj + kObjX, u32(obj + kObjX) + s16(obj + kObjSpeedX));
              set32(obj + kObjY, u32(obj + kObjY) + s16(obj + kObjSpeedY));
              set16(obj + kObjSpeedX, s16(obj + kObjSpeedX) + s16(obj + kObjAccelX));
              set16(obj + kObjSpeedY, s16(obj + kObjSpeedY) + s16(obj + kObjAccelY));
              return 0u;
          })
            .add(kExpire, 1)
            .add(kDestroy, 1)
            .add(kHurt, 6)
            .add(kLeave, 1)
            .answer(kNo, 1, 0)
            .answer(kYes, 1, 1);
        fx.install();
        zt::ClassRecord()
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassTakeDamage, kHurt)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassMotion, kMove)
            .slot(kClassExpire, kExpire)
            .slot(kClassDestroy, kDestroy)
            .place(kRoot);
        put_class(kRomBioShot, {{kClassCreate, BioShot_Create_addr}, {kClassDeactivateTest, BioShot_OutOfView_addr}});
        put_class(kRomBigBioPart, {{kClassCreate, BigBioPart_Create_addr},
                                   {kClassTakeDamage, BigBioPart_Hurt_addr},
                                   {kClassDeactivate, BigBioPart_OnDeactivate_addr},
                                   {kClassFrame, BioSprite_SetFrame_addr}});
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        et::rom_put(kRomPartHitRecord, {0, 0, 9, 0});
        for (uint32_t script : {kRomPartWalkScript, kRomPartAimLevelScript, kRomPartAimUpScript, kRomPartAimDownScript,
                                kRomPartCloseScript, kRomPartCrawlScript, kRomPartDropScript, kRomPartUprightScript,
                                kRomPartFlinchScript, kRomPartHeavyFlinchScript})
            one_shot(script, 1);
        // Frames 0-23 of the first table: box A from 40 px above the point
        // down to it, 32 px wide.
        zt::FrameTable art(24);
        for (int i = 0; i < 24; ++i) art.frame({.box_a = {-16, -40, 16, 0}});
        art.place(kRomBioFrames0);
        zt::object_table(8);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        p1 = player(1, 5000, 0);
        p2 = player(2, 5000, 0);
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        set16(g_DeactWinLeft, static_cast<uint16_t>(-64));
        set16(g_DeactWinRight, 384);
        set16(g_DeactWinTop, static_cast<uint16_t>(-64));
        set16(g_DeactWinBottom, 288);
        map();
    }
    void TearDown() override {
        opt_players = 2;
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    // A class record over the root: the root's slots and the given ones.
    static void put_class(uint32_t at, std::initializer_list<std::pair<uint32_t, uint32_t>> own) {
        zt::ClassRecord r;
        r.parent(kRoot)
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassTakeDamage, kHurt)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassDeactivate, kLeave)
            .slot(kClassMotion, kMove)
            .slot(kClassExpire, kExpire)
            .slot(kClassDestroy, kDestroy);
        for (auto [slot, routine] : own) r.slot(slot, routine);
        r.place(at);
    }

    // A script that shows `frames` frames, one a frame, then stops and ends
    // the state's wait.
    static void one_shot(uint32_t at, int frames, uint8_t first = 0) {
        zt::AnimScript s{.flags = kScriptEndClearsDelay, .step = 1};
        for (int i = 0; i < frames; ++i) s.entries.push_back(zt::AnimEntry::frame(static_cast<uint8_t>(first + i)));
        s.place(at);
    }

    // Player n in play at (x, y) in pixels, its body box B `box` (top,
    // left, bottom, right) and box A 40 px high standing on y, on the
    // player-body list.
    static uint8_t* player(int n, int32_t x, int32_t y, std::array<int16_t, 4> box = {0, 0, -1, -1},
                           uint16_t cooldown = 0) {
        uint8_t* p = zt::place_player(
            n, {.object = {.cls = kPlayerClass,
                           .x = x,
                           .y = y,
                           .cooldown = cooldown,
                           .box_a = {static_cast<int16_t>(y - 40), static_cast<int16_t>(x - 8), static_cast<int16_t>(y),
                                     static_cast<int16_t>(x + 8)},
                           .box_b = box}});
        return p;
    }
    static void on_body_list(uint8_t* p) { Coll_HitListAdd(p, g_HitListPlayerBody); }

    // Every block empty; `solid` blocks get the given words.
    static void map(std::initializer_list<std::pair<std::pair<int, int>, uint16_t>> blocks = {}) {
        set32(g_FgBlockMap, kBlockMap);
        set32(g_FgRowTable, kRowTable);
        set16(g_FgMapW, kMapW);
        set16(g_FgMapH, kMapH);
        for (int r = 0; r < kMapH; ++r) set16(kRowTable + 2 * r, r * kMapW);
        for (int i = 0; i < kMapW * kMapH; ++i) set16(kBlockMap + 2 * i, 0);
        for (auto [at, word] : blocks) set16(kBlockMap + 2 * (at.second * kMapW + at.first), word);
    }

    // The level's segments.
    static void segments(const zt::SegmentList& list) { zt::SegmentLevel{.first = list.place(kSegments)}.load(); }
    static uint8_t* seg(uint32_t index) { return g_Segs + kSegBytes * index; }

    // A placement record in work RAM (x, y, kind word, pause, volley, speed).
    static uint8_t* placement(int16_t x, int16_t y, uint16_t kind = 0, uint16_t pause = 0, uint16_t volley = 0,
                              uint16_t speed = 0, uint32_t at = 0xFF8800) {
        const uint16_t words[] = {0, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, kind, pause, volley, speed};
        for (int i = 0; i < 8; ++i) set16(at + 2 * i, words[i]);
        return zn::host(at);
    }

    // An object spawned as the level would, then in play.
    static uint8_t* spawn(uint32_t cls, int32_t x, int32_t y, const uint8_t* place = nullptr) {
        uint8_t* obj = Obj_Spawn(0, zn::host(cls), x * 256, y * 256, place ? zn::addr(place) : 0);
        EXPECT_NE(obj, nullptr);
        if (obj) zn::and16(obj + kObjStateWord, 0xBFFF);  // in play
        return obj;
    }
    // A part from a placement at (x, y).
    static uint8_t* part(int16_t x, int16_t y, uint16_t kind = 0, uint16_t pause = 0, uint16_t volley = 0,
                         uint16_t speed = 0) {
        return spawn(kRomBigBioPart, x, y, placement(x, y, kind, pause, volley, speed));
    }

    // The shots spawned so far (objects of the BioShot class in the table).
    static std::vector<uint8_t*> shots() {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < 10; ++i) {
            uint8_t* o = zt::object_slot(i);
            if ((u16(o + kObjStateWord) & kStateUse) != 0 && u32(o + kObjClass) == kRomBioShot) out.push_back(o);
        }
        return out;
    }

    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static int32_t px(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)) >> 8; }
    static int32_t py(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)) >> 8; }
    std::vector<uint8_t*> called(uint32_t routine) const {
        std::vector<uint8_t*> out;
        for (const auto& c : fx.calls_to(routine)) out.push_back(c.ptr(0));
        return out;
    }

    uint8_t* p1 = nullptr;
    uint8_t* p2 = nullptr;
};

}  // namespace bpt
