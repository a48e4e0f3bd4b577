/*
 * Gives each run-loop test a freshly reset game: game memory and a cartridge with the game's
 * vectors, the fixture's routines installed, the machine reset, every counter and recorded list
 * emptied, and a new game fiber. It also reads the fixture's work-RAM counters.
 */
#include "tests/runloop/game_fixture.h"

#include <cstdlib>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/frames/run_state.h"
#include "runtime/memory.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/runloop/wrapped_calls.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"

namespace rl {

namespace {
// Every test makes a game fiber of its own; none can be at the fixed place
// more than once in a process.
const bool anywhere = setenv("ZARN2_FIBER_ANYWHERE", "1", 1) == 0;
}  // namespace

void GameTest::SetUp() {
    // Fails the test if the fiber setting could not be put in the environment before any fiber was
    // made.
    ASSERT_TRUE(anywhere);
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
    fixture::behaviour = {};
    fixture::install();
    machine_reset();
    frame_counter = sync_counter = frame_tick_waits = 0;
    wake_counter = 0;
    vint_depth = 0;
    session_live = drawing_off = no_render = no_pixels = 0;
    run_forced_input = false;
    run_flip_frame = 0;
    events.clear();
    queued.clear();
    pump_muted.clear();
    after_frame_hook = nullptr;
    // Made last, so the fiber starts from the reset machine and the zeroed run values.
    machine_make_fiber();
}

void GameTest::TearDown() { fixture::behaviour = {}; }

void GameTest::run_frames(int n) {
    for (int i = 0; i < n; ++i) machine_run_frame();
}

uint32_t logic_passes() { return zn::load32(zn::host(fixture::kLogicPasses)); }
uint32_t vint_count() { return zn::load32(zn::host(fixture::kVintCount)); }

}  // namespace rl
