// The machine the fuzz targets feed: the fixture game (tests/fixture_game)
// set up as the program's start-up sets up a scripted live run, with every
// section registered in snapshot order, run for a few frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/state/state_registry.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// Sets the machine up once and runs the game to frame 3.
void machine_up();
// Runs the game on to the given frame.
void run_to(uint64_t frame);
// The snapshot of the game as it stands now.
Snapshot snapshot_now();
// Runs what uses the restored values without resuming the game fiber (whose
// stack holds return addresses no fuzzer may choose), cheaply: the VDP's data
// port and a DMA, the PSG latch, the pads, a frame of the Z80's bus and
// timers (the restored Z80 program itself is not run, and the extra sound
// machines stop), a sixteenth of the frame's sound and eight lines of the
// picture.
void exercise();
// A sixteenth of an audio frame in a live session: the DAC retimer's held
// writes into the queue, the queue, the FM chip and the PSG run through
// their restored values without the cost of a whole frame.
void sound_piece();

}  // namespace fuzz
