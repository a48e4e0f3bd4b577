// Memory at chosen places with no-access guard regions: the Linux form of
// reserving and committing memory at a preferred address.  The game fiber's
// stack is mapped this way, so that the return addresses and stack pointers
// saved inside a suspended fiber mean the same thing in every process.
#pragma once

#include <cstddef>
#include <cstdint>

// The system's page size (4,096 when the system reports nothing usable).
size_t os_page_size();

// Maps `bytes` of zeroed read-write private memory.  With a place, exactly
// there and never over an existing mapping; with none, anywhere.  Returns the
// base, or null with the system's error code in *error.
void* os_map_at(void* place, size_t bytes, unsigned long* error);
// Makes [p, p + bytes) inaccessible.  False with the error code on failure.
bool os_protect_none(void* p, size_t bytes, unsigned long* error);
void os_unmap(void* p, size_t bytes);

// Guard regions are noted so that a fault inside one can be told apart from
// any other bad access (the crash report calls it a stack overflow).  At most
// 16 are kept (one noted while all 16 are taken goes unnoted).  Threads may
// note and forget guards at the same time; the list is never reallocated,
// and os_in_guard reads it without waiting or taking a lock, as a signal
// handler may.
void os_note_guard(const void* low, size_t bytes);
bool os_in_guard(uintptr_t address);
// Forgets the guard noted at `low` (its memory is about to be unmapped).
void os_forget_guard(const void* low);
