// The enemies placed in Halcyra B1 on synthetic memory: the FarZealant
// (its set-up, wake-up, glide and wobble, marker, bomb, drawing and end),
// the patrol gunner, the HoverGunner, the YoyoZealant (its states, throws,
// yoyo, hit test and end), the stage prop, and the art the classes load at
// level start.
#include <gtest/gtest.h>

#include "extensions/players34.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/engine/sprite_data.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "game/kit/scopes.h"
#include "tests/effects/enemy_kit.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {

using namespace hct;
using namespace halcyra;

constexpr int16_t kHomeX = 1000, kHomeY = 500;
// The wobble table: two entries, then the end marker.
constexpr int16_t kWobble[2][2] = {{10, -20}, {-30, 40}};

constexpr uint32_t kEnemyParent = 0x240600;
constexpr uint32_t kGaussAt = 0xFF8000;  // the gauss pool
constexpr uint32_t kOtherPose = 0x013EC0;  // an animation that is neither shot pose

class B1Enemies : public ClassTest {
protected:
    static zt::ClassRecord enemy_class() { return class_slots(zt::ClassRecord()); }

    void SetUp() override {
        ClassTest::SetUp();
        // The parent: the engine's create, a draw and a deactivation test
        // that answer 0.
        enemy_class()
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassDraw, kNo)
            .slot(kClassMotion, Obj_MoveStep_addr)
            .slot(kClassUpdate, kParentUpdate)
            .slot(kHgSlotRehome, kParentStart)
            .place(kEnemyParent);
        enemy_class()
            .parent(kEnemyParent)
            .slot(kClassCreate, HoverGunner_Create_addr)
            .slot(kClassMotion, HoverGunner_Move_addr)
            .slot(kHgSlotKnock, HoverGunner_Knock_addr)
            .slot(kHgSlotRehome, HoverGunner_Rehome_addr)
            .place(kRomHoverGunner);
        et::rom_put(kRomHoverParams, {0, 0, 3, 0});
        enemy_class()
            .parent(kEnemyParent)
            .slot(kClassCreate, YoyoZealant_Create_addr)
            .slot(kClassUpdate, YoyoZealant_Update_addr)
            .slot(kClassDraw, YoyoZealant_Draw_addr)
            .slot(kYzSlotThrow, YoyoZealant_Throw_addr)
            .place(kRomYoyoZealant);
        et::rom_put(kRomYoyoParams, {0, 0, 2, 0});
        zt::ClassRecord().slot(kClassTakeDamage, kParentHurt).place(hct::kPlayerClass);
        for (uint32_t at : {kRomHoverAnim, kRomHoverLevelPose, kRomHoverSlantPose, kOtherPose})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        zt::ClassRecord far = enemy_class();
        far_zealant_slots(far.parent(kEnemyParent)).place(kRomFarZealant);
        enemy_class()
            .parent(kEnemyParent)
            .slot(kClassCreate, StageProp_Create_addr)
            .place(kRomStageProp);
        enemy_class()
            .parent(kEnemyParent)
            .slot(kClassCreate, PatrolGunner_Create_addr)
            .slot(kClassMotion, PatrolGunner_Move_addr)
            .place(kRomPatrolGunner);
        et::rom_put(kRomPatrolParams, {0, 0, 7, 0});
        zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(kRomPatrolWalkAnim);
        for (uint32_t at : {kRomPatrolAimAnim, kRomPatrolShootAnim})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 3}, {0, 4}}}.place(at);
        set32(g_GaussPool, kGaussAt);
        set16(kGaussAt + kGaussLive, 0);
        set16(kGaussAt + kGaussCapacity, 6);
        et::rom_put_words(kRomWobbleTable, {static_cast<uint16_t>(kWobble[0][0]), static_cast<uint16_t>(kWobble[0][1]),
                                            static_cast<uint16_t>(kWobble[1][0]), static_cast<uint16_t>(kWobble[1][1]),
                                            0x6400, 0});
        for (uint32_t at : {kRomStagePropAnim, kRomStagePropAnim2, kRomStagePropBareAnim})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        target(1, 5000, 5000);
        target(2, 5000, 5000);
    }

    // A player whose box A is 20 x 40 px around (x, y).
    static uint8_t* target(int n, int16_t x, int16_t y) {
        uint8_t* p = player(n, x, y);
        set16(p + kObjBoxA + kBoxLeft, static_cast<uint16_t>(x - 10));
        set16(p + kObjBoxA + kBoxRight, static_cast<uint16_t>(x + 10));
        set16(p + kObjBoxA + kBoxTop, static_cast<uint16_t>(y - 20));
        set16(p + kObjBoxA + kBoxBottom, static_cast<uint16_t>(y + 20));
        return p;
    }

    static uint8_t* zealant(int16_t reach = 0, int16_t rest_time = 0) {
        ek::placement_record(kPlacement, kHomeX, kHomeY, {reach, rest_time});
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomFarZealant), 0, 0, kPlacement);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }
    static uint8_t* gunner(int16_t x, const std::array<int16_t, 5>& words = {}) {
        ek::placement_record(kPlacement, x, 300, words);
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomPatrolGunner), x * 256, 300 * 256, kPlacement);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }
    static uint8_t* hover(int16_t x, int16_t y, const std::array<int16_t, 5>& words = {}) {
        ek::placement_record(kPlacement, x, y, words);
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomHoverGunner), x * 256, y * 256, kPlacement);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }
    static uint8_t* yoyo_zealant(int16_t kind = 0, bool record = true) {
        ek::placement_record(kPlacement, 1000, 500, {0, 0, kind, 0, 0});
        uint8_t* obj = Obj_Spawn(0, zn::host(kRomYoyoZealant), 1000 * 256, 500 * 256, record ? kPlacement : 0);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }
    static int32_t base_x(const uint8_t* z) { return static_cast<int32_t>(u32(z + kFzBaseX)); }
    static int32_t base_y(const uint8_t* z) { return static_cast<int32_t>(u32(z + kFzBaseY)); }
    static int32_t l(const uint8_t* at) { return static_cast<int32_t>(u32(at)); }
};

TEST_F(B1Enemies, FarZealantCreateTakesItsPlacementAndDefaults) {
    struct Case {
        int16_t reach, rest, left, right, rest_out;
    };
    for (const Case c : {Case{0, 0, 904, 1096, 120}, Case{40, -1, 960, 1040, -1}, Case{8, 30, 992, 1008, 30}}) {
        uint8_t* z = zealant(c.reach, c.rest);
        EXPECT_EQ(s16(z + kFzRangeLeft), c.left);
        EXPECT_EQ(s16(z + kFzRangeRight), c.right);
        EXPECT_EQ(s16(z + kFzRest), c.rest_out);
        EXPECT_EQ(base_x(z), kHomeX * 256);
        EXPECT_EQ(base_y(z), kHomeY * 256);
        EXPECT_EQ(u16(z + kObjKind) & kFzKind, kFzKind);
        EXPECT_EQ(state(z), FarZealant_Wait_addr);
        EXPECT_EQ(u32(z + kObjNormalRoutine), FarZealant_Wait_addr);
        EXPECT_EQ(u32(z + kObjHealthRoutine), FarZealant_Destroyed_addr);
        EXPECT_EQ(u32(z + kFzWobble), kRomWobbleTable);
        EXPECT_EQ(u8(z + kObjSpriteFlags) & 3, 1u);
    }
}

// Hidden (frame 255) until the view's middle is within 120 x 100 px of
// home; then it starts at the view's left edge and moves.
TEST_F(B1Enemies, FarZealantWakesWhenTheViewComesNear) {
    uint8_t* z = zealant();
    set16(g_CameraY, kHomeY - 112 + 99);
    set16(g_CameraX, kHomeX - 160 - 120);
    run_state(z);
    EXPECT_EQ(state(z), FarZealant_Wait_addr);
    EXPECT_EQ(u8(z + kObjFrame), 255u);
    set16(g_CameraY, kHomeY - 112 + 100);
    set16(g_CameraX, kHomeX - 160 + 119);
    run_state(z);
    EXPECT_EQ(state(z), FarZealant_Wait_addr);
    set16(g_CameraY, kHomeY - 112 - 99);
    run_state(z);
    EXPECT_EQ(state(z), FarZealant_Appear_addr);
    EXPECT_EQ(base_x(z), (kHomeX - 160 + 119) * 256);
    EXPECT_EQ(u16(z + kObjKind) & kFzNotMoving, 0u);
    run_state(z);
    EXPECT_EQ(u8(z + kObjFrame), 0u);
    EXPECT_EQ(state(z), FarZealant_Watch_addr);
    EXPECT_EQ(delay(z), 60u);
}

// The glide home: 1/16 of the distance with arithmetic shifts, the snap
// within 3/256 px, the facing, and the wobble added afresh per step.
TEST_F(B1Enemies, FarZealantGlidesHomeAndWobbles) {
    uint8_t* z = zealant();
    set32(z + kFzBaseX, static_cast<uint32_t>(kHomeX * 256 - 1601));
    set32(z + kFzBaseY, static_cast<uint32_t>(kHomeY * 256 + 1601));
    FarZealant_Move(z, 1);
    int32_t bx = kHomeX * 256 - 1601 + (1601 >> 4), by = kHomeY * 256 + 1601 + (-1601 >> 4);
    EXPECT_EQ(base_x(z), bx);
    EXPECT_EQ(base_y(z), by);  // -1601 >> 4 is -101, not -100
    EXPECT_EQ(l(z + kObjX), bx + kWobble[0][0]);
    EXPECT_EQ(l(z + kObjY), by + kWobble[0][1]);
    EXPECT_FALSE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);  // home is to its right
    // Two steps: the next two entries, the reader starting again at the end marker.
    FarZealant_Move(z, 2);
    bx += (kHomeX * 256 - bx) >> 4;
    by += (kHomeY * 256 - by) >> 4;
    EXPECT_EQ(l(z + kObjX), bx + kWobble[1][0] + kWobble[0][0]);
    EXPECT_EQ(l(z + kObjY), by + kWobble[1][1] + kWobble[0][1]);
    EXPECT_EQ(u32(z + kFzWobble), kRomWobbleTable + 4);
    // Within 3/256 px on both axes: home exactly.  4 off on one axis: a step.
    set32(z + kFzBaseX, static_cast<uint32_t>(kHomeX * 256 + 3));
    set32(z + kFzBaseY, static_cast<uint32_t>(kHomeY * 256 - 4));
    FarZealant_Move(z, 1);
    EXPECT_EQ(base_x(z), kHomeX * 256 + 3 + (-3 >> 4));
    EXPECT_TRUE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);
    set32(z + kFzBaseX, static_cast<uint32_t>(kHomeX * 256 + 3));
    set32(z + kFzBaseY, static_cast<uint32_t>(kHomeY * 256 - 3));
    FarZealant_Move(z, 1);
    EXPECT_EQ(base_x(z), kHomeX * 256);
    EXPECT_EQ(base_y(z), kHomeY * 256);
    EXPECT_TRUE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);  // equal leaves the facing
}

// With the marker out it leans away from it.
TEST_F(B1Enemies, FarZealantLeansAwayFromItsMarker) {
    uint8_t* z = zealant();
    set16(z + kFzShown, kFzMarkerShown);
    set32(z + kFzMarkerX, static_cast<uint32_t>((kHomeX + 50) * 256));
    set32(z + kFzMarkerY, static_cast<uint32_t>((kHomeY + 40) * 256));
    FarZealant_Move(z, 1);
    EXPECT_EQ(base_x(z), kHomeX * 256 + ((0x300 - 50 * 256) >> 1));
    EXPECT_EQ(base_y(z), kHomeY * 256 + ((-32 * 256 - 40 * 256) >> 1));
    EXPECT_FALSE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);  // toward the marker's side
    set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) | kSpriteFacingLeft);
    FarZealant_Move(z, 1);  // mirrored: the lean is taken from 3 px on the other side
    EXPECT_EQ(base_x(z), kHomeX * 256 + ((-0x300 - 50 * 256) >> 1));
}

// The marker homes 1/16 a frame on the nearest player's box-A centre,
// held inside the range in x; the lock needs less than 16 px.
TEST_F(B1Enemies, FarZealantMarkerHomesStaysInRangeAndLocks) {
    uint8_t* z = zealant(40);
    target(1, 1100, 400);  // right of the range (960-1040)
    set32(z + kObjX, static_cast<uint32_t>(kHomeX * 256));
    set32(z + kObjY, static_cast<uint32_t>(kHomeY * 256));
    FarZealant_MarkerStart(z);
    EXPECT_EQ(l(z + kFzMarkerX), kHomeX * 256 + 0x300);
    EXPECT_EQ(l(z + kFzMarkerY), (kHomeY - 32) * 256);
    EXPECT_EQ(u16(z + kFzShown), kFzMarkerShown);
    int32_t mx = l(z + kFzMarkerX), my = l(z + kFzMarkerY);
    EXPECT_EQ(FarZealant_MarkerHome(z), 0);
    const int32_t step_x = (1100 * 256 - mx) >> 4, step_y = static_cast<int16_t>((400 * 256 - my) >> 4);
    EXPECT_EQ(l(z + kFzMarkerX), mx + step_x);
    EXPECT_EQ(l(z + kFzMarkerY), my + step_y);
    EXPECT_EQ(s16(z + kFzMarkerStepX), step_x);
    for (int i = 0; i < 100; ++i) FarZealant_MarkerHome(z);
    EXPECT_EQ(l(z + kFzMarkerX), 1040 * 256);  // never beyond the range
    // Lock: x after the step plus y before it below 16 px.
    target(1, 1030, 400);
    set32(z + kFzMarkerX, 1030 * 256);
    set32(z + kFzMarkerY, static_cast<uint32_t>(400 * 256 - 16 * 256));
    EXPECT_EQ(FarZealant_MarkerHome(z), 0);  // 16 px before the step: no lock
    set32(z + kFzMarkerY, static_cast<uint32_t>(400 * 256 - 15 * 256 - 255));
    EXPECT_EQ(FarZealant_MarkerHome(z), 1);
}

// A whole attack through the states: watch, chase and lock (flash, sound
// 217), the throw 20 frames later, the bomb's flight and its explosion of
// kind 4, then the rest.
TEST_F(B1Enemies, FarZealantAttackEndsInAnExplosionAtTheMarker) {
    uint8_t* z = zealant(0, 50);
    target(1, 1020, 560);
    set32(z + kObjX, static_cast<uint32_t>(kHomeX * 256));
    set32(z + kObjY, static_cast<uint32_t>(kHomeY * 256));
    kit::set_state(z, FarZealant_Watch_addr);
    run_state(z);
    ASSERT_EQ(state(z), FarZealant_Chase_addr);
    EXPECT_EQ(s16(z + kObjCountdown), 120);
    int frames = 0;
    while (state(z) == FarZealant_Chase_addr && frames < 120) {
        run_state(z);
        ++frames;
    }
    ASSERT_EQ(state(z), FarZealant_Throw_addr);
    EXPECT_EQ(delay(z), 20u);
    EXPECT_EQ(u16(z + kFzShown), kFzMarkerShown | kFzMarkerFlash);
    const auto heard = songs();
    EXPECT_NE(std::find(heard.begin(), heard.end(), ft::play(217)), heard.end());
    run_state(z);  // Throw
    EXPECT_EQ(u8(z + kObjFrame), 1u);
    EXPECT_EQ(l(z + kFzBombX), kHomeX * 256 + 0x300);
    EXPECT_EQ(l(z + kFzBombY), (kHomeY - 32) * 256);
    EXPECT_EQ(delay(z), 4u);
    run_state(z);  // ThrowEnd
    EXPECT_EQ(state(z), FarZealant_BombFly_addr);
    int steps = 0;
    while (state(z) == FarZealant_BombFly_addr && steps < 200) {
        run_state(z);
        ++steps;
    }
    EXPECT_EQ(state(z), FarZealant_Watch_addr);
    EXPECT_EQ(delay(z), 50u);
    EXPECT_EQ(u16(z + kFzShown), 0u);
    EXPECT_EQ(u16(z + kFzBombFrame), steps / 4 > 6 ? 6 : steps / 4);
    const uint8_t* blast = g_Explosions + 0;
    EXPECT_NE(u32(blast + kExplTimer), 0u);
    EXPECT_EQ(u16(blast + kExplKind), kFzExplosionKind);
    EXPECT_EQ(s16(blast + kExplLeft), (l(z + kFzBombX) >> 8) - 16);
}

// A marker that does not lock in 120 frames vanishes without a bomb; a
// rest of -1 runs the watch in the same frame (the player still in range:
// a new marker at once).
TEST_F(B1Enemies, FarZealantMarkerThatDoesNotLockVanishes) {
    uint8_t* z = zealant(0, -1);
    target(1, 1050, 900);  // in range, far below
    set32(z + kObjX, static_cast<uint32_t>(kHomeX * 256));
    set32(z + kObjY, static_cast<uint32_t>(kHomeY * 256));
    kit::set_state(z, FarZealant_Watch_addr);
    run_state(z);
    set16(z + kObjCountdown, 0);
    set32(z + kFzMarkerY, 0);  // far away
    run_state(z);
    EXPECT_EQ(state(z), FarZealant_Chase_addr);  // watched again at once
    EXPECT_EQ(s16(z + kObjCountdown), 120);
    EXPECT_EQ(l(z + kFzMarkerY), (kHomeY - 32) * 256);
    EXPECT_EQ(u16(z + kFzShown) & kFzBombShown, 0u);
    target(1, 2000, 900);  // out of range: the marker goes and it watches
    set16(z + kObjCountdown, 0);
    run_state(z);
    EXPECT_EQ(state(z), FarZealant_Watch_addr);
    EXPECT_EQ(u16(z + kFzShown), 0u);
}

// The marker's two sprites, culled one by one against the 16:9 view.
TEST_F(B1Enemies, FarZealantMarkerSpritesAreCulledAgainstTheWideView) {
    ek::WideView view("40");
    uint8_t* z = zealant();
    set16(g_FarZealantSprDef3, 0);
    set16(g_SpriteDefs + kSprDefTile, 0x0123);
    set16(z + kFzShown, kFzMarkerShown);
    struct Case {
        int16_t sx;
        size_t sprites;
    };
    for (const Case c : {Case{-71, 2}, Case{-72, 1}, Case{-86, 1}, Case{-87, 0}}) {
        open_frame();
        set32(z + kFzMarkerX, static_cast<uint32_t>((s16(g_CameraX) + c.sx + 16) * 256));
        set32(z + kFzMarkerY, static_cast<uint32_t>((s16(g_CameraY) + 50) * 256));
        set8(z + kObjFrame, 255);
        FarZealant_Draw(z);
        const auto entries = written();
        ASSERT_EQ(entries.size(), c.sprites) << c.sx;
        if (c.sprites == 2) {
            EXPECT_EQ(entries[0].x, c.sx + 128);
            EXPECT_EQ(entries[0].attr, 0x0123 | 0xA000 | 0x0800);
            EXPECT_EQ(entries[1].x, c.sx + 143);
            EXPECT_EQ(entries[1].attr, 0x0123 | 0xA000);
            EXPECT_EQ(entries[1].y, 50 + 112);
            EXPECT_EQ(entries[1].size, 7);
        }
    }
    // Flashing: palette line 2 on even frame counts only.
    set16(z + kFzShown, kFzMarkerShown | kFzMarkerFlash);
    set32(z + kFzMarkerX, static_cast<uint32_t>((s16(g_CameraX) + 100) * 256));
    for (uint32_t counter : {4u, 5u}) {
        open_frame();
        set32(g_FrameCounter, counter);
        FarZealant_Draw(z);
        ASSERT_FALSE(written().empty());
        EXPECT_EQ(written()[0].attr & 0xE000, counter % 2 ? 0xA000 : 0xC000);
    }
}

// The deactivation test over body, marker and bomb together.
TEST_F(B1Enemies, FarZealantStaysWhileItsMarkerIsInTheWindow) {
    uint8_t* z = zealant();
    set16(g_CameraX, 0);
    set16(g_CameraY, 0);
    set16(g_DeactWinLeft, static_cast<uint16_t>(-100));
    set16(g_DeactWinRight, 420);
    set16(g_DeactWinTop, static_cast<uint16_t>(-100));
    set16(g_DeactWinBottom, 324);
    set32(z + kObjX, 2000 * 256);
    set32(z + kObjY, 100 * 256);
    set16(z + kFzShown, kFzMarkerShown);
    set32(z + kFzMarkerX, 400 * 256);
    set32(z + kFzMarkerY, 100 * 256);
    EXPECT_EQ(FarZealant_OutOfWindow(z), 0);
    set32(z + kFzMarkerX, 421 * 256);
    EXPECT_EQ(FarZealant_OutOfWindow(z), 1);
    set16(z + kFzShown, kFzBombShown);  // the bomb alone counts the same way
    set32(z + kFzBombX, 410 * 256);
    set32(z + kFzBombY, 100 * 256);
    EXPECT_EQ(FarZealant_OutOfWindow(z), 0);
    set32(z + kFzBombX, 421 * 256);
    EXPECT_EQ(FarZealant_OutOfWindow(z), 1);
    set16(z + kFzShown, 0);  // neither shown: the parent's test (answers 0 here)
    EXPECT_EQ(FarZealant_OutOfWindow(z), 0);
}

TEST_F(B1Enemies, PatrolGunnerCreateTakesReachesAndDefaults) {
    struct Case {
        std::array<int16_t, 5> words;
        int16_t left, right, walk, shots, interval;
    };
    for (const Case& c : {Case{{0, 0, 0, 0, 0}, 904, 1096, 60, 2, 60}, Case{{-40, 30, 90, 3, -1}, 960, 1030, 90, 3, -1}}) {
        uint8_t* g = gunner(1000, c.words);
        EXPECT_EQ(s16(g + kPgLeft), c.left);
        EXPECT_EQ(s16(g + kPgRight), c.right);
        EXPECT_EQ(s16(g + kPgWalkTime), c.walk);
        EXPECT_EQ(s16(g + kPgShots), c.shots);
        EXPECT_EQ(s16(g + kPgShotsLeft), c.shots);
        EXPECT_EQ(s16(g + kPgInterval), c.interval);
        EXPECT_EQ(s16(g + kObjHealth), 7);
        EXPECT_EQ(u32(g + kPgList), kRomPatrolList);
        EXPECT_EQ(state(g), PatrolGunner_ListStart_addr);
    }
}

// The move holds x inside the range and stops the gunner at a clamp.
TEST_F(B1Enemies, PatrolGunnerMoveStopsAtTheRangeEnds) {
    uint8_t* g = gunner(1000);
    set32(g + kObjX, 1094 * 256);
    set16(g + kObjSpeedX, 544);
    PatrolGunner_Move(g, 1);
    EXPECT_EQ(l(g + kObjX), 1094 * 256 + 544);  // pixel 1096: the end itself, kept
    EXPECT_EQ(s16(g + kObjSpeedX), 544);
    set32(g + kObjX, 1096 * 256 + 200);
    set16(g + kObjSpeedX, 544);
    set16(g + kObjAccelX, 5);
    PatrolGunner_Move(g, 1);
    EXPECT_EQ(l(g + kObjX), 1096 * 256);
    EXPECT_EQ(s16(g + kObjSpeedX), 0);
    EXPECT_EQ(s16(g + kObjAccelX), 0);
}

// The walk: 96 px short of the player on its own side, ends within 10 px,
// at a range end with the target beyond it, or when its time runs out.
TEST_F(B1Enemies, PatrolGunnerWalksToItsFiringSpot) {
    lists.put(kRomPatrolList, {PatrolGunner_WalkStart_addr, PatrolGunner_ListNext_addr});
    uint8_t* g = gunner(1000);
    target(1, 1200, 300);
    PatrolGunner_ListStart(g);
    EXPECT_EQ(delay(g), 30u);
    run_state(g);  // WalkStart through the list entry
    EXPECT_EQ(state(g), PatrolGunner_Walk_addr);
    EXPECT_EQ(s16(g + kObjCountdown), 60);
    run_state(g);
    EXPECT_EQ(s16(g + kObjSpeedX), 544);  // toward 1104, beyond the range: walks right
    EXPECT_EQ(u32(g + kObjScript), kRomPatrolWalkAnim);
    set32(g + kObjX, 1096 * 256);  // held at the end with the target beyond: done
    run_state(g);
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomPatrolList, 1));
    EXPECT_EQ(s16(g + kObjSpeedX), 0);
    EXPECT_EQ(u32(g + kObjScript), 0u);
    EXPECT_EQ(delay(g), 10u);
    // From the right of the player: toward px + 96, mirrored; within 10 px ends.
    target(1, 900, 300);
    set32(g + kObjX, 1080 * 256);
    kit::set_state(g, PatrolGunner_Walk_addr);
    set16(g + kObjCountdown, 5);
    run_state(g);
    EXPECT_EQ(s16(g + kObjSpeedX), -544);
    EXPECT_TRUE(u8(g + kObjSpriteFlags) & kSpriteFacingLeft);
    set32(g + kObjX, 1005 * 256);
    run_state(g);
    EXPECT_EQ(s16(g + kObjSpeedX), 0);  // 9 px from 996: the walk ends
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomPatrolList, 0));  // the list wrapped
}

// A player level with the gunner: unmirrored, and the target lies 96 px
// to the right.
TEST_F(B1Enemies, PatrolGunnerLevelWithThePlayerFacesRight) {
    lists.put(kRomPatrolList, {PatrolGunner_FaceNext_addr, PatrolGunner_WalkStart_addr});
    uint8_t* g = gunner(1000);
    set8(g + kObjSpriteFlags, u8(g + kObjSpriteFlags) | kSpriteFacingLeft);
    target(1, 1000, 300);
    PatrolGunner_ListStart(g);
    run_state(g);
    EXPECT_FALSE(u8(g + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(delay(g), 20u);
    run_state(g);
    run_state(g);
    EXPECT_EQ(s16(g + kObjSpeedX), 544);
}

// A series: each shot from the gun with sound 176; interval -1 aims again
// at once after each shot's animation; the last shot goes to the next entry.
TEST_F(B1Enemies, PatrolGunnerFiresItsSeries) {
    lists.put(kRomPatrolList, {PatrolGunner_ShootStart_addr, PatrolGunner_ListNext_addr});
    uint8_t* g = gunner(1000, {0, 0, 0, 2, -1});
    set8(g + kObjSpriteFlags, u8(g + kObjSpriteFlags) | kSpriteFacingLeft | kSpriteDrawKey);
    PatrolGunner_ListStart(g);
    run_state(g);  // ShootStart
    EXPECT_EQ(state(g), PatrolGunner_Aim_addr);
    run_state(g);  // Aim
    EXPECT_EQ(state(g), PatrolGunner_Fire_addr);
    EXPECT_EQ(delay(g), 255u);
    run_state(g);  // Fire
    const auto shots = ek::gauss_shots(kGaussAt, kBulletFollows | kBulletPalette);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].x, 1000 - 33);
    EXPECT_EQ(shots[0].y, 300 - 49);
    EXPECT_EQ(shots[0].dx, -33);
    EXPECT_EQ(shots[0].dy, -49);
    EXPECT_EQ(shots[0].flags, 0x000Au | 0x0800u | 0x8000u);  // the pool adds its own follow and palette bits
    const auto heard = songs();
    EXPECT_NE(std::find(heard.begin(), heard.end(), ft::play(176)), heard.end());
    EXPECT_EQ(state(g), PatrolGunner_AfterShot_addr);
    run_state(g);  // no interval: Aim at once
    EXPECT_EQ(state(g), PatrolGunner_Fire_addr);
    EXPECT_EQ(delay(g), 255u);
    run_state(g);
    run_state(g);  // the series is done
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomPatrolList, 1));
    EXPECT_EQ(ek::gauss_shots(kGaussAt).size(), 2u);
}

TEST_F(B1Enemies, HoverGunnerCreateTakesItsBoxAndDefaults) {
    lists.put(kRomHoverFirstList, {HoverGunner_HoverStart_addr});
    struct Case {
        std::array<int16_t, 5> words;
        int16_t left, right, highest, hover, shots, interval;
    };
    for (const Case& c : {Case{{0, 0, 0, 0, 0}, 936, 1064, 404, 120, 2, 20},
                          Case{{-30, -50, 90, 3, -1}, 970, 1030, 450, 90, 3, -1}}) {
        uint8_t* g = hover(1000, 500, c.words);
        EXPECT_EQ(s16(g + kHgLeft), c.left);
        EXPECT_EQ(s16(g + kHgRight), c.right);
        EXPECT_EQ(s16(g + kHgLowest), 500);
        EXPECT_EQ(s16(g + kHgHighest), c.highest);
        EXPECT_EQ(s16(g + kHgHoverTime), c.hover);
        EXPECT_EQ(s16(g + kHgShots), c.shots);
        EXPECT_EQ(s16(g + kHgInterval), c.interval);
        EXPECT_EQ(s16(g + kObjHealth), 3);
        EXPECT_EQ(l(g + kHgHomeX), 1000 * 256);
        EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverFirstList, 0));
        EXPECT_EQ(u32(g + kObjScript), kRomHoverAnim);
    }
}

// The home point moves by its speeds once per step, stays in its box, and
// the drawn place is home plus one wobble entry; two steps a frame walk
// two entries.
TEST_F(B1Enemies, HoverGunnerHomeStaysInItsBoxAndWobbles) {
    uint8_t* g = hover(1000, 500);
    set16(g + kObjSpeedX, 300);
    set16(g + kObjSpeedY, -200);
    HoverGunner_Move(g, 1);
    EXPECT_EQ(l(g + kHgHomeX), 1000 * 256 + 300);
    EXPECT_EQ(l(g + kObjX), 1000 * 256 + 300 + kWobble[0][0]);
    EXPECT_EQ(l(g + kObjY), 500 * 256 - 200 + kWobble[0][1]);
    HoverGunner_Move(g, 2);  // entry 1 skipped, the table starts again: entry 0
    EXPECT_EQ(l(g + kHgHomeX), 1000 * 256 + 900);
    EXPECT_EQ(l(g + kObjX), 1000 * 256 + 900 + kWobble[0][0]);
    EXPECT_EQ(u32(g + kHgWobble), kRomWobbleTable + 4);
    set32(g + kHgHomeX, 1064 * 256 + 200);
    set32(g + kHgHomeY, 403 * 256);
    set16(g + kObjAccelX, 9);
    HoverGunner_Move(g, 1);
    EXPECT_EQ(l(g + kHgHomeX), 1064 * 256);
    EXPECT_EQ(l(g + kHgHomeY), 404 * 256);
    EXPECT_EQ(s16(g + kObjSpeedX), 0);
    EXPECT_EQ(s16(g + kObjAccelX), 0);
    EXPECT_EQ(s16(g + kObjSpeedY), 0);
}

// The hover target: 100 px beside the player on its own side (the other
// side at the box's limits) and 60 px above, closed 1/32 a step.
TEST_F(B1Enemies, HoverGunnerHoversBesideThePlayer) {
    lists.put(kRomHoverFirstList, {HoverGunner_HoverStart_addr, HoverGunner_AimLevel_addr});
    struct Case {
        int16_t px, tx;
    };
    for (const Case c : {Case{1080, 980}, Case{960, 1060}, Case{1200, 1100}, Case{1150, 1050}}) {
        uint8_t* g = hover(1000, 500);
        target(1, c.px, 520);
        run_state(g);  // HoverStart
        EXPECT_EQ(s16(g + kObjCountdown), 120);
        run_state(g);
        EXPECT_EQ(s16(g + kObjSpeedX), static_cast<int16_t>(((c.tx - 1000) << 8) >> 5)) << c.px;
        EXPECT_EQ(s16(g + kObjSpeedY), static_cast<int16_t>(((520 - 60 - 500) << 8) >> 5));
    }
    uint8_t* g = hover(1000, 500);
    run_state(g);
    set16(g + kObjCountdown, 0);
    run_state(g);
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverFirstList, 1));
    EXPECT_EQ(s16(g + kObjSpeedX), 0);
}

// The side switches only past the box: a target exactly on the right limit
// (or the left one) is kept; a pixel beyond it takes the other side.  In a
// box narrower than the 200 px between the two sides, where the own side
// lies outside, the other side is taken while it lies within the box (its
// limit included); a pixel beyond, the own side stays.
TEST_F(B1Enemies, HoverGunnerSwitchesSidesOnlyPastItsBox) {
    lists.put(kRomHoverFirstList, {HoverGunner_HoverStart_addr});
    struct Case {
        int16_t reach, home, px, tx;
    };
    for (const Case c : {Case{150, 1100, 1050, 1150}, Case{150, 1100, 1051, 951}, Case{150, 900, 950, 850},
                         Case{150, 900, 949, 1049},
                         // the box 910 ... 1090
                         Case{90, 950, 990, 1090}, Case{90, 950, 991, 891}, Case{90, 1050, 1010, 910},
                         Case{90, 1050, 1009, 1109}}) {
        SCOPED_TRACE(testing::Message() << c.reach << " " << c.px);
        uint8_t* g = hover(1000, 500, {c.reach, 0, 0, 0, 0});  // the box 1000 - reach ... 1000 + reach
        target(1, c.px, 520);
        run_state(g);  // HoverStart
        set32(g + kHgHomeX, static_cast<uint32_t>(c.home * 256));
        run_state(g);
        EXPECT_EQ(s16(g + kObjSpeedX), static_cast<int16_t>(((c.tx - c.home) << 8) >> 5));
    }
}

// Volleys: the muzzle by pose (the level pose's for any other animation),
// an interval of -1 fires the whole volley at once, the next listed state
// 26 frames after the last shot.
TEST_F(B1Enemies, HoverGunnerFiresVolleysFromThePoseMuzzle) {
    lists.put(kRomHoverFirstList, {HoverGunner_ShootStart_addr, HoverGunner_AimLevel_addr});
    struct Case {
        uint32_t pose;
        int16_t dx, dy;
        uint16_t flags;
    };
    for (const Case c : {Case{kRomHoverLevelPose, 30, -50, 0}, Case{kRomHoverSlantPose, 18, -34, 1},
                         Case{kOtherPose, 30, -50, 0}}) {
        set16(kGaussAt + kGaussLive, 0);
        uint8_t* g = hover(1000, 500, {0, 0, 0, 3, -1});
        set8(g + kObjSpriteFlags, (u8(g + kObjSpriteFlags) & ~kSpriteDrawKey) | kSpriteFacingLeft);
        Obj_SetAnim(g, zn::host(c.pose));
        run_state(g);  // ShootStart
        run_state(g);  // the whole volley
        const auto shots = ek::gauss_shots(kGaussAt, kBulletFollows | kBulletPalette);
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(shots[0].x, (l(g + kObjX) >> 8) + c.dx);
        EXPECT_EQ(shots[0].y, (l(g + kObjY) >> 8) + c.dy);
        EXPECT_EQ(shots[0].dx, -c.dx);
        EXPECT_EQ(shots[0].flags, c.flags | 0x0800u | 2u);
        EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverFirstList, 1));
        EXPECT_EQ(delay(g), 26u);
    }
    set16(kGaussAt + kGaussLive, 0);
    uint8_t* g = hover(1000, 500);  // 2 shots, 20 frames apart
    run_state(g);
    run_state(g);
    EXPECT_EQ(ek::gauss_shots(kGaussAt).size(), 1u);
    EXPECT_EQ(state(g), HoverGunner_Fire_addr);
    EXPECT_EQ(delay(g), 20u);
}

// Hits: 13-15 expire it; the others knock it with the kind as direction;
// a second knock keeps the first saved state; the slide ends, it drifts
// back to its creation y and re-homes, or bursts without health.
TEST_F(B1Enemies, HoverGunnerIsKnockedAwayAndReturns) {
    uint8_t* g = hover(1000, 500);
    HoverGunner_Struck(g, 1, 14);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    struct Case {
        uint8_t direction;
        int16_t sx, sy, bx, by;
    };
    for (const Case c : {Case{9, -780, 0, 142, 0}, Case{10, 780, 0, -142, 0}, Case{11, 0, 780, 0, -142},
                         Case{12, 0, -780, 0, 142}}) {
        uint8_t* k = hover(1000, 500);
        set32(k + kObjHealthRoutine, 0);  // no state saved yet
        const uint32_t first = state(k);
        HoverGunner_Struck(k, 1, c.direction);
        EXPECT_EQ(s16(k + kObjSpeedX), c.sx);
        EXPECT_EQ(s16(k + kObjSpeedY), c.sy);
        EXPECT_EQ(s16(k + kObjAccelX), c.bx);
        EXPECT_EQ(s16(k + kObjAccelY), c.by);
        EXPECT_EQ(state(k), HoverGunner_KnockStart_addr);
        HoverGunner_Struck(k, 1, c.direction);
        EXPECT_EQ(u32(k + kObjHealthRoutine), first);
    }
    HoverGunner_Struck(g, 1, 11);  // down
    run_state(g);
    EXPECT_EQ(u8(g + kHgKnockCount), 15u);
    set8(g_TwoPlayerStep, 1);
    run_state(g);
    EXPECT_EQ(u8(g + kHgKnockCount), 13u);  // two counts a frame
    // The brake turns the speed on the sixth frame (780 - 6 x 142 < 0):
    // with the count below 8, the seventh frame ends the slide.
    int frames = 1;
    while (state(g) == HoverGunner_KnockSlide_addr && frames < 40) {
        zn::add16(g + kObjSpeedY, g + kObjAccelY);
        run_state(g);
        ++frames;
    }
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(state(g), HoverGunner_Return_addr);
    EXPECT_EQ(s16(g + kObjAccelY), 0);
    set32(g + kHgHomeY, 520 * 256);
    run_state(g);
    EXPECT_EQ(s16(g + kObjSpeedY), -384);
    set32(g + kHgHomeY, 504 * 256 + 255);
    set32(g + kObjX, 990 * 256);
    run_state(g);
    EXPECT_EQ(s16(g + kObjSpeedY), 0);
    EXPECT_EQ(fx.calls_to(kParentStart).size(), 1u);
    EXPECT_EQ(l(g + kHgHomeX), 990 * 256);
    // Without health: sound 56 and the burst.
    uint8_t* d = hover(1000, 500);
    set16(d + kObjHealth, 0);
    HoverGunner_Struck(d, 1, 9);
    run_state(d);
    set8(d + kHgKnockCount, 0);
    run_state(d);
    const auto heard = songs();
    EXPECT_NE(std::find(heard.begin(), heard.end(), ft::play(56)), heard.end());
}

TEST_F(B1Enemies, YoyoZealantKindChoosesItsList) {
    for (const int16_t kind : {0, 1, 2, 3, 4, 5, -1}) {
        uint8_t* z = yoyo_zealant(kind);
        EXPECT_EQ(u32(z + kYzList), kRomYoyoLists[kind >= 1 && kind <= 4 ? kind : 0]) << kind;
        EXPECT_EQ(s16(z + kYzPause), 80);
        EXPECT_EQ(s16(z + kObjHealth), 2);
        EXPECT_EQ(u16(z + kObjKind) & kYzKindFlags, kYzKindFlags);
        EXPECT_EQ(state(z), YoyoZealant_Start_addr);
    }
    uint8_t* bare = yoyo_zealant(0, false);
    EXPECT_EQ(u32(bare + kYzList), kRomYoyoLists[0]);
    EXPECT_EQ(s16(bare + kObjStartX), 1000);
    EXPECT_EQ(s16(bare + kYzPause), 80);
}

// An unmirrored straight throw: 8 px a frame with a pull of 70/256, the
// speed 0 after 30 frames, the peak near 161 px, caught after 60 frames
// when back within 40 px; the catch takes the body off the body list.
TEST_F(B1Enemies, YoyoZealantStraightThrowComesBackAndIsCaught) {
    lists.put(kRomYoyoLists[0], {YoyoZealant_WindUp0_addr, YoyoZealant_PauseStart_addr});
    uint8_t* z = yoyo_zealant();
    set16(g_CameraX, 900);
    set16(g_CameraY, 400);
    set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) & ~kSpriteFacingLeft);
    YoyoZealant_Throw(z, 0);
    EXPECT_EQ(u8(z + kObjFrame), 9u);
    EXPECT_EQ(u16(z + kObjKind) & kKindNoBody, 0u);
    EXPECT_NE(u32(z + kObjBodyNode), 0u);
    EXPECT_EQ(YoyoZealant_OutOfWindow(z), 0);
    int32_t peak = 0;
    int frames = 0, stopped_at = -1;
    while (!(u16(z + kYzFlags) & kYoyoCaught) && frames < 100) {
        open_frame();
        YoyoZealant_Draw(z);
        call_routine(class_routine(z, kClassUpdate), z);
        ++frames;
        peak = std::max(peak, l(z + kYzOffsetX));
        if (stopped_at < 0 && s16(z + kYzSpeedX) <= 0) stopped_at = frames;
    }
    EXPECT_EQ(stopped_at, 30);
    EXPECT_EQ(peak >> 8, 161);
    EXPECT_EQ(frames, 60);
    kit::set_state(z, YoyoZealant_Catch_addr);
    run_state(z);
    EXPECT_EQ(u16(z + kYzFlags), 0u);
    EXPECT_EQ(u8(z + kObjFrame), 8u);
    EXPECT_EQ(u32(z + kObjBodyNode), 0u);
    EXPECT_TRUE(u16(z + kObjKind) & kKindNoBody);
    const auto heard = songs();
    EXPECT_NE(std::find(heard.begin(), heard.end(), ft::stop(219)), heard.end());
}

// The yoyo's box (26 px from 3 px inside the sprite, edges included)
// hurts a player in play with no hurt countdown, from the side of its
// centre, and sets the YoyoZealant's own countdown to 10.
TEST_F(B1Enemies, YoyoHurtsThePlayersItTouches) {
    uint8_t* z = yoyo_zealant();
    set16(g_CameraX, 900);
    set16(g_CameraY, 400);
    set8(z + kObjAttackB, 3);
    YoyoZealant_Throw(z, 0);
    // Before this frame's motion the box is (1043, 439)-(1069, 465), centre (1056, 452).
    uint8_t* p1 = target(1, 1080, 480);  // box B below
    set16(p1 + kObjBoxB + kBoxLeft, 1069);
    set16(p1 + kObjBoxB + kBoxRight, 1090);
    set16(p1 + kObjBoxB + kBoxTop, 465);
    set16(p1 + kObjBoxB + kBoxBottom, 500);
    YoyoZealant_Draw(z);
    auto hurts = fx.calls_to(kParentHurt);
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].args[0], zn::addr(p1));
    EXPECT_EQ(hurts[0].args[1], zn::addr(z));
    EXPECT_EQ(hurts[0].args[2], 10u);  // the centre left of the player
    EXPECT_EQ(hurts[0].args[3], 3u);
    EXPECT_EQ(static_cast<int16_t>(hurts[0].args[4]), 1056);
    EXPECT_EQ(static_cast<int16_t>(hurts[0].args[5]), 452);
    EXPECT_EQ(u16(z + kObjHitCooldown), 10u);
    // One pixel off, or with its hurt countdown running: not hurt.
    struct Case {
        int16_t left;
        uint16_t cooldown;
    };
    for (const Case c : {Case{1070, 0}, Case{1069, 5}}) {
        uint8_t* other = yoyo_zealant();
        YoyoZealant_Throw(other, 0);
        set16(p1 + kObjBoxB + kBoxLeft, static_cast<uint16_t>(c.left));
        set16(p1 + kObjHitCooldown, c.cooldown);
        YoyoZealant_Draw(other);
        EXPECT_EQ(fx.calls_to(kParentHurt).size(), 1u) << c.left;
    }
    set16(p1 + kObjHitCooldown, 0);
    // Players 3 and 4 after players 1 and 2, player 3 in its own context.
    set16(p1 + kObjStateWord, 0);
    opt_players = 4;
    uint8_t* p3 = player(3, 1080, 480);
    set16(p3 + kObjBoxB + kBoxLeft, 1060);
    set16(p3 + kObjBoxB + kBoxRight, 1090);
    set16(p3 + kObjBoxB + kBoxTop, 440);
    set16(p3 + kObjBoxB + kBoxBottom, 500);
    uint8_t* other = yoyo_zealant();
    YoyoZealant_Throw(other, 0);
    YoyoZealant_Draw(other);
    hurts = fx.calls_to(kParentHurt);
    ASSERT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts[1].args[0], zn::addr(p3));
    EXPECT_EQ(u16(other + kObjHitCooldown), 10u);
    // Without health the yoyo neither moves nor hurts.
    const int32_t offset = l(z + kYzOffsetX);
    set16(z + kObjHealth, 0);
    set16(p1 + kObjStateWord, 0x8000);
    set16(p1 + kObjBoxB + kBoxLeft, 0);
    YoyoZealant_Draw(z);
    EXPECT_EQ(l(z + kYzOffsetX), offset);
    EXPECT_EQ(fx.calls_to(kParentHurt).size(), 2u);
}

// The prop: 39 px above its placement point, the second animation only
// for variant 2, the third without a record (at the create's point).
TEST_F(B1Enemies, StagePropStandsAboveItsPlacementAndHolds) {
    for (const int16_t variant : {int16_t{2}, int16_t{0}, int16_t{1}, int16_t{-2}}) {
        ek::placement_record(kPlacement, 300, 200, {variant});
        uint8_t* prop = Obj_Spawn(0, zn::host(kRomStageProp), 7 * 256, 9 * 256, kPlacement);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(l(prop + kObjX), 300 * 256);
        EXPECT_EQ(l(prop + kObjY), 161 * 256);
        EXPECT_EQ(u32(prop + kObjScript), variant == 2 ? kRomStagePropAnim2 : kRomStagePropAnim) << variant;
        EXPECT_EQ(u16(prop + kObjKind) & 0x83, 0x83u);
        EXPECT_EQ(state(prop), StageProp_Idle_addr);
        run_state(prop);
        EXPECT_EQ(state(prop), StageProp_Idle_addr);
        EXPECT_EQ(delay(prop), 255u);
    }
    uint8_t* bare = Obj_Spawn(0, zn::host(kRomStageProp), 7 * 256, 9 * 256, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(u32(bare + kObjScript), kRomStagePropBareAnim);
    EXPECT_EQ(l(bare + kObjX), 7 * 256);
    EXPECT_EQ(l(bare + kObjY), 9 * 256);
}

// The level-start routines load the marker and bomb art and the yoyo art
// as sprite definitions on palette line 1, each index kept in its word.
TEST_F(B1Enemies, LoadArtKeepsTheSpriteDefinitions) {
    zt::FrameTable art(24);
    art.frame({.pieces = {{.size = 0x5}}});
    for (uint32_t at : {kRomFarZealantBombArt, kRomFarZealantMarkerArt, kRomYoyoArt}) art.place(at);
    set16(g_SpriteDefCount, 3);
    FarZealant_LoadArt();
    YoyoZealant_LoadArt();
    struct Case {
        uint32_t index_word;
        uint16_t index;
    };
    for (const Case c : {Case{g_FarZealantSprDef2.address, 3}, Case{g_FarZealantSprDef3.address, 4},
                         Case{g_YoyoZealantSprDef2.address, 5}}) {
        EXPECT_EQ(u16(c.index_word), c.index);
        const uint8_t* def = g_SpriteDefs + kSpriteDefBytes * c.index;
        EXPECT_NE(u32(def + kRecTable), 0u);
        EXPECT_EQ(u8(def + kRecFlags) & 3, 1u);
    }
    EXPECT_EQ(u16(g_SpriteDefCount), 6u);
}

// Destroyed: an explosion of kind 0 behind the body at its box-A centre,
// then debris burst 1, which expires it and leaves a cluster in its slot;
// the YoyoZealant also stops the yoyo's sound and puts its yoyo away.
TEST_F(B1Enemies, DestroyedBurstsBehindAnExplosionAtTheBoxCentre) {
    ek::put_debris_pattern(debris::kRomPattern1, {{-8, -8}, {8, -8}});
    struct Case {
        bool yoyo;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        for (uint32_t n = 0; n < kExplosionCount; ++n) set32(g_Explosions.address + kExplosionBytes * n + kExplTimer, 0);
        uint8_t* obj = c.yoyo ? yoyo_zealant() : zealant();
        if (c.yoyo) YoyoZealant_Throw(obj, 0);
        set16(obj + kObjBoxA + kBoxLeft, 980);
        set16(obj + kObjBoxA + kBoxRight, 1011);
        set16(obj + kObjBoxA + kBoxTop, 460);
        set16(obj + kObjBoxA + kBoxBottom, 500);
        const size_t heard = songs().size(), expired = fx.calls_to(kExpire).size();
        ASSERT_EQ(u32(obj + kObjHealthRoutine), c.yoyo ? YoyoZealant_Destroyed_addr : FarZealant_Destroyed_addr);
        EXPECT_EQ(call_routine(u32(obj + kObjHealthRoutine), obj), 0u);
        const uint8_t* blast = g_Explosions + 0;
        EXPECT_NE(u32(blast + kExplTimer), 0u);
        EXPECT_EQ(u16(blast + kExplKind), 0u);
        EXPECT_EQ(s16(blast + kExplLeft), (1991 * 128 >> 8) - 16);  // (980 + 1011) x 128
        EXPECT_EQ(s16(blast + kExplTop), 480 - 16);
        EXPECT_EQ(u16(blast + kExplAttr) & 0x8000, 0u);  // behind
        EXPECT_EQ(fx.calls_to(kExpire).size(), expired + 1);
        EXPECT_EQ(ek::debris_kind(obj), 'A');
        const auto since = songs_since(heard);
        EXPECT_EQ(std::find(since.begin(), since.end(), ft::stop(219)) != since.end(), c.yoyo);
        if (c.yoyo) { EXPECT_EQ(u16(obj + kYzFlags), 0u); }
    }
}

// Start, Watch and the pause: the idle animation, 100 frames watching
// the nearest player in play (none: it keeps its facing and waits), the
// list from its first entry; the pause faces the player for the pause
// word's frames, then the next entry.
TEST_F(B1Enemies, YoyoZealantWatchesAndPausesFacingThePlayer) {
    lists.put(kRomYoyoLists[0], {YoyoZealant_PauseStart_addr, YoyoZealant_WindUp0_addr});
    uint8_t* z = yoyo_zealant();
    set16(z + kYzPause, 33);
    run_state(z);  // Start
    EXPECT_EQ(u32(z + kObjScript), kRomYoyoIdleAnim);
    EXPECT_EQ(s16(z + kObjCountdown), 100);
    EXPECT_EQ(state(z), YoyoZealant_Watch_addr);
    // No player in play: none faced, the facing kept, the state repeated.
    set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) | kSpriteFacingLeft);
    set16(g_Player1 + kObjStateWord, 0);
    set16(g_Player2 + kObjStateWord, 0);
    set16(z + kObjCountdown, 0);
    run_state(z);
    EXPECT_EQ(u32(z + kYzFaced), 0u);
    EXPECT_TRUE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(state(z), YoyoZealant_Watch_addr);
    // A player to the right: faced; the countdown still running holds it.
    uint8_t* p = player(1, 1200, 500);
    set16(z + kObjCountdown, 5);
    run_state(z);
    EXPECT_EQ(u32(z + kYzFaced), zn::addr(p));
    EXPECT_FALSE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(state(z), YoyoZealant_Watch_addr);
    set16(z + kObjCountdown, 0);
    run_state(z);
    EXPECT_EQ(state(z), wk::JumpLists::entry(kRomYoyoLists[0], 0));
    run_state(z);  // PauseStart
    EXPECT_EQ(s16(z + kObjCountdown), 33);
    EXPECT_EQ(state(z), YoyoZealant_Pause_addr);
    player(1, 900, 500);
    Obj_SetAnim(z, zn::host(kRomYoyoThrowAnim));
    run_state(z);
    EXPECT_TRUE(u8(z + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(u32(z + kObjScript), kRomYoyoIdleAnim);
    EXPECT_EQ(state(z), YoyoZealant_Pause_addr);
    set16(z + kObjCountdown, 0);
    run_state(z);
    EXPECT_EQ(state(z), wk::JumpLists::entry(kRomYoyoLists[0], 1));
}

// The wind-ups hold on the throw animation, the releases throw by type
// (1 rises first, 2 sinks first), each then waits for the catch; mirrored
// the yoyo starts 72 px to the left and is caught back within 72 px.
TEST_F(B1Enemies, YoyoZealantWindsUpAndThrowsEachCurve) {
    struct Case {
        uint32_t wind_up, release;
        int16_t speed_y, pull_y;
    };
    for (const Case c : {Case{YoyoZealant_WindUp0_addr, YoyoZealant_Release0_addr, 0, 0},
                         Case{YoyoZealant_WindUp1_addr, YoyoZealant_Release1_addr, -768, 26},
                         Case{YoyoZealant_WindUp2_addr, YoyoZealant_Release2_addr, 512, -17}}) {
        uint8_t* z = yoyo_zealant();
        set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) | kSpriteFacingLeft);
        kit::set_state(z, c.wind_up);
        run_state(z);
        EXPECT_EQ(u32(z + kObjScript), kRomYoyoThrowAnim);
        EXPECT_EQ(delay(z), 255u);
        EXPECT_EQ(state(z), c.release);
        run_state(z);
        EXPECT_EQ(state(z), YoyoZealant_Catch_addr);
        EXPECT_EQ(u16(z + kYzFlags), kYoyoOut);
        EXPECT_EQ(l(z + kYzOffsetX), -0x4800);
        EXPECT_EQ(l(z + kYzOffsetY), -0x4000);
        EXPECT_EQ(s16(z + kYzSpeedX), -0x0800);
        EXPECT_EQ(s16(z + kYzPullX), 70);
        EXPECT_EQ(s16(z + kYzSpeedY), c.speed_y);
        EXPECT_EQ(s16(z + kYzPullY), c.pull_y);
        run_state(z);  // not caught yet
        EXPECT_EQ(state(z), YoyoZealant_Catch_addr);
    }
    // The catch test: 71 px out (mirrored) counts, 72 does not.
    uint8_t* z = yoyo_zealant();
    set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) | kSpriteFacingLeft);
    YoyoZealant_Throw(z, 0);
    YoyoZealant_Update(z);
    EXPECT_FALSE(u16(z + kYzFlags) & kYoyoCaught);
    set32(z + kYzOffsetX, static_cast<uint32_t>(-71 * 256));
    YoyoZealant_Update(z);
    EXPECT_TRUE(u16(z + kYzFlags) & kYoyoCaught);
}

// A throw that found the hit-node pool full keeps no node; its catch
// removes nothing and the body is off the body list again.
TEST_F(B1Enemies, YoyoCaughtWithoutANodeRemovesNothing) {
    lists.put(kRomYoyoLists[0], {YoyoZealant_PauseStart_addr});
    std::vector<uint8_t*> fillers;
    while (uint8_t* node = Coll_HitListAdd(g_Player1, g_HitListPlayerBody)) fillers.push_back(node);
    uint8_t* z = yoyo_zealant();
    YoyoZealant_Throw(z, 0);
    EXPECT_EQ(u32(z + kObjBodyNode), 0u);
    EXPECT_EQ(u16(z + kObjKind) & kKindNoBody, 0u);
    const auto nodes = [] {
        size_t n = 0;
        for (uint32_t node = u32(g_HitListPlayerBody); node; node = u32(node + kHitNext)) ++n;
        return n;
    };
    ASSERT_EQ(nodes(), fillers.size());
    set16(z + kYzFlags, kYoyoOut | kYoyoCaught);
    kit::set_state(z, YoyoZealant_Catch_addr);
    run_state(z);
    EXPECT_EQ(nodes(), fillers.size());
    EXPECT_TRUE(u16(z + kObjKind) & kKindNoBody);
    EXPECT_EQ(state(z), wk::JumpLists::entry(kRomYoyoLists[0], 0));
    for (uint8_t* node : fillers) Coll_HitListRemove(node, g_HitListPlayerBody);
}

// FaceNext turns to the nearest player only when it is not ahead; the
// loop list starts from its first entry; the poses start their scripts
// unless they run already.
TEST_F(B1Enemies, HoverGunnerTurnsStartsItsLoopAndTakesItsPoses) {
    // (The first list has room for three entries before the loop list.)
    lists.put(kRomHoverFirstList, {HoverGunner_FaceNext_addr, HoverGunner_AimSlant_addr, HoverGunner_StartLoop_addr});
    lists.put(kRomHoverLoopList, {HoverGunner_AimLevel_addr, HoverGunner_FaceNext_addr});
    struct Case {
        int16_t px;
        bool left_before, left_after;
    };
    for (const Case c : {Case{900, false, true}, Case{1100, true, false}, Case{900, true, true},
                         Case{1100, false, false}, Case{1000, true, false}}) {
        uint8_t* g = hover(1000, 500);
        target(1, c.px, 520);
        set8(g + kObjSpriteFlags, c.left_before ? u8(g + kObjSpriteFlags) | kSpriteFacingLeft
                                                : u8(g + kObjSpriteFlags) & ~kSpriteFacingLeft);
        EXPECT_EQ(run_state(g), 0u);
        EXPECT_EQ(bool(u8(g + kObjSpriteFlags) & kSpriteFacingLeft), c.left_after) << c.px << " " << c.left_before;
        EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverFirstList, 1));
        EXPECT_EQ(delay(g), 10u);
    }
    uint8_t* g = hover(1000, 500);
    run_state(g);
    set16(g + kObjStateDelay, 0);
    run_state(g);  // AimSlant
    EXPECT_EQ(u32(g + kObjScript), kRomHoverSlantPose);
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverFirstList, 2));
    EXPECT_EQ(delay(g), 0u);
    run_state(g);  // StartLoop
    EXPECT_EQ(u32(g + kHgCursor + 2), kRomHoverLoopList);
    EXPECT_EQ(u16(g + kHgCursor), 0u);
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverLoopList, 0));
    EXPECT_EQ(delay(g), 0u);
    Obj_SetAnim(g, zn::host(kRomHoverLevelPose));
    set16(g + kObjScriptEntry, 1);  // a running pose is not started again
    run_state(g);  // AimLevel
    EXPECT_EQ(u16(g + kObjScriptEntry), 1u);
    EXPECT_EQ(state(g), wk::JumpLists::entry(kRomHoverLoopList, 1));
}

// The knock saves the running state only into an empty +96: over the
// engine's create, which leaves its own hurt state there, that one stays.
TEST_F(B1Enemies, HoverGunnerKnockSavesOnlyIntoAnEmptyHurtState) {
    uint8_t* g = hover(1000, 500);
    const uint32_t engine_hurt_state = u32(g + kObjHealthRoutine);
    ASSERT_NE(engine_hurt_state, 0u);
    HoverGunner_Struck(g, 1, 9);
    EXPECT_EQ(u32(g + kObjHealthRoutine), engine_hurt_state);
    EXPECT_EQ(state(g), HoverGunner_KnockStart_addr);
}

// The marker is drawn only from 15 px above the view to 239 px down.
TEST_F(B1Enemies, FarZealantMarkerIsCulledInY) {
    uint8_t* z = zealant();
    set16(z + kFzShown, kFzMarkerShown);
    struct Case {
        int16_t sy;
        size_t sprites;
    };
    for (const Case c : {Case{-16, 0}, Case{-15, 2}, Case{239, 2}, Case{240, 0}}) {
        open_frame();
        set32(z + kFzMarkerX, static_cast<uint32_t>((s16(g_CameraX) + 116) * 256));
        set32(z + kFzMarkerY, static_cast<uint32_t>((s16(g_CameraY) + c.sy) * 256));
        FarZealant_Draw(z);
        EXPECT_EQ(written().size(), c.sprites) << c.sy;
    }
}

// The yoyo's sprite: size 15, the art's tile | $2000 plus 16 tiles a spin
// frame (a new one every second frame), + $0800 mirrored; culled like the
// debris against the 16:9 extents, and from -31 to 223 in y.  With no
// health left it is neither moved nor drawn.
TEST_F(B1Enemies, YoyoSpriteSpinsAndIsCulledLikeTheDebris) {
    set16(g_YoyoZealantSprDef2, 0);
    set16(g_SpriteDefs + kSprDefTile, 0x0140);
    set16(g_CameraX, 900);
    set16(g_CameraY, 400);
    uint8_t* z = yoyo_zealant();  // 100 px right of and 100 px below the view's corner
    YoyoZealant_Throw(z, 0);
    std::vector<int32_t> attrs;
    for (int i = 0; i < 3; ++i) {
        open_frame();
        YoyoZealant_Draw(z);
        ASSERT_EQ(written().size(), 1u);
        attrs.push_back(written()[0].attr);
        if (i == 0) {
            EXPECT_EQ(written()[0].x, 100 + 40 + 128);
            EXPECT_EQ(written()[0].y, 100 - 64 + 128);
            EXPECT_EQ(written()[0].size, 15);
        }
    }
    EXPECT_EQ(attrs, (std::vector<int32_t>{0x2140, 0x2150, 0x2150}));
    set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) | kSpriteFacingLeft);
    open_frame();
    YoyoZealant_Draw(z);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(written()[0].attr, 0x2160 + 0x0800);
    ek::WideView view("40");
    struct Case {
        int16_t sx, sy;
        size_t sprites;
    };
    for (const Case c : {Case{-71, 0, 1}, Case{-72, 0, 0}, Case{359, 0, 1}, Case{360, 0, 0}, Case{0, -31, 1},
                         Case{0, -32, 0}, Case{0, 223, 1}, Case{0, 224, 0}}) {
        open_frame();
        set32(z + kYzOffsetX, static_cast<uint32_t>((c.sx - 100) * 256));
        set32(z + kYzOffsetY, static_cast<uint32_t>((c.sy - 100) * 256));
        YoyoZealant_Draw(z);
        EXPECT_EQ(written().size(), c.sprites) << c.sx << ", " << c.sy;
    }
    set16(z + kObjHealth, 0);
    const int32_t offset = l(z + kYzOffsetX);
    open_frame();
    YoyoZealant_Draw(z);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(l(z + kYzOffsetX), offset);
    YoyoZealant_Update(z);
    EXPECT_FALSE(u16(z + kYzFlags) & kYoyoCaught);
}

// The hurt's kind by the side of the box's centre: 10 while the centre is
// left of the player's x, 9 from its x on.
TEST_F(B1Enemies, YoyoHurtsFromTheSideOfItsCentre) {
    set16(g_CameraX, 900);
    set16(g_CameraY, 400);
    struct Case {
        int16_t player_x;
        uint32_t kind;
    };
    for (const Case c : {Case{1057, 10}, Case{1056, 9}, Case{1040, 9}}) {
        uint8_t* z = yoyo_zealant();
        YoyoZealant_Throw(z, 0);  // its box (1043, 439)-(1069, 465), centre 1056
        uint8_t* p = target(1, c.player_x, 480);
        set16(p + kObjBoxB + kBoxLeft, 1060);
        set16(p + kObjBoxB + kBoxRight, 1080);
        set16(p + kObjBoxB + kBoxTop, 450);
        set16(p + kObjBoxB + kBoxBottom, 500);
        set16(p + kObjHitCooldown, 0);
        const size_t before = fx.calls_to(kParentHurt).size();
        YoyoZealant_Draw(z);
        const auto hurts = fx.calls_to(kParentHurt);
        ASSERT_EQ(hurts.size(), before + 1) << c.player_x;
        EXPECT_EQ(hurts.back().args[2], c.kind) << c.player_x;
    }
}

// The bomb leaves from 3 px on the facing side.
TEST_F(B1Enemies, FarZealantBombLeavesFromTheFacingSide) {
    uint8_t* z = zealant();
    set32(z + kObjX, static_cast<uint32_t>(kHomeX * 256));
    set32(z + kObjY, static_cast<uint32_t>(kHomeY * 256));
    set32(z + kFzMarkerX, static_cast<uint32_t>((kHomeX - 100) * 256));
    set32(z + kFzMarkerY, static_cast<uint32_t>((kHomeY + 50) * 256));
    set8(z + kObjSpriteFlags, u8(z + kObjSpriteFlags) | kSpriteFacingLeft);
    FarZealant_BombStart(z);
    EXPECT_EQ(l(z + kFzBombX), kHomeX * 256 - 0x300);
    EXPECT_EQ(l(z + kFzBombY), (kHomeY - 32) * 256);
    EXPECT_EQ(s16(z + kFzBombStepX), (-100 * 256 + 0x300) >> 4);
    EXPECT_EQ(s16(z + kFzBombStepY), (82 * 256) >> 4);
    EXPECT_EQ(u16(z + kFzBombFrame), 0u);
    EXPECT_EQ(u16(z + kFzShown), kFzBombShown);
}

// Players 3 and 4 are tested after players 1 and 2, each in its own
// context; while player 4's context is in, player 3 is tested in it.
TEST_F(B1Enemies, YoyoTestsExtraPlayersInTheirOwnContexts) {
    constexpr uint32_t kContextHurt = fixture(20);
    std::vector<uint16_t> contexts;
    fx.add(kContextHurt, 6, [&](const zt::RoutineCall&) {
        contexts.push_back(kit::p34_active_player());
        return 0u;
    });
    fx.install();
    zt::ClassRecord().slot(kClassTakeDamage, kContextHurt).place(hct::kPlayerClass);
    opt_players = 4;
    set16(g_CameraX, 900);
    set16(g_CameraY, 400);
    const auto all_in_reach = [] {
        for (int n = 1; n <= 4; ++n) {
            uint8_t* p = player(n, 1080, 480);
            set16(p + kObjBoxB + kBoxLeft, 1060);
            set16(p + kObjBoxB + kBoxRight, 1090);
            set16(p + kObjBoxB + kBoxTop, 440);
            set16(p + kObjBoxB + kBoxBottom, 500);
        }
    };
    all_in_reach();
    uint8_t* z = yoyo_zealant();
    YoyoZealant_Throw(z, 0);
    open_frame();
    YoyoZealant_Draw(z);
    EXPECT_EQ(contexts, (std::vector<uint16_t>{0, 0, 3, 4}));
    EXPECT_EQ(kit::p34_active_player(), 0u);
    contexts.clear();
    all_in_reach();
    uint8_t* other = yoyo_zealant();
    YoyoZealant_Throw(other, 0);
    P34_Enter(4);
    open_frame();  // player 4's own list
    YoyoZealant_Draw(other);
    P34_Leave(4);
    EXPECT_EQ(contexts, (std::vector<uint16_t>{4, 4, 4, 4}));
}

// While hovering it turns to the player only when its target lies more
// than 16 px from its home point.
TEST_F(B1Enemies, HoverGunnerTurnsOnlyWhenMoreThan16PxOff) {
    lists.put(kRomHoverFirstList, {HoverGunner_HoverStart_addr});
    struct Case {
        int16_t px;  // the target 100 px right of the player: 16 or 17 px off
        bool turned;
    };
    for (const Case c : {Case{916, false}, Case{917, true}}) {
        uint8_t* g = hover(1000, 500);
        target(1, c.px, 520);
        set8(g + kObjSpriteFlags, u8(g + kObjSpriteFlags) & ~kSpriteFacingLeft);
        run_state(g);  // HoverStart
        run_state(g);
        EXPECT_EQ(bool(u8(g + kObjSpriteFlags) & kSpriteFacingLeft), c.turned) << c.px;
        EXPECT_EQ(s16(g + kObjSpeedX), static_cast<int16_t>(((c.px + 100 - 1000) << 8) >> 5));
    }
}

}  // namespace
