// The Hornet class: its defaults and placement parameters, the Skarrow
// wave's spawn by type, the firing cycle's timing and shots, the lifetime
// against the frame's step, the destruction and the art's loading.
#include <map>

#include "game/engine/sprite_data.h"
#include "tests/hornet/hornet_fixture.h"

namespace {

using namespace hnt;

class Hornet : public HornetTest {};

struct Params {
    int32_t radius, step, burst, shots, shot_delay, angle, centre;
    bool operator==(const Params&) const = default;
};
Params params(const uint8_t* h) {
    return {s16(h + kHornetRadius),    s16(h + kHornetAngleStep), s16(h + kHornetBurstDelay), s16(h + kHornetShots),
            s16(h + kHornetShotDelay), s16(h + kHornetAngle),     s16(h + kHornetCentre)};
}

// Without a record every parameter takes its default; the rest of the
// create is the same for any Hornet.
TEST_F(Hornet, CreatedWithoutARecordTakesTheDefaults) {
    uint8_t* h = placed(nullptr, 100, 200);
    EXPECT_EQ(params(h), (Params{64, 2, 60, 1, 10, -180, 64}));
    EXPECT_EQ(u16(h + kHornetLifetime), 480u);
    EXPECT_EQ(u16(h + kHornetPathShift), 4u);
    EXPECT_EQ(u32(h + kHornetPathCursor), kRomHornetPath);
    EXPECT_EQ(u16(h + kHornetSpare178), 8u);
    EXPECT_EQ(u16(h + kHornetSpare180), 9u);
    EXPECT_EQ(u16(h + kHornetFlags), 0u);
    EXPECT_EQ(u32(h + kHornetHitRecord), kRomHornetHit);
    EXPECT_EQ(s16(h + kObjHealth), 3);
    EXPECT_EQ(state(h), Hornet_StateWait_addr);
    EXPECT_EQ(flight(h), Hornet_MoveStart_addr);
    EXPECT_EQ(u8(h + kObjSpriteFlags) & kPalette, 3u);
    EXPECT_EQ(u8(h + kObjAttackB), 1u);
    EXPECT_EQ(u16(h + kObjKind) & 0x1080, 0x0080u);
    EXPECT_EQ(u32(h + kObjScript), kRomHornetFlyScript);
    for (uint32_t f : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) EXPECT_EQ(u16(h + f), 0u);
    EXPECT_EQ(px(h), 100);
    EXPECT_EQ(py(h), 200);
    EXPECT_EQ(s16(h + kObjStartX), 100);
}

// A record's nonzero words are taken, its zero words default; its x and y
// place the Hornet whatever the spawn was given; a negative angle step puts
// the arch to the left (angle 0, centre -r).
TEST_F(Hornet, PlacementRecordParameters) {
    struct Case {
        std::array<int16_t, 5> words;
        Params want;
    };
    const Case cases[] = {
        {{40, 3, 90, 4, 6}, {40, 3, 90, 4, 6, -180, 40}},
        {{0, 0, 0, 0, 0}, {64, 2, 60, 1, 10, -180, 64}},
        {{30, -5, -1, 2, -1}, {30, -5, -1, 2, -1, 0, -30}},
        {{0, -1, 0, 3, 0}, {64, -1, 60, 3, 10, 0, -64}},
    };
    for (const Case& c : cases) {
        uint8_t* h = placed(placement(300, 150, c.words), 5, 5);
        EXPECT_EQ(params(h), c.want);
        EXPECT_EQ(px(h), 300);
        EXPECT_EQ(py(h), 150);
        EXPECT_EQ(s16(h + kObjStartY), 150);
        Obj_Delete(h);
    }
}

// The priority bit of the first player in play: player 1, else player 2,
// else (no extra player either) player 1's, in play or not.
TEST_F(Hornet, PriorityFromTheFirstPlayerInPlay) {
    struct Case {
        uint16_t p1_state, p2_state;
        uint8_t p1_flags, p2_flags;
        bool front;
    };
    const Case cases[] = {
        {0x9000, 0x9000, 4, 0, true},
        {0x9000, 0x9000, 0, 4, false},
        {0, 0x9000, 0, 4, true},
        {0, 0x9000, 4, 0, false},
        {0, 0, 4, 0, true},
    };
    for (const Case& c : cases) {
        set8(player(1, 240, 330, c.p1_state) + kObjSpriteFlags, c.p1_flags);
        set8(player(2, 240, 330, c.p2_state) + kObjSpriteFlags, c.p2_flags);
        for (uint8_t* h : {placed(nullptr), bullet(100, 100)}) {
            EXPECT_EQ((u8(h + kObjSpriteFlags) & kPriority) != 0, c.front);
            Obj_Delete(h);
        }
    }
}

// Types 2 and 3 take palette lines 1 and 2 and their own bursts and
// lifetimes (type 3 a path shift of 3), other types palette line 3 and the
// create's values; every spawned Hornet drops in with the free flight.
TEST_F(Hornet, SpawnByType) {
    struct Case {
        uint16_t type;
        uint32_t palette;
        int32_t burst, shots, shot_delay, lifetime, shift;
    };
    const Case cases[] = {
        {0, 3, 60, 1, 10, 480, 4}, {1, 3, 60, 1, 10, 480, 4},  {2, 1, 60, 2, 10, 600, 4},
        {3, 2, 50, 3, 5, 900, 3},  {9, 3, 60, 1, 10, 480, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        uint8_t* h = spawned(c.type);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(u8(h + kObjSpriteFlags) & kPalette, c.palette);
        EXPECT_EQ(s16(h + kHornetBurstDelay), c.burst);
        EXPECT_EQ(s16(h + kHornetShots), c.shots);
        EXPECT_EQ(s16(h + kHornetShotDelay), c.shot_delay);
        EXPECT_EQ(s16(h + kHornetLifetime), c.lifetime);
        EXPECT_EQ(s16(h + kHornetPathShift), c.shift);
        EXPECT_EQ(u16(h + kHornetType), c.type);
        EXPECT_EQ(u16(h + kObjKind) & 0x1080, 0x1080u);
        EXPECT_EQ(flight(h), Hornet_MoveFree_addr);
        EXPECT_EQ(state(h), Hornet_StateDrop_addr);
        EXPECT_EQ(u32(h + kHornetPathCursor), kRomHornetPath);
        EXPECT_EQ(u16(h + kObjStateWord) & kStateUse, kStateInPlay);
        Obj_Delete(h);
    }
}

// A full object table: no Hornet, a null answer.
TEST_F(Hornet, SpawnIntoAFullTable) {
    std::vector<uint8_t*> made;
    while (uint8_t* h = spawned(0)) made.push_back(h);
    EXPECT_EQ(made.size(), 8u);
    EXPECT_EQ(spawned(1), nullptr);
}

// The spawn and the aim face the nearest player: left only when its x is
// less than the Hornet's.
TEST_F(Hornet, FacesTheNearestPlayer) {
    for (const auto& [player_x, facing_left] : std::map<int32_t, bool>{{239, true}, {240, false}, {241, false}}) {
        SCOPED_TRACE(player_x);
        player(1, player_x, 330);
        uint8_t* h = spawned(0, 240, 200);
        EXPECT_EQ(left(h), facing_left);
        set8(h + kObjSpriteFlags, u8(h + kObjSpriteFlags) ^ kFacingLeft);
        Hornet_StateAim(h);
        EXPECT_EQ(left(h), facing_left);
        Obj_Delete(h);
    }
}

// Frames of a placed Hornet through the engine's update, with the frames
// on which a bullet left: the burst delay, the two-frame aim and fire
// poses, the shot delay; -1 chains the next state in the same frame.
TEST_F(Hornet, FiringCycleTiming) {
    struct Case {
        int16_t burst, shots, shot_delay;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {3, 2, 4, {8, 17, 32}},
        {1, 2, 1, {6, 12, 22}},
        {-1, 2, -1, {4, 8, 14}},
        {-1, 1, 5, {4, 16, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burst * 100 + c.shot_delay);
        set16(kPool + kGaussLive, 0);
        uint8_t* h = placed(placement(100, 200, {0, 0, c.burst, c.shots, c.shot_delay}));
        std::vector<int> fired;
        for (int f = 1; fired.size() < c.fired.size() && f < 100; ++f) {
            const uint32_t before = u16(kPool + kGaussLive);
            frames(h);
            if (u16(kPool + kGaussLive) != before) fired.push_back(f);
            if (u16(kPool + kGaussLive) == 6) set16(kPool + kGaussLive, 0);
        }
        EXPECT_EQ(fired, c.fired);
        Obj_Delete(h);
    }
}

// A shot leaves 8 px ahead and 2 px below, diagonally and charging, to the
// left (with $800) when the last aim faced left even after the flight has
// carried the Hornet past the player; $8000 with the priority bit.
TEST_F(Hornet, ShotsFollowTheLastAim) {
    player(1, 50, 330);
    uint8_t* h = placed(nullptr, 100, 200);
    Hornet_StateAim(h);
    set32(h + kObjX, 10 * 256);
    Hornet_StateFire(h);
    zn::or8(h + kObjSpriteFlags, kPriority);
    Hornet_StateFire(h);
    player(1, 500, 330);
    Hornet_StateAim(h);
    Hornet_StateFire(h);
    EXPECT_EQ(shots(), (std::vector<Shot>{{2, 202, -8, 2, 0x0803}, {2, 202, -8, 2, 0x8803}, {18, 202, 8, 2, 0x8003}}));
    EXPECT_EQ(state(h), Hornet_StateReload_addr);
    EXPECT_EQ(u16(h + kObjStateDelay), 255u);
    EXPECT_EQ(u32(h + kObjScript), kRomHornetFireScript);
}

// The engine counts the state timer and the countdown by the step; the
// lifetime falls by 1 a frame, and at 0 the leave flag is set (once it is
// 0 nothing more happens); a Hornet holding its own update keeps it.
TEST_F(Hornet, LifetimeAgainstTheStep) {
    struct Case {
        bool two_step;
        uint16_t state_bits;
        int16_t lifetime;
        int32_t want_timer, want_lifetime;
        bool leave;
    };
    const Case cases[] = {
        {false, 0, 100, 9, 99, false}, {true, 0, 100, 8, 99, false}, {true, 0, 1, 8, 0, true},
        {false, 0, 0, 9, 0, false},    {false, 0, -5, 9, 0, true},   {false, kStateStopUpdate, 1, 9, 1, false},
    };
    for (const Case& c : cases) {
        set8(g_TwoPlayerStep, c.two_step ? 1 : 0);
        uint8_t* h = placed(nullptr);
        zn::or16(h + kObjStateWord, c.state_bits);
        set16(h + kObjStateDelay, 10);
        set16(h + kObjCountdown, 10);
        set16(h + kHornetLifetime, static_cast<uint16_t>(c.lifetime));
        frames(h);
        EXPECT_EQ(s16(h + kObjStateDelay), c.want_timer);
        EXPECT_EQ(s16(h + kObjCountdown), c.want_timer);
        EXPECT_EQ(s16(h + kHornetLifetime), c.want_lifetime);
        EXPECT_EQ((u16(h + kHornetFlags) & kFlyLeave) != 0, c.leave);
        Obj_Delete(h);
    }
}

// A spawned Hornet drops at 4 px a step, waits below y 278 and stops there,
// then after 30 frames takes the route of its type and starts its burst
// (at once with a burst delay of -1).
TEST_F(Hornet, ArrivalAndRouteByType) {
    uint8_t* h = spawned(0, 240, 200);
    set8(g_TwoPlayerStep, 1);
    frames(h);
    EXPECT_EQ(state(h), Hornet_StateArrive_addr);
    EXPECT_EQ(s16(h + kObjSpeedY), 1024);
    for (int i = 0; i < 9; ++i) frames(h);
    EXPECT_EQ(py(h), 272);
    EXPECT_EQ(state(h), Hornet_StateArrive_addr);
    frames(h);
    EXPECT_EQ(py(h), 280);
    EXPECT_EQ(state(h), Hornet_StateRoute_addr);
    EXPECT_EQ(s16(h + kObjSpeedY), 0);
    EXPECT_EQ(u16(h + kObjStateDelay), 30u);
    set8(g_TwoPlayerStep, 0);
    Obj_Delete(h);

    struct Case {
        uint16_t type;
        int16_t burst;
        int32_t vx, vy;
        uint16_t flags;
        uint32_t flight, state;
    };
    const Case cases[] = {
        {0, 60, 512, 0, kFlyBounceX, Hornet_MoveBounce_addr, Hornet_StateAim_addr},
        {1, 60, 0, 384, kFlyBounceY, Hornet_MoveBounce_addr, Hornet_StateAim_addr},
        {2, 60, 0, 768, kFlyBounceY, Hornet_DiveA_addr, Hornet_StateAim_addr},
        {3, 50, 0, 768, kFlyBounceY, Hornet_DiveB_addr, Hornet_StateAim_addr},
        {6, 60, 512, 0, kFlyBounceX, Hornet_MoveBounce_addr, Hornet_StateAim_addr},
        {2, -1, 0, 768, kFlyBounceY, Hornet_DiveA_addr, Hornet_StateShoot_addr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        h = spawned(c.type);
        set16(h + kHornetBurstDelay, static_cast<uint16_t>(c.burst));
        Hornet_StateRoute(h);
        EXPECT_EQ(s16(h + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(h + kObjSpeedY), c.vy);
        EXPECT_EQ(u16(h + kHornetFlags), c.flags);
        EXPECT_EQ(flight(h), c.flight);
        EXPECT_EQ(state(h), c.state);
        if (c.burst != -1) {
            EXPECT_EQ(s16(h + kObjStateDelay), c.burst);
        } else {
            EXPECT_EQ(s16(h + kHornetShotsLeft), s16(h + kHornetShots));
        }
        Obj_Delete(h);
    }
}

// Sound 56, then a type-3 Hornet bursts into pieces of pattern 2 that each
// leave a pickup of lifetime 240 (the burst expires it, and its debris is
// heard), any other goes to the parent's destruction.
TEST_F(Hornet, Destroyed) {
    ek::put_debris_pattern(debris::kRomPattern2, {{-8, 0}, {8, 0}});
    for (const uint16_t type : {0, 2, 3}) {
        SCOPED_TRACE(type);
        fx.clear();
        const size_t songs_before = songs().size();
        uint8_t* h = spawned(type);
        const int32_t x = px(h), y = py(h);
        Hornet_Destroyed(h);
        std::vector<ft::Song> want = {ft::stop(56), ft::stop(56), ft::play(56)};
        if (type == 3) want.insert(want.end(), {ft::stop(56), ft::play(56)});
        const std::vector<ft::Song> all = songs();
        EXPECT_EQ(std::vector<ft::Song>(all.begin() + static_cast<long>(songs_before), all.end()), want);
        EXPECT_EQ(fx.calls_to(kDestroy).size(), type == 3 ? 0u : 1u);
        EXPECT_EQ(fx.calls_to(kExpire).size(), type == 3 ? 1u : 0u);
        if (type != 3) {
            Obj_Delete(h);
            continue;
        }
        EXPECT_EQ(ek::debris_kind(h), 'A');
        EXPECT_EQ(ek::debris_pieces(h), (std::vector<ek::DebrisPiece>{{x - 8, y, 3}, {x + 8, y, 3}}));
        Debris_Finish(h);
    }
}

// The level's start loads the two arts, the Hornet's on palette line 3,
// the bullet's on line 1; new objects take them.
TEST_F(Hornet, LevelInitLoadsTheArt) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.size = 0x5}}});
    t.place(kRomHornetArt);
    t.place(kRomHornetBulletArt);
    set16(g_VramTileCursor, 0x100);
    set16(g_SpriteDefCount, 4);
    Hornet_LevelInit();
    HornetBullet_LevelInit();
    EXPECT_EQ(u16(g_HornetSprDef), 4u);
    EXPECT_EQ(u16(g_HornetBulletSprDef), 5u);
    EXPECT_EQ(u8(g_SpriteDefs + 20 * 4 + kRecFlags) & 3, 3u);
    EXPECT_EQ(u8(g_SpriteDefs + 20 * 5 + kRecFlags) & 3, 1u);
    uint8_t* h = placed(nullptr);
    uint8_t* b = bullet(10, 10);
    EXPECT_EQ(u16(h + kObjTile), 0x100u);
    EXPECT_EQ(u16(b + kObjTile), 0x104u);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & kPalette, 1u);
}

}  // namespace
