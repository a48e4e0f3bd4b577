// The magnetic glob and the flux bomb: launch tables, the one-object
// spawners, the glob's flight, hits, wall step-back and view margin, and
// the bomb's held flight, sparks, blast and block hooks
// (tests/players/ferrox_fixture.h).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "extensions/widescreen.h"
#include "extensions/widescreen_state.h"
#include "runner/options/options.h"
#include "tests/players/ferrox_fixture.h"

namespace fxt {
namespace {
using Point = std::pair<int32_t, int32_t>;

class Weapons : public FerroxTest {
protected:
    void SetUp() override {
        FerroxTest::SetUp();
        install();
        // Player 1 in play, so the weapons take its front bit.
        player(1);
    }
    void TearDown() override {
        opt_widescreen = 0;
        opt_widescreen_gameplay = 0;
        ws_reset_state();
        FerroxTest::TearDown();
    }
    void install() {
        fx.add(kStill, 2);
        FerroxTest::install();
    }
    // The glob at (x, y) with speeds that its move leaves as they are.
    static uint8_t* still_glob(int32_t x, int32_t y, int16_t vx, int16_t vy, uint8_t aim = 7) {
        et::rom_put_words(kRomGlobClass + kClassMotion, {static_cast<uint16_t>(kStill >> 16), static_cast<uint16_t>(kStill)});
        uint8_t* g = MagneticGlob_Fire(x << 8, y << 8, aim, 1, 0, 0, 1, 0);
        et::set32(g + kObjX, static_cast<uint32_t>(x << 8));
        et::set32(g + kObjY, static_cast<uint32_t>(y << 8));
        et::set16(g + kObjSpeedX, static_cast<uint16_t>(vx));
        et::set16(g + kObjSpeedY, static_cast<uint16_t>(vy));
        return g;
    }
    static constexpr uint32_t kStill = fixture(36);
    // A player's glob fired from the ground table at (x, y).
    static uint8_t* fire_glob(int32_t x, int32_t y, uint8_t aim = 7, uint8_t player_glob = 1) {
        return MagneticGlob_Fire(x << 8, y << 8, aim, player_glob, 0, 0, 0, 0x123);
    }
    // A player's bomb thrown forward from (x, y); A let go unless held.
    static uint8_t* throw_bomb(int32_t x, int32_t y, uint8_t strong = 0, bool held = false) {
        uint8_t* b = FluxBomb_Fire(x << 8, y << 8, 7, 1, 0, strong);
        if (b) et::set8(b + kBombHeld, held ? 1 : 0);
        return b;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) weapons_frame();
    }
    std::vector<std::vector<uint32_t>> hurt_calls() const {
        std::vector<std::vector<uint32_t>> out;
        for (const zt::RoutineCall& c : fx.calls_to(kVictimHurt)) out.push_back(c.args);
        return out;
    }
};

// --- The glob -----------------------------------------------------------------------------

TEST_F(Weapons, LaunchTablesByAimStep) {
    struct Row {
        int16_t dx, dy;
        int32_t degrees;
        int16_t code;
    };
    constexpr Row kKept{1, 2, 3, 4};  // a step without an entry writes nothing
    using Table = void (*)(uint8_t, int16_t*, int16_t*, int32_t*, int16_t*);
    struct Case {
        Table table;
        const char* name;
        Row rows[10];
    };
    const Case cases[] = {
        {MagneticGlob_OffsetsAir, "air",
         {{-20, -18, 270, 11}, {-69, 1, 225, 9}, {-99, 59, 180, 9}, {-69, 111, 135, 9}, {-16, 132, 90, 12},
          {16, 132, 90, 12}, {69, 111, 45, 10}, {99, 59, 0, 10}, {69, 1, 315, 10}, {20, -18, 270, 11}}},
        {MagneticGlob_OffsetsGround, "ground",
         {kKept, {-69, 1, 225, 9}, {-99, 59, 180, 9}, {-69, 111, 135, 9}, {-14, 143, 90, 9}, {14, 143, 90, 10},
          {69, 111, 45, 10}, {99, 59, 0, 10}, {69, 1, 315, 10}, kKept}},
        {MagneticGlob_OffsetsLow, "low",
         {kKept, kKept, {-89, 46, 180, 9}, kKept, kKept, kKept, kKept, {89, 46, 0, 10}, kKept, kKept}},
    };
    for (const Case& c : cases)
        for (uint8_t aim = 0; aim < 10; ++aim) {
            int16_t dx = 1, dy = 2, code = 4;
            int32_t direction = 3 * 256;
            c.table(aim, &dx, &dy, &direction, &code);
            const Row& r = c.rows[aim];
            EXPECT_EQ((std::vector<int32_t>{dx, dy, direction, code}),
                      (std::vector<int32_t>{r.dx, r.dy, r.degrees * 256, r.code}))
                << c.name << " " << int{aim};
        }
    const Row bomb_ground[] = {kKept,           {-69, 1, 225, 0}, {-77, 59, 180, 0}, {-61, 103, 135, 0},
                               {-16, 121, 90, 0}, {16, 121, 90, 0}, {61, 103, 45, 0},  {77, 59, 0, 0},
                               {69, 1, 315, 0}, kKept};
    for (uint8_t aim = 0; aim < 10; ++aim) {
        int16_t dx = 1, dy = 2;
        int32_t direction = 3 * 256;
        FluxBomb_OffsetsGround(aim, &dx, &dy, &direction);
        EXPECT_EQ((std::vector<int32_t>{dx, dy, direction}),
                  (std::vector<int32_t>{bomb_ground[aim].dx, bomb_ground[aim].dy, bomb_ground[aim].degrees * 256}))
            << int{aim};
        dx = 1, dy = 2, direction = 3 * 256;
        FluxBomb_OffsetsLow(aim, &dx, &dy, &direction);
        const Row low = aim == 2 ? Row{-76, 44, 180, 0} : aim == 7 ? Row{76, 44, 0, 0} : kKept;
        EXPECT_EQ((std::vector<int32_t>{dx, dy, direction}), (std::vector<int32_t>{low.dx, low.dy, low.degrees * 256}))
            << int{aim};
    }
}

TEST_F(Weapons, FiredGlobByShooter) {
    uint8_t* g = fire_glob(100, 150, 6);
    ASSERT_EQ(g, glob());
    EXPECT_EQ(wx(g), 169);
    EXPECT_EQ(wy(g), 150 - 111);
    EXPECT_EQ(s16(g + kWeaponSpeed), 256);
    EXPECT_EQ(s16(g + kWeaponSpeedChange), 256);
    EXPECT_EQ(u32(g + kWeaponDirection), 45u * 256);
    EXPECT_EQ(s16(g + kObjMaxSpeedX), 8192);
    EXPECT_EQ(u16(g + kObjKind), kGlobKind | kKindPlayerWeapon);
    EXPECT_EQ(u8(g + kObjAttackA), 10);
    EXPECT_EQ(u16(g + kGlobTile), 0x123);
    EXPECT_EQ(u32(g + kObjFrameTable), kRomGlobFrames);
    EXPECT_EQ(u8(g + kObjFrame), 255);
    EXPECT_GE(s16(g + kObjDrawNode), 0);
    EXPECT_EQ(sounds->take(), "stop 120, play 120");

    // The boss's glob: fast, gaining slowly, kind 8, art left as it was.
    g = MagneticGlob_Fire(100 << 8, 150 << 8, 2, 0, 0, 0, 1, 0);
    ASSERT_EQ(g, glob());
    EXPECT_EQ(wx(g), 1);
    EXPECT_EQ(s16(g + kWeaponSpeed), 1024);
    EXPECT_EQ(s16(g + kWeaponSpeedChange), 96);
    EXPECT_EQ(s16(g + kObjMaxSpeedY), 2048);
    EXPECT_EQ(u16(g + kObjKind) & kKindPlayerWeapon, 0);
    EXPECT_EQ(u8(g + kObjAttackA), 8);
    EXPECT_EQ(u16(g + kGlobTile), 0x123);
}

TEST_F(Weapons, DirectionScripts) {
    struct Case {
        int32_t degrees;
        uint32_t script;
        bool flipped;
    };
    const Case cases[] = {{0, kRomGlobRight, false},        {21, kRomGlobRight, false},
                          {22, kRomGlobUpRight, false},     {67, kRomGlobUpRight, false},
                          {68, kRomGlobUp, false},          {111, kRomGlobUp, false},
                          {112, kRomGlobUpRight, true},     {157, kRomGlobUpRight, true},
                          {158, kRomGlobRight, true},       {201, kRomGlobRight, true},
                          {202, kRomGlobDownLeft, true},    {247, kRomGlobDownLeft, true},
                          {248, kRomGlobDown, false},       {291, kRomGlobDown, false},
                          {292, kRomGlobDownLeft, false},   {337, kRomGlobDownLeft, false},
                          {338, kRomGlobRight, false},      {-90, kRomGlobRight, false}};
    for (const Case& c : cases) {
        et::set32(glob() + kWeaponDirection, static_cast<uint32_t>(c.degrees * 256 + 128));
        MagneticGlob_SetDirAnim(glob());
        EXPECT_EQ(u32(glob() + kGlobDirScript), c.script) << c.degrees;
        EXPECT_EQ(u8(glob() + kGlobDirFlipped), c.flipped ? 1 : 0) << c.degrees;
    }
}

TEST_F(Weapons, ANewGlobEndsTheOneInFlightWithoutABurst) {
    fire_glob(100, 150);
    frames(1);
    const int16_t node = s16(glob() + kObjDrawNode);
    fire_glob(40, 150);
    EXPECT_TRUE(explosions().empty());
    EXPECT_TRUE(active(glob()));
    EXPECT_EQ(wx(glob()), 139);
    EXPECT_NE(s16(glob() + kObjDrawNode), node);  // the old node was given back, a new one taken
}

TEST_F(Weapons, AGlobFiredFromInsideAWallIsNeverSeen) {
    // Forward (aim 7): 32 pixels back from the launch point at (199, 91) is
    // (167, 91), block (5, 2).
    set_block(5, 2, kSolid);
    sounds->take();
    EXPECT_EQ(fire_glob(100, 150), nullptr);
    EXPECT_EQ(u16(glob() + kObjStateWord) & kStateUse, kStateUse);  // expired
    EXPECT_EQ(sounds->take(), "");
    // One pixel further the point is free.
    set_block(5, 2, 0);
    set_block(4, 2, kSolid);
    EXPECT_EQ(fire_glob(100, 150), glob());
    EXPECT_TRUE(active(glob()));
}

TEST_F(Weapons, HitPointTrailsTheGlobOnMovingAxesOnly) {
    struct Case {
        int16_t vx, vy;
        Point tested;
    };
    const Case cases[] = {{256, 0, {90, 100}},     {-256, 0, {110, 100}}, {0, 512, {100, 90}},
                          {0, -512, {100, 110}},   {300, -300, {90, 110}}, {0, 0, {100, 100}}};
    uint32_t slot = 3;
    for (const Case& c : cases) {
        fx.clear();
        // A body over the glob's own place (not tested unless still) and one
        // of 3 x 3 pixels at the tested point.
        uint8_t* own = victim(slot++, 100, 100, 3, 3);
        uint8_t* trailed = victim(slot++, static_cast<int16_t>(c.tested.first), static_cast<int16_t>(c.tested.second), 3, 3);
        uint8_t* g = still_glob(100, 100, c.vx, c.vy);
        et::set8(g + kObjAttackB, 3);
        weapons_frame();
        const auto hurt = hurt_calls();
        ASSERT_EQ(hurt.size(), 1u) << c.vx << "," << c.vy;  // the first victim ends the walk
        if (c.vx != 0 || c.vy != 0) {
            EXPECT_EQ(hurt[0][0], zn::addr(trailed));
        }
        EXPECT_TRUE(hurt[0][0] == zn::addr(trailed) || hurt[0][0] == zn::addr(own));
        EXPECT_EQ(hurt[0], (std::vector<uint32_t>{hurt[0][0], zn::addr(g), 10, 3, static_cast<uint32_t>(c.tested.first),
                                                 static_cast<uint32_t>(c.tested.second)}));
        EXPECT_EQ(explosions().back(), c.tested);
        EXPECT_FALSE(active(g));
        for (uint8_t* v : {own, trailed}) et::set16(v + kObjHitCooldown, 1);  // out of later cases
        Explosion_ResetPool();
    }
}

TEST_F(Weapons, TheGlobSeeksItsTargetListAndSkipsHurtingBodies) {
    uint8_t* hurting = victim(3, 90, 100, 5, 5);
    et::set16(hurting + kObjHitCooldown, 4);
    victim(4, 90, 100, 5, 5, true);  // a player body: not a player's glob's target
    still_glob(100, 100, 256, 0);
    weapons_frame();
    EXPECT_TRUE(hurt_calls().empty());
    EXPECT_TRUE(active(glob()));
    // The boss's glob hurts the player body with kind 8.
    uint8_t* g = MagneticGlob_Fire(100 << 8, 100 << 8, 7, 0, 0, 0, 1, 0);
    et::set32(g + kObjX, 100 << 8);
    et::set32(g + kObjY, 100 << 8);
    et::set16(g + kObjSpeedX, 256);
    weapons_frame();
    ASSERT_EQ(hurt_calls().size(), 1u);
    EXPECT_EQ(hurt_calls()[0][0], zn::addr(zt::object_slot(4)));
    EXPECT_EQ(hurt_calls()[0][2], 8u);
}

TEST_F(Weapons, AWallHitStepsBackByAQuarterOfTheSpeed) {
    // Blocks (3, 3) and (4, 3) solid: x 96..159, y 96..127.
    set_block(3, 3, kSolid);
    set_block(4, 3, kSolid);
    uint8_t* g = still_glob(150, 100, 2048, 0);
    weapons_frame();  // tests (140, 100): solid; back 2 px a step to 94
    EXPECT_EQ(explosions(), (std::vector<Point>{{94, 100}}));
    EXPECT_FALSE(active(g));
    // Moving left and down at 1024: back 1 px right and 1 px up a step.
    Explosion_ResetPool();
    set_block(3, 3, 0);
    set_block(4, 3, 0);
    set_block(6, 4, kSolid);  // x 192..223, y 128..159
    g = still_glob(210, 120, -1024, 1024);
    weapons_frame();  // tests (220, 110): free
    EXPECT_TRUE(active(g));
    et::set32(g + kObjY, 140 << 8);
    weapons_frame();  // tests (220, 130): solid; back to (223, 127)
    EXPECT_EQ(explosions(), (std::vector<Point>{{223, 127}}));
}

TEST_F(Weapons, OffScreenUsesTheFourThreeViewWithAFiftyPixelMargin) {
    // The 16:9 view on: a wide stage.
    opt_widescreen = 1;
    opt_widescreen_gameplay = 1;
    ws_reset_state();
    et::set32(g_SceneTable + 8, 0x2F0000);
    et::rom_put(0x2F0000, {'S', 't', 'a', 'g', 'e', ' ', '1', 0});
    et::set16(g_SceneIndex, 1);
    et::set8(g_FgMapPresent, 1);
    et::set16(g_CamMinX, static_cast<uint16_t>(-2000));
    et::set16(g_CamMaxX, 4000);
    set_camera(100, 100);
    ASSERT_GT(ws_left_extent(), 0);
    const std::pair<Point, uint8_t> cases[] = {{{-51, 100}, 1}, {{-50, 100}, 0}, {{370, 100}, 0}, {{371, 100}, 1},
                                               {{100, -51}, 1}, {{100, -50}, 0}, {{100, 274}, 0}, {{100, 275}, 1}};
    for (const auto& [p, out] : cases) {
        et::set32(glob() + kObjX, static_cast<uint32_t>((100 + p.first) << 8));
        et::set32(glob() + kObjY, static_cast<uint32_t>((100 + p.second) << 8));
        EXPECT_EQ(MagneticGlob_OffScreen(glob()), out) << p.first << "," << p.second;
    }
    // Off the margin the glob expires silently in its update.
    uint8_t* g = still_glob(100 - 51, 200, 256, 0);
    weapons_frame();
    EXPECT_FALSE(active(g));
    EXPECT_TRUE(explosions().empty());
}

// --- The bomb -----------------------------------------------------------------------------

TEST_F(Weapons, ThrownBombByThrower) {
    uint8_t* b = throw_bomb(100, 200, 1);
    ASSERT_EQ(b, bomb());
    EXPECT_EQ(wx(b), 177);
    EXPECT_EQ(wy(b), 141);
    EXPECT_TRUE(active(b));  // the create clears bit 14
    EXPECT_EQ(u16(b + kObjKind), kBombKind | kKindPlayerWeapon);
    EXPECT_EQ(s16(b + kWeaponSpeed), 512);
    EXPECT_EQ(s16(b + kWeaponSpeedChange), 0);
    EXPECT_EQ(s16(b + kWeaponSpeedLimit), 1024);
    EXPECT_EQ(u8(b + kBombStrong), 1);
    EXPECT_EQ(u8(b + kBombPhase), 0);
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_LaunchHeld_addr);
    EXPECT_EQ(u32(b + kObjNormalRoutine), FluxBomb_LaunchHeld_addr);
    EXPECT_EQ((std::vector<uint32_t>{u16(b + kBombSparks), u16(b + kBombSparks + 2), u16(b + kBombSparks + 4)}),
              (std::vector<uint32_t>{0, 200, 200}));
    EXPECT_EQ(sounds->take(), "");  // no sound at the throw
    b = FluxBomb_Fire(100 << 8, 200 << 8, 2, 0, 1, 0);
    EXPECT_EQ(wx(b), 24);
    EXPECT_EQ(wy(b), 156);
    EXPECT_EQ(s16(b + kWeaponSpeed), 1024);
    EXPECT_EQ(s16(b + kWeaponSpeedChange), -64);
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_Launch_addr);
    EXPECT_EQ(u16(b + kObjKind), kBombKind);
}

TEST_F(Weapons, AHeldBombFliesUntilLetGoOrOutOfTime) {
    // Let go before the throw: armed on the first run of the held state.
    uint8_t* b = throw_bomb(100, 200);
    weapons_frame();  // launch: 45 counts, sound 122
    EXPECT_EQ(sounds->take(), "stop 122, play 122");
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_Held_addr);
    weapons_frame();
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_Gather_addr);
    EXPECT_EQ(u16(b + kObjKind) & kBombArmed, kBombArmed);
    EXPECT_EQ(u8(b + kBombPhase), kPhaseGathering);
    EXPECT_EQ(u32(b + kObjScript), kRomBombGathering);

    // Held: flies 45 counts, arms by itself; a later let-go changes nothing.
    b = throw_bomb(100, 200, 0, true);
    int frames_held = 0;
    while (u32(b + kObjStateRoutine) != FluxBomb_Gather_addr && frames_held < 100) {
        weapons_frame();
        ++frames_held;
    }
    EXPECT_EQ(frames_held, 46);
    EXPECT_EQ(wx(b), 177 + 2 * 46);  // 512 a step
    et::set8(b + kBombHeld, 0);
    weapons_frame();
    EXPECT_EQ(u8(b + kBombPhase), kPhaseGathering);
}

TEST_F(Weapons, SparksGatherThenTheBombFlashesAndBursts) {
    et::set16(g_VdpReg1, 0x40);  // display on: the DMA requests are queued
    uint8_t* b = throw_bomb(100, 200);
    frames(2);  // armed
    // Each spark 2^shift steps out: (-32, 0), (32, 0), (0, -16), (0, 64).
    const auto spark = [&](uint32_t i) {
        const uint8_t* s = b + kBombSparks + 6 * i;
        return std::vector<int32_t>{static_cast<int32_t>(u16(s) & 1), s16(s + 2), s16(s + 4)};
    };
    EXPECT_EQ(spark(0), (std::vector<int32_t>{1, -32, 0}));
    EXPECT_EQ(spark(1), (std::vector<int32_t>{1, 32, 0}));
    EXPECT_EQ(spark(2), (std::vector<int32_t>{1, 0, -16}));
    EXPECT_EQ(spark(3), (std::vector<int32_t>{1, 0, 64}));
    EXPECT_EQ(spark(4)[0], 0);
    // The spark tiles went to the last two tiles of the bomb's block.
    const uint32_t end = (kBombTile + kBombTiles) * 32;
    ASSERT_EQ(u16(g_DmaQueueCount), 2);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint8_t* e = g_DmaQueue + kDmaEntrySize * i;
        EXPECT_EQ(u32(e + kDmaSource), i == 0 ? kRomSparkTileA : kRomSparkTileB);
        EXPECT_EQ(u16(e + kDmaDest), end - 32 * (i + 1));
        EXPECT_EQ(u16(e + kDmaLength), 32);
    }
    frames(1);  // one gather step: spark 2 (0, -12) ... spark 0 (-28, 0)
    EXPECT_EQ(spark(0), (std::vector<int32_t>{1, -28, 0}));
    EXPECT_EQ(spark(2), (std::vector<int32_t>{1, 0, -12}));
    frames(2);  // spark 2 would come to (0, -4): it goes out where it is
    EXPECT_EQ(spark(2), (std::vector<int32_t>{0, 0, -8}));
    int n = 0;
    while (u8(b + kBombPhase) == kPhaseGathering && n++ < 40) frames(1);
    EXPECT_EQ(u8(b + kBombPhase), kPhaseGathered);
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_Detonate_addr);  // in the same frame
    frames(1);
    EXPECT_EQ(u32(b + kObjScript), kRomBombFlash);
    EXPECT_EQ(s16(b + kObjStateDelay), 255);
    sounds->take();
    frames(2);  // the flash script ends: the burst
    EXPECT_EQ(sounds->take(), "stop 124, play 124");
    EXPECT_EQ(u8(b + kBombPhase), kPhaseBursting);
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_BlastWait_addr);
    EXPECT_EQ(s16(b + kObjCountdown), 6);
    EXPECT_EQ(u8(g_FluxBombSpr + kSprFrame), 255);
    int burst_frames = 0;
    while (active(b) && burst_frames++ < 40) frames(1);
    EXPECT_EQ(burst_frames, 7);  // 6 counts, then burnt out, then expired
    EXPECT_EQ(fx.calls_to(kBombExpire).size(), 1u);
}

TEST_F(Weapons, BlastReachAmountAndDurationByStrength) {
    struct Case {
        uint8_t strong;
        int16_t reach;
        uint32_t amount;
        int16_t burst;
    };
    for (const Case& c : {Case{1, 160, 4, 15}, Case{0, 65, 2, 6}}) {
        fx.clear();
        Coll_InitHitLists();
        // Bodies of 10 x 10 pixels whose near edge lies just inside, just
        // outside the reach, and one inside that is hurting already.
        uint8_t* b = throw_bomb(100, 200, c.strong);
        const int32_t bx = wx(b), by = wy(b);
        uint8_t* in_x = victim(3, static_cast<int16_t>(bx + c.reach + 5), static_cast<int16_t>(by), 10, 10);
        victim(4, static_cast<int16_t>(bx + c.reach + 6), static_cast<int16_t>(by), 10, 10);
        uint8_t* in_y = victim(5, static_cast<int16_t>(bx), static_cast<int16_t>(by - c.reach - 5), 10, 10);
        victim(6, static_cast<int16_t>(bx), static_cast<int16_t>(by - c.reach - 6), 10, 10);
        uint8_t* hurting = victim(7, static_cast<int16_t>(bx), static_cast<int16_t>(by));
        et::set16(hurting + kObjHitCooldown, 1);
        FluxBomb_StartBlast(b);
        std::set<uint32_t> hit;
        for (const zt::RoutineCall& call : fx.calls_to(kBombHit)) {
            hit.insert(call.args[1]);
            EXPECT_EQ(call.args[0], zn::addr(b));
            EXPECT_EQ(call.args[2], 12u);  // a player's bomb
            EXPECT_EQ(call.args[3], c.amount);
            EXPECT_EQ(static_cast<int32_t>(call.args[4]), -1);
        }
        EXPECT_EQ(hit, (std::set<uint32_t>{zn::addr(in_x), zn::addr(in_y)})) << int{c.strong};
        EXPECT_EQ(s16(b + kObjCountdown), c.burst);
    }
    // The boss's bomb hurts the player bodies with kind 4.
    fx.clear();
    Coll_InitHitLists();
    uint8_t* b = FluxBomb_Fire(100 << 8, 200 << 8, 7, 0, 0, 0);
    uint8_t* p = victim(3, static_cast<int16_t>(wx(b)), static_cast<int16_t>(wy(b)), 10, 10, true);
    victim(4, static_cast<int16_t>(wx(b)), static_cast<int16_t>(wy(b)));
    FluxBomb_StartBlast(b);
    ASSERT_EQ(fx.calls_to(kBombHit).size(), 1u);
    EXPECT_EQ(fx.calls_to(kBombHit)[0].args[1], zn::addr(p));
    EXPECT_EQ(fx.calls_to(kBombHit)[0].args[2], 4u);
}

TEST_F(Weapons, BlockHooksInsideTheBlastAndTheViewOnly) {
    // The bomb at (176, 176): block (5, 5).  Blast 65: blocks 3..8 both ways;
    // the view from (0, -64): rows -2..6.
    set_camera(0, -64);
    uint8_t* b = throw_bomb(0, 0);
    et::set32(b + kObjX, 176 << 8);
    et::set32(b + kObjY, 176 << 8);
    set_block(5, 5, hooked(1));  // its own block: never asked
    set_block(6, 5, hooked(1));
    set_block(4, 4, hooked(1));
    set_block(3, 3, hooked(2));
    set_block(8, 6, hooked(2));
    set_block(9, 5, hooked(2));  // beyond the blast
    set_block(5, 7, hooked(3));  // below the view
    set_block(5, 6, hooked(3) | kSolid);
    hook_answer[1] = 0;  // class 1 stops after its first block
    FluxBomb_BlastHit(b);
    std::vector<std::string> asked;
    for (const zt::RoutineCall& c : fx.calls())
        for (uint32_t k = 1; k <= 3; ++k)
            if (c.routine == hook_fx(k)) {
                asked.push_back(std::to_string(k) + ":" + std::to_string(c.value(0)) + "," + std::to_string(c.value(1)));
                EXPECT_EQ(c.args[2], zn::addr(b));
                EXPECT_EQ(c.value(3), -1);
            }
    // The spiral: ring 1 left then up, ring 2 right then down, ring 3 left
    // then up, ... (4,5) (4,4): class 1, stopped; (5,4) (6,4) (6,5) skipped;
    // (6,6) (5,6): class 3; ... (3,3) class 2; (8,6) class 2.
    EXPECT_EQ(asked, (std::vector<std::string>{"1:4,4", "3:5,6", "2:3,3", "2:8,6"}));
}

TEST_F(Weapons, TwoPlayerStepMovesSparksTwiceAFrame) {
    uint8_t* b = throw_bomb(100, 200);
    frames(2);  // armed: spark 0 at (-32, 0)
    et::set8(g_TwoPlayerStep, 1);
    frames(1);
    EXPECT_EQ(s16(b + kBombSparks + 2), -24);
    // The burst: two steps a frame, the counter 200 after one frame.
    FluxBomb_StartBlast(b);
    frames(1);
    EXPECT_EQ(u8(b + kBombBurst), 200);
    EXPECT_EQ(s16(b + kBombSparks + 2), 10);  // burst entry (5, 0) twice
    et::set8(g_TwoPlayerStep, 0);
}

TEST_F(Weapons, BurstCounterLimitsTheSparksThatMoveAndShow) {
    // Sixteen burst sparks.
    std::vector<uint8_t> burst;
    for (int i = 0; i < 16; ++i) burst.insert(burst.end(), {1, static_cast<uint8_t>(i + 1)});
    burst.insert(burst.end(), {0, 0});
    et::rom_put(kRomSparkBurst, burst);
    set_camera(0, 0);
    uint8_t* b = throw_bomb(0, 0);
    et::set32(b + kObjX, 150 << 8);
    et::set32(b + kObjY, 20 << 8);
    FluxBomb_StartBlast(b);
    et::set16(b + kObjCountdown, 100);
    std::vector<int> counters;
    for (int i = 0; i < 18; ++i) {
        FluxBomb_BlastStep(b);
        counters.push_back(u8(b + kBombBurst));
    }
    EXPECT_EQ(counters, (std::vector<int>{100, 200, 44, 144, 244, 88, 188, 32, 132, 232, 76, 176, 20, 120, 220, 64,
                                          164, 8}));
    // Sparks 0-7 moved 18 times, 8-15 17 times.
    EXPECT_EQ(s16(b + kBombSparks + 6 * 7 + 4), 8 * 18);
    EXPECT_EQ(s16(b + kBombSparks + 6 * 8 + 4), 9 * 17);
    // Drawn: a head and a trail for each of the first 8, one step apart.
    open_frame();
    FluxBomb_DrawBlast(b);
    const auto sprites = written();
    ASSERT_EQ(sprites.size(), 16u);
    const uint16_t head = kBombTile + kBombTiles - 1;
    EXPECT_EQ(sprites[0].attr, head | kSparkAttribute);
    EXPECT_EQ(sprites[1].attr, (head - 1) | kSparkAttribute);
    EXPECT_EQ(sprites[0].x, 150 + 1 * 18 + 128);
    EXPECT_EQ(sprites[0].y, 20 + 1 * 18 + 128);
    EXPECT_EQ(sprites[1].x, 150 + 1 * 17 + 128);
    EXPECT_EQ(sprites[1].y, 20 + 1 * 17 + 128);
    // Out of burst time: burnt out.
    et::set16(b + kObjCountdown, 0);
    FluxBomb_BlastStep(b);
    EXPECT_EQ(u8(b + kBombPhase), kPhaseBurnt);
    EXPECT_EQ(u8(b + kBombBurst), 8);
}

TEST_F(Weapons, GatherSparksFlickerAndStayInTheView) {
    set_camera(0, 0);
    uint8_t* b = throw_bomb(0, 0);
    et::set32(b + kObjX, 40 << 8);
    et::set32(b + kObjY, 20 << 8);
    FluxBomb_StartGather(b);  // sparks at (-32, 0), (32, 0), (0, -16), (0, 64)
    const uint16_t last = kBombTile + kBombTiles - 1;
    for (uint32_t counter : {4u, 3u}) {
        et::set32(g_FrameCounter, counter);
        open_frame();
        FluxBomb_DrawGather(b);
        const auto sprites = written();
        // (8, 20), (72, 20) and (40, 84) shown; (40, 4) shown; none cut.
        ASSERT_EQ(sprites.size(), 4u);
        EXPECT_EQ(sprites[0].attr, (counter & 4 ? last : last - 1) | kSparkAttribute);
        EXPECT_EQ(sprites[0].x, 8 + 128);
        EXPECT_EQ(sprites[0].size, 0);
    }
    // A spark at sx -8 or at sy 224 is not drawn.
    et::set16(b + kBombSparks + 2, static_cast<uint16_t>(-48));
    et::set16(b + kBombSparks + 6 * 3 + 4, 204);
    open_frame();
    FluxBomb_DrawGather(b);
    EXPECT_EQ(written().size(), 2u);
}

TEST_F(Weapons, ANewThrowDuringTheBurstEndsIt) {
    uint8_t* b = throw_bomb(100, 200);
    frames(2);
    FluxBomb_StartBlast(b);
    fx.clear();
    throw_bomb(50, 200, 0, true);
    EXPECT_EQ(fx.calls_to(kBombExpire).size(), 1u);
    EXPECT_EQ(u8(b + kBombPhase), kPhaseFlying);
    frames(20);
    EXPECT_TRUE(fx.calls_to(kBombHit).empty());
    EXPECT_EQ(u8(b + kBombPhase), kPhaseFlying);
}

TEST_F(Weapons, ABossBombArmsWhenSlowOrAtTheFloor) {
    uint8_t* b = FluxBomb_Fire(100 << 8, 100 << 8, 5, 0, 0, 0);  // up at 1024, -64 a step
    int n = 0;
    while (u32(b + kObjStateRoutine) != FluxBomb_Gather_addr && n++ < 40) frames(1);
    EXPECT_EQ(s16(b + kWeaponSpeed), 256);  // armed on the frame its speed came down to 256
    EXPECT_EQ(n, 12);
    b = FluxBomb_Fire(100 << 8, 360 << 8, 8, 0, 0, 0);
    frames(2);  // launch; then below 364: held at the floor and armed
    EXPECT_EQ(wy(b), 364);
    EXPECT_EQ(u32(b + kObjStateRoutine), FluxBomb_Gather_addr);
}

}  // namespace
}  // namespace fxt
