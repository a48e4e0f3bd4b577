// The spark: its create from the placement, the update's two sides of the
// deactivation window, the chase (target, pauses, dash speeds), the wobble
// and its wrap, its own sprite and the parent's drawing, the strike and
// the explosion, and a mode other than 0 and 1.
#include "game/enemies/effects_data.h"
#include "game/engine/engine_routines.h"
#include "tests/hazards/hazards_fixture.h"

namespace hzt {
namespace {

class Spark : public HazardTest {
protected:
    // A spark placed at (x, y) with mode, front and riding-speed words.
    uint8_t* spark(int16_t x, int16_t y, uint16_t mode = 0, uint16_t front = 0, uint16_t speed = 0) {
        return spawn(kRomSpark, placement(x, y, {mode, front, speed, 0, 0}));
    }
    std::vector<uint32_t> slot_calls() const {
        std::vector<uint32_t> out;
        for (uint32_t a : fx.order())
            if (a == kLeave || a == kExpire) out.push_back(a);
        return out;
    }
};

TEST_F(Spark, CreateReadsItsPlacement) {
    struct Case {
        uint16_t mode, front, speed;
        uint16_t ride;
        bool priority;
    };
    for (const Case& c : {Case{0, 0, 0, 256, false}, Case{1, 3, 77, 77, true}, Case{0x0201, 0, 0xFFFF, 0xFFFF, false}}) {
        SCOPED_TRACE(c.mode);
        uint8_t* s = spark(120, 80, c.mode, c.front, c.speed);
        EXPECT_EQ(u16(s + kSparkRideSpeed), c.ride);
        EXPECT_EQ((u8(s + kObjSpriteFlags) & kSpriteDrawKey) != 0, c.priority);
        EXPECT_EQ(u8(s + kSparkMode), c.mode & 0xFF);
        EXPECT_EQ(u8(s + kObjSpriteFlags) & 3, 1u);
        EXPECT_EQ(u16(s + kObjKind) & 0x88, 0x88u);
        EXPECT_EQ(u8(s + kObjLayer), 16u);
        EXPECT_EQ(u16(s + kObjMaxSpeedX), 296u);
        EXPECT_EQ(u8(s + kObjAttackB), 1u);
        EXPECT_EQ(state(s), Spark_Start_addr);
        EXPECT_EQ(u32(s + kObjNormalRoutine), Spark_Start_addr);
        EXPECT_EQ(u32(s + kObjHealthRoutine), Spark_Explode_addr);
        EXPECT_EQ(u8(zn::load_ptr(s + kObjFrameTable)), 32u);  // the spark art's format
        EXPECT_EQ(px(s), 120);
        EXPECT_EQ(u32(s + kSparkCentreX), 120u * 256);
        EXPECT_EQ(u32(s + kSparkCentreY), 80u * 256);
        Obj_Delete(s);
    }
}

// Outside the window: slot +70, and +82 only with no health left; no state
// runs, nothing moves.  Inside with no health: no motion, but the states run.
TEST_F(Spark, UpdateOutsideTheWindowOnlyLeaves) {
    for (int16_t health : {1, 0, -3}) {
        SCOPED_TRACE(health);
        uint8_t* s = spark(100, 600);
        set16(s + kObjHealth, static_cast<uint16_t>(health));
        fx.clear();
        frame(s);
        const std::vector<uint32_t> want =
            health > 0 ? std::vector<uint32_t>{kLeave} : std::vector<uint32_t>{kLeave, kExpire};
        EXPECT_EQ(slot_calls(), want);
        EXPECT_EQ(state(s), Spark_Start_addr);
        EXPECT_EQ(py(s), 600);
        Obj_Delete(s);
    }
}

TEST_F(Spark, WithoutHealthItStaysButRunsItsStates) {
    wobble({{5, 0}});
    uint8_t* s = spark(100, 100);
    set16(s + kObjHealth, 0);
    frame(s, 3);  // start, pause, then the pause's delay
    EXPECT_EQ(px(s), 100);
    EXPECT_EQ(state(s), Spark_Dash_addr);
    set16(s + kObjHealth, 1);
    frame(s);
    EXPECT_EQ(px(s), 105);
}

// Players at 2: player 1 even when player 2 is nearer; at 3 or 4 the
// nearest at its start, kept afterwards.
TEST_F(Spark, ChaseTargetsByThePlayersOption) {
    for (int players : {2, 3, 4}) {
        SCOPED_TRACE(players);
        opt_players = players;
        uint8_t* p1 = player(1, 400, 100);
        uint8_t* p2 = player(2, 130, 100);
        uint8_t* s = spark(100, 100);
        frame(s);
        EXPECT_EQ(state(s), Spark_Pause_addr);
        EXPECT_EQ(u32(s + kSparkTarget), zn::addr(players == 2 ? p1 : p2));
        player(2, 900, 100);
        frame(s, 3);
        EXPECT_EQ(u32(s + kSparkTarget), zn::addr(players == 2 ? p1 : p2));
        Obj_Delete(s);
    }
}

// The pause stops it for 10 frames; the dash heads a quarter of the way to
// 40 px above the target (plus j(r) >> 10), halving both speeds while
// |vx| + |vy| >= 297, for 40 frames.  The random tables are zero here, so
// the draws are known.
TEST_F(Spark, DashHeadsAboveTheTargetBelowItsSpeedLimit) {
    struct Case {
        int32_t tx, ty;
        int16_t vx, vy;
    };
    for (const Case& c : {Case{140, 180, 80, 80}, Case{100, 140, 0, 0}, Case{90, 130, -80, -80},
                          Case{101, 150, 16, 160}, Case{500, 140, 200, 0}}) {
        SCOPED_TRACE(c.tx);
        player(1, c.tx, c.ty);
        uint8_t* s = spark(100, 100);
        set16(g_RandPrev, 0);
        set16(g_RandPrev2, 0);
        Spark_Start(s);
        Spark_Pause(s);
        EXPECT_EQ(s16(s + kObjStateDelay), 10);
        EXPECT_EQ(state(s), Spark_Dash_addr);
        Spark_Dash(s);
        EXPECT_EQ(s16(s + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(s + kObjSpeedY), c.vy);
        EXPECT_LT(std::abs(c.vx) + std::abs(c.vy), 297);
        EXPECT_EQ(s16(s + kObjStateDelay), 40);
        EXPECT_EQ(state(s), Spark_Pause_addr);
        Obj_Delete(s);
    }
}

// The limit is 297 itself: |vx| + |vy| of exactly 297 is halved, 296 is
// kept.  Offsets in 1/256 px from 40 px above the spark, the draws zero.
TEST_F(Spark, DashHalvesASpeedOfExactly297) {
    struct Case {
        int32_t dx, dy;
        int16_t vx, vy;
    };
    for (const Case& c : {Case{4 * 297, 0, 148, 0}, Case{4 * 296, 0, 296, 0}, Case{4 * 200, -4 * 97, 100, -49},
                          Case{4 * 200, -4 * 96, 200, -96}}) {
        SCOPED_TRACE(c.dx + c.dy);
        uint8_t* p = player(1, 0, 0);
        uint8_t* s = spark(100, 100);
        set32(p + kObjX, u32(s + kObjX) + c.dx);
        set32(p + kObjY, u32(s + kObjY) + 40 * 256 + c.dy);
        Spark_Start(s);
        set16(g_RandPrev, 0);
        set16(g_RandPrev2, 0);
        Spark_Dash(s);
        EXPECT_EQ(s16(s + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(s + kObjSpeedY), c.vy);
        Obj_Delete(s);
    }
}

// The two draws, x's first: j(r) = r when odd, -r when even, shifted
// right by 10.  With the cartridge's random tables zero, Rand_Next answers
// the generator's older word, then the newer one.
TEST_F(Spark, DashRandomTermsBySignAndOrder) {
    struct Case {
        uint16_t older, newer;
        int16_t vx, vy;
    };
    for (const Case& c : {Case{4095, 4094, 1, -1}, Case{4094, 4095, -1, 1}}) {
        SCOPED_TRACE(c.older);
        uint8_t* p = player(1, 0, 0);
        uint8_t* s = spark(100, 100);
        set32(p + kObjX, u32(s + kObjX) + 1);
        set32(p + kObjY, u32(s + kObjY) + 40 * 256 + 1);
        Spark_Start(s);
        set16(g_RandPrev2, c.older);
        set16(g_RandPrev, c.newer);
        Spark_Dash(s);
        EXPECT_EQ(s16(s + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(s + kObjSpeedY), c.vy);
        Obj_Delete(s);
    }
}

// The centre moves by the speeds once a move whatever the step; the spark
// sits at the centre plus the entry; the index advances on odd frame
// counters and wraps at the end entry in the same move (whose offsets are
// never used).
TEST_F(Spark, WobbleAroundItsCentre) {
    wobble({{3, -1}, {-2, 4}});
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        uint8_t* s = spark(100, 100);
        set16(s + kObjSpeedX, 0x100);
        set16(s + kObjSpeedY, static_cast<uint16_t>(-0x80));
        struct Expect {
            uint32_t counter;
            uint32_t x, y;
            uint16_t index;
        };
        const Expect moves[] = {{1, 26624, 25216, 1}, {2, 25600, 26368, 1}, {3, 25856, 26240, 2}, {5, 27392, 24832, 1}};
        for (const Expect& e : moves) {
            SCOPED_TRACE(e.counter);
            set32(g_FrameCounter, e.counter);
            Spark_Move(s, static_cast<int16_t>(step));
            EXPECT_EQ(u32(s + kObjX), e.x);
            EXPECT_EQ(u32(s + kObjY), e.y);
            EXPECT_EQ(u16(s + kSparkWobble), e.index);
        }
        Obj_Delete(s);
    }
}

// Its own format: one 2 x 2-cell sprite 8 px above and 4 px left of it,
// with no view test (far outside the view here), its frame's tiles, the
// palette and the priority bit; another format goes to the parent.
TEST_F(Spark, DrawsItselfOrThroughItsParent) {
    uint8_t* s = spark(1000, 50, 0, 1);
    set16(g_CameraX, 10);
    set16(g_CameraY, 20);
    set8(s + kObjFrame, 1);
    Spark_Draw(s);
    const auto entries = written();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].y, 50 - 20 + 120);
    EXPECT_EQ(entries[0].x, 1000 - 10 + 124);
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[0].attr, ((u16(s + kObjTile) + 4) | 0x2000 | 0x8000));
    EXPECT_TRUE(fx.calls_to(kDraw).empty());
    set32(s + kObjFrameTable, kRomGunFrames);
    Spark_Draw(s);
    EXPECT_EQ(written().size(), 1u);
    ASSERT_EQ(fx.calls_to(kDraw).size(), 1u);
    EXPECT_EQ(fx.calls_to(kDraw)[0].args[0], zn::addr(s));
}

// The strike hurts the other object with the hurt routine's six arguments,
// explodes at the spark's box A centre, in front, and expires it; the
// explosion state explodes at its position.
TEST_F(Spark, StrikeAndExplode) {
    uint8_t* p = player(1, 300, 300);
    uint8_t* s = spark(100, 60);
    Obj_UpdateBoxes(s);
    Spark_Strike(s, p, 2, 0xFF, 7, -9);
    const auto hurts = fx.calls_to(kHurt);
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{zn::addr(p), zn::addr(s), 2, 0xFFFFFFFF, 7, 0xFFFFFFF7}));
    ASSERT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(s16(g_Explosions + kExplLeft), 100 - 16);
    EXPECT_EQ(s16(g_Explosions + kExplTop), 60 - 16);
    fx.clear();
    uint8_t* t = spark(200, 90);
    set16(t + kObjHealth, 0);
    EXPECT_EQ(Spark_Explode(t), u16(t + kObjStateWord) & 8);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(s16(g_Explosions + kExplosionBytes + kExplLeft), 200 - 16);
    EXPECT_EQ(s16(g_Explosions + kExplosionBytes + kExplTop), 90 - 16);
}

// A mode other than 0 and 1 chases (Spark_Start) and wobbles as mode 0
// does; it never steps along a segment it did not attach to.
TEST_F(Spark, OtherModesChaseAndWobble) {
    wobble({{2, 0}});
    uint8_t* s = spark(100, 100, 2);
    frame(s);
    EXPECT_EQ(state(s), Spark_Pause_addr);
    EXPECT_EQ(u32(s + kSparkTarget), zn::addr(g_Player1.host()));
    set16(s + kObjSpeedX, 0x200);
    set32(g_FrameCounter, 0);
    Spark_Move(s, 1);
    EXPECT_EQ(u32(s + kObjX), (102u + 2) * 256);
    EXPECT_EQ(u32(s + kObjSegment), 0u);
}

}  // namespace
}  // namespace hzt
