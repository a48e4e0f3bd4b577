// What the native game still needs of the 68000's register state.  Routines
// pass arguments and results as host values; only these three survive:
//   d0       the data register in which a routine called through a stored
//            68000 address leaves its result.  Only the dispatch thunks
//            write it (besides a snapshot restore and the save and restore
//            around the V-int call).
//   routine  the current-routine word: the 68000 address (top byte 0) of the
//            innermost running routine, 0 before the first.  Every wrapper
//            and dispatch thunk keeps it; zn::fn_value is its one reader.
//   a7       the 68000 stack pointer, a work-RAM address: some routines keep
//            frames in work RAM below it, and a call through a stored
//            address lowers it by the frame the 68000 caller would push.
// One thread (the main thread and the game fiber, a coroutine of it), so
// nothing here is atomic.
#pragma once

#include <cstdint>

namespace zn {

struct CpuContext {
    uint32_t d0;
    uint32_t routine;
    uint32_t a7;
};

extern CpuContext cpu;

inline uint32_t a7_get() { return cpu.a7; }
inline void a7_set(uint32_t a7) { cpu.a7 = a7; }
// Lowers A7 by `bytes` rounded up to even, as a 68000 frame would be, and
// returns the new A7 (the frame's 68000 address).
inline uint32_t a7_alloc(uint32_t bytes) {
    cpu.a7 -= (bytes + 1) & ~1u;
    return cpu.a7;
}

inline uint32_t d0_get() { return cpu.d0; }
inline void d0_set(uint32_t d0) { cpu.d0 = d0; }

}  // namespace zn
