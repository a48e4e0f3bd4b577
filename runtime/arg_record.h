// Calls through stored 68000 addresses.
//
// A 68000 routine often calls a routine whose address it reads from memory:
// a handler slot of an object's class record, a routine address kept in
// work RAM, a table entry.  The recompiled call site reads the address, builds
// one ArgRecord per argument in the routine's parameter order and hands both
// to call_native, which finds the routine's dispatch thunk by address; the
// thunk turns the records back into the body's typed parameters and leaves
// the result in D0, which call_native returns.
//
// Shape of every such call site, written out or through a helper below:
//   1. read the routine address (zn::load32 of the slot), before anything
//      else;
//   2. build the records: a pointer argument with zn::arg_ptr, a value as
//      {value widened to 32 bits, null, 0} (signed bytes and words
//      sign-extended);
//   3. call_native(address, records, count);
//   4. use the result as the 68000 code used D0.
// Records live in the caller's frame until call_native returns.
#pragma once

#include <cstdint>
#include <type_traits>

namespace zn {

// One argument of a call through a stored address.
struct ArgRecord {
    uint32_t value;  // the argument as a 68000 long; for a pointer into game memory its game address; 0 with a host pointer
    void* host;      // null, or an argument object that lives in host memory
    uint32_t size;   // with a host pointer, the byte size of its pointee type (0 when the type gives none)
};
static_assert(sizeof(ArgRecord) == 24);

// Pointee sizes that the named call sites use.
inline constexpr uint32_t kPlayerRecordSize = 188;

// Fills a record from a pointer whose pointee type has `size` bytes: a null
// pointer or one into game memory (either work-RAM view, the ROM image, the
// players-3/4 RAM) becomes its game address; anything else is a host object
// passed by pointer.  Never fails.
ArgRecord& arg_ptr(ArgRecord& record, const void* p, uint32_t size);

// The same with the size taken from the pointer's type.  A byte pointer
// (or void) names no object type and gives size 0.
template <class T>
inline ArgRecord& arg_ptr(ArgRecord& record, T* p) {
    constexpr uint32_t size = [] {
        if constexpr (std::is_void_v<T> || sizeof(T) == 1)
            return 0u;
        else
            return static_cast<uint32_t>(sizeof(T));
    }();
    return arg_ptr(record, static_cast<const void*>(p), size);
}

// A plain value argument, widened to 32 bits (signed types sign-extend).
template <class T>
inline ArgRecord arg_value(T v) {
    return ArgRecord{static_cast<uint32_t>(v), nullptr, 0};
}

// Named call-site helpers.  call_stored_N reads the routine address from a
// game-memory long (slot) with zn::load32; call_addr_N is given the address.
// Each returns the routine's 32-bit result (D0 after the call).
uint32_t call_stored_1(const uint8_t* slot, const void* object);
uint32_t call_stored_4(const uint8_t* slot, const void* object, uint32_t v1, uint32_t v2, uint32_t v3);
uint32_t call_stored_5(const uint8_t* slot, const void* object, uint32_t v1, uint32_t v2, uint32_t v3,
                       uint32_t v4);
// The object is the caller's own type: a player record (188) or a
// 140-byte object.
uint32_t call_stored_6(const uint8_t* slot, const void* object, uint32_t v1, uint32_t v2, uint32_t v3,
                       uint32_t v4, uint32_t v5, uint32_t object_size = kPlayerRecordSize);
uint32_t call_addr_1(uint32_t address, const void* object);
// A value; a 10-byte record; the longs read at two places; a value.
uint32_t call_addr_5(uint32_t address, uint32_t v0, const void* record, const uint8_t* place2,
                     const uint8_t* place3, uint32_t v4);
// A 140-byte object; three values; two words, each sign-extended.
uint32_t call_addr_6(uint32_t address, const void* object, uint32_t v1, uint32_t v2, uint32_t v3, int16_t w4,
                     int16_t w5);

}  // namespace zn

// Calls the routine at a stored 68000 address with `count` argument records
// and returns D0 as the routine's dispatch thunk leaves it.  The address is
// taken to 24 bits and followed through up to four ROM jump stubs; fewer
// records than the routine has parameters are padded with zero records (the
// first such call of the process says so once); A7 is lowered for the call
// by the frame a 68000 caller would have pushed.  A routine address where no
// routine starts is fatal.
uint32_t call_native(uint32_t address, const zn::ArgRecord* records, int count);
