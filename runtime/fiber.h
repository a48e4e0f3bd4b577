// The game fiber's coroutine layer.
//
// The cartridge's program is one endless loop that waits for V-blank in the
// middle of its logic, so it runs on a coroutine of the main thread with a
// stack of its own: the run loop resumes the fiber once per frame and the
// game's frame wait switches back.  This layer converts the main thread,
// creates fibers inside one mapping at a chosen place behind a no-access
// guard, switches strictly between the thread and a created fiber, and saves
// and restores a suspended fiber byte for byte (the snapshot section
// "fiber").
//
// The switch is our own x86-64 context swap (fiber_context.cpp): no system
// call, nothing of a shared library on the fiber's stack.  A suspended fiber
// holds only addresses of the (non-PIE) executable, of its own stack, which
// sits at a fixed place, and of game memory, so its snapshot can be restored
// into the same fiber of another process of the same executable.
//
// Only the main thread uses this layer; the fiber runs only while the thread
// waits inside fiber_switch.
#pragma once

#include <cstddef>
#include <cstdint>

// The registers a suspended side keeps while the other runs: the
// callee-saved registers of the System V x86-64 ABI plus the SSE and x87
// control words.  This record is also the "context" of a FiberSnapshot, so
// its layout is part of the snapshot format (72 bytes, little-endian):
//
//   offset  bytes  field
//        0      8  rip     where the side continues: the swap's resume point
//                          (fiber_context_resume_point) for a side that has
//                          switched away, the entry stub
//                          (fiber_context_entry_point) for a fiber that has
//                          not started yet
//        8      8  rsp     the stack pointer; for a side that switched away
//                          it points at the return address into the caller
//                          of the swap
//       16      8  rbp
//       24      8  rbx
//       32      8  r12     (for a fiber that has not started: its coroutine
//                          object, which the entry stub hands on)
//       40      8  r13
//       48      8  r14
//       56      8  r15
//       64      4  mxcsr   SSE control and status (rounding, exception masks)
//       68      2  fpucw   x87 control word
//       70      2  zero
struct FiberContext {
    uint64_t rip;
    uint64_t rsp;
    uint64_t rbp;
    uint64_t rbx;
    uint64_t r12;
    uint64_t r13;
    uint64_t r14;
    uint64_t r15;
    uint32_t mxcsr;
    uint16_t fpucw;
    uint16_t zero;
};
static_assert(sizeof(FiberContext) == 72, "the context record is part of the snapshot format");

// The coroutine object of a created fiber.  It sits at the base of the
// fiber's mapping (so at the fixed place), never on a stack.
struct FiberCoroutine;

using FiberEntry = void (*)(uintptr_t argument);

// One record per fiber (the converted thread has one too), allocated zeroed
// on the heap; a created fiber's record is freed by fiber_delete.
struct Fiber {
    uint32_t magic;            // "RBIF" in memory (kFiberMagic)
    uint32_t is_thread;        // 1 for the converted thread, 0 for a created fiber
    FiberCoroutine* coroutine; // none for the thread
    FiberEntry entry;
    uintptr_t argument;
    uintptr_t alloc_base;      // the fiber's one mapping
    size_t alloc_size;
    size_t header_size;        // coroutine object, rounded up to whole pages
    size_t page_size;
    size_t guard_size;         // no access, between the header and the stack
    uintptr_t stack_low;       // the usable stack is [stack_low, stack_high)
    uintptr_t stack_high;
};

inline constexpr uint32_t kFiberMagic = 0x46494252;          // "RBIF"
inline constexpr uint32_t kFiberSnapshotMagic = 0x46534E50;  // "PNSF"
inline constexpr uint32_t kFiberSnapshotVersion = 1;
// The fixed place of the game fiber's mapping.
inline constexpr uintptr_t kGameFiberPlace = 0x3D0000000000;

// FiberSnapshot, the saved form of a suspended fiber (little-endian):
//
//   offset  bytes        field
//        0      4        magic "PNSF"
//        4      4        version, 1
//        8      8        stack low of the fiber
//       16      8        stack high of the fiber
//       24      8        copy start: the lowest stack address saved
//       32      8        copy length: stack high minus copy start
//       40      8        context size, 72 (sizeof(FiberContext))
//       48     72        the suspended fiber's FiberContext
//      120     length    the stack bytes from copy start up to stack high
//
// Copy start is the saved stack pointer minus 256 (the area just below the
// stack pointer is kept too), but not below stack low.
inline constexpr size_t kFiberSnapshotHeader = 48;
inline constexpr size_t kFiberSnapshotFixed = kFiberSnapshotHeader + sizeof(FiberContext);
inline constexpr uint64_t kFiberSnapshotBelowSp = 256;

// Makes the calling thread a fiber (once; a second call gives the same
// record).  Refuses to run, with the fiber report, when the process runs
// with user-mode hardware shadow stacks, which this switch cannot keep in
// step.  Null only when the record cannot be allocated.
Fiber* fiber_convert_thread();
// The place at which the next fiber_create maps its stack (null: anywhere).
void fiber_set_stack_place(void* place);
// The game fiber's place: kGameFiberPlace, or null (anywhere) when the
// environment variable ZARN2_FIBER_ANYWHERE is set (read once).
void* fiber_game_stack_place();
// A suspended fiber that has not started; its first resume runs
// entry(argument).  The larger byte count is the stack size asked for.  Null
// for a null entry or when the memory cannot be had.  When the place is
// taken it says so once on stderr and maps the fiber anywhere.
Fiber* fiber_create(size_t size_a, size_t size_b, FiberEntry entry, uintptr_t argument);
// Unmaps a created fiber that is not running and frees its record; a
// suspended fiber's unfinished frames are simply dropped.  Nothing for null;
// the converted thread and the running fiber end the process.
void fiber_delete(Fiber* fiber);
// Switches from the current fiber to target: the thread resumes a created
// fiber, a running fiber switches back to the thread.  Returns when the
// calling side is resumed.  A null or already-current target does nothing.
void fiber_switch(Fiber* target);
// The fiber now running (the thread's record while the thread runs).
Fiber* fiber_current();
// Stack low and stack high of a created fiber (either out may be null): 0, or
// -1 for a null record, a wrong magic or the thread's record.
int fiber_stack_bounds(const Fiber* fiber, uintptr_t* low, uintptr_t* high);

// The byte count fiber_snapshot_save would write now; 0 when the fiber is
// not a suspended created fiber or its saved stack pointer lies outside its
// stack.
size_t fiber_snapshot_bound(const Fiber* fiber);
// Writes the FiberSnapshot into buffer; its size, or 0 under the conditions
// of the bound, for a null buffer or a capacity too small.
size_t fiber_snapshot_save(const Fiber* fiber, void* buffer, size_t capacity);
// Restores a snapshot into the same fiber.  0, or an error code that leaves
// the fiber untouched:
//   -1  not a suspended created fiber, or no blob;
//   -2  not a snapshot of this format (size, magic, version, context size,
//       length field);
//   -3  a snapshot of a fiber whose stack lies elsewhere;
//   -4  its copy range or its context does not fit its stack.
// The three snapshot operations on the running fiber end the process.
int fiber_snapshot_load(Fiber* fiber, const void* blob, size_t size);
// The code fiber_snapshot_load would give, without loading anything.
int fiber_snapshot_check(const Fiber* fiber, const void* blob, size_t size);

// The fiber report: "[fiber] FATAL: %s" on stderr, then the process ends
// through the normal exit path with code 5 (abort when that path itself
// fails again).
[[noreturn]] void fiber_fatal(const char* message);

// The context swap (fiber_context.cpp): saves the calling side into save,
// continues the side held in load.  Returns when save is continued.
extern "C" void fiber_context_swap(FiberContext* save, const FiberContext* load);
// The two addresses a saved context may continue at.
extern "C" char fiber_context_resume_point[];
extern "C" char fiber_context_entry_point[];
