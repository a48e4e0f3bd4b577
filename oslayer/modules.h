// The loaded modules of the process (the executable and its shared
// libraries): which one holds an address, its file and where it begins.
// Usable from a signal handler once os_self_path has been called.
#pragma once

#include <cstdint>

struct OsModule {
    uintptr_t base;    // the module's lowest loaded address (its first segment)
    const char* path;  // its file as the loader knows it; the executable's own path for the program
    bool is_self;      // the program's own executable
};

// The running program's path (from /proc/self/exe), read on the first call
// and kept; "" when it cannot be read.
const char* os_self_path();
// The module whose loaded segments hold `address`; false when none does.
bool os_module_of(uintptr_t address, OsModule* out);
// The executable's lowest segment address as linked (the address its linker
// map counts from); 0 when it cannot be read.
uintptr_t os_self_link_base();
