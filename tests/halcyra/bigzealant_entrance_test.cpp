// The BigZealant's entrance: the image and particle pool it sets up, the
// wait for the players with their priority, the wall and the pan, the
// growth, the break through the wall and the change to a hittable sprite.
#include <gtest/gtest.h>

#include "game/enemies/debris_data.h"
#include "game/engine/collision_data.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/sprite_data.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace entrance_test {

using namespace hct;
using namespace halcyra;

constexpr uint16_t kDebrisTile = 0x300;

class Entrance : public ClassTest {
protected:
    void SetUp() override {
        ClassTest::SetUp();
        // The debris art: one 2 x 2 piece; the image: 23 x 30 pixels (24
        // wide once rounded up), its box from (0, 0).
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomDebrisArt);
        zt::FrameTable frames(24);
        frames.frame({.pieces = {{.size = 0x5}}});
        frames.place(kRomBigZealantFrames);
        et::rom_put(kRomBigZealantImage + 2, {0, 0, 23, 30});
        std::vector<uint8_t> pixels(24 * 30);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + i % 15);
        et::rom_put(kRomBigZealantImage + 38, pixels);
        set16(g_VramTileCursor, kDebrisTile);
        put_entrance({BigZealant_SetUpImage_addr, BigZealant_WaitPlayers_addr, BigZealant_GlideIn_addr,
                      BigZealant_Grow_addr, BigZealant_StartAttacks_addr});
    }

    // A player in play at x with a draw node of its own.
    static uint8_t* walker(int n, int32_t x, uint8_t flags = 0) {
        uint8_t* p = player(n, x, 960, 0x8000, flags);
        zn::RoutineCell cell = kit::routine_cell(kNo);
        set16(p + kObjDrawNode, Draw_AddNode(&cell, p, 0, 10, 0, 0));
        return p;
    }
};

TEST_F(Entrance, SetUpImageMakesThePoolAndStartsTheScaledImage) {
    uint8_t* b = boss();
    run_state(b);
    const uint8_t* pool = zn::load_ptr(g_BigZealantDebris);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(u8(pool + debris::kPoolCapacity), 36u);
    EXPECT_EQ(s16(pool + debris::kPoolFloor), 1024);
    const uint8_t* def = g_SpriteDefs + kSpriteDefBytes * u16(pool + debris::kPoolSprDef);
    EXPECT_EQ(u16(b + kObjTile), u16(def + 6) + u16(def + 8));
    EXPECT_EQ(u16(b + kObjTiles), 77u);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & 0x80);
    EXPECT_EQ(u32(g_ScaleSrcBitmap), kRomBigZealantImage);
    const uint8_t* live = zn::load_ptr(g_ScaleParamsPtr);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(u16(live + kScSrcWidth), 24u);
    EXPECT_EQ(u16(live + kScSrcHeight), 30u);
    EXPECT_EQ(u16(live + kScCols), 24u);
    EXPECT_EQ(u16(live + kScTileCols), 7u);
    EXPECT_EQ(u16(live + kScTileRows), 11u);
    EXPECT_EQ(u16(live + kScWidth), 24u);
    EXPECT_EQ(u16(live + kScHeight), 30u);
    EXPECT_EQ(u8(live + kScChunked), 0u);
    EXPECT_NE(u32(g_ScaleTileBuf), 0u);
    EXPECT_EQ(u8(b + kZlScaled), 1u);
    EXPECT_EQ(state(b), entrance(1));
    EXPECT_EQ(delay(b), 0);
}

// Beyond 6592 a player is drawn in front, below 6400 behind, between them
// it keeps what it had; the boss moves on only when every player in play
// is beyond 6750.
TEST_F(Entrance, WaitPlayersSetsTheirPriorityAndClosesTheArenaBehindThem) {
    uint8_t* b = boss();
    set32(b + kObjStateRoutine, entrance(1));
    set16(b + kZlCursor, 1);
    struct Case {
        int32_t x1, x2;
        uint8_t flags1, flags2;
        bool front1, front2, moves_on;
    } cases[] = {
        {6600, 6500, 0, kSpriteDrawKey, true, true, false},
        {6300, 6500, kSpriteDrawKey, 0, false, false, false},
        {6751, 6750, 0, 0, true, true, false},
        {6751, 6800, 0, kSpriteDrawKey, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        uint8_t* p1 = walker(1, c.x1, c.flags1);
        uint8_t* p2 = walker(2, c.x2, c.flags2);
        fx.clear();
        run_state(b);
        EXPECT_EQ((u8(p1 + kObjSpriteFlags) & kSpriteDrawKey) != 0, c.front1);
        EXPECT_EQ((u8(p2 + kObjSpriteFlags) & kSpriteDrawKey) != 0, c.front2);
        EXPECT_EQ(state(b), c.moves_on ? entrance(2) : BigZealant_WaitPlayers_addr);
        EXPECT_EQ(delay(b), c.moves_on ? 120 : 0);
        const auto pans = fx.calls_to(camera->routine(kCamClassStartPan));
        ASSERT_EQ(pans.size(), c.moves_on ? 1u : 0u);
        if (c.moves_on) {
            EXPECT_EQ(pans[0].args, (std::vector<uint32_t>{u32(g_Camera), 6716, 800, 2, 2, 1, 0}));
            const uint8_t* wall = g_Segs + kSegBytes * u16(g_SegHighWater);
            EXPECT_EQ(u8(wall + kSegType), 1u);
            EXPECT_EQ(s16(wall + kSegX1), 6751);
            EXPECT_EQ(s16(wall + kSegY1), 940);
            EXPECT_EQ(s16(wall + kSegX2), 6751);
            EXPECT_EQ(s16(wall + kSegY2), 1025);
        }
    }
}

// A player out of play counts as past; player 3 in play must be past too.
TEST_F(Entrance, WaitPlayersCountsPlayersThreeAndFour) {
    uint8_t* b = boss();
    set32(b + kObjStateRoutine, entrance(1));
    set16(b + kZlCursor, 1);
    walker(1, 6800);
    set16(g_Player2 + kObjStateWord, 0);
    opt_players = 3;
    uint8_t* p3 = walker(3, 6700);
    run_state(b);
    EXPECT_EQ(state(b), BigZealant_WaitPlayers_addr);
    EXPECT_TRUE(u8(p3 + kObjSpriteFlags) & kSpriteDrawKey);
    set32(p3 + kObjX, 6760 * 256);
    run_state(b);
    EXPECT_EQ(state(b), entrance(2));
}

// The growth from 24 to 58 pixels wide: 17 steps of 1 px left and 1.5 px
// up, sound 220 on the first only; then the break: 36 particles (432
// random numbers), the wall's blocks from map row 32 with their flips,
// sound 52.
TEST_F(Entrance, GrowsAndBreaksThroughTheWall) {
    put_fg_map(220, 34);
    for (int c = 17; c <= 24; ++c) set16(fg_place(c, 32), static_cast<uint16_t>(0x0800 | (100 + c)));
    uint8_t* b = boss(6900, 978);
    run_state(b);  // the image
    const size_t heard = songs().size();
    set32(b + kObjStateRoutine, BigZealant_Grow_addr);
    int steps = 0;
    while (state(b) == BigZealant_Grow_addr && steps < 40) {
        run_state(b);
        ++steps;
    }
    EXPECT_EQ(steps, 17);
    EXPECT_EQ(state(b), BigZealant_BreakWall_addr);
    EXPECT_EQ(u32(b + kObjX), (6900u - 17) * 256);
    EXPECT_EQ(u32(b + kObjY), 978u * 256 - 17 * 384);
    EXPECT_EQ(songs_since(heard),
              (std::vector<ft::Song>{ft::stop(220), ft::play(220)}));

    const uint32_t rand_before[] = {u16(g_RandIdx1), u16(g_RandIdx2), u16(g_RandIdx3), u16(g_RandPrev), u16(g_RandPrev2)};
    run_state(b);
    const uint32_t rand_after[] = {u16(g_RandIdx1), u16(g_RandIdx2), u16(g_RandIdx3), u16(g_RandPrev), u16(g_RandPrev2)};
    EXPECT_EQ(u8(zn::load_ptr(g_BigZealantDebris) + debris::kPoolInUse), 36u);
    EXPECT_EQ(u16(zn::load_ptr(g_ScaleParamsPtr) + kScWidth), 60u);
    EXPECT_EQ(state(b), BigZealant_BecomeSprite_addr);
    EXPECT_EQ(songs_since(songs().size() - 3),
              (std::vector<ft::Song>{ft::stop(220), ft::stop(52), ft::play(52)}));
    for (const auto& w : kWallBlocks) {
        const uint16_t want = static_cast<uint16_t>((100 + w.source) | w.hflip << 9 | w.vflip << 10);
        EXPECT_EQ(u16(fg_place(w.column, w.row)) & 0x07FF, want) << w.column << ", " << w.row;
    }
    // The same draws from the state before the break.
    set16(g_RandIdx1, rand_before[0]), set16(g_RandIdx2, rand_before[1]), set16(g_RandIdx3, rand_before[2]);
    set16(g_RandPrev, rand_before[3]), set16(g_RandPrev2, rand_before[4]);
    for (int i = 0; i < 432; ++i) Rand_Next();
    EXPECT_EQ(u16(g_RandIdx1), rand_after[0]);
    EXPECT_EQ(u16(g_RandIdx2), rand_after[1]);
    EXPECT_EQ(u16(g_RandIdx3), rand_after[2]);
    EXPECT_EQ(u16(g_RandPrev), rand_after[3]);
}

// The scaled image becomes a sprite in front, facing left, 18 and 17 px on
// from the image's corner, gliding to 6985; then it joins the body list.
TEST_F(Entrance, BecomesAHittableSpriteAndStartsItsAttacks) {
    put_attacks({BigZealant_Pause30_addr});
    uint8_t* b = boss(6880, 950);
    run_state(b);
    set32(b + kObjStateRoutine, BigZealant_BecomeSprite_addr);
    set16(b + kZlCursor, 3);
    run_state(b);
    EXPECT_EQ(u8(b + kZlScaled), 0u);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & (kSpriteDrawKey | kSpriteFacingLeft), kSpriteDrawKey | kSpriteFacingLeft);
    EXPECT_EQ(u32(b + kObjX), 6880u * 256 + 4608);
    EXPECT_EQ(u32(b + kObjY), 950u * 256 + 4352);
    EXPECT_EQ(u32(b + kObjScript), kRomFireScript);
    EXPECT_EQ(u16(b + kZlTargetX), 6985u);
    EXPECT_EQ(s16(b + kObjAccelX), 96);
    EXPECT_EQ(state(b), BigZealant_BecomeHittable_addr);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    run_state(b);
    EXPECT_FALSE(u16(b + kObjKind) & kKindNoBody);
    EXPECT_NE(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), u32(b + kObjBodyNode));
    EXPECT_EQ(state(b), entrance(4));
    run_state(b);
    EXPECT_EQ(songs().back(), ft::stop(52));
    EXPECT_EQ(u32(b + kZlList), kRomAttackList);
    EXPECT_EQ(state(b), attack(0));
}

}  // namespace entrance_test
}  // namespace
