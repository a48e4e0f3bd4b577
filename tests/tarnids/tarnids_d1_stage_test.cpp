// Tarnids D1 played through its own entry (Scene_TarnidsD1) on the real run
// loop, with the stage's link objects in its class list: a control panel
// hit three times, a linked panel of the same link that bursts with it,
// and the runners their wrecks send along a type-33 segment, the linked
// panel's holding the link's doors open (bit 1) for 60 updates.
#include <gtest/gtest.h>

#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {
namespace tarnids_d1_stage_test {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kRootAt = 0x25F200;
constexpr uint16_t kLink = 3;
constexpr int16_t kRideY = 120;

// The class records of the link objects at their cartridge places over a
// root whose expiry removes the object.
void put_link_classes() {
    wk::root_class_record(0, Obj_Remove_addr).slot(6, ObjBase_Size_addr).slot(kClassFrame, Obj_SetFrame_addr).place(kRootAt);
    const auto own = [](uint32_t create, uint32_t size) {
        zt::ClassRecord r = wk::level_class_record(create);
        r.parent(kRootAt).slot(6, size).slot(kClassFrame, Obj_SetFrame_addr).slot(kClassExpire, Obj_Remove_addr);
        return r;
    };
    own(ControlPanel_Init_addr, ControlPanel_Size_addr)
        .slot(kClassDraw, ControlPanel_Draw_addr)
        .slot(kPanelMarkLink, ControlPanel_MarkLink_addr)
        .slot(kPanelSetWreckAnim, ControlPanel_SetWreckAnim_addr)
        .slot(kPanelSendRunner, ControlPanel_SendRunner_addr)
        .place(kRomControlPanelClass);
    own(LinkedPanel_Init_addr, LinkedPanel_Size_addr)
        .slot(kClassDraw, LinkedPanel_Draw_addr)
        .slot(kLinkedSetWreckAnim, LinkedPanel_SetWreckAnim_addr)
        .slot(kLinkedSendRunner, LinkedPanel_SendRunner_addr)
        .place(kRomLinkedPanelClass);
    own(LinkRunner_Init_addr, LinkRunner_Size_addr)
        .slot(kClassDraw, LinkRunner_Draw_addr)
        .slot(kClassHit, LinkRunner_Touch_addr)
        .slot(kClassDeactivateTest, LinkRunner_LeaveTest_addr)
        .slot(kRunnerSetLinkBits, LinkRunner_SetLinkBits_addr)
        .slot(kRunnerClearLinkBits, LinkRunner_ClearLinkBits_addr)
        .slot(kClassLevelStart, LinkRunner_LevelInit_addr)
        .place(kRomRunnerClass);
    // Art, scripts (the appearing one releases the held delay at its end)
    // and the two wreck tables of two entries.
    zt::FrameTable art(24);
    for (int f = 0; f < 4; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    for (uint32_t at : {kRomPanelWreckArt, kRomMaintRobotArt, kRomPanelArt, kRomRunnerArt, kRomBlastArt, kRomTileAnimArt})
        art.place(at);
    zt::AnimScript{.flags = 2, .step = 3, .entries = {{0, 0}, {0, 1}}}.place(kRomRunnerAppear);
    zt::AnimScript{.step = 4, .entries = {{0, 2}, {0, 3}}}.place(kRomRunnerRun);
    zt::AnimScript{.step = 4, .entries = {{0, 0}}}.place(kRomRunnerPostAnim);
    for (uint32_t table : {kRomControlWreckTable, kRomLinkedWreckTable})
        et::rom_put(table, {0, 8, 0, 0xFC, 1, 5, 2, 0xFC, 2, 7});
}

std::vector<uint8_t*> objects_of(uint32_t cls) {
    std::vector<uint8_t*> out;
    for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
        uint8_t* o = zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * i);
        if (o && (u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == cls) out.push_back(o);
    }
    return out;
}

class TarnidsD1Stage : public wk::EntryRunner {
protected:
    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
    }

    // The stage's level with the two panels of link 3 above a type-33
    // segment and Brunok away to the left.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomD1FgMap, kRomD1BgMap, kRomD1FgSegments, kRomD1ClassList,
                                      entry(Scene_TarnidsD1), zt::StageCharacter::brunok, 40);
        wk::StageData& d = s.data;
        d.classes.insert(d.classes.end(), {kRomControlPanelClass, kRomLinkedPanelClass, kRomRunnerClass});
        d.placements.push_back({.cls = 1, .x = 200, .y = kRideY, .words = {kLink, 1000, 768, 0, 0}});
        d.placements.push_back({.cls = 2, .x = 170, .y = kRideY, .words = {kLink, 1000, 512, 0, 1}});
        d.segments.segment(33, 150, kRideY, 300, kRideY);
        put_link_classes();
        std::vector<uint16_t> line2(16);
        for (int i = 0; i < 16; ++i) line2[i] = static_cast<uint16_t>(0x200 + 0x11 * i);
        et::rom_put_words(kRomD1Palette, line2);
        return s;
    }

    static uint16_t link_word() { return u16(zn::host(u32(g_TarnidsD1Flags) + 2 * kLink)); }

    // A player's attack landing on the panel (the engine's hurt slot).
    static void hit(uint8_t* panel) {
        call_routine(class_routine(panel, kClassTakeDamage), panel, g_Player1, uint32_t{0}, uint32_t{7});
    }

    zt::FixtureRoutines fx;
};

TEST_F(TarnidsD1Stage, PanelsBreakAndTheRunnerHoldsTheDoorsOpen) {
    start(stage());
    std::vector<int> anim_steps;  // level frames on which the tile animation stepped
    std::vector<uint16_t> anim_frames;
    uint16_t last_frame = 0;
    std::vector<uint16_t> words;  // the link word after each hit
    int burst_at = -1, broke_at = -1, doors_open = 0, runners_seen = 0;
    uint8_t* cp = nullptr;
    uint8_t* lp = nullptr;
    play(330, 260, [&](int level) {
        if (level == 2) {
            EXPECT_NE(u32(g_TarnidsD1Flags), 0u);
            for (int i = 0; i < 15; ++i) EXPECT_EQ(u16(zn::host(u32(g_TarnidsD1Flags) + 2 * i)), 0u);
            EXPECT_EQ(u32(g_SceneFrameHook), TarnidsD1_FrameHook_addr);
            EXPECT_EQ(u16(g_PalBase + 2 * 33), 0x211u);
            EXPECT_EQ(u16(g_BgScrollFactorX), 128u);
            EXPECT_EQ(u16(g_BgScrollFactorY), 192u);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(s16(cam + kCamWinBottom), 200);
            EXPECT_EQ(u32(cam + kCamAfterSetup), 0u);  // the level loop's camera
            ASSERT_EQ(objects_of(kRomControlPanelClass).size(), 1u);
            ASSERT_EQ(objects_of(kRomLinkedPanelClass).size(), 1u);
            cp = objects_of(kRomControlPanelClass)[0];
            lp = objects_of(kRomLinkedPanelClass)[0];
            EXPECT_EQ(u32(cp + kObjHealthRoutine), ControlPanel_Hit_addr);
            EXPECT_EQ(u32(cp + kObjStateRoutine), ControlPanel_Intact_addr);
            EXPECT_EQ(u32(lp + kObjStateRoutine), LinkedPanel_Wait_addr);
        }
        if (level >= 1 && level <= 80 && u16(kD1TileAnimFrame) != last_frame) {
            last_frame = u16(kD1TileAnimFrame);
            anim_steps.push_back(level);
            anim_frames.push_back(last_frame);
        }
        if (!cp) return;
        if (level == 20 || level == 40 || level == 60) hit(cp);
        if (level == 22 || level == 42 || level == 62) words.push_back(link_word());
        if (broke_at < 0 && (link_word() & kLinkDestroyed)) broke_at = level;
        if (burst_at < 0 && u32(lp + kObjStateRoutine) == LinkedPanel_Wrecked_addr) burst_at = level;
        if (link_word() & kLinkDoorsOpen) ++doors_open;
        runners_seen = std::max<int>(runners_seen, static_cast<int>(objects_of(kRomRunnerClass).size()));
    });
    // Frames 3, 2, 1, 0, 3 ... one step every 5 frames (held while the
    // level fades in).
    ASSERT_GE(anim_steps.size(), 5u);
    EXPECT_EQ(anim_frames[0], 3u);
    EXPECT_EQ(anim_frames[1], 2u);
    EXPECT_EQ(anim_frames[3], 0u);
    EXPECT_EQ(anim_frames[4], 3u);
    for (size_t i = 1; i < anim_steps.size(); ++i) EXPECT_EQ(anim_steps[i] - anim_steps[i - 1], 5);
    // One damage bit a hit, then the break.
    const std::vector<uint16_t> want_words = {kLinkOneHit, kLinkOneHit | kLinkTwoHits,
                                              kLinkOneHit | kLinkTwoHits | kLinkDestroyed};
    EXPECT_EQ(words, want_words);
    EXPECT_EQ(heard_count("play 203"), 2u) << heard;
    // The linked panel bursts on its first update after the break.
    ASSERT_GT(broke_at, 0);
    EXPECT_EQ(burst_at - broke_at, 1);
    EXPECT_EQ(runners_seen, 2);
    // Only the linked panel's runner posts: bit 1 from its post through the
    // 60 updates of its delay, cleared by the update after them.
    EXPECT_EQ(doors_open, 1 + 60);
    EXPECT_EQ(link_word() & kLinkDoorsOpen, 0u);
    EXPECT_EQ(objects_of(kRomRunnerClass).size(), 0u);  // both gone at their segment's end
    EXPECT_EQ(heard_count("play 212"), 2u) << heard;
    EXPECT_EQ(heard_count("set 0=4"), 1u) << heard;  // the level's own music
}

TEST_F(TarnidsD1Stage, EndsAlikeAcrossASnapshot) {
    expect_same_digest(
        [this] {
            start(stage());
        },
        200);
}

}  // namespace tarnids_d1_stage_test
}  // namespace
