// The console machine's share of the snapshot registry: the sections that
// turn the game fiber, MachineBlock and the main sound state into bytes and
// back, the machine's "platform" values, and the order in which all of it is
// registered (which is the order of the sections in every snapshot):
//
//   "fiber"      the suspended game fiber (a FiberSnapshot)
//   "arena", "players34"   game memory
//   "machine"    MachineBlock, 91,672 bytes, host pointers written as zero
//   "platform"   the machine's run values and the port, timer and chip
//                mirrors (40 ranges), then the 16:9 view's values; the
//                values used as indexes or counts are checked on load
//   "sound"      in a live session: the main FM chip, the main PSG, the timed
//                write queue and the main DAC retimer with its pending writes
//   extra range  frame_tick_waits
//   load hook    the palettes rebuilt from CRAM
//
// Every callback follows the registry's contract: save(null, 0) gives the
// size the save needs, a smaller capacity gives 0; load gives non-zero when
// it took the bytes.
#pragma once

#include <cstdint>

// "fiber": the game fiber's snapshot; the load succeeds only into the same
// fiber at the same place.
uint64_t machine_fiber_save(void* dst, uint64_t capacity);
int machine_fiber_load(const void* src, uint64_t count);
// Each section's check (the snapshot registry's check callback): null when
// its load will take the bytes, else why not.
const char* machine_fiber_check(const void* src, uint64_t count);

// "machine": the whole block.  The saved image holds zero in place of the
// host words (the VDP's two callbacks with their user words, vdp_self, the
// Z80 core's four callbacks and its bus context), so two images of one state
// are byte-identical in any process; a load keeps the live host words.  The
// check refuses an image of another size or with values the machine never
// holds (CRAM, VSRAM, the sprite carries and flags, the command code, the
// Z80 bank, bus lines and core).
inline constexpr uint64_t kMachineImageSize = 91672;
uint64_t machine_block_save(void* dst, uint64_t capacity);
int machine_block_load(const void* src, uint64_t count);
const char* machine_block_check(const void* src, uint64_t count);

// "sound": four parts, each a u32 byte count and its bytes (the FM chip's
// own saved form, the PSG's, the queue's and the retimer's).  Empty outside
// a live session; an empty section loads only outside one, and a non-empty
// one only inside.
uint64_t machine_sound_save(void* dst, uint64_t capacity);
int machine_sound_load(const void* src, uint64_t count);
const char* machine_sound_check(const void* src, uint64_t count);
