// Stand-in until the machine's own snapshot sections are registered: only
// game memory's sections exist.
#include "machine/run_loop.h"
#include "runtime/arena.h"

void machine_register_state() { zn::register_arena(); }
