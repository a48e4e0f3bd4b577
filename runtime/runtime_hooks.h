// What the runtime asks of the program around it, as a table of functions
// the program fills at start-up: the snapshot registry's registration calls
// and the game's list of routine modules.  The runtime knows neither the
// runner nor the game; a program that leaves an entry empty has no registry
// (registration does nothing) or no game modules (the routine tables start
// empty unless routines_use installs a set).
#pragma once

#include <cstddef>
#include <cstdint>

// Save callback: writes at most `capacity` bytes at dst and returns the count
// written; with dst null and capacity 0 it returns the count it would write.
using StateSaveFn = uint64_t (*)(void* dst, uint64_t capacity);
// Load callback: non-zero for success.
using StateLoadFn = int (*)(const void* src, uint64_t bytes);
// Check callback: null when a section's saved bytes hold only values the
// section's owner can take back (its load will not fail and no value it
// restores can send a later step outside its tables), else the reason they
// are refused.  It changes nothing.
using StateCheckFn = const char* (*)(const void* src, uint64_t bytes);
using StateLoadHook = void (*)();

namespace zn {
struct RoutineModule;
}

struct RuntimeHooks {
    // The snapshot registry (its meaning is the registry's own).
    void (*state_add_range)(const char* name, void* pointer, uint64_t bytes);
    void (*state_add_section)(const char* name, StateSaveFn save, StateLoadFn load);
    void (*state_add_check)(const char* name, StateCheckFn check);
    void (*state_add_extra)(void* pointer, uint64_t bytes);
    void (*state_add_load_hook)(StateLoadHook hook);
    // The game's routine modules, in the game's order.
    const zn::RoutineModule* const* (*routine_modules)(size_t* count);
};

// Empty until the program fills it (before anything registers state or
// builds the routine tables).
extern RuntimeHooks runtime_hooks;

// The registration calls of the runtime and the console model: each goes to
// the registry when the program has one.
inline void state_register_range(const char* name, void* pointer, uint64_t bytes) {
    if (runtime_hooks.state_add_range) runtime_hooks.state_add_range(name, pointer, bytes);
}
inline void state_register_section(const char* name, StateSaveFn save, StateLoadFn load) {
    if (runtime_hooks.state_add_section) runtime_hooks.state_add_section(name, save, load);
}
inline void state_register_check(const char* name, StateCheckFn check) {
    if (runtime_hooks.state_add_check) runtime_hooks.state_add_check(name, check);
}
inline void state_register_extra(void* pointer, uint64_t bytes) {
    if (runtime_hooks.state_add_extra) runtime_hooks.state_add_extra(pointer, bytes);
}
inline void state_register_load_hook(StateLoadHook hook) {
    if (runtime_hooks.state_add_load_hook) runtime_hooks.state_add_load_hook(hook);
}
