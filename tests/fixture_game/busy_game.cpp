/*
 * Sets the fixture game up as a busy frame. start_busy_game clears memory, loads a ROM, resets the
 * machine, the counters and the sound path, then runs a first frame on a fresh fiber. After that
 * it loads the busy picture and starts the busy sound driver, and it hooks busy_logic in last.
 */
#include "tests/fixture_game/busy_game.h"

#include <cstdlib>

#include "machine/machine_block.h"
#include "machine/sound/mixer.h"
#include "machine/run_loop.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "runner/frames/frame_hooks.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/busy_picture.h"
#include "tests/support/busy_sound_driver.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"

namespace fixture {

namespace {

void busy_logic() { zt::busy_driver_68k_writes(static_cast<uint32_t>(machine_frame())); }

}  // namespace

void start_busy_game() {
    // Every start makes a game fiber of its own.
    setenv("ZARN2_FIBER_ANYWHERE", "1", 1);
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
    // Clearing behaviour leaves on_logic null, so the first frame's logic pass makes no extra PSG
    // writes.
    behaviour = {};
    install();
    machine_reset();
    frame_counter = sync_counter = frame_tick_waits = 0;
    wake_counter = 0;
    vint_depth = 0;
    drawing_off = no_render = no_pixels = 0;

    const uint8_t empty_queue[4] = {};
    audio_queue_load(empty_queue, sizeof empty_queue);
    dac_retimer_m1 = snd_dac_retimer_default();
    m1_pending_writes.clear();
    machine_start_session(1);
    mixer_reset();

    machine_make_fiber();
    // The picture and driver come only after this frame, once EntryPoint has run its VDP set-up.
    machine_run_frame();  // EntryPoint sets the VDP up
    zt::load_busy_picture(machine.vdp);
    zt::start_busy_sound_driver();
    // Installed last, so each later logic pass adds PSG writes keyed to the frame number.
    behaviour.on_logic = busy_logic;
}

}  // namespace fixture
