// The machine the fuzz targets feed: the fixture game (tests/fixture_game)
// set up as the program's start-up sets up a scripted live run, with every
// section registered in snapshot order, run for a few frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/state_registry.h"

namespace fuzz {

// Sets the machine up once and runs the game to frame 3.
void machine_up();
// Runs the game on to the given frame.
void run_to(uint64_t frame);
// The snapshot of the game as it stands now.
Snapshot snapshot_now();
// The folder named by ZARN2_FUZZ_SEEDS, or null: a target asked for its
// seeds writes them there and ends.
const char* seed_folder();
void write_seed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes);
// Runs what uses the restored values without resuming the game fiber (whose
// stack holds return addresses no fuzzer may choose): the VDP's data port and
// a DMA, the PSG latch, the pads, a frame of the Z80's bus and timers (the
// restored Z80 program itself is not run), the frame's sound and the
// picture.
void exercise();

}  // namespace fuzz
