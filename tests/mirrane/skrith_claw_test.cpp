// The Skrith claw's stride: the reach-out and pull-back arithmetic with its
// thresholds and clamps, the arm frames of the driving claw, the drag of the
// body or the stage, the partner's mirror, the end of the stage scroll and
// the camera's apply step with its shake script after it, the four pieces
// and the pair's expiry.
#include "game/kit/camera_record.h"
#include "game/enemies/sentries_data.h"
#include "game/enemies/sentries_routines.h"
#include "tests/support/segment_list.h"
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

constexpr int32_t kFull = 12800;  // 50 px x 256

class SkrithClaw : public SkrithTest {
protected:
    // A claw at base (1000, 1604), its reach and direction as given.
    uint8_t* claw(int index, int32_t reach, uint8_t direction, int16_t speed, uint8_t mode = 0) {
        uint8_t* c = bare(kRomClawClass, index);
        set16(c + kClawBaseX, 1000), set16(c + kClawBaseY, 1604);
        set16(c + kClawReachMax, kClawReachPixels);
        set32(c + kClawReach, static_cast<uint32_t>(reach));
        set8(c + kClawDirection, direction);
        set16(c + kClawSpeed, static_cast<uint16_t>(speed));
        set8(c + kClawMode, mode);
        set32(c + kClawMotion, SkrithClaw_Stride_addr);
        return c;
    }
};

// v = +22 with its low byte cleared.  Reaching out adds v; the driving
// claw's arm frame is 4 above 9216, 0 above 6144, 1 above 2560, else 2.
// Leaving 0 < reach < 12800 clamps, turns, sets the jolt bit and the shake.
TEST_F(SkrithClaw, ReachingOutAddsTheWholePixelsAndClampsAtTheEnds) {
    struct Case {
        int32_t reach;
        int16_t speed;
        int32_t want_reach;
        uint16_t arm;
        bool turned;
    };
    const Case cases[] = {
        {0, 128, 0, 2, true},               // no whole pixel: stays at 0, which ends the reach
        {1000, 128, 1000, 2, false},         // never moves
        {2304, 0x100, 2560, 2, false},
        {2304, 0x1FF, 2560, 2, false},       // the fraction is dropped
        {2560, 0x100, 2816, 1, false},
        {5888, 0x100, 6144, 1, false},
        {6144, 0x100, 6400, 0, false},
        {8960, 0x100, 9216, 0, false},
        {9216, 0x100, 9472, 4, false},
        {12500, 0x200, kFull, 4, true},      // clamped to the full reach
        {300, -0x200, 0, 2, true},           // a negative speed shrinks it to 0
    };
    uint8_t* partner = claw(1, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reach << " " << c.speed);
        uint8_t* d = claw(0, c.reach, 0, c.speed);
        set32(d + kClawPartner, zn::addr(partner));
        set16(g_SceneVar3B0C, 0), set16(g_SceneVar3B10, 99), set32(g_CamShake, 0);
        set32(g_SkrithBossOffsetX, 0x1000);
        SkrithClaw_Stride(d);
        EXPECT_EQ(static_cast<int32_t>(u32(d + kClawReach)), c.want_reach);
        EXPECT_EQ(u16(g_SceneVar3B10), c.arm);
        EXPECT_EQ(u8(d + kClawDirection), c.turned ? 1u : 0u);
        EXPECT_EQ(u16(g_SceneVar3B0C) & kJolt, c.turned ? kJolt : 0u);
        EXPECT_EQ(u32(g_CamShake), c.turned ? kRomShakeJolt : 0u);
        EXPECT_EQ(u32(g_SkrithBossOffsetX), 0x1000u);  // reaching out drags nothing
        EXPECT_EQ(static_cast<int32_t>(u32(d + kObjX)), 1000 * 256 - 0x1000 + c.want_reach);
    }
    // Only the driving claw (the one with a partner) writes the arm frame.
    uint8_t* lone = claw(2, 3000, 0, 0x100);
    set16(g_SceneVar3B10, 99);
    SkrithClaw_Stride(lone);
    EXPECT_EQ(u16(g_SceneVar3B10), 99u);
}

// Pulling back subtracts v; mode 0 moves the body offset by -v, mode 1
// adds v >> 8 to the stage's shift; the arm frame is 2 below 3328, 3 below
// 8704, else 4; reaching 0 turns the claw again without a jolt.
TEST_F(SkrithClaw, PullingBackDragsTheBodyOrTheStage) {
    struct Case {
        int32_t reach;
        int16_t speed;
        uint8_t mode;
        int32_t want_reach, want_offset;
        int16_t want_shift;
        uint16_t arm;
        uint8_t direction;
    };
    const Case cases[] = {
        {8000, 0x200, 0, 7488, 0x10000 - 0x200, 0, 3, 1},
        {8960, 0x100, 0, 8704, 0x10000 - 0x100, 0, 4, 1},
        {3584, 0x100, 0, 3328, 0x10000 - 0x100, 0, 3, 1},
        {3328, 0x100, 0, 3072, 0x10000 - 0x100, 0, 2, 1},
        {8000, 0x280, 1, 7488, 0x10000, 2, 3, 1},              // the stage: whole pixels
        {8000, static_cast<int16_t>(0xFE00), 0, 8512, 0x10000 + 0x200, 0, 3, 1},  // negative: the other way
        {12600, static_cast<int16_t>(0xFE00), 1, kFull, 0x10000, -2, 4, 0},
        {100, 0x200, 0, 0, 0x10000 - 0x200, 0, 2, 0},
    };
    uint8_t* partner = claw(1, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reach << " " << c.speed << " mode " << int{c.mode});
        uint8_t* d = claw(0, c.reach, 1, c.speed, c.mode);
        set32(d + kClawPartner, zn::addr(partner));
        set32(g_SkrithBossOffsetX, 0x10000), set16(g_SceneVar3B02, 0), set16(g_SceneVar3B0C, 0);
        set32(g_CamShake, 0);
        SkrithClaw_Stride(d);
        EXPECT_EQ(static_cast<int32_t>(u32(d + kClawReach)), c.want_reach);
        EXPECT_EQ(static_cast<int32_t>(u32(g_SkrithBossOffsetX)), c.want_offset);
        EXPECT_EQ(s16(g_SceneVar3B02), c.want_shift);
        EXPECT_EQ(u16(g_SceneVar3B10), c.arm);
        EXPECT_EQ(u8(d + kClawDirection), c.direction);
        EXPECT_EQ(u16(g_SceneVar3B0C), 0u);
        EXPECT_EQ(u32(g_CamShake), 0u);
        // Pulling back lifts nothing; the turn at either end lifts 4/256.
        EXPECT_EQ(static_cast<int32_t>(u32(d + kObjY)), 1604 * 256 - (c.direction == 0 ? 4 : 0));
    }
}

// Every step the partner takes the driver's speed, mode and motion routine,
// the complement of its reach and the other direction; Drive(claw, 2)
// strides twice (the partner strides in its own update).
TEST_F(SkrithClaw, DriveMirrorsThePartnerAndStridesNTimes) {
    uint8_t* p = claw(1, 0, 0, 0);
    set32(p + kClawMotion, 0);
    uint8_t* d = claw(0, 2000, 0, 0x300, 1);
    set32(d + kClawPartner, zn::addr(p));
    SkrithClaw_Drive(d, 2);
    EXPECT_EQ(static_cast<int32_t>(u32(d + kClawReach)), 2000 + 2 * 0x300);
    EXPECT_EQ(static_cast<int32_t>(u32(p + kClawReach)), kFull - (2000 + 0x300));  // mirrored before the second step
    EXPECT_EQ(u8(p + kClawDirection), 1u);
    EXPECT_EQ(u16(p + kClawSpeed), 0x300u);
    EXPECT_EQ(u8(p + kClawMode), 1u);
    EXPECT_EQ(u32(p + kClawMotion), SkrithClaw_Stride_addr);
    // A step count of 0 still strides once.
    SkrithClaw_Drive(d, 0);
    EXPECT_EQ(static_cast<int32_t>(u32(d + kClawReach)), 2000 + 3 * 0x300);
}

// The end of the stage scroll (mode 1, +145 set, w + fg scroll below
// g_SceneVar3B20) is taken once: the mode is cleared, the camera gets the
// fixed mode ($004412) and the claw's apply step, and the scroll-end flag;
// the wave phase's camera release calls the camera class's +30 with its
// box, and every segment eraser is expired (its segments go with it).
TEST_F(SkrithClaw, TheStageScrollEndsOnce) {
    constexpr uint32_t kRelease = fixture(13);
    umt::add_recorder(fx, kRelease, 5, 1);
    fx.install();
    uint8_t* cam = zn::host(zt::kKitCameraObject);
    for (uint32_t i = 0; i < 100; ++i) set8(cam + i, 0xAA);
    set32(cam + kCamClass, zt::ClassRecord().slot(kCamClassOnePlayer, kRelease).place(0x240700));
    set32(g_Camera, zt::kKitCameraObject);
    set16(g_CameraX, 1500), set16(g_CameraY, 1400);
    set32(g_SceneVar3B20, 1000);
    set16(g_FgScrollX, 1003);
    // An eraser over the first of two floors.
    zt::SegmentLevel{.first = zt::SegmentList().floor(1010, 1300, 1050, 1300).floor(0, 10, 20, 10).place(0x3E8000),
                     .width = 4096, .height = 2048}
        .load();
    root(zt::ClassRecord().parent(kRoot)).slot(kClassExpire, SegEraser_Erase_addr).place(sentries::kRomSegEraser);
    uint8_t* eraser = bare(sentries::kRomSegEraser, 2);
    set8(eraser + kObjSpawnRecord, 255);  // made by no spawn record
    set32(eraser + kObjX, 1000 * 256), set32(eraser + kObjY, 1290 * 256);
    set16(eraser + sentries::kEraserRight, 1100), set16(eraser + sentries::kEraserBottom, 1310);
    uint8_t* d = claw(0, 8000, 1, 0xFC00, 1);  // w = -4: 999 < 1000
    set8(d + kClawWatchEnd, 1);
    SkrithClaw_Stride(d);
    EXPECT_EQ(u8(d + kClawMode), 0u);
    EXPECT_EQ(u32(cam + kCamFrame), 0x004412u);
    EXPECT_EQ(u32(cam + kCamApply), SkrithClaw_CamApply_addr);
    EXPECT_EQ(u32(cam + kCamShake), 0u);
    EXPECT_EQ(u32(cam + kCamAfterSetup), 0u);
    EXPECT_EQ(s16(cam + kCamX), 1500); EXPECT_EQ(s16(cam + kCamY), 1400);
    EXPECT_EQ(u16(cam + kCamSettleX), 0u); EXPECT_EQ(u16(cam + kCamPendingShiftY), 0u);
    EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    EXPECT_EQ(u16(g_SceneVar3B0C) & kScrollEnded, kScrollEnded);
    const std::vector<Call> released = calls_to(kRelease);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].args, (std::vector<uint32_t>{zt::kKitCameraObject & 0xFFFFFF, 96, 90, 224, 192}));
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(eraser) & 0xFFFFFF}));
    EXPECT_EQ(u8(g_Segs + kSegFlags) & kSegInUse, 0u);
    EXPECT_EQ(u8(g_Segs + kSegBytes + kSegFlags) & kSegInUse, kSegInUse);
    // Not again: the mode is 0 now.
    set32(cam + kCamFrame, 0x1234);
    SkrithClaw_Stride(d);
    EXPECT_EQ(u32(cam + kCamFrame), 0x1234u);
    // Not when the scroll has not reached the end.
    set8(d + kClawMode, 1);
    set16(g_FgScrollX, 1004);
    SkrithClaw_Stride(d);
    EXPECT_EQ(u8(d + kClawMode), 1u);
    EXPECT_EQ(calls_to(kRelease).size(), 1u);
    EXPECT_EQ(umt::expired.size(), 1u);
}

// The apply step after the scroll: the held position (x +48 + +44, y +92
// + +50 + +46) plus one command of the shake script a frame: $64 ends it,
// $65 moves the pointer back by the signed byte after it, $66 skips itself
// and its byte, any other byte is dx and the next dy, both signed.
TEST_F(SkrithClaw, TheApplyStepRunsTheShakeScript) {
    constexpr uint32_t kScript = 0xFF9400;
    const std::vector<uint8_t> script = {
        0xFD, 0x05,  // +0: dx -3, dy 5
        0x65, 0xFC,  // +2: back by -4, that is on to +6
        0x64, 0x00,  // +4: the end
        0x66, 0x07,  // +6: skipped
        0x65, 0x04,  // +8: back to +4
    };
    for (size_t i = 0; i < script.size(); ++i) set8(zn::host(kScript + i), script[i]);
    set16(g_CamMinX, 0), set16(g_CamMaxX, 3000), set16(g_CamMinY, 0), set16(g_CamMaxY, 2000);
    uint8_t* cam = zn::host(zt::kKitCameraObject);
    set16(cam + kCamX, 1500), set16(cam + kCamSettleX, 10);
    set16(cam + kCamPendingShiftY, 2), set16(cam + kCamY, 1400), set16(cam + kCamSettleY, 4);
    set32(g_CamShake, kScript);
    struct Frame {
        uint32_t next;  // the script pointer after the frame, 0 = ended
        int16_t x, y;
    };
    const Frame frames[] = {
        {kScript + 2, 1507, 1411}, {kScript + 6, 1510, 1406}, {kScript + 8, 1510, 1406},
        {kScript + 4, 1510, 1406}, {0, 1510, 1406},           {0, 1510, 1406},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        SkrithClaw_CamApply(cam);
        EXPECT_EQ(u32(g_CamShake), frames[i].next);
        EXPECT_EQ(s16(g_CameraX), frames[i].x);
        EXPECT_EQ(s16(g_CameraY), frames[i].y);
    }
}

// Four pieces (sizes 1, 15, 15, 15; tiles t, t+2, t+18, t+34) only while
// box A overlaps the camera's band -64 ... +384.
TEST_F(SkrithClaw, FourPiecesWhileNearTheView) {
    et::rom_put_words(kRomClawPieces, {0, 0, 0, 0, 8, 0, 0, 0, 0, static_cast<uint16_t>(-32), 0, 0, 8, 0xFFE0, 0, 0});
    uint8_t* d = claw(0, 0, 0, 0);
    set16(d + kObjTile, 0x200);
    set8(d + kObjSpriteFlags, 0x06);  // palette line 2, in front
    set32(d + kObjX, 1100 * 256), set32(d + kObjY, 1600 * 256);
    set16(g_CameraX, 1000), set16(g_CameraY, 1500);
    struct Case {
        int16_t left, right;
        bool drawn;
    };
    for (const Case& c : {Case{1300, 1383, true}, Case{1384, 1400, false}, Case{900, 937, true}, Case{900, 936, false}}) {
        SCOPED_TRACE(c.left);
        open_frame();
        set16(d + kObjBoxA + kBoxLeft, c.left), set16(d + kObjBoxA + kBoxRight, c.right);
        SkrithClaw_Draw(d);
        const auto s = written();
        ASSERT_EQ(s.size(), c.drawn ? 4u : 0u);
        if (!c.drawn) continue;
        const uint16_t t = 0x8000 | 0x4000 | 0x200;
        EXPECT_EQ(s[0].size, 1u); EXPECT_EQ(s[0].attr, t);
        EXPECT_EQ(s[1].size, 15u); EXPECT_EQ(s[1].attr, t + 2);
        EXPECT_EQ(s[2].attr, t + 18); EXPECT_EQ(s[3].attr, t + 34);
        EXPECT_EQ(s[0].x, 100 + 128); EXPECT_EQ(s[0].y, 100 + 128);
        EXPECT_EQ(s[3].x, 108 + 128); EXPECT_EQ(s[3].y, 68 + 128);
    }
}

// A pair: the first claw holds still without a motion routine, the second
// drives it and is returned, in front on layer 0.  Expiring the driving
// claw expires its partner too.
TEST_F(SkrithClaw, APairIsSpawnedAndExpiresTogether) {
    uint8_t* rec = zn::host(0xFF9400);
    for (int i = 0; i < 16; ++i) set8(rec + i, 0);
    set16(rec + kPlaceX, 700), set16(rec + kPlaceY, 1632);
    uint8_t* d = SkrithClaw_Spawn(rec, 1);
    ASSERT_NE(d, nullptr);
    uint8_t* p = zn::load_ptr(d + kClawPartner);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(u32(p + kObjStateRoutine), SkrithClaw_StateHold_addr);
    EXPECT_EQ(u32(p + kClawMotion), 0u);
    EXPECT_EQ(u32(d + kObjStateRoutine), SkrithClaw_StateCue_addr);
    EXPECT_EQ(u32(d + kClawMotion), SkrithClaw_Stride_addr);
    EXPECT_EQ(s16(d + kClawBaseX), 700);
    EXPECT_EQ(s16(d + kClawBaseY), 1632 - 28);
    EXPECT_EQ(u32(d + kObjY), (1632u - 28) << 8);
    EXPECT_EQ(u8(d + kObjSpriteFlags) & kSpriteDrawKey, kSpriteDrawKey);
    EXPECT_EQ(u8(d + kObjLayer), 0u);
    SkrithClaw_Expire(d);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(p) & 0xFFFFFF, zn::addr(d) & 0xFFFFFF}));
}

// A pair needs two slots: with one free the first claw is expired again
// and no claw is returned, and the next attempt with room makes a whole
// pair.
TEST_F(SkrithClaw, APairWithoutRoomForItsSecondClawLeavesNoClaw) {
    uint8_t* rec = zn::host(0xFF9400);
    for (int i = 0; i < 16; ++i) set8(rec + i, 0);
    set16(rec + kPlaceX, 700), set16(rec + kPlaceY, 1632);
    fill_table();  // only slot 2 is free
    umt::expired.clear();
    EXPECT_EQ(SkrithClaw_Spawn(rec, 1), nullptr);
    const uint8_t* lone = kit::object_at(2);
    EXPECT_EQ(umt::expired, std::vector<uint32_t>{zn::addr(lone) & 0xFFFFFF});
    EXPECT_EQ(u16(lone + kObjStateWord) & kStateUse, 0u);

    set16(kit::object_at(3) + kObjStateWord, 0);  // a second slot free
    uint8_t* d = SkrithClaw_Spawn(rec, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(zn::load_ptr(d + kClawPartner), nullptr);
}

}  // namespace
}  // namespace skt
