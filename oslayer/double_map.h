// One shared-memory object seen through two views that follow each other
// directly in the address space: a byte at offset o of the object appears
// at view + o and at view + size + o.  Game memory uses this to give both
// 32-bit spellings of a work-RAM address ($00FFxxxx and $FFFFxxxx) a host
// range of their own over the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// A new anonymous shared-memory object of `size` bytes (zero-filled), or -1.
int os_shared_memory_create(std::size_t size);
// Closes the object's descriptor; its views stay mapped and keep it alive.
void os_shared_memory_release(int fd);

// Maps the object twice at `place` and `place + size`, refusing to replace
// anything already mapped there.  Returns `place`, or null when either view
// cannot be placed (nothing is left mapped then).
uint8_t* os_map_twice_at(int fd, std::size_t size, void* place);

// Maps the object twice back to back wherever the system finds 2 x size
// free bytes.  The range is reserved first and both views are mapped over
// the reservation, so no other mapping can slip in between.  Returns the
// first view, or null.
uint8_t* os_map_twice_anywhere(int fd, std::size_t size);
