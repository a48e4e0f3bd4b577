/*
 * Provides the engine test fixtures: EngineTest clears game memory, resets the console and
 * installs the game's routine tables so tests call engine routines directly on the test thread,
 * with no cartridge loaded and no fiber made. RunLoopTest instead builds boot_cartridge(), loads
 * it, installs the routine tables with first_scene mapped to scene 0's address, resets the
 * machine, zeroes the run-loop counters and makes a game fiber, in that order. The static `scene`
 * and `reached` are shared between the fixture and first_scene: SetUp clears both, and first_scene
 * appends to `reached` and then calls `scene`.
 */
#include "tests/game_engine/engine_fixture.h"

#include <cstdlib>
#include <cstring>

#include "game/engine/engine_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/arena.h"
#include "runtime/arg_record.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"
#include "tests/support/sound_driver_image.h"

namespace et {

namespace {

constexpr uint32_t kFirstScene = 0x0FD6A8;  // scene 0's routine
constexpr uint32_t kFrameWait = 0x1FDC5C;

const std::vector<uint8_t> kBootRegisters = {0x04, 0x14, 0x30, 0x3C, 0x07, 0x6C, 0x00, 0x00,
                                             0x00, 0x00, 0xFF, 0x00, 0x81, 0x37, 0x00, 0x01,
                                             0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80};

// Scene 0: noted, the test's scene, then frame waits for ever (through the
// frame wait's stored-address call, as a scene's level loop would wait).
uint32_t first_scene(const zn::ArgRecord*) {
    // Records the frame, the scene index and the status register as scene 0 finds them on entry,
    // before the test's own scene runs.
    RunLoopTest::reached.push_back({machine_frame(), s16(g_SceneIndex), machine_sr()});
    if (RunLoopTest::scene) RunLoopTest::scene();
    // The loop never exits, so scene 0 never returns, and the game fiber stays in frame waits for
    // the rest of the test.
    for (;;) call_native(kFrameWait, nullptr, 0);
}

}  // namespace

const std::vector<uint8_t> kBootZ80Program = {0x3E, 0x5A, 0x32, 0x00, 0x1F, 0x18, 0xFE, 0xF3, 0xED, 0x56,
                                              0x31, 0x00, 0x20, 0xC3, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,
                                              0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                              0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
const std::vector<uint8_t> kBootLayoutRow1 = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
const std::vector<uint8_t> kBootLayoutRow2 = {0x10, 0x20, 0x40, 0xF0, 0x01, 0x02, 0x80, 0x55};

zt::RomBuilder boot_cartridge() {
    zt::RomBuilder rom;
    rom.stack_pointer(0xFFFFFE00).game_vectors();
    // The V-blank and H-blank routines, through low-ROM jump stubs.
    rom.lng(0x210, 0x00000400).lng(0x214, 0x1FDD0C);
    rom.word(0x400, 0x4EF9).lng(0x402, 0x001FDCCA);
    // The frame upload's stub, stored by the engine's set-up as the V-blank hook.
    rom.word(0x531A, 0x4EF9).lng(0x531C, 0x001FDC90);
    // The start-up table.
    const uint32_t t = kRomStartupTable;
    // The start-up table's fields sit at fixed offsets from kRomStartupTable; each write below
    // lands at its own offset.
    rom.word(t + 0, 0x8000).word(t + 2, 0x3FFF).word(t + 4, 0x0100);
    rom.bytes(t + 26, kBootRegisters);
    rom.lng(t + 50, 0x40000080);  // a VRAM fill of 0 by DMA
    rom.bytes(t + 54, kBootZ80Program);
    rom.lng(t + 92, 0x81048F02);  // display off, auto-increment 2
    rom.lng(t + 96, 0xC0000000);
    rom.lng(t + 100, 0x40000010);
    rom.bytes(t + 104, {0x9F, 0xBF, 0xDF, 0xFF});
    // Button layouts 1 and 2.
    rom.bytes(kRomPadLayouts + 8, kBootLayoutRow1);
    rom.bytes(kRomPadLayouts + 16, kBootLayoutRow2);
    zt::SoundDriverImage().place(rom);
    return rom;
}

std::function<void()> RunLoopTest::scene;
std::vector<RunLoopTest::Reached> RunLoopTest::reached;

zt::RomBuilder RunLoopTest::cartridge() { return boot_cartridge(); }

void RunLoopTest::SetUp() {
    // Every test makes a game fiber of its own; only one could be at the
    // fixed place in a process.
    ASSERT_EQ(setenv("ZARN2_FIBER_ANYWHERE", "1", 1), 0);
    // The threadsafe style re-runs the test binary up to the death test rather than forking a
    // process that holds a live game fiber.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zt::reset_game_memory();
    zt::load_rom(cartridge());
    use_routines();
    machine_reset();
    // The counters are zeroed after machine_reset, so no count from an earlier test reaches this
    // one.
    frame_counter = sync_counter = frame_tick_waits = 0;
    wake_counter = 0;
    vint_depth = 0;
    session_live = drawing_off = no_render = no_pixels = 0;
    hw_reads = 0;
    reached.clear();
    // Cleared so that a callback left by an earlier test never runs in this one's scene 0.
    scene = nullptr;
    machine_make_fiber();
}

void RunLoopTest::use_routines(std::initializer_list<const zn::RoutineModule*> extra) {
    // Only scene 0's address is replaced by the fixture; the extra modules are passed on as they
    // are.
    zt::use_game_routines({{kFirstScene, &first_scene}}, extra);
}

void RunLoopTest::run_frames(int n) {
    for (int i = 0; i < n; ++i) machine_run_frame();
}

void reset_console() {
    machine_reset();
    hw_reads = 0;
    status_toggle = 0;
}

void vdp_mode5() {
    vdp_control_write_word(0x8104);
    vdp_control_write_word(0x8F02);
}

// Unlike RunLoopTest, this loads no cartridge and makes no fiber.
void EngineTest::SetUp() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zt::reset_game_memory();
    reset_console();
    zt::use_game_routines({});
}

void rom_put(uint32_t address, const std::vector<uint8_t>& bytes) {
    std::memcpy(zn::rom_image + address, bytes.data(), bytes.size());
}

void rom_put_words(uint32_t address, const std::vector<uint16_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        // Words are stored high byte first: 0x1234 at address a puts 0x12 at a and 0x34 at a + 1.
        zn::rom_image[address + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
        zn::rom_image[address + 2 * i + 1] = static_cast<uint8_t>(words[i]);
    }
}

void start_sound_driver(const zt::SoundDriverImage& image) {
    // The image goes into the cartridge first, and the driver is then loaded and reset in that
    // order.
    rom_put(zt::SoundDriverImage::kRomAddress, image.bytes);
    Snd_LoadDriver();
    Snd_ResetDriver();
}
void start_sound_driver() { start_sound_driver(zt::SoundDriverImage()); }

// Builds the expected death-test output: the "[native] " prefix, the message and a newline, passed
// through zt::literal for EXPECT_EXIT's matcher.
std::string fatal(const std::string& message) { return zt::literal("[native] " + message + "\n"); }

}  // namespace et
