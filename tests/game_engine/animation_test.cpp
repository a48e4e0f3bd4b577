// Animation scripts: starting one, stepping it by a speed, showing a frame
// entry through the class with the sprite's flips kept, toggled or facing
// the speed, playing sound entries, and the script's end.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/object_routines.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/sound_driver_image.h"

namespace {

using et::kClassA;
using et::kScript;
using et::u16;
using et::u32;
using et::u8;
using zt::AnimEntry;
using zt::AnimScript;

constexpr uint32_t kFrame = et::fixture(0);  // the class's frame routine

class Animation : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        fx.add(kFrame, 2, [this](const zt::RoutineCall& c) {
            // The frame routine sets the frame and may touch other sprite flags.
            et::set8(c.ptr(0) + kObjFrame, c.args[1]);
            et::set8(c.ptr(0) + kObjSpriteFlags, u8(c.ptr(0) + kObjSpriteFlags) | frame_routine_flags);
            return 0u;
        });
        fx.install();
        zt::ClassRecord().slot(kClassFrame, kFrame).place(kClassA);
        zt::object_table(4);
        zt::GameObject{.cls = kClassA}.place(obj());
    }
    static uint8_t* obj() { return zt::object_slot(2); }
    // The frames the class was asked to show.
    std::vector<uint32_t> frames() const {
        std::vector<uint32_t> out;
        for (const zt::RoutineCall& c : fx.calls_to(kFrame)) out.push_back(c.args[1]);
        return out;
    }
    static uint32_t entry() { return u16(obj() + kObjScriptEntry); }
    uint8_t frame_routine_flags = 0;
};

// Starting a script shows its first entry at once and asks for new boxes;
// the same script again is not restarted by the if-new form.
TEST_F(Animation, SetAnimShowsTheFirstEntry) {
    AnimScript{.step = 10, .entries = {AnimEntry::frame(7), AnimEntry::frame(8)}}.place(kScript);
    et::set16(obj() + kObjScriptEntry, 1);
    et::set16(obj() + kObjScriptAccum, 55);
    Obj_SetAnim(obj(), zn::host(kScript));
    EXPECT_EQ(u32(obj() + kObjScript), kScript);
    EXPECT_EQ(entry(), 0u);
    EXPECT_EQ(u16(obj() + kObjScriptAccum), 0u);
    EXPECT_EQ(frames(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(u16(obj() + kObjStateWord) & 8, 8u);
    Obj_StepAnimSpeed(obj(), 10, 0, 0);
    Obj_SetAnimIfNew(obj(), zn::host(kScript));
    EXPECT_EQ(entry(), 1u);
    EXPECT_EQ(frames(), (std::vector<uint32_t>{7, 8}));
    AnimScript{.step = 10, .entries = {AnimEntry::frame(3)}}.place(kScript + 0x100);
    Obj_SetAnimIfNew(obj(), zn::host(kScript + 0x100));
    EXPECT_EQ(frames(), (std::vector<uint32_t>{7, 8, 3}));
}

// The accumulator gains the speed the script asks for; once it reaches the
// step length either way, one step length goes back toward 0 and the
// script advances one entry, always forward, and never more than one in a
// call.
TEST_F(Animation, SpeedStepsAdvanceOneEntryForward) {
    AnimScript{.step = 10, .entries = {AnimEntry::frame(0), AnimEntry::frame(1), AnimEntry::frame(2)}}.place(kScript);
    Obj_SetAnim(obj(), zn::host(kScript));
    fx.clear();
    struct Step {
        int16_t speed;
        uint8_t result;
        int16_t accumulator;
        uint32_t entry;
    };
    const Step steps[] = {{-9, 0, -9, 0}, {-1, 1, 0, 1}, {25, 1, 15, 2}, {0, 1, 5, 0}, {4, 0, 9, 0}, {-20, 1, -1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.speed);
        EXPECT_EQ(Obj_StepAnimSpeed(obj(), s.speed, 99, 99), s.result);
        EXPECT_EQ(static_cast<int16_t>(u16(obj() + kObjScriptAccum)), s.accumulator);
        EXPECT_EQ(entry(), s.entry);
    }
    EXPECT_EQ(frames(), (std::vector<uint32_t>{1, 2, 0, 1}));
    // Without a script nothing happens.
    et::set32(obj() + kObjScript, 0);
    EXPECT_EQ(Obj_StepAnimSpeed(obj(), 50, 50, 50), 0u);
    EXPECT_EQ(u16(obj() + kObjScriptAccum), 0xFFFFu);
}

// Script flag bit 7 picks the second speed, with bit 4 the third.
TEST_F(Animation, TheScriptPicksItsSpeed) {
    for (const uint8_t flags : {0x00, 0x10, 0x80, 0x90}) {
        SCOPED_TRACE(int{flags});
        AnimScript{.flags = flags, .step = 1000, .entries = {AnimEntry::frame(0)}}.place(kScript);
        Obj_SetAnim(obj(), zn::host(kScript));
        Obj_StepAnimSpeed(obj(), 1, 2, 3);
        EXPECT_EQ(u16(obj() + kObjScriptAccum), flags == 0x80 ? 2u : flags == 0x90 ? 3u : 1u);
    }
}

// At the end a looping script starts again; a stopping one ends (bit 1
// also clears word +108) and the object keeps its last frame.
TEST_F(Animation, TheEndOfAScript) {
    for (const uint8_t flags : {0x00, 0x01, 0x02, 0x03}) {
        SCOPED_TRACE(int{flags});
        AnimScript{.flags = flags, .step = 1, .entries = {AnimEntry::frame(4), AnimEntry::frame(5)}}.place(kScript);
        Obj_SetAnim(obj(), zn::host(kScript));
        et::set16(obj() + kObjStateDelay, 33);
        fx.clear();
        Obj_StepAnimSpeed(obj(), 1, 0, 0);
        const uint8_t result = Obj_StepAnimSpeed(obj(), 1, 0, 0);
        EXPECT_EQ(entry(), 0u);
        if (flags == 0) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(frames(), (std::vector<uint32_t>{5, 4}));
            EXPECT_EQ(u32(obj() + kObjScript), kScript);
        } else {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(frames(), (std::vector<uint32_t>{5}));
            EXPECT_EQ(u8(obj() + kObjFrame), 5u);
            EXPECT_EQ(u32(obj() + kObjScript), 0u);
        }
        EXPECT_EQ(u16(obj() + kObjStateDelay), flags & 2 ? 0u : 33u);
    }
}

// Flips: kept as they were whatever the frame routine did; toggled by an
// entry's bits 7 and 6 when the script carries toggles and the caller asks
// for them; or turned to face the horizontal speed.  The frame routine's
// other flag bits stay.
TEST_F(Animation, FlipsAreKeptToggledOrFaceTheSpeed) {
    struct Case {
        uint8_t script_flags, entry_flags, toggles;
        int16_t speed;
        uint8_t flags_before, flags_after;
    };
    const Case cases[] = {
        {0x00, 0xC0, 1, -5, 0x10, 0x12},  // kept
        {0x04, 0x80, 1, 0, 0x10, 0x02},   // x toggled
        {0x04, 0xC0, 1, 0, 0x10, 0x0A},   // both toggled
        {0x04, 0xC0, 0, 0, 0x10, 0x12},   // no toggles asked for
        {0x08, 0x00, 1, -5, 0x00, 0x12},  // faces left
        {0x08, 0x00, 1, 5, 0x18, 0x0A},   // faces right
        {0x08, 0x00, 1, 0, 0x10, 0x12},   // no speed: as it was
        {0x0C, 0x00, 1, -5, 0x00, 0x02},  // toggles win over facing
    };
    frame_routine_flags = 0x1A;  // the routine sets both flips and bit 1
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.script_flags} << " " << int{c.entry_flags} << " " << c.speed);
        AnimScript{.flags = c.script_flags, .step = 1, .entries = {AnimEntry::frame(6, c.entry_flags)}}.place(kScript);
        et::set32(obj() + kObjScript, kScript);
        et::set16(obj() + kObjScriptEntry, 0);
        et::set16(obj() + kObjSpeedX, static_cast<uint16_t>(c.speed));
        et::set8(obj() + kObjSpriteFlags, c.flags_before);
        EXPECT_EQ(Anim_ApplyFrame(obj(), c.toggles), c.toggles);
        EXPECT_EQ(u8(obj() + kObjSpriteFlags), c.flags_after);
    }
}

// A sound entry stops and plays its song and is passed over to the next
// entry; a stopping script that ends on one returns 0 and keeps the frame
// it showed.
TEST_F(Animation, SoundEntriesPlayAndPassOver) {
    et::start_sound_driver();
    AnimScript{.flags = 0x01,
               .step = 1,
               .entries = {AnimEntry::frame(2), AnimEntry::sound(0x21), AnimEntry::frame(3), AnimEntry::sound(0x22)}}
        .place(kScript);
    Obj_SetAnim(obj(), zn::host(kScript));
    EXPECT_EQ(Obj_StepAnimSpeed(obj(), 1, 0, 0), 1u);
    EXPECT_EQ(entry(), 2u);
    EXPECT_EQ(Obj_StepAnimSpeed(obj(), 1, 0, 0), 0u);
    EXPECT_EQ(frames(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(u8(obj() + kObjFrame), 3u);
    EXPECT_EQ(u32(obj() + kObjScript), 0u);
    EXPECT_EQ(zt::sound_driver_log(), (std::vector<uint8_t>{0xFF, 18, 0x21, 0xFF, 16, 0x21, 0xFF, 18, 0x22, 0xFF, 16, 0x22}));
}

// A looping script of sound entries alone would never reach a frame: the
// program ends, naming the script.
TEST_F(Animation, ALoopOfSoundsAloneIsFatal) {
    et::start_sound_driver();
    AnimScript{.step = 1, .entries = {AnimEntry::sound(1), AnimEntry::sound(2)}}.place(kScript);
    EXPECT_EXIT(Obj_SetAnim(obj(), zn::host(kScript)), testing::ExitedWithCode(5),
                et::fatal("Anim_ApplyFrame: the looping animation script at $220000 has no frame entry"));
}

}  // namespace
