// What the AddressSanitizer build of the tests must be told about the game
// fiber, and the raw memory operations on fiber stacks.
//
// The fiber's stack holds the sanitizer's redzones (poisoned bytes around
// each frame's locals) while frames live on it.  A snapshot copies that
// stack byte for byte, a restore writes it back under frames laid out
// differently, and the stack measures scan and paint it: those copies go
// past the sanitizer (plain string instructions it neither instruments nor
// intercepts), and a restored stack is unpoisoned whole.  Each switch
// between the thread and the fiber is announced with the sanitizer's
// fiber-switch calls, so that it knows which stack is running; while the
// fiber runs, the thread's stack (whose frames still hold pointers) is a
// root of the leak check, for an exit taken on the fiber.
//
// In every other build the announcements are empty and the raw operations
// are the same string instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ZN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZN_ASAN 1
#endif
#endif

#ifdef ZN_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace zn {

// Copies n bytes (which may hold redzones) from src to dst.
inline void raw_copy(void* dst, const void* src, size_t n) {
    asm volatile("rep movsb" : "+D"(dst), "+S"(src), "+c"(n) : : "memory");
}

// Fills n bytes at dst with a byte.
inline void raw_fill(void* dst, uint8_t byte, size_t n) {
    asm volatile("rep stosb" : "+D"(dst), "+c"(n) : "a"(byte) : "memory");
}

// The first byte in [p, end) that is not `byte`, or end.
inline const uint8_t* raw_find_other(const uint8_t* p, const uint8_t* end, uint8_t byte) {
    if (p >= end) return end;
    size_t n = size_t(end - p);
    const uint8_t* at = p;
    bool all_equal;
    // repe scasb stops one past the first differing byte (the zero flag
    // clear), or at the end with every byte equal (set).
    asm volatile("repe scasb" : "+D"(at), "+c"(n), "=@ccz"(all_equal) : "a"(byte) : "memory");
    return all_equal ? end : at - 1;
}

// Marks a stack region as addressable again (its frames are gone).
inline void stack_unpoison(uintptr_t low, uintptr_t high) {
#ifdef ZN_ASAN
    if (high > low) __asan_unpoison_memory_region(reinterpret_cast<void*>(low), high - low);
#else
    (void)low;
    (void)high;
#endif
}

// Before a switch to the stack [bottom, bottom + size): *fake receives the
// switching side's fake stack, which it hands to fiber_switch_finish when it
// runs again.
inline void fiber_switch_start(void** fake, const void* bottom, size_t size) {
#ifdef ZN_ASAN
    __sanitizer_start_switch_fiber(fake, bottom, size);
#else
    (void)fake;
    (void)bottom;
    (void)size;
#endif
}

// On the stack just switched to: the side's own fake stack (null on its
// first run) in, the stack it came from out (either out may be null).
inline void fiber_switch_finish(void* fake, const void** bottom_old, size_t* size_old) {
#ifdef ZN_ASAN
    __sanitizer_finish_switch_fiber(fake, bottom_old, size_old);
#else
    (void)fake;
    (void)bottom_old;
    (void)size_old;
#endif
}

// The thread's stack as a root of the leak check while the fiber runs.
inline void leak_root_add(const void* bottom, size_t size) {
#ifdef ZN_ASAN
    if (bottom && size) __lsan_register_root_region(bottom, size);
#else
    (void)bottom;
    (void)size;
#endif
}

inline void leak_root_remove(const void* bottom, size_t size) {
#ifdef ZN_ASAN
    if (bottom && size) __lsan_unregister_root_region(bottom, size);
#else
    (void)bottom;
    (void)size;
#endif
}

}  // namespace zn
