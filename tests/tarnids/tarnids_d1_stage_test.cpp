// Tarnids D1 played through its own entry (Scene_TarnidsD1) on the real run
// loop, with the stage's link objects in its class list: a control panel
// hit three times, a linked panel of the same link that bursts with it,
// and the runners their wrecks send along a type-33 segment, the linked
// panel's holding the link's doors open (bit 1) for 60 updates.
#include <gtest/gtest.h>

#include "tests/tarnids/d1_fixture.h"

namespace {
namespace tarnids_d1_stage_test {

using namespace d1t;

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
            // The control panel mirrors the block above it.
            EXPECT_TRUE(u8(cp + kObjSpriteFlags) & kSpriteFacingLeft);
            EXPECT_FALSE(u8(lp + kObjSpriteFlags) & kSpriteFacingLeft);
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

// The whole chain on the game fiber (a placed hammer hits the control
// panel): two runs, and one restored from a snapshot in the middle of the
// runners' rides, end alike; and the chain did happen.
TEST_F(TarnidsD1Stage, LinkChainEndsAlikeAcrossASnapshot) {
    hits = {20, 40, 60};
    expect_same_digest(
        [this] {
            wk::Stage s = stage();
            add_hammer(s);
            start(s);
        },
        200);
    EXPECT_EQ(link_word() & kLinkDestroyed, kLinkDestroyed);
    EXPECT_EQ(objects_of(kRomLinkedPanelClass).size(), 1u);
    EXPECT_EQ(u32(objects_of(kRomLinkedPanelClass)[0] + kObjStateRoutine), LinkedPanel_WreckLoop_addr);
}

}  // namespace tarnids_d1_stage_test
}  // namespace
