// Tarnids D1's stage routines on synthetic memory: the link table and the
// tile animation with its frame hook.
#include <gtest/gtest.h>

#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/sprite_art.h"

namespace {
namespace tarnids_d1_units_test {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kCamera = 0xFF9100;

class TarnidsD1Units : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        zt::FrameTable art(24);
        for (int f = 0; f < 4; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
        art.place(kRomTileAnimArt);
        zn::store32(g_Camera, kCamera);
        zn::store16(g_FgTilesEnd, 0x200);
        TarnidsD1_InitTileAnim();
    }
};

// A 30-byte heap block of zeros whose address the stage keeps.
TEST_F(TarnidsD1Units, LinkTableIsAFreshHeapBlock) {
    uint8_t* junk = Heap_Alloc(64, 0x123456);
    for (int i = 0; i < 64; ++i) zn::store8(junk + i, 0xFF);
    Heap_Free(junk);
    TarnidsD1_InitLinkTable();
    const uint32_t table = u32(g_TarnidsD1Flags);
    ASSERT_NE(table, 0u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(u16(zn::host(table + 2 * i)), 0u) << i;
}

// Frames 3, 2, 1, 0, 3 ... once every 5 calls from the sixth; held during a
// fade; twice a frame in the two-player half-rate frames.  The camera's
// lower margin is 200 every frame.
TEST_F(TarnidsD1Units, TileAnimationSteps) {
    std::vector<int> frames;
    for (int call = 1; call <= 26; ++call) {
        zn::store16(zn::host(kCamera + kCamWinBottom), 0);
        TarnidsD1_FrameHook();
        EXPECT_EQ(s16(zn::host(kCamera + kCamWinBottom)), 200);
        frames.push_back(u16(kD1TileAnimFrame));
    }
    const std::vector<int> want = {0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 3};
    EXPECT_EQ(frames, want);
    EXPECT_EQ(u8(kD1TileAnimSprite + kRecFrame), 3u);
    // A fade holds it where it was.
    const uint16_t delay = u16(kD1TileAnimDelay);
    zn::store8(g_PalFadeActive, 1);
    for (int i = 0; i < 10; ++i) TarnidsD1_FrameHook();
    EXPECT_EQ(u16(kD1TileAnimFrame), 3u);
    EXPECT_EQ(u16(kD1TileAnimDelay), delay);
    zn::store8(g_PalFadeActive, 0);
    // Two steps a frame, the frame counter by 2.
    zn::store8(g_TwoPlayerStep, 1);
    const uint32_t counter = u32(g_FrameCounter);
    for (int i = 0; i < 5; ++i) TarnidsD1_FrameHook();
    EXPECT_EQ(u32(g_FrameCounter), counter + 10);
    EXPECT_EQ(u16(kD1TileAnimFrame), 1u);
    zn::store8(g_TwoPlayerStep, 0);
}

}  // namespace tarnids_d1_units_test
}  // namespace
