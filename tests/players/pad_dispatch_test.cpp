// The pad dispatcher: which action slot the pad picks (its sixteen tests
// in order), the attack powers and codes, the presses it consumes, leaving
// the ground, the pose that keeps the rear edge, and the meter.
#include "extensions/players34.h"
#include "game/players/player_routines.h"
#include "tests/players/control_fixture.h"
#include "tests/support/sprite_art.h"

namespace ctl {
namespace {

constexpr uint32_t kSegment = 0xFF9400;  // the ridden segment's record

class Dispatcher : public ControlTest {
protected:
    // Rides a segment of a type and layer, or none (type < 0).
    static void ride(uint8_t* p, int type, int8_t layer = 0) {
        et::set8(kSegment + kSegTypeByte, static_cast<uint8_t>(type));
        et::set8(kSegment + kSegLayerByte, static_cast<uint8_t>(layer));
        et::set32(p + kObjSegment, type < 0 ? 0 : kSegment);
    }
};

struct Case {
    const char* what;
    bool air;
    uint16_t held = 0, latch = 0, pressed = 0, released = 0;
    uint32_t flags = 0;      // beside bit 9 (set for a player on the ground)
    int type = 5;            // ridden segment type, -1 none
    int8_t layer = 0;
    int16_t health = 0x700;
    uint32_t answer_slot = 0, answer = 0;  // a test slot's answer
    uint16_t state_bits = 0;
    // Expected: the next state (a slot's fixture or a routine), whether it
    // ran at once (go to) or waits for the next frame (then), the attack
    // power and code, the latch after, and another slot called on the way.
    uint32_t state;
    bool ran;
    uint8_t power = 0, code = 0;
    uint16_t latch_after = 0;
    uint32_t also = 0;
};

TEST_F(Dispatcher, PicksTheSlotOfThePad) {
    install();
    const Case cases[] = {
        {"air B up", true, kPadUp, kPadB, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(186), true, 0x10, 12, kPadB},
        {"air B down", true, kPadDown, kPadB, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(190), true, 0x10, 11, kPadB},
        {"air B", true, 0, kPadB, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(194), true, 0x10, 9, kPadB},
        {"air A down $700", true, kPadDown, kPadA, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(206), true, 0x11, 11, kPadA},
        {"air A down $701", true, kPadDown, kPadA, 0, 0, 0, 5, 0, 0x701, 0, 0, 0, slot_fx(206), true, 0x13, 11, kPadA},
        {"air A up", true, kPadUp, kPadA, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(202), true, 0x11, 12, kPadA},
        {"air A", true, 0, kPadA, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(198), true, 0x11, 9, kPadA},
        {"ground B down", false, kPadDown, kPadB, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(218), true, 0x14, 9, kPadB},
        {"ground B up", false, kPadUp, kPadB, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(214), true, 0x14, 12, kPadB},
        {"ground A down", false, kPadDown, kPadA, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(226), true, 0x15, 9, kPadA},
        {"ground A up $701", false, kPadUp, kPadA, 0, 0, 0, 5, 0, 0x701, 0, 0, 0, slot_fx(230), true, 0x17, 12, kPadA},
        {"A latched, acting on release", false, 0, kPadA, 0, 0, kPFlagAOnRelease, 5, 0, 0x700, 0, 0, 0,
         slot_fx(238), false, 0, 0, kPadA},
        {"A released, acting on release", false, 0, 0, 0, kPadA, kPFlagAOnRelease, 5, 0, 0x700, 0, 0, 0,
         slot_fx(222), true, 0x15, 9},
        {"grab answers in its low byte", true, 0, kPadB, 0, 0, 0, 5, 0, 0x700, 150, 0x101, 0, slot_fx(170), true, 0,
         0, kPadB},
        {"grab's high byte is no grab", true, 0, kPadB, 0, 0, 0, 5, 0, 0x700, 150, 0x100, 0, slot_fx(194), true,
         0x10, 9, kPadB},
        {"second jump", true, 0, 0, kPadC, 0, 0, 5, 0, 0x700, 146, 1, 0, slot_fx(182), true},
        {"second jump refused: air control", true, 0, 0, kPadC, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(166), false, 0,
         0, 0, 138},
        {"jump", false, kPadC, kPadC, kPadC, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(166), false, 0, 0, 0, 130},
        {"no jump with flag 16", false, kPadC, kPadC, kPadC, 0, 1u << 16, 5, 0, 0x700, 0, 0, 0, slot_fx(166), false,
         0, 0, kPadC},
        {"drop through", false, kPadDown, kPadC, 0, 0, 0, 5, 1, 0x700, 0, 0, 0, slot_fx(178), false, 0, 0, 0, 134},
        {"no drop from layer 0", false, kPadDown, kPadC, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(178), false, 0, 0,
         kPadC},
        {"no drop from a negative layer", false, kPadDown, kPadC, 0, 0, 0, 5, -1, 0x700, 0, 0, 0, slot_fx(178),
         false, 0, 0, kPadC},
        {"no drop with a side held", false, kPadDown | kPadLeft, kPadC, 0, 0, 0, 5, 1, 0x700, 0, 0, 0, slot_fx(178),
         false, 0, 0, kPadC},
        {"no drop without a segment", false, kPadDown, kPadC, 0, 0, 0, -1, 1, 0x700, 0, 0, 0, slot_fx(178), false, 0,
         0, kPadC},
        {"walk", false, kPadRight, kPadRight, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(174), false, 0, 0, kPadRight},
        {"no walk on type 4", false, kPadRight, kPadRight, 0, 0, 0, 4, 0, 0x700, 0, 0, 0, slot_fx(166), false, 0, 0,
         kPadRight},
        {"blocked walk eats the press", false, kPadRight, kPadRight, 0, 0, 0, 5, 0, 0x700, 0, 0, 0x100,
         slot_fx(238), false},
        {"crouch", false, kPadDown, 0, 0, 0, 0, 5, 0, 0x700, 0, 0, 0, slot_fx(178), false},
        {"ready with C pressed", false, 0, 0, kPadC, 0, 0, -1, 0, 0x700, 0, 0, 0, slot_fx(166), false},
        {"stand", false, 0, 0, 0, 0, 0, -1, 0, 0x700, 0, 0, 0, slot_fx(238), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* p = player(1, c.air);
        et::set32(p + kPlayerFlags, c.flags | (c.air ? 0 : kPFlagLanded));
        et::set16(p + kObjHealth, static_cast<uint16_t>(c.health));
        zn::or16(p + kObjStateWord, c.state_bits);
        ride(p, c.type, c.layer);
        answers.clear();
        if (c.answer_slot) answers[c.answer_slot] = c.answer;
        zt::set_pads(1, {.held = c.held, .pressed = c.pressed, .released = c.released, .latch = c.latch});
        fx.clear();
        Player_ChooseAction(p);
        EXPECT_EQ(state(p), c.state);
        EXPECT_EQ(last_slot_called() == state_slot(p), c.ran);
        EXPECT_EQ(u8(p + kObjAttackB), c.power);
        EXPECT_EQ(u8(p + kObjAttackA), c.code);
        EXPECT_EQ(zt::pads_of(1).latch, c.latch_after);
        if (c.also) { EXPECT_EQ(fx.calls_to(slot_fx(c.also)).size(), 1u); }
    }
    // A slow-fall speed takes an airborne player into the slow fall before
    // any attack, and only after the grab test; on the ground it is not read.
    for (bool air : {true, false}) {
        SCOPED_TRACE(air);
        uint8_t* p = player(1, air);
        ride(p, 5);
        answers.clear();
        et::set16(g_FloatFallSpeed, 0x100);
        zt::set_pads(1, {.held = kPadB, .latch = kPadB});
        fx.clear();
        Player_ChooseAction(p);
        EXPECT_EQ(state(p), air ? Player_StateFloatFall_addr : slot_fx(210));
        EXPECT_EQ(fx.calls_to(slot_fx(kSlotGrabTest)).size(), 1u);
    }
}

// The walk and the ground jump need a ground segment type.
TEST_F(Dispatcher, GroundSegmentTypes) {
    install();
    for (int type = -1; type < 32; ++type) {
        const bool ground = type == 3 || (type >= 5 && type <= 13) || (type >= 19 && type <= 23) || type == 28;
        SCOPED_TRACE(type);
        uint8_t* p = player(1);
        ride(p, type);
        zt::set_pads(1, {.held = kPadC, .pressed = kPadC, .latch = kPadC});
        fx.clear();
        Player_ChooseAction(p);
        EXPECT_EQ(fx.calls_to(slot_fx(130)).size(), ground ? 1u : 0u);
        p = player(1);
        ride(p, type);
        zt::set_pads(1, {.held = kPadLeft, .latch = kPadLeft});
        Player_ChooseAction(p);
        EXPECT_EQ(state(p), slot_fx(ground ? 174 : 166));
    }
}

// A partner in play who holds the leash refuses the walk toward it; the
// press on the facing side is eaten (not the other).
TEST_F(Dispatcher, LeashRefusesTheWalk) {
    install();
    for (bool partner : {false, true}) {
        SCOPED_TRACE(partner);
        player(2);
        if (!partner) et::set16(zt::player_record(2) + kObjStateWord, 0xC000);
        uint8_t* p = player(1);
        et::set32(p + kPlayerFlags, kPFlagLanded | (1u << 15));
        et::set8(p + kObjSpriteFlags, kSpriteFacingLeft);
        ride(p, 5);
        zt::set_pads(1, {.held = kPadRight, .latch = kPadRight | kPadLeft});
        Player_ChooseAction(p);
        EXPECT_EQ(state(p), slot_fx(partner ? 166 : 174));
        EXPECT_EQ(zt::pads_of(1).latch, partner ? kPadRight : kPadRight | kPadLeft);
    }
}

// The landing step: it consumes C (a C held through the landing does not
// jump; a press on a later frame does) and by the landing speed +28 takes
// the heavy landing (1,100 or more) or stops the player.
TEST_F(Dispatcher, Landing) {
    install();
    for (int16_t speed : {1099, 1100}) {
        SCOPED_TRACE(speed);
        uint8_t* p = player(1);
        et::set32(p + kPlayerFlags, kPFlagJumped);
        ride(p, 5);
        for (uint32_t f : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) et::set16(p + f, 5);
        et::set16(p + kObjLastSpeedY, static_cast<uint16_t>(speed));
        answers[154] = 1;
        zt::set_pads(1, {.held = kPadC, .latch = kPadC});
        fx.clear();
        Player_ChooseAction(p);
        EXPECT_EQ(state(p), slot_fx(speed == 1100 ? 234 : 166));
        EXPECT_EQ(fx.calls_to(slot_fx(234)).size(), speed == 1100 ? 1u : 0u);
        EXPECT_EQ(s16(p + kObjSpeedX), speed == 1100 ? 5 : 0);
        EXPECT_EQ(s16(p + kObjAccelY), speed == 1100 ? 5 : 0);
        EXPECT_EQ(s16(p + kObjSpeedY), speed == 1100 ? 5 : 0);  // +24 cleared too
        EXPECT_EQ(u32(p + kPlayerFlags) & kPFlagJumped, 0u);
        EXPECT_EQ(zt::pads_of(1).latch, 0);
    }
    // The landing answers 0 (the landing routine sets bit 9): C was held
    // through it, so no jump; the next press jumps.
    answers.clear();
    uint8_t* p = player(1);
    et::set32(p + kPlayerFlags, 0);
    ride(p, 5);
    zt::press_pads(1, kPadC);
    zt::press_pads(1, kPadC);
    fx.clear();
    Player_ChooseAction(p);
    EXPECT_TRUE(fx.calls_to(slot_fx(130)).empty());
    EXPECT_EQ(state(p), slot_fx(238));
    zn::or32(p + kPlayerFlags, kPFlagLanded);
    zt::press_pads(1, 0);
    zt::press_pads(1, kPadC);
    Player_ChooseAction(p);
    EXPECT_EQ(fx.calls_to(slot_fx(130)).size(), 1u);
}

// Leaving the ground after a jump: C consumed, no sideways limit.
// Walking off an edge: the air pose keeps box A's rear edge and bottom
// where they were, and the sideways motion is limited for 15 frames.
TEST_F(Dispatcher, LeftGround) {
    zt::FrameTable table(24);
    table.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}});
    table.frame({.box_a = {-4, -20, 12, 4}, .box_b = {-4, -20, 12, 4}});
    table.place(et::kFrameTable);
    fx.add(fixture(90), 1, [](const zt::RoutineCall& c) {
        et::set8(c.ptr(0) + kObjFrame, 1);
        return 0u;
    });
    install();
    // The air pose (+126) shows frame 1.
    et::rom_put_words(zt::kKitCharacter + kSlotAirPose, {fixture(90) >> 16, fixture(90) & 0xFFFF});
    for (bool left : {false, true}) {
        SCOPED_TRACE(left);
        uint8_t* p = player(1, true);
        et::set8(p + kObjSpriteFlags, left ? kSpriteFacingLeft : 0);
        et::set32(p + kObjScript, anim_at(66));
        Obj_UpdateBoxA(p);
        const int16_t edge = s16(p + kObjBoxA + (left ? kBoxRight : kBoxLeft));
        const int16_t bottom = s16(p + kObjBoxA + kBoxBottom);
        zt::set_pads(1, {.held = kPadC, .latch = kPadC});
        Player_LeftGround(p);
        Obj_UpdateBoxA(p);
        EXPECT_EQ(s16(p + kObjBoxA + (left ? kBoxRight : kBoxLeft)), edge);
        EXPECT_EQ(s16(p + kObjBoxA + kBoxBottom), bottom);
        EXPECT_NE(u32(p + kObjX), 100u << 8);
        EXPECT_EQ(u32(p + kObjScript), 0u);
        EXPECT_EQ(s16(p + kPlayerLimitX), 15);
        EXPECT_EQ(zt::pads_of(1).latch, kPadC);
        EXPECT_EQ(u32(p + kPlayerFlags), 0u);
        EXPECT_EQ(s16(p + kObjAccelY), kGravity);
        EXPECT_EQ(u8(g_CamModeSwitched), 1u);
    }
    uint8_t* p = player(1, true);
    et::set32(p + kPlayerFlags, kPFlagLanded | kPFlagJumped);
    et::set16(p + kPlayerLimitX, 4);
    et::set16(p + kPlayerCount166, 4);
    zt::set_pads(1, {.held = kPadC, .latch = kPadC | kPadB});
    Player_LeftGround(p);
    EXPECT_EQ(u32(p + kObjX), 100u << 8);
    EXPECT_EQ(s16(p + kPlayerLimitX), 0);
    EXPECT_EQ(s16(p + kPlayerCount166), 0);
    EXPECT_EQ(zt::pads_of(1).latch, kPadB);
    EXPECT_EQ(u32(p + kPlayerFlags), kPFlagJumped);
}

// The meter: +1 (+2 with the two-player step) while A is latched, full at
// 32 (33 with a step of 2), 0 when A is let go with the full flag kept;
// never with the no-meter flag.
TEST_F(Dispatcher, ChargeMeter) {
    install();
    struct Case {
        int16_t meter;
        uint32_t flags;
        uint8_t two_step;
        uint16_t latch, released;
        int16_t after;
        uint32_t flags_after;
    };
    const Case cases[] = {
        {0, 0, 0, kPadA, 0, 1, 0},
        {0, 0, 1, kPadA, 0, 2, 0},
        {31, 0, 0, kPadA, 0, 32, kPFlagMeterFull},
        {31, 0, 1, kPadA, 0, 33, kPFlagMeterFull},
        {32, kPFlagMeterFull, 0, kPadA, 0, 32, kPFlagMeterFull},
        {20, kPFlagMeterFull, 0, 0, kPadA, 0, kPFlagMeterFull},
        {5, kPFlagNoMeter, 0, kPadA, 0, 5, kPFlagNoMeter},
        {5, 0, 0, 0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meter << " " << c.flags << " " << int(c.two_step));
        uint8_t* p = player(1);
        et::set16(p + kPlayerMeter, static_cast<uint16_t>(c.meter));
        et::set32(p + kPlayerFlags, c.flags);
        et::set8(g_TwoPlayerStep, c.two_step);
        et::set8(g_HudDirty, 0);
        zt::set_pads(1, {.released = c.released, .latch = c.latch});
        Player_ChargeMeter(p);
        EXPECT_EQ(s16(p + kPlayerMeter), c.after);
        EXPECT_EQ(u32(p + kPlayerFlags), c.flags_after);
        EXPECT_EQ(u8(g_HudDirty) != 0, c.after != c.meter);
    }
}

}  // namespace
}  // namespace ctl
