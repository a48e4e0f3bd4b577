// The hit lists and the root class's damage protocol; the per-frame hit
// pass, the hit test of an attacker's frame against a body, and the point
// query of a hit list.
#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "game/engine/object_routines.h"
#include "tests/game_engine/object_fixture.h"

namespace {
namespace hits_test {

using et::kClassA;
using et::kClassB;
using et::kFrameTable;
using et::s16;
using et::u16;
using et::u32;
using zt::operator+;

constexpr uint32_t kHit = et::fixture(0);         // the attacker class's hit routine
constexpr uint32_t kTakeDamage = et::fixture(1);  // a take-damage routine that records

class HitLists : public et::ObjectTest {
protected:
    static std::vector<uint8_t*> walk(uint8_t* head) {
        std::vector<uint8_t*> out;
        for (uint8_t* node = zn::load_ptr(head); node; node = zn::load_ptr(node + kHitNext)) {
            out.push_back(zn::load_ptr(node + kHitObject));
            if (out.size() > kHitNodeCount) break;
        }
        return out;
    }
    static uint8_t* prev(uint8_t* node) { return zn::load_ptr(node + kHitPrev); }
};

// New nodes go to the front; removal joins the neighbours and moves the
// head; the last removal empties the list; a node of 0 is ignored.
TEST_F(HitLists, AddAndRemoveKeepTheLinks) {
    zt::object_table(4);
    uint8_t* head = g_HitListEnemyBody;
    uint8_t* a = Coll_HitListAdd(slot(2), head);
    uint8_t* b = Coll_HitListAdd(slot(3), head);
    uint8_t* c = Coll_HitListAdd(slot(4), head);
    EXPECT_EQ(walk(head), (std::vector<uint8_t*>{slot(4), slot(3), slot(2)}));
    EXPECT_EQ(prev(c), nullptr);
    EXPECT_EQ(prev(a), b);
    Coll_HitListRemove(b, head);
    EXPECT_EQ(walk(head), (std::vector<uint8_t*>{slot(4), slot(2)}));
    EXPECT_EQ(prev(a), c);
    EXPECT_EQ(u32(b + kHitObject), 0u);  // free again
    Coll_HitListRemove(nullptr, head);
    Coll_HitListRemove(c, head);
    EXPECT_EQ(zn::load_ptr(head), a);
    EXPECT_EQ(prev(a), nullptr);
    Coll_HitListRemove(a, head);
    EXPECT_EQ(u32(head), 0u);
    EXPECT_EQ(walk(g_HitListPlayerAtk), std::vector<uint8_t*>{});
}

// The pool holds 50 nodes: the 51st add gives 0 and leaves the list as it
// was; a removed node is the next one handed out; the level's set-up frees
// them all.
TEST_F(HitLists, ThePoolHoldsFiftyNodes) {
    zt::object_table(2);
    std::vector<uint8_t*> nodes;
    for (uint32_t i = 0; i < kHitNodeCount; ++i) nodes.push_back(Coll_HitListAdd(slot(2), g_HitListPlayerAtk));
    for (uint8_t* node : nodes) ASSERT_NE(node, nullptr);
    EXPECT_EQ(Coll_HitListAdd(slot(3), g_HitListPlayerAtk), nullptr);
    EXPECT_EQ(zn::load_ptr(g_HitListPlayerAtk), nodes.back());
    EXPECT_EQ(walk(g_HitListPlayerAtk).size(), kHitNodeCount);
    Coll_HitListRemove(nodes[7], g_HitListPlayerAtk);
    EXPECT_EQ(Coll_HitListAdd(slot(3), g_HitListEnemyAtk), nodes[7]);
    EXPECT_EQ(u32(nodes[7] + kHitNext), 0u);
    Coll_InitHitLists();
    EXPECT_EQ(u32(g_HitListPlayerAtk), 0u);
    EXPECT_EQ(u32(g_HitListEnemyAtk), 0u);
    EXPECT_EQ(Coll_HitNodeAlloc(), nodes[0]);
}

// Box A's edges are outside: only points strictly between them count.
TEST_F(HitLists, PointInBoxAIsStrict) {
    zt::object_table(2);
    zt::GameObject{.box_a = {10, 20, 30, 40}}.place(slot(2));  // top, left, bottom, right
    struct Case {
        int16_t x, y;
        uint8_t inside;
    };
    for (const Case c : {Case{25, 15, 1}, {21, 11, 1}, {39, 29, 1}, {20, 15, 0}, {40, 15, 0}, {25, 10, 0},
                         {25, 30, 0}, {-25, 15, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(Obj_PointInBoxA(slot(2), c.x, c.y), c.inside);
    }
}

// The attacker hurts through the victim's class slot +38 with six
// arguments, its bytes sign-extended, and then waits 10 frames.  The root
// class's take-damage (reached through the slot with the six arguments,
// four of which it reads) runs the health routine next, waits 10 frames
// too, and takes the amount as a signed byte: 200 heals by 56.
TEST_F(HitLists, HitOtherGoesThroughTheVictimsClass) {
    fx.add(kTakeDamage, 6);
    fx.install();
    zt::ClassRecord().slot(kClassTakeDamage, kTakeDamage).place(kClassA);
    zt::ClassRecord().slot(kClassTakeDamage, Obj_TakeDamage_addr).place(kClassB);
    zt::object_table(4);
    zt::GameObject{}.place(slot(2));
    zt::GameObject{.cls = kClassA, .health = 5}.place(slot(3));
    Obj_HitOther(slot(2), slot(3), -2, -56, 0x1234, -7);
    ASSERT_EQ(fx.calls().size(), 1u);
    EXPECT_EQ(fx.calls()[0].args, (std::vector<uint32_t>{zn::addr(slot(3)), zn::addr(slot(2)), 0xFFFFFFFEu,
                                                         0xFFFFFFC8u, 0x1234u, 0xFFFFFFF9u}));
    EXPECT_EQ(u16(slot(2) + kObjHitCooldown), 10u);
    EXPECT_EQ(s16(slot(3) + kObjHealth), 5);  // the class's routine decides

    for (const uint32_t health_routine : {0x15DAD8u, 0u}) {
        SCOPED_TRACE(health_routine);
        zt::GameObject{}.place(slot(2));
        zt::GameObject{.cls = kClassB, .health = 5}.place(slot(4));
        et::set32(slot(4) + kObjHealthRoutine, health_routine);
        et::set32(slot(4) + kObjStateRoutine, 0x111111);
        et::set16(slot(4) + kObjStateDelay, 40);
        Obj_HitOther(slot(2), slot(4), 1, static_cast<int8_t>(200), 0, 0);
        EXPECT_EQ(s16(slot(4) + kObjHealth), 61);
        EXPECT_EQ(u16(slot(4) + kObjHitCooldown), 10u);
        EXPECT_EQ(u16(slot(2) + kObjHitCooldown), 10u);
        EXPECT_EQ(u32(slot(4) + kObjStateRoutine), health_routine ? health_routine : 0x111111u);
        EXPECT_EQ(u16(slot(4) + kObjStateDelay), health_routine ? 0u : 40u);
    }
    Obj_TakeDamage(slot(4), slot(2), 0, 7);
    EXPECT_EQ(s16(slot(4) + kObjHealth), 54);
}

// The hit pass: attackers with the frames of kFrameTable, bodies of
// frame 0 of the same table, a hit routine that records its calls.
class HitPass : public et::ObjectTest {
protected:
    // Frame 0: no hit data; frame 1: the given hit data.
    static void hit_data(const std::vector<uint16_t>& data, bool box = false) {
        zt::FrameTable t(24);
        t.frame({}).frame({.words = data, .hit_box = box});
        t.place(kFrameTable);
    }
    void SetUp() override {
        ObjectTest::SetUp();
        zt::object_table(8);
        zt::ClassRecord().slot(kClassHit, kHit).place(kClassA);
    }
    void install(zt::FixtureRoutines::Handler hit = {}) {
        fx.add(kHit, 6, std::move(hit));
        fx.install();
    }
    // An attacker at (x, y) showing frame 1, its box A 10 pixels about it.
    static void attacker(uint32_t i, int32_t x, int32_t y, uint8_t flags = 0) {
        zt::GameObject{.cls = kClassA, .x = x, .y = y, .sprite_flags = flags, .frame = 1,
                       .frame_table = kFrameTable, .box_a = {int16_t(y - 10), int16_t(x - 10), int16_t(y + 10),
                                                             int16_t(x + 10)}}
            .place(slot(i));
    }
    // A body with box B (top, left, bottom, right) and box A the same.
    static void body(uint32_t i, std::array<int16_t, 4> box, uint16_t cooldown = 0) {
        zt::GameObject{.cooldown = cooldown, .frame = 0, .frame_table = kFrameTable, .box_a = box, .box_b = box}
            .place(slot(i));
    }
    // The hit routine's calls as (attacker, target) slots and hit points.
    struct Hit {
        uint32_t attacker, target;
        int16_t x, y;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits() const {
        std::vector<Hit> out;
        for (const zt::RoutineCall& c : fx.calls_to(kHit))
            out.push_back({et::u8(c.ptr(0) + kObjIndex), et::u8(c.ptr(1) + kObjIndex),
                           static_cast<int16_t>(c.args[4]), static_cast<int16_t>(c.args[5])});
        return out;
    }
    // Coll_FrameHitTest of frame 1's hit data, the attacker in slot 2 at
    // (x, y) with the given flips, against a body in slot 3: the result
    // and the point of impact.
    static std::tuple<uint32_t, int16_t, int16_t> frame_hit(int16_t x, int16_t y, uint8_t flags,
                                                            std::array<int16_t, 4> box) {
        attacker(2, x, y, flags);
        body(3, box);
        uint8_t* data = zn::host(kFrameTable + et::u16(kFrameTable + 36 + 20 + kFrameHitData));
        int16_t hx = 0, hy = 0;
        const uint32_t hit = Coll_FrameHitTest(slot(3), slot(2), data, x, y, &hx, &hy);
        return {hit, hx, hy};
    }
};

// Players' attacks against enemies' bodies, enemies' attacks against
// players' bodies, an attack list walked in list order; an empty body list
// tests nothing, and a running exit timer resolves nothing.
TEST_F(HitPass, AttacksMeetTheOtherSidesBodies) {
    install();
    hit_data(zt::hit_points({{1, 1}}));  // (0, 0) would end the list
    attacker(2, 100, 100);
    attacker(3, 300, 100);
    attacker(4, 500, 100);
    body(5, {95, 95, 105, 105});
    body(6, {95, 295, 105, 305});
    body(7, {95, 495, 105, 505});
    Coll_HitListAdd(slot(3), g_HitListPlayerAtk);
    Coll_HitListAdd(slot(2), g_HitListPlayerAtk);
    Coll_HitListAdd(slot(4), g_HitListEnemyAtk);
    for (uint32_t i : {5u, 6u}) Coll_HitListAdd(slot(i), g_HitListEnemyBody);
    Coll_HitListAdd(slot(7), g_HitListPlayerBody);

    et::set16(g_SceneExitTimer, 1);
    Coll_RunHitPass();
    EXPECT_EQ(hits(), std::vector<Hit>{});
    et::set16(g_SceneExitTimer, 0);
    Coll_RunHitPass();
    EXPECT_EQ(hits(), (std::vector<Hit>{{2, 5, 101, 101}, {3, 6, 301, 101}, {4, 7, 501, 101}}));
    fx.clear();
    et::set32(g_HitListEnemyBody, 0);
    Coll_RunHitPass();
    EXPECT_EQ(hits(), (std::vector<Hit>{{4, 7, 501, 101}}));
}

// The hit routine gets the attacker, the target, the attacker's bytes +113
// and +112 and the point of impact.
TEST_F(HitPass, TheHitRoutineGetsTheAttackValues) {
    install();
    hit_data(zt::hit_points({{5, -3}}));
    attacker(2, 100, 100);
    et::set8(slot(2) + kObjAttackA, 0x84);
    et::set8(slot(2) + kObjAttackB, 0x02);
    body(3, {90, 90, 110, 110});
    Coll_HitListAdd(slot(3), g_HitListEnemyBody);
    Coll_TestAttacker(slot(2), zn::load_ptr(g_HitListEnemyBody));
    ASSERT_EQ(fx.calls().size(), 1u);
    const std::vector<uint32_t>& args = fx.calls()[0].args;
    EXPECT_EQ(args[0], zn::addr(slot(2)));
    EXPECT_EQ(args[1], zn::addr(slot(3)));
    EXPECT_EQ(args[2] & 0xFF, 0x84u);
    EXPECT_EQ(args[3] & 0xFF, 0x02u);
    EXPECT_EQ(args[4], 105u);
    EXPECT_EQ(args[5], 97u);
}

// Nothing to test with: no frame, or a frame whose hit-data offset is 0.
// Nothing to hit: a target whose hurt timer runs, or that shows no frame.
TEST_F(HitPass, AttackersWithoutHitDataAndTargetsThatCannotBeHit) {
    install();
    hit_data(zt::hit_box(-100, -100, 100, 100), true);
    struct Case {
        uint8_t attacker_frame, target_frame;
        uint16_t cooldown;
        bool hit;
    };
    for (const Case c : {Case{1, 0, 0, true}, {0, 0, 0, false}, {255, 0, 0, false}, {1, 0, 1, false},
                         {1, 255, 0, false}}) {
        SCOPED_TRACE(testing::Message() << int{c.attacker_frame} << " " << int{c.target_frame} << " " << c.cooldown);
        fx.clear();
        attacker(2, 100, 100);
        et::set8(slot(2) + kObjFrame, c.attacker_frame);
        body(3, {90, 90, 110, 110}, c.cooldown);
        et::set8(slot(3) + kObjFrame, c.target_frame);
        Coll_InitHitLists();
        Coll_HitListAdd(slot(3), g_HitListEnemyBody);
        Coll_TestAttacker(slot(2), zn::load_ptr(g_HitListEnemyBody));
        EXPECT_EQ(fx.calls().size(), c.hit ? 1u : 0u);
    }
}

// The near test on the two boxes A: a target whose box A begins 79 pixels
// beyond the attacker's is tested, one 80 pixels beyond is not, on every
// side.  (The hit data reaches everywhere, and box B lies on the attacker.)
TEST_F(HitPass, OnlyNearTargetsAreTested) {
    install();
    hit_data(zt::hit_box(-128, -128, 127, 127), true);
    attacker(2, 0, 0);  // box A from -10 to 10 both ways
    struct Case {
        std::array<int16_t, 4> box_a;  // top, left, bottom, right
        bool near;
    };
    const Case cases[] = {
        {{0, 89, 5, 120}, true},      {{0, 90, 5, 120}, false},     // to the right
        {{0, -120, 5, -89}, true},    {{0, -120, 5, -90}, false},   // to the left
        {{89, 0, 120, 5}, true},      {{90, 0, 120, 5}, false},     // below
        {{-120, 0, -89, 5}, true},    {{-120, 0, -90, 5}, false},   // above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box_a[0] << " " << c.box_a[1] << " " << c.box_a[2] << " " << c.box_a[3]);
        fx.clear();
        body(3, {0, 0, 5, 5});
        for (uint32_t i = 0; i < 4; ++i) et::set16(slot(3) + kObjBoxA + 2 * i, static_cast<uint16_t>(c.box_a[i]));
        Coll_InitHitLists();
        Coll_HitListAdd(slot(3), g_HitListEnemyBody);
        Coll_TestAttacker(slot(2), zn::load_ptr(g_HitListEnemyBody));
        EXPECT_EQ(fx.calls().size(), c.near ? 1u : 0u);
    }
}

// The point list: the first point inside the target's box B (edges
// included) hits, mirrored with the attacker's flips; a block whose key
// byte does not match skips only its own points.
TEST_F(HitPass, PointListsAndTheirConditionalBlocks) {
    install();
    const std::vector<uint16_t> data =
        zt::hit_points({{-30, 0}}) + zt::hit_block(1, 5, {{3, 3}, {4, 4}}) + zt::hit_points({{20, -6}});
    hit_data(data);
    struct Case {
        uint8_t key;    // the attacker's byte +63
        uint8_t flags;  // its sprite flags
        std::array<int16_t, 4> body;
        bool hit;
        int16_t x, y;
    };
    const Case cases[] = {
        {5, 0x00, {103, 103, 103, 103}, true, 103, 103},  // the block's first point, on all four edges
        {4, 0x00, {103, 103, 103, 103}, false, -1, -1},   // the block skipped
        {4, 0x00, {90, 115, 100, 125}, true, 120, 94},    // the point after the block
        {4, 0x10, {90, 75, 100, 85}, true, 80, 94},       // x-flipped
        {4, 0x18, {100, 75, 110, 85}, true, 80, 106},     // both flips
        {4, 0x00, {90, 69, 110, 71}, true, 70, 100},      // the first point of the list
        {5, 0x00, {104, 104, 104, 104}, true, 104, 104},  // the block's second point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.key} << " flags " << int{c.flags} << " box " << c.body[1]);
        et::set8(slot(2) + kObjClassLong + 1, c.key);
        EXPECT_EQ(frame_hit(100, 100, c.flags, c.body), std::make_tuple(c.hit ? 1u : 0u, c.x, c.y));
    }
}

// The box form: the centre of the overlap of the hit box and the body, in
// the attacker's orientation; no overlap, no hit.
TEST_F(HitPass, HitBoxesMeetBodiesAtTheCentreOfTheOverlap) {
    install();
    hit_data(zt::hit_box(-4, -8, 12, 0), true);
    struct Case {
        uint8_t flags;
        std::array<int16_t, 4> body;
        bool hit;
        int16_t x, y;
    };
    const Case cases[] = {
        {0x10, {40, 80, 60, 96}, true, 92, 46},   // x-flipped at 100: xl 4, xh 20, overlap 4-12
        {0x00, {40, 80, 60, 96}, true, 96, 46},   // unflipped: the edges at 96 touch
        {0x00, {40, 113, 60, 130}, false, -1, -1},
        {0x00, {40, 105, 60, 130}, true, 108, 46},
        {0x08, {45, 105, 60, 130}, true, 108, 54},  // y-flipped: the box reaches from 50 to 58
        {0x08, {59, 105, 70, 130}, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int{c.flags} << " box " << c.body[0] << " " << c.body[1]);
        EXPECT_EQ(frame_hit(100, 50, c.flags, c.body), std::make_tuple(c.hit ? 1u : 0u, c.x, c.y));
    }
}

// An attacker whose hit routine sets its state bit 4 tests no further
// targets; one with the bit already set calls nothing at all.
TEST_F(HitPass, StateBitFourStopsTheAttacker) {
    bool stop = true;
    install([&](const zt::RoutineCall& c) {
        if (stop) et::set16(c.ptr(0) + kObjStateWord, u16(c.ptr(0) + kObjStateWord) | 0x10);
        return 0u;
    });
    hit_data(zt::hit_points({{1, 1}}));  // (0, 0) would end the list
    attacker(2, 100, 100);
    for (uint32_t i : {3u, 4u, 5u}) {
        body(i, {95, 95, 105, 105});
        Coll_HitListAdd(slot(i), g_HitListEnemyBody);
    }
    Coll_TestAttacker(slot(2), zn::load_ptr(g_HitListEnemyBody));
    EXPECT_EQ(hits(), (std::vector<Hit>{{2, 5, 101, 101}}));
    fx.clear();
    Coll_TestAttacker(slot(2), zn::load_ptr(g_HitListEnemyBody));
    EXPECT_EQ(hits(), std::vector<Hit>{});
    stop = false;
    et::set16(slot(2) + kObjStateWord, 0x9000);
    Coll_TestAttacker(slot(2), zn::load_ptr(g_HitListEnemyBody));
    EXPECT_EQ(hits().size(), 3u);
}

// The point query: objects whose box B holds the point (edges included),
// those with a running hurt timer only when told to ignore it; the first
// routine that answers true (by its low byte) ends the walk with 1, and
// an object that held the point makes the result 1 even when none did.
TEST_F(HitPass, PointInListAsksEachObjectThatHoldsThePoint) {
    std::vector<uint32_t> answers;
    fx.add(kHit, 4, [&](const zt::RoutineCall& c) { return answers.at(et::u8(c.ptr(0) + kObjIndex) - 2); });
    fx.install();
    for (uint32_t i : {2u, 3u, 4u, 5u}) {
        body(i, {10, 10, 20, 20});
        Coll_HitListAdd(slot(i), g_HitListEnemyBody);  // the list: 5, 4, 3, 2
    }
    et::set16(slot(4) + kObjHitCooldown, 3);
    zn::RoutineCell routine = cell(kHit);
    uint8_t* first = zn::load_ptr(g_HitListEnemyBody);
    struct Case {
        int16_t x, y;
        uint8_t ignore_hurt;
        std::vector<uint32_t> answers;  // by slot 2, 3, 4, 5
        uint8_t result;
        std::vector<uint32_t> asked;    // slots, in order
    };
    const std::vector<Case> cases = {
        {20, 10, 0, {0, 0x0101, 0, 0x0100}, 1, {5, 3}},
        {15, 15, 1, {0, 0, 0, 0}, 1, {5, 4, 3, 2}},
        {15, 15, 1, {0, 0, 1, 0}, 1, {5, 4}},
        {21, 15, 1, {1, 1, 1, 1}, 0, {}},
        {15, 9, 1, {1, 1, 1, 1}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " ignore " << int{c.ignore_hurt});
        fx.clear();
        answers = c.answers;
        EXPECT_EQ(Coll_PointInList(c.x, c.y, first, &routine, c.ignore_hurt, 0xABCDEF), c.result);
        std::vector<uint32_t> asked;
        for (const zt::RoutineCall& call : fx.calls()) {
            asked.push_back(et::u8(call.ptr(0) + kObjIndex));
            EXPECT_EQ(call.args[1], static_cast<uint32_t>(c.x));
            EXPECT_EQ(call.args[2], static_cast<uint32_t>(c.y));
            EXPECT_EQ(call.args[3], 0xABCDEFu);
        }
        EXPECT_EQ(asked, c.asked);
    }
}

}  // namespace hits_test
}  // namespace
