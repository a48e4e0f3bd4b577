// Space B1 played through its own entry (Scene_SpaceB1) on the real run
// loop: the set-up (hooks, colours, players in front, the camera's margin),
// the palette cycles, a shuttle platform running to the ends of its rail
// and back, and an object touching a switch block every frame, whose
// searches toggle the signal-board channel that a powered shuttle listens
// to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "game/enemies/board.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/space_b1_data.h"
#include "game/tarnids/space_b1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"
#include "tests/tarnids/space_fixture.h"

namespace {
namespace space_b1_stage_test {

using namespace space;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kPlatformParent = 0x3E0000;
constexpr uint32_t kPlatformParentCreate = 0x3E0100;
constexpr uint32_t kSwitchParent = 0x3E0200;
constexpr uint32_t kToucherClass = 0x3E0300;
constexpr uint32_t kToucherMove = 0x3E0400;
constexpr uint32_t kToucherShape = 0x3E0500;
constexpr uint32_t kToucherCreate = 0x3E0600;
constexpr uint32_t kNeverSpawns = 0x3E0700;
constexpr uint8_t kChannel = 7;
constexpr int kSwitchColumn = 8, kSwitchRow = 5;
constexpr int16_t kStartX = kSwitchColumn * 32 + 12;

class SpaceB1Stage : public wk::EntryRunner {
protected:
    void SetUp() override {
        EntryRunner::SetUp();
        if (added_) return use_routines({fx.module()});
        added_ = true;
        // The platform's parent takes the board channel from the placement's
        // word +6.
        fx.add(kPlatformParentCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store8(o + kPlatformBoard, static_cast<uint8_t>(zn::load16(c.ptr(3) + 6)));
            return 0u;
        });
        // An object that tests one point of its own against the map's
        // tile hooks every frame, as an attack's frame does.
        fx.add(kToucherCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store32(o + kObjStateRoutine, kToucherMove);
            zn::or16(o + kObjKind, kKindNoMotion);
            return 0u;
        });
        // The switches' placements only carry their channels: no object.
        fx.answer(kNeverSpawns, 2, 0);
        fx.add(kToucherMove, 1, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            Map_ObjectTileHooks(o, zn::host(kToucherShape), static_cast<int16_t>(zn::s32(o + kObjX) >> 8),
                                static_cast<int16_t>(zn::s32(o + kObjY) >> 8));
            return 0u;
        });
        use_routines({fx.module()});
    }

    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomB1FgMap, kRomB1BgMap, kRomB1FgSegments, kRomB1ClassList,
                                      entry(Scene_SpaceB1), zt::StageCharacter::brunok, kStartX);
        wk::StageData& d = s.data;
        // The switch block (tile-hook class 2).
        uint16_t& sw = d.fg.at(kSwitchColumn, kSwitchRow);
        sw = static_cast<uint16_t>((sw & 0x81FF) | 0x1000);
        switch_block = sw & 0x1FF;
        // Two rails of track type 33: the shuttle's and the powered one's.
        d.segments.chain(33, {{300, 120}, {360, 120}, {400, 120}}).chain(33, {{100, 60}, {200, 60}});
        wk::level_class_record(kPlatformParentCreate).place(kPlatformParent);
        wk::derived_class_record(kPlatformParent, RidePlatform_Size_addr, RidePlatform_Init_addr)
            .slot(kClassMotion, RidePlatform_Move_addr)
            .slot(kClassActivateTest, RidePlatform_InActWindow_addr)
            .slot(kClassDeactivateTest, RidePlatform_OutOfDeactWindow_addr)
            .slot(kClassLevelStart, RidePlatform_LevelInit_addr)
            .slot(kClassLevelEnd, RidePlatform_LevelEnd_addr)
            .place(kRomRidePlatformClass);
        wk::level_class_record(0).place(kSwitchParent);
        wk::derived_class_record(kSwitchParent, SwitchSearch_Size_addr, 0)
            .slot(kClassSetupRecord, SwitchSearch_SetupSpawn_addr)
            .slot(kClassLevelStart, SwitchSearch_LevelInit_addr)
            .slot(kClassSpawnTest, kNeverSpawns)
            .place(kRomSwitchSearchClass);
        spt::put_word_array_class();
        wk::derived_class_record(kSwitchParent, ObjBase_Size_addr, kToucherCreate).place(kToucherClass);
        et::rom_put(kToucherShape, {1, 1, 0, 0});
        d.classes.insert(d.classes.end(), {kRomRidePlatformClass, kRomSwitchSearchClass, kToucherClass});
        // Placement words from +6: channel, look, -, speed, mode.
        d.placements.push_back({.cls = 1, .x = 320, .y = 120, .words = {0, 1, 0, 0, 0}});
        d.placements.push_back({.cls = 1, .x = 150, .y = 60, .words = {kChannel, 2, 0, 1, 2}});
        d.placements.push_back({.cls = 2, .x = kSwitchColumn * 32 + 20, .y = kSwitchRow * 32 + 4, .words = {0, kChannel}});
        d.placements.push_back({.cls = 3, .x = kSwitchColumn * 32 + 6, .y = kSwitchRow * 32 + 6});
        zt::FrameTable art(24);
        art.frame({.box_a = {-16, -8, 16, 0}, .box_b = {-16, -8, 16, 0}, .pieces = {{.dx = -16, .dy = -8, .size = 0xC}}});
        art.place(kRomPlatformArt);
        art.place(kRomSparkArt);
        zt::put_bytes(kRomB1BgArt, wk::level_descriptor(d.bg, d.bg_colour, {}));
        return s;
    }

    static std::vector<uint8_t*> platforms() {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (object(i) && u32(object(i)) == kRomRidePlatformClass && obj_in_play(object(i))) out.push_back(object(i));
        return out;
    }
    static int x_of(const uint8_t* o) { return static_cast<int32_t>(u32(o + kObjX)) >> 8; }
    static uint16_t fg_block() {
        return static_cast<uint16_t>(zn::load16(map_entry_place(kFgSet, kSwitchColumn, kSwitchRow)));
    }
    static bool powered() {
        const uint8_t* w = board_channel_word(kChannel);
        return w && (u16(w) & kChannelPowered);
    }

    zt::FixtureRoutines fx;
    bool added_ = false;
    uint16_t switch_block = 0;
};

// The entry's set-up, the cycles, a shuttle between its rail's ends and a
// switch under player 1 toggling the channel of the powered shuttle after
// each cool-down (an object touching it every frame).
TEST_F(SpaceB1Stage, SetsUpShuttlesAndTogglesTheBoardFromASwitch) {
    start(stage());
    std::vector<int> shuttle_x, powered_x;
    std::vector<bool> power;
    std::vector<uint16_t> blocks;
    std::set<uint16_t> colours;
    bool checked_setup = false;
    play(260, 220, [&](int level) {
        if (level < 2 || level >= 200) return;
        if (!checked_setup) {
            checked_setup = true;
            EXPECT_EQ(u32(g_SceneFrameHook), SpaceB1_FrameHook_addr);
            EXPECT_EQ(u32(g_TileHooks + 4 * kSwitchHookClass), SwitchSearch_TileHook_addr);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegTypeHurt), Seg_HookHurtPlayer_addr);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegTypeClimberPass), SpaceB1_SegHookClimber_addr);
            EXPECT_EQ(u16(g_PalBase), kB1Backdrop);
            const uint8_t* camera = zn::load_ptr(g_Camera);
            EXPECT_EQ(u32(camera + kCamAfterSetup), SpaceB1_CameraHook_addr);
            EXPECT_EQ(u16(camera + kCamWinBottom), kB1LowerMargin) << "one player: the deeper margin";
            EXPECT_NE(u8(g_Player1 + kObjSpriteFlags) & kSpriteDrawKey, 0) << "player 1 in front";
            EXPECT_NE(u16(g_SparkSprDef), 0xFFFFu);
        }
        uint8_t* shuttle = nullptr;
        uint8_t* other = nullptr;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* o = object(i);
            if (!o || u32(o) != kRomRidePlatformClass || !obj_in_play(o)) continue;
            (u16(o + kPlatformMode) == kModePowered ? other : shuttle) = o;
        }
        ASSERT_TRUE(shuttle && other) << level;
        shuttle_x.push_back(x_of(shuttle));
        powered_x.push_back(x_of(other));
        power.push_back(powered());
        blocks.push_back(fg_block());
        colours.insert(u16(g_PalBase + 2 * kCycleAColour));
    });
    ASSERT_GT(shuttle_x.size(), 190u);

    // The shuttle: 2 px a frame to the far end, a halt of about 10
    // frames there, and back.
    int top = 0, at_top = 0, longest_stand = 0, stand = 0;
    for (size_t i = 1; i < shuttle_x.size(); ++i) {
        const int d = shuttle_x[i] - shuttle_x[i - 1];
        EXPECT_LE(std::abs(d), 2) << i;
        top = std::max(top, shuttle_x[i]);
        stand = d == 0 ? stand + 1 : 0;
        longest_stand = std::max(longest_stand, stand);
        if (shuttle_x[i] >= 398) ++at_top;
    }
    EXPECT_GE(top, 398);
    EXPECT_LE(top, 400);
    EXPECT_GE(longest_stand, 9);
    EXPECT_LE(longest_stand, 12);
    EXPECT_LE(*std::min_element(shuttle_x.begin(), shuttle_x.end()), 302) << "and back to the near end";

    // The switch: the block alternates between its two graphics with the
    // channel's power, its class kept; sounds 56, 16 and 22.
    int toggles = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i] & 0x1800, 0x1000u) << i;
        EXPECT_EQ(blocks[i] & 0x1FF, power[i] ? switch_block + 1 : switch_block) << i;
        if (i && power[i] != power[i - 1]) ++toggles;
    }
    EXPECT_GE(toggles, 4);
    EXPECT_GE(heard_count("play 56"), 4u);
    EXPECT_GE(heard_count("play 16"), 2u);
    EXPECT_GE(heard_count("play 22"), 2u);

    // The powered shuttle stands while its channel is off and moves while
    // it is on.
    int moved_powered = 0;
    for (size_t i = 1; i < powered_x.size(); ++i) {
        if (!power[i] && !power[i - 1]) {
            EXPECT_EQ(powered_x[i], powered_x[i - 1]) << i;
        }
        if (power[i] && power[i - 1] && powered_x[i] != powered_x[i - 1]) ++moved_powered;
    }
    EXPECT_GT(moved_powered, 10);
    EXPECT_GE(colours.size(), 4u) << "colour 12 cycles";
}

TEST_F(SpaceB1Stage, SameDigestAfterARestoredSnapshot) {
    expect_same_digest([&] { start(stage()); }, 160);
}

}  // namespace space_b1_stage_test
}  // namespace
