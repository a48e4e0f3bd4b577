// The placement record of the runner state files: which executable wrote a
// file and where the three things lay that the saved game fiber's stack
// points into (the executable, the fiber's own stack and the work-RAM arena),
// with a hash of the stack-protection value the saved frames were made with.
// A state file loads only into a process whose record agrees.
//
// On Linux the executable's identity is taken from its ELF image: the build
// id (the linker's hash of the program's contents, folded to 32 bits) and the
// size of its loaded image; the load address is that of its first loaded
// segment (fixed, as the program is not position-independent).
#pragma once

#include <cstddef>
#include <cstdint>

// 48 bytes, little-endian, stored unchanged at byte 8 of every state file.
struct StatePlacement {
    uint32_t link_stamp;        // the executable's build id folded to 32 bits
    uint32_t image_size;        // bytes from its first loaded byte to its last
    uint64_t load_address;      // its first loaded byte
    uint64_t guard_hash;        // FNV-1a 64 of the stack-protection value's 8 bytes
    uint64_t fiber_stack_low;   // the game fiber's lowest usable stack address
    uint64_t fiber_stack_high;  // the address just above its stack
    uint64_t arena;             // the first work-RAM view
};
static_assert(sizeof(StatePlacement) == 48);
static_assert(offsetof(StatePlacement, load_address) == 8);
static_assert(offsetof(StatePlacement, guard_hash) == 16);
static_assert(offsetof(StatePlacement, arena) == 40);

// The running process's record with the three given addresses.
StatePlacement state_placement_make(uint64_t fiber_stack_low, uint64_t fiber_stack_high, uint64_t arena);
// The reason the saved record does not fit the current one (the first
// difference, in the order executable, load address, guard, fiber stack,
// arena), or null when they agree.
const char* state_placement_mismatch(const StatePlacement& saved, const StatePlacement& current);

// The executable's identity as read from its loaded image (read once).
struct ExeImage {
    uint32_t build_id_hash;   // 0 when the image carries no build id
    uint32_t image_size;
    uint64_t load_address;
};
ExeImage exe_image();
// The GNU build id among the notes of one PT_NOTE segment, folded to 32
// bits into *out; false when the notes hold none or run past `size`.
bool build_id_hash(const uint8_t* notes, size_t size, uint32_t* out);
