// Siberia B1's routines on synthetic memory: the drift script and the
// overlay's frame choice, the camera's scroll, the attract timeout, and the
// shard pool (its random draws, bounces, removal and drawing).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "extensions/widescreen.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/siberia_b1_data.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/sprite_art.h"

namespace {
namespace siberia_b1_test {

using namespace siberia;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }

void put_sine_table() {
    std::vector<uint16_t> sine;
    for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
    et::rom_put_words(kRomSineTable, sine);
}

class SiberiaB1 : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        put_sine_table();
    }

    // The drift from its start as the set-up leaves it.
    static void start_drift() {
        zn::store16(kSiberiaDriftAngle, kStartAngle);
        zn::store16(kSiberiaDriftSpeed, kStartSpeed);
        zn::store16(kSiberiaAngleStep, 0);
        zn::store16(kSiberiaSpeedStep, 0);
        zn::store16(kSiberiaDriftWait, 0);
        zn::store32(kSiberiaDriftCursor, kRomDriftScript);
    }
    // One frame of the drift as the frame hook runs it: the wait counted
    // down, then the drift's step.
    static void drift_frame() {
        if (s16(kSiberiaDriftWait) > 0) zn::store16(kSiberiaDriftWait, u16(kSiberiaDriftWait) - 1);
        SiberiaB1_StepDrift();
    }
};

// Records (wait, angle, speed): one reached at once, one toward angle 0
// (sound 33), one toward 55 (sound 32), then the end marker.
TEST_F(SiberiaB1, DriftFollowsItsScriptAndLoops) {
    et::rom_put_words(kRomDriftScript, {2, 30, 0x600, 0, 3, 0, 0x700, 0, 1, 55, 0x680, 0, 0x8000, 0, 0, 0});
    start_drift();
    std::vector<std::pair<int, int>> seen;  // (angle, speed) each time either changes
    int widest_step = 0;
    std::vector<int> wraps;
    for (int frame = 1; frame <= 130; ++frame) {
        const uint32_t cursor = u32(kSiberiaDriftCursor);
        drift_frame();
        const std::pair<int, int> now{s16(kSiberiaDriftAngle), s16(kSiberiaDriftSpeed)};
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        widest_step = std::max(widest_step, std::abs(static_cast<int>(s16(kSiberiaAngleStep))));
        if (u32(kSiberiaDriftCursor) == kRomDriftScript && cursor != kRomDriftScript) wraps.push_back(frame);
        if (frame == 1) {
            // 6 pixels a frame at 30 degrees: cos 30 x 6 = 5.2, sin 30 x 6 = 3.
            EXPECT_EQ(s16(g_BgOffsetX), 5);
            EXPECT_EQ(s16(g_BgOffsetY), -3);
        }
    }
    const std::vector<std::pair<int, int>> want = {
        {30, 0x600}, {25, 0x680}, {20, 0x700}, {15, 0x700}, {10, 0x700}, {5, 0x700}, {0, 0x700},
        {5, 0x680},  {10, 0x680}, {15, 0x680}, {20, 0x680}, {25, 0x680}, {30, 0x680}, {35, 0x680},
        {40, 0x680}, {45, 0x680}, {50, 0x680}, {55, 0x680}, {50, 0x600}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(widest_step, kMaxAngleStep);
    EXPECT_EQ(wraps, std::vector<int>{126});  // the end marker sends it back to the first record
    // Angle 0 restarts the high loop, 55 the low one.
    const std::vector<ft::Song> sounds = {ft::stop(32), ft::stop(33), ft::play(33),
                                          ft::stop(33), ft::stop(32), ft::play(32)};
    EXPECT_EQ(songs(), sounds);
}

// The overlay's art frame by speed and angle.
TEST_F(SiberiaB1, OverlayFrameFollowsTheDrift) {
    zt::FrameTable art(24);
    for (int f = 0; f < 5; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    art.place(kRomOverlayArt);
    Spr_InitRecord(kSiberiaOverlaySprite, 1, zn::host(kRomOverlayArt), 0, kOverlayPalette, 0x200, 1);
    struct Case {
        int16_t speed, angle;
        uint16_t frame;
    };
    const Case cases[] = {{0x8FF, 5, 0}, {0x900, 5, 1},  {0x900, 10, 1}, {0x900, 11, 2}, {0x900, 34, 2},
                          {0x900, 35, 3}, {0x900, 54, 3}, {0x900, 55, 4}, {0x900, 84, 4}, {0x900, 85, 0},
                          {0x900, -1, 0}, {0xA00, 0, 1}};
    for (const Case& c : cases) {
        zn::store16(kSiberiaDriftSpeed, static_cast<uint16_t>(c.speed));
        zn::store16(kSiberiaDriftAngle, static_cast<uint16_t>(c.angle));
        SiberiaB1_UpdateDriftTiles();
        EXPECT_EQ(u16(kSiberiaOverlayFrame), c.frame) << c.speed << " " << c.angle;
        EXPECT_EQ(u8(kSiberiaOverlaySprite + kRecFrame), c.frame) << c.speed << " " << c.angle;
    }
    // New art only when the choice changes: art thrown away stays away
    // while the choice is kept, and comes with the next change.
    Spr_InvalidateFrame(kSiberiaOverlaySprite);
    SiberiaB1_UpdateDriftTiles();  // frame 1 again
    EXPECT_EQ(u8(kSiberiaOverlaySprite + kRecLoaded), 0xFFu);
    zn::store16(kSiberiaDriftAngle, 20);
    SiberiaB1_UpdateDriftTiles();
    EXPECT_EQ(u8(kSiberiaOverlaySprite + kRecLoaded), 2u);
}

// The scroll: the overlay moves by the drift on top of the camera and
// wraps on its plane; the camera is kept within its limits, with the 16:9
// margin narrowing them (both the middle when the margin is too wide).
TEST_F(SiberiaB1, CamScrollWrapsTheOverlayAndClampsTheCamera) {
    uint8_t* cam = zn::host(0xFF9100);
    for (int i = 0; i < 100; ++i) zn::store8(cam + i, 0);
    zn::store16(g_CamMinX, 0), zn::store16(g_CamMaxX, 100), zn::store16(g_CamMinY, 0), zn::store16(g_CamMaxY, 500);
    zn::store16(g_BgScrollFactorX, 256), zn::store16(g_BgScrollFactorY, 256);
    zn::store16(cam + kCamX, 40), zn::store16(cam + kCamY, 30);
    zn::store16(g_FgScrollX, 0x1FE), zn::store16(g_FgScrollY, 0xFE);
    zn::store16(g_BgScrollX, 40), zn::store16(g_BgScrollY, 30);
    zn::store16(g_BgOffsetX, 5), zn::store16(g_BgOffsetY, 3);
    SiberiaB1_CamScroll(cam);
    EXPECT_EQ(s16(g_CameraX), 40);
    EXPECT_EQ(s16(g_CameraY), 30);
    EXPECT_EQ(u16(g_FgScrollX), (0x1FE + 5) & 0x1FF);
    EXPECT_EQ(u16(g_FgScrollY), (0xFE + 3) & 0xFF);
    // Past the right limit; then the wide view with a margin wider than
    // half the range: the middle.
    zn::store16(cam + kCamX, 300);
    SiberiaB1_CamScroll(cam);
    EXPECT_EQ(s16(g_CameraX), 100);
    ek::WideView wide("80");
    ASSERT_GT(ws_gameplay_margin(), 50);
    SiberiaB1_CamScroll(cam);
    EXPECT_EQ(s16(g_CameraX), 50);
    EXPECT_EQ(s16(g_CameraX), cam_wide_max_x());
    EXPECT_EQ(s16(g_CameraX), cam_wide_min_x());
}

// The attract timeout in the frame hook: its expiry chooses the logo scene;
// a button held on that very frame still ends it (and sets bit 1 once the
// game was seen), an absent pad is no press, and an earlier press disarms.
TEST_F(SiberiaB1, AttractTimeoutEndsTheSceneUnlessTouched) {
    et::rom_put_words(kRomDriftScript, {0, 30, 0x600, 0, 0x8000, 0, 0, 0});
    struct Case {
        uint16_t timeout, pad1, pad2, progress;
        uint16_t exit, progress_after, timeout_after;
    };
    const Case cases[] = {
        {2, 0, 0, 0, 0, 0, 1},                    // counts down
        {1, 0, 0, 0, 1, 0, 0},                    // expires
        {1, 0x0080, 0, 1, 1, 3, 0},               // a press on the last frame: still ends, bit 1 set
        {1, 0x8000, 0x8000, 1, 1, 1, 0},          // absent pads are no press
        {5, 0, 0x0010, 1, 0, 3, 0},               // pad 2 pressed earlier: disarmed
        {5, 0x0001, 0, 0, 0, 0, 0},               // without bit 0, bit 1 stays clear
    };
    for (const Case& c : cases) {
        start_drift();
        zn::store16(kSiberiaAttractTimeout, c.timeout);
        zn::store16(g_Pad1Raw, c.pad1), zn::store16(g_Pad2Raw, c.pad2);
        zn::store16(g_ProgressFlags, c.progress);
        zn::store16(g_SceneExitTimer, 0), zn::store16(g_SceneIndex, 0), zn::store8(g_SceneIndexSet, 0);
        zn::store8(g_ScnLogoAndDemo, 9);
        SiberiaB1_FrameHook();
        EXPECT_EQ(u16(g_SceneExitTimer), c.exit) << c.timeout << " " << c.pad1;
        EXPECT_EQ(u8(g_SceneIndexSet), c.exit);
        EXPECT_EQ(u16(g_SceneIndex), c.exit ? 9u : 0u);
        EXPECT_EQ(u16(g_ProgressFlags), c.progress_after) << c.timeout << " " << c.pad1;
        EXPECT_EQ(u16(kSiberiaAttractTimeout), c.timeout_after);
    }
}

// --- The shards ------------------------------------------------------------------------------

constexpr uint32_t kPool = 0xFF9400;

class Shards : public SiberiaB1 {
protected:
    void SetUp() override {
        SiberiaB1::SetUp();
        zn::store32(kSiberiaShardTimer, 1);  // a pool with its timer
        SiberiaB1_InitShards(zn::host(kPool));
        // The shard art: tile $300.
        zn::store16(kSiberiaShardArt, 2);
        zn::store16(g_SpriteDefs + 2 * kSpriteRecordBytes + kRecTile, 0x300);
    }
    static uint8_t* shard(int i) { return zn::host(kPool + kShardBytes * i); }
    static int count() { return u16(kSiberiaShardCount); }
    // A shard placed by hand.
    static uint8_t* put(int32_t x, int32_t y, int16_t vx, int16_t vy, int8_t stage, uint8_t flip = 0) {
        uint8_t* s = SiberiaB1_AllocShard();
        zn::store32(s + kShardX, static_cast<uint32_t>(x));
        zn::store32(s + kShardY, static_cast<uint32_t>(y));
        zn::store16(s + kShardSpeedX, static_cast<uint16_t>(vx));
        zn::store16(s + kShardSpeedY, static_cast<uint16_t>(vy));
        zn::store16(s + kShardGravity, 32);
        zn::store8(s + kShardStage, static_cast<uint8_t>(stage));
        zn::store8(s + kShardDelay, 100);
        zn::store8(s + kShardFlip, flip);
        return s;
    }
};

// Random tables of distinct words: the draws of a spawn are read back in
// the Part's order from the same generator state.
TEST_F(Shards, SpawnDrawsTwelveRandomsInOrder) {
    std::vector<uint16_t> t1, t2, t3;
    for (int i = 0; i < 232; ++i) t1.push_back(static_cast<uint16_t>(i * 0x3B7 + 0x111));
    for (int i = 0; i < 150; ++i) t2.push_back(static_cast<uint16_t>(i * 0x1F3 + 0x2A5));
    for (int i = 0; i < 126; ++i) t3.push_back(static_cast<uint16_t>(i * 0x0C5 + 0x9E1));
    et::rom_put_words(kRomRandTable1, t1);
    et::rom_put_words(kRomRandTable2, t2);
    et::rom_put_words(kRomRandTable3, t3);
    Rand_Seed(0x1234);
    const GameGlobal rand_vars[] = {g_RandPrev, g_RandPrev2, g_RandIdx1, g_RandIdx2, g_RandIdx3};
    std::vector<uint16_t> state;
    for (const GameGlobal& v : rand_vars) state.push_back(u16(v));
    std::vector<int32_t> r;
    for (int i = 0; i < 49; ++i) r.push_back(Rand_Next());
    for (size_t i = 0; i < std::size(rand_vars); ++i) zn::store16(rand_vars[i], state[i]);

    SiberiaB1_SpawnShards(100, 200);
    ASSERT_EQ(count(), 4);
    for (int n = 0; n < 4; ++n) {
        const int32_t* R = &r[12 * n] - 1;  // R[1] ... R[12]
        const uint8_t* s = shard(n);
        EXPECT_EQ(s32(s + kShardX), 100 * 256 + (R[1] & 0x3FF) - (R[2] & 0x3FF)) << n;
        EXPECT_EQ(s32(s + kShardY), 200 * 256 + (R[3] & 0x3FF) - (R[4] & 0x3FF)) << n;
        const int vx = (R[5] & 0x1FF) - (R[6] & 0x1FF);
        EXPECT_EQ(s16(s + kShardSpeedX), vx) << n;
        EXPECT_EQ(s16(s + kShardSpeedY), (R[7] & 0x1FF) - (R[8] & 0x1FF)) << n;
        EXPECT_EQ(s16(s + kShardSide), vx < 1 ? -2 : 2) << n;
        EXPECT_EQ(s16(s + kShardGravity), 32);
        EXPECT_EQ(static_cast<int8_t>(u8(s + kShardStage)), (R[9] & 1) ? 0 : 3) << n;
        EXPECT_EQ(u8(s + kShardFrame), R[10] & 1) << n;
        EXPECT_EQ(u8(s + kShardDelay), R[11] & 3) << n;
        EXPECT_EQ(u8(s + kShardFlip), R[12] & 0x3F) << n;
    }
    // Nothing else drew: the next draw is the 49th.
    EXPECT_EQ(Rand_Next(), r[48]);
}

// 48 alive: a spawn makes none.  A pool without its timer gives none.
TEST_F(Shards, FullPoolOrNoTimerMakesNone) {
    for (int i = 0; i < kShardCapacity; ++i) put(0, 0, 0, 0, 0);
    SiberiaB1_SpawnShards(10, 10);
    EXPECT_EQ(count(), kShardCapacity);
    SiberiaB1_InitShards(zn::host(kPool));
    zn::store32(kSiberiaShardTimer, 0);
    SiberiaB1_SpawnShards(10, 10);
    EXPECT_EQ(count(), 0);
}

// The bounce: mirrored above the line, y speed (vy >> 1) - vy, x speed
// doubled, stage + 3; a stage-3 shard goes at its third bounce, a stage-0
// one at its fourth; one slower than 48 after a bounce at once.  The last
// record moved into a removed one's place is handled in the same pass.
TEST_F(Shards, BouncesOnTheFloorLineAndIsRemoved) {
    zn::store16(kSiberiaFloorLine, 300);
    zn::store16(g_CameraX, 0), zn::store16(g_CameraY, 0);
    uint8_t* s = put(100 * 256, 299 * 256, 10, 400, 0);
    SiberiaB1_UpdateShards();
    // y 299 + 400/256 -> 300.5625 (pixel 300: not below); speed + 32.
    EXPECT_EQ(s32(s + kShardY), 299 * 256 + 400);
    EXPECT_EQ(s16(s + kShardSpeedY), 432);
    SiberiaB1_UpdateShards();
    // pixel (299*256 + 832) >> 8 = 302: mirrored to 298, vy 464 -> 232 - 464.
    EXPECT_EQ(s32(s + kShardY), 298 * 256);
    EXPECT_EQ(s16(s + kShardSpeedY), (464 >> 1) - 464);
    EXPECT_EQ(s16(s + kShardSpeedX), 20);
    EXPECT_EQ(static_cast<int8_t>(u8(s + kShardStage)), 3);

    // Bounces to removal: a fast drop each time.
    const auto bounces_until_gone = [&](int8_t stage) {
        SiberiaB1_InitShards(zn::host(kPool));
        uint8_t* b = put(0, 301 * 256, 0, 4000, stage);
        int bounces = 0;
        while (count() == 1 && bounces < 10) {
            zn::store32(b + kShardY, 301 * 256);
            zn::store16(b + kShardSpeedY, 4000);
            SiberiaB1_UpdateShards();
            ++bounces;
        }
        return bounces;
    };
    EXPECT_EQ(bounces_until_gone(3), 3);
    EXPECT_EQ(bounces_until_gone(0), 4);

    // A slow bounce removes it at once; the last record takes its place and
    // moves in the same pass.
    SiberiaB1_InitShards(zn::host(kPool));
    put(0, 301 * 256, 0, 40, 0);
    put(0, 0, 0, 0, 0);
    put(7 * 256, 0, 256, 0, 0);
    SiberiaB1_UpdateShards();
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(s32(shard(0) + kShardX), 8 * 256);  // the former last, moved once
    EXPECT_EQ(s32(shard(1) + kShardX), 0);
}

// Drawing: a 2 x 2 sprite in front, mirrored by bit 3 of the flip counter,
// its image the art's tile + (frame + stage) x 4; off the picture
// (sx >= 340 or sy >= 254 unsigned) nothing; a full list drops it.
TEST_F(Shards, DrawsIntoTheSpriteList) {
    zn::store16(kSiberiaFloorLine, 1000);
    zn::store16(g_CameraX, 100), zn::store16(g_CameraY, 50);
    put(150 * 256, 109 * 256, 0, 0, 3, 7);   // flip 7 -> 8 after its update: mirrored
    put(439 * 256, 100 * 256, 0, 0, 0, 0);   // sx 339: drawn
    put(440 * 256, 100 * 256, 0, 0, 0, 0);   // sx 340: not drawn
    put(99 * 256, 100 * 256, 0, 0, 0, 0);    // sx -1: not drawn
    put(150 * 256, 313 * 256, 0, 0, 0, 0);   // sy 254: not drawn
    zn::store8(shard(0) + kShardFrame, 1);
    SiberiaB1_UpdateShards();
    const auto got = written();
    ASSERT_EQ(got.size(), 2u);
    // y = 109 - 9 - 50 + 128, x = 50 + 128.
    EXPECT_EQ(got[0].y, 178);
    EXPECT_EQ(got[0].size, 5);
    EXPECT_EQ(got[0].attr, 0x8000 + 0x0800 + 0x300 + (1 + 3) * 4);
    EXPECT_EQ(got[0].x, 178);
    EXPECT_EQ(got[1].attr, 0x8000 + 0x300);
    EXPECT_EQ(got[1].x, 339 + 128);
    EXPECT_EQ(count(), 5);  // off-screen shards stay

    // A full list: nothing is written and the cursor stays.
    open_frame(80);
    const uint32_t cursor = write_address();
    SiberiaB1_UpdateShards();
    EXPECT_EQ(write_address(), cursor);
}

}  // namespace siberia_b1_test
}  // namespace

namespace {
namespace siberia_b1_test_more {

using namespace siberia;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

class SiberiaHook : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        et::rom_put_words(kRomDriftScript, {0, 30, 0x600, 0, 0x8000, 0, 0, 0});
        zn::store16(kSiberiaDriftAngle, kStartAngle);
        zn::store16(kSiberiaDriftSpeed, kStartSpeed);
        zn::store32(kSiberiaDriftCursor, kRomDriftScript);
    }
};

// With every engine timer taken the shard pool never runs, so it makes no
// shards at all (they could never move nor leave).
TEST_F(SiberiaHook, NoFreeTimerMeansNoShards) {
    use_up_timers();
    SiberiaB1_InstallTileHooks();
    EXPECT_EQ(u32(kSiberiaShardTimer), 0u);
    EXPECT_EQ(u32(g_TileHooks + 4 * kCrackHookClass), SiberiaB1_CrackBlockHook_addr);
    SiberiaB1_SpawnShards(100, 100);
    EXPECT_EQ(u16(kSiberiaShardCount), 0u);
}

// The two-player half-rate frames run every step twice: the frame counter
// moves by 2 and the drift's wait counts down twice.
TEST_F(SiberiaHook, TwoPlayerFramesStepTwice) {
    for (const uint8_t two : {0, 1}) {
        zn::store8(g_TwoPlayerStep, two);
        zn::store32(g_FrameCounter, 100);
        zn::store16(kSiberiaDriftWait, 5);
        SiberiaB1_FrameHook();
        EXPECT_EQ(u32(g_FrameCounter), 101u + two);
        EXPECT_EQ(s16(kSiberiaDriftWait), 4 - two);
    }
    zn::store8(g_TwoPlayerStep, 0);
}

// The intro ends when player 1's whole-pixel x passes 864; player 2
// coming into play stops the intro's songs, sends the players' settings
// and starts the stage music.
TEST_F(SiberiaHook, IntroEndsPastPixel864OrWhenPlayer2Joins) {
    for (const int px : {864, 865}) {
        zn::store8(g_SiberiaIntro, 1);
        zn::store32(g_Player1 + kObjX, static_cast<uint32_t>(px * 256 + 255));
        zn::store16(g_Player2 + kObjStateWord, 0);
        SiberiaB1_FrameHook();
        EXPECT_EQ(u8(g_SiberiaIntro), px == 864 ? 1u : 0u) << px;
    }
    zn::store32(g_Player1 + kObjX, 100 * 256);
    zn::store8(g_SiberiaIntro, 1);
    zn::store16(g_Player2 + kObjStateWord, kStateInPlay);
    SiberiaB1_FrameHook();
    EXPECT_EQ(u8(g_SiberiaIntro), 0u);
    const std::vector<ft::Song> got = songs();
    std::vector<ft::Song> stops;
    for (const ft::Song& s : got)
        if (s.first == kSndStopSong && stops.size() < 7) stops.push_back(s);
    const std::vector<ft::Song> want = {ft::stop(39), ft::stop(40), ft::stop(41), ft::stop(43),
                                        ft::stop(44), ft::stop(45), ft::stop(47)};
    EXPECT_EQ(stops, want);
    EXPECT_EQ(got.back(), ft::play(39));
    EXPECT_EQ(u16(g_MusicTrack), 39u);
}

// The three colour tables on one set of counters: their colours change on
// the same calls, and only the third call moves the counters on.
TEST_F(SiberiaHook, PaletteTablesChangeTogether) {
    // Each table: one entry (colour list at +10, delay 3, colour 10 + i),
    // the end mark, then two colours.
    for (uint32_t i = 0; i < 3; ++i) {
        const auto c = static_cast<uint16_t>(0x100 * (i + 1));
        et::rom_put_words(kRomPalCycles[i], {0, 10, static_cast<uint16_t>(0x0300 + 10 + i), 0xFFFF, 0xFFFF,
                                             c, static_cast<uint16_t>(c + 0x22), 0xFFFF});
    }
    SiberiaB1_ResetPalCycle();
    std::vector<std::array<uint32_t, 3>> seen;
    for (int call = 1; call <= 7; ++call) {
        SiberiaB1_StepPalCycles();
        seen.push_back({u16(g_PalBase + 20), u16(g_PalBase + 22), u16(g_PalBase + 24)});
        if (call == 1) {
            EXPECT_EQ(u16(kSiberiaPalDelay), 3u);
            EXPECT_EQ(u16(kSiberiaPalStep), 1u);
            EXPECT_EQ(u16(kSiberiaPalSequence), 0u);
        }
    }
    const std::array<uint32_t, 3> first = {0x100, 0x200, 0x300}, second = {0x122, 0x222, 0x322};
    const std::vector<std::array<uint32_t, 3>> want = {first, first, first, second, second, second, first};
    EXPECT_EQ(seen, want);
}

}  // namespace siberia_b1_test_more
}  // namespace
