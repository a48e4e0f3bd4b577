// The base pointer for reading a record's fields through a stored reference
// that may be null.
//
// The 68000 code reads a field through a null reference as it reads any
// other: at address 0 plus the field's offset, the cartridge's first bytes,
// and the checked loads give the same bytes for a null pointer plus an
// offset.  But C++ adds no offset to a null pointer, so code that may read
// fields through a null reference takes its base from here: the ROM image's
// start stands for address 0 (zn::addr gives 0 for it again, and a store
// through it is refused as one into the ROM).
#pragma once

#include <cstdint>

#include "runtime/memory.h"

namespace zn {

inline uint8_t* field_base(uint32_t address) { return address ? host(address) : rom_image; }
inline const uint8_t* field_base(const uint8_t* p) { return p ? p : rom_image; }

}  // namespace zn
