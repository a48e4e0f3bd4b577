// The Skarrow boss on synthetic memory: its create, poses, motion kinds,
// hover physics, body box, wing flap and drawing, and the fight's states (the
// hornet waves, the choice of attack, the attack windows, the lever
// attack, the blink after a hit and the death fall with its palette
// noise).  The Hornet records are the Hornet tests' fixture, the elevator
// a mover record in work RAM.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/effects_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/sprite_data.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/hornet/hornet_fixture.h"
#include "tests/support/segment_list.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"
#include "tests/tarnids/space_fixture.h"

namespace {
namespace skarrow_boss_test {

using namespace space;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
using zn::s32;

constexpr uint32_t kSetupFx = et::fixture(20);
constexpr uint32_t kRec = 0xFF9800, kBig = 0xFF9880, kArea = 0xFF9900;

class Skarrow : public hnt::HornetTest {
protected:
    void SetUp() override {
        HornetTest::SetUp();
        fx.add(kSetupFx, 1);
        fx.install();
        spt::put_mover_class();
        zn::store32(rec(), kRomMoverClass);
        zn::store32(g_Elevator, kRec);
        Elevator_Start(rec(), 0, 0, kElevStartAccel);
        zn::store32(g_SpaceA1Buf, kArea);
        zn::store32(kSkarrowBigSprite, kBig);
        root_slots(zt::ClassRecord().parent(hnt::kRoot))
            .slot(kSkClassSize, SkarrowBoss_Size_addr)
            .slot(kClassCreate, SkarrowBoss_Init_addr)
            .slot(kClassUpdate, SkarrowBoss_Tick_addr)
            .slot(kClassMotion, SkarrowBoss_Move_addr)
            .slot(kClassFrame, SkarrowBoss_SetPose_addr)
            .slot(kClassDraw, SkarrowBoss_Draw_addr)
            .slot(kSkClassSetup, kSetupFx)
            .slot(kSkClassThrow, SkarrowBoss_ThrowFeathers_addr)
            .slot(kSkClassSetMotion, SkarrowBoss_SetMotion_addr)
            .place(kRomSkarrowClass);
        zn::store16(g_CameraX, 100);
        zn::store16(g_CameraY, 200);
        zn::store16(g_VramTileCursor, 0x300);
        boss = Obj_Spawn(0, zn::host(kRomSkarrowClass), 300 * 256, 400 * 256, 0);
        ASSERT_NE(boss, nullptr);
    }

    static uint8_t* rec() { return zn::host(kRec); }
    static uint8_t* big() { return zn::host(kBig); }
    static uint32_t state() { return u32(boss + kObjStateRoutine); }
    static void at(int32_t x, int32_t y) {
        zn::store32(boss + kObjX, static_cast<uint32_t>(x * 256));
        zn::store32(boss + kObjY, static_cast<uint32_t>(y * 256));
    }
    static void motion(int16_t kind) { SkarrowBoss_SetMotion(boss, kind); }
    static int16_t speed_x() { return s16(boss + kObjSpeedX); }
    static void face(bool left) {
        zn::store8(boss + kObjSpriteFlags, (u8(boss + kObjSpriteFlags) & ~kSpriteFacingLeft) | (left ? kSpriteFacingLeft : 0));
    }
    static uint16_t colour(uint32_t n) { return static_cast<uint16_t>(u16(g_PalBase + kLine2 + 2 * n)); }

    static inline uint8_t* boss = nullptr;
};

// Hidden above the view's top left with 12 health, its first states, the
// feather timer held and 61 tiles for the big sprite after the cursor.
TEST_F(Skarrow, CreatedHiddenWithItsBigSpriteAndHeldFeatherTimer) {
    EXPECT_EQ(s32(boss + kObjX), 0);
    EXPECT_EQ(s32(boss + kObjY), 100 * 256);
    EXPECT_EQ(s32(boss + kSkHomeX), 300 * 256);
    EXPECT_EQ(s32(boss + kSkHomeY), 400 * 256);
    EXPECT_EQ(s16(boss + kObjHealth), 12);
    EXPECT_EQ(u16(boss + kObjKind) & 0x1180u, 0x1180u);
    EXPECT_EQ(u8(boss + kObjSpriteFlags) & 0x07u, 0x05u) << "palette line 1, in front";
    EXPECT_EQ(state(), SkarrowBoss_Start_addr);
    EXPECT_EQ(u32(boss + kObjNormalRoutine), SkarrowBoss_Start_addr);
    EXPECT_EQ(u32(boss + kObjHealthRoutine), SkarrowBoss_Hurt_addr);
    EXPECT_EQ(u8(boss + kSkMotion), kMotionEnterLeft);
    EXPECT_EQ(s16(boss + kSkSwoopLimit), 0x1000);
    EXPECT_EQ(fx.calls_to(kSetupFx).size(), 1u);

    const uint8_t* timer = zn::load_ptr(boss + kSkFeatherTimer);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(s16(timer + kTimerState), kTimerHeld);
    EXPECT_EQ(u32(timer + kTimerRoutine), SkarrowBoss_FeatherTimer_addr);
    EXPECT_EQ(u32(timer + kTimerArgument) & 0xFFFFFF, zn::addr(boss) & 0xFFFFFF);
    EXPECT_EQ(u32(boss + kBossArea), kArea);

    EXPECT_EQ(u32(boss + kSkBigRecord), kBig);
    EXPECT_EQ(u8(big() + kRecFlags), 5u);
    EXPECT_EQ(u8(big() + kRecFrame), kNoFrame) << "shown hidden";
    EXPECT_EQ(u8(big() + kRecLoaded), kNoFrame);
    EXPECT_EQ(u32(big() + kRecTable), kRomSkarrowBigFrames);
    EXPECT_EQ(u16(big() + kRecTile), 0x300u);
    EXPECT_EQ(u16(g_VramTileCursor), 0x300u + 61);
    EXPECT_EQ(u8(boss + kObjFrame), kNoFrame);

    EXPECT_EQ(u16(g_HornetWaveTimer), 120u);
    EXPECT_EQ(u16(kSkarrowFlapTimer), 13u);
    EXPECT_EQ(u32(kSkarrowWaveCursor), kRomHornetWaves);
    EXPECT_EQ(u32(kSkarrowAttackCursor), kRomAttackScript);
}

// The own sprite below 128, the big one from 128 on with the boss's flips;
// its tiles sent again unless the frame is the loaded one, and always for
// pose 383 (frame 255), even with frame 255 loaded.
TEST_F(Skarrow, PosesShowTheOwnOrTheBigSprite) {
    struct Case {
        int16_t pose;
        uint8_t loaded;
        uint8_t own, big_frame, shown;
        bool reload;
    } cases[] = {{255, 2, 255, 255, 0, false}, {5, 2, 5, 255, 0, false}, {130, 2, 255, 2, 1, false},
                 {130, 3, 255, 2, 1, true},    {383, 255, 255, 255, 1, true}};
    face(true);
    zn::or8(boss + kObjSpriteFlags, kSpriteUpsideDown);
    for (const Case& c : cases) {
        zn::store8(big() + kRecFlags, 5);
        zn::store8(big() + kRecLoaded, c.loaded);
        zn::store16(boss + kObjStateWord, 0);
        SkarrowBoss_SetPose(boss, c.pose);
        EXPECT_EQ(u8(boss + kObjFrame), c.own) << c.pose;
        EXPECT_EQ(u8(big() + kRecFrame), c.big_frame) << c.pose;
        EXPECT_EQ(u8(boss + kSkBigShown), c.shown) << c.pose;
        if (c.shown) {
            EXPECT_EQ(u8(big() + kRecFlags), (c.reload ? 0x05u : 0x25u) | 0x18u) << c.pose;
            EXPECT_EQ((u16(boss + kObjStateWord) & kStateRedoBoxes) != 0, c.reload) << c.pose;
        }
    }
    // Without a record the boss is only hidden.
    zn::store32(boss + kSkBigRecord, 0);
    SkarrowBoss_SetPose(boss, 130);
    EXPECT_EQ(u8(boss + kObjFrame), kNoFrame);
    EXPECT_EQ(u8(boss + kSkBigShown), 0u);
}

// Kinds 1 and 10 keep the x speed's bits 0 and 3 (a mask, kept from the
// cartridge): $0400 -> 0, $0009 -> 9, -$0264 -> -8, 0 -> 0.
TEST_F(Skarrow, FallAndRecoilMaskTheXSpeed) {
    struct Case {
        int16_t before, after;
    } cases[] = {{0x0400, 0}, {0x0009, 9}, {-0x0264, -8}, {0, 0}};
    for (int16_t kind : {int16_t{kMoveFall}, int16_t{kMoveRecoil}}) {
        for (const Case& c : cases) {
            zn::store16(boss + kObjSpeedX, static_cast<uint16_t>(c.before));
            zn::store16(boss + kObjSpeedY, 0x123);
            zn::store16(boss + kObjAccelX, 7);
            motion(kind);
            EXPECT_EQ(speed_x(), c.after) << kind << " " << c.before;
            EXPECT_EQ(s16(boss + kObjSpeedY), 0);
            EXPECT_EQ(s16(boss + kObjAccelX), 0);
            EXPECT_EQ(s16(boss + kObjAccelY), kind == kMoveFall ? 4 : 0);
            EXPECT_EQ(u8(boss + kSkMotion), kMotionHover);
        }
        EXPECT_EQ(u32(boss + kObjScript), kind == kMoveFall ? kRomSkarrowFall : kRomSkarrowHurt);
    }
}

// The entries from either side (a boss facing left comes in at camera x +
// 420 and moves left), the hidden kind's choice of side, the swoop's
// heading and the other kinds' speeds.
TEST_F(Skarrow, MotionKindsSetSpeedsSideAndMode) {
    struct Case {
        int16_t kind;
        uint8_t mode_before;
        bool left_before;
        int32_t x, y;  // pixels; -1: unchanged
        bool left;
        int16_t vx, vy, ax, ay;
        uint8_t mode;
    } cases[] = {
        {kMoveDiveIn, kMotionEnterLeft, true, 0, 100, false, 0x200, 0x200, 0, 0, kMotionHover},
        {kMoveDiveIn, kMotionEnterRight, false, 520, 100, true, -0x200, 0x200, 0, 0, kMotionHover},
        {kMoveRiseIn, kMotionEnterRight, false, 520, 250, true, -0x500, 0x264, 0, -10, kMotionHover},
        {kMoveLeverRun, kMotionEnterLeft, false, 0, 260, false, 0x500, 0x270, 0, 0, kMotionHover},
        {kMoveFlyAcross, kMotionStill, true, -1, -1, true, -0x400, 0x90, -10, -20, kMotionHover},
        {kMoveFlyAcross, kMotionStill, false, -1, -1, false, 0x400, 0x90, 10, -20, kMotionHover},
        {kMoveStop, kMotionHover, false, -1, -1, false, 0, 0, 0, 0, kMotionStill},
        {kMoveHover, kMotionStill, false, -1, -1, false, 0, 0, 0, 0, kMotionHover},
        {kMoveSwoop, kMotionHover, false, -1, -1, false, 0, 0, 0, 0, kMotionSwoop},
        {11, kMotionStill, false, -1, -1, false, 0x11, 0x22, 0x33, 0x44, kMotionHover},
    };
    for (const Case& c : cases) {
        at(700, 700);
        face(c.left_before);
        zn::store8(boss + kSkMotion, c.mode_before);
        zn::store16(boss + kObjSpeedX, 0x11), zn::store16(boss + kObjSpeedY, 0x22);
        zn::store16(boss + kObjAccelX, 0x33), zn::store16(boss + kObjAccelY, 0x44);
        motion(c.kind);
        EXPECT_EQ(s32(boss + kObjX) >> 8, c.x < 0 ? 700 : c.x) << c.kind;
        EXPECT_EQ(s32(boss + kObjY) >> 8, c.y < 0 ? 700 : c.y) << c.kind;
        EXPECT_EQ((u8(boss + kObjSpriteFlags) & kSpriteFacingLeft) != 0, c.left) << c.kind;
        EXPECT_EQ(speed_x(), c.vx) << c.kind;
        EXPECT_EQ(s16(boss + kObjSpeedY), c.vy) << c.kind;
        EXPECT_EQ(s16(boss + kObjAccelX), c.ax) << c.kind;
        EXPECT_EQ(s16(boss + kObjAccelY), c.ay) << c.kind;
        EXPECT_EQ(u8(boss + kSkMotion), c.mode) << c.kind;
    }
    // The swoop from either side.
    for (bool left : {false, true}) {
        face(left);
        motion(kMoveSwoop);
        EXPECT_EQ(s16(boss + kSkSwoopSpeed), 0x350);
        EXPECT_EQ(u32(kSkarrowHeading), left ? 0xEB00u : 0x13100u);
        EXPECT_EQ(static_cast<int32_t>(u32(kSkarrowTurnRate)), left ? -0x500 : 0x500);
        EXPECT_EQ(u32(kSkarrowTurnAccel), 0u);
    }
    // Climbing: only the upward acceleration changes.
    zn::store16(boss + kObjSpeedX, 0x123);
    motion(kMoveClimb);
    EXPECT_EQ(s16(boss + kObjAccelY), -40);
    EXPECT_EQ(speed_x(), 0x123);
    // Hidden: it comes back on the side where it left, in 10 frames.
    for (int32_t x : {100 - 61, 100 - 60}) {
        at(x, 300);
        zn::store32(boss + kObjScript, kRomSkarrowHover);
        zn::store8(boss + kObjFrame, 3);
        motion(kMoveHide);
        EXPECT_EQ(u8(boss + kSkMotion), x == 39 ? kMotionEnterLeft : kMotionEnterRight) << x;
        EXPECT_EQ(s16(boss + kObjCountdown), 10);
        EXPECT_EQ(u32(boss + kObjScript), 0u);
        EXPECT_EQ(u8(boss + kObjFrame), kNoFrame);
    }
}

// Hover physics: the speeds move the boss, the bob adds its triangle wave
// (within +-100) round a home that follows while the boss is nearly still;
// the distance from home is a 16-bit difference, so far away it wraps.
TEST_F(Skarrow, HoverBobsRoundAHomeWithWrappingDistances) {
    zn::store8(boss + kSkMotion, kMotionHover);
    at(1000, 500);
    zn::store32(boss + kSkHomeX, 1000 * 256);
    zn::store32(boss + kSkHomeY, 500 * 256);
    zn::store16(boss + kSkBobAccelX, 4), zn::store16(boss + kSkBobAccelY, 3);
    zn::store16(boss + kSkBobSpeedX, 98), zn::store16(boss + kSkBobSpeedY, 0);
    zn::store16(boss + kObjSpeedX, 8), zn::store16(boss + kObjAccelX, 2);
    SkarrowBoss_Move(boss, 1);
    EXPECT_EQ(s16(boss + kSkBobSpeedX), 100) << "limited";
    EXPECT_EQ(s16(boss + kSkBobSpeedY), 3);
    EXPECT_EQ(s16(boss + kObjLastSpeedX), 8);
    EXPECT_EQ(speed_x(), 10);
    EXPECT_EQ(s32(boss + kSkHomeX), 1000 * 256 + 8) << "nearly still: home follows";
    EXPECT_EQ(s32(boss + kObjX), 1000 * 256 + 8 + 100);
    EXPECT_EQ(s32(boss + kObjY), 500 * 256 + 3);

    // Moving fast 128 px right of home: the low words' difference wraps to
    // -32768, so the bob accelerates right, away from home.
    zn::store32(boss + kObjX, 0x0000FF40);
    zn::store32(boss + kSkHomeX, 0x00008040);
    zn::store16(boss + kObjSpeedX, 0x100), zn::store16(boss + kObjAccelX, 0);
    zn::store16(boss + kObjLastSpeedX, 0x100);
    zn::store16(boss + kSkBobAccelX, -4);
    SkarrowBoss_Move(boss, 1);
    EXPECT_EQ(s16(boss + kSkBobAccelX), 4);
    EXPECT_EQ(s32(boss + kSkHomeX), 0x00008040) << "moving: home stays";
    // 100 px right of home without a wrap: back toward home, and the turn
    // about brings the home along; the next step, moving on, leaves it
    // 156 units behind: forward again.
    zn::store32(boss + kObjX, (1100 << 8) - 0x100);
    zn::store32(boss + kSkHomeX, 1000 << 8);
    zn::store16(boss + kObjSpeedX, 0x100), zn::store16(boss + kObjAccelX, -0x200);
    SkarrowBoss_Move(boss, 1);
    EXPECT_EQ(s16(boss + kSkBobAccelX), -4);
    EXPECT_EQ(s32(boss + kSkHomeX), 1100 << 8) << "turned about";
    EXPECT_EQ(s16(boss + kSkBobSpeedX), 100);
    SkarrowBoss_Move(boss, 1);
    EXPECT_EQ(s16(boss + kObjLastSpeedX), -0x100);
    EXPECT_EQ(s32(boss + kSkHomeX), 1100 << 8);
    EXPECT_EQ(s16(boss + kSkBobAccelX), 4);

    // Modes other than hover and swoop do not move.
    zn::store8(boss + kSkMotion, kMotionStill);
    const uint32_t x = u32(boss + kObjX);
    SkarrowBoss_Move(boss, 1);
    EXPECT_EQ(u32(boss + kObjX), x);
}

// While the big sprite stands for the boss its body box follows the loaded
// frame's box-B offsets, mirrored with the record's flips; the wing flap
// sounds every 13 frames on own frame 1.
TEST_F(Skarrow, TickFollowsTheBigFrameAndFlaps) {
    zt::FrameTable frames(24);
    frames.frame({}).frame({.box_b = {-10, -20, 6, 4}});
    frames.place(kRomSkarrowBigFrames);
    zn::store16(boss + kObjStateDelay, 255);  // the state holds
    zn::store8(boss + kSkMotion, kMotionStill);
    zn::store16(boss + kObjStateWord, kStateInPlay);
    struct Case {
        uint8_t flags;
        int16_t top, left, bottom, right;
    } cases[] = {{0x00, 80, 190, 104, 206}, {0x10, 80, 194, 104, 210}, {0x08, 96, 190, 120, 206}};
    for (const Case& c : cases) {
        at(200, 100);
        zn::store8(boss + kSkBigShown, 1);
        zn::store8(big() + kRecLoaded, 1);
        zn::store8(big() + kRecFlags, c.flags);
        SkarrowBoss_Tick(boss);
        EXPECT_EQ(s16(boss + kObjBoxB + kBoxTop), c.top) << int(c.flags);
        EXPECT_EQ(s16(boss + kObjBoxB + kBoxLeft), c.left) << int(c.flags);
        EXPECT_EQ(s16(boss + kObjBoxB + kBoxBottom), c.bottom) << int(c.flags);
        EXPECT_EQ(s16(boss + kObjBoxB + kBoxRight), c.right) << int(c.flags);
    }
    // Not shown, or no frame loaded: the box stays.
    for (auto [shown, loaded] : {std::pair<uint8_t, uint8_t>{0, 1}, {1, kNoFrame}}) {
        zn::store16(boss + kObjBoxB + kBoxTop, 7);
        zn::store8(boss + kSkBigShown, shown);
        zn::store8(big() + kRecLoaded, loaded);
        SkarrowBoss_Tick(boss);
        EXPECT_EQ(s16(boss + kObjBoxB + kBoxTop), 7);
    }

    zn::store8(boss + kSkBigShown, 0);
    zn::store16(kSkarrowFlapTimer, 2);
    zn::store8(boss + kObjFrame, 1);
    std::vector<int> flaps;
    const size_t before = songs().size();
    for (int f = 1; f <= 30; ++f) {
        const size_t heard = songs().size();
        SkarrowBoss_Tick(boss);
        if (songs().size() > heard) flaps.push_back(f);
    }
    EXPECT_EQ(flaps, (std::vector<int>{2, 15, 28}));
    EXPECT_EQ(songs()[before + 1], ft::play(kFlapSound));
    zn::store8(boss + kObjFrame, 0);
    for (int f = 0; f < 20; ++f) SkarrowBoss_Tick(boss);
    EXPECT_EQ(u16(kSkarrowFlapTimer), 0u) << "not below 0";
    EXPECT_EQ(songs().size(), before + 6) << "no flap on another frame";
}

// The drawing: a blinking boss shows on odd level frames only; a running
// script whose first byte has both bits $30 draws it +74 (a signed word,
// pixels x 256) higher, bit $20 alone that far to the left; the big sprite
// while it stands for the boss with a frame, else the own sprite.
TEST_F(Skarrow, DrawBlinksShiftsByTheScriptAndPicksTheSprite) {
    constexpr uint32_t kOwnFrames = 0x3F0000, kScript = 0x3F1000;
    constexpr uint16_t kOwnTile = 0x100, kBigTile = 0x200;
    // One 2 x 2-cell piece at (-8, -16) in both tables, its tiles in VRAM.
    zt::box_frames(1, {-8, -16, 8, 0}).place(kOwnFrames);
    zt::box_frames(1, {-8, -16, 8, 0}).place(kRomSkarrowBigFrames);
    zn::store8(boss + kObjSpriteFlags, kFlagLoaded | 1);
    zn::store8(boss + kObjFrame, 0);
    zn::store32(boss + kObjFrameTable, kOwnFrames);
    zn::store16(boss + kObjTile, kOwnTile);
    zn::store8(boss + kObjLoadedFrame, 0);
    zn::store8(boss + kObjFirstChild, kNoObject);
    zt::SpriteRecord{.flags = kFlagLoaded | 1, .frame = 0, .table = kRomSkarrowBigFrames, .tile = kBigTile, .loaded = 0}
        .place(kBig);
    constexpr int kNone = -1;
    struct Case {
        bool blink;
        uint16_t level_frame;
        int script;  // its first byte; kNone: no script runs
        uint8_t shown, big_frame;
        int drawn_tile;  // kNone: nothing drawn
        int16_t x, y;    // the piece's place in the sprite list
    } cases[] = {
        {false, 2, kNone, 0, kNoFrame, kOwnTile, 280, 242},  {true, 2, kNone, 0, kNoFrame, kNone, 0, 0},
        {true, 3, kNone, 0, kNoFrame, kOwnTile, 280, 242},   {false, 2, 0x30, 0, kNoFrame, kOwnTile, 280, 245},
        {false, 2, 0xB0, 0, kNoFrame, kOwnTile, 280, 245},   {false, 2, 0x20, 0, kNoFrame, kOwnTile, 283, 242},
        {false, 2, 0x10, 0, kNoFrame, kOwnTile, 280, 242},   {false, 2, 0x30, 1, 0, kBigTile, 280, 245},
        {false, 2, kNone, 1, kNoFrame, kOwnTile, 280, 242},  {false, 2, kNone, 0, 0, kOwnTile, 280, 242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blink << " " << c.level_frame << " " << c.script << " "
                                        << int(c.shown) << " " << int(c.big_frame));
        at(260, 330);  // (160, 130) in the view
        zn::store16(boss + kObjKind, kSkarrowKind | (c.blink ? kKindBlink : 0));
        zn::store16(g_LevelFrame, c.level_frame);
        if (c.script != kNone) et::rom_put(kScript, {static_cast<uint8_t>(c.script), 0});
        zn::store32(boss + kObjScript, c.script == kNone ? 0 : kScript);
        zn::store16(boss + kObjScriptOffset, static_cast<uint16_t>(-0x300));  // 3 px down or right
        zn::store8(boss + kSkBigShown, c.shown);
        zn::store8(big() + kRecFrame, c.big_frame);
        open_frame(1);  // a frame's first sprite is the level loop's
        SkarrowBoss_Draw(boss);
        const auto e = written();
        if (c.drawn_tile == kNone) {
            EXPECT_EQ(e.size(), 1u);
            continue;
        }
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[1].attr & 0x7FF, c.drawn_tile);
        EXPECT_EQ(e[1].x, c.x);
        EXPECT_EQ(e[1].y, c.y);
    }
}

// Phase 1: a wave when its timer runs out and fewer than two hornets are
// in play (a wave due meanwhile waits and is tried every frame); the
// table starts again after its end; at half height the boss music.
TEST_F(Skarrow, HornetWavesKeepAtMostTwoHornetsUntilHalfHeight) {
    et::rom_put(kRomHornetWaves, {2, 0, 5, 0, 3, 1, 2, 0, 0, 0, 7, 0, 255, 0, 0, 0});
    SkarrowBoss_Start(boss);
    EXPECT_EQ(state(), SkarrowBoss_HornetWaves_addr);
    EXPECT_EQ(s16(boss + kSkBobAccelX), 4);
    EXPECT_EQ(s16(boss + kSkBobAccelY), 3);
    zn::store16(g_HornetWaveTimer, 1);
    const uint32_t record_at = zn::a7_get() - kWaveRecordBytes;
    for (uint32_t i = 0; i < kWaveRecordBytes; ++i) zn::store8(zn::host(record_at + i), 0xEE);

    auto hornets = [] { return wk::objects_of(hornet::kRomHornet); };
    SkarrowBoss_HornetWaves(boss);
    ASSERT_EQ(hornets().size(), 1u);
    uint8_t* first = hornets()[0];
    EXPECT_EQ(s32(first + kObjX) >> 8, 110);
    EXPECT_EQ(s32(first + kObjY) >> 8, 200 - 20);
    EXPECT_EQ(u16(first + hornet::kHornetType), 2u);
    EXPECT_EQ(u16(zn::host(record_at)), 0u) << "word +0 of the record";
    EXPECT_EQ(s16(zn::host(record_at + 2)), 110);
    EXPECT_EQ(s16(zn::host(record_at + 4)), 180);
    EXPECT_EQ(u16(zn::host(record_at + 14)), 0u);
    EXPECT_EQ(s16(g_HornetWaveTimer), 5);
    EXPECT_EQ(u32(kSkarrowWaveCursor), kRomHornetWaves + 4);

    for (int i = 0; i < 5; ++i) SkarrowBoss_HornetWaves(boss);
    ASSERT_EQ(hornets().size(), 2u);
    EXPECT_EQ(s32(hornets()[1] + kObjX) >> 8, 370);
    EXPECT_EQ(u16(hornets()[1] + hornet::kHornetType), 3u);
    // Due after 2 frames, but two are alive: it waits.
    for (int i = 0; i < 4; ++i) SkarrowBoss_HornetWaves(boss);
    EXPECT_EQ(hornets().size(), 2u);
    EXPECT_LE(s16(g_HornetWaveTimer), 0);
    Obj_Delete(first);
    SkarrowBoss_HornetWaves(boss);
    ASSERT_EQ(hornets().size(), 2u);
    EXPECT_EQ(s16(g_HornetWaveTimer), 7);
    EXPECT_EQ(u32(kSkarrowWaveCursor), kRomHornetWaves) << "after the table's end, its start";
    EXPECT_EQ(state(), SkarrowBoss_HornetWaves_addr);

    // Half height: the stage songs give way to the boss's.
    zn::store32(rec() + kElevPosition, kBossMusicFrom - 1);
    SkarrowBoss_HornetWaves(boss);
    EXPECT_EQ(state(), SkarrowBoss_HornetWaves_addr);
    const size_t before = songs().size();
    zn::store32(rec() + kElevPosition, kBossMusicFrom);
    SkarrowBoss_HornetWaves(boss);
    EXPECT_EQ(state(), SkarrowBoss_Decide_addr);
    EXPECT_EQ(s16(boss + kObjCountdown), 10);
    const std::vector<ft::Song> heard = songs();
    EXPECT_EQ(std::vector<ft::Song>(heard.begin() + static_cast<long>(before), heard.end()),
              (std::vector<ft::Song>{ft::stop(62), ft::stop(60), ft::stop(61), ft::play(61)}));
}

// The lever only while the elevator climbs and bit 5 of the frame counter
// is set; otherwise the script: 1 dives, 2 rises, anything else crosses,
// 255 starts it again.
TEST_F(Skarrow, DecidesTheLeverOrTheScriptsAttack) {
    et::rom_put(kRomAttackScript, {1, 2, 7, 255});
    struct Case {
        uint8_t climbing;
        uint32_t counter;
        uint32_t cursor;
        uint32_t state, cursor_after;
    } cases[] = {
        {1, 0x20, 0, SkarrowBoss_LeverRun_addr, 0},  {1, 0x1F, 0, SkarrowBoss_DiveIn_addr, 1},
        {0, 0x20, 1, SkarrowBoss_RiseThrow_addr, 2}, {0, 0x3F, 2, SkarrowBoss_FlyOff_addr, 3},
        {0, 0, 3, SkarrowBoss_DiveIn_addr, 1},
    };
    for (const Case& c : cases) {
        zn::store8(rec() + kElevClimbing, c.climbing);
        zn::store32(g_FrameCounter, c.counter);
        zn::store32(kSkarrowAttackCursor, kRomAttackScript + c.cursor);
        zn::store16(boss + kObjCountdown, 0);
        SkarrowBoss_Decide(boss);
        EXPECT_EQ(state(), c.state) << c.counter << " " << c.cursor;
        EXPECT_EQ(u32(kSkarrowAttackCursor), kRomAttackScript + c.cursor_after) << c.cursor;
    }
    zn::store16(boss + kObjCountdown, 3);
    zn::store32(boss + kObjStateRoutine, 0);
    SkarrowBoss_Decide(boss);
    EXPECT_EQ(state(), SkarrowBoss_Decide_addr) << "waits while +110 runs";
}

// The windows: the fly-off 61 px outside the view on either side, the
// rise-throw at 101 px below its top, the lever's (|x - 240| < 60,
// |y - 408| < 40) and the lever run's way out past the view.
TEST_F(Skarrow, AttackWindows) {
    zn::store16(g_CameraX, 1000);
    struct Fly {
        int32_t x;
        bool leaves;
    } flies[] = {{939, true}, {940, false}, {1380, false}, {1381, true}};
    for (const Fly& f : flies) {
        at(f.x, 300);
        Timer_Start(zn::load_ptr(boss + kSkFeatherTimer));
        SkarrowBoss_FlyOff(boss);
        EXPECT_EQ(state(), f.leaves ? SkarrowBoss_Decide_addr : SkarrowBoss_FlyOff_addr) << f.x;
        EXPECT_EQ(s16(zn::load_ptr(boss + kSkFeatherTimer) + kTimerState), f.leaves ? kTimerHeld : kTimerStarting);
    }

    zn::store16(g_CameraX, 0);
    zn::store16(g_CameraY, 200);
    at(300, 300);
    SkarrowBoss_RiseThrow(boss);
    EXPECT_EQ(state(), SkarrowBoss_RiseThrow_addr);
    const size_t before = songs().size();
    at(300, 301);
    Timer_Hold(zn::load_ptr(boss + kSkFeatherTimer));
    SkarrowBoss_RiseThrow(boss);
    EXPECT_EQ(state(), SkarrowBoss_FlyOff_addr);
    EXPECT_EQ(s16(boss + kObjAccelY), -40);
    EXPECT_EQ(s16(zn::load_ptr(boss + kSkFeatherTimer) + kTimerState), kTimerStarting);
    EXPECT_EQ(zn::s32(zn::host(kArea + kFeathers) + kFeatherY), (301 - 50) * 256) << "the fan thrown";
    EXPECT_EQ(songs().back(), ft::play(kThrowSound));
    EXPECT_EQ(songs().size(), before + 2);

    struct Lever {
        int32_t x, y;
        bool left;
        uint32_t state;
    } levers[] = {
        {181, 369, false, SkarrowBoss_LeverLand_addr}, {299, 447, true, SkarrowBoss_LeverLand_addr},
        {180, 408, false, SkarrowBoss_LeverRun_addr},  {240, 448, false, SkarrowBoss_LeverRun_addr},
        {380, 300, false, SkarrowBoss_LeverRun_addr},  {381, 300, false, SkarrowBoss_FlyOff_addr},
        {-60, 300, true, SkarrowBoss_LeverRun_addr},   {-61, 300, true, SkarrowBoss_FlyOff_addr},
        {-61, 300, false, SkarrowBoss_LeverRun_addr},
    };
    for (const Lever& l : levers) {
        at(l.x, l.y);
        face(l.left);
        SkarrowBoss_LeverRun(boss);
        EXPECT_EQ(state(), l.state) << l.x << ", " << l.y;
    }
}

// The lever attack: the landing beside the lever (on the side it came
// from), the held states that the scripts release, and the throw that
// sends a climbing elevator down.
TEST_F(Skarrow, LeverAttackLandsAndThrowsTheLever) {
    wk::put_fg_map(8, 12, 7);
    // A sloping floor below the lever: the boss stands on its higher end.
    zt::SegmentLevel{.first = zt::SegmentList().floor(200, 440, 280, 430).place(0x238000), .width = 512, .height = 512}
        .load();
    for (auto [x, want, left] : {std::tuple{0xF0FF, kLandLeftX, false}, std::tuple{0xF100, kLandRightX, true}}) {
        zn::store32(boss + kObjX, static_cast<uint32_t>(x));
        zn::store32(boss + kObjY, 400 * 256);
        zn::store16(boss + kObjSpeedX, 0x500);
        SkarrowBoss_LeverLand(boss);
        EXPECT_EQ(s32(boss + kObjX), want);
        EXPECT_EQ(s32(boss + kObjY), 430 * 256);
        EXPECT_EQ((u8(boss + kObjSpriteFlags) & kSpriteFacingLeft) != 0, left);
        EXPECT_EQ(speed_x(), 0);
        EXPECT_EQ(u8(boss + kSkMotion), kMotionStill);
        EXPECT_EQ(u32(boss + kObjScript), kRomSkarrowLand);
        EXPECT_EQ(u16(boss + kObjStateDelay), 255u);
        EXPECT_EQ(state(), SkarrowBoss_LeverReach_addr);
    }
    zn::store16(boss + kObjStateDelay, 0);
    SkarrowBoss_LeverReach(boss);
    EXPECT_EQ(u32(boss + kObjScript), kRomSkarrowReach);
    EXPECT_EQ(u16(boss + kObjStateDelay), 255u);
    EXPECT_EQ(state(), SkarrowBoss_LeverPull_addr);

    zn::store16(boss + kObjStateDelay, 0);
    SkarrowBoss_LeverPull(boss);
    EXPECT_EQ(u8(rec() + kElevClimbing), 0u) << "sent down";
    EXPECT_EQ(s16(rec() + kElevCooldown), 26);
    EXPECT_EQ(u16(wk::fg_place(kLeverColumn, kLeverRow)), 7u | 0x200);
    EXPECT_EQ(songs().back(), ft::play(kLeverSound));
    EXPECT_EQ(state(), SkarrowBoss_FlyOff_addr);
    EXPECT_EQ(s16(boss + kObjAccelY), -20) << "flying across";
}

// A hit: off both hit lists, twelve blinks of the flash and normal colours
// every third frame, the thirteenth run with the normal colours; with
// health left back on the lists to fly off, else the fall.
TEST_F(Skarrow, HitBlinksTwelveTimes) {
    for (int16_t health : {int16_t{4}, int16_t{0}}) {
        zn::store16(boss + kObjKind, kSkarrowKind);
        zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
        zn::store_addr32(boss + kObjAttackNode, Coll_HitListAdd(boss, g_HitListEnemyAtk));
        zn::store16(boss + kObjHealth, static_cast<uint16_t>(health));
        Timer_Start(zn::load_ptr(boss + kSkFeatherTimer));
        zn::store16(boss + kObjSpeedX, 0x0400);
        const size_t before = songs().size();
        SkarrowBoss_Hurt(boss);
        EXPECT_EQ(u16(boss + kObjKind) & kKindNoBody, kKindNoBody);
        EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
        EXPECT_EQ(u32(g_HitListEnemyAtk), 0u);
        EXPECT_EQ(u32(boss + kObjBodyNode), 0u);
        EXPECT_EQ(songs().back(), ft::play(health ? kHurtSound : kDeathSound));
        EXPECT_EQ(songs().size(), before + 2);
        EXPECT_EQ(s16(zn::load_ptr(boss + kSkFeatherTimer) + kTimerState), health ? kTimerStarting : kTimerHeld);
        EXPECT_EQ(s16(boss + kObjAccelY), health ? 0 : 4);
        EXPECT_EQ(speed_x(), 0);
        EXPECT_EQ(state(), SkarrowBoss_Blink_addr);

        zn::store32(boss + kObjScript, kRomSkarrowHurt);  // the hit's script runs
        for (int run = 1; run <= 12; ++run) {
            zn::store16(boss + kObjStateDelay, 0);
            SkarrowBoss_Blink(boss);
            EXPECT_EQ(u16(boss + kObjStateDelay), 2u);
            EXPECT_EQ(colour(2), run % 2 ? 0x462u : 0x2u) << run;
            EXPECT_EQ(colour(4), run % 2 ? 0x886u : 0x24u) << run;
            EXPECT_EQ(u8(g_PalBaseDirty), 1u);
            EXPECT_EQ(state(), SkarrowBoss_Blink_addr);
        }
        // The hit's script has ended: the boss flies across meanwhile.
        zn::store32(boss + kObjScript, 0);
        SkarrowBoss_Blink(boss);
        EXPECT_EQ(colour(1), 0u);
        EXPECT_EQ(colour(3), 0x22u);
        EXPECT_EQ(s16(boss + kObjAccelY), -20);
        if (health) {
            EXPECT_EQ(state(), SkarrowBoss_FlyOff_addr);
            EXPECT_EQ(u16(boss + kObjKind) & kKindNoBody, 0u);
            EXPECT_EQ(zn::load_ptr(zn::load_ptr(g_HitListEnemyBody) + kHitObject), boss);
            EXPECT_EQ(zn::load_ptr(zn::load_ptr(g_HitListEnemyAtk) + kHitObject), boss);
        } else {
            EXPECT_EQ(state(), SkarrowBoss_Dying_addr);
            EXPECT_EQ(u32(g_HitListEnemyBody), 0u) << "cannot be hit again";
            EXPECT_EQ(u32(g_HitListEnemyAtk), 0u);
        }
        Coll_InitHitLists();
    }
}

// The death fall: palette line 2 from the cartridge at the frame counter's
// offset (modulo $3FFFE0), explosions in runs whose counter has bits 0 and
// 1 set; below the view the exit timer of 240 and the elevator sent up.
TEST_F(Skarrow, DyingFallsInPaletteNoiseAndSendsTheElevatorUp) {
    std::vector<uint8_t> noise(32);
    for (uint8_t i = 0; i < 32; ++i) noise[i] = static_cast<uint8_t>(0x40 + i);
    et::rom_put(0x1200, noise);
    at(300, 200 + 304);
    for (uint32_t counter : {0x1200u, 0x1200u + kNoiseSourceEnd}) {
        for (uint32_t i = 0; i < 32; ++i) zn::store8(g_PalBase + kLine2 + i, 0);
        zn::store32(g_FrameCounter, counter);
        SkarrowBoss_Dying(boss);
        for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(u8(g_PalBase + kLine2 + i), noise[i]) << std::hex << counter;
        EXPECT_EQ(state(), SkarrowBoss_Dying_addr);
        EXPECT_EQ(u16(boss + kObjStateDelay), 2u);
    }
    auto explosions = [] {
        int n = 0;
        for (uint32_t s = 0; s < kExplosionCount; ++s) n += u32(g_Explosions + kExplosionBytes * s + kExplTimer) != 0;
        return n;
    };
    EXPECT_EQ(explosions(), 0);
    for (uint32_t counter = 4; counter < 12; ++counter) {
        zn::store32(g_FrameCounter, counter);
        SkarrowBoss_Dying(boss);
    }
    EXPECT_EQ(explosions(), 2) << "counters 7 and 11";

    struct Case {
        uint8_t climbing;
        int16_t speed;
        uint8_t climbing_after;
        int16_t speed_after;
    } cases[] = {{0, -0x300, 1, 120}, {1, 0x200, 1, 0x200}};
    for (const Case& c : cases) {
        zn::store8(rec() + kElevClimbing, c.climbing);
        zn::store16(rec() + kElevSpeed, static_cast<uint16_t>(c.speed));
        zn::store16(rec() + kElevCooldown, 0);
        zn::store16(g_SceneExitTimer, 0);
        zn::store32(boss + kObjScript, kRomSkarrowFall);
        zn::store8(boss + kObjFrame, 2);
        at(300, 200 + 305);
        SkarrowBoss_Dying(boss);
        EXPECT_EQ(state(), SkarrowBoss_Dead_addr);
        EXPECT_EQ(u32(boss + kObjScript), 0u);
        EXPECT_EQ(u8(boss + kObjFrame), kNoFrame);
        EXPECT_EQ(u16(g_SceneExitTimer), 240u);
        EXPECT_EQ(u8(rec() + kElevClimbing), c.climbing_after);
        EXPECT_EQ(s16(rec() + kElevSpeed), c.speed_after);
        EXPECT_EQ(s16(rec() + kElevAccel), 120);
    }
    // Dead: the noise goes on without explosions.
    const int before = explosions();
    zn::store32(g_FrameCounter, 0x1203);
    SkarrowBoss_Dead(boss);
    EXPECT_EQ(u8(g_PalBase + kLine2), noise[3]);
    EXPECT_EQ(explosions(), before);
    EXPECT_EQ(state(), SkarrowBoss_Dead_addr);
    EXPECT_EQ(u16(boss + kObjStateDelay), 2u);
}

}  // namespace skarrow_boss_test
}  // namespace
