// BioFlame: the puffs' run, following the owner, the 96-px hit line
// against the players' body boxes, and the three one-tile sprites (with
// the real 16:9 view's extents).
#include "tests/bio/bio_fixture.h"

namespace {

using namespace bt;

class Flame : public BioTest {
protected:
    uint8_t* flame(int32_t x, int32_t y, bool left) {
        uint8_t* f = spawn(kRomBioFlame, x, y);
        if (left) zn::or8(f + kObjSpriteFlags, kFacingLeft);
        return f;
    }
    static std::array<int32_t, 3> puffs(const uint8_t* f) {
        return {s16(f + kFlamePuffs), s16(f + kFlamePuffs + 2), s16(f + kFlamePuffs + 4)};
    }
    // The hit calls: target, the fifth and sixth arguments.
    struct Hit {
        uint8_t* target;
        int32_t fifth, y;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits() const {
        std::vector<Hit> out;
        for (const auto& c : fx.calls_to(kHit)) out.push_back({c.ptr(1), c.value(4), c.value(5)});
        return out;
    }
};

// Puff 1 runs 19, 38, 57, 76, 95, 0 and again; puffs 2 and 3 start at 10
// and 20 and restart there past 96 px.  Facing left, the same negated
// once the puffs have restarted at 0, -10 and -20 (a flame turned left
// after its create runs its first round from 10 and 20).
TEST_F(Flame, PuffsRunOutAndStartAgain) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        uint8_t* f = flame(100, 100, left);
        EXPECT_EQ(puffs(f), (std::array<int32_t, 3>{0, 10, 20}));
        const int sign = left ? -1 : 1;
        if (left) {
            BioFlame_Update(f);
            EXPECT_EQ(puffs(f), (std::array<int32_t, 3>{-19, -9, 1}));
            set16(f + kFlamePuffs, static_cast<uint16_t>(-0));
            set16(f + kFlamePuffs + 2, static_cast<uint16_t>(-10));
            set16(f + kFlamePuffs + 4, static_cast<uint16_t>(-20));
        }
        const int32_t want[7][3] = {{19, 29, 39}, {38, 48, 58}, {57, 67, 77}, {76, 86, 96},
                                    {95, 10, 20}, {0, 29, 39},  {19, 48, 58}};
        for (const auto& w : want) {
            BioFlame_Update(f);
            EXPECT_EQ(puffs(f), (std::array<int32_t, 3>{sign * w[0], sign * w[1], sign * w[2]}));
        }
        Obj_Delete(f);
    }
}

// Held, the flame sits at the owner plus its offset, mirrored by its own
// facing; free-standing it stays where it was made.
TEST_F(Flame, FollowsItsOwner) {
    uint8_t* owner = spawn(kRomBabyBio, 300, 200);
    for (const bool left : {false, true}) {
        uint8_t* f = flame(100, 100, left);
        BioFlame_Update(f);
        EXPECT_EQ(px(f), 100);
        set32(f + kFlameOwner, zn::addr(owner));
        set16(f + kFlameOffsetX, 15);
        set16(f + kFlameOffsetY, static_cast<uint16_t>(-28));
        BioFlame_Update(f);
        EXPECT_EQ(px(f), left ? 285 : 315);
        EXPECT_EQ(py(f), 172);
        Obj_Delete(f);
    }
}

// The line runs from a to a + 96 at the flame's height (a = x facing
// right, x - 96 facing left, taken before the flame follows its owner);
// a body box touching it is hit, one just off it is not, nor a player
// still recovering from a hit or out of play.
TEST_F(Flame, HitLineAgainstBodyBoxes) {
    struct Case {
        const char* what;
        bool left;
        std::array<int16_t, 4> box;  // top, left, bottom, right
        uint16_t cooldown = 0;
        uint16_t state = 0x9000;
        bool hit;
    };
    const Case cases[] = {
        {"touches the far end", false, {90, 196, 110, 220}, 0, 0x9000, true},
        {"past the far end", false, {90, 197, 110, 220}, 0, 0x9000, false},
        {"touches the start", false, {90, 50, 110, 100}, 0, 0x9000, true},
        {"before the start", false, {90, 50, 110, 99}, 0, 0x9000, false},
        {"below", false, {101, 120, 110, 130}, 0, 0x9000, false},
        {"above", false, {80, 120, 99, 130}, 0, 0x9000, false},
        {"level with it", false, {100, 120, 100, 130}, 0, 0x9000, true},
        {"recovering", false, {90, 120, 110, 130}, 3, 0x9000, false},
        {"out of play", false, {90, 120, 110, 130}, 0, 0xD000, false},
        {"left: far end", true, {90, 0, 110, 4}, 0, 0x9000, true},
        {"left: before it", true, {90, 0, 110, 3}, 0, 0x9000, false},
        {"left: its start", true, {90, 100, 110, 120}, 0, 0x9000, true},
        {"left: past it", true, {90, 101, 110, 120}, 0, 0x9000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.clear();
        uint8_t* p1 = player(1, 0, 0, c.box, c.cooldown, c.state);
        uint8_t* f = flame(100, 100, c.left);
        BioFlame_Update(f);
        const std::vector<Hit> want = c.hit ? std::vector<Hit>{{p1, 0, 100}} : std::vector<Hit>{};
        EXPECT_EQ(hits(), want);
        Obj_Delete(f);
    }
    // The line is taken where the flame was; then it moves to its owner.
    fx.clear();
    uint8_t* p1 = player(1, 0, 0, {90, 150, 110, 160});
    uint8_t* owner = spawn(kRomBabyBio, 1000, 128);
    uint8_t* f = flame(100, 100, false);
    set32(f + kFlameOwner, zn::addr(owner));
    set16(f + kFlameOffsetY, static_cast<uint16_t>(-28));
    BioFlame_Update(f);
    EXPECT_EQ(hits(), (std::vector<Hit>{{p1, 0, 100}}));
}

// Player 1 is hit with 0 as the fifth argument, players 2 to 4 with their
// own x; players 3 and 4 inside their own context.
TEST_F(Flame, EveryPlayerOnTheLineIsHit) {
    opt_players = 4;
    const std::array<int16_t, 4> box = {90, 120, 110, 130};
    uint8_t* p[5] = {nullptr, player(1, 11, 0, box), player(2, 22, 0, box), player(3, 33, 0, box), player(4, 44, 0, box)};
    uint8_t* f = flame(100, 100, false);
    set8(f + kObjAttackA, 6);
    set8(f + kObjAttackB, 0xFE);
    BioFlame_Update(f);
    EXPECT_EQ(hits(), (std::vector<Hit>{{p[1], 0, 100}, {p[2], 22, 100}, {p[3], 33, 100}, {p[4], 44, 100}}));
    EXPECT_EQ(hit_context, (std::vector<uint32_t>{0, 0, 3, 4}));
    ASSERT_FALSE(fx.calls_to(kHit).empty());
    EXPECT_EQ(fx.calls_to(kHit)[0].args[0], zn::addr(f));
    EXPECT_EQ(fx.calls_to(kHit)[0].value(2), 6);
    EXPECT_EQ(fx.calls_to(kHit)[0].value(3), -2);
}

// While an extra player is switched in, the other one is skipped: players
// 1 and 2 and the one switched in are hit, all in that player's context.
TEST_F(Flame, WhileAnExtraPlayerIsSwitchedInTheOtherIsSkipped) {
    opt_players = 4;
    const std::array<int16_t, 4> box = {90, 120, 110, 130};
    uint8_t* p[5] = {nullptr, player(1, 11, 0, box), player(2, 22, 0, box), player(3, 33, 0, box), player(4, 44, 0, box)};
    for (const int in : {3, 4}) {
        SCOPED_TRACE(in);
        fx.clear();
        hit_context.clear();
        uint8_t* f = flame(100, 100, false);
        P34_Enter(in);
        BioFlame_Update(f);
        P34_Leave(in);
        EXPECT_EQ(hits(), (std::vector<Hit>{{p[1], 0, 100}, {p[2], 22, 100}, {p[in], 11 * in, 100}}));
        EXPECT_EQ(hit_context, (std::vector<uint32_t>(3, static_cast<uint32_t>(in))));
        Obj_Delete(f);
    }
}

// Three one-tile sprites 4 px left of and 8 px above the puffs' points:
// the tile after the art's frame tile for a puff 73 to 87 px out, the one
// after that and a pixel lower from 88 px, palette and priority from the
// flag byte.
TEST_F(Flame, DrawsThreeTiles) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        open_frame();
        uint8_t* f = flame(100, 100, left);
        set16(f + kObjTile, 0x100);
        set8(f + kObjFrame, 2);
        zn::or8(f + kObjSpriteFlags, kPriority);
        const int sign = left ? -1 : 1;
        const int16_t offsets[3] = {static_cast<int16_t>(sign * 72), static_cast<int16_t>(sign * 73),
                                    static_cast<int16_t>(sign * 88)};
        for (int i = 0; i < 3; ++i) set16(f + kFlamePuffs + 2 * i, static_cast<uint16_t>(offsets[i]));
        BioFlame_Draw(f);
        const int32_t attr = 0x8000 | 0x2000 | 0x102;
        const std::vector<ft::EffectsTest::Entry> want = {{220, 0, attr, 96 + sign * 72 + 128},
                                                          {220, 0, attr + 1, 96 + sign * 73 + 128},
                                                          {221, 0, attr + 2, 96 + sign * 88 + 128}};
        const auto got = written();
        ASSERT_EQ(got.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].y, want[i].y);
            EXPECT_EQ(got[i].size, want[i].size);
            EXPECT_EQ(got[i].attr, want[i].attr);
            EXPECT_EQ(got[i].x, want[i].x);
        }
        Obj_Delete(f);
    }
}

// A puff is drawn from 31 px left of the picture to its right edge, up to
// the widened edges with the 16:9 view, and from 31 px above the top to
// 223 px down.
TEST_F(Flame, PuffsAreDrawnUpToTheViewsEdges) {
    auto drawn = [&](int32_t s, int32_t v) {
        open_frame();
        uint8_t* f = flame(s + 4, v + 8, false);
        BioFlame_Draw(f);  // puff 1 at 0 px: at the flame's point
        const size_t n = written().size();
        Obj_Delete(f);
        return n >= 1 && written()[0].x == s + 128;
    };
    set16(g_CameraX, 0);
    EXPECT_TRUE(drawn(-31, 100));
    EXPECT_FALSE(drawn(-32, 100));
    EXPECT_TRUE(drawn(319, 100));
    EXPECT_FALSE(drawn(320, 100));
    EXPECT_TRUE(drawn(100, -31));
    EXPECT_TRUE(drawn(100, 223));
    EXPECT_FALSE(drawn(100, 224));
    WideView wide("48");
    const int l = ws_left_extent(), r = ws_right_extent();
    ASSERT_GT(l + r, 0);
    EXPECT_TRUE(drawn(-31 - l, 100));
    EXPECT_FALSE(drawn(-32 - l, 100));
    EXPECT_TRUE(drawn(319 + r, 100));
    EXPECT_FALSE(drawn(320 + r, 100));
}

}  // namespace
