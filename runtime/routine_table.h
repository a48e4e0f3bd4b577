// The routine tables and the two ways across between 68000 addresses and
// native routines.
//
// Every recompiled routine has a body, a wrapper and a dispatch thunk (made
// from the module routine lists, runtime/routine_list.h).  Three read-only
// tables tie them to the cartridge's addresses:
//   RoutineEntry    {host function, routine address}: every wrapper in
//                   ascending address order, then every body in the same
//                   order; all host functions distinct.
//   DispatchEntry   {routine address, parameter count, dispatch thunk},
//                   sorted by address: what call_native runs.
//   AddrTakenEntry  {taker, target, value}: the 32-bit value the 68000 code
//                   of routine `taker` stores when it takes the address of
//                   routine `target` (often a low-ROM jump stub rather than
//                   the target's own address).
// A program assembles them once, from the modules it links: the game's own
// list (game/routine_modules.cpp) unless routines_use installed another set
// first (test programs install fixture modules).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zn {

struct ArgRecord;

// A routine's host function (wrapper or body) as a plain code address.
using HostFn = void (*)();
// A dispatch thunk: the routine's parameter-count records in, D0 out.
using DispatchThunk = uint32_t (*)(const ArgRecord* records);

struct RoutineEntry {
    HostFn function;
    uint64_t address;  // 24 bits used
};

struct DispatchEntry {
    uint32_t address;
    uint32_t params;  // the body's parameter count, 0 to 16
    DispatchThunk thunk;
};

struct AddrTakenEntry {
    uint32_t taker;
    uint32_t target;
    uint32_t value;
};

// One routine of a module's list, as the list macros make it.
struct RoutineRow {
    uint32_t address;
    uint32_t params;
    HostFn wrapper;
    HostFn body;
    DispatchThunk thunk;
    const char* name;  // kept only for routines that take no stack call
};

// What one game module contributes: its routines and the addresses its
// routines take.
struct RoutineModule {
    const char* name;
    const RoutineRow* routines;
    uint32_t routine_count;
    const AddrTakenEntry* taken;
    uint32_t taken_count;
};

// Builds the tables from the given modules, replacing any built before, and
// re-arms the one-time folding check.  A routine address listed twice is
// fatal.  Tables are otherwise built on first use from the modules the
// program hands in (runtime_hooks.routine_modules; none when it is empty).
void routines_use(const RoutineModule* const* modules, size_t count);

// The assembled tables (built on first use).
const RoutineEntry* routine_table(size_t* count);
const DispatchEntry* dispatch_table(size_t* count);
const AddrTakenEntry* addr_taken_table(size_t* count);

// The value to store when the running routine (the current-routine word)
// takes the address of the routine whose host function is given: its
// wrapper, or the caller's own body when it takes its own address.  Fatal
// for a host function that is no routine's and for a pair the 68000 code
// never took.  The first call runs check_folding.
uint32_t fn_value(HostFn function);
template <class R, class... A>
inline uint32_t fn_value(R (*function)(A...)) {
    return fn_value(reinterpret_cast<HostFn>(function));
}

// Once per table set: fatal when two routine-table records of different
// addresses share one host function (identical code folded by the build).
void check_folding();

// The game's frame wait as the frame-wait wrappers and thunks reach it: the
// console machine's machine_wait_vblank, which the program puts in at
// start-up, unless a test put its own in.
using FrameWaitFn = void (*)();
void frame_wait();
FrameWaitFn set_frame_wait(FrameWaitFn wait);  // returns the one replaced

// The guard of a reference parameter of a dispatch thunk: the game address
// of the word or long (0: nothing to copy back) and its host-order copy.
// Its release stores the copy back with zn::store16 or zn::store32.
template <class T>
struct WriteBack;
void write_back16(WriteBack<uint16_t>* guard);
void write_back32(WriteBack<uint32_t>* guard);

template <class T>
struct WriteBack {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    uint32_t address;
    T value;
    WriteBack(uint32_t address_, T value_) : address(address_), value(value_) {}
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;
    ~WriteBack() {
        if constexpr (sizeof(T) == 2)
            write_back16(this);
        else
            write_back32(this);
    }
};

}  // namespace zn
