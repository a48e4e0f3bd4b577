// Power-on through the real run loop: a synthetic cartridge with the game's
// vectors, its start-up table, its button layouts and the jump stubs the
// engine stores, run frame by frame from EntryPoint on the game fiber.  The
// first scene is a fixture that notes it was reached and then waits for
// frames for ever.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/engine/engine_data.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/z80/z80_bus.h"
#include "runner/sha1.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"
#include "tests/support/routine_harness.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

// Every test makes a game fiber of its own; only one could be at the fixed
// place in a process.
const bool anywhere = setenv("ZARN2_FIBER_ANYWHERE", "1", 1) == 0;

constexpr uint32_t kFirstScene = 0x0FD6A8;  // scene 0's routine
constexpr uint32_t kFrameWait = 0x1FDC5C;

const std::vector<uint8_t> kRegisters = {0x04, 0x14, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                                         0x81, 0x37, 0x00, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80};
const std::vector<uint8_t> kZ80Program = {0x3E, 0x5A, 0x32, 0x00, 0x1F, 0x18, 0xFE, 0xF3, 0xED, 0x56,
                                          0x31, 0x00, 0x20, 0xC3, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,
                                          0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                          0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
const std::vector<uint8_t> kLayoutRow1 = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
const std::vector<uint8_t> kLayoutRow2 = {0x10, 0x20, 0x40, 0xF0, 0x01, 0x02, 0x80, 0x55};

zt::RomBuilder cartridge() {
    zt::RomBuilder rom;
    rom.stack_pointer(0xFFFFFE00).game_vectors();
    // The V-blank and H-blank routines, through low-ROM jump stubs.
    rom.lng(0x210, 0x00000400).lng(0x214, 0x1FDD0C);
    rom.word(0x400, 0x4EF9).lng(0x402, 0x001FDCCA);
    // The frame upload's stub, stored by the engine's set-up as the V-blank hook.
    rom.word(0x531A, 0x4EF9).lng(0x531C, 0x001FDC90);
    // The start-up table.
    const uint32_t t = kRomStartupTable;
    rom.word(t + 0, 0x8000).word(t + 2, 0x3FFF).word(t + 4, 0x0100);
    rom.bytes(t + 26, kRegisters);
    rom.lng(t + 50, 0x40000080);  // a VRAM fill of 0 by DMA
    rom.bytes(t + 54, kZ80Program);
    rom.lng(t + 92, 0x81048F02);  // display off, auto-increment 2
    rom.lng(t + 96, 0xC0000000);
    rom.lng(t + 100, 0x40000010);
    rom.bytes(t + 104, {0x9F, 0xBF, 0xDF, 0xFF});
    // Button layouts 1 and 2.
    rom.bytes(kRomPadLayouts + 8, kLayoutRow1);
    rom.bytes(kRomPadLayouts + 16, kLayoutRow2);
    return rom;
}

struct Reached {
    uint64_t frame;
    int32_t scene;
    uint16_t sr;
};
std::vector<Reached> reached;

// Scene 0: noted, then frame waits for ever (through the frame wait's
// stored-address call, as a scene's level loop would wait).
uint32_t first_scene(const zn::ArgRecord*) {
    reached.push_back({machine_frame(), s16(g_SceneIndex), machine_sr()});
    for (;;) call_native(kFrameWait, nullptr, 0);
}

class Boot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(anywhere);
        zt::reset_game_memory();
        zt::load_rom(cartridge());
        zt::use_game_routines({{kFirstScene, &first_scene}});
        machine_reset();
        frame_counter = sync_counter = frame_tick_waits = 0;
        wake_counter = 0;
        vint_depth = 0;
        session_live = drawing_off = no_render = no_pixels = 0;
        reached.clear();
        // What the cartridge finds at power-on: memories full of noise.
        for (uint32_t a = 0xFFFF0000; a != 0; ++a) zn::store8(zn::host(a), 0xA5);
        for (uint8_t& b : machine.vdp.vram) b = 0x5A;
        for (uint16_t& c : machine.vdp.cram) c = 0x0EEE;
        for (uint16_t& v : machine.vdp.vsram) v = 0x0321;
        machine_make_fiber();
    }
    static void run_frames(int n) {
        for (int i = 0; i < n; ++i) machine_run_frame();
    }
};

TEST_F(Boot, ColdStartSetsTheConsoleUpAndReachesTheSceneRunner) {
    run_frames(1);
    // The scene runner played the first scene in frame 1, interrupts unmasked.
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].frame, 1u);
    EXPECT_EQ(reached[0].scene, 0);
    EXPECT_EQ(reached[0].sr, 0x2000);
    EXPECT_EQ(u8(g_SceneCount), 49u);

    // The VDP: the game's register set, V-int and display on; every memory
    // cleared.
    const struct {
        int reg;
        uint8_t value;
    } registers[] = {{0, 0x04}, {1, 0x64}, {2, 0x38}, {3, 0x34}, {4, 0x00}, {5, 0x78}, {7, 0x00}, {10, 0x00},
                     {11, 0x00}, {12, 0x81}, {13, 0x3D}, {15, 0x02}, {16, 0x11}, {17, 0x00}, {18, 0x00}};
    for (const auto& r : registers) EXPECT_EQ(machine.vdp.regs[r.reg], r.value) << r.reg;
    for (size_t i = 0; i < sizeof machine.vdp.vram; ++i) ASSERT_EQ(machine.vdp.vram[i], 0) << i;
    for (uint16_t c : machine.vdp.cram) EXPECT_EQ(c, 0);
    for (uint16_t v : machine.vdp.vsram) EXPECT_EQ(v, 0);

    // The Z80: the start program in its RAM, held in reset, bus released.
    EXPECT_EQ(std::vector<uint8_t>(machine.z80_ram, machine.z80_ram + kZ80Program.size()), kZ80Program);
    EXPECT_EQ(machine.z80_reset_line, 0);
    EXPECT_EQ(machine.z80_busreq_line, 0);
    // The PSG's four channels silenced.
    for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(psg_regs[2 * channel + 1], 0x0F) << channel;

    // Work RAM: cleared (nothing of the noise is left below the variables).
    for (uint32_t a = 0xFFFF0000; a < 0xFFFFC51A; ++a) ASSERT_EQ(u8(a), 0u) << std::hex << a;
    // The system variables.
    EXPECT_EQ(u16(g_VdpReg11), 0x8B00u);
    EXPECT_EQ(u16(g_VdpReg1), 0x8164u);
    EXPECT_EQ(u8(g_ExtIntMode), 0u);
    EXPECT_EQ(u8(g_SndMute), 0u);
    EXPECT_EQ(u32(g_HeapTop), 0x00FF0000u);
    EXPECT_EQ(u8(g_InLevelLoop), 0u);
    EXPECT_EQ(u8(g_FrameUpdated), 1u);
    EXPECT_EQ(u8(g_DemoActive), 0u);
    EXPECT_EQ(u16(g_PadLayout), 2u);  // a cold start selects layout 2
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u8(g_ActionButtonMasks + i), kLayoutRow2[i]) << i;
    EXPECT_EQ(u8(g_ActionButtonMasks + 7), 0u);  // the row's eighth byte is not copied
    EXPECT_EQ(u16(g_PadMaskLeftRight), 0x000Cu);
    EXPECT_EQ(u16(g_RandPrev), 419u);
    EXPECT_EQ(u32(g_VBlankHook), 0x0000531Au);  // the frame upload, as the cartridge stores it
    EXPECT_EQ(u32(g_VBlankCount), 0u);

    // From frame 2 on, each frame's V-int runs the V-blank routine through
    // the vector at $000210, which runs the frame upload through the hook.
    run_frames(3);
    EXPECT_EQ(u32(g_VBlankCount), 3u);
    EXPECT_EQ(u8(g_FrameTick), 1u);
    EXPECT_EQ(reached.size(), 1u);
}

// A warm start (a pad port already set up) skips the hardware start-up and
// the layout choice: only the variables above the stack are cleared.
TEST_F(Boot, WarmStartSkipsTheHardwareStartUp) {
    io_port.io_bytes[4] = 0x40;
    et::set16(g_PadLayout, 1);
    run_frames(1);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(machine.z80_ram[0], 0);             // no start program
    EXPECT_EQ(psg_regs[1], 0);                    // no PSG writes
    EXPECT_EQ(u8(0xFFFF0000), 0xA5u);             // work RAM below the stack kept
    EXPECT_EQ(u8(0xFFFFFDFF), 0xA5u);
    for (uint32_t a = 0xFFFFFE00; a < 0xFFFFFFFC; ++a) ASSERT_EQ(u8(a), 0u) << std::hex << a;
    EXPECT_EQ(u16(g_VdpReg11), 0x8B00u);  // set again after the clear
    EXPECT_EQ(u8(g_ExtIntMode), 0u);
    EXPECT_EQ(u16(g_PadLayout), 1u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u8(g_ActionButtonMasks + i), kLayoutRow1[i]) << i;
    EXPECT_EQ(machine.vdp.regs[1], 0x64);         // the engine's own set-up still runs
    EXPECT_EQ(reached[0].sr, 0x2004);             // the mask cleared; the rest of the reset value kept
}

// The game program itself, with the game's routine tables, from its own
// start-up: the synthetic cartridge boots and its frames run (the scenes
// not built yet each show one frame) until the benchmark ends the run.
TEST(BootProgram, TheGameProgramBootsASyntheticCartridge) {
    zt::TempDir dir;
    const zt::RomBuilder rom = cartridge();
    uint8_t digest[20];
    sha1_digest(rom.image().data(), rom.image().size(), digest);
    zt::RunOptions o;
    o.program = zt::zarn2_test_path();
    o.cwd = dir.path();
    o.env = {{"ZARN2_TEST_ROM_SHA1", sha1_hex(digest)}};
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    const zt::RunResult r = zt::run_program({rom.write(dir / "game.bin").string(), "--benchmark", "120"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("KESTRUM_BENCHMARK {", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"frames\":120"), std::string::npos) << r.out;
}

}  // namespace
