// Compiled into each program that uses the VDP fixture, with that program's
// golden folders.
#include "tests/machine_vdp/golden_paths.h"

namespace vt {

const char* golden_dir() { return ZARN2_GOLDEN_DIR; }
const char* golden_out_dir() { return ZARN2_GOLDEN_OUT; }

}  // namespace vt
