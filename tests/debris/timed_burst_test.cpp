// The timed burst object on the engine's own per-frame update: its create
// after the parent's, the wait its placement gives (and the update it
// breaks in, with and without the two-player step), and the burst each
// kind asks for, seen in the cluster it leaves.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/level_objects_routines.h"
#include "tests/debris/debris_fixture.h"

namespace {
namespace timed_burst_test {

using namespace dbt;

constexpr uint32_t kParent = 0x242000;
constexpr uint32_t kPlacement = 0x243000;

class Timed : public DebrisTest {
protected:
    void SetUp() override {
        DebrisTest::SetUp();
        zt::ClassRecord().slot(kClassCreate, ObjBase_Create_addr).place(kParent);
        zt::ClassRecord()
            .parent(kParent)
            .slot(kClassCreate, TimedBurst_Create_addr)
            .slot(kClassDeactivateTest, kStayActive)
            .slot(kClassUpdate, Obj_Update_addr)
            .slot(kClassMotion, kNoMove)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, kShowFrame)
            .place(kRomTimedBurst);
        put_debris_pattern(kRomPattern1, {{4, 4}});
        put_debris_pattern(kRomPattern2, {{-8, 0}, {8, 0}});
        put_debris_script(kRomScriptFall, {{0, 0, 50}});
        put_debris_script(kRomScriptSplash, {{0, 0, 50}});
    }
    // A timed burst made from its placement at (100, 80) on the screen.
    static uint8_t* timed(int16_t kind, int16_t delay) {
        et::rom_put_words(kPlacement, {0, static_cast<uint16_t>(kViewX + 100), static_cast<uint16_t>(kViewY + 80),
                                       static_cast<uint16_t>(kind), static_cast<uint16_t>(delay), 0, 0, 0});
        uint8_t* obj = slot(2);
        zt::GameObject{.cls = kRomTimedBurst, .speed_x = 9, .speed_y = 9, .accel_x = 9, .accel_y = 9}.place(obj);
        TimedBurst_Create(obj, (kViewX + 100) * 256, (kViewY + 80) * 256, zn::host(kPlacement));
        return obj;
    }
    // Updates until the object is expired by its burst: the update it broke in.
    int run_until_broken(uint8_t* obj, int limit = 200) {
        for (int u = 1; u <= limit; ++u) {
            Obj_Update(obj);
            if (!fx.calls_to(kExpire).empty()) return u;
        }
        return 0;
    }
};

// After the parent's create: the start state as state and default state,
// no collision move, at rest, the kind from placement word +6, the delay
// from word +8 (0 gives 60), and no frame shown.
TEST_F(Timed, TheCreateSetsTheWaitAfterTheParents) {
    for (const auto& [delay, kept] : {std::pair<int16_t, int32_t>{0, 60}, {25, 25}, {-3, -3}}) {
        SCOPED_TRACE(delay);
        fx.clear();
        uint8_t* obj = timed(4, delay);
        EXPECT_EQ(u32(obj + kObjNormalRoutine), TimedBurst_Start_addr);
        EXPECT_EQ(u32(obj + kObjStateRoutine), TimedBurst_Start_addr);
        EXPECT_EQ(u16(obj + kObjKind) & 0x80u, 0x80u);
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) EXPECT_EQ(u16(obj + field), 0u);
        EXPECT_EQ(s32(obj + kObjX), (kViewX + 100) * 256);
        EXPECT_EQ(s16(obj + kTimedKind), 4);
        EXPECT_EQ(s16(obj + kObjCountdown), kept);
        const auto frames = fx.calls_to(kShowFrame);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].ptr(0), obj);
        EXPECT_EQ(frames[0].args.at(1) & 0xFF, 255u);
    }
}

// The first update starts the wait, the delay runs down by the frame step
// before the state runs, the burst is chosen the update it runs out and
// breaks the object the update after: update d + 1 for d >= 2, 61 for the
// default (31 with the two-player step); a delay of 1 or a negative one,
// which never runs down, breaks in update 3.
TEST_F(Timed, TheObjectBreaksTheUpdateAfterItsDelayRunsOut) {
    struct Case {
        int16_t delay;
        bool two_step;
        int update;
    };
    const Case cases[] = {{0, false, 61}, {0, true, 31}, {2, false, 3}, {5, false, 6},
                          {7, true, 5},   {1, false, 3}, {-4, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.two_step);
        fx.clear();
        Timer_InitAll();
        Draw_InitList();
        et::set8(g_TwoPlayerStep, c.two_step);
        uint8_t* obj = timed(0, c.delay);
        Obj_Update(obj);
        EXPECT_EQ(u32(obj + kObjStateRoutine), TimedBurst_Wait_addr);
        EXPECT_EQ(run_until_broken(obj) + 1, c.update);
        EXPECT_EQ(u16(obj + kClusterState), kClusterLive);
    }
}

// Kinds 0 to 5: pattern-1 pieces, shards, a trail to the centre, pattern-2
// pieces, the splash script at the object's place (hurting with its byte
// +112) and the falling script on the top edge of its box A; any other
// kind pattern-1 pieces.
TEST_F(Timed, EachKindBreaksIntoItsDebris) {
    struct Case {
        int16_t kind;
        uint32_t update;
        int32_t piece_dx;      // kind A's first piece from the object
        uint32_t script;       // kind D's
        int32_t anchor_dy;
        uint32_t flags;
    };
    const Case cases[] = {{0, Debris_UpdateA_addr, 4, 0, 0, 0},
                          {1, Debris_UpdateC_addr, 0, 0, 0, 0},
                          {2, Debris_UpdateB_addr, 0, 0, 0, 0},
                          {3, Debris_UpdateA_addr, -8, 0, 0, 0},
                          {4, Debris_UpdateD_addr, 0, kRomScriptSplash, 0, kRunHurts},
                          {5, Debris_UpdateD_addr, 0, kRomScriptFall, -40, 0},
                          {6, Debris_UpdateA_addr, 4, 0, 0, 0},
                          {-1, Debris_UpdateA_addr, 4, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fx.clear();
        Timer_InitAll();
        Draw_InitList();
        uint8_t* obj = timed(c.kind, 2);
        et::set8(obj + kTimedHurt, 1);
        et::set16(obj + kObjBoxA + kBoxTop, static_cast<uint16_t>(kViewY + 80 - 40));
        const int32_t x = s32(obj + kObjX);
        ASSERT_EQ(run_until_broken(obj), 3);
        EXPECT_EQ(u32(zn::load_ptr(obj + kClusterTimer) + kTimerRoutine), c.update);
        if (c.update == Debris_UpdateA_addr) {
            EXPECT_EQ(s32(piece_ab(obj, 0) + kPieceX), x + 256 * c.piece_dx);
        }
        if (c.update == Debris_UpdateD_addr) {
            EXPECT_EQ(u32(obj + kRunStart), c.script);
            EXPECT_EQ(s16(obj + kAnchorX), kViewX + 100);
            EXPECT_EQ(s16(obj + kAnchorY), kViewY + 80 + c.anchor_dy);
            EXPECT_EQ(u8(obj + kRunFlags), c.flags);
        }
    }
}

}  // namespace timed_burst_test
}  // namespace
