// Debris clusters of kinds A, B and C made by the burst entries: what a
// burst reads from the object, the order expiry-then-create, the cluster's
// record, timer and node, its end and the slot handed back; the pieces'
// arithmetic, lifetimes and pickups; the trail behind the head and the
// deactivation window; the shards' images, bounces and sound; and a cluster
// made without a free timer or draw node.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/engine/object_data.h"
#include "tests/debris/debris_fixture.h"

namespace {
namespace debris_kinds_test {

using namespace dbt;
using ft::play;
using ft::stop;

class Kinds : public DebrisTest {
protected:
    static uint8_t* timer_of(const uint8_t* cluster) { return zn::load_ptr(cluster + kClusterTimer); }
    static uint8_t* node_of(const uint8_t* cluster) { return g_DrawNodes + kDrawNodeBytes * u16(cluster + kClusterDrawNode); }
};

// The burst reads the object's place, layer, flags and flips before its
// expiry (which here scrambles them) and calls the expiry once, while the
// slot is still the object's; then the slot is a cluster: in play ($8010,
// $8011 in front), its own index at +12, everything past the pieces placed
// cleared, the sound countdown 6, sound 56 restarted, a timer of period 1
// running the kind-A update with the slot, and a node drawing it at the
// object's layer, in front with the priority flag and without the order
// class with the draw flag.  At the end the timer goes, the node is freed,
// the slot is free with its own index back, and the object system takes it
// again.
TEST_F(Kinds, ABurstExpiresTheObjectThenTakesItsSlotUntilTheEnd) {
    put_debris_pattern(kRomPattern1, {{8, -16}});
    struct Case {
        uint8_t sprite_flags;
        uint16_t kind;
        uint16_t state;
        uint16_t node_flags;
    };
    const Case cases[] = {{0x00, 0x0000, 0x8010, kDrawInUse},
                          {0x14, kKindDrawKey, 0x8011, kDrawInUse | kDrawFront | kDrawNoClass}};
    scramble_sprite_flags = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Timer_InitAll();
        Draw_InitList();
        fx.clear();
        state_at_expiry.clear();
        const size_t songs_before = songs().size();
        uint8_t* obj = breakable(2, 100, 80, c.sprite_flags, c.kind, 7);
        et::set32(obj + kObjX, u32(obj + kObjX) + 0x80);
        for (uint32_t offset = 22; offset < kObjSlotBytes; ++offset)
            if (offset != kObjSpriteFlags && offset != kObjLayer && offset != kObjClassByte67) et::set8(obj + offset, 0xA5);
        const int32_t x = s32(obj + kObjX), y = s32(obj + kObjY);

        Debris_Burst1(obj);
        EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
        EXPECT_EQ(state_at_expiry, std::vector<uint16_t>{0x9000});
        EXPECT_EQ(u16(obj + kClusterState), c.state);
        EXPECT_EQ(u8(obj + kClusterOwnIndex), 2u);
        EXPECT_EQ(s8(obj + kClusterSoundWait), 6);
        EXPECT_EQ(s32(piece_ab(obj, 0) + kPieceX), x + 8 * 256);
        EXPECT_EQ(s32(piece_ab(obj, 0) + kPieceY), y - 16 * 256);
        for (uint32_t offset = kPiecesAB + kPieceABBytes; offset < kObjSlotBytes; ++offset)
            ASSERT_EQ(u8(obj + offset), 0u) << offset;
        const std::vector<ft::Song> all = songs();
        const std::vector<ft::Song> heard(all.begin() + static_cast<std::ptrdiff_t>(songs_before), all.end());
        EXPECT_EQ(heard, (std::vector<ft::Song>{stop(56), play(56)}));

        uint8_t* timer = timer_of(obj);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(u32(timer + kTimerRoutine), Debris_UpdateA_addr);
        EXPECT_EQ(u16(timer + kTimerPeriod), 1u);
        EXPECT_EQ(u32(timer + kTimerArgument) & 0xFFFFFF, zn::addr(obj) & 0xFFFFFF);
        EXPECT_EQ(s16(timer + kTimerState), kTimerStarting);
        ASSERT_GE(s16(obj + kClusterDrawNode), 0);
        uint8_t* node = node_of(obj);
        EXPECT_EQ(u32(node + kDrawRoutine), Debris_DrawA_addr);
        EXPECT_EQ(zn::load_ptr(node + kDrawObject), obj);
        EXPECT_EQ(u16(node + kDrawFlags), c.node_flags);
        EXPECT_EQ((u16(node + kDrawKey) >> 2) & 0xFF, 7u);
        EXPECT_EQ(Obj_FindFree(), slot(3));

        start();
        EXPECT_EQ(updates_to_end(obj), 42);
        EXPECT_EQ(u16(obj + kClusterState), 0u);
        EXPECT_EQ(u8(obj + kObjIndex), 2u);
        EXPECT_EQ(u32(obj + kClusterTimer), 0u);
        EXPECT_EQ(s16(timer + kTimerState), kTimerFree);
        EXPECT_EQ(s16(obj + kClusterDrawNode), -1);
        EXPECT_EQ(u16(node + kDrawFlags), 0u);
        EXPECT_EQ(Obj_FindFree(), obj);
    }
}

// Pieces at the pattern's offsets (mirrored vertically for an object
// flipped in y, never across), flying away from the object: speed = offset
// >> 5, x acceleration = offset >> 10 (1/256 pixel), gravity 12.  Each
// update moves a piece once (twice with the two-player step); all end in
// the 42nd update (the 21st) and the slot is free in that update.
TEST_F(Kinds, KindAPiecesFlyFromTheObjectAndEndTogether) {
    const std::vector<Offset> pattern = {{-40, -20}, {30, 10}, {0, 50}};
    put_debris_pattern(kRomPattern1, pattern);
    for (const bool flipped : {false, true}) {
        for (const bool two_step : {false, true}) {
            SCOPED_TRACE(testing::Message() << flipped << two_step);
            Timer_InitAll();
            Draw_InitList();
            et::set8(g_TwoPlayerStep, two_step);
            uint8_t* obj = breakable(2, 100, 80, static_cast<uint8_t>(kFlagFlipX | (flipped ? kFlagFlipY : 0)));
            const int32_t x = s32(obj + kObjX) + 0x40, y = s32(obj + kObjY) + 0xC0;
            et::set32(obj + kObjX, static_cast<uint32_t>(x));
            et::set32(obj + kObjY, static_cast<uint32_t>(y));
            Debris_Burst1(obj);
            for (uint32_t n = 0; n < 3; ++n) {
                const uint8_t* p = piece_ab(obj, n);
                const int32_t dx = 256 * pattern[n].dx, dy = 256 * (flipped ? -pattern[n].dy : pattern[n].dy);
                EXPECT_EQ(s32(p + kPieceX), x + dx) << n;
                EXPECT_EQ(s32(p + kPieceY), y + dy) << n;
                EXPECT_EQ(s16(p + kPieceSpeedX), dx >> 5) << n;
                EXPECT_EQ(s16(p + kPieceSpeedY), dy >> 5) << n;
                EXPECT_EQ(s16(p + kPieceAccelX), dx >> 10) << n;
                EXPECT_EQ(s16(p + kPieceAccelY), 12) << n;
                EXPECT_EQ(u8(p + kPieceAnim), 6u) << n;
                EXPECT_EQ(u8(p + kPieceState), 1u) << n;
            }
            EXPECT_EQ(u8(piece_ab(obj, 3) + kPieceState), 0u);
            start();
            // Piece 0 after the first update: one or two steps.
            int32_t px = x - 40 * 256, vx = (-40 * 256) >> 5;
            for (int s = 0; s < (two_step ? 2 : 1); ++s) {
                px += vx;
                vx += (-40 * 256) >> 10;
            }
            update();
            EXPECT_EQ(s32(piece_ab(obj, 0) + kPieceX), px);
            EXPECT_EQ(s16(piece_ab(obj, 0) + kPieceSpeedX), vx);
            EXPECT_EQ(updates_to_end(obj) + 1, two_step ? 21 : 42);
            EXPECT_EQ(Obj_FindFree(), obj);
        }
    }
}

// The pattern word: its low byte chooses the table (2 and 3 their own, 0,
// 1 and 4 and up pattern 1); taken as signed and above 255, bit 8 makes
// every piece leave a pickup of lifetime 0, else bit 9 one of lifetime 240,
// 16 pixels right of and below the piece, in the update it ends.
TEST_F(Kinds, ThePatternWordChoosesTheTableAndThePickups) {
    put_debris_pattern(kRomPattern1, {{4, 4}});
    put_debris_pattern(kRomPattern2, {{-8, 0}, {8, 0}});
    put_debris_pattern(kRomPattern3, {{0, -12}, {0, 12}, {12, 0}});
    struct Case {
        uint16_t word;
        uint32_t pieces;
        int32_t lifetime;  // -1: no pickups
    };
    const Case cases[] = {{257, 1, 0},     {514, 2, 240},    {0x0300, 1, 0},  {0x0303, 3, 0},   {0x0203, 3, 240},
                          {0x8101, 1, -1}, {0x0104, 1, 0},   {0x0100, 1, 0},  {0x0001, 1, -1},  {0x0400, 1, -1},
                          {0x0002, 2, -1}, {0x00FF, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Timer_InitAll();
        Draw_InitList();
        pickups.clear();
        uint8_t* obj = breakable(2, 100, 80);
        Debris_BurstPattern(obj, c.word);
        uint32_t placed = 0;
        while (placed < kPieceABCount && u8(piece_ab(obj, placed) + kPieceState) != 0) ++placed;
        EXPECT_EQ(placed, c.pieces);
        start();
        update(41);
        EXPECT_TRUE(pickups.empty());
        // Where the pieces are after their last step.
        std::vector<Pickup> expected;
        if (c.lifetime >= 0)
            for (uint32_t n = 0; n < c.pieces; ++n) {
                const uint8_t* p = piece_ab(obj, n);
                expected.push_back({s32(p + kPieceX) + s16(p + kPieceSpeedX) + 0x1000,
                                    s32(p + kPieceY) + s16(p + kPieceSpeedY) + 0x1000, static_cast<uint32_t>(c.lifetime)});
            }
        update();
        ASSERT_FALSE(live(obj));
        EXPECT_EQ(pickups, expected);
    }
}

// A pattern without an end entry is cut at 10 pieces (5 shards for kind
// C): nothing is written past the slot.
TEST_F(Kinds, APatternWithoutAnEndIsCut) {
    std::vector<Offset> long_pattern;
    for (int16_t i = 0; i < 12; ++i) long_pattern.push_back({static_cast<int16_t>(4 * i), 8});
    put_debris_pattern(kRomPattern1, long_pattern, false);
    zt::GameObject{.x = 12, .y = 34}.place(slot(3));
    uint8_t* obj = breakable(2, 100, 80);
    Debris_Burst1(obj);
    for (uint32_t n = 0; n < kPieceABCount; ++n) EXPECT_EQ(u8(piece_ab(obj, n) + kPieceState), 1u) << n;
    EXPECT_EQ(u16(slot(3) + kObjStateWord), 0x9000u);
    EXPECT_EQ(s32(slot(3) + kObjX), 12 * 256);

    uint8_t* shards = breakable(4, 100, 80);
    Debris_BurstC(shards);
    for (uint32_t n = 0; n < kPieceCCount; ++n) EXPECT_EQ(u8(piece_c(shards, n) + kShardImages), 1u) << n;
    for (uint32_t offset = kPiecesC + kPieceCBytes * kPieceCCount; offset < kObjSlotBytes; ++offset)
        EXPECT_EQ(u8(shards + offset), 0u) << offset;
}

// Toward (160, 112) of the level: up or down at 8 pixels an update and
// slowing, sideways toward x 160; exactly on a line the second choice.
// Every piece starts at the object's place, the head with its motion and
// a count of one piece.
TEST_F(Kinds, TheTrailToTheCentreChoosesItsDirections) {
    struct Case {
        int32_t x, y;
        int16_t a, v, g;
    };
    const Case cases[] = {{160, 112, -512, -2048, 32},
                          {159, 111, 512, 2048, -32},
                          {160, 111, -512, 2048, -32},
                          {159, 112, 512, -2048, 32},
                          {2000, -5, -512, 2048, -32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        uint8_t* obj = breakable(2, 0, 0);
        et::set32(obj + kObjX, static_cast<uint32_t>(c.x * 256 + 0xFF));
        et::set32(obj + kObjY, static_cast<uint32_t>(c.y * 256 + 0xFF));
        Debris_BurstToCentre(obj);
        const uint8_t* head = piece_ab(obj, 0);
        EXPECT_EQ(s16(head + kPieceSpeedX), 0);
        EXPECT_EQ(s16(head + kPieceSpeedY), c.v);
        EXPECT_EQ(s16(head + kPieceAccelX), c.a);
        EXPECT_EQ(s16(head + kPieceAccelY), c.g);
        EXPECT_EQ(u8(head + kHeadUpdates), 0u);
        EXPECT_EQ(u8(head + kHeadPieces), 1u);
        for (uint32_t n = 1; n < kPieceABCount; ++n) {
            EXPECT_EQ(s32(piece_ab(obj, n) + kPieceX), c.x * 256 + 0xFF);
            EXPECT_EQ(s32(piece_ab(obj, n) + kPieceY), c.y * 256 + 0xFF);
            EXPECT_EQ(u8(piece_ab(obj, n) + kPieceAnim), 6u);
            EXPECT_EQ(u8(piece_ab(obj, n) + kPieceState), 1u);
            EXPECT_EQ(s16(piece_ab(obj, n) + kPieceSpeedY), 0);
        }
    }
}

// The head moves once an update, also with the two-player step, and drops
// a piece where it is at updates 2, 4 ... 18; it is never drawn.
TEST_F(Kinds, TheHeadDropsItsTrailEverySecondUpdate) {
    for (const bool two_step : {false, true}) {
        SCOPED_TRACE(two_step);
        Timer_InitAll();
        Draw_InitList();
        et::set8(g_TwoPlayerStep, two_step);
        uint8_t* obj = breakable(2, 100, 100);
        const int32_t x = s32(obj + kObjX);
        Debris_BurstB(obj, 256, -512, 16, 32);
        start();
        std::vector<std::pair<int32_t, int32_t>> head_at;
        const uint8_t* head = piece_ab(obj, 0);
        for (int u = 1; u <= 20; ++u) {
            update();
            head_at.emplace_back(s32(head + kPieceX), s32(head + kPieceY));
            EXPECT_EQ(u8(head + kHeadPieces), static_cast<uint32_t>(1 + std::min(u / 2, 9))) << u;
            if (u == 1) {
                EXPECT_EQ(s32(head + kPieceX), x + 256);
            }
            if (u == 2) {  // the piece dropped runs its first frame step at once
                EXPECT_EQ(u8(piece_ab(obj, 1) + kPieceAnim), two_step ? 4u : 5u);
            }
            if (u == 6) {
                EXPECT_EQ(drawn().size(), 3u);
            }
        }
        for (uint32_t k = 1; k <= 9; ++k) {
            EXPECT_EQ(s32(piece_ab(obj, k) + kPieceX), head_at[2 * k - 1].first) << k;
            EXPECT_EQ(s32(piece_ab(obj, k) + kPieceY), head_at[2 * k - 1].second) << k;
        }
    }
}

// A head outside the deactivation window neither moves nor drops: a burst
// there ends at its first update; one that leaves it stands still and
// comes back to life, dropping again, when the camera comes back.
TEST_F(Kinds, TheHeadMovesOnlyInsideTheWindow) {
    uint8_t* outside = breakable(2, kWinRight + 1, 100);
    const int32_t x = s32(outside + kObjX);
    Debris_BurstB(outside, 256, 0, 0, 0);
    start();
    update();
    EXPECT_FALSE(live(outside));
    EXPECT_EQ(s32(piece_ab(outside, 0) + kPieceX), x);
    EXPECT_EQ(u8(piece_ab(outside, 0) + kHeadPieces), 1u);

    uint8_t* obj = breakable(3, 100, 100);
    Debris_BurstB(obj, 256, 0, 0, 0);
    start();
    update(4);
    const uint8_t* head = piece_ab(obj, 0);
    ASSERT_EQ(u8(head + kHeadPieces), 3u);
    const int32_t left_at = s32(head + kPieceX);
    camera(kViewX + 1000, kViewY);
    update(3);
    EXPECT_TRUE(live(obj));
    EXPECT_EQ(s32(head + kPieceX), left_at);
    EXPECT_EQ(u8(head + kHeadUpdates), 4u);
    camera(kViewX, kViewY);
    update();
    EXPECT_EQ(s32(head + kPieceX), left_at + 256);
    EXPECT_EQ(u8(head + kHeadPieces), 3u);
    update();
    EXPECT_EQ(u8(head + kHeadPieces), 4u);
    EXPECT_EQ(s32(piece_ab(obj, 3) + kPieceX), left_at + 512);
}

// Shards: 1/8-pixel places and byte speeds (32 x - centre) >> 7 and >> 8,
// so a far shard's speed wraps; image 1 starts at update 3 and image 2 at
// update 6 from where the shard began, each image lives 105 updates and
// the cluster ends in update 110.
TEST_F(Kinds, ShardsStartTheirImagesInTurnAndEndByUpdate110) {
    put_debris_pattern(kRomPattern1, {{2, 1}, {100, -8}});
    uint8_t* obj = breakable(2, 100, 80);
    const int32_t x = s32(obj + kObjX), y = s32(obj + kObjY);
    Debris_BurstC(obj);
    const uint8_t* near = piece_c(obj, 0);
    const uint8_t* far = piece_c(obj, 1);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s32(near + kShardX + 4 * k), (x + 2 * 256) >> 5);
        EXPECT_EQ(s32(near + kShardY + 4 * k), (y + 256) >> 5);
        EXPECT_EQ(s8(near + kShardSpeedX + k), 4);
        EXPECT_EQ(s8(near + kShardSpeedY + k), 1);
        EXPECT_EQ(u8(near + kShardAnim + k), 15u);
        EXPECT_EQ(s8(far + kShardSpeedX + k), static_cast<int8_t>(200));
        EXPECT_EQ(s8(far + kShardSpeedY + k), -8);
    }
    EXPECT_EQ(u8(near + kShardImages), 1u);
    EXPECT_EQ(u8(piece_c(obj, 2) + kShardImages), 0u);
    // The far shard out of the way, so that only the near one runs.
    et::set8(piece_c(obj, 1) + kShardImages, 0);
    start();
    const uint32_t images[] = {1, 1, 2, 2, 2, 3};
    for (int u = 1; u <= 6; ++u) {
        update();
        EXPECT_EQ(u8(near + kShardImages), images[u - 1]) << u;
    }
    // Image 0 is 2 steps ahead of image 1 and 5 ahead of image 2.
    EXPECT_EQ(s32(near + kShardX), s32(near + kShardX + 4) + 2 * 4);
    EXPECT_EQ(s32(near + kShardX), s32(near + kShardX + 8) + 5 * 4);
    update(98);
    EXPECT_NE(u8(near + kShardSpeedX), 0u);
    update();  // 105
    EXPECT_EQ(u8(near + kShardSpeedX), 0u);
    EXPECT_EQ(u8(near + kShardSpeedX + 1), 4u);
    update(4);
    EXPECT_TRUE(live(obj));
    update();  // 110
    EXPECT_FALSE(live(obj));
}

// The edges as unsigned words: past x 288 (or left of the picture) the x
// speed turns, else past y 192 (or above) the y speed; past both only x.
TEST_F(Kinds, AShardTurnsAtOneEdgeAnUpdate) {
    put_debris_pattern(kRomPattern1, {{2, 1}});
    struct Case {
        int32_t sx, sy;
        int32_t vx, vy;
    };
    const Case cases[] = {{289, 193, -4, 4}, {288, 192, 4, 4}, {-1, 100, -4, 4},
                          {100, -1, 4, -4},  {100, 193, 4, -4}, {-1, -1, -4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        Timer_InitAll();
        Draw_InitList();
        uint8_t* obj = breakable(2, 100, 80);
        Debris_BurstC(obj);
        uint8_t* shard = piece_c(obj, 0);
        et::set32(shard + kShardX, static_cast<uint32_t>((kViewX + c.sx) * 8));
        et::set32(shard + kShardY, static_cast<uint32_t>((kViewY + c.sy) * 8));
        et::set8(shard + kShardSpeedX, 4);
        et::set8(shard + kShardSpeedY, 4);
        start();
        update();
        EXPECT_EQ(s8(shard + kShardSpeedX), c.vx);
        EXPECT_EQ(s8(shard + kShardSpeedY), c.vy);
        EXPECT_EQ(s32(shard + kShardX), (kViewX + c.sx) * 8 + c.vx);
    }
}

// A shard placed on the centre has no speed: it is never moved or drawn
// (alone it ends the cluster at once).  A bounce is heard only once the
// countdown from the burst has run out, and then every 6 updates.
TEST_F(Kinds, AShardOnTheCentreStaysAndBouncesAreHeardSparingly) {
    put_debris_pattern(kRomPattern1, {{0, 0}});
    uint8_t* alone = breakable(2, 100, 80);
    Debris_BurstC(alone);
    start();
    update();
    EXPECT_FALSE(live(alone));

    put_debris_pattern(kRomPattern1, {{0, 0}, {8, 8}});
    uint8_t* obj = breakable(3, 100, 80);
    Debris_BurstC(obj);
    const int32_t still = s32(piece_c(obj, 0) + kShardX);
    start();
    update(10);
    EXPECT_EQ(s32(piece_c(obj, 0) + kShardX), still);
    EXPECT_EQ(u8(piece_c(obj, 0) + kShardImages), 1u);
    EXPECT_EQ(drawn().size(), 3u);  // the three images of the moving shard

    // The moving shard held at x 300 turns every update.
    Timer_InitAll();
    Draw_InitList();
    uint8_t* bouncing = breakable(4, 100, 80);
    Debris_BurstC(bouncing);
    uint8_t* shard = piece_c(bouncing, 1);
    et::set32(shard + kShardX, (kViewX + 300) * 8);
    et::set8(shard + kShardSpeedX, 1);
    const size_t created = songs().size();
    start();
    update(5);
    EXPECT_EQ(songs().size(), created);
    update();
    EXPECT_EQ(songs().size(), created + 2);
    EXPECT_EQ(songs().back(), play(56));
    update(5);
    EXPECT_EQ(songs().size(), created + 2);
    update();
    EXPECT_EQ(songs().size(), created + 4);
}

// No free engine timer: the cluster would never be updated and would keep
// its slot; it ends as soon as its entry has set it up (the sound heard,
// nothing drawn, the slot free again).  Without a free draw node a cluster
// runs and ends unseen.
TEST_F(Kinds, AClusterWithoutATimerEndsAtOnceAndOneWithoutANodeUnseen) {
    put_debris_pattern(kRomPattern1, {{8, 8}, {-8, 8}});
    put_debris_script(kRomScriptFall, {{0, 0, 0}});
    const auto bursts = {+[](uint8_t* o) { Debris_Burst1(o); }, +[](uint8_t* o) { Debris_BurstToCentre(o); },
                         +[](uint8_t* o) { Debris_BurstC(o); },
                         +[](uint8_t* o) { Debris_BurstHurt(o, kRomScriptFall, 0, 0, 0); }};
    for (auto burst : bursts) {
        Timer_InitAll();
        Draw_InitList();
        use_up_timers();
        const size_t before = songs().size();
        uint8_t* obj = breakable(2, 100, 80);
        burst(obj);
        EXPECT_EQ(songs().size(), before + 2);
        EXPECT_FALSE(live(obj));
        EXPECT_EQ(u8(obj + kObjIndex), 2u);
        EXPECT_EQ(s16(obj + kClusterDrawNode), -1);
        EXPECT_TRUE(drawn().empty());
        EXPECT_EQ(Obj_FindFree(), obj);
    }

    Timer_InitAll();
    Draw_InitList();
    zn::RoutineCell nothing = cell(ObjBase_EmptyA_addr);
    while (Draw_AddNode(&nothing, slot(9), 0, 0, 0, 0) >= 0) {
    }
    uint8_t* obj = breakable(2, 100, 80);
    Debris_Burst1(obj);
    EXPECT_EQ(s16(obj + kClusterDrawNode), -1);
    start();
    update();
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(updates_to_end(obj) + 1, 42);
}

}  // namespace debris_kinds_test
}  // namespace
