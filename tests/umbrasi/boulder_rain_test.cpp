// The rubble pool and the boulder rain: the pool's 30 entries and a burst
// that adds what fits, the removal that keeps the live entries packed, the
// one bounce, the culling and the sprites written; the rain's delay, its
// refusal while a player is too high and its choice of target by the list
// index with one, two and three players.
#include <set>

#include "extensions/players34.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "runner/options/options.h"
#include "tests/support/player_kit.h"
#include "tests/umbrasi/boulder_fixture.h"

namespace {
namespace boulder_rain_test {

using namespace bdt;

class BoulderRain : public BoulderTest {
protected:
    void TearDown() override {
        opt_players = 2;
        BoulderTest::TearDown();
    }
    static uint8_t* entry(uint32_t i) { return zn::load_ptr(g_BoulderDebrisPool) + kDebrisBytes * i; }
    static uint16_t count() { return u16(g_BoulderDebrisCount); }
    // An entry at screen (sx, sy) with no speed or gravity.
    static uint8_t* rubble(int32_t sx, int32_t sy, uint8_t size = 0, int16_t line = kNoBounceLine) {
        uint8_t* e = Boulder_DebrisAlloc();
        EXPECT_NE(e, nullptr);
        set32(e + kDebrisX, static_cast<uint32_t>((sx + s16(g_CameraX)) << 8));
        set32(e + kDebrisY, static_cast<uint32_t>((sy + s16(g_CameraY)) << 8));
        set16(e + kDebrisSpeedX, 0);
        set16(e + kDebrisSpeedY, 0);
        set16(e + kDebrisDrag, 0);
        set16(e + kDebrisGravity, 0);
        set8(e + kDebrisSize, size);
        set16(e + kDebrisLine, static_cast<uint16_t>(line));
        return e;
    }
    static uint8_t* player(int n, int32_t x, int32_t y, int16_t vx = 0) {
        uint8_t* p = zt::place_player(n, {.object = {.state = 0x9000, .x = x, .y = y}});
        set16(p + kObjSpeedX, static_cast<uint16_t>(vx));
        return p;
    }
    static void out_of_play(int n) { set16(zt::player_record(n) + kObjStateWord, 0xC000); }
    // The boulders in play, in slot order.
    static std::vector<uint8_t*> boulder_objects() {
        std::vector<uint8_t*> out;
        for (uint32_t i = 0; i < 12; ++i) {
            uint8_t* o = zt::object_slot(i);
            if (u32(o + kObjClass) == kRomBoulderClass && (u16(o + kObjStateWord) & kStateUse)) out.push_back(o);
        }
        return out;
    }
    // Their x in pixels.
    static std::vector<int32_t> boulders() {
        std::vector<int32_t> xs;
        for (const uint8_t* o : boulder_objects()) xs.push_back(static_cast<int32_t>(u32(o + kObjX)) >> 8);
        return xs;
    }
};

// The pool takes 30 entries; a burst adds what fits (2 small, then up to 3
// large) and stops at the first failure.
TEST_F(BoulderRain, ABurstAddsWhatFits) {
    EXPECT_EQ(count(), 0);
    for (int i = 0; i < 27; ++i) Boulder_DebrisAlloc();
    Boulder_DebrisBurst(100, 100, 200);
    EXPECT_EQ(count(), 30);
    EXPECT_EQ(u8(entry(27) + kDebrisSize), 0);
    EXPECT_EQ(u8(entry(28) + kDebrisSize), 0);
    EXPECT_EQ(u8(entry(29) + kDebrisSize), 1);
    EXPECT_EQ(s16(entry(29) + kDebrisLine), 200 - 24);
    EXPECT_EQ(Boulder_DebrisAlloc(), nullptr);
    Boulder_DebrisBurst(100, 100, 200);
    EXPECT_EQ(count(), 30);
}

// The drag works against the x speed; where the speed has turned to the
// drag's side both stop.
TEST_F(BoulderRain, BurstPiecesDragAgainstTheirSpeed) {
    Boulder_DebrisBurst(100, 50, kNoBounceLine);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int16_t vx = s16(entry(i) + kDebrisSpeedX);
        EXPECT_EQ(s16(entry(i) + kDebrisDrag), vx > 0 ? -1 : 1);
        EXPECT_EQ(s16(entry(i) + kDebrisGravity), kDebrisFall);
        EXPECT_LE(std::abs(vx), i < 2 ? 2047 : 1023);
    }
}

// Removed entries take the last live one's place, which waits for the
// next frame; the live entries stay packed at the front.  Culled: outside
// -20..340 across and below 240; above the view a piece stays.
TEST_F(BoulderRain, RemovalKeepsThePoolPacked) {
    set16(g_CameraX, 1000);
    set16(g_CameraY, 500);
    rubble(-21, 100);               // culled left
    rubble(100, -300);              // above: stays
    rubble(341, 100);               // culled right
    rubble(100, 241);               // culled below
    uint8_t* last = rubble(50, 60);
    set16(last + kDebrisSpeedX, 256);
    Boulder_UpdateDebris();
    // 0 is culled and takes the last; 2 is culled and takes 3.  Neither
    // moved entry is visited again in this pass.
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(static_cast<int32_t>(u32(entry(0) + kDebrisX)) >> 8, 1050);
    EXPECT_EQ(static_cast<int32_t>(u32(entry(1) + kDebrisY)) >> 8, 200);
    EXPECT_EQ(static_cast<int32_t>(u32(entry(2) + kDebrisY)) >> 8, 741);
    Boulder_UpdateDebris();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(static_cast<int32_t>(u32(entry(0) + kDebrisX)) >> 8, 1051);
    EXPECT_EQ(static_cast<int32_t>(u32(entry(1) + kDebrisY)) >> 8, 200);
}

// One bounce below the line, never another once it is 32000.
TEST_F(BoulderRain, APieceBouncesOnce) {
    uint8_t* e = rubble(100, 100, 1, 99);
    set16(e + kDebrisSpeedY, 300);
    Boulder_UpdateDebris();
    EXPECT_EQ(s16(e + kDebrisLine), kNoBounceLine);
    EXPECT_EQ(static_cast<int32_t>(u32(e + kDebrisY)), 99 * 256 - 300);
    const int16_t vy = s16(e + kDebrisSpeedY);
    EXPECT_GE(vy, 400 - 300);
    EXPECT_LE(vy, 400 + 255 - 300);
    set32(e + kDebrisY, 200u << 8);
    set16(e + kDebrisSpeedY, 300);
    Boulder_UpdateDebris();
    EXPECT_EQ(s16(e + kDebrisSpeedY), 300);
}

// Small pieces: one cell, tile B + (a & 7); large: 2 x 2 cells, tile
// B + 8 + (a & 3) x 4; both with priority and palette line 2.
TEST_F(BoulderRain, WritesSmallAndLargeSprites) {
    const uint16_t base = u16(g_SpriteDefs + kSpriteRecordBytes * u16(g_BoulderDebrisSprDef) + 6);
    set8(rubble(10, 20, 0) + kDebrisAnim, 13);
    set8(rubble(30, 40, 1) + kDebrisAnim, 7);
    Boulder_UpdateDebris();
    const auto got = written();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].y, 20 + 128);
    EXPECT_EQ(got[0].x, 10 + 128);
    EXPECT_EQ(got[0].size, 0);
    EXPECT_EQ(got[0].attr, (base + 5) | 0xC000);
    EXPECT_EQ(got[1].size, 5);
    EXPECT_EQ(got[1].attr, (base + 8 + 12) | 0xC000);
    EXPECT_EQ(u8(entry(0) + kDebrisAnim), 14);
}

// The delay counts down (twice with two steps a frame) before a boulder.
TEST_F(BoulderRain, CountsTheDelayDown) {
    player(1, 100, 1000);
    player(2, 200, 1000);
    set16(g_SceneVar3B32, 3);
    Boulder_Rain(0);
    EXPECT_EQ(s16(g_SceneVar3B32), 2);
    set8(g_TwoPlayerStep, 1);
    Boulder_Rain(0);
    EXPECT_EQ(s16(g_SceneVar3B32), 0);
    EXPECT_TRUE(boulders().empty());
}

// Two players: refused while the higher is above T (448 px below the
// boss); then player 1 on an odd index, player 2 on an even one, led by 15
// steps of the speed, 80 px above the view; the next delay from the list.
TEST_F(BoulderRain, AimsAtAPlayerByTheIndexParity) {
    et::rom_put_words(umbrasi::kRomB2RainDelays, {40, 50, 0xFFFF});
    set16(g_CameraY, 300);
    player(1, 100, 447, 256);
    player(2, 200, 600, -512);
    Boulder_Rain(0);
    EXPECT_TRUE(boulders().empty());
    EXPECT_EQ(s16(g_SceneVar3B32), 0);
    player(1, 100, 448, 256);
    Boulder_Rain(0);  // index 0: player 2
    EXPECT_EQ(boulders(), std::vector<int32_t>{200 - 30});
    EXPECT_EQ(s16(g_SceneVar3B32), 40);
    EXPECT_EQ(u16(g_SceneVar3B04), 1);
    set16(g_SceneVar3B32, 0);
    Boulder_Rain(0);  // index 1: player 1
    EXPECT_EQ(boulders(), (std::vector<int32_t>{170, 115}));
    const uint8_t* b = boulder_objects().back();
    EXPECT_EQ(static_cast<int32_t>(u32(b + kObjY)) >> 8, 300 - 80);
    EXPECT_EQ(u32(b + kObjStateRoutine), Boulder_StartFalling_addr);
}

// One player in play: that player, whatever the index.
TEST_F(BoulderRain, AimsAtTheOnlyPlayer) {
    player(1, 100, 1000);
    player(2, 200, 100);
    out_of_play(1);
    Boulder_Rain(0);
    EXPECT_TRUE(boulders().empty());  // player 2 too high
    player(2, 200, 1000);
    out_of_play(1);
    set16(g_SceneVar3B04, 1);
    Boulder_Rain(0);
    EXPECT_EQ(boulders(), std::vector<int32_t>{200});
}

// Three or four players: downward through the players in play,
// L[n - 1 - (i mod n)].
TEST_F(BoulderRain, CyclesDownThroughThreeOrFourPlayers) {
    for (int n : {3, 4}) {
        SCOPED_TRACE(n);
        opt_players = n;
        for (int k = 1; k <= n; ++k) player(k, 100 * k, 1000);
        ASSERT_NE(P34_FirstInPlay(), nullptr);
        std::vector<int32_t> xs;
        for (uint16_t i = 0; i < 4; ++i) {
            set16(g_SceneVar3B04, i);
            set16(g_SceneVar3B32, 0);
            const size_t before = boulders().size();
            Boulder_Rain(0);
            ASSERT_EQ(boulders().size(), before + 1);
            xs.push_back(boulders().back());
        }
        for (uint8_t* b : boulder_objects()) Obj_Delete(b);
        if (n == 3) { EXPECT_EQ(xs, (std::vector<int32_t>{300, 200, 100, 300})); }
        if (n == 4) { EXPECT_EQ(xs, (std::vector<int32_t>{400, 300, 200, 100})); }
    }
}

// Two players and neither in play: the boulder falls at x = T itself (the
// threshold taken as a position, as the cartridge does).
TEST_F(BoulderRain, WithNeitherPlayerInPlayFallsAtTheThreshold) {
    player(1, 100, 1000);
    player(2, 200, 1000);
    out_of_play(1);
    out_of_play(2);
    Boulder_Rain(0x2000);
    EXPECT_EQ(boulders(), std::vector<int32_t>{(0x2000 + kRainBelow) >> 8});
}

}  // namespace boulder_rain_test
}  // namespace
