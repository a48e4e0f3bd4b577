// The BabyBio behaviour steps run from a synthetic step list of jump
// entries to the real routines: the burst of gauss bullets, the legs and
// their waits, a box with equal bounds, the waits for players, the flame
// breathed, turned or dropped.
#include "tests/bio/bio_fixture.h"

namespace {

using namespace bt;

class Steps : public BioTest {
protected:
    // A creature at (200, 300) in a box from 152 to 248, running `steps`
    // from its first entry.
    uint8_t* creature(std::vector<uint32_t> steps, uint16_t shots = 0, uint16_t wait = 0) {
        uint8_t* obj = spawn(kRomBabyBio, 200, 300, placement(200, 300, 0, 0, shots, wait));
        Obj_StartScript(obj + kBioStepIndex, zn::host(lists.put(kList, std::move(steps))));
        frame(obj);  // the start state
        return obj;
    }
    static void face(uint8_t* obj, bool left) {
        set8(obj + kObjSpriteFlags, left ? (u8(obj + kObjSpriteFlags) | kFacingLeft) : (u8(obj + kObjSpriteFlags) & ~kFacingLeft));
    }
    static bool left(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & kFacingLeft; }
    static void at(uint8_t* obj, int32_t x, int32_t y = 300) {
        set32(obj + kBioBaseX, x * 256);
        set32(obj + kBioBaseY, y * 256);
        set32(obj + kObjX, x * 256);
        set32(obj + kObjY, y * 256);
    }
    uint8_t* held_flame(uint8_t* obj, bool flame_left) {
        uint8_t* flame = spawn(kRomBioFlame, 0, 0);
        face(flame, flame_left);
        set32(obj + kBioFlame, zn::addr(flame));
        return flame;
    }
};

// A burst of 3 fires one bullet per shot, a shot delay of 16 between
// them, at the muzzle (+-13, -31, or +31 upside down) with the bullet
// flags of the facing and priority, then waits the wait time.  Off the
// screen it fires nothing and takes as long.
TEST_F(Steps, ABurstOfThreeThenTheWait) {
    struct Case {
        const char* what;
        bool left, priority, flipped, on_screen;
        Shot shot;
    };
    constexpr uint32_t kFollowsAndPalette = 0x6004;
    const Case cases[] = {
        {"left, in front", true, true, false, true, {187, 269, -13, -31, 0x0002 | 0x0800 | 0x8000 | kFollowsAndPalette}},
        {"right, upside down", false, false, true, true, {213, 331, 13, 31, 0x0002 | kFollowsAndPalette}},
        {"off the screen", false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set16(kPool + kGaussLive, 0);
        set16(g_CameraX, c.on_screen ? 0 : 1000);
        uint8_t* obj = creature({BabyBio_StepShoot_addr, BabyBio_StepStop60_addr}, 3, 50);
        face(obj, c.left);
        if (c.priority) zn::or8(obj + kObjSpriteFlags, kPriority);
        if (c.flipped) zn::or8(obj + kObjSpriteFlags, kFlipY);
        std::vector<int> fired;
        int waited = -1;
        for (int f = 0; f < 60 && waited < 0; ++f) {
            const uint32_t live = u16(kPool + kGaussLive);
            frame(obj);
            if (u16(kPool + kGaussLive) != live) fired.push_back(f);
            if (state(obj) == entry(kList, 1)) waited = f;
        }
        EXPECT_EQ(s16(obj + kObjCountdown) > 0, true);
        EXPECT_EQ(s16(obj + kObjStateDelay), 50);
        EXPECT_EQ(waited, 35);  // the step, then three shots 17 updates apart (a delay of 16)
        if (c.on_screen) {
            EXPECT_EQ(fired, (std::vector<int>{1, 18, 35}));
            EXPECT_EQ(shots(), (std::vector<Shot>(3, c.shot)));
        } else {
            EXPECT_TRUE(shots().empty());
        }
        Obj_Delete(obj);
    }
    set16(g_CameraX, 0);
}

// With the 16:9 view widening gameplay, a creature up to the margin
// beyond the 4:3 edge still shoots.
TEST_F(Steps, TheBurstShootsIntoTheWidenedView) {
    WideView wide("48");
    const int m = ws_gameplay_margin();
    ASSERT_GT(m, 0);
    for (const int x : {-m + 1, 319 + m}) {
        set16(kPool + kGaussLive, 0);
        uint8_t* obj = creature({BabyBio_StepShoot_addr, BabyBio_StepStop60_addr}, 1, 0);
        set16(obj + kBioLeft, -1000);
        set16(obj + kBioRight, 1000);
        at(obj, x);
        frame(obj, 2);
        EXPECT_EQ(shots().size(), 1u) << x;
        Obj_Delete(obj);
    }
    uint8_t* obj = creature({BabyBio_StepShoot_addr, BabyBio_StepStop60_addr}, 1, 0);
    set16(obj + kBioRight, 1000);
    at(obj, 320 + m);
    set16(kPool + kGaussLive, 0);
    frame(obj, 2);
    EXPECT_TRUE(shots().empty());
}

// A box with equal bounds: the horizontal and hop legs pass on with a
// delay of 60, the walk stops; the watching leg stands still and goes
// back and forth between its step and its wait without passing on.
TEST_F(Steps, EqualBounds) {
    struct Case {
        uint32_t step;
        int16_t delay;
        uint32_t script;
    };
    for (const Case& c : {Case{BabyBio_StepHorizLeg_addr, 60, 0}, Case{BabyBio_StepHopLeg_addr, 60, kRomBioStandScript},
                          Case{BabyBio_StepWalk_addr, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step);
        uint8_t* obj = creature({c.step, BabyBio_StepStop60_addr});
        set16(obj + kBioLeft, 200);
        set16(obj + kBioRight, 200);
        set16(obj + kObjSpeedX, 300);
        set16(obj + kObjSpeedY, 300);
        call_routine(state(obj), obj);
        EXPECT_EQ(state(obj), entry(kList, 1));
        EXPECT_EQ(s16(obj + kObjStateDelay), c.delay);
        EXPECT_EQ(s16(obj + kObjSpeedX), 0);
        EXPECT_EQ(s16(obj + kObjSpeedY), 0);
        if (c.script) {
            EXPECT_EQ(u32(obj + kObjScript), c.script);
        }
        Obj_Delete(obj);
    }
    uint8_t* obj = creature({BabyBio_StepWatchLeg_addr, BabyBio_StepStop60_addr});
    set16(obj + kBioLeft, 200);
    set16(obj + kBioRight, 200);
    player(1, 210, 300);  // ahead and near: never looked at
    std::vector<uint32_t> states;
    for (int f = 0; f < 6; ++f) {
        frame(obj);
        states.push_back(state(obj));
    }
    const uint32_t a = BabyBio_StateWatchLeg_addr, b = entry(kList, 0);
    EXPECT_EQ(states, (std::vector<uint32_t>{a, b, a, b, a, b}));
    EXPECT_EQ(base_x(obj), 200);
}

// The horizontal leg: from the left bound to the right, from anywhere else
// to the left, one pixel off; a held flame that faced the old way goes
// out.  The watching leg turns the same way and leaves the flame alone.
TEST_F(Steps, HorizontalLegsAndTheFlame) {
    struct Case {
        const char* what;
        uint32_t step;
        int32_t x;
        bool was_left, flame_left;
        bool now_left;
        int32_t base;
        bool flame_kept;
    };
    const Case cases[] = {
        {"left bound", BabyBio_StepHorizLeg_addr, 152, true, true, false, 153, false},
        {"right bound", BabyBio_StepHorizLeg_addr, 248, false, false, true, 247, false},
        {"between", BabyBio_StepHorizLeg_addr, 200, false, true, true, 199, true},
        {"between, facing right", BabyBio_StepHorizLeg_addr, 200, false, false, true, 199, false},
        {"watching", BabyBio_StepWatchLeg_addr, 152, true, true, false, 153, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.clear();
        uint8_t* obj = creature({c.step, BabyBio_StepStop60_addr});
        at(obj, c.x);
        face(obj, c.was_left);
        uint8_t* flame = held_flame(obj, c.flame_left);
        call_routine(state(obj), obj);
        EXPECT_EQ(left(obj), c.now_left);
        EXPECT_EQ(base_x(obj), c.base);
        EXPECT_EQ(s16(obj + kObjSpeedX), c.now_left ? -256 : 256);
        EXPECT_EQ(u32(obj + kBioFlame), c.flame_kept ? zn::addr(flame) : 0u);
        EXPECT_EQ(called(kExpire).size(), c.flame_kept ? 0u : 1u);
        // The leg's wait passes on only at a bound.
        const uint32_t wait = state(obj);
        frame(obj);
        EXPECT_EQ(state(obj), wait);
        at(obj, c.now_left ? 152 : 248);
        frame(obj);
        // The watching leg's wait goes back to its own step at a bound.
        EXPECT_EQ(state(obj), entry(kList, c.step == BabyBio_StepWatchLeg_addr ? 0 : 1));
        Obj_Delete(obj);
        Obj_Delete(flame);
    }
}

// Facing the nearest player turns a held flame with the creature; the hop
// leg between the bounds keeps the facing, at a bound it turns.
TEST_F(Steps, FacingThePlayerAndHopLegs) {
    uint8_t* obj = creature({BabyBio_StepFacePlayer_addr, BabyBio_StepHopLeg_addr, BabyBio_StepStop60_addr});
    uint8_t* flame = held_flame(obj, false);
    player(1, 150, 300);
    set16(obj + kObjSpeedX, 99);
    frame(obj);
    EXPECT_TRUE(left(obj));
    EXPECT_TRUE(left(flame));
    EXPECT_EQ(s16(obj + kObjSpeedX), 0);
    EXPECT_TRUE(called(kExpire).empty());
    EXPECT_EQ(state(obj), entry(kList, 1));

    struct Case {
        int32_t x;
        bool was_left, now_left;
        int32_t base;
    };
    for (const Case& c : {Case{200, true, true, 200}, Case{200, false, false, 200}, Case{152, true, false, 153},
                          Case{248, false, true, 247}}) {
        SCOPED_TRACE(c.x);
        at(obj, c.x);
        face(obj, c.was_left);
        BabyBio_StepHopLeg(obj);
        EXPECT_EQ(left(obj), c.now_left);
        EXPECT_EQ(base_x(obj), c.base);
        EXPECT_EQ(s16(obj + kObjSpeedX), c.now_left ? -128 : 128);
        EXPECT_EQ(u32(obj + kObjScript), kRomHopScript);
        EXPECT_EQ(state(obj), BabyBio_StateHopWait_addr);
    }
}

// Waiting for a player ends within 191 px of the base x, waiting near home
// within 127 px (and turns to the player); the watching leg's wait ends
// for a player ahead within 127 px.
TEST_F(Steps, WaitsForPlayers) {
    struct Case {
        uint32_t step;
        int32_t player_x;
        bool ends;
        bool facing_left;
    };
    const Case cases[] = {
        {BabyBio_StateAwaitPlayer_addr, 391, true, false},   {BabyBio_StateAwaitPlayer_addr, 392, false, false},
        {BabyBio_StateAwaitPlayer_addr, 9, true, false},     {BabyBio_StateAwaitNearHome_addr, 327, true, false},
        {BabyBio_StateAwaitNearHome_addr, 328, false, false}, {BabyBio_StateAwaitNearHome_addr, 73, true, true},
        {BabyBio_StateAwaitNearHome_addr, 72, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << std::dec << " player at " << c.player_x);
        player(1, c.player_x, 300);
        uint8_t* obj = creature({c.step, BabyBio_StepStop60_addr});
        frame(obj);
        EXPECT_EQ(state(obj), c.ends ? entry(kList, 1) : c.step);
        if (c.step == BabyBio_StateAwaitNearHome_addr) {
            EXPECT_EQ(left(obj), c.facing_left);
        }
        Obj_Delete(obj);
    }
    // The watching leg: between the bounds, a player ahead within 127 px.
    for (const auto& [px, ends] : {std::pair{71, true}, std::pair{70, false}, std::pair{260, false}}) {
        SCOPED_TRACE(px);
        player(1, px, 300);
        uint8_t* obj = creature({BabyBio_StepWatchLeg_addr, BabyBio_StepStop60_addr});
        frame(obj, 2);  // the leg goes left from the middle: its wait looks from x = 198
        EXPECT_EQ(state(obj), ends ? entry(kList, 1) : BabyBio_StateWatchLeg_addr);
        Obj_Delete(obj);
    }
}

// Vertical legs go down from the top bound and up from anywhere else; the
// walk runs until stopped or at a bound.
TEST_F(Steps, VerticalLegAndWalk) {
    uint8_t* obj = creature({BabyBio_StepVertLeg_addr, BabyBio_StepWalk_addr, BabyBio_StepStop60_addr});
    at(obj, 200, 236);
    frame(obj);
    EXPECT_EQ(s16(obj + kObjSpeedY), 256);
    EXPECT_EQ(base_y(obj), 237);
    EXPECT_EQ(state(obj), BabyBio_StateVertLegWait_addr);
    frame(obj, 62);
    EXPECT_EQ(base_y(obj), 299);
    EXPECT_EQ(state(obj), BabyBio_StateVertLegWait_addr);
    frame(obj, 2);  // on the bottom: the walk, facing right
    EXPECT_EQ(base_y(obj), 300);
    EXPECT_EQ(state(obj), entry(kList, 2));
    EXPECT_EQ(s16(obj + kObjSpeedX), 256);
    // ... which needs its own state to go on: stopped or at a bound.
    BabyBio_StateWalk(obj);
    EXPECT_EQ(state(obj), BabyBio_StateWalk_addr);
    at(obj, 248);
    BabyBio_StateWalk(obj);
    EXPECT_EQ(s16(obj + kObjSpeedX), 0);
    EXPECT_EQ(state(obj), entry(kList, 0));

    at(obj, 200, 250);
    BabyBio_StepVertLeg(obj);
    EXPECT_EQ(s16(obj + kObjSpeedY), -256);
    EXPECT_EQ(base_y(obj), 249);
}

// A breathed flame is held at the mouth, facing the creature's way and in
// front with it; without a free object slot there is no flame and the
// programme goes on.
TEST_F(Steps, BreathingAFlame) {
    uint8_t* obj = creature({BabyBio_StepBreathe_addr, BabyBio_StepFlameOff_addr, BabyBio_StepStop60_addr});
    face(obj, true);
    zn::or8(obj + kObjSpriteFlags, kPriority);
    frame(obj);
    uint8_t* flame = zn::load_ptr(obj + kBioFlame);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(u32(flame + kObjClass), kRomBioFlame);
    EXPECT_EQ(u32(flame + kFlameOwner), zn::addr(obj));
    EXPECT_EQ(s16(flame + kFlameOffsetX), 15);
    EXPECT_EQ(s16(flame + kFlameOffsetY), -28);
    EXPECT_EQ(u8(flame + kObjSpriteFlags) & (kFacingLeft | kPriority), kFacingLeft | kPriority);
    EXPECT_EQ(state(obj), entry(kList, 1));
    frame(obj);  // put away
    EXPECT_EQ(called(kExpire), std::vector<uint8_t*>{flame});
    EXPECT_EQ(u32(obj + kBioFlame), 0u);

    while (Obj_Spawn(0, zn::host(kRomBioFlame), 0, 0, 0)) {
    }
    set16(obj + kBioStepIndex, 0);
    BabyBio_StepBreathe(obj);
    EXPECT_EQ(u32(obj + kBioFlame), 0u);
    EXPECT_EQ(state(obj), entry(kList, 1));
}

}  // namespace
