// Mirrane A5's held camera and segment-type hooks on game memory: the apply
// step's order (held position, one shake command a frame, the planes'
// scrolls, the shift used up, the 960-pixel wrap), the shift that carries
// the players on screen, and the hooks' answers and hurt.
#include <gtest/gtest.h>

#include "extensions/players34.h"
#include "game/engine/collision_data.h"
#include "game/engine/levels_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"

namespace {

using namespace mirrane;
using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kCamera = 0xFF9100, kSeg = 0xFF9200, kScript = 0x3E0000;
constexpr uint32_t kHurt = 0x3F0000, kPlayerClass = 0x25F100;

class MirraneA5 : public wk::StageRunner {
protected:
    void SetUp() override {
        StageRunner::SetUp();
        hurts.clear();
        fx.add(kHurt, 6, [this](const zt::RoutineCall& c) {
            hurts.push_back({c.args[0] & 0xFFFFFF, c.args[1], c.args[2], c.args[3], c.args[4] & 0xFFFF, c.args[5] & 0xFFFF});
            return 0u;
        });
        wk::root_class_record().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        use_routines({fx.module()});
        for (uint32_t i = 0; i < 64; ++i) et::set8(zn::host(kCamera + i), 0);
    }

    // A player's box A (top, left, bottom, right) and hurt timer.
    static void box(uint8_t* obj, int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t timer = 0) {
        et::set32(obj + kObjClass, kPlayerClass);
        et::set16(obj + kObjBoxA + kBoxTop, static_cast<uint16_t>(top));
        et::set16(obj + kObjBoxA + kBoxLeft, static_cast<uint16_t>(left));
        et::set16(obj + kObjBoxA + kBoxBottom, static_cast<uint16_t>(bottom));
        et::set16(obj + kObjBoxA + kBoxRight, static_cast<uint16_t>(right));
        et::set16(obj + kObjHitCooldown, timer);
    }

    zt::FixtureRoutines fx;
    std::vector<std::array<uint32_t, 6>> hurts;
};

// The segment from (100, 50) to (200, 80): outside on any side the hook
// lets the mover pass; inside it blocks and hurts a player record whose
// hurt timer is 0.
TEST_F(MirraneA5, HurtHookAnswersByTheBoxAndHurtsOnlyAPlayerThatCanBeHurt) {
    uint8_t* seg = zn::host(kSeg);
    et::set16(seg + kSegX1, 100), et::set16(seg + kSegY1, 50), et::set16(seg + kSegX2, 200), et::set16(seg + kSegY2, 80);
    struct Case {
        int16_t top, left, bottom, right;
        uint16_t want;
    };
    const Case cases[] = {
        {80, 120, 100, 140, 1},   // top on y2
        {60, 200, 70, 220, 1},    // left on x2
        {60, 80, 70, 99, 1},      // right left of x1
        {30, 120, 50, 140, 1},    // bottom on y1
        {79, 199, 51, 100, 0},    // every edge just inside
        {60, 120, 70, 140, 0},
    };
    for (const Case& c : cases) {
        box(g_Player1, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ(MirraneA5_SegHookHurt(kSegEventTest, seg, g_Player1), c.want) << c.top << " " << c.left;
    }
    EXPECT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts.back(), (std::array<uint32_t, 6>{g_Player1.address & 0xFFFFFF, 0, 5, 2, 130, 65}));
    // Another event, a player that is still hurt, an object that is no
    // player record: no hurt.
    hurts.clear();
    EXPECT_EQ(MirraneA5_SegHookHurt(2, seg, g_Player1), 0u);
    box(g_Player1, 60, 120, 70, 140, 5);
    EXPECT_EQ(MirraneA5_SegHookHurt(kSegEventTest, seg, g_Player1), 0u);
    uint8_t* other = zn::host(0xFF9300);
    box(other, 60, 120, 70, 140);
    EXPECT_EQ(MirraneA5_SegHookHurt(kSegEventTest, seg, other), 0u);
    EXPECT_TRUE(hurts.empty());
}

TEST_F(MirraneA5, GateAndPassHooks) {
    for (uint16_t event = 0; event < 6; ++event) {
        zn::store16(g_SceneVar3B0C, kA5GateOpen);
        EXPECT_EQ(MirraneA5_SegHookGate(event), event == kSegEventTest ? 1u : 0u) << event;
        zn::store16(g_SceneVar3B0C, static_cast<uint16_t>(~kA5GateOpen));
        EXPECT_EQ(MirraneA5_SegHookGate(event), 0u) << event;
    }
    EXPECT_EQ(MirraneA5_SegHookPass(), 1u);
}

// The apply step frame by frame on a script: a step, a call of the empty
// stub, a step, a loop back to the second step, ... and the end.
TEST_F(MirraneA5, ApplyHoldsShakesScrollsAndWraps) {
    uint8_t* c = zn::host(kCamera);
    et::set16(c + kCamX, 500), et::set16(c + kCamY, 40);
    zn::store16(g_SceneVar3B24, 700);  // the held position wins
    zn::store16(g_SceneVar3B22, 60);
    // (3, -2), $66 9, (-1, 4), $65 back 4 (to $66 9).
    et::rom_put(kScript, {3, 0xFE, 0x66, 9, 0xFF, 4, 0x65, 4, 0x64, 0});
    zn::store32(g_CamShake, kScript);
    zn::store16(g_BgScrollFactorX, 0x80);
    zn::store16(g_BgScrollFactorY, 0x100);
    zn::store16(g_FgScrollFactorY, 0x100);
    zn::store16(g_FgScrollBaseY, 8);
    zn::store32(g_SkrithBossOffsetX, 0x1200);  // background bases 18 and -3
    zn::store32(g_SkrithBossOffsetY, static_cast<uint32_t>(-0x300));
    zn::store16(g_MirraneA5CamFlags, kA5Wrap);
    zn::store32(g_SceneVar3B20, 100);
    zn::store16(g_FgScrollX, 110);
    zn::store16(g_FgStreamX, 40);
    zn::store16(g_FgScrollAdjX, 0);

    struct Frame {
        int16_t shift;
        int cam_x, cam_y, fg_x;
        uint32_t script_after;
    };
    const Frame frames[] = {
        {0, 703, 58, 110, kScript + 2},
        {-5, 700, 60, 105, kScript + 4},           // the stub's command moves nothing
        {-10, 699, 64, 95 + 960, kScript + 6},     // below the threshold: wrapped
        {0, 700, 60, 95 + 960, kScript + 2},       // the loop moves nothing either
    };
    int wraps = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.cam_x);
        zn::store16(g_SceneVar3B02, static_cast<uint16_t>(f.shift));
        MirraneA5_CamApply(c);
        EXPECT_EQ(s16(g_CameraX), f.cam_x);
        EXPECT_EQ(s16(g_CameraY), f.cam_y);
        EXPECT_EQ(s16(g_FgScrollX), f.fg_x);
        EXPECT_EQ(u32(g_CamShake), f.script_after);
        EXPECT_EQ(u16(g_SceneVar3B02), 0u);
        EXPECT_EQ(s16(g_BgScrollX), 18 + f.cam_x / 2);
        EXPECT_EQ(s16(g_BgScrollY), -3 + f.cam_y);
        EXPECT_EQ(s16(g_FgScrollY), 8 + f.cam_y);
        EXPECT_EQ(et::u8(g_FgScrollDirty), 1u);
        wraps = s16(g_FgScrollAdjX) / -960;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(s16(g_FgStreamX), 40 + 960);
    // The end command stops the script.
    zn::store32(g_CamShake, kScript + 8);
    MirraneA5_CamApply(c);
    EXPECT_EQ(u32(g_CamShake), 0u);
    EXPECT_EQ(s16(g_CameraX), 700);
}

}  // namespace

namespace {

// The cycle's first delay byte follows the boss's health bar; a bar of 0
// stops the cycle where it stands; a fade pauses it while the byte is still
// written; with two steps a frame it steps twice.
TEST_F(MirraneA5, PaletteCycleIsPacedByTheHealthBar) {
    constexpr uint32_t kTable = 0xFF9400;
    // One entry: colours from +12, delay 5, colour 3; then the end.
    const std::vector<uint16_t> table = {0, 12, 0x0503, 0xFFFF, 0xFFFF, 0, 0x0111, 0x0222, 0x0333, 0xFFFF};
    for (size_t i = 0; i < table.size(); ++i) zn::store16(zn::host(kTable + 2 * i), table[i]);
    zn::store_addr32(g_SceneVar3B18, zn::host(kTable));
    MirraneA5_ResetPalCycle();
    zn::store16(g_SceneVar3B0C, kA5SetUpDone);  // past the first frame's work
    const auto frames = [](int n) {
        std::vector<uint16_t> seen;
        for (int i = 0; i < n; ++i) {
            MirraneA5_FrameHook();
            seen.push_back(static_cast<uint16_t>(u16(g_PalBase + 6)));
        }
        return seen;
    };
    const auto changes = [](const std::vector<uint16_t>& seen) {
        int n = 0;
        for (size_t i = 1; i < seen.size(); ++i) n += seen[i] != seen[i - 1];
        return n;
    };
    struct Case {
        uint8_t bar, fade, two_steps;
        int min_changes, max_changes;
    };
    const Case cases[] = {
        {1, 0, 0, 18, 40},  // every frame or two
        {48, 0, 0, 0, 2},   // every 48 frames
        {0, 0, 0, 0, 0},    // stopped
        {1, 1, 0, 0, 0},    // paused by the fade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << int{c.bar} << " fade " << int{c.fade});
        zn::store8(zn::host(kTable + 4), 5);
        zn::store8(g_SkrithBossHealthBar, c.bar);
        zn::store8(g_PalFadeActive, c.fade);
        zn::store8(g_TwoPlayerStep, c.two_steps);
        const int n = changes(frames(40));
        EXPECT_GE(n, c.min_changes);
        EXPECT_LE(n, c.max_changes);
        EXPECT_EQ(et::u8(zn::host(kTable + 4)), c.bar ? c.bar : 5u);  // written unless the bar is 0
    }
    // Two steps a frame: the frame counter and the cycle twice.
    zn::store8(g_SkrithBossHealthBar, 6);
    zn::store8(g_PalFadeActive, 0);
    zn::store8(g_TwoPlayerStep, 1);
    const uint32_t counter = u32(g_FrameCounter);
    const int two = changes(frames(20));
    zn::store8(g_TwoPlayerStep, 0);
    const int one = changes(frames(20));
    EXPECT_EQ(u32(g_FrameCounter), counter + 60);
    EXPECT_GE(two, 2 * one);
    EXPECT_GE(one, 2);
}

}  // namespace

namespace {

constexpr uint32_t kMode = 0x3F0100, kSettle = 0x3F0110, kApply = 0x3F0120, kOtherClass = 0x25F200;

// The shift carries players 1 and 2 left when they walk (in play, not
// carried) or are Ferrox in its carried pose whatever the state, and only
// while their right edge is left of the view's right edge; then the
// camera's mode, settle and apply routines run in that order.
TEST_F(MirraneA5, UpdateShiftsThePlayersOnScreenThenRunsTheCamerasRoutines) {
    std::vector<uint32_t> ran;
    for (uint32_t r : {kMode, kSettle, kApply})
        fx.add(r, 1, [&ran, r](const zt::RoutineCall&) {
            ran.push_back(r);
            return 0u;
        });
    use_routines({fx.module()});
    uint8_t* c = zn::host(kCamera);
    et::set32(c + kCamMode, kMode), et::set32(c + kCamSettle, kSettle), et::set32(c + kCamApply, kApply);
    zn::store16(g_CameraX, 1000);  // the view's right edge at 1320

    struct Case {
        const char* what;
        uint16_t state;
        uint32_t cls, script;
        int16_t right;
        bool moved;
    };
    const Case cases[] = {
        {"walking", 0x8000, kOtherClass, 0, 1300, true},
        {"carried", 0x9000, kOtherClass, 0, 1300, false},
        {"out of play", 0x0000, kOtherClass, 0, 1300, false},
        {"at the edge", 0x8000, kOtherClass, 0, 1320, false},
        {"Ferrox carried", 0x9000, kRomFerrox, kRomFerroxCarriedScript, 1300, true},
        {"Ferrox out of play, carried pose", 0x0000, kRomFerrox, kRomFerroxCarriedScript, 1300, true},
        {"Ferrox in another pose", 0x9000, kRomFerrox, 0x1CD000, 1300, false},
        {"Ferrox past the edge", 0x9000, kRomFerrox, kRomFerroxCarriedScript, 1400, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (uint8_t* p : {g_Player1.host(), g_Player2.host()}) {
            zt::GameObject{.cls = k.cls, .state = k.state, .x = 1250, .y = 100, .box_a = {80, 1240, 120, k.right}}
                .place(p);
            et::set32(p + kObjScript, k.script);
            et::set32(p + kObjSegmentPos, 0x10000);
        }
        zn::store16(g_SceneVar3B02, 5);
        ran.clear();
        MirraneA5_CamUpdate(c);
        for (uint8_t* p : {g_Player1.host(), g_Player2.host()}) {
            EXPECT_EQ(u32(p + kObjX), k.moved ? (1245u << 8) : (1250u << 8));
            EXPECT_EQ(u32(p + kObjSegmentPos), k.moved ? 0x10000u - (5 << 8) : 0x10000u);
        }
        EXPECT_EQ(ran, (std::vector<uint32_t>{kMode, kSettle, kApply}));
    }
    // No shift asked for: nobody moves, and without a settle routine the
    // other two still run.
    zn::store16(g_SceneVar3B02, 0);
    et::set32(c + kCamSettle, 0);
    zt::GameObject{.state = 0x8000, .x = 1250, .box_a = {80, 1240, 120, 1300}}.place(g_Player1);
    ran.clear();
    MirraneA5_CamUpdate(c);
    EXPECT_EQ(u32(g_Player1 + kObjX), 1250u << 8);
    EXPECT_EQ(ran, (std::vector<uint32_t>{kMode, kApply}));
}

// With both players in play the camera starts at the arena's far end (the
// foreground scroll 2008, the camera at 2032, 1432, applied once and its
// previous position noted); with one it stays where its create routine put
// it.  The wrap is on either way.
TEST_F(MirraneA5, CameraPlacementWantsBothPlayers) {
    for (bool both : {true, false}) {
        SCOPED_TRACE(both);
        zt::object_table(4);  // a fresh heap for the camera
        Timer_InitAll();
        zn::store32(g_Camera, 0);
        zn::store16(g_FgScrollX, 77);
        zn::store16(g_MirraneA5CamFlags, 0x8000);
        zn::store16(g_SceneVar3B24, 2032), zn::store16(g_SceneVar3B22, 1432);
        zn::store8(g_FgScrollDirty, 0);
        zt::GameObject{.state = 0x8000}.place(g_Player1);
        zt::GameObject{.state = static_cast<uint16_t>(both ? 0x8000 : 0)}.place(g_Player2);
        MirraneA5_CreateCamera();
        const uint8_t* cam = zn::load_ptr(g_Camera);
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(u32(cam + kCamFrame), MirraneA5_CamUpdate_addr);
        EXPECT_EQ(u32(cam + kCamApply), MirraneA5_CamApply_addr);
        if (both) {
            EXPECT_EQ(u16(g_MirraneA5CamFlags), kA5Wrap);
            EXPECT_EQ(s16(g_FgScrollX), kA5StartScrollX);
            EXPECT_EQ(s16(cam + kCamX), kA5StartCamX);
            EXPECT_EQ(s16(cam + kCamY), kA5StartCamY);
            EXPECT_EQ(s16(cam + kCamPrevX), kA5StartCamX);
            EXPECT_EQ(s16(cam + kCamPrevY), kA5StartCamY);
            EXPECT_EQ(s16(g_CameraX), kA5StartCamX);  // applied
            EXPECT_EQ(et::u8(g_FgScrollDirty), 1u);
        } else {
            EXPECT_EQ(u16(g_MirraneA5CamFlags), 0x8000u | kA5Wrap);
            EXPECT_NE(s16(g_FgScrollX), kA5StartScrollX);
            EXPECT_NE(s16(cam + kCamX), kA5StartCamX);
            EXPECT_NE(s16(cam + kCamPrevY), kA5StartCamY);
        }
    }
}

}  // namespace
