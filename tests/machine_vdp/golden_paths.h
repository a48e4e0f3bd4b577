#pragma once
// The folders of a test program's golden pictures.  The VDP fixture is
// compiled once for every program that compares pictures, and each program
// keeps its goldens in its own folder: these two come from the program's
// own build settings (ZARN2_GOLDEN_DIR, ZARN2_GOLDEN_OUT).

namespace vt {

const char* golden_dir();      // the golden pictures, in the source tree
const char* golden_out_dir();  // where a picture that does not match is written

}  // namespace vt
