// The breakable container: damage by kind, the hit sound and notice, the
// burst, the small slot routines, and the knock (wobble, slide, move and
// coast) and kick (fling) reactions run frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "tests/containers/containers_fixture.h"
#include "tests/effects/enemy_kit.h"

namespace {

using namespace ct;
using ft::play;
using ft::stop;

constexpr uint32_t kNotice = fixture(10), kReact = fixture(11), kReactLast = fixture(12), kReactDone = fixture(13),
                   kEnd = fixture(14), kLimit = fixture(15), kIdle = fixture(16), kOtherHurt = fixture(17);
constexpr uint32_t kPlain = 0x200000;       // a class whose hurt routine is a fixture
constexpr uint32_t kReacting = 0x200400;    // the container with the real reactions
constexpr int32_t kX = 80, kY = 100;

struct Params {
    uint8_t other = 5, sound = 0x30, health = 5;
    int8_t d1 = 8, d2 = 16, d4 = 24, d8 = 100;
    uint8_t notice = 255;
    void place() const {
        et::rom_put(kRomContainerParams, {other, sound, health, static_cast<uint8_t>(d1), static_cast<uint8_t>(d2),
                                          static_cast<uint8_t>(d4), static_cast<uint8_t>(d8), notice});
    }
};

class Container : public SmallObjectTest {
protected:
    void SetUp() override {
        SmallObjectTest::SetUp();
        fx.add(kNotice, 2)
            .add(kReact, 3)
            .add(kReactLast, 3)
            .add(kReactDone, 1)
            .add(kEnd, 1)
            .add(kLimit, 3,
                 [this](const zt::RoutineCall& c) {
                     const Limit& l = c.value(1) ? right : left;
                     et::set8(c.ptr(2), l.result);
                     return static_cast<uint32_t>(l.x) & 0xFFFF;
                 })
            .add(kIdle, 1)
            .add(kOtherHurt, 6);
        install();
        common(zt::ClassRecord().parent(kRoot))
            .slot(kClassReact, kReact)
            .slot(kClassReactLast, kReactLast)
            .slot(kClassReactDone, kReactDone)
            .slot(kClassLimit, kLimit)
            .place(kRomContainerClass);
        common(zt::ClassRecord().parent(kRoot))
            .slot(kClassReact, Container_KnockEntry_addr)
            .slot(kClassReactLast, Container_KickEntry_addr)
            .slot(kClassReactDone, Container_Recover_addr)
            .slot(kClassLimit, Container_NoLimit_addr)
            .place(kReacting);
        zt::ClassRecord().slot(kClassTakeDamage, kOtherHurt).place(kPlain);
        Params{}.place();
    }
    static zt::ClassRecord common(zt::ClassRecord r) {
        return r.slot(kClassTakeDamage, Container_Hurt_addr)
            .slot(kClassExpire, kExpire)
            .slot(kClassNotice, kNotice)
            .slot(kClassEnd, kEnd)
            .slot(kClassMotion, Container_CallParent78_addr);
    }

    // A container made by its create at (kX, kY), its state kIdle.
    static uint8_t* container(uint32_t cls = kRomContainerClass) {
        uint8_t* obj = slot(2);
        zt::GameObject{.cls = cls}.place(obj);
        Container_Create(obj, kX * 256, kY * 256, nullptr);
        et::set32(obj + kObjStateRoutine, kIdle);
        box_round(obj);
        return obj;
    }
    static void hurt(uint8_t* obj, int8_t kind, int8_t strength) {
        call_routine(class_routine(obj, kClassTakeDamage), obj, uint32_t{0}, kind, strength, int16_t{-1}, int16_t{-1});
    }
    // Frames until the container leaves its reaction (a call of `until`),
    // at most `limit`; the x (pixels x 256) after each.
    std::vector<int32_t> frames_until(uint8_t* obj, uint32_t until, int limit = 60) {
        std::vector<int32_t> xs;
        const size_t before = calls(until);
        for (int i = 0; i < limit && calls(until) == before; ++i) {
            engine_frame(obj);
            xs.push_back(static_cast<int32_t>(u32(obj + kObjX)));
        }
        return xs;
    }

    struct Limit {
        int32_t x;
        uint8_t result;
    };
    Limit left{0, kLimitNone}, right{0, kLimitNone};
};

// The last health goes on the first hit of a one-health table: the hurt
// timer of 10,000, slot +114 with (object, strength, kind), the hit sound;
// the burst of variant 1 plays 56, takes the container out and its debris
// is heard too.
TEST_F(Container, LastHealthGoesToTheFinalReactionAndTheBurst) {
    Params{.health = 1}.place();
    uint8_t* obj = container();
    ASSERT_EQ(s16(obj + kObjHealth), 1);
    EXPECT_EQ(u32(obj + kContainerParamsPtr), kRomContainerParams);
    hurt(obj, kKindPushLeft, 1);
    EXPECT_EQ(s16(obj + kObjHealth), 0);
    EXPECT_EQ(u16(obj + kObjHitCooldown), 10000u);
    EXPECT_TRUE(u16(obj + kObjStateWord) & kStateHit);
    EXPECT_EQ(calls(kReact), 0u);
    ASSERT_EQ(calls(kReactLast), 1u);
    EXPECT_EQ(fx.calls_to(kReactLast)[0].args, (std::vector<uint32_t>{zn::addr(obj), 1, 9}));
    EXPECT_EQ(songs(), (std::vector<ft::Song>{stop(0x30), play(0x30)}));

    Container_Burst(obj);
    EXPECT_EQ(songs(),
              (std::vector<ft::Song>{stop(0x30), play(0x30), stop(56), play(56), stop(56), play(56)}));
    EXPECT_EQ(calls(kExpire), 1u);
}

// The table's variant (its health byte) chooses the debris: 2 pieces of
// pattern 1, 4 a trail to the centre, 8 shards, anything else pieces of
// pattern 2; the container's slot holds the cluster.
TEST_F(Container, TheVariantChoosesTheDebris) {
    ek::put_debris_pattern(debris::kRomPattern1, {{0, -8}});
    ek::put_debris_pattern(debris::kRomPattern2, {{-8, 0}, {8, 0}});
    struct Case {
        uint8_t variant;
        char kind;
        std::vector<ek::DebrisPiece> pieces;
    };
    const Case cases[] = {{2, 'A', {{kX, kY - 8, 1}}},
                          {4, 'B', {}},
                          {8, 'C', {}},
                          {1, 'A', {{kX - 8, kY, 1}, {kX + 8, kY, 1}}},
                          {5, 'A', {{kX - 8, kY, 1}, {kX + 8, kY, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        Params{.health = c.variant}.place();
        uint8_t* obj = container();
        fx.clear();
        Container_Burst(obj);
        EXPECT_EQ(calls(kExpire), 1u);
        EXPECT_EQ(ek::debris_kind(obj), c.kind);
        if (c.kind == 'A') {
            EXPECT_EQ(ek::debris_pieces(obj), c.pieces);
        }
        Debris_Finish(obj);
    }
}

// Which kinds damage: 9-12 take the strength and react through slot +110
// with the kind (an explosion's 4 as 12); every other kind goes, untouched
// and silent, to the parent's hurt routine.  A sound byte of 0 plays 99; a
// notice byte other than 255 goes to slot +86 first.
TEST_F(Container, KindsThatDamageAndTheirSoundAndNotice) {
    struct Case {
        int8_t kind, strength;
        uint8_t sound, notice;
        int16_t health;          // after the hit
        int32_t kind_passed;     // to slot +110, -1: the parent's hurt
        uint8_t song;
    };
    const Case cases[] = {
        {9, 1, 0x30, 255, 4, 9, 0x30},   {10, 2, 0x30, 255, 3, 10, 0x30}, {11, 1, 0x30, 255, 4, 11, 0x30},
        {12, 3, 0x30, 255, 2, 12, 0x30}, {4, 4, 0x30, 255, 1, 12, 0x30},  {12, 1, 0, 255, 4, 12, 99},
        {12, 1, 0x30, 7, 4, 12, 0x30},   {2, 1, 0x30, 7, 5, -1, 0},       {13, 1, 0x30, 255, 5, -1, 0},
        {8, 2, 0x30, 255, 5, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " strength " << int{c.strength});
        Params{.sound = c.sound, .notice = c.notice}.place();
        uint8_t* obj = container();
        fx.clear();
        const size_t songs_before = songs().size();
        hurt(obj, c.kind, c.strength);
        EXPECT_EQ(s16(obj + kObjHealth), c.health);
        if (c.kind_passed < 0) {
            ASSERT_EQ(calls(kRootHurt), 1u);
            EXPECT_EQ(fx.calls_to(kRootHurt)[0].args,
                      (std::vector<uint32_t>{zn::addr(obj), 0, static_cast<uint32_t>(c.kind),
                                             static_cast<uint32_t>(c.strength), 0xFFFFFFFF, 0xFFFFFFFF}));
            EXPECT_EQ(calls(kReact) + calls(kNotice), 0u);
            EXPECT_EQ(songs().size(), songs_before);
            continue;
        }
        EXPECT_EQ(u16(obj + kObjHitCooldown), 30u);
        ASSERT_EQ(calls(kReact), 1u);
        EXPECT_EQ(fx.calls_to(kReact)[0].args,
                  (std::vector<uint32_t>{zn::addr(obj), static_cast<uint32_t>(c.strength),
                                         static_cast<uint32_t>(c.kind_passed)}));
        EXPECT_EQ(calls(kNotice), c.notice == 255 ? 0u : 1u);
        if (c.notice != 255) {
            EXPECT_EQ(fx.calls_to(kNotice)[0].args[1], c.notice);
        }
        const std::vector<ft::Song> s = songs();
        ASSERT_EQ(s.size(), songs_before + 2);
        EXPECT_EQ(s.back(), play(c.song));
    }
}

// The small slot routines: the distance of a single strength bit (0 for any
// other), the hit on another object (255: the table's strength), the
// recovery and the end by kind.
TEST_F(Container, SlotRoutines) {
    uint8_t* obj = container();
    const std::pair<int8_t, int8_t> distances[] = {{1, 8}, {2, 16}, {4, 24}, {8, 100}, {3, 0}, {0, 0}, {16, 0}, {-1, 0}};
    for (const auto& [strength, d] : distances) EXPECT_EQ(Container_TableByte(obj, strength), d) << int{strength};

    uint8_t* other = slot(3);
    zt::GameObject{.cls = kPlain}.place(other);
    for (const auto& [given, passed] : {std::pair<uint8_t, uint32_t>{255, 5}, {3, 3}}) {
        fx.clear();
        et::set16(obj + kObjHitCooldown, 0);
        Container_HitOther(obj, other, 10, given, 40, 50);
        ASSERT_EQ(calls(kOtherHurt), 1u);
        EXPECT_EQ(fx.calls_to(kOtherHurt)[0].args, (std::vector<uint32_t>{zn::addr(other), zn::addr(obj), 10, passed, 40, 50}));
        EXPECT_EQ(u16(obj + kObjHitCooldown), 30u);
    }

    et::set16(obj + kObjKind, 0x5081);
    et::set32(obj + kContainerSaved, kIdle);
    et::set32(obj + kObjStateRoutine, Container_StateSlide_addr);
    et::set16(obj + kObjStateWord, 0x9004);
    et::set16(obj + kObjStateDelay, 3);
    Container_Recover(obj);
    EXPECT_EQ(u16(obj + kObjKind), 0x0081u);
    EXPECT_EQ(state(obj), kIdle);
    EXPECT_EQ(u32(obj + kContainerSaved), 0u);
    EXPECT_EQ(u16(obj + kObjStateWord), 0x9000u);
    EXPECT_EQ(s16(obj + kObjStateDelay), 0);

    fx.clear();
    for (int8_t kind : {13, 14, 15}) Container_EndByKind(obj, 1, kind);
    for (int8_t kind : {9, 12, 16}) Container_EndByKind(obj, 1, kind);
    EXPECT_EQ(calls(kExpire), 3u);
    EXPECT_EQ(calls(kEnd), 3u);
}

// A knock of distance 8 without a limit: 12 wobble ticks (left, still,
// right, still, ... back where it began), a frame to set up the slide,
// then nine slide ticks at 512, 448, ... 64, 0 (9 pixels in all), then
// slot +118, whose recovery puts the saved state back.
TEST_F(Container, KnockWobblesThenSlidesNinePixels) {
    uint8_t* obj = container(kReacting);
    hurt(obj, kKindPushRight, 1);
    EXPECT_EQ(state(obj), Container_StartWobbleSlide_addr);
    EXPECT_EQ(u32(obj + kContainerSaved), kIdle);
    EXPECT_EQ(u8(obj + kContainerDistance), 8u);
    EXPECT_TRUE(u8(obj + kObjSpriteFlags) & 0x10);

    engine_frame(obj);
    EXPECT_EQ(u16(obj + kObjKind) & 0x5000, 0x5000u);
    std::vector<int32_t> wobble;
    for (int i = 0; i < 12; ++i) {
        engine_frame(obj);
        wobble.push_back(px(obj) - kX);
    }
    EXPECT_EQ(wobble, (std::vector<int32_t>{-1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 0, 0}));
    engine_frame(obj);
    EXPECT_EQ(state(obj), Container_StateSlide_addr);
    EXPECT_EQ(s16(obj + kContainerSlide), 512);
    EXPECT_EQ(s16(obj + kContainerSlideDecel), -64);

    std::vector<int32_t> speeds;
    for (int i = 0; i < 20 && state(obj) == Container_StateSlide_addr; ++i) {
        speeds.push_back(s16(obj + kContainerSlide));
        engine_frame(obj);
    }
    EXPECT_EQ(speeds, (std::vector<int32_t>{512, 448, 384, 320, 256, 192, 128, 64, 0}));
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)), (kX + 9) * 256);
    EXPECT_EQ(state(obj), kIdle);
    EXPECT_EQ(u16(obj + kObjKind) & 0x5000, 0u);
}

// Toward a wall 3 pixels away the distance is the signed distance to it;
// toward an edge the container moves past the target and coasts 20 frames
// at the speed it had, then slot +126.
TEST_F(Container, KnockTowardAWallOrAnEdge) {
    uint8_t* obj = container();
    left = {kX - 3, 0};
    Container_Knock(obj, 1, kKindPushLeft);
    EXPECT_EQ(state(obj), Container_StartWobbleSlide_addr);
    EXPECT_EQ(static_cast<int8_t>(u8(obj + kContainerDistance)), -3);
    EXPECT_FALSE(u8(obj + kObjSpriteFlags) & 0x10);
    // Far enough: the table's distance.
    left = {kX - 8, 0};
    Container_Knock(obj, 1, kKindPushLeft);
    EXPECT_EQ(static_cast<int8_t>(u8(obj + kContainerDistance)), -8);

    Params{.d1 = 20}.place();
    right = {kX + 16, 1};
    Container_Knock(obj, 1, kKindPushRight);
    EXPECT_EQ(state(obj), Container_StartWobbleMove_addr);
    ASSERT_EQ(u8(obj + kContainerDistance), 16u);
    for (int i = 0; i < 14; ++i) engine_frame(obj);
    ASSERT_EQ(state(obj), Container_StateMove_addr);
    EXPECT_EQ(s16(obj + kContainerTarget), kX + 16);
    // 1024, 896, ... : 17.5 pixels after seven ticks, past the target.
    std::vector<int32_t> xs = frames_until(obj, kEnd);
    ASSERT_EQ(xs.size(), 7u + 21u);
    EXPECT_EQ(xs[6], kX * 256 + 4480);
    EXPECT_EQ(xs[7], kX * 256 + 4480 + 128);  // the move's last speed, 128, on
    EXPECT_EQ(xs[26], kX * 256 + 4480 + 20 * 128);
    EXPECT_EQ(xs[27], xs[26]);
    EXPECT_EQ(calls(kReactDone), 0u);
}

// A slide stops at a solid block before moving on that tick; a table byte
// of 0 slides nowhere until its 16 ticks run out; a second knock keeps the
// first saved state.
TEST_F(Container, SlideStopsAtABlockOrWhenItsTicksRunOut) {
    solid(3, 2);  // x 96-127 at the box's middle height (row 2)
    uint8_t* obj = container();
    Container_Knock(obj, 1, kKindPushRight);
    for (int i = 0; i < 14; ++i) engine_frame(obj);
    ASSERT_EQ(state(obj), Container_StateSlide_addr);
    const std::vector<int32_t> xs = frames_until(obj, kReactDone);
    // 82, 83.75, 85.25, 86.5, 87.5, 88.25: the box's right edge is at 96.
    ASSERT_EQ(xs.size(), 7u);
    EXPECT_EQ(xs[5], kX * 256 + 2112);
    EXPECT_EQ(xs[6], xs[5]);
    EXPECT_EQ(s16(obj + kContainerSlide), 128);

    uint8_t* still = container();
    Container_Knock(still, 3, kKindPushRight);
    EXPECT_EQ(u8(still + kContainerDistance), 0u);
    engine_frame(still);
    engine_frame(still);  // a wobble tick, one pixel left
    Container_Knock(still, 3, kKindPushLeft);  // a second knock starts the wobble again
    EXPECT_EQ(u32(still + kContainerSaved), kIdle);
    for (int i = 0; i < 14; ++i) engine_frame(still);
    ASSERT_EQ(state(still), Container_StateSlide_addr);
    EXPECT_EQ(frames_until(still, kReactDone).size(), 17u);
    EXPECT_EQ(px(still), kX - 1);
}

// While objects take two steps a frame the wobble lasts 6 frames and every
// slide step runs twice (the last pair overshoots by one step of -64).
TEST_F(Container, TwoStepsAFrame) {
    et::set8(g_TwoPlayerStep, 1);
    uint8_t* obj = container();
    Container_Knock(obj, 1, kKindPushRight);
    engine_frame(obj);
    std::vector<int32_t> wobble;
    for (int i = 0; i < 6; ++i) {
        engine_frame(obj);
        wobble.push_back(px(obj) - kX);
    }
    EXPECT_EQ(wobble, (std::vector<int32_t>{-1, 0, -1, 0, -1, 0}));
    engine_frame(obj);
    ASSERT_EQ(state(obj), Container_StateSlide_addr);
    const std::vector<int32_t> xs = frames_until(obj, kReactDone);
    EXPECT_EQ(xs, (std::vector<int32_t>{kX * 256 + 960, kX * 256 + 1664, kX * 256 + 2112, kX * 256 + 2304,
                                        kX * 256 + 2240}));
}

// Kicks: a fling toward an edge lands 60 pixels below its start, one
// without a limit at its start height, a wall ends it at once, each with
// slot +126; kinds 11 and 12 end at once, 13-15 expire; the distance keeps
// only its low byte.
TEST_F(Container, KickFlings) {
    struct Case {
        Limit limit;
        bool wall;
        uint32_t fling;
        int32_t landing;
    };
    const Case cases[] = {
        {{kX + 10, 1}, false, Container_StateFlingHigh_addr, kY + 60},
        {{0, kLimitNone}, false, Container_StateFlingLevel_addr, kY},
        {{0, kLimitNone}, true, Container_StateFlingLevel_addr, kY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landing);
        if (c.wall) solid(2, 2);  // the box's right edge is in it
        right = c.limit;
        uint8_t* obj = container();
        fx.clear();
        Container_Kick(obj, 1, kKindPushRight);
        EXPECT_EQ(state(obj), c.fling);
        EXPECT_EQ(u32(obj + kContainerSaved), 0u);
        engine_frame(obj);
        EXPECT_EQ(u16(obj + kObjKind) & 0x5080, 0x5080u);
        EXPECT_EQ(s16(obj + kContainerLanding), c.landing);
        int32_t highest = py(obj);
        for (int i = 0; i < 60 && calls(kEnd) == 0; ++i) {
            engine_frame(obj);
            highest = std::min(highest, py(obj));
        }
        ASSERT_EQ(calls(kEnd), 1u);
        if (c.wall) {
            EXPECT_EQ(px(obj), kX);
            continue;
        }
        EXPECT_LT(highest, kY);
        EXPECT_GT(py(obj), c.landing);
        EXPECT_LE(py(obj), c.landing + 8);
    }

    uint8_t* obj = container();
    fx.clear();
    Container_Kick(obj, 1, kKindDown);
    EXPECT_EQ(state(obj), Container_StateEnd_addr);
    engine_frame(obj);
    EXPECT_EQ(calls(kEnd), 1u);
    for (int8_t kind : {13, 14, 15}) Container_Kick(obj, 1, kind);
    EXPECT_EQ(calls(kExpire), 3u);

    Container_Kick(obj, 8, kKindPushLeft);  // -200 keeps its low byte, 56
    EXPECT_EQ(u8(obj + kContainerDistance), 56u);
    Container_StartFling(obj);
    EXPECT_EQ(s16(obj + kObjSpeedX), 1024);
    EXPECT_EQ(s16(obj + kObjSpeedY), -224);
}

}  // namespace
