// The named call-site helpers of stored-address calls.
#include "runtime/arg_record.h"
#include "runtime/memory.h"

namespace zn {

namespace {

// Pointee sizes of these call sites' object arguments.
constexpr uint32_t kCallAddr5RecordSize = 10;
// Pointee size of call_stored_5's object argument.
constexpr uint32_t kObject108Size = 108;
// Pointee size of call_addr_6's object argument; call_stored_6 takes its size from the caller
// instead.
constexpr uint32_t kObject140Size = 140;

}  // namespace

uint32_t call_stored_1(const uint8_t* slot, const void* object) {
    // The routine address is read from the slot first, before any record is built, following the
    // call-site shape of runtime/arg_record.h.
    uint32_t address = load32(slot);
    ArgRecord r[1];
    // A game-memory object becomes its game address; a host object travels as a pointer sized as a
    // 188-byte player record.
    arg_ptr(r[0], object, kPlayerRecordSize);
    return call_native(address, r, 1);
}

uint32_t call_stored_4(const uint8_t* slot, const void* object, uint32_t v1, uint32_t v2, uint32_t v3) {
    uint32_t address = load32(slot);
    ArgRecord r[4];
    arg_ptr(r[0], object, kPlayerRecordSize);
    // v1 to v3 are already 32-bit, so arg_value passes them through unchanged.
    r[1] = arg_value(v1);
    r[2] = arg_value(v2);
    r[3] = arg_value(v3);
    return call_native(address, r, 4);
}

uint32_t call_stored_5(const uint8_t* slot, const void* object, uint32_t v1, uint32_t v2, uint32_t v3,
                       uint32_t v4) {
    uint32_t address = load32(slot);
    ArgRecord r[5];
    arg_ptr(r[0], object, kObject108Size);
    r[1] = arg_value(v1);
    r[2] = arg_value(v2);
    r[3] = arg_value(v3);
    r[4] = arg_value(v4);
    return call_native(address, r, 5);
}

uint32_t call_stored_6(const uint8_t* slot, const void* object, uint32_t v1, uint32_t v2, uint32_t v3,
                       uint32_t v4, uint32_t v5, uint32_t object_size) {
    // object_size defaults to the player-record size; a caller passing a 140-byte object names
    // that size here.
    uint32_t address = load32(slot);
    ArgRecord r[6];
    arg_ptr(r[0], object, object_size);
    r[1] = arg_value(v1);
    r[2] = arg_value(v2);
    r[3] = arg_value(v3);
    r[4] = arg_value(v4);
    r[5] = arg_value(v5);
    return call_native(address, r, 6);
}

// Same records as call_stored_1, but the caller already holds the address, so nothing is loaded.
uint32_t call_addr_1(uint32_t address, const void* object) {
    ArgRecord r[1];
    arg_ptr(r[0], object, kPlayerRecordSize);
    return call_native(address, r, 1);
}

uint32_t call_addr_5(uint32_t address, uint32_t v0, const void* record, const uint8_t* place2,
                     const uint8_t* place3, uint32_t v4) {
    ArgRecord r[5];
    r[0] = arg_value(v0);
    arg_ptr(r[1], record, kCallAddr5RecordSize);
    // The longs at place2 and place3 are read here, at call time, and passed as values rather than
    // as pointers.
    r[2] = arg_value(load32(place2));
    r[3] = arg_value(load32(place3));
    r[4] = arg_value(v4);
    return call_native(address, r, 5);
}

uint32_t call_addr_6(uint32_t address, const void* object, uint32_t v1, uint32_t v2, uint32_t v3, int16_t w4,
                     int16_t w5) {
    ArgRecord r[6];
    arg_ptr(r[0], object, kObject140Size);
    r[1] = arg_value(v1);
    r[2] = arg_value(v2);
    r[3] = arg_value(v3);
    // Casting an int16_t to uint32_t sign-extends it: a w4 of -2 becomes $FFFFFFFE.
    r[4] = arg_value(w4);
    r[5] = arg_value(w5);
    return call_native(address, r, 6);
}

}  // namespace zn
