// Stand-in until game memory is mapped twice at its fixed place: work RAM is
// one zeroed 128 KB block here, so the two views are not yet the same memory
// (no game code runs before the real mapping lands).
#include "runtime/arena.h"

namespace zn {

namespace {
alignas(4096) uint8_t ram_views[2 * kRamSize];
}

void map_arena() { ram_base = ram_views; }
void register_arena() {}

}  // namespace zn
