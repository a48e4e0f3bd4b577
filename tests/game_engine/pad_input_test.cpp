// The pads: the TH protocol on the console's pad ports, the derived words
// of each game frame, and the attract demo's input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "extensions/players34.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/options/options.h"
#include "tests/game_engine/engine_fixture.h"

namespace {

using et::u16;

// PadWords bits of the console's pads (X at bit 8, Z at bit 10).
enum : uint16_t {
    kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kB = 0x10, kC = 0x20, kA = 0x40, kStart = 0x80,
    kX = 0x100, kY = 0x200, kZ = 0x400, kMode = 0x800,
};

class Pads : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::start_sound_driver();  // reading a pad takes the Z80's bus
    }
    void TearDown() override { opt_players = 2; }
};

TEST_F(Pads, ThePortProtocolTellsThePadsApart) {
    struct Case {
        const char* what;
        uint8_t six_button;
        uint16_t pressed;
        uint8_t step;  // the six-button pad's count of TH edges before the read
        uint16_t word;
    };
    const Case cases[] = {
        {"three buttons, A and Right", 0, kA | kRight, 0, 0x0048},
        {"three buttons, nothing", 0, 0, 0, 0x0000},
        {"three buttons, everything", 0, 0xFFF, 0, 0x00FF},
        {"six buttons, X and Start", 1, kX | kStart, 0, 0x4480},
        {"six buttons, Z, Y and Mode", 1, kZ | kY | kMode, 0, 0x4B00},
        {"six buttons, nothing", 1, 0, 0, 0x4000},
        {"six buttons out of step", 1, kX, 2, 0x8000},
    };
    for (int port = 0; port < 2; ++port) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            machine.pad_type[port] = c.six_button;
            machine.pad_word[port] = c.pressed;
            io_port.pad_step[port] = c.step;
            EXPECT_EQ(Pad_ReadPort(static_cast<int16_t>(port)), c.word) << port;
            EXPECT_EQ(machine.z80_busreq_line, 0);
        }
    }
    EXPECT_EQ(Pad_ReadPort(2), 2u);  // not a pad port: the argument back
    EXPECT_EQ(Pad_ReadPort(0x7FFF), 0x7FFFu);
}

// In V-blank: both ports into the raw words; with more players, the extra
// pads into their records.  At power-on a port's data register holds TH
// low, so the first read of a six-button pad counts one TH edge too many
// and is refused; from the next V-blank on the pad reads right.
TEST_F(Pads, TheRawWordsOfAVBlank) {
    machine.pad_word[0] = kA | kRight;
    machine.pad_type[1] = 1;
    machine.pad_word[1] = kX | kStart;
    et::set16(kP34Pad3 + kPadRecRaw, 0x1234);
    Pad_ReadRaw();
    EXPECT_EQ(u16(g_Pad1Raw), 0x0048u);
    EXPECT_EQ(u16(g_Pad2Raw), 0x8000u);
    io_port.pad_step[1] = 0;  // the pad's time-out between two V-blanks
    Pad_ReadRaw();
    EXPECT_EQ(u16(g_Pad2Raw), 0x4480u);
    EXPECT_EQ(u16(kP34Pad3 + kPadRecRaw), 0x1234u);  // two players: untouched
    opt_players = 4;
    Pad_ReadRaw();
    EXPECT_EQ(u16(kP34Pad3 + kPadRecRaw), P34_ReadPad(3));
    EXPECT_EQ(u16(kP34Pad4 + kPadRecRaw), P34_ReadPad(4));
}

TEST_F(Pads, OppositeDirectionsCancel) {
    struct Case {
        uint16_t raw, word;
    };
    const Case cases[] = {{0x001F, 0x0010}, {0x0003, 0x0000}, {0x000C, 0x0000}, {0x0005, 0x0005},
                          {0x400E, 0x4002}, {0x8000, 0x8000}};
    for (const Case& c : cases) {
        et::set16(g_Pad1Raw, c.raw);
        et::set16(g_Pad2Raw, c.raw);
        EXPECT_EQ(Pad_GetRaw1(), c.word) << c.raw;
        EXPECT_EQ(Pad_GetRaw2(), c.word) << c.raw;
        EXPECT_EQ(Pad_Read(1), c.word) << c.raw;
    }
    EXPECT_EQ(machine_sr() & 0x0700, 0);  // reading a pad leaves the interrupts unmasked
}

// Held, pressed, released, latched and accumulated words over three frames;
// a latch that a routine consumed stays clear while the button stays held.
TEST_F(Pads, TheDerivedWordsOfEachFrame) {
    struct Frame {
        uint16_t raw1, raw2;
        uint16_t held, pressed, released, latch, accum;  // player 1
    };
    const Frame frames[] = {
        {kA, kB, kA, kA, 0, kA, kA},
        {kA | kB, 0, kA | kB, kB, 0, kB, kA | kB},  // kA's latch consumed before this frame
        {kB, kStart, kB, 0, kA, kB, kA | kB},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(n++);
        et::set16(g_Pad1Raw, f.raw1);
        et::set16(g_Pad2Raw, f.raw2);
        Pad_Update();
        EXPECT_EQ(u16(g_Pad1Held), f.held);
        EXPECT_EQ(u16(g_Pad1Pressed), f.pressed);
        EXPECT_EQ(u16(g_Pad1Released), f.released);
        EXPECT_EQ(u16(g_Pad1Latch), f.latch);
        EXPECT_EQ(u16(g_Pad1Accum), f.accum);
        EXPECT_EQ(u16(g_Pad2Held), f.raw2);
        if (n == 1) et::set16(g_Pad1Latch, 0);  // a routine consumes the A press
    }
    EXPECT_EQ(u16(g_Pad2Pressed), kStart);
}

// Players 3 and 4 take their words from their raw words, with the
// directions cancelled, or from nothing during a demo.
TEST_F(Pads, TheExtraPlayersWordsComeFromTheirRawWords) {
    opt_players = 4;
    et::set16(kP34Pad3 + kPadRecRaw, kUp | kDown | kC);
    et::set16(kP34Pad4 + kPadRecRaw, kLeft);
    Pad_Update();
    EXPECT_EQ(u16(kP34Pad3 + kPadRecHeld), kC);
    EXPECT_EQ(u16(kP34Pad3 + kPadRecLatch), kC);
    EXPECT_EQ(u16(kP34Pad4 + kPadRecPressed), kLeft);
    et::set8(g_DemoActive, 1);
    Pad_Update();
    EXPECT_EQ(u16(kP34Pad3 + kPadRecHeld), 0u);
    EXPECT_EQ(u16(kP34Pad4 + kPadRecReleased), kLeft);
    EXPECT_EQ(u16(kP34Pad4 + kPadRecAccum), kLeft);
}

TEST_F(Pads, SecondPadAndStartHeld) {
    et::set16(g_Pad2Raw, 0x8000);
    EXPECT_EQ(Pad_HasPad2(), 0u);
    et::set16(g_Pad2Raw, 0x0000);
    EXPECT_EQ(Pad_HasPad2(), 255u);
    et::set16(g_Pad1Raw, 0x00FF);
    EXPECT_EQ(Pad_StartHeld(), 0x80u);
    et::set16(g_Pad1Raw, 0x407F);
    EXPECT_EQ(Pad_StartHeld(), 0u);
}

class Demo : public Pads {
protected:
    static constexpr uint32_t kScript = 0x150000;
    // The demo pad at each level frame from 0, the demo stepped once per frame.
    static std::vector<uint32_t> play(const std::vector<uint8_t>& script, int frames) {
        et::rom_put(kScript, script);
        et::set32(g_DemoInput, kScript);
        et::set16(g_DemoStepFrame, 0);
        et::set8(g_DemoActive, 1);
        std::vector<uint32_t> pads;
        for (int frame = 0; frame < frames; ++frame) {
            et::set16(g_LevelFrame, static_cast<uint32_t>(frame));
            Demo_Step();
            pads.push_back(u16(g_DemoPad));
        }
        return pads;
    }
};

TEST_F(Demo, TheScriptDrivesPlayerOneUntilItsEnd) {
    const std::vector<uint32_t> pads = play({5, 0x08, 0x10, 0x40, 3, 0xFF}, 26);
    std::vector<uint32_t> expected(26, 0);
    for (int f = 5; f < 21; ++f) expected[f] = 0x08;
    for (int f = 21; f < 24; ++f) expected[f] = 0x40;
    EXPECT_EQ(pads, expected);
    EXPECT_EQ(u16(g_SceneExitTimer), 2u);
    EXPECT_EQ(et::u32(g_DemoInput), kScript + 6);
    EXPECT_EQ(u16(g_DemoStepFrame), 24u);
}

// A wait of 0 after a step is never due: the level frame has moved on.
// A pad byte with bit 7 set is sign-extended.
TEST_F(Demo, AZeroWaitStallsAndBytesAreSignExtended) {
    std::vector<uint32_t> pads = play({5, 0x08, 0, 0x40}, 12);
    EXPECT_EQ(pads.back(), 0x08u);
    EXPECT_EQ(u16(g_SceneExitTimer), 0u);
    pads = play({1, 0x81}, 2);
    EXPECT_EQ(pads.back(), 0xFF81u);
}

// During a demo player 1 reads the demo pad and player 2 nothing.
TEST_F(Demo, PadReadDuringADemo) {
    et::set8(g_DemoActive, 1);
    et::set16(g_DemoPad, 0x0048);
    et::set16(g_Pad1Raw, 0x0010);
    et::set16(g_Pad2Raw, 0x00FF);
    EXPECT_EQ(Pad_Read(1), 0x0048u);
    EXPECT_EQ(Pad_Read(0), 0u);
    Pad_Update();
    EXPECT_EQ(u16(g_Pad1Held), 0x0048u);
    EXPECT_EQ(u16(g_Pad2Held), 0u);
}

}  // namespace
