// The accepted cartridge image of the shipped program: the SHA-1 given to the
// build as ZARN2_ROM_SHA1 (empty: every file is refused).  Nothing at run time
// can change it.
#include "runner/rom.h"

#ifndef ZARN2_ROM_SHA1
#define ZARN2_ROM_SHA1 ""
#endif

const char* rom_expected_digest() { return ZARN2_ROM_SHA1; }
