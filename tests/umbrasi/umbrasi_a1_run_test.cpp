// Umbrasi A1 as a scripted stage: its own entry on the stage runner with two
// bands of rolling discs in the background list, a lever in the foreground
// and a shutter door, and a fixture hero that plays it.  The hero pulls the
// lever (the band at its height reverses and its disc comes back to hurt
// the hero), walks to the door (which drops in front of it and holds it
// back through the engine's mover), hits it until it breaks, stands in its
// spot (which holds the re-arm) and walks off (the door re-arms and drops
// again).  The states at the key frames are a table worked out by hand; a
// run restored from a snapshot in the middle ends with the same digest.
#include <gtest/gtest.h>

#include <ostream>

#include "game/engine/collision_data.h"
#include "game/engine/object_routines.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/umbrasi/striker.h"

namespace {
namespace umbrasi_a1_run_test {

using namespace umbrasi;
using namespace umbrasi_objects;
using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kHeroCreate = 0x3F0100, kHeroState = 0x3F0110, kHeroHurt = 0x3F0120;
constexpr uint32_t kHeroClass = 0x25F200, kHeroFrames = 0x25E000, kDoorParent = 0x25F300;
constexpr int kLeverColumn = 6, kLeverRow = 5;  // the lever block: x 192-223, y 160-191
constexpr int16_t kStartX = 200, kFloorY = 200;
// The door hangs with its bottom 129 px lower than its rest height once
// closed (22 steps of 1500), which puts it on the floor.
constexpr int16_t kDoorX = 460, kDoorRest = 71;
constexpr uint16_t kBandList = 0xC000;  // the band list's offset in the bg descriptor

// What the hero does, by level frame: from `from` on it walks at `speed`
// (1/256 px a frame); at `from` it does `act` once.
enum class Act { none, lever, hit3, hit1 };
struct Step {
    uint16_t from;
    int16_t speed;
    Act act;
};
constexpr Step kScript[] = {
    {20, 0, Act::lever},        // under the lever: pulls it
    {150, 0x200, Act::none},    // walks right to the door, then presses against it at 2 px a frame
    {300, 0x300, Act::none},    // presses at 3 px a frame: the door's 2 px leave it 1
    {304, 0, Act::none},        // stops inside the door's span
    {310, 0, Act::hit3},        // 3 points: 1 left, damaged
    {330, 0, Act::hit1},        // the fourth point breaks it
    {450, -0x200, Act::none},   // walks away: the re-arm goes
    {470, 0, Act::none},
};

struct Hurt {
    uint16_t level_frame;
    uint32_t kind, damage;
    bool operator==(const Hurt&) const = default;
};
std::vector<Hurt> hurts;

// The hero's own step of the script; its hits go to the door through the
// door's class slot +38.
void hero_step(uint8_t* hero) {
    const uint16_t level = static_cast<uint16_t>(u16(g_LevelFrame));
    for (const Step& s : kScript) {
        if (s.from > level) break;
        et::set16(hero + kObjSpeedX, static_cast<uint16_t>(s.speed));
        if (s.from != level) continue;
        const int16_t x = static_cast<int16_t>(static_cast<int32_t>(u32(hero + kObjX)) >> 8);
        const int16_t y = static_cast<int16_t>(static_cast<int32_t>(u32(hero + kObjY)) >> 8);
        if (s.act == Act::lever) umbrasi_test::Striker::strike(static_cast<int16_t>(x >> 5), static_cast<int16_t>((y - 16) >> 5));
        if (s.act == Act::hit3 || s.act == Act::hit1) {
            if (uint8_t* door = wk::first_of_class(kRomDoorClass)) wk::hurt(door, hero, s.act == Act::hit3 ? 3 : 1);
        }
    }
}

class UmbrasiA1Run : public wk::EntryRunner {
protected:
    UmbrasiA1Run() {
        fx.add(kHeroCreate, 4, [](const zt::RoutineCall& c) {
            wk::create_fixture_hero(c, kHeroFrames, kHeroState);
            uint8_t* o = c.ptr(0);
            et::set32(o + kObjNormalRoutine, kHeroState);
            et::set16(o + kObjHealth, 40);
            return 0u;
        });
        fx.add(kHeroState, 1, [](const zt::RoutineCall& c) {
            hero_step(c.ptr(0));
            return 0u;
        });
        fx.add(kHeroHurt, 6, [](const zt::RoutineCall& c) {
            hurts.push_back({static_cast<uint16_t>(u16(g_LevelFrame)), c.args[2] & 0xFF, c.args[3] & 0xFF});
            Obj_TakeDamage(c.ptr(0), c.ptr(1), static_cast<int8_t>(c.args[2]), static_cast<int8_t>(c.args[3]));
            return 0u;
        });
    }
    void SetUp() override {
        EntryRunner::SetUp();
        hurts.clear();
        et::root_class_record(kHeroCreate).slot(6, ObjBase_Size_addr).slot(kClassTakeDamage, kHeroHurt).place(kHeroClass);
        zt::box_frames(4, {-8, -32, 8, 0}).place(kHeroFrames);
        zt::box_frames(4, {-8, -16, 8, 0}).place(kRomDoorArt);
        wk::root_class_record().place(kDoorParent);
        wk::level_class_record(UmbrasiDoor_Init_addr)
            .parent(kDoorParent)
            .slot(6, UmbrasiDoor_Size_addr)
            .slot(kClassDraw, UmbrasiDoor_Draw_addr)
            .slot(kClassTakeDamage, UmbrasiDoor_Hurt_addr)
            .slot(kClassActivateTest, UmbrasiDoor_InStartWindow_addr)
            .slot(kClassDeactivateTest, UmbrasiDoor_OutOfWindow_addr)
            .slot(kClassLevelStart, UmbrasiDoor_LevelInit_addr)
            .place(kRomDoorClass);
        wk::level_class_record().slot(kClassLevelStart, RollingDisc_BuildBands_addr).place(kRomDiscClass);
        use_routines({fx.module()});
    }

    // The stage: the lever above the hero's start, the door to its right,
    // the disc class that builds the bands, and the two bands: band 0 (y
    // 100-227, holding the lever's y 160) rolling right at 2 px a frame
    // with its disc just right of the hero, band 1 (y 0-127) above the
    // hero's reach rolling left.
    void start_stage() {
        wk::put_jump_stub(0x000ABA, RollingDisc_ScrollBands_addr);
        wk::Stage s = wk::entry_stage(kRomA1Fg, kRomA1Bg, kRomA1Segments, kRomA1Classes, entry(Scene_UmbrasiA1),
                                      zt::StageCharacter::brunok, kStartX);
        s.player1 = kHeroClass;
        uint16_t& lever = s.data.fg.entries[20 * kLeverRow + kLeverColumn];
        lever = static_cast<uint16_t>((lever & 0x81FF) | 0x0800);  // hook class 1, not flipped
        for (uint16_t k = 1; k <= kDiscRecords; ++k) s.data.bg.own.push_back({k, static_cast<uint16_t>(k - 1), 1});
        s.data.classes.push_back(kRomDoorClass);
        s.data.classes.push_back(kRomDiscClass);
        s.data.placements.push_back({.cls = 1, .x = kDoorX, .y = kDoorRest});
        start(s);
        et::rom_put_words(kRomA1Bg + kBgBandListOffset, {kBandList});
        et::rom_put_words(kRomA1Bg + kBandList, {2, 0, 110, 100, 0x200, 0, 0, 0, 0,  //
                                                 0, 300, 0, static_cast<uint16_t>(-0x100), 0, 1, 0, 0});
    }

    static int32_t hero_x() { return static_cast<int32_t>(u32(g_Player1 + kObjX)) >> 8; }
    static int32_t hero_y() { return static_cast<int32_t>(u32(g_Player1 + kObjY)) >> 8; }
    static const uint8_t* door() { return wk::first_of_class(kRomDoorClass); }

    zt::FixtureRoutines fx;
};

std::string door_state(uint32_t value) {
    static const std::map<uint32_t, std::string> names = {
        {UmbrasiDoor_StateReset_addr, "Reset"},   {UmbrasiDoor_StateWait_addr, "Wait"},
        {UmbrasiDoor_StateStartDrop_addr, "StartDrop"}, {UmbrasiDoor_StateDrop_addr, "Drop"},
        {UmbrasiDoor_StateClosed_addr, "Closed"}, {UmbrasiDoor_StateBreak_addr, "Break"},
        {UmbrasiDoor_StateBroken_addr, "Broken"}, {UmbrasiDoor_StateRearm_addr, "Rearm"},
    };
    return wk::state_name(names, value);
}

// One key frame: the door's state, look and health, its bottom, band 0's
// speed and the hero's x.
struct Key {
    int level;
    std::string door;
    uint32_t look;
    int32_t health, bottom, band0_speed, hero_x;
    bool operator==(const Key&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Key& k) {
    return out << "{" << k.level << ", " << k.door << ", look " << k.look << ", health " << k.health << ", bottom "
               << k.bottom << ", band0 " << k.band0_speed << ", x " << k.hero_x << "}";
}

// The script against the stage, worked out by hand:
// - the lever at level frame 20 turns band 0 from +2 to -2 px a frame; its
//   disc, 66 px right of the hero then, reaches it 32 frames later (kind
//   9, rolling left, damage 3); it comes round again twice (each time
//   after the cooldown of 220, two bands on screen: 110 frames);
// - the hero walks right from 150 at 2 px a frame (340 at 220, 420 at
//   260); the door enters its start window as the camera follows, is
//   triggered once the hero is within 130 px (x 332 at 216), starts its
//   drop the next frame and moves from the one after: 22 steps of 1500 to
//   its bottom at 199 (71 + 128.9);
// - against the closed door (its segment from 455) the mover pushes the
//   hero 2 px a pass until its box (x + 8) is clear: at 2 px a frame it
//   stays at 446 (448 pushed once), at 3 px a frame it stands at 445 and
//   446 in turn (449 pushed twice, 448 once);
// - 3 points at 310 leave 1 and the damaged look, 1 point at 330 breaks
//   it; the re-arm check from 90 frames later finds the hero 14 px from
//   the door on its floor and waits; the hero walks off at 450 (436 at
//   455), the door re-arms at the next check (458) and, the hero still
//   within 130 px, drops again at once.
TEST_F(UmbrasiA1Run, HeroPullsTheLeverIsHurtByTheDiscAndBreaksTheDoor) {
    start_stage();
    std::vector<Key> keys;
    std::vector<int32_t> pressing;  // the hero's x at 2 and then 3 px a frame into the door
    int32_t fragment_speed = 0;
    const std::set<int> key_frames = {10, 21, 220, 260, 305, 320, 335, 440, 455, 470};
    play(620, 520, [&](int level) {
        const uint8_t* d = door();
        if (level >= 296 && level < 304) pressing.push_back(hero_x());
        if (level == 335 && d) fragment_speed = s16(zn::load_ptr(d + kDoorBuf) + kFragSpeedX);
        if (!key_frames.count(level)) return;
        const uint8_t* bands = zn::load_ptr(g_DiscBands);
        ASSERT_NE(d, nullptr) << level;
        ASSERT_NE(bands, nullptr) << level;
        keys.push_back({level, door_state(u32(d + kObjStateRoutine)), et::u8(d + kDoorLook), s16(d + kObjHealth),
                        static_cast<int32_t>(u32(d + kObjY)) >> 8, s16(bands + kBandSpeed), hero_x()});
        EXPECT_EQ(hero_y(), kFloorY) << level;
    });
    const std::vector<Key> want = {
        {10, "Reset", 0, 4, kDoorRest, 512, 200},    // out of play, not started yet
        {21, "Reset", 0, 4, kDoorRest, -512, 200},   // the lever pulled
        {220, "Drop", 1, 4, 82, -512, 340},          // triggered at 216 (x 332), two steps down
        {260, "Closed", 1, 4, 199, -512, 420},
        {305, "Closed", 1, 4, 199, -512, 446},
        {320, "Closed", 2, 1, 199, -512, 446},
        {335, "Rearm", 3, 4, 199, -512, 446},        // broken, the fragments flying
        {440, "Rearm", 3, 4, 199, -512, 446},        // held by the hero in its spot
        {455, "Rearm", 3, 4, 199, -512, 436},
        {470, "Drop", 1, 4, 135, -512, 406},         // re-armed at 458, eleven steps down again
    };
    ASSERT_EQ(keys.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(keys[i], want[i]);
    // The state sets the speed after the frame's motion: 3 px from 301.
    EXPECT_EQ(pressing, (std::vector<int32_t>{446, 446, 446, 446, 446, 445, 446, 445}));
    EXPECT_GT(fragment_speed, 0);  // hit from the left: they fly right
    EXPECT_EQ(hurts, (std::vector<Hurt>{{52, 9, 3}, {229, 9, 3}, {441, 9, 3}}));
}

TEST_F(UmbrasiA1Run, EndsAlikeAcrossASnapshot) {
    expect_same_digest([this] { start_stage(); }, 480);
}

}  // namespace umbrasi_a1_run_test
}  // namespace
