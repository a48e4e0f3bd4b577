// The boulder module's fixture: the effect pools' fixture with a root class
// whose create, spawn and per-frame routines are the engine's own and whose
// expire (records and deletes) and frame (sets +47) slots are fixture
// routines; the boulder's class record over it naming this module's
// routines; its art and scripts at their cartridge places loaded by the
// class's own level set-up; the Tuskette's class record beside it (its
// create and motion step); a level of segments set up as the loader does.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "game/umbrasi/tuskette_data.h"
#include "game/umbrasi/tuskette_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/umbrasi/root_class.h"

namespace bdt {

using namespace boulder;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

using umt::kRoot;
inline constexpr uint32_t kSegments = 0x230000;
inline constexpr uint32_t kExpire = fixture(0);
inline constexpr uint32_t kFrame = fixture(1);
inline constexpr uint32_t kNo = fixture(2);
inline constexpr uint32_t kYes = fixture(3);
inline constexpr uint32_t kStart = fixture(4);  // activation: in play, its timer started
inline constexpr uint8_t kDustFrameFirst = 7;

inline constexpr umt::RootRoutines kRootRoutines{kExpire, kFrame, kNo, kYes, kStart};
using umt::expired;

class BoulderTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        umt::add_root_routines(fx, kRootRoutines);
        fx.install();
        root_slots(zt::ClassRecord()).place(kRoot);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, Boulder_Init_addr)
            .slot(kClassUpdate, Boulder_FrameStep_addr)
            .slot(kClassMotion, Boulder_Move_addr)
            .slot(kClassDraw, Boulder_Draw_addr)
            .slot(kClassTakeDamage, Boulder_Hurt_addr)
            .slot(kClassDeactivate, Boulder_Deactivate_addr)
            .slot(kClassExpire, Boulder_Expire_addr)
            .place(kRomBoulderClass);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, UmbrasiB2Boss_Init_addr)
            .slot(kClassUpdate, UmbrasiB2Boss_FrameStep_addr)
            .slot(kClassTakeDamage, UmbrasiB2Boss_Hurt_addr)
            .place(kRomBossClass);
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, Tuskette_Init_addr)
            .slot(kClassMotion, Tuskette_Move_addr)
            .place(tuskette::kRomTusketteClass);
        for (uint32_t at : {kRomBodyArt, kRomDustArt, kRomDebrisArt, tuskette::kRomTusketteArt}) art().place(at);
        for (uint32_t at : {tuskette::kRomRestScript, tuskette::kRomWalkScript, tuskette::kRomLeapScript})
            zt::AnimScript{.step = 4, .entries = {{0, 0}, {0, 1}}}.place(at);
        for (uint32_t at : {kRomBossIdle, kRomBossLift}) zt::AnimScript{.step = 4, .entries = {{0, 0}, {0, 1}}}.place(at);
        zt::AnimScript{.step = 4, .entries = {{0, 0}, {0, 1}}}.place(kRomBodyScript);
        zt::AnimScript{.flags = kDustOnce, .step = 3, .entries = {{0, kDustFrameFirst}, {0, 8}, {0, 9}}}.place(
            kRomDustScript);
        zt::object_table(12);
        et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
        set16(g_VramTileCursor, 0x200);
        Boulder_LevelInit(0);
        Tuskette_LoadSprites();
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        segments(zt::SegmentList());
    }
    void TearDown() override {
        set8(g_TwoPlayerStep, 0);
        EffectsTest::TearDown();
    }

    static zt::ClassRecord root_slots(zt::ClassRecord r) {
        return umt::root_slots(r, kRootRoutines)
            .slot(kClassTakeDamage, Obj_TakeDamage_addr)
            .slot(kClassSetupRecord, ObjBase_SetupRecord_addr);
    }

    // Six frames of a 2 x 2 piece with a 16 px box round the point.
    static zt::FrameTable art() {
        zt::FrameTable t(24);
        for (int f = 0; f < 6; ++f)
            t.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        return t;
    }

    static void segments(const zt::SegmentList& list) { zt::SegmentLevel{.first = list.place(kSegments)}.load(); }

    // A boulder made by the spawn at (x, y) pixels.
    static uint8_t* boulder(int32_t x, int32_t y, int16_t kind = 0) {
        uint8_t* b = Boulder_Spawn(x << 8, y << 8, kind);
        EXPECT_NE(b, nullptr);
        return b;
    }
    static int32_t state(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjStateRoutine)); }
    static uint8_t* piece(uint8_t* obj, uint32_t i) { return obj + kPieces + kPieceBytes * i; }
};

}  // namespace bdt
