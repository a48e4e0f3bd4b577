// Stand-in until the snapshot registry keeps its registrations: start-up's
// registrations are accepted and forgotten.
#include "runner/state_registry.h"

void state_add_range(const char*, void*, uint64_t) {}
void state_add_section(const char*, StateSaveFn, StateLoadFn) {}
void state_add_extra(void*, uint64_t) {}
void state_add_load_hook(StateLoadHook) {}
