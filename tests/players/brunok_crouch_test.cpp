// Brunok's crouch (its camera look, the pads it reads), the pounce (the
// probe ahead, the flight and its three ends) and the toss of a partner;
// the crouch's look is Mindra's too.
#include "tests/players/brunok_fixture.h"

namespace bkf {
namespace {

constexpr uint32_t kRidden = 0xFF9400;  // a segment record: its layer byte +2

class Crouch : public CharacterTest {
protected:
    uint32_t look_calls() const { return static_cast<uint32_t>(fx.calls_to(camera->routine(kCamClassLookDown)).size()); }
};

TEST_F(Crouch, PosesAroundTheBoxCentre) {
    install();
    uint8_t* b = brunok();  // box A 92..108 across, 84..100 down
    zn::store8(g_CamModeSwitched, 0);
    Brunok_SetPoseCentred(b, kBrunokPoseFloat);  // 16 px wide, 24 high
    EXPECT_EQ(u32(b + kObjX), 100u << 8);
    EXPECT_EQ(u32(b + kObjY), 104u << 8);
    EXPECT_EQ(u8(g_CamModeSwitched), 1);
    b = brunok();
    Brunok_SetPoseCentredX(b, kBrunokPoseCrouchLow);  // 16 px left to 14 right
    EXPECT_EQ(u32(b + kObjX), 101u << 8);
    EXPECT_EQ(u32(b + kObjY), 100u << 8);
    EXPECT_EQ(u32(b + kObjFrameTable), kRomBrunokFramesHigh);
    EXPECT_EQ(u8(b + kObjFrame), 3);
}

// The look down: once the count has run out, unless the camera's look-down
// pan runs, the player rides a parent object or has just left a crouch.
TEST_F(Crouch, CameraLookConditions) {
    install();
    struct Case {
        int16_t count;
        uint16_t camera;
        uint8_t parent;
        uint32_t flags;
        bool look;
    };
    const Case cases[] = {{0, 0, 255, 0, true},          {-2, 0, 255, 0, true},   {1, 0, 255, 0, false},
                          {0, kCamShiftingDown, 255, 0, false}, {0, 0, 3, 0, false},     {0, 0, 255, kPFlagLowAttack, false}};
    for (uint32_t cls : {kBrunokClass, kMindraClass})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << cls << std::dec << " count " << c.count << " parent "
                                            << int{c.parent} << " flags " << c.flags);
            uint8_t* p = character(cls);
            et::set16(p + kPlayerCount166, static_cast<uint16_t>(c.count));
            et::set8(p + kObjParent, c.parent);
            et::set32(p + kPlayerFlags, c.flags);
            camera->set_flags(c.camera);
            zt::set_pads(1, {.held = kPadDown});
            fx.clear();
            (cls == kBrunokClass ? Brunok_Crouch : Mindra_Crouch)(p);
            EXPECT_EQ(look_calls(), c.look ? 1u : 0u);
            EXPECT_EQ((u32(p + kPlayerFlags) & kPFlagLook) != 0, c.look);
            EXPECT_EQ(u32(p + kObjStateRoutine), kReady);  // stayed: nothing stored
        }

    // From the crouch's start the look comes on the 60th frame.
    uint8_t* b = brunok();
    camera->set_flags(0);
    zt::set_pads(1, {.held = kPadDown | kPadRight});
    Brunok_CrouchStart(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_Crouch_addr);
    EXPECT_EQ(u32(b + kObjScript), entry_script(b, kParAnimCrouch));
    fx.clear();
    int first = 0;
    for (int frame = 1; frame <= 70 && !first; ++frame) {
        Player_Frame(b);
        if (look_calls()) first = frame;
    }
    EXPECT_EQ(first, 60);
}

// What the crouch does with the pads on the ground with Down held.
TEST_F(Crouch, PadsTurnPounceDropOrLeave) {
    install();
    struct Case {
        const char* what;
        zt::Pads pads;
        bool air;
        int8_t layer;  // of the segment ridden; -128 riding nothing
        uint32_t state;
        bool drop;
        uint16_t latch_after;
        bool left;
    };
    const uint16_t down = kPadDown;
    const Case cases[] = {
        {"C with Right: the pounce", {.held = down | kPadRight | kPadC, .latch = kPadC}, false, 1, Brunok_PounceStart_addr, false, 0, false},
        {"C with Left: the pounce", {.held = down | kPadLeft | kPadC, .latch = kPadC}, false, 1, Brunok_PounceStart_addr, false, 0, false},
        {"C on a layered segment: drop", {.held = down | kPadC, .latch = kPadC}, false, 1, kReady, true, 0, false},
        {"C on layer 0: stay", {.held = down | kPadC, .latch = kPadC}, false, 0, Brunok_Crouch_addr, false, kPadC, false},
        {"C riding nothing: stay", {.held = down | kPadC, .latch = kPadC}, false, -128, Brunok_Crouch_addr, false, kPadC, false},
        {"Left latched: turn", {.held = down, .latch = kPadLeft}, false, 0, Brunok_Crouch_addr, false, 0, true},
        {"B latched: leave", {.held = down, .latch = kPadB}, false, 0, kReady, false, kPadB, false},
        {"A latched: leave", {.held = down, .latch = kPadA}, false, 0, kReady, false, kPadA, false},
        {"Down let go: leave", {.latch = kPadC}, false, 0, kReady, false, kPadC, false},
        {"airborne: leave", {.held = down}, true, 0, kReady, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* b = brunok(1, c.air);
        et::set32(b + kObjStateRoutine, Brunok_Crouch_addr);
        et::set32(b + kPlayerFlags, kPFlagLowAttack);
        et::set8(kRidden + kSegLayerByte, static_cast<uint8_t>(c.layer));
        et::set32(b + kObjSegment, c.layer == -128 ? 0 : kRidden);
        et::set16(b + kPlayerCount166, 30);
        zt::set_pads(1, c.pads);
        fx.clear();
        Brunok_Crouch(b);
        EXPECT_EQ(u32(b + kObjStateRoutine), c.state);
        EXPECT_EQ(fx.calls_to(ctl::slot_fx(kSlotDropThrough)).size(), c.drop ? 1u : 0u);
        EXPECT_EQ(zt::pads_of(1).latch, c.latch_after);
        EXPECT_EQ((u8(b + kObjSpriteFlags) & kSpriteFacingLeft) != 0, c.left);
        // Leaving runs the default state at once; the pounce comes next frame.
        EXPECT_EQ(fx.calls_to(kReady).size(), c.state == kReady && !c.drop ? 1u : 0u);
        EXPECT_EQ((u32(b + kPlayerFlags) & kPFlagLowAttack) != 0, c.state == Brunok_Crouch_addr);
    }
}

// A latched side turns each character by its own rule: Brunok takes Right
// then Left (Left wins, both consumed) and only without C; Mindra turns one
// way, Right first, also after a C that dropped through nothing.
TEST_F(Crouch, EachCharacterTurnsByItsOwnRule) {
    install();
    struct Case {
        const char* what;
        uint32_t cls;
        uint16_t latch;
        bool left;
        uint16_t latch_after;
    };
    const uint16_t sides = kPadRight | kPadLeft;
    const Case cases[] = {
        {"Brunok, both sides", kBrunokClass, sides, true, 0},
        {"Mindra, both sides", kMindraClass, sides, false, kPadLeft},
        {"Brunok, C on layer 0 and Left", kBrunokClass, kPadC | kPadLeft, false, kPadC | kPadLeft},
        {"Mindra, C on layer 0 and Left", kMindraClass, kPadC | kPadLeft, true, kPadC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* p = character(c.cls);
        const bool brunok = c.cls == kBrunokClass;
        et::set32(p + kObjStateRoutine, brunok ? Brunok_Crouch_addr : Mindra_Crouch_addr);
        et::set8(kRidden + kSegLayerByte, 0);
        et::set32(p + kObjSegment, kRidden);
        et::set16(p + kPlayerCount166, 30);
        zt::set_pads(1, {.held = static_cast<uint16_t>(kPadDown | (c.latch & kPadC)), .latch = c.latch});
        fx.clear();
        (brunok ? Brunok_Crouch : Mindra_Crouch)(p);
        EXPECT_EQ(u32(p + kObjStateRoutine), brunok ? Brunok_Crouch_addr : Mindra_Crouch_addr);
        EXPECT_EQ(fx.calls_to(ctl::slot_fx(kSlotDropThrough)).size(), 0u);
        EXPECT_EQ((u8(p + kObjSpriteFlags) & kSpriteFacingLeft) != 0, c.left);
        EXPECT_EQ(zt::pads_of(1).latch, c.latch_after);
    }
}

// The pounce's pose, 12 pixels ahead on the side held, must touch no
// segment; a wall behind him does not count.
TEST_F(Crouch, PounceOnlyWhenThePoseFitsAhead) {
    install();
    struct Case {
        uint16_t held;
        uint8_t wall;  // the wall's type
        int16_t wall_x;
        bool pounces;
    };
    const Case cases[] = {
        {kPadRight, zt::kWallLeft, 130, true},
        {kPadRight, zt::kWallLeft, 124, false},
        {kPadLeft, zt::kWallRight, 70, true},
        {kPadLeft, zt::kWallRight, 76, false},
        {kPadLeft, zt::kWallLeft, 124, true},  // behind him
    };
    for (const Case& c : cases) {
        const bool left = c.held == kPadLeft;
        SCOPED_TRACE(testing::Message() << (left ? "left" : "right") << " wall at " << c.wall_x);
        zt::SegmentList list;
        list.wall(c.wall, c.wall_x, 40, 100);
        zt::SegmentLevel{.first = list.place(0x237000)}.load();
        uint8_t* b = brunok();
        et::set8(b + kObjLayer, 0);
        et::set8(b + kObjSpriteFlags, left ? 0 : kSpriteFacingLeft);  // he turns to the side held
        et::set32(b + kObjScript, kRomBrunokDiveAnim);
        zt::set_pads(1, {.held = static_cast<uint16_t>(kPadDown | c.held)});
        sounds->take();
        Brunok_PounceStart(b);
        EXPECT_EQ(u32(g_SegResolveHook), 0x1F7628u);  // restored
        EXPECT_EQ(u32(b + kObjX), 100u << 8);
        EXPECT_EQ((u8(b + kObjSpriteFlags) & kSpriteFacingLeft) != 0, left);
        if (!c.pounces) {
            EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_Crouch_addr);
            EXPECT_EQ(sounds->take(), "");
            continue;
        }
        EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_Pounce_addr);
        EXPECT_EQ(sounds->take(), "stop 146, play 146");
        EXPECT_EQ(u32(b + kObjFrameTable), kRomBrunokFramesHigh);
        EXPECT_EQ(u8(b + kObjFrame), kBrunokPosePounce - 128);
        EXPECT_TRUE(u16(b + kObjStateWord) & kStateAirborne);
        EXPECT_EQ(s16(b + kObjSpeedY), -524);
        EXPECT_EQ(s16(b + kObjSpeedX), left ? -1536 : 1536);
        EXPECT_EQ(s16(b + kObjAccelY), 30);
        EXPECT_EQ(s16(b + kObjMaxSpeedX), 1536);
        EXPECT_EQ(s16(b + kObjCountdown), 38);
        EXPECT_EQ(u32(b + kObjScript), 0u);
    }
}

// The pounce in flight and its ends: landing in its window stands him up
// after the end animation; a hurting surface ends it at once; a window run
// out in the air slides on, takes pose 13 round the box centre once the
// end animation is over and is back in the default state 6 frames later
// or on landing.
TEST_F(Crouch, PounceFlightAndItsEnds) {
    install();
    uint8_t* b = brunok(1, true);
    et::set32(b + kObjStateRoutine, Brunok_Pounce_addr);
    et::set16(b + kObjCountdown, 10);
    et::set16(b + kObjSpeedY, 150);
    EXPECT_EQ(Brunok_Pounce(b), 0);
    EXPECT_EQ(u8(b + kObjFrame), 0);
    et::set16(b + kObjSpeedY, 151);
    Brunok_Pounce(b);
    EXPECT_EQ(u8(b + kObjFrame), kBrunokPosePounceFall - 128);

    // Landed within the window, facing left.
    et::set8(b + kObjSpriteFlags, kSpriteFacingLeft);
    et::set16(b + kObjStateWord, 0x8000);
    Brunok_Pounce(b);
    EXPECT_EQ(s16(b + kObjSpeedX), -480);
    EXPECT_EQ(u32(b + kObjScript), kRomBrunokPounceEndAnim);
    EXPECT_EQ(u16(b + kObjStateDelay), 255);
    EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_PounceLand_addr);
    zt::set_pads(1, {.held = kPadC, .latch = kPadC | kPadB});
    fx.clear();
    EXPECT_EQ(Brunok_PounceLand(b), 0);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(u8(b + kObjFrame), kBrunokPoseStand);
    EXPECT_EQ(zt::pads_of(1).latch, kPadB);
    EXPECT_EQ(fx.calls_to(kReady).size(), 1u);

    // A hurting surface.
    b = brunok(1, true);
    et::set16(b + kObjCountdown, 10);
    et::set16(b + kObjStateWord, 0x9000 | kStateBlocked);
    Brunok_Pounce(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_PounceEnd_addr);
    EXPECT_EQ(u16(b + kObjStateDelay), 0);
    // ... ending on the ground: pose 131 round the centre, the default state now.
    et::set16(b + kObjStateWord, 0x8000);
    sounds->take();
    fx.clear();
    EXPECT_EQ(Brunok_PounceEnd(b), 0);
    EXPECT_EQ(sounds->take(), "stop 146");
    EXPECT_EQ(u8(b + kObjFrame), 3);
    EXPECT_EQ(fx.calls_to(kReady).size(), 1u);

    // The window running out in the air, frame by frame.
    for (const bool land : {false, true}) {
        SCOPED_TRACE(land);
        b = brunok(1, true);
        et::set32(b + kObjStateRoutine, Brunok_Pounce_addr);
        et::set16(b + kObjCountdown, 1);
        int slide = 0, tail = 0, done = 0;
        for (int frame = 1; frame <= 30 && !done; ++frame) {
            if (land && tail && frame == tail + 2) et::set16(b + kObjStateWord, 0x8000);
            Player_Frame(b);
            const uint32_t state = u32(b + kObjStateRoutine);
            if (!slide && state == Brunok_PounceEnd_addr) {
                slide = frame;
                EXPECT_EQ(s16(b + kObjSpeedX), 480);
            }
            if (!tail && state == Brunok_PounceTail_addr) {
                tail = frame;
                EXPECT_EQ(u8(b + kObjFrame), kBrunokPoseFloat);
                EXPECT_EQ(u32(b + kObjY), 104u << 8);
            }
            if (state == kReady) done = frame;
        }
        EXPECT_EQ(slide, 1);
        EXPECT_EQ(tail, 5);  // the end animation lasts 4 frames
        EXPECT_EQ(done, land ? tail + 2 : tail + 6);
    }
}

// The toss: from 15 frames on, while its animation and its 55-frame window
// last, a partner whose box A holds the point 100 px above Brunok's feet
// is boosted every frame.
TEST_F(Crouch, TossBoostsThePartnerWhileThePointIsInItsBox) {
    install();
    for (const int anim : {30, 80}) {
        SCOPED_TRACE(anim);
        uint8_t* partner = player(2, true);
        et::set32(partner + kObjY, 110 << 8);
        Obj_UpdateBoxes(partner);  // box A 92..108 across, 94..110 down
        uint8_t* b = brunok();
        et::set32(b + kObjY, 200 << 8);
        script(entry_script(b, kParAnimGround), static_cast<int16_t>(anim));
        zt::set_pads(1, {.held = kPadB, .latch = kPadB});
        sounds->take();
        Brunok_TossStart(b);
        EXPECT_EQ(sounds->take(), "stop 32, play 32");
        EXPECT_EQ(zt::pads_of(1).latch, 0);
        EXPECT_EQ(u16(b + kObjStateDelay), 15);
        EXPECT_EQ(s16(b + kObjCountdown), 55);
        fx.clear();
        int frame = 0;
        for (; frame < 100 && u32(b + kObjStateRoutine) == Brunok_Toss_addr; ++frame) {
            if (frame == 20) {
                et::set32(partner + kObjX, 120 << 8);  // box 112..128: the point has left it
                Obj_UpdateBoxes(partner);
            }
            Player_Frame(b);
        }
        const auto boosts = fx.calls_to(ctl::slot_fx(kClassTakeDamage));
        ASSERT_EQ(boosts.size(), 5u);  // frames 16 to 20
        EXPECT_EQ(boosts[0].args, (std::vector<uint32_t>{zn::addr(partner), zn::addr(b), 12, 0, 100, 100}));
        EXPECT_EQ(u32(b + kObjStateRoutine), kEndAction);
        // The animation's end hands over at once; the window's end parks
        // the hand-over until the animation ends.
        EXPECT_EQ(frame, anim == 30 ? 30 : 55);
        EXPECT_EQ(u16(b + kObjStateDelay), anim == 30 ? 0 : 255);
    }
}

}  // namespace
}  // namespace bkf
