// The camera: its limits, the stepping follow, the shake script, applying a
// position (and when the map streaming is not asked), the vertical shift's
// refusal, and the set-up's choice of the one- or two-player window.
#include <gtest/gtest.h>

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/sprite_art.h"

namespace {

using et::s16;
using et::u32;

constexpr uint32_t kColHook = et::fixture(0);
constexpr uint32_t kRowHook = et::fixture(1);
constexpr uint32_t kShakeScript = 0xFF8000;
constexpr uint32_t kCamClassAt = 0x1F4960;

class Camera : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        fx.add(kColHook, 0).add(kRowHook, 0).install();
        zn::store32(g_MapColHook, kColHook);
        zn::store32(g_MapRowHook, kRowHook);
        zn::store16(g_CamMaxX, 2000);
        zn::store16(g_CamMaxY, 2000);
        zn::store32(g_HeapTop, 0xFF0000);
    }
    // The camera class record in the cartridge, naming this module's routines.
    static void camera_class() {
        zt::ClassRecord()
            .slot(kCamClassSize, Cam_Size_addr)
            .slot(kCamClassCreate, Cam_Create_addr)
            .slot(kCamClassInit, Cam_Init_addr)
            .slot(kCamClassTwoPlayers, Cam_SetTwoPlayerMode_addr)
            .slot(kCamClassOnePlayer, Cam_SetOnePlayerMode_addr)
            .place(kCamClassAt);
    }
};

TEST_F(Camera, LimitsAndStepToward) {
    Cam_SetMaxX(40);
    EXPECT_EQ(s16(g_CamMaxX), 960);
    EXPECT_EQ(s16(g_CamMaxXTarget), 960);
    Cam_SetMinX(2);
    EXPECT_EQ(s16(g_CamMinX), 64);
    EXPECT_EQ(s16(g_CamMinXTarget), 64);
    EXPECT_EQ(Cam_StepToward(96, 0, 2, 150, 146), 6);   // the object moved 4: at most 6
    EXPECT_EQ(Cam_StepToward(96, 50, 2, 150, 150), 52);  // still object: at most the step
    EXPECT_EQ(Cam_StepToward(96, 60, 2, 150, 150), 58);
    EXPECT_EQ(Cam_StepToward(96, 54, 2, 150, 150), 54);
}

// Same position and no flags: nothing streamed; a move streams both hooks
// and asks for the scroll uploads.
TEST_F(Camera, MoveToStreamsOnlyOnAChange) {
    zn::store16(g_CameraX, 100);
    zn::store16(g_CameraY, 50);
    Cam_MoveTo(100, 50);
    EXPECT_TRUE(fx.calls().empty());
    Cam_MoveTo(3000, -5);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kColHook, kRowHook}));
    EXPECT_EQ(s16(g_CameraX), 2000);
    EXPECT_EQ(s16(g_CameraY), 0);
    EXPECT_EQ(s16(g_FgScrollX), 2000);
    EXPECT_EQ(et::u8(g_FgScrollDirty), 1u);
}

// 3, -3, 101, 2: (3, -3) added on every second frame; 100 ends a script.
TEST_F(Camera, ShakeScript) {
    uint8_t c[kCameraBytes] = {};
    const uint8_t script[] = {3, 0xFD, 101, 2, 100};
    for (uint32_t i = 0; i < sizeof script; ++i) zn::store8(zn::host(kShakeScript + i), script[i]);
    zn::store32(g_CamShake, kShakeScript);
    for (int frame = 1; frame <= 6; ++frame) {
        Cam_Shake(c);
        const int shakes = (frame + 1) / 2;
        EXPECT_EQ(s16(c + kCamX), 3 * shakes) << frame;
        EXPECT_EQ(s16(c + kCamY), -3 * shakes) << frame;
    }
    zn::store32(g_CamShake, kShakeScript + 4);
    Cam_Shake(c);
    EXPECT_EQ(u32(g_CamShake), 0u);
}

TEST_F(Camera, ShiftUpRefusedWhileShiftingDown) {
    uint8_t c[kCameraBytes] = {};
    EXPECT_EQ(Cam_StartShiftDown(c), 1);
    const std::vector<uint8_t> before(c, c + kCameraBytes);
    EXPECT_EQ(Cam_StartShiftUp(c), 0);
    EXPECT_EQ(std::vector<uint8_t>(c, c + kCameraBytes), before);
}

// The set-up picks the two-player window with both players in play, the
// one-player window (following the player) with one.
TEST_F(Camera, InitPicksTheWindowByPlayers) {
    camera_class();
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        zn::store32(g_HeapTop, 0xFF0000);
        zt::GameObject{.x = 400, .y = 300}.place(g_Player1);
        zt::GameObject{.state = static_cast<uint16_t>(two ? 0x9000 : 0), .x = 500, .y = 300}.place(g_Player2);
        uint8_t* c = Cam_Create(zn::host(kCamClassAt), 0);
        const int16_t expect[4] = {two ? int16_t{150} : int16_t{96}, two ? int16_t{170} : int16_t{224},
                                   two ? int16_t{64} : int16_t{90}, 192};
        EXPECT_EQ(s16(c + kCamWinLeft), expect[0]);
        EXPECT_EQ(s16(c + kCamWinRight), expect[1]);
        EXPECT_EQ(s16(c + kCamTopMargin), expect[2]);
        EXPECT_EQ(s16(c + kCamBottomMargin), expect[3]);
        EXPECT_EQ(u32(c + kCamMode), two ? Cam_FollowTwo_addr : Cam_FollowOne_addr);
        EXPECT_EQ(u32(c + kCamTarget) & 0xFFFFFF, two ? 0u : g_Player1.address & 0xFFFFFF);
        if (!two) {
            EXPECT_EQ(s16(c + kCamX), 240);  // the player 160 pixels in
            EXPECT_EQ(s16(g_CameraX), 240);
        }
    }
}

}  // namespace
