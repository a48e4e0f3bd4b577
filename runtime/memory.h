// Checked game-memory accessors: how every recompiled routine reads and
// writes the console's memory.
//
// Recompiled code computes with host pointers: a 68000 address is turned
// into a host pointer once with zn::host, offsets are added to the host
// pointer, and zn::addr turns it back only where a pointer is stored into
// game memory or passed through a stored-address call.  So every load and
// store gets a host pointer and finds out by itself what it points into:
//
//   game address           place                      byte order
//   $00000000              null reference             -
//   $00000001-$003FFFFF    ROM image (read-only)      big-endian
//   $00FE0000-$00FEFFFF    players-3/4 RAM            big-endian
//   $00FF0000-$00FFFFFF    work RAM, first view       per the cell map
//   $FFFF0000-$FFFFFFFF    work RAM, second view      per the cell map
//
// The console's bus ignores the top byte, and a 68000 short absolute address
// sign-extends to $FFFFxxxx, so the game holds work-RAM addresses in two
// spellings.  Each spelling has its own view of the same 64 KB (the views are
// back to back), and zn::addr gives each view back its own spelling, so a
// pointer the game stores, reloads and compares keeps the form it was made
// with.
//
// Classification of a host pointer p, in order:
//   1. work RAM (p - first view below $20000, either view): the tag of the
//      first byte decides.  The width's direct tag (0 byte, $20 word, $40
//      long) means a plain host access at p; anything else takes the slow
//      path of runtime/arena.h.
//   2. ROM image or players-3/4 RAM: big-endian bytes; a store into the ROM
//      is fatal.
//   3. p below $10000 as a number (a null 68000 pointer plus a field offset):
//      a load reads the ROM image at that offset, as the console's address 0
//      plus an offset is ROM; a store is fatal.
//   4. anything else is a host object of the recompiled code: host order.
// No accessor tests alignment; the accessors count nothing (the slow path
// does).  The loads return the value zero-extended; callers sign-extend
// where the 68000 instruction did.  Every store returns the pointer it was
// given, so a store can be chained into an expression.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/arena.h"

namespace zn {

// The paths that are not work RAM, out of line: ROM image, players-3/4 RAM,
// null references, host objects, and the fatal refusals.
uint8_t* host_slow(uint32_t address);
uint32_t addr_slow(const void* p);
uint32_t load_slow(const uint8_t* p, int width);
void store_slow(uint8_t* p, int width, uint32_t value);

// The host pointer of a game address; null for 0; fatal for an address
// outside the table above.
inline uint8_t* host(uint32_t address) {
    uint32_t high = address >> 16;
    if (high == 0x00FF) return ram_base + (address & 0xFFFF);
    if (high == 0xFFFF) return ram_base + kRamSize + (address & 0xFFFF);
    return host_slow(address);
}

// The game address of a host pointer; 0 for null; fatal for a pointer
// outside game memory.
inline uint32_t addr(const void* p) {
    uintptr_t d = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(ram_base);
    if (d < kRamSize) return 0x00FF0000u + static_cast<uint32_t>(d);
    if (d < 2 * kRamSize) return 0xFFFF0000u + static_cast<uint32_t>(d - kRamSize);
    return addr_slow(p);
}

namespace detail {

// Offset into work RAM when p lies in either view, else -1.  One
// subtraction and one unsigned compare.
inline int32_t ram_offset(const uint8_t* p) {
    uintptr_t d = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(ram_base);
    return d < 2 * kRamSize ? static_cast<int32_t>(d & 0xFFFF) : -1;
}

}  // namespace detail

inline uint8_t load8(const uint8_t* p) {
    int32_t o = detail::ram_offset(p);
    if (o >= 0) [[likely]] {
        if (cell_map[o] == 0) return *p;
        return static_cast<uint8_t>(slow_load(static_cast<uint32_t>(o), 1));
    }
    return static_cast<uint8_t>(load_slow(p, 1));
}

inline uint16_t load16(const uint8_t* p) {
    int32_t o = detail::ram_offset(p);
    if (o >= 0) [[likely]] {
        if (cell_map[o] == 0x20) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        return static_cast<uint16_t>(slow_load(static_cast<uint32_t>(o), 2));
    }
    return static_cast<uint16_t>(load_slow(p, 2));
}

inline uint32_t load32(const uint8_t* p) {
    int32_t o = detail::ram_offset(p);
    if (o >= 0) [[likely]] {
        if (cell_map[o] == 0x40) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        return slow_load(static_cast<uint32_t>(o), 4);
    }
    return load_slow(p, 4);
}

inline uint8_t* store8(uint8_t* p, uint32_t value) {
    int32_t o = detail::ram_offset(p);
    if (o >= 0) [[likely]] {
        if (cell_map[o] == 0)
            *p = static_cast<uint8_t>(value);
        else
            slow_store(static_cast<uint32_t>(o), 1, value);
        return p;
    }
    store_slow(p, 1, value);
    return p;
}

inline uint8_t* store16(uint8_t* p, uint32_t value) {
    int32_t o = detail::ram_offset(p);
    if (o >= 0) [[likely]] {
        if (cell_map[o] == 0x20) {
            uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(p, &v, 2);
        } else {
            slow_store(static_cast<uint32_t>(o), 2, value);
        }
        return p;
    }
    store_slow(p, 2, value);
    return p;
}

inline uint8_t* store32(uint8_t* p, uint32_t value) {
    int32_t o = detail::ram_offset(p);
    if (o >= 0) [[likely]] {
        if (cell_map[o] == 0x40)
            std::memcpy(p, &value, 4);
        else
            slow_store(static_cast<uint32_t>(o), 4, value);
        return p;
    }
    store_slow(p, 4, value);
    return p;
}

}  // namespace zn
