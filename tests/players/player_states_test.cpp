// The shared attack, hold-pose and knock-back states: the air attacks and
// how they end, the combo and its finisher's timing, the single attacks
// that wait for their animation, the ends of the attacks, the hold pose,
// the knock-back, and the jump-table entries the character modules store.
#include <functional>

#include "tests/players/control_fixture.h"

namespace ctl {
namespace {

class States : public ControlTest {
protected:
    // A long one-shot animation (n frames, one entry a frame) for an entry.
    static void long_anim(uint32_t entry, int n) {
        zt::AnimScript script{.flags = 0x02, .step = 1};
        for (int i = 0; i < n; ++i) script.entries.push_back(zt::AnimEntry::frame(static_cast<uint8_t>(entry)));
        script.place(anim_at(entry));
    }
    // Player 1 with the kind bit that keeps Player_Move off the level.
    uint8_t* runner(bool air = false) {
        uint8_t* p = player(1, air);
        et::set16(p + kObjKind, kKindNoMapCollision);
        return p;
    }
};

TEST_F(States, AirAttacksAndTheirEnd) {
    install();
    const std::pair<std::function<void(uint8_t*)>, uint32_t> entries[] = {
        {Player_AirAttack1, 50}, {Player_AirAttack2, 48}, {Player_AirAttack3, 52}};
    for (const auto& [enter, entry] : entries) {
        uint8_t* p = runner(true);
        sounds->take();
        enter(p);
        EXPECT_EQ(u32(p + kObjScript), anim_at(entry));
        EXPECT_EQ(s16(p + kObjAccelY), kGravity);
        EXPECT_EQ(state(p), Player_StateAirAttack_addr);
        EXPECT_EQ(sounds->take(), "stop 32, play 32");
    }
    // Still in the air with the animation running: stays; the grab test
    // answering takes the climbing state; landing first ends it with the A
    // and B latches cleared.
    uint8_t* p = runner(true);
    Player_AirAttack1(p);
    zt::set_pads(1, {.held = kPadB, .latch = kPadA | kPadB | kPadUp});
    Player_StateAirAttack(p);
    EXPECT_EQ(state(p), Player_StateAirAttack_addr);
    answers[kSlotGrabTest] = 1;
    Player_StateAirAttack(p);
    EXPECT_EQ(state(p), slot_fx(kSlotClimbing));
    answers.clear();
    et::set32(p + kObjStateRoutine, Player_StateAirAttack_addr);
    et::set16(p + kObjStateWord, 0x8000);
    fx.clear();
    Player_StateAirAttack(p);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_EQ(fx.calls_to(slot_fx(kClassReady)).size(), 1u);
    EXPECT_EQ(zt::pads_of(1).latch, kPadUp);
}

// An attack sound byte of 255 plays nothing.
TEST_F(States, AttackSound255IsNone) {
    install();
    et::rom_put(zt::kKitParams + kParAttackSound, {255});
    const std::function<void(uint8_t*)> entries[] = {Player_AirAttack1, Player_ComboStart, Player_GroundAttack,
                                                     Player_LowAttack};
    for (const auto& enter : entries) {
        uint8_t* p = runner();
        sounds->take();
        enter(p);
        EXPECT_EQ(sounds->take(), "");
    }
}

// The finisher starts on the first frame after the combo window has run
// out: 5 frames left when B is seen start it 6 frames on; with the window
// already out, on the next frame.  Without a press the combo ends in
// Player_AttackDone.
TEST_F(States, ComboFinisherTiming) {
    install();
    long_anim(kParAnimCombo, 30);
    long_anim(kParAnimFinisher, 30);
    for (int16_t left : {5, 0}) {
        SCOPED_TRACE(left);
        uint8_t* p = runner();
        Player_ComboStart(p);
        EXPECT_EQ(s16(p + kObjCountdown), 12);
        EXPECT_EQ(state(p), Player_StateCombo_addr);
        et::set16(p + kObjCountdown, static_cast<uint16_t>(left));
        zt::set_pads(1, {.held = kPadB, .latch = kPadB});
        Player_StateCombo(p);
        EXPECT_EQ(zt::pads_of(1).latch, 0);
        EXPECT_EQ(state(p), Player_ComboFinish_addr);
        int frames = 0;
        while (state(p) == Player_ComboFinish_addr && frames < 20) {
            Player_Frame(p);
            ++frames;
        }
        EXPECT_EQ(frames, left + 1);
        EXPECT_EQ(state(p), Player_AttackDone_addr);
        EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimFinisher));
        EXPECT_EQ(s16(p + kObjStateDelay), 255);
    }
    long_anim(kParAnimCombo, 3);
    uint8_t* p = runner();
    zt::set_pads(1, {});
    Player_ComboStart(p);
    for (int i = 0; i < 5 && state(p) != Player_AttackDone_addr; ++i) Player_Frame(p);
    EXPECT_EQ(state(p), Player_AttackDone_addr);
}

// While a single attack waits for its animation (state timer 255) its
// state does not run: a B press stays latched until Player_AttackDone
// clears it.  The ends of the attacks re-latch the held side and set the
// flags of the stand and crouch states.
TEST_F(States, AttackEnds) {
    install();
    long_anim(kParAnimGround, 6);
    uint8_t* p = runner();
    Player_GroundAttack(p);
    EXPECT_EQ(state(p), Player_AttackDone_addr);
    EXPECT_EQ(s16(p + kObjStateDelay), 255);
    zt::set_pads(1, {.held = kPadB | kPadRight | kPadUp, .latch = kPadB | kPadUp});
    int frames = 0;
    while (state(p) == Player_AttackDone_addr && frames < 20) {
        EXPECT_EQ(zt::pads_of(1).latch & kPadB, kPadB);
        Player_Frame(p);
        ++frames;
    }
    EXPECT_EQ(frames, 6);  // the frame whose animation step ends the script runs the state
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_EQ(zt::pads_of(1).latch, kPadRight | kPadUp);
    EXPECT_NE(u32(p + kPlayerFlags) & kPFlagLookUpAgain, 0u);

    // The low attack's end: bit 21; Down held clears both side latches,
    // else the held side (Right first) is latched again.
    for (uint16_t held : {uint16_t(kPadDown | kPadLeft), uint16_t(kPadLeft | kPadRight)}) {
        p = runner();
        zt::set_pads(1, {.held = held, .latch = kPadLeft | kPadB});
        Player_LowAttackDone(p);
        EXPECT_EQ(zt::pads_of(1).latch, held & kPadDown ? 0 : kPadLeft | kPadRight);
        EXPECT_NE(u32(p + kPlayerFlags) & kPFlagLowAttack, 0u);
        EXPECT_EQ(state(p), slot_fx(kClassReady));
    }
}

TEST_F(States, HoldPose) {
    install();
    uint8_t* p = runner();
    et::set16(p + kObjSpeedX, 0x100);
    et::set32(p + kObjScript, anim_at(66));
    fx.clear();
    Player_HoldPose(p);
    EXPECT_EQ(fx.calls_to(slot_fx(kClassFrame)).at(0).args[1], 9u);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
    EXPECT_EQ(u32(p + kObjScript), 0u);
    EXPECT_EQ(s16(p + kObjCountdown), 6);
    EXPECT_EQ(state(p), Player_StateHoldPose_addr);
    zt::set_pads(1, {});
    Player_StateHoldPose(p);
    EXPECT_EQ(state(p), Player_StateHoldPose_addr);
    zt::set_pads(1, {.pressed = kPadDown});
    Player_StateHoldPose(p);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    // With the time already out it leaves on its first run.
    p = runner();
    Player_HoldPose(p);
    et::set16(p + kObjCountdown, 0);
    zt::set_pads(1, {});
    Player_StateHoldPose(p);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
}

// The knock-back: no hit lands while it runs (hurt timer 2); in the air it
// ends when its time is out, on the ground at once, with 40 blinking
// frames of protection; the landing speed picks the heavy landing.
TEST_F(States, KnockBack) {
    install();
    uint8_t* p = runner(true);
    et::set32(p + kPlayerFlags, kPFlagLowAttack | kPFlagLookUpAgain | kPFlagJumped);
    fx.clear();
    call_routine(0x4F22, p);  // the hurt state through its jump-table entry
    EXPECT_EQ(u32(p + kPlayerFlags), kPFlagJumped);
    EXPECT_EQ(fx.calls_to(slot_fx(kClassFrame)).at(0).args[1], 7u);
    EXPECT_EQ(s16(p + kObjCountdown), 9);
    EXPECT_EQ(state(p), Player_StateKnockBack_addr);
    zt::set_pads(1, {.held = kPadLeft});
    for (int i = 0; i < 9; ++i) {
        Player_Frame(p);
        EXPECT_EQ(s16(p + kObjHitCooldown), i < 8 ? 1 : 39);  // 2, less the frame's count
    }
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    EXPECT_EQ(u16(p + kObjKind) & kKindBlink, kKindBlink);
    EXPECT_EQ(zt::pads_of(1).latch, kPadLeft);

    for (int16_t landing : {1099, 1100}) {
        SCOPED_TRACE(landing);
        p = runner();
        et::set32(p + kPlayerFlags, kPFlagJumped);
        et::set16(p + kObjLastSpeedY, static_cast<uint16_t>(landing));
        et::set16(p + kObjSpeedX, 0x80);
        et::set16(p + kObjCountdown, 5);
        fx.clear();
        Player_StateKnockBack(p);
        EXPECT_EQ(fx.calls_to(slot_fx(kSlotLanding)).size(), 1u);
        EXPECT_EQ(state(p), slot_fx(landing == 1100 ? kSlotHeavyLanding : kClassReady));
        EXPECT_EQ(s16(p + kObjSpeedX), landing == 1100 ? 0x80 : 0);
        EXPECT_EQ(s16(p + kObjHitCooldown), 40);
        EXPECT_EQ(u32(p + kPlayerFlags), 0u);
    }
}

// The states the character modules store through the cartridge's
// jump-table entries reach their routines.
TEST_F(States, JumpTableEntries) {
    install();
    uint8_t* p = runner(true);
    et::set32(p + kObjScript, anim_at(50));
    call_routine(0x4E9A, p);
    EXPECT_EQ(state(p), Player_StateAirAttack_addr);
    call_routine(0x4ED2, p);
    EXPECT_NE(u32(p + kPlayerFlags) & kPFlagLowAttack, 0u);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
    et::set32(p + kObjStateRoutine, 0);
    zt::set_pads(1, {.latch = kPadUp});
    call_routine(0x4ECA, p);
    EXPECT_NE(u32(p + kPlayerFlags) & kPFlagLookUpAgain, 0u);
    EXPECT_EQ(state(p), slot_fx(kClassReady));
}

}  // namespace
}  // namespace ctl
