// The console machine's sections registered on their own, as start-up
// registers them, over the mapped arena, with a game fiber that tests can
// step: each step changes work RAM, VRAM, a Z80 register and a counter kept
// on the fiber's own stack, then waits for the next step.
#pragma once

#include <cstdint>
#include <vector>

namespace zt {

// Forgets every registration, maps the arena (once), clears game memory and
// the machine's block and run values, puts sentinel host words into the
// block (the callbacks a reset would set), and registers the machine's
// sections.  The session is made live when asked, with the main sound reset.
// The game fiber exists from then on (a snapshot's "fiber" section loads
// only into a fiber).
void register_machine_sections(bool live_session);

// The game fiber of this process (made once, at the game fiber's fixed place,
// not started) and the converted thread.
void ensure_game_fiber();
// Runs the fiber for one step and returns the step count it has reached.
uint64_t step_game_fiber();

// The host words register_machine_sections puts into the block.
extern void* const kSentinelDmaRead;
extern void* const kSentinelCram;
extern void* const kSentinelZ80Read;

// Puts distinctive values into every part of the machine's state that the
// sections hold (work RAM, the cell map, the block, the platform values, the
// main sound); `seed` varies them.
void fill_machine_state(uint8_t seed);

}  // namespace zt
