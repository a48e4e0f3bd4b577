// Power-on through the real run loop: a synthetic cartridge with the game's
// vectors, its start-up table, its button layouts, the jump stubs the
// engine stores and a synthetic sound driver, run frame by frame from
// EntryPoint on the game fiber.  The first scene is a fixture that notes it
// was reached and then waits for frames for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/engine/engine_data.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/z80/z80_bus.h"
#include "runner/startup/sha1.h"
#include "runtime/arg_record.h"
#include "game/engine/level_objects_routines.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/siberia_b1_data.h"
#include "tests/effects/stage_runner.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"
#include "tests/support/routine_harness.h"
#include "tests/support/run_program.h"
#include "tests/support/sound_driver_image.h"
#include "tests/support/temp_dir.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;
using et::kBootLayoutRow1;
using et::kBootLayoutRow2;

class Boot : public et::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // What the cartridge finds at power-on: memories full of noise.
        for (uint32_t a = 0xFFFF0000; a != 0; ++a) zn::store8(zn::host(a), 0xA5);
        for (uint8_t& b : machine.vdp.vram) b = 0x5A;
        for (uint16_t& c : machine.vdp.cram) c = 0x0EEE;
        for (uint16_t& v : machine.vdp.vsram) v = 0x0321;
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

    // The VDP: the game's register set, V-int and display on, planes of 64
    // x 32 cells (the map state's reset); every memory cleared.
    const struct {
        int reg;
        uint8_t value;
    } registers[] = {{0, 0x04}, {1, 0x64}, {2, 0x38}, {3, 0x34}, {4, 0x00}, {5, 0x78}, {7, 0x00}, {10, 0x00},
                     {11, 0x00}, {12, 0x81}, {13, 0x3D}, {15, 0x02}, {16, 0x01}, {17, 0x00}, {18, 0x00}};
    for (const auto& r : registers) EXPECT_EQ(machine.vdp.regs[r.reg], r.value) << r.reg;
    for (size_t i = 0; i < sizeof machine.vdp.vram; ++i) ASSERT_EQ(machine.vdp.vram[i], 0) << i;
    for (uint16_t c : machine.vdp.cram) EXPECT_EQ(c, 0);
    for (uint16_t v : machine.vdp.vsram) EXPECT_EQ(v, 0);

    // The Z80: the cartridge's sound driver loaded over the start program
    // and the rest of its RAM cleared, running, the bus released.  The
    // driver got its set-up packet: command 11 with the four tables, low
    // bytes first.
    const zt::SoundDriverImage driver;
    std::vector<uint8_t> ram(machine.z80_ram, machine.z80_ram + driver.bytes.size());
    ram[0x0036] = 0;  // the ring's write index lies inside the image
    EXPECT_EQ(ram, driver.bytes);
    EXPECT_EQ(machine.z80_reset_line, 1);
    EXPECT_EQ(machine.z80_busreq_line, 0);
    const std::vector<uint8_t> setup = {0xFF, 11,   0xBC, 0x18, 0x16, 0xF2, 0x3B,
                                        0x16, 0xBE, 0x41, 0x16, 0xAA, 0xB8, 0x17};
    EXPECT_EQ(std::vector<uint8_t>(machine.z80_ram + 0x1B40, machine.z80_ram + 0x1B40 + setup.size()), setup);
    EXPECT_EQ(machine.z80_ram[0x0036], setup.size());
    EXPECT_EQ(zt::sound_driver_log(), setup);
    const uint8_t beats = machine.z80_ram[zt::SoundDriverImage::kHeartbeat];
    EXPECT_NE(beats, 0);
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
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u8(g_ActionButtonMasks + i), kBootLayoutRow2[i]) << i;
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
    EXPECT_NE(machine.z80_ram[zt::SoundDriverImage::kHeartbeat], beats);  // the driver runs every frame
}

// A warm start (a pad port already set up) skips the hardware start-up and
// the layout choice: only the variables above the stack are cleared.
TEST_F(Boot, WarmStartSkipsTheHardwareStartUp) {
    io_port.io_bytes[4] = 0x40;
    et::set16(g_PadLayout, 1);
    run_frames(1);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(psg_regs[1], 0);                    // no PSG writes
    EXPECT_EQ(u8(0xFFFF0000), 0xA5u);             // work RAM below the stack kept
    EXPECT_EQ(u8(0xFFFFFDFF), 0xA5u);
    for (uint32_t a = 0xFFFFFE00; a < 0xFFFFFFFC; ++a) ASSERT_EQ(u8(a), 0u) << std::hex << a;
    EXPECT_EQ(u16(g_VdpReg11), 0x8B00u);  // set again after the clear
    EXPECT_EQ(u8(g_ExtIntMode), 0u);
    EXPECT_EQ(u16(g_PadLayout), 1u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u8(g_ActionButtonMasks + i), kBootLayoutRow1[i]) << i;
    EXPECT_EQ(machine.vdp.regs[1], 0x64);         // the engine's own set-up still runs
    EXPECT_EQ(reached[0].sr, 0x2004);             // the mask cleared; the rest of the reset value kept
}

// The synthetic cartridge with a small Siberia B1 level (the first scene
// of a new game, which is built) and Brunok's records: the level data is
// laid out in the live ROM image by the world kit and copied back.
zt::RomBuilder boot_cartridge_with_first_stage() {
    zt::RomBuilder rom = et::boot_cartridge();
    zt::reset_game_memory();
    zt::load_rom(rom);
    wk::Stage s = wk::entry_stage(siberia::kRomFgMap, siberia::kRomBgMap, siberia::kRomBgSegments,
                                  siberia::kRomClassList, {});
    s.data.fg = zt::random_level_map(16, 8, 4, 4, siberia::kRomFgMap);  // small: the segments follow it
    for (uint16_t& e : s.data.fg.entries) e = static_cast<uint16_t>(e & 0x81FF);
    s.data.placements_on_bg = true;
    s.data.place();
    et::put_level_stubs();
    et::camera_class_record().slot(kCamClassRun, Cam_Run_addr).place(kRomCameraClass);
    zt::FrameTable art(24);
    for (int f = 0; f < 5; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    for (uint32_t at : {siberia::kRomBioFlameArt, siberia::kRomShardArt, siberia::kRomNinjaArt, siberia::kRomOverlayArt})
        art.place(at);
    et::rom_put_words(siberia::kRomDriftScript, {4, 30, 0x600, 0, 0x8000, 0, 0, 0});
    std::vector<uint8_t>& image = rom.image();
    if (image.size() < 0x300000) image.resize(0x300000);
    std::copy(zn::rom_image, zn::rom_image + image.size(), image.begin());
    return rom;
}

// The game program itself, with the game's routine tables, from its own
// start-up: the synthetic cartridge boots and its frames run (Siberia B1
// on its small level; the scenes not built yet each show one frame) until
// the benchmark ends the run.
TEST(BootProgram, TheGameProgramBootsASyntheticCartridge) {
    zt::TempDir dir;
    const zt::RomBuilder rom = boot_cartridge_with_first_stage();
    uint8_t digest[20];
    sha1_digest(rom.image().data(), rom.image().size(), digest);
    zt::RunOptions o;
    o.program = zt::zarn2_test_path();
    o.cwd = dir.path();
    o.env = {{"ZARN2_TEST_ROM_SHA1", sha1_hex(digest)}};
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    const zt::RunResult r = zt::run_program({rom.write(dir / "game.bin").string(), "--benchmark", "120", "--options", "start_char=brunok"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("KESTRUM_BENCHMARK {", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"frames\":120"), std::string::npos) << r.out;
}

}  // namespace
