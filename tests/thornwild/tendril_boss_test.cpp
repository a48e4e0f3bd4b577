// The bio creature base class and the tendril boss on synthetic memory: the
// arena clamps, the timers in one- and two-step frames, the frame tables,
// the state lists; the tendril drawer's culling edges, wobble, mirroring,
// flash, the extra players' list and points, a link past 127 and a full
// list; the contact test and the hurt it leads to; the boss's creation,
// hurt, speed cap, tendril states and throws.
#include <gtest/gtest.h>

#include "extensions/players34.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/thornwild/tendril_fixture.h"

namespace tbt {
namespace {

// --- The bio creature ---------------------------------------------------------------------------

class BioCreature : public TendrilTest {
protected:
    // A bio creature at whole pixels, made by its create routine.
    uint8_t* creature(int32_t x = 300, int32_t y = 200) {
        uint8_t* c = bare(kRomBioCreatureClass, 1);
        BioCreature_Init(c, x * 256, y * 256, nullptr);
        set16(c + kObjBoxA + kBoxTop, static_cast<uint16_t>(y - 40));
        set16(c + kObjBoxA + kBoxBottom, static_cast<uint16_t>(y));
        return c;
    }
};

// Creation: still, always active, the arena 64-576 across and 96-320 down,
// the focus creature, and a placement of its position when none is given
// (the stack below A7 holds it; A7 is back afterwards).
TEST_F(BioCreature, InitRegistersTheFocusAndTheArena) {
    const uint32_t a7 = zn::a7_get();
    uint8_t* c = creature(150, 250);
    EXPECT_EQ(zn::a7_get(), a7);
    EXPECT_EQ(u32(kA4FocusCreature) & 0xFFFFFF, zn::addr(c) & 0xFFFFFF);
    EXPECT_EQ(u16(c + kObjKind) & kBioKind, kBioKind);
    EXPECT_EQ(s16(c + kBioArenaLeft), 64);
    EXPECT_EQ(s16(c + kBioArenaRight), 576);
    EXPECT_EQ(s16(c + kBioFloor), 320);
    EXPECT_EQ(s16(c + kBioCeiling), 96);
    EXPECT_EQ(s16(c + kObjStartX), 150);  // the root create read the scratch placement
    EXPECT_EQ(s16(c + kObjStartY), 250);
}

// Left past 64: at 64 with no speed or acceleration in that frame; a box A
// top above the ceiling puts y on the line wherever the position is,
// unless +156 bit 0 makes the position the test.
TEST_F(BioCreature, MovementKeepsToTheArena) {
    uint8_t* c = creature(65, 200);
    set16(c + kObjSpeedX, static_cast<uint16_t>(-512));
    set16(c + kObjAccelX, static_cast<uint16_t>(-16));
    BioCreature_Move(c, 1);
    EXPECT_EQ(s32(c + kObjX), 64 * 256);
    EXPECT_EQ(s16(c + kObjSpeedX), 0);
    EXPECT_EQ(s16(c + kObjAccelX), 0);

    set16(c + kObjBoxA + kBoxTop, 90);  // the art's top above the ceiling line
    set16(c + kObjSpeedY, 100);
    BioCreature_Move(c, 1);
    EXPECT_EQ(s32(c + kObjY), 96 * 256);
    EXPECT_EQ(s16(c + kObjSpeedY), 0);

    set32(c + kObjY, 200 * 256);
    set16(c + kBioModes, kBioModePosition);
    BioCreature_Move(c, 1);
    EXPECT_EQ(s32(c + kObjY), 200 * 256);
    set32(c + kObjY, 330 * 256);
    BioCreature_Move(c, 1);
    EXPECT_EQ(s32(c + kObjY), 320 * 256);  // the floor
}

// Two-player step mode: two movement steps and every timer down by 2 and
// never below 0; a delay of 255 waits, 254 counts; the flash ends with
// kind bit 6.
TEST_F(BioCreature, TimersInOneAndTwoStepFrames) {
    uint8_t* c = creature();
    set32(c + kObjStateRoutine, kStateA);
    set16(c + kObjSpeedX, 256);
    set8(g_TwoPlayerStep, 1);
    set16(c + kObjHitCooldown, 3), set16(c + kObjStateDelay, 3), set16(c + kObjCountdown, 1), set16(c + kBioFlash, 1);
    zn::or16(c + kObjKind, kKindBlink);
    BioCreature_Update(c);
    EXPECT_EQ(s32(c + kObjX), 302 * 256);
    EXPECT_EQ(s16(c + kObjHitCooldown), 1);
    EXPECT_EQ(s16(c + kObjStateDelay), 1);
    EXPECT_EQ(s16(c + kObjCountdown), 0);
    EXPECT_EQ(s16(c + kBioFlash), 0);
    EXPECT_EQ(u16(c + kObjKind) & kKindBlink, 0u);
    EXPECT_TRUE(calls_to(kStateA).empty());
    BioCreature_Update(c);  // 1 - 2: 0, and the state runs
    EXPECT_EQ(s16(c + kObjHitCooldown), 0);
    EXPECT_EQ(s16(c + kObjStateDelay), 0);
    EXPECT_EQ(calls_to(kStateA).size(), 1u);

    set8(g_TwoPlayerStep, 0);
    set16(c + kObjStateDelay, 255);
    BioCreature_Update(c);
    EXPECT_EQ(s16(c + kObjStateDelay), 255);
    set16(c + kObjStateDelay, 254);
    BioCreature_Update(c);
    EXPECT_EQ(s16(c + kObjStateDelay), 253);
    EXPECT_EQ(calls_to(kStateA).size(), 1u);
}

// The frame number picks the table; 255 keeps it, forgets the loaded tiles
// and marks the frame changed.
TEST_F(BioCreature, FrameSelectsTheTable) {
    uint8_t* c = creature();
    struct Case {
        int16_t frame;
        uint32_t table;
        uint8_t index;
    };
    for (const Case& k : {Case{64, kRomBioFrames64, 0}, Case{63, kRomBioFrames0, 63}, Case{300, kRomBioFrames128, 172},
                          Case{96, kRomBioFrames96, 0}}) {
        BioCreature_SetFrame(c, k.frame);
        EXPECT_EQ(u32(c + kObjFrameTable), k.table) << k.frame;
        EXPECT_EQ(u8(c + kObjFrame), k.index) << k.frame;
    }
    set8(c + kObjLoadedFrame, 4);
    zn::or8(c + kObjSpriteFlags, kSpriteTilesLoaded);
    set16(c + kObjStateWord, 0x8000);
    BioCreature_SetFrame(c, 255);
    EXPECT_EQ(u32(c + kObjFrameTable), kRomBioFrames96);
    EXPECT_EQ(u8(c + kObjSpriteFlags) & kSpriteTilesLoaded, 0u);
    EXPECT_TRUE(u16(c + kObjStateWord) & kStateRedoBoxes);
}

// The next listed state wraps at the list's end; without a list it is the
// default state.
TEST_F(BioCreature, NextListedStateWrapsAndFallsBack) {
    uint8_t* b = boss();
    EXPECT_EQ(u32(b + kObjStateRoutine), wk::JumpLists::entry(kFirstList, 0));
    set16(b + kBioCursor, 1);
    set32(b + kObjStateRoutine, wk::JumpLists::entry(kFirstList, 1));
    TendrilBoss_Next(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), wk::JumpLists::entry(kFirstList, 0));
    set32(b + kBioCursorList, 0);
    set32(b + kObjNormalRoutine, kStateB);
    TendrilBoss_Next(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), kStateB);
}

// --- The drawer -------------------------------------------------------------------------------------

class TendrilDrawer : public TendrilTest {
protected:
    // A boss whose tendril root is at screen (0, 0): x 0, y 73, the pieces
    // of `ps`, n shown.
    uint8_t* drawn(const std::vector<Piece>& ps, int n, uint8_t flags = 3) {
        uint8_t* b = bare(kRomTendrilBossClass, 0);
        set32(b + kObjX, 0), set32(b + kObjY, 73 * 256);
        set8(b + kObjSpriteFlags, flags);
        set32(b + kTbPieceTable, pieces(ps));
        set16(b + kTbPieces, static_cast<uint16_t>(n));
        return b;
    }
    // The entries written since the frame opened in the main list, screen
    // positions without the 128.
    struct Sprite {
        int x, y, size, attr;
    };
    static std::vector<Sprite> sprites(uint32_t list = et::kMainList) {
        std::vector<Sprite> out;
        for (const Entry& e : written(list)) out.push_back({e.x - 128, e.y - 128, e.size, e.attr});
        return out;
    }
};

// With the wide view off, -32 and 320 across and -32 and 224 down are
// culled, -31, 319, -31 and 223 written; with the real 16:9 view the
// bounds move by the extents.  The second piece (the head) stands far off.
TEST_F(TendrilDrawer, CullingEdges) {
    struct Case {
        int16_t x, y;
        bool written;
    };
    const Case cases[] = {{-32, 0, false}, {-31, 0, true},  {319, 0, true},  {320, 0, false},
                          {0, -31, true},  {0, 223, true},  {0, -32, false}, {0, 224, false}};
    for (const Case& c : cases) {
        open_frame();
        TendrilBoss_Draw(drawn({{c.x, c.y}, {900, 0}}, 2));
        const std::vector<Sprite> out = sprites();
        EXPECT_EQ(out.size(), c.written ? 1u : 0u) << c.x << "," << c.y;
        if (!out.empty()) {
            EXPECT_EQ((std::array<int, 2>{out[0].x, out[0].y}), (std::array<int, 2>{c.x, c.y}));
        }
    }
    ek::WideView wide("48");
    const int left = ws_left_extent(), right = ws_right_extent();
    ASSERT_GT(left, 0);
    for (const Case& c : {Case{static_cast<int16_t>(-32 - left), 0, false}, Case{static_cast<int16_t>(-31 - left), 0, true},
                          Case{static_cast<int16_t>(319 + right), 0, true}, Case{static_cast<int16_t>(320 + right), 0, false}}) {
        open_frame();
        TendrilBoss_Draw(drawn({{c.x, c.y}, {900, 0}}, 2));
        EXPECT_EQ(sprites().size(), c.written ? 1u : 0u) << c.x;
    }
}

// One piece: the head first (4 x 4 cells, the art's tile 20, 7 px higher),
// then the same piece as a 2 x 2 piece; the head's wobble entry is
// n - 1 + ph wrapped at 32; the pieces' entries run from ph on.
TEST_F(TendrilDrawer, HeadAndPiecesWithTheirWobble) {
    TendrilBoss_Draw(drawn({{10, 20, 0x80, 5, 3}}, 1));
    std::vector<Sprite> out = sprites();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].size, 15);
    EXPECT_EQ((std::array<int, 3>{out[0].x, out[0].y, out[0].attr}), (std::array<int, 3>{10, 13, 0x6000 | (kArtTile + 20)}));
    EXPECT_EQ(out[1].size, 5);
    EXPECT_EQ((std::array<int, 3>{out[1].x, out[1].y, out[1].attr}),
              (std::array<int, 3>{10, 20, 0x8000 | 0x6000 | (kArtTile + 12)}));

    // ph 31: with two pieces the head takes entry 32 -> 0, the pieces 31, then 0.
    open_frame();
    set32(g_FrameCounter, 62);
    TendrilBoss_Draw(drawn({{10, 20}, {50, 20}}, 2));
    out = sprites();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 50 + 0);
    EXPECT_EQ(out[1].x, 10 + 31);
    EXPECT_EQ(out[2].x, 50 + 0);
    open_frame();
    TendrilBoss_Draw(drawn({{10, 20}}, 1));
    EXPECT_EQ(sprites()[0].x, 10 + 31);
}

// Facing left mirrors: the head by its 32 px with the flip set, a piece by
// its width with its own flip inverted; hanging puts the root below.
TEST_F(TendrilDrawer, FacingLeftMirrorsAndHangingHangs) {
    set16(g_CameraX, 0);
    uint8_t* b = drawn({{10, 20, 0x08, 0x9, 1}, {30, 0, 0x00, 0x5, 2}}, 2, 3 | kSpriteFacingLeft);
    set32(b + kObjX, 200 * 256);  // the root at screen x 200
    TendrilBoss_Draw(b);
    const std::vector<Sprite> out = sprites();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].x, 200 - 30 - 1 - 32);
    EXPECT_EQ(out[0].attr & 0x800, 0x800);
    EXPECT_EQ(out[1].x, 200 - 10 - 24);  // 3 cells wide
    EXPECT_EQ(out[1].attr & 0x800, 0);   // its own flip inverted
    EXPECT_EQ(out[2].x, 200 - 30 - 1 - 16);
    EXPECT_EQ(out[2].attr & 0x800, 0x800);

    open_frame();
    set8(b + kObjSpriteFlags, 3 | kSpriteUpsideDown);
    set32(b + kObjY, 0);
    TendrilBoss_Draw(b);
    EXPECT_EQ(sprites()[1].y, 73 + 20);
}

// The hurt flash: on an even level frame the boss and its tendril are drawn
// on line 0, and the flash and line 3 are back afterwards whatever line
// they had; on an odd frame line as is.
TEST_F(TendrilDrawer, HurtFlashDrawsLineZeroOnEvenFrames) {
    uint8_t* b = drawn({{10, 20}}, 1, 1);
    zn::or16(b + kObjKind, kKindBlink);
    set16(g_LevelFrame, 4);
    TendrilBoss_Draw(b);
    EXPECT_EQ(parent_draw_palette, 0);
    for (const Sprite& s : sprites()) EXPECT_EQ(s.attr & 0x6000, 0);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & 3, 3u);
    EXPECT_TRUE(u16(b + kObjKind) & kKindBlink);
    open_frame();
    set16(g_LevelFrame, 5);
    TendrilBoss_Draw(b);
    EXPECT_EQ(parent_draw_palette, 3);
    for (const Sprite& s : sprites()) EXPECT_EQ(s.attr & 0x6000, 0x6000);
}

// Three or four players: the wide list, a link of 130 names entry 130 (read
// unsigned); a full list drops the sprites and leaves the cursor, and the
// contact test still runs.
TEST_F(TendrilDrawer, WideListLinksPast127AndAFullList) {
    opt_players = 4;
    open_frame();
    uint8_t* cursor = zn::load_ptr(g_SprWritePtr);
    set8(cursor + 3, 130);
    TendrilBoss_Draw(drawn({{10, 20}}, 1));
    EXPECT_EQ(u16(g_SprIndex), 131u);
    EXPECT_EQ(u16(et::kWideList + 8 * 130), 128u + 13);  // the head
    EXPECT_EQ(u8(et::kWideList + 8 * 130 + 2), 15u);

    open_frame();
    cursor = zn::load_ptr(g_SprWritePtr);
    const uint32_t before = u32(g_SprWritePtr);
    set8(cursor + 3, 160);
    player(1, 10 + 8, 20 + 32);
    TendrilBoss_Draw(drawn({{10, 20}}, 1));
    EXPECT_EQ(u32(g_SprWritePtr), before);
    EXPECT_EQ(u16(kA4TendrilContacts), 1u);
}

// --- Contact ------------------------------------------------------------------------------------------

// The 16 x 16 square from (x, y) against box B (top 100, left 100, bottom
// 140, right 120), edges counting; only a player in play out of its hurt
// time; the point is the square's centre.
TEST_F(TendrilDrawer, TouchEdgesAndPoint) {
    struct Case {
        int16_t x, y;
        uint16_t cooldown, state;
        bool touched;
    };
    const Case cases[] = {{120, 110, 0, 0x9000, true}, {121, 110, 0, 0x9000, false}, {84, 110, 0, 0x9000, true},
                          {83, 110, 0, 0x9000, false}, {110, 140, 0, 0x9000, true},  {110, 141, 0, 0x9000, false},
                          {110, 84, 0, 0x9000, true},  {110, 83, 0, 0x9000, false},  {110, 110, 2, 0x9000, false},
                          {110, 110, 0, 0xD000, false}};
    for (const Case& c : cases) {
        set16(kA4TendrilContacts, 0);
        set32(kA4TendrilPoint2, 0);
        uint8_t* p = player(2, 110, 140, c.cooldown, c.state);
        for (const auto& [field, value] : {std::pair{kBoxTop, 100}, {kBoxLeft, 100}, {kBoxBottom, 140}, {kBoxRight, 120}})
            set16(p + kObjBoxB + field, static_cast<uint16_t>(value));
        TendrilBoss_TouchPlayer(p, 2, kA4TendrilPoint2.host(), c.x, c.y);
        EXPECT_EQ(u16(kA4TendrilContacts), c.touched ? 2u : 0u) << c.x << "," << c.y;
        if (c.touched) {
            EXPECT_EQ(u32(kA4TendrilPoint2), static_cast<uint32_t>((c.y + 8) << 16 | (c.x + 8)));
        }
    }
}

// A culled piece still touches the player beside it; the last piece that
// touches sets the point; the next update hurts every player touched with
// (player, 0, 8, 1, x, y), players 3 and 4 in their contexts; a draw
// without a tendril clears the bits and nobody is hurt.
TEST_F(TendrilDrawer, TouchedPlayersAreHurtByTheNextUpdate) {
    opt_players = 4;
    open_frame();
    player(1, -40, 40);   // off screen, left
    player(2, 40, 40);
    zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_b = {0, 30, 40, 50}}});
    zt::place_player(4, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_b = {500, 500, 510, 510}}});
    uint8_t* b = drawn({{-48, 20}, {30, 20}, {32, 20}}, 3);
    set16(b + kObjStateDelay, 255);
    TendrilBoss_Draw(b);
    EXPECT_EQ(u16(kA4TendrilContacts), 1u | 2u | 4u);
    EXPECT_EQ(u32(kA4TendrilPoint1), static_cast<uint32_t>(28 << 16 | static_cast<uint16_t>(-48 + 8)));
    EXPECT_EQ(u32(kA4TendrilPoint2), static_cast<uint32_t>((20 + 8) << 16 | (32 + 2 + 8)));  // the last piece
    calls.clear();
    TendrilBoss_Update(b);
    const std::vector<Call> hurt = calls_to(kHurt);
    ASSERT_EQ(hurt.size(), 3u);
    EXPECT_EQ(hurt[0].args, (std::vector<uint32_t>{g_Player1.address & 0xFFFFFF, 0, 8, 1,
                                                   static_cast<uint32_t>(-40), 28}));
    EXPECT_EQ(hurt[1].args[0], g_Player2.address & 0xFFFFFF);
    EXPECT_EQ(hurt[2].args[0], kP34Player3 & 0xFFFFFF);
    EXPECT_EQ(hurt[2].context, 3u);

    set32(b + kTbPieceTable, 0);
    TendrilBoss_Draw(b);
    EXPECT_EQ(u16(kA4TendrilContacts), 0u);
    EXPECT_EQ(u32(kP34TendrilPoints), 0u);
    calls.clear();
    TendrilBoss_Update(b);
    EXPECT_TRUE(calls_to(kHurt).empty());
}

// With two players the extra players' points are neither cleared nor
// written.
TEST_F(TendrilDrawer, TwoPlayersLeaveTheExtraPoints) {
    set32(kP34TendrilPoints, 0x12345678);
    set32(kP34TendrilPoints + 4, 0x9ABCDEF0);
    zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_b = {0, 0, 400, 400}}});
    TendrilBoss_Draw(drawn({{10, 20}}, 1));
    EXPECT_EQ(u32(kP34TendrilPoints), 0x12345678u);
    EXPECT_EQ(u32(kP34TendrilPoints + 4), 0x9ABCDEF0u);
    EXPECT_EQ(u16(kA4TendrilContacts) & 0xC, 0u);
}

// --- The boss --------------------------------------------------------------------------------------

class TendrilBoss : public TendrilTest {};

// A new boss takes the stage's health through byte 2 of the shared record,
// moves 48 px in from each side, caps its speed at 1,408, runs its first
// list, and makes its ball formation at its place showing no frame;
// without a free slot it has none.
TEST_F(TendrilBoss, CreationTakesTheStageHealthAndMakesItsBalls) {
    set16(kA4BossHealth, 37);
    set32(kA4SpeedCap, 9999);
    uint8_t* b = boss(300, 200);
    EXPECT_EQ(s16(b + kObjHealth), 37);
    EXPECT_EQ(u8(kShared + kA4SharedHealth), 37u);
    EXPECT_EQ(u8(kShared + 8), 0xEEu);
    EXPECT_EQ(u32(b + kBioShared), kShared);
    EXPECT_EQ(s16(b + kBioArenaLeft), 112);
    EXPECT_EQ(s16(b + kBioArenaRight), 528);
    EXPECT_EQ(u32(kA4SpeedCap), 1408u);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBioFrames64);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & 3, 3u);
    EXPECT_EQ(u32(b + kTbPieceTable), 0u);
    const std::vector<Call> balls = calls_to(kBallSpawn);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0].args, (std::vector<uint32_t>{0, kRomBioBalls, 300 * 256, 200 * 256, 0}));
    uint8_t* ball = zn::load_ptr(b + kTbBalls);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(u8(ball + kObjSpriteFlags) & 3, 3u);
    EXPECT_EQ(u8(ball + kObjFrame), 255u);  // the root's frame slot got 255

    spawns_fail = true;
    EXPECT_EQ(u32(boss() + kTbBalls), 0u);
}

// Immune: nothing changes.  A negative damage heals.  50 on 50: the death
// state, both nodes released, kind bits 0 and 1, the stage's health 0.
TEST_F(TendrilBoss, HurtAndDeath) {
    uint8_t* b = boss();
    set16(b + kBioModes, kBioModePosition);
    TendrilBoss_Hurt(b, nullptr, 0, 10, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 50);
    EXPECT_EQ(s16(b + kObjHitCooldown), 0);
    set16(b + kBioModes, 0);
    TendrilBoss_Hurt(b, nullptr, 0, -5, 0, 0);
    EXPECT_EQ(s16(b + kObjHealth), 55);
    EXPECT_EQ(s16(kA4BossHealth), 55);
    EXPECT_EQ(s16(b + kObjHitCooldown), 20);
    EXPECT_EQ(s16(b + kBioFlash), 20);
    EXPECT_TRUE(u16(b + kObjKind) & kKindBlink);
    EXPECT_TRUE(songs().size() >= 2 && songs().back() == ft::play(216));

    set16(b + kObjHealth, 50);
    set32(b + kObjAttackNode, zn::addr(Coll_HitListAdd(b, g_HitListEnemyAtk)));
    set32(b + kObjBodyNode, zn::addr(Coll_HitListAdd(b, g_HitListEnemyBody)));
    set16(b + kObjSpeedX, 300);
    set16(b + kObjStateDelay, 7);
    TendrilBoss_Hurt(b, nullptr, 0, 50, 0, 0);
    EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_StartDeath_addr);
    EXPECT_EQ(s16(b + kObjStateDelay), 7);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(u32(b + kObjAttackNode), 0u);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyAtk), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(b + kObjKind) & 3, 3u);
    EXPECT_EQ(s16(kA4BossHealth), 0);
}

// The speed cap before the bio creature's movement.
TEST_F(TendrilBoss, SpeedCap) {
    uint8_t* b = boss();
    for (const auto& [speed, capped] : {std::pair{1500, 1408}, {-1500, -1408}, {1408, 1408}}) {
        set32(b + kObjX, 300 * 256);
        set16(b + kObjSpeedX, static_cast<uint16_t>(speed));
        TendrilBoss_Move(b, 1);
        EXPECT_EQ(s16(b + kObjSpeedX), capped);
        EXPECT_EQ(s32(b + kObjX), 300 * 256 + capped);
    }
}

// Growing to the end stops one short of the table; then 20 frames; the
// retract ends at one piece with frame 64; the short growth stops at 10.
TEST_F(TendrilBoss, GrowAndRetract) {
    uint8_t* b = boss();
    TendrilBoss_GrowTendrilA(b);
    EXPECT_EQ(u32(b + kTbPieceTable), kRomTendrilPiecesA);
    EXPECT_EQ(s16(b + kTbPieces), 1);
    EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_ExtendToEnd_addr);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBioFrames64);
    EXPECT_EQ(u8(b + kObjFrame), 2u);
    set32(b + kTbPieceTable, pieces({{0, 0}, {0, -16}, {0, -32}, {0, -48}}));
    int frames = 0;
    while (u32(b + kObjStateRoutine) == TendrilBoss_ExtendToEnd_addr && frames++ < 10) TendrilBoss_ExtendToEnd(b);
    EXPECT_EQ(s16(b + kTbPieces), 3);
    EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_RetractBegin_addr);
    EXPECT_EQ(s16(b + kObjStateDelay), 20);

    for (int start : {1, 0}) {
        set16(b + kTbPieces, static_cast<uint16_t>(start));
        set32(b + kTbPieceTable, kPieces);
        TendrilBoss_Retract(b);
        EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_Next_addr);
        EXPECT_EQ(u32(b + kTbPieceTable), 0u);
        EXPECT_EQ(u8(b + kObjFrame), 0u);  // frame 64
    }
    set16(b + kTbPieces, 3);
    TendrilBoss_Retract(b);
    EXPECT_EQ(s16(b + kTbPieces), 2);

    TendrilBoss_GrowTendrilC(b);
    for (int i = 0; i < 12; ++i) TendrilBoss_ExtendToTen(b);
    EXPECT_EQ(s16(b + kTbPieces), 10);
    EXPECT_NE(u32(b + kObjStateRoutine), TendrilBoss_ExtendToTen_addr);
}

// From the body after the throwing animation (ahead and above, or behind
// and below when facing left and hanging); from the head 16 frames on at
// the head's offsets; upward at 90 (270 hanging); no free slot: nothing
// thrown, the next state all the same.
TEST_F(TendrilBoss, Throws) {
    uint8_t* b = boss(300, 200);
    const auto last_bomb = [] { return calls_to(kBombSpawn).back().args; };
    TendrilBoss_ThrowBegin(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_ThrowForward_addr);
    EXPECT_EQ(s16(b + kObjStateDelay), 255);
    EXPECT_EQ(u32(b + kObjScript), kRomTbThrowAnim);
    TendrilBoss_ThrowForward(b);
    EXPECT_EQ(last_bomb(), (std::vector<uint32_t>{0, kRomThrownBombClass, 300 * 256 + 0x3000, 200 * 256 - 0x5000, 0}));
    EXPECT_EQ(s16(b + kObjStateDelay), 10);
    EXPECT_EQ(u32(b + kObjStateRoutine), wk::JumpLists::entry(kFirstList, 1));

    set8(b + kObjSpriteFlags, 3 | kSpriteFacingLeft | kSpriteUpsideDown);
    TendrilBoss_ThrowForward(b);
    EXPECT_EQ(last_bomb()[2], static_cast<uint32_t>(300 * 256 - 0x3000));
    EXPECT_EQ(last_bomb()[3], static_cast<uint32_t>(200 * 256 + 0x5000));
    TendrilBoss_ThrowUp(b);
    EXPECT_EQ(last_bomb()[2], static_cast<uint32_t>(300 * 256 - 0x800));
    EXPECT_EQ(last_bomb()[3], static_cast<uint32_t>(200 * 256 + 0x7200));

    // The head: piece 1 (40, -30) with wobble entry 1 + ph (ph 2: 3).
    set8(b + kObjSpriteFlags, 3);
    set32(b + kTbPieceTable, pieces({{0, 0}, {40, -30}}));
    set16(b + kTbPieces, 2);
    set32(g_FrameCounter, 4);
    TendrilBoss_ThrowBegin(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_ThrowFromHead_addr);
    EXPECT_EQ(s16(b + kObjStateDelay), 16);
    TendrilBoss_ThrowFromHead(b);
    EXPECT_EQ(last_bomb()[2], static_cast<uint32_t>(300 * 256 + 256 * (40 + 3 + 19)));
    EXPECT_EQ(last_bomb()[3], static_cast<uint32_t>(200 * 256 + 256 * (-30 - 64)));

    spawns_fail = true;
    const size_t before = calls_to(kBombSpawn).size();
    TendrilBoss_ThrowUp(b);
    EXPECT_EQ(calls_to(kBombSpawn).size(), before + 1);
    EXPECT_EQ(s16(b + kObjStateDelay), 10);
}

// The angles the bombs are given.
TEST_F(TendrilBoss, ThrowAngles) {
    uint8_t* b = boss();
    struct Case {
        uint8_t flags;
        uint16_t (*state)(uint8_t*);
        int16_t angle;
    };
    const Case cases[] = {{3, TendrilBoss_ThrowForward_body, 0},
                          {3 | kSpriteFacingLeft, TendrilBoss_ThrowForward_body, 180},
                          {3, TendrilBoss_ThrowUp_body, 90},
                          {3 | kSpriteUpsideDown, TendrilBoss_ThrowUp_body, 270}};
    for (const Case& c : cases) {
        set8(b + kObjSpriteFlags, c.flags);
        c.state(b);
        EXPECT_EQ(s16(last_spawned + kThrownAngle), c.angle) << int{c.flags};
    }
}

// The head's art: frame 20 (A) or 16 (B) of the 64-95 table in the 16
// tiles from the art's tile 20.
TEST_F(TendrilBoss, HeadArtFrames) {
    et::vdp_mode5();
    set16(g_VdpReg1, 0x8124);  // display off: the art goes to VRAM at once
    zt::FrameTable art(24);
    for (int f = 0; f < 21; ++f) art.frame({.pieces = {{.size = 0xF}}});
    art.place(kRomBioFrames64);
    uint8_t* b = boss();
    const auto vram = [](uint32_t tile) {
        const uint8_t* at = machine.vdp.vram + 32 * tile;
        return std::vector<uint8_t>(at, at + 16 * 32);
    };
    using Load = uint16_t (*)(uint8_t*);
    for (const auto& [load, frame] : {std::pair<Load, int>{TendrilBoss_LoadHeadA_body, 20}, {TendrilBoss_LoadHeadB_body, 16}}) {
        const uint32_t a7 = zn::a7_get();
        load(b);
        EXPECT_EQ(zn::a7_get(), a7);
        EXPECT_EQ(vram(kArtTile + 20), art.piece_tiles(frame, 0)) << frame;
    }
    TendrilBoss_RetractHeadA(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), TendrilBoss_LoadHeadA_addr);
    EXPECT_EQ(u32(b + kTbPieceTable), 0u);
    EXPECT_EQ(s16(b + kObjStateDelay), 255);
}

}  // namespace
}  // namespace tbt
