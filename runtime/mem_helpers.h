// Game-memory idioms of the 68000 code, each a fixed sequence of the checked
// accessors (runtime/memory.h): read-modify-writes (OR, AND, ADD, SUB with a
// memory destination), copies, post-increments, storing a routine's address,
// a pointer or a null pointer into a 32-bit slot, and following a stored
// pointer.  Every access of an idiom is classified, ordered and refused
// exactly as a single load or store would be: a helper's store looks at the
// cell tag again after its load, and a read-modify-write that fails on its
// store has already made its load (slow accesses are counted).
//
// p and q are host pointers into game memory (anything the accessors
// classify).  Every helper returns p unless said otherwise.  Arithmetic wraps
// at the width; a value contributes only its low bits.
#pragma once

#include <concepts>
#include <cstdint>

#include "runtime/memory.h"
#include "runtime/routine_list.h"

namespace zn {

// Copies: load q, store at p.
inline uint8_t* copy8(uint8_t* p, const uint8_t* q) { return store8(p, load8(q)); }
inline uint8_t* copy16(uint8_t* p, const uint8_t* q) { return store16(p, load16(q)); }
inline uint8_t* copy32(uint8_t* p, const uint8_t* q) { return store32(p, load32(q)); }

// OR and AND with a value.  (The value forms are templates over the integer
// type so that a literal 0 picks them and not the second-place forms.)
inline uint8_t* or8(uint8_t* p, std::integral auto v) { return store8(p, load8(p) | static_cast<uint32_t>(v)); }
inline uint8_t* or16(uint8_t* p, std::integral auto v) { return store16(p, load16(p) | static_cast<uint32_t>(v)); }
inline uint8_t* or32(uint8_t* p, std::integral auto v) { return store32(p, load32(p) | static_cast<uint32_t>(v)); }
// OR of two places: load p, load q, store their OR at p.
inline uint8_t* or16(uint8_t* p, const uint8_t* q) {
    uint32_t a = load16(p);
    return store16(p, a | load16(q));
}
inline uint8_t* and8(uint8_t* p, std::integral auto v) { return store8(p, load8(p) & static_cast<uint32_t>(v)); }
inline uint8_t* and16(uint8_t* p, std::integral auto v) { return store16(p, load16(p) & static_cast<uint32_t>(v)); }
inline uint8_t* and32(uint8_t* p, std::integral auto v) { return store32(p, load32(p) & static_cast<uint32_t>(v)); }

// ADD.
inline uint8_t* add32(uint8_t* p, std::integral auto v) { return store32(p, load32(p) + static_cast<uint32_t>(v)); }
// Long at p plus the word at q, sign-extended (the word is read first).
inline uint8_t* add32(uint8_t* p, const uint8_t* q) {
    int32_t w = static_cast<int16_t>(load16(q));
    return store32(p, load32(p) + static_cast<uint32_t>(w));
}
// Word at p plus the word at q (q read first).
inline uint8_t* add16(uint8_t* p, const uint8_t* q) {
    uint32_t w = load16(q);
    return store16(p, load16(p) + w);
}
// Word at p plus the byte at q, sign-extended to 16 bits (q read first).
inline uint8_t* add16_byte(uint8_t* p, const uint8_t* q) {
    int32_t b = static_cast<int8_t>(load8(q));
    return store16(p, load16(p) + static_cast<uint32_t>(b));
}

// SUB of a value.
inline uint8_t* sub8(uint8_t* p, std::integral auto v) { return store8(p, load8(p) - static_cast<uint32_t>(v)); }
inline uint8_t* sub16(uint8_t* p, std::integral auto v) { return store16(p, load16(p) - static_cast<uint32_t>(v)); }
inline uint8_t* sub32(uint8_t* p, std::integral auto v) { return store32(p, load32(p) - static_cast<uint32_t>(v)); }

// Post-increment: store the value + 1, return the old value.
inline uint8_t inc8(uint8_t* p) {
    uint8_t old = load8(p);
    store8(p, old + 1u);
    return old;
}
inline uint16_t inc16(uint8_t* p) {
    uint16_t old = load16(p);
    store16(p, old + 1u);
    return old;
}
inline uint32_t inc32(uint8_t* p) {
    uint32_t old = load32(p);
    store32(p, old + 1u);
    return old;
}
// inc8's form that returns p.
inline uint8_t* inc8_p(uint8_t* p) {
    inc8(p);
    return p;
}

// Stores the value the 68000 code stored when the running routine took the
// address of the routine whose host function (its wrapper, or the caller's
// own body) is given.  The value is found before anything is stored.
template <class Routine>
inline uint8_t* store_fn32(uint8_t* p, Routine routine) {
    return store32(p, fn_value(routine));
}

// Stores the game address of q (0 for null), keeping q's work-RAM spelling.
inline uint8_t* store_addr32(uint8_t* p, const void* q) {
    uint32_t a = addr(q);
    return store32(p, a);
}

// An integer stored into a pointer slot: only 0 may be stored, checked
// before any access.
[[noreturn]] void store_null32_refused(int32_t value);
inline uint8_t* store_null32(uint8_t* p, std::integral auto value) {
    if (static_cast<uint32_t>(value) != 0) store_null32_refused(static_cast<int32_t>(value));
    return store32(p, 0);
}

// Field access in the 68000's widths.  The unsigned reads are the loads;
// the signed ones extend the sign as the 68000 code did after its MOVE (a
// word read and EXT.L'ed, a long taken as signed).  The writes keep the low
// bits of any integer.  Game modules reach these through game/kit/fields.h.
inline uint8_t u8(const uint8_t* p) { return load8(p); }
inline uint16_t u16(const uint8_t* p) { return load16(p); }
inline uint32_t u32(const uint8_t* p) { return load32(p); }
inline int8_t s8(const uint8_t* p) { return static_cast<int8_t>(load8(p)); }
inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(load16(p)); }
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(load32(p)); }
inline void put8(uint8_t* p, std::integral auto v) { store8(p, static_cast<uint32_t>(v)); }
inline void put16(uint8_t* p, std::integral auto v) { store16(p, static_cast<uint32_t>(v)); }
inline void put32(uint8_t* p, std::integral auto v) { store32(p, static_cast<uint32_t>(v)); }

// A stored 68000 pointer as a host pointer (null for 0).
inline uint8_t* load_ptr(const uint8_t* p) { return host(load32(p)); }

// A byte pointer read with post-increment: returns the host pointer of the
// long at p and advances the stored long by one.
inline uint8_t* load_ptr_inc(uint8_t* p) {
    uint8_t* h = host(load32(p));
    store32(p, load32(p) + 1);
    return h;
}

}  // namespace zn
