// Halcyra A4's stage logic on synthetic memory: the palette pulses, the
// four tile hooks on a block map with type-20 walls, the zone hooks and
// the zones' camera pans; and the throne phone (its beam, its target, the
// capture window, the pull-in and the seat).
#include <gtest/gtest.h>

#include <algorithm>

#include "game/engine/sprite_data.h"
#include "tests/halcyra/halcyra_a4_fixture.h"

namespace {
namespace a4_stage_test {

using namespace a4t;

class HalcyraA4 : public A4Test {
protected:
    void SetUp() override {
        A4Test::SetUp();
        HalcyraA4_InstallTileHooks();
        HalcyraA4_InstallSegHooks();
        HalcyraA4_InitPalette();
    }
    static std::vector<uint16_t> colours(uint32_t first) {
        std::vector<uint16_t> out;
        for (uint32_t k = first; k < first + 4; ++k) out.push_back(static_cast<uint16_t>(u16(g_PalBase + 2 * k)));
        return out;
    }
    // The times sound 26 played (the explosions have sounds of their own).
    size_t sound26() const {
        const std::vector<ft::Song> all = songs();
        return static_cast<size_t>(std::count(all.begin(), all.end(), ft::play(26)));
    }
};

// --- Palette pulses ---------------------------------------------------------------------------

// Flag bytes {0, 1}: the first six sub-steps carry the highlight across
// colours 42-45, the next six pulse all four alike, and the index wraps to
// 0 when it reaches N = 2, so the highlight comes back.  A sub-step every
// 5 calls.
TEST_F(HalcyraA4, ThePulseWalksItsFlagTableAndWraps) {
    et::rom_put(kRomA4PulseCount, {2, 0, 1});
    std::vector<std::vector<uint16_t>> seen;
    for (int call = 1; call <= 5 * 13; ++call) {
        HalcyraA4_PaletteStep();
        if (call % 5 == 0) {
            seen.push_back(colours(42));
        } else if (call % 5 == 4 && call > 5) {
            EXPECT_EQ(colours(42), seen.back()) << call;
        }
    }
    using C = std::vector<uint16_t>;
    EXPECT_EQ(seen[0], (C{0x0828, 0x0828, 0x0828, 0x0828}));
    EXPECT_EQ(seen[1], (C{0x0EEE, 0x0A2A, 0x0A2A, 0x0A2A}));
    EXPECT_EQ(seen[2], (C{0x0C2C, 0x0EEE, 0x0C2C, 0x0C2C}));
    EXPECT_EQ(seen[3], (C{0x0E4E, 0x0E4E, 0x0EEE, 0x0E4E}));
    EXPECT_EQ(seen[4], (C{0x0C2C, 0x0C2C, 0x0C2C, 0x0EEE}));
    EXPECT_EQ(seen[5], (C{0x0A2A, 0x0A2A, 0x0A2A, 0x0A2A}));
    EXPECT_EQ(seen[7], (C{0x0A2A, 0x0A2A, 0x0A2A, 0x0A2A}));  // flag 1: all four alike
    EXPECT_EQ(seen[9], (C{0x0E4E, 0x0E4E, 0x0E4E, 0x0E4E}));
    EXPECT_EQ(seen[12], (C{0x0828, 0x0828, 0x0828, 0x0828}));  // back at flag 0
    EXPECT_EQ(u8(g_HalcyraA4PalStep), 0u);  // 2 = N, read as 0
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
}

// Colours 36-39 step every 4 calls through 15 steps, brighter on 2, 4
// and 10.
TEST_F(HalcyraA4, TheFlickerIsBrighterOnThreeStepsOfFifteen) {
    et::rom_put(kRomA4PulseCount, {1, 1});
    std::vector<int> bright;
    for (int step = 0; step < 30; ++step) {
        for (int i = 0; i < 4; ++i) HalcyraA4_PaletteStep();
        const std::vector<uint16_t> c = colours(36);
        if (c == std::vector<uint16_t>{0x00A4, 0x00A8, 0x00CA, 0x00EC}) {
            bright.push_back(step);
        } else {
            EXPECT_EQ(c, (std::vector<uint16_t>{0x0082, 0x00A4, 0x00A8, 0x00CA})) << step;
        }
    }
    EXPECT_EQ(bright, (std::vector<int>{2, 4, 10, 17, 19, 25}));
}

// The frame hook counts the frame and steps the pulses, not while a fade
// runs; with the two-step frame it does both twice and each step counts
// by two.
TEST_F(HalcyraA4, TheFrameHookStepsTwiceWithTheTwoStepFrame) {
    et::rom_put(kRomA4PulseCount, {1, 1});
    HalcyraA4_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), 1u);
    EXPECT_EQ(u16(g_SceneVar3B32), 4u);
    EXPECT_EQ(u16(g_SceneVar3B34), 3u);
    set8(g_PalFadeActive, 1);
    HalcyraA4_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), 2u);
    EXPECT_EQ(u16(g_SceneVar3B32), 4u);
    set8(g_PalFadeActive, 0);
    set8(g_TwoPlayerStep, 1);
    HalcyraA4_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), 4u);
    EXPECT_EQ(u16(g_SceneVar3B32), 5u);  // 4 - 2 = 2, then 2 - 2 = 0: reloaded
    EXPECT_EQ(u16(g_SceneVar3B3A), 1u);
    EXPECT_EQ(u16(g_SceneVar3B34), 4u);  // 3 - 2 = 1, then -1: reloaded
}

// --- Tile hooks -------------------------------------------------------------------------------

TEST_F(HalcyraA4, TheInstallersSetTheHooksAndClearTheZones) {
    for (uint32_t n = 0; n < 8; ++n) {
        const uint32_t want[] = {0, HalcyraA4_TileHook1_addr, HalcyraA4_TileHook2_addr, HalcyraA4_TileHook3_addr,
                                 HalcyraA4_TileHook4_addr, 0, 0, 0};
        EXPECT_EQ(u32(g_TileHooks + 4 * n), want[n]) << n;
    }
    EXPECT_EQ(u8(g_TileHooksOn), 1u);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 21), HalcyraA4_SegHookZone0_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), HalcyraA4_SegHookZone5_addr);
    EXPECT_EQ(u16(g_SceneVar3B02), 0u);
}

TEST_F(HalcyraA4, HookOneChangesBlock132OnceWithItsSound) {
    put_blocks(3, 2, 2, kTouchBlock, 1);
    put_blocks(4, 2, 2, 133, 1);
    EXPECT_EQ(HalcyraA4_TileHook1(3, 2), 1u);
    EXPECT_EQ(HalcyraA4_TileHook1(4, 2), 1u);
    EXPECT_EQ(block(3, 2), kTouchedBlock);
    EXPECT_EQ(hook_class(3, 2), 0u);
    EXPECT_EQ(block(4, 2), 133u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(26), ft::play(26)}));
}

// The glob's wall: 141 -> 173 -> 174 -> 175 -> 176 keeping the class, then
// an explosion at the block's centre and 142 without it; a sound each time.
// Any other object changes nothing and plays nothing.
TEST_F(HalcyraA4, HookTwoWearsTheGlobWallDown) {
    put_blocks(5, 3, 3, 141, 2);
    EXPECT_EQ(HalcyraA4_TileHook2(5, 3, character()), 0u);
    EXPECT_EQ(block(5, 3), 141u);
    EXPECT_TRUE(songs().empty());
    for (uint16_t next : {173, 174, 175, 176}) {
        EXPECT_EQ(HalcyraA4_TileHook2(5, 3, glob()), 0u);
        EXPECT_EQ(block(5, 3), next);
        EXPECT_EQ(hook_class(5, 3), 2u);
        EXPECT_TRUE(explosions().empty());
    }
    HalcyraA4_TileHook2(5, 3, glob());
    EXPECT_EQ(block(5, 3), kGlobWallGone);
    EXPECT_EQ(hook_class(5, 3), 0u);
    EXPECT_EQ(explosions(), (std::vector<std::pair<int, int>>{{5 * 32 + 16, 3 * 32 + 16}}));
    put_blocks(6, 3, 3, 99, 2);
    HalcyraA4_TileHook2(6, 3, glob());
    EXPECT_EQ(block(6, 3), 99u);
    EXPECT_EQ(sound26(), 6u);
}

// The glob's columns: three rows from the highest class-3 row at most two
// above the hit, each with a delayed explosion and its next stage; a row
// that becomes final removes the wall's segment.
TEST_F(HalcyraA4, HookThreeCracksThreeRowsFromTheHighest) {
    put_blocks(8, 1, 9, 140, 3);  // rows 1-9 all class 3
    load_walls({{8, 1, 9}});
    EXPECT_EQ(HalcyraA4_TileHook3(8, 6, character()), 0u);
    EXPECT_EQ(block(8, 6), 140u);
    EXPECT_EQ(HalcyraA4_TileHook3(8, 6, glob()), 0u);
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(block(8, r), r >= 4 && r <= 6 ? 169u : 140u) << r;
    EXPECT_EQ(explosions().size(), 3u);
    EXPECT_EQ(walls_left(), 1);
    // A hit row whose own block has no class starts there.
    put_blocks(10, 4, 6, 163, 0);
    put_blocks(10, 2, 3, 163, 3);
    HalcyraA4_TileHook3(10, 4, glob());
    EXPECT_EQ(block(10, 3), 163u);
    EXPECT_EQ(block(10, 4), 164u);
    EXPECT_EQ(block(10, 6), 164u);
    // Row 7 becomes final (17, no class) and the segment goes.
    put_blocks(8, 7, 7, 172, 3);
    put_blocks(8, 8, 9, 166, 0);
    HalcyraA4_TileHook3(8, 7, glob());
    EXPECT_EQ(block(8, 5), 170u);  // top = 5: rows 5, 6 and 7 carry class 3
    EXPECT_EQ(block(8, 7), 17u);
    EXPECT_EQ(hook_class(8, 7), 0u);
    EXPECT_EQ(walls_left(), 0);
}

// The players' wall: every row of its segment steps together, the last
// stage opens it; a block that is none of the three stages has no next
// one, so nothing is written, removed or blown up (the sound has played).
TEST_F(HalcyraA4, HookFourWearsThePlayersWallAlongItsSegment) {
    put_blocks(12, 3, 6, kWearA, 4);
    put_blocks(14, 3, 4, kWearA, 4);
    put_blocks(16, 2, 2, 99, 4);
    load_walls({{12, 3, 6}, {16, 2, 2}});
    EXPECT_EQ(HalcyraA4_TileHook4(12, 4, glob()), 0u);  // not a player character
    EXPECT_TRUE(songs().empty());
    HalcyraA4_TileHook4(14, 3, character());            // no segment: the sound only
    EXPECT_EQ(block(14, 3), kWearA);
    EXPECT_EQ(sound26(), 1u);
    HalcyraA4_TileHook4(12, 4, character());
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(block(12, r), kWearB) << r;
    EXPECT_EQ(hook_class(12, 6), 4u);
    HalcyraA4_TileHook4(12, 5, nullptr);                // no object: it goes on
    EXPECT_EQ(block(12, 3), kWearC);
    EXPECT_EQ(walls_left(), 2);
    HalcyraA4_TileHook4(12, 3, character());
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(block(12, r), kWornOut) << r;
    EXPECT_EQ(hook_class(12, 3), 0u);
    EXPECT_EQ(walls_left(), 1);
    EXPECT_EQ(explosions().size(), 3u);
    HalcyraA4_TileHook4(16, 2, character());
    EXPECT_EQ(block(16, 2), 99u);
    EXPECT_EQ(hook_class(16, 2), 4u);
    EXPECT_EQ(walls_left(), 1);
    EXPECT_EQ(explosions().size(), 3u);
    EXPECT_EQ(sound26(), 5u);
}

// --- Zones ------------------------------------------------------------------------------------

TEST_F(HalcyraA4, ZonesPanTheCameraAndOpenTheirSegments) {
    const auto zone_hook = [](int k, uint16_t event) {
        return call_routine(u32(g_SegTypeHooks + 4 * (21 + k)), event);
    };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(zone_hook(k, 3), 1u) << k;
        EXPECT_EQ(zone_hook(k, 2), 0u) << k;
    }
    HalcyraA4_SetZone(0, 0, 176, 2, 2);
    HalcyraA4_SetZone(1, 420, 176, 4, 4);
    HalcyraA4_SetZone(3, 900, 150, 8, 8);
    EXPECT_EQ(zone_hook(0, 3), 0u);
    EXPECT_EQ(zone_hook(1, 3), 0u);
    EXPECT_EQ(zone_hook(2, 3), 1u);
    const auto pans = fx.calls_to(camera->routine(54));
    ASSERT_EQ(pans.size(), 3u);
    EXPECT_EQ(pans[1].args, (std::vector<uint32_t>{zt::kKitCameraObject, 420, 176, 4, 4, 1, 0}));
    EXPECT_EQ(pans[2].args[5], 0u);  // zone 3 leaves y free
    HalcyraA4_ClearZone(1);
    EXPECT_EQ(u16(g_SceneVar3B02), 0x0009u);  // zone 0 stays on
    EXPECT_EQ(fx.calls_to(camera->routine(58)).size(), 1u);
}

// --- The throne phone -------------------------------------------------------------------------

class Phone : public HalcyraA4 {
protected:
    // The boss in play at (x, y) with a 32 x 48 box A over its feet.
    static uint8_t* fixture_boss(int32_t x, int32_t y) {
        uint8_t* b = boss(x, y);
        box(b, 32, 48);
        return b;
    }
    static uint8_t* ready(uint8_t* p) {
        run_state(p);  // Start
        return p;
    }
};

TEST_F(Phone, TheCreateSetsTheFirstBeam) {
    uint8_t* p = phone(1000, 300);
    EXPECT_EQ(state(p), ThronePhone_Start_addr);
    EXPECT_EQ(u16(p + kObjKind) & kPhoneKind, kPhoneKind);
    EXPECT_EQ(u32(p + kTpTarget), 0u);
    const std::pair<uint32_t, int> words[] = {{kTpTop, 148}, {kTpSpacing, 14}, {kTpStepA, 8}, {kTpShiftA, 11},
                                              {kTpPieceA, 148}, {kTpStepB, 8}, {kTpShiftB, 13}, {kTpPieceB, 8}};
    for (const auto& [field, v] : words) EXPECT_EQ(s16(p + field), v) << field;
    EXPECT_EQ(u8(p + kTpPieces), 10u);
}

// The target comes from g_BgLockObj only when that holds the boss in play,
// looked for again every frame until it does.
TEST_F(Phone, ThePhoneWaitsForTheBossInPlay) {
    uint8_t* p = phone(1000, 300);
    set32(g_BgLockObj, zn::addr(character()));  // a value left from another level
    ready(p);
    EXPECT_EQ(u32(p + kTpTarget), 0u);
    run_state(p);
    EXPECT_EQ(state(p), ThronePhone_WaitTarget_addr);
    uint8_t* b = fixture_boss(1000, 300);  // created after the phone, right in its window
    run_state(p);
    EXPECT_EQ(u32(p + kTpTarget), zn::addr(b));
    EXPECT_EQ(state(p), ThronePhone_Capture_addr);
}

// The window: 48 px either side of the phone, from 148 px above to 16
// below, by the box centre (here 24 px above the boss's feet).
TEST_F(Phone, TheCaptureWindowUsesTheBoxCentre) {
    struct Case {
        int dx, centre_dy;
        bool in;
    };
    for (const Case c : {Case{48, 0, true}, Case{49, 0, false}, Case{-48, 0, true}, Case{-49, 0, false},
                         Case{0, -148, true}, Case{0, -149, false}, Case{0, 16, true}, Case{0, 17, false}}) {
        uint8_t* b = fixture_boss(1000 + c.dx, 300 + c.centre_dy + 24);
        uint8_t* p = ready(phone(1000, 300));
        run_state(p);
        EXPECT_EQ(state(p) == ThronePhone_Capture_addr, c.in) << c.dx << " " << c.centre_dy;
        for (uint8_t* o : {b, p}) set16(o + kObjStateWord, 0);
    }
}

// The capture switches the beam and defeats the boss; the pull-in closes
// 1/128 across and 1/64 down a frame and, within 10 px across and 1 above
// to 10 below, snaps the boss on, seats it and starts the exit timer.
TEST_F(Phone, TheCapturePullsTheBossInAndSeatsIt) {
    uint8_t* b = fixture_boss(1048, 300);
    uint8_t* p = ready(phone(1000, 300));
    run_state(p);
    run_state(p);  // Capture
    EXPECT_EQ(s16(p + kTpTop), 110);
    EXPECT_EQ(s16(p + kTpSpacing), 7);
    EXPECT_EQ(s16(p + kTpStepB), 5);
    EXPECT_EQ(u8(p + kTpMode), 1u);
    EXPECT_EQ(state(b), FerroxBoss_StateTumble_addr);
    EXPECT_EQ(u16(b + kObjKind) & kDefeatKind, kDefeatKind);
    EXPECT_EQ(state(p), ThronePhone_PullIn_addr);
    run_state(p);
    EXPECT_EQ(s32(b + kObjX), 1048 * 256 + ((1000 - 1048) * 256 >> 7));
    int frames = 1;
    while (state(p) == ThronePhone_PullIn_addr && frames < 400) {
        EXPECT_EQ(u16(g_SceneExitTimer), 0u);
        run_state(p);
        ++frames;
    }
    EXPECT_EQ(state(p), ThronePhone_Done_addr);
    EXPECT_GT(frames, 150);
    EXPECT_LT(frames, 260);
    EXPECT_EQ(u32(b + kObjX), u32(p + kObjX));
    EXPECT_EQ(u32(b + kObjY), u32(p + kObjY));
    EXPECT_EQ(state(b), FerroxBoss_StateSeated_addr);
    EXPECT_EQ(u16(g_SceneExitTimer), 240u);
}

// The beam: 10 pairs of one-tile entries of the four images in turn at
// high priority; a pair outside lines -7 .. 223 is skipped, and each strand
// is culled against the view, as wide as the 16:9 view reaches.
TEST_F(Phone, TheBeamDrawsItsStrandsWithinTheView) {
    set16(g_SpriteDefs + kSpriteDefBytes * 3 + 6, 0x200);
    set16(g_ThronePhoneSprDef, 3);
    uint8_t* p = phone(160, 200);
    ThronePhone_DrawBeam(p);
    std::vector<Entry> all = written();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(s16(p + kTpAngleA), 8);
    EXPECT_EQ(all[0].size, 0);
    EXPECT_EQ(all[0].attr, 0x8200);
    EXPECT_EQ(all[2].attr, 0x8201);
    EXPECT_EQ(all[0].y, all[1].y);
    EXPECT_EQ(all[0].x + all[1].x, 2 * (160 + 128));
    // Near the top of the view: the pieces above line -7 go in pairs.
    open_frame();
    set16(g_CameraY, 100);
    ThronePhone_DrawBeam(p);
    const size_t near_top = written().size();
    EXPECT_EQ(near_top % 2, 0u);
    EXPECT_LT(near_top, 20u);
    // At the right edge only the left strand shows, unless the view is wide.
    set16(g_CameraY, 0);
    set16(g_CameraX, 160 - 330);
    open_frame();
    ThronePhone_DrawBeam(p);
    const size_t narrow = written().size();
    EXPECT_LT(narrow, 20u);
    ek::WideView wide("40");
    open_frame();
    ThronePhone_DrawBeam(p);
    EXPECT_GT(written().size(), narrow);
}

// The angles wrap only above 360 and below 0.
TEST_F(Phone, TheAnglesWrapAbove360) {
    uint8_t* p = phone(160, 200);
    set16(p + kTpAngleA, 352);
    set16(p + kTpAngleB, 4);
    set16(p + kTpStepB, static_cast<uint16_t>(-4));
    ThronePhone_DrawBeam(p);
    EXPECT_EQ(s16(p + kTpAngleA), 360);
    EXPECT_EQ(s16(p + kTpAngleB), 0);
    ThronePhone_DrawBeam(p);
    EXPECT_EQ(s16(p + kTpAngleA), 8);
    EXPECT_EQ(s16(p + kTpAngleB), 356);
}

}  // namespace a4_stage_test
}  // namespace
