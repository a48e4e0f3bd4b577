// Records that the cartridge builds on its stack (a placement handed to a
// spawn routine, a temporary sprite record) are carved below A7, so they
// have game addresses that the routines they are handed to can store and
// pass on, and leave in work RAM the bytes the cartridge's frame leaves.
// A7 is restored when the record goes out of scope.
//
//   StackRecord placement(16);
//   zn::store16(placement.host() + 6, lifetime);
//   call_routine(spawn, 0, cls, x, y, placement.host());
#pragma once

#include <cstdint>

#include "runtime/cpu_context.h"
#include "runtime/memory.h"

class StackRecord {
public:
    explicit StackRecord(uint32_t bytes) : saved_a7_(zn::a7_get()), address_(zn::a7_alloc(bytes)) {}
    ~StackRecord() { zn::a7_set(saved_a7_); }
    StackRecord(const StackRecord&) = delete;
    StackRecord& operator=(const StackRecord&) = delete;

    uint32_t address() const { return address_; }
    uint8_t* host() const { return zn::host(address_); }

private:
    uint32_t saved_a7_;
    uint32_t address_;
};
