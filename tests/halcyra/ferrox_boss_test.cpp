// The Ferrox boss of Halcyra A4 on synthetic memory: its create, start and
// level set-up, the per-frame update, the movement modes, the hurt rule
// and the aim; the rubble bursts; the battle script's walls and states;
// and the defeat states.
#include <gtest/gtest.h>

#include "game/engine/object_calls.h"
#include "tests/halcyra/halcyra_a4_fixture.h"

namespace {
namespace ferrox_boss_test {

using namespace a4t;

class FerroxBoss : public A4Test {
protected:
    void SetUp() override {
        A4Test::SetUp();
        set32(g_ClassData, 0xFF8C00);
        FerroxBoss_LevelInit(0, 3);
    }
    // Player 1 in play at (x, y) with a 16 x 32 box over its feet.
    static uint8_t* player_at(int32_t x, int32_t y) {
        uint8_t* p = player(1, x, y);
        box(p, 16, 32);
        return p;
    }
    // One movement step from a standstill (the parent's step applies the
    // speeds of the step before).
    static void move(uint8_t* b, uint16_t steps = 1) {
        set16(b + kObjSpeedX, 0);
        set16(b + kObjSpeedY, 0);
        FerroxBoss_Move(b, steps);
    }
    static void update(uint8_t* b, int n = 1) {
        for (int i = 0; i < n; ++i) call_routine(class_routine(b, kClassUpdate), b);
    }
};

// --- Class ------------------------------------------------------------------------------------

TEST_F(FerroxBoss, TheLevelSetUpKeepsTheRubbleStorage) {
    EXPECT_EQ(u16(g_FerroxRubbleClass), 3u);
    const uint32_t block = u32(0xFF8C00 + 12);
    EXPECT_GE(block, 0xFF0000u);
    EXPECT_EQ(zn::addr(pieces()), block);
    // A second class's level set-up would not move it.
    EXPECT_EQ(u32(0xFF8C00 + 8), 0u);
}

// The art area is the largest of the three sets (16 tiles), the 7 glob
// tiles after it; the placement's words or the defaults.
TEST_F(FerroxBoss, TheCreateReservesTheArtAndReadsItsPlacement) {
    uint8_t* b = boss(600, 300);
    EXPECT_EQ(u16(g_VramTileCursor), kFirstTile + 16u + 7u);
    EXPECT_EQ(u16(b + kFbArtTile), kFirstTile);
    EXPECT_EQ(u16(b + kFbGlobTile), kFirstTile + 16u);
    EXPECT_EQ(s16(b + kObjHealth), 50);
    EXPECT_EQ(u16(b + kFbInterval), 210u);
    EXPECT_EQ(u16(b + kFbCountdown), 210u);
    EXPECT_EQ(u8(b + kFbAimDelay), 5u);
    EXPECT_EQ(u8(b + kFbAim), 255u);
    EXPECT_EQ(u8(b + kObjFrame), 255u);
    EXPECT_EQ(u8(b + kFbFlags), kFaceTarget);
    EXPECT_EQ(u16(b + kObjKind) & kFerroxKind, kFerroxKind);
    EXPECT_EQ(u32(g_BgLockObj), zn::addr(b));
    EXPECT_EQ(state(b), FerroxBoss_StateEnter_addr);
    EXPECT_EQ(s16(b + kFbMinX), -100);
    EXPECT_EQ(s16(b + kFbMaxX), 8000);
    uint8_t* c = boss(600, 300, 90, 12);
    EXPECT_EQ(u16(c + kFbInterval), 90u);
    EXPECT_EQ(u8(c + kFbAimDelay), 12u);
}

// The start puts the art at the boss's own place (the cursor stays) and
// adds only a draw node; art past the limit keeps the boss out unless its
// definition's first byte is $20.
TEST_F(FerroxBoss, TheStartUsesItsOwnArtPlace) {
    uint8_t* b = boss();
    set16(b + kObjStateWord, kStateCreated);
    const uint16_t cursor = static_cast<uint16_t>(u16(g_VramTileCursor));
    set16(g_VramTileLimit, kFirstTile + 8);
    FerroxBoss_Start(b);
    EXPECT_EQ(u16(b + kObjStateWord) & 0x4800, 0x4000u);  // still out of play
    set16(g_VramTileLimit, 0x700);
    FerroxBoss_Start(b);
    EXPECT_EQ(u16(b + kObjStateWord) & 0x4800, 0u);
    EXPECT_EQ(u16(g_VramTileCursor), cursor);
    EXPECT_EQ(u16(b + kObjTile), kFirstTile);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_NE(s16(b + kObjDrawNode), -1);
}

// The update: the countdown by the step, the target every 60 frames (30
// updates with the two-step frame), the facing only while the hurt timer
// is 0, the idle script when none runs.
TEST_F(FerroxBoss, TheUpdateRetargetsAndFaces) {
    uint8_t* b = boss(600, 300);
    set32(b + kObjStateRoutine, FerroxBoss_ReturnZero_addr);
    set16(b + kObjStateDelay, 1000);
    uint8_t* p = player_at(500, 300);
    update(b);
    EXPECT_EQ(u32(b + kFbTarget), zn::addr(p));
    EXPECT_EQ(u16(b + kObjCountdown), 60u);
    EXPECT_EQ(u16(b + kFbCountdown), 209u);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(u32(b + kObjScript), kRomFerroxIdle);
    set16(b + kObjHitCooldown, 5);
    place(p, 700, 300);
    update(b);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    set16(b + kObjHitCooldown, 0);
    update(b);
    EXPECT_FALSE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft);
    set8(g_TwoPlayerStep, 1);
    const uint16_t before = static_cast<uint16_t>(u16(b + kFbCountdown));
    int updates = 0;
    set16(b + kObjCountdown, 60);
    do {
        update(b);
        ++updates;
    } while (u16(b + kObjCountdown) != 60 && updates < 100);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(u16(b + kFbCountdown), before - 60u);
}

// Movement modes: the wave, the fly to the anchor (capped), the hovers
// and the hold; the x limits.
TEST_F(FerroxBoss, TheMovementModesCloseAFixedPart) {
    uint8_t* b = boss(600, 300);
    box(b, 32, 48);
    // Mode 1 far away: vx = dx / 10 capped at 1024, vy scaled alike.
    set8(b + kFbMode, kModeFly);
    set16(b + kFbAnchorX, 1600);
    set16(b + kFbAnchorY, 400);
    move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), 1024);
    EXPECT_EQ(s16(b + kObjSpeedY), (100 * 256 / 25) * 1024 / (1000 * 256 / 10));
    // Near: no cap; then within 12 px it arrives (low 8 bits dropped).
    set16(b + kFbAnchorX, 630);
    set16(b + kFbAnchorY, 250);
    move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), 30 * 256 / 10);
    EXPECT_EQ(s16(b + kObjSpeedY), -50 * 256 / 25);
    place(b, 630 - 6, 250 + 6);  // 6 px and 255/256 across, 6 px down: 12 px
    set32(b + kObjX, u32(b + kObjX) - 255);
    move(b);
    EXPECT_EQ(u8(b + kFbMode), kModeNone);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    // Modes 2 and 3: to the target's box centre + (+-130, -110), 1/30 and 1/55.
    place(b, 600, 300);
    box(b, 32, 48);
    uint8_t* p = player_at(500, 300);
    set32(b + kFbTarget, zn::addr(p));
    set16(b + kFbHoverX, 130);
    set16(b + kFbHoverY, static_cast<uint16_t>(-110));
    set8(b + kFbMode, kModeRight);
    move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), (630 - 600) * 256 / 30);
    EXPECT_EQ(s16(b + kObjSpeedY), ((284 - 110) - 276) * 256 / 55);
    set8(b + kFbMode, kModeLeft);
    move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), (370 - 600) * 256 / 30);
    set8(b + kFbFlags, kLimitsOn);
    set16(b + kFbMinX, 452);
    set16(b + kFbMaxX, 676);
    move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), (452 - 600) * 256 / 30);
    // Mode 4: a fifth of the way to the anchor; the limits hold x.
    set8(b + kFbMode, kModeHold);
    set16(b + kFbAnchorX, 700);
    set16(b + kFbAnchorY, 300);
    place(b, 800, 300);
    move(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -100 * 256 / 5);
    EXPECT_EQ(s32(b + kObjX), 676 * 256);
    // The wave: x from T[p], y from T[p + 8], >> 9, once per step.
    set8(b + kFbFlags, kWaveOn);
    set8(b + kFbMode, kModeNone);
    place(b, 600, 300);
    set8(b + kFbPhase, 31);
    move(b, 2);
    EXPECT_EQ(s32(b + kObjX), 600 * 256 + 15 + -16);
    EXPECT_EQ(s32(b + kObjY), 300 * 256 + (39 & 31) - 16 + (8 - 16));
    EXPECT_EQ(u8(b + kFbPhase), 1u);
}

// Forty hits of 1 bring 50 to 10 and no lower; hits push the anchor only
// in mode 4 (kind 9 left, kind 10 right, 16 px a point).
TEST_F(FerroxBoss, HitsNeverKillAndPushOnlyWhenHolding) {
    uint8_t* b = boss();
    for (int i = 0; i < 40; ++i) FerroxBoss_Hurt(b, nullptr, 4, 1);
    EXPECT_EQ(s16(b + kObjHealth), 10);
    FerroxBoss_Hurt(b, nullptr, 4, 5);
    EXPECT_EQ(s16(b + kObjHealth), 10);
    EXPECT_EQ(u16(b + kObjHitCooldown), 30u);
    EXPECT_EQ(u32(b + kObjScript), kRomFerroxFlinch);
    EXPECT_EQ(songs().back(), ft::play(125));
    struct Case {
        uint8_t mode;
        int8_t kind, damage;
        int anchor;
    };
    for (const Case c : {Case{kModeHold, 9, 2, 1968}, Case{kModeHold, 10, 2, 2032}, Case{kModeHold, 4, 2, 2000},
                         Case{kModeRight, 9, 2, 2000}, Case{kModeFly, 10, 3, 2000}}) {
        set16(b + kFbAnchorX, 2000);
        set8(b + kFbMode, c.mode);
        FerroxBoss_Hurt(b, nullptr, c.kind, c.damage);
        EXPECT_EQ(s16(b + kFbAnchorX), c.anchor) << int(c.mode) << " " << int(c.kind);
    }
}

TEST_F(FerroxBoss, TheAimStepByDirection) {
    uint8_t* b = boss(400, 200);
    box(b, 32, 32);
    struct Case {
        int x, y;
        uint8_t step;
    };
    uint8_t* o = character();
    for (const Case c : {Case{300, 210, 2}, Case{300, 100, 3}, Case{500, 200, 7}, Case{400, 100, 5},
                         Case{380, 300, 0}, Case{420, 300, 9}, Case{380, 100, 4}, Case{300, 300, 1},
                         Case{500, 300, 8}, Case{500, 100, 6}, Case{400, 300, 9}, Case{300, 200, 2}}) {
        place(o, c.x, c.y);
        box(o, 32, 32);
        EXPECT_EQ(FerroxBoss_AimStep(b, o), c.step) << c.x << "," << c.y;
    }
}

// --- Rubble -----------------------------------------------------------------------------------

// Rows 6-8, 8 a row: the blocks, 24 pieces from 240 random numbers in
// their order, the other 8 dead, sound 52.
TEST_F(FerroxBoss, ABurstFillsPiecesInTheRandomOrder) {
    for (uint32_t n = 0; n < kRubblePieces; ++n) set16(piece(n) + kRpAlive, 1);
    const RandState start = rand_state();
    std::vector<int32_t> r;
    for (int i = 0; i < 10; ++i) r.push_back(Rand_Next());
    set_rand_state(start);
    FerroxBoss_RubbleBurst(4, 6, 8, 8, 0, 384, 17);
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(block(4, row), 17u) << row;
    EXPECT_EQ(block(4, 9), 0u);
    EXPECT_EQ(alive_count(), 24);
    EXPECT_FALSE(alive(24));
    const uint8_t* p = piece(0);
    EXPECT_EQ(s16(p + kRpSpeedX), (r[0] & 0x3FF) - (r[1] & 0xFF) + 512);
    EXPECT_EQ(s8(p + kRpAccelX), r[2] & 3);
    EXPECT_EQ(s32(p + kRpX), (4 << 13) + 0x1000 + (((r[3] & 15) - (r[4] & 31)) << 8));
    EXPECT_EQ(s16(p + kRpSpeedY), (r[5] & 0x3F) - (r[6] & 0x7F) - 544);
    EXPECT_EQ(u8(p + kRpAccelY), (r[7] & 15) + 32u);
    EXPECT_EQ(s32(p + kRpY), (6 << 13) + 0x1000 + (((r[8] & 15) - (r[9] & 31)) << 8));
    EXPECT_EQ(s16(p + kRpFloor), 384 - 8);
    EXPECT_EQ(s16(piece(9) + kRpFloor), 384 - 16);
    EXPECT_EQ(u8(piece(9) + kRpSet), 3u);
    EXPECT_EQ(u8(piece(10) + kRpPeriod), 4u);
    EXPECT_EQ(u8(piece(9) + kRpFrame), 1u);
    EXPECT_EQ(s32(piece(16) + kRpY) - s32(piece(16 - 8) + kRpY) != 0, true);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(52), ft::play(52)}));
    EXPECT_EQ(rubble_timers(), 1);
}

// More than 32 pieces: the rows past the point where the storage filled
// keep their blocks.  No free timer: nothing at all.
TEST_F(FerroxBoss, ABurstStopsAtItsStorageOrWithoutATimer) {
    FerroxBoss_RubbleBurst(4, 1, 6, 12, 0, 384, 17);
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(block(4, row), row <= 3 ? 17u : 0u) << row;
    EXPECT_EQ(alive_count(), 32);
    use_up_timers();
    const size_t heard = songs().size();
    FerroxBoss_RubbleBurst(5, 1, 2, 8, 0, 384, 17);
    EXPECT_EQ(block(5, 1), 0u);
    EXPECT_EQ(alive_count(), 32);
    EXPECT_EQ(songs().size(), heard);
}

// A leftward burst mirrors the x speed and acceleration.
TEST_F(FerroxBoss, ALeftwardBurstMirrors) {
    const RandState start = rand_state();
    FerroxBoss_RubbleBurst(4, 6, 6, 8, 0, 384, 17);
    std::vector<std::pair<int, int>> right;
    for (uint32_t n = 0; n < 8; ++n) right.push_back({s16(piece(n) + kRpSpeedX), s8(piece(n) + kRpAccelX)});
    set_rand_state(start);
    FerroxBoss_RubbleBurst(4, 6, 6, 8, 1, 384, 17);
    for (uint32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(s16(piece(n) + kRpSpeedX), -right[n].first) << n;
        EXPECT_EQ(s8(piece(n) + kRpAccelX), -right[n].second) << n;
    }
}

// One piece's flight: gravity, one bounce at -(vy >> 1) past its floor
// line, then it falls through and dies below the view; drawn on odd frames
// only, never with the two-step frame (which moves it twice).
TEST_F(FerroxBoss, APieceBouncesOnceAndIsDrawnEveryOtherFrame) {
    FerroxBoss_RubbleBurst(4, 6, 6, 1, 0, 240, 17);
    uint8_t* p = piece(0);
    set32(p + kRpX, 100 * 256);
    set32(p + kRpY, 200 * 256);
    set16(p + kRpSpeedX, 0);
    set8(p + kRpAccelX, 0);
    set16(p + kRpSpeedY, 0x300);
    set8(p + kRpAccelY, 40);
    set16(p + kRpFloor, 203);
    uint8_t* timer = zn::host(u32(g_TimerList));
    set32(g_FrameCounter, 1);
    FerroxBoss_RubbleStep(pieces(), timer);
    EXPECT_EQ(s32(p + kRpY), 203 * 256);
    EXPECT_EQ(s16(p + kRpSpeedY), 0x300 + 40);
    EXPECT_EQ(written().size(), 1u);
    open_frame();
    set32(g_FrameCounter, 2);
    FerroxBoss_RubbleStep(pieces(), timer);  // past 203: bounces
    EXPECT_EQ(s16(p + kRpFloor), kNoFloor);
    EXPECT_EQ(s16(p + kRpSpeedY), -((0x300 + 80) >> 1));
    EXPECT_EQ(s32(p + kRpY), 203 * 256 - (0x300 + 80));
    EXPECT_TRUE(written().empty());
    set8(g_TwoPlayerStep, 1);
    set32(g_FrameCounter, 3);
    const int32_t vy = s16(p + kRpSpeedY);
    FerroxBoss_RubbleStep(pieces(), timer);
    EXPECT_EQ(s16(p + kRpSpeedY), vy + 80);
    EXPECT_TRUE(written().empty());
    set8(g_TwoPlayerStep, 0);
    set32(p + kRpY, 240 * 256);
    set16(p + kRpSpeedY, 0);
    set8(p + kRpAccelY, 0);
    FerroxBoss_RubbleStep(pieces(), timer);
    EXPECT_FALSE(alive(0));
}

// Off the 320-pixel view's sides (whatever the 16:9 view) or below it a
// piece dies; above it, it lives on; the timer goes on the first pass with
// none visible.
TEST_F(FerroxBoss, PiecesLeaveAtTheViewsEdgesAndTheTimerGoes) {
    ek::WideView wide("40");
    FerroxBoss_RubbleBurst(4, 6, 6, 4, 0, 2000, 17);
    const int sx[4] = {-20, 340, 200, 100};
    const int sy[4] = {100, 100, -300, 100};
    for (uint32_t n = 0; n < 4; ++n) {
        set32(piece(n) + kRpX, static_cast<uint32_t>(sx[n] * 256));
        set32(piece(n) + kRpY, static_cast<uint32_t>(sy[n] * 256));
        set16(piece(n) + kRpSpeedX, 0);
        set8(piece(n) + kRpAccelX, 0);
        set16(piece(n) + kRpSpeedY, 0);
        set8(piece(n) + kRpAccelY, 0);
    }
    run_timers(2);
    EXPECT_FALSE(alive(0));
    EXPECT_FALSE(alive(1));
    EXPECT_TRUE(alive(2));
    EXPECT_TRUE(alive(3));
    set32(piece(3) + kRpY, 240 * 256);
    run_timers(1);
    EXPECT_FALSE(alive(3));
    EXPECT_EQ(rubble_timers(), 1);  // piece 2, above the view, counted as visible
    set32(piece(2) + kRpY, 300 * 256);
    run_timers(2);
    EXPECT_EQ(rubble_timers(), 0);
}

// --- Battle script ----------------------------------------------------------------------------

// Crack stages 140 -> 169 -> 170 -> 171 -> 172 with sound 99, the answer 1
// when a row reached 172 in that call; the flag sends every row to 172.
// A block that is none of the stages takes the previous row's new block;
// a first row keeps its own (its class cleared).
TEST_F(FerroxBoss, TheCrackColumnStages) {
    put_blocks(0, 1, 3, 140, 1);
    for (uint16_t want : {169, 170, 171}) {
        EXPECT_EQ(FerroxBoss_CrackColumn(0, 1, 3, 0), 0u);
        EXPECT_EQ(block(0, 2), want);
    }
    EXPECT_EQ(hook_class(0, 1), 0u);
    EXPECT_EQ(FerroxBoss_CrackColumn(0, 1, 3, 0), 1u);
    EXPECT_EQ(block(0, 3), 172u);
    EXPECT_EQ(FerroxBoss_CrackColumn(0, 1, 3, 0), 0u);  // already at the last stage
    EXPECT_EQ(block(0, 3), 172u);
    put_blocks(1, 1, 1, 50, 2);
    put_blocks(1, 2, 2, 170, 0);
    put_blocks(1, 3, 3, 60, 0);
    EXPECT_EQ(FerroxBoss_CrackColumn(1, 1, 3, 0), 0u);
    EXPECT_EQ(block(1, 1), 50u);
    EXPECT_EQ(hook_class(1, 1), 0u);
    EXPECT_EQ(block(1, 2), 171u);
    EXPECT_EQ(block(1, 3), 171u);
    put_blocks(2, 5, 7, 50, 0);
    EXPECT_EQ(FerroxBoss_CrackColumn(2, 5, 7, 1), 1u);
    EXPECT_EQ(block(2, 6), 172u);
    EXPECT_EQ(songs().back(), ft::play(99));
}

// The entry: in at (-40, 280) with zone 0 on; knocks at 60, 60 and 50 and
// then every 40 frames after each shake ends; the fourth knock breaks the
// wall into rubble at rows 6-8 and the boss breaks in.
TEST_F(FerroxBoss, TheEntryKnocksFourTimes) {
    put_blocks(0, 1, 10, 140);
    uint8_t* b = boss(100, 100);
    run_state(b);
    EXPECT_EQ(px(b), -40);
    EXPECT_EQ(py(b), 280);
    EXPECT_EQ(u16(g_SceneVar3B02), 1u);
    EXPECT_EQ(delay(b), 60u);
    std::vector<uint32_t> shakes;
    std::vector<uint16_t> waits;
    for (int guard = 0; guard < 20; ++guard) {
        run_state(b);  // a knock, or the wait before one
        if (!u32(g_CamShake)) continue;
        shakes.push_back(u32(g_CamShake));
        if (state(b) == FerroxBoss_StateBreakIn_addr) break;
        run_state(b);  // the wait, while the shake runs
        EXPECT_EQ(delay(b), 0u);
        set32(g_CamShake, 0);
        run_state(b);
        waits.push_back(delay(b));
    }
    EXPECT_EQ(shakes, (std::vector<uint32_t>{kRomShake[0], kRomShake[1], kRomShake[2], kRomShake[2]}));
    EXPECT_EQ(waits, (std::vector<uint16_t>{60, 50, 40}));
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(block(0, row), row >= 6 && row <= 8 ? 17u : 172u) << row;
    EXPECT_EQ(alive_count(), 24);
    run_state(b);  // the break-in
    EXPECT_EQ(u16(g_SceneVar3B02), 0u);
    EXPECT_EQ(s16(b + kObjSpeedX), 1280);
    EXPECT_EQ(s16(b + kObjSpeedY), -72);
    EXPECT_EQ(u8(b + kFbAim), 8u);
    EXPECT_EQ(globs().size(), 1u);
    EXPECT_EQ(u16(b + kObjKind) & kKindNoBody, 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody) != 0, true);
    EXPECT_TRUE(u8(b + kFbFlags) & kWaveOn);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow1_addr);
}

// An attack: the countdown restarts, the aim delay, the aim and the glob
// in the same frame held at 255, the release pose and back to +144 held
// at 255; none without a target or before the countdown is 0.
TEST_F(FerroxBoss, AnAttackComesBackToItsReturnState) {
    uint8_t* b = boss(600, 300);
    box(b, 32, 48);
    set32(b + kObjStateRoutine, FerroxBoss_StateFollow1_addr);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow1Run_addr);
    EXPECT_EQ(u32(b + kFbReturn), FerroxBoss_StateFollow1Run_addr);
    set16(b + kFbCountdown, 0);
    run_state(b);  // no target
    EXPECT_EQ(state(b), FerroxBoss_StateFollow1Run_addr);
    set32(b + kFbTarget, zn::addr(player_at(500, 310)));
    set16(b + kFbCountdown, 3);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow1Run_addr);
    set16(b + kFbCountdown, 0);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateAim_addr);
    EXPECT_EQ(delay(b), 5u);
    EXPECT_EQ(u16(b + kFbCountdown), 210u);
    run_state(b);
    EXPECT_EQ(u8(b + kFbAim), 2u);
    EXPECT_EQ(state(b), FerroxBoss_StateRelease_addr);
    EXPECT_EQ(delay(b), 255u);
    EXPECT_EQ(u32(b + kObjScript), 0x1CD804u);  // the level aim's pose
    EXPECT_EQ(globs().size(), 1u);
    run_state(b);
    EXPECT_EQ(u32(b + kObjScript), 0x1CD80Eu);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow1Run_addr);
    EXPECT_EQ(delay(b), 255u);
}

// Section 1's follow ends at g_CameraX 420 with zone 1's pan; the hold
// fences 452-676 and changes sides beyond the lines +192 and +128; a
// marked block losing its class ends it; the smash waits for x > 690.
TEST_F(FerroxBoss, SectionOneHoldsUntilItsMarkedBlockBreaks) {
    uint8_t* b = boss(600, 300);
    box(b, 32, 48);
    uint8_t* p = player_at(500, 300);
    set32(b + kFbTarget, zn::addr(p));
    put_blocks(22, 8, 9, 140, 3);
    put_blocks(22, 1, 12, 140);
    put_blocks(22, 8, 9, 140, 3);
    load_walls({{22, 1, 12}});
    set32(b + kObjStateRoutine, FerroxBoss_StateFollow1Run_addr);
    set16(g_CameraX, 419);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow1Run_addr);
    set16(g_CameraX, 420);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateHold1_addr);
    EXPECT_EQ(fx.calls_to(camera->routine(54)).back().args,
              (std::vector<uint32_t>{zt::kKitCameraObject, 420, 176, 4, 4, 1, 0}));
    run_state(b);
    EXPECT_EQ(u8(b + kFbMode), kModeLeft);
    EXPECT_EQ(s16(b + kFbMinX), 452);
    EXPECT_EQ(s16(b + kFbMaxX), 676);
    set16(b + kFbCountdown, 100);
    struct Side {
        int x;
        uint8_t mode;
    };
    // The lines themselves (camera + 128 = 548, camera + 192 = 612) keep the side.
    for (const Side s : {Side{560, kModeLeft}, Side{548, kModeLeft}, Side{547, kModeRight}, Side{612, kModeRight},
                         Side{613, kModeLeft}, Side{560, kModeLeft}}) {
        place(p, s.x, 300);
        run_state(b);
        EXPECT_EQ(u8(b + kFbMode), s.mode) << s.x;
    }
    put_blocks(22, 9, 9, 140, 0);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StatePursue1_addr);
    EXPECT_EQ(u16(g_SceneVar3B02) & 2, 0u);
    EXPECT_FALSE(u8(b + kFbFlags) & kLimitsOn);
    EXPECT_EQ(s16(b + kFbMaxX), 8000);
    run_state(b);
    place(b, 690, 300);
    box(b, 32, 48);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateSmash1_addr);
    place(b, 691, 300);
    box(b, 32, 48);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow2_addr);
    // The wall's rows at the boss's height (its whole segment) become 133,
    // an explosion each, the segment gone, rubble leftward (the target is
    // on the boss's left).
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(block(22, r), 133u) << r;
    EXPECT_EQ(explosions().size(), 10u);  // the pool's ten slots
    EXPECT_EQ(walls_left(), 0);
    EXPECT_LT(s16(piece(0) + kRpSpeedX), 0);
}

// With no target the smash still happens, the rubble flies rightward; a
// wall without a segment at the boss's height is not smashed.
TEST_F(FerroxBoss, TheSmashWithoutATargetThrowsRubbleRightward) {
    uint8_t* b = boss(700, 300);
    box(b, 32, 48);
    put_blocks(22, 6, 10, 172);
    load_walls({{22, 6, 10}});
    FerroxBoss_BreakColumn(b, 22);
    EXPECT_EQ(block(22, 6), 133u);
    EXPECT_GT(s16(piece(0) + kRpSpeedX), 0);
    put_blocks(30, 1, 3, 172);
    FerroxBoss_BreakColumnStaggered(b, 30);
    EXPECT_EQ(block(30, 2), 172u);
}

// Section 3 attacks in pairs: the second after the aim delay alone, not
// made without a target (back to the follow run, which waits).
TEST_F(FerroxBoss, SectionThreeFiresInPairs) {
    uint8_t* b = boss(600, 300);
    box(b, 32, 48);
    set32(b + kFbTarget, zn::addr(player_at(500, 310)));
    set32(b + kObjStateRoutine, FerroxBoss_StateFollow3_addr);
    run_state(b);
    EXPECT_EQ(u16(b + kFbInterval), 80u);
    set16(b + kFbCountdown, 0);
    run_state(b);
    EXPECT_EQ(u32(b + kFbReturn), FerroxBoss_StateFollow3Again_addr);
    EXPECT_EQ(u16(b + kFbCountdown), 80u);
    run_state(b);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow3Again_addr);
    set16(b + kFbCountdown, 70);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateAim_addr);
    EXPECT_EQ(delay(b), 5u);
    EXPECT_EQ(u16(b + kFbCountdown), 70u);
    EXPECT_EQ(u32(b + kFbReturn), FerroxBoss_StateFollow3Run_addr);
    run_state(b);
    run_state(b);
    EXPECT_EQ(globs().size(), 2u);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow3Run_addr);
    // Without a target the second attack is not made.
    set32(b + kObjStateRoutine, FerroxBoss_StateFollow3Again_addr);
    set32(b + kFbTarget, 0);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow3Run_addr);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateFollow3Run_addr);
    EXPECT_EQ(globs().size(), 2u);
}

// The final room: the approach in mode 1, column 57 cracked and burst
// once x > 1824, the limits once x + y < 2256 (at once from (1830, 400)),
// zone 5 once the camera reaches e (1860 with the 16:9 margin 40 and
// g_CamMaxX 1900), then mode 4.
TEST_F(FerroxBoss, TheFinalRoomLocksAtTheUsableRightLimit) {
    uint8_t* b = boss(1800, 400);
    put_blocks(57, 5, 7, 140, 0);
    set32(b + kObjStateRoutine, FerroxBoss_StateApproach_addr);
    run_state(b);
    EXPECT_EQ(u8(b + kFbMode), kModeFly);
    EXPECT_EQ(s16(b + kFbAnchorX), 1984);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateSmashFinal_addr);
    place(b, 1830, 400);
    run_state(b);
    for (int r = 5; r <= 7; ++r) EXPECT_EQ(block(57, r), 17u) << r;
    EXPECT_EQ(alive_count(), 24);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateLockFinal_addr);
    EXPECT_TRUE(u8(b + kFbFlags) & kLimitsOn);
    EXPECT_EQ(s16(b + kFbMinX), 1952);
    ek::WideView wide("40");
    set16(g_CamMinX, 0);
    set16(g_CamMaxX, 1900);
    set16(g_CameraX, 1859);
    run_state(b);
    EXPECT_EQ(state(b), FerroxBoss_StateLockFinal_addr);
    set16(g_CameraX, 1860);
    run_state(b);
    EXPECT_EQ(fx.calls_to(camera->routine(54)).back().args,
              (std::vector<uint32_t>{zt::kKitCameraObject, 1860, 176, 8, 8, 1, 0}));
    EXPECT_EQ(u16(g_SceneVar3B02), 1u << 5);
    run_state(b);
    EXPECT_EQ(u8(b + kFbMode), kModeHold);
    EXPECT_EQ(state(b), FerroxBoss_StateFinalRun_addr);
}

// --- Defeat -----------------------------------------------------------------------------------

// The defeat replaces any state at once, off the body list, no motion, no
// blink; the tumble replays its script mirrored each time it ends; the
// seat holds until its script ends, then the seated pose for good.
TEST_F(FerroxBoss, TheDefeatTumblesAndTheSeatHolds) {
    uint8_t* b = boss();
    set32(b + kObjStateRoutine, FerroxBoss_StateRelease_addr);
    set16(b + kObjStateDelay, 255);
    set32(b + kObjBodyNode, zn::addr(Coll_HitListAdd(b, g_HitListEnemyBody)));
    zn::or16(b + kObjKind, kKindBlink);
    FerroxBoss_Defeat(b);
    EXPECT_EQ(state(b), FerroxBoss_StateTumble_addr);
    EXPECT_EQ(delay(b), 0u);
    EXPECT_EQ(u16(b + kObjKind) & (kDefeatKind | kKindBlink), kDefeatKind);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u32(b + kObjScript), kRomFerroxDefeat);
    const uint8_t facing = u8(b + kObjSpriteFlags) & kSpriteFacingLeft;
    run_state(b);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & kSpriteFacingLeft, facing);
    set32(b + kObjScript, 0);
    run_state(b);
    EXPECT_NE(u8(b + kObjSpriteFlags) & kSpriteFacingLeft, facing);
    EXPECT_EQ(u32(b + kObjScript), kRomFerroxDefeat);
    FerroxBoss_Seat(b);
    run_state(b);
    EXPECT_EQ(u32(b + kObjScript), kRomFerroxSeated);
    EXPECT_EQ(delay(b), 255u);
    run_state(b);
    EXPECT_EQ(u32(b + kObjScript), kRomFerroxSeatedPose);
    EXPECT_EQ(state(b), FerroxBoss_StateSeatedPose_addr);
}

}  // namespace ferrox_boss_test
}  // namespace
