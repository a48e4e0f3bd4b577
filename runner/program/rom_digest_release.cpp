// The identity of the shipped program: the accepted cartridge image is the
// SHA-1 given to the build as ZARN2_ROM_SHA1 (empty: every file is refused),
// and downloads trust only the system's certificate authorities.  Nothing
// at run time can change either.
#include "frontend/hdpack_parts.h"
#include "runner/startup/rom.h"

#ifndef ZARN2_ROM_SHA1
#define ZARN2_ROM_SHA1 ""
#endif

const char* rom_expected_digest() { return ZARN2_ROM_SHA1; }

const char* hdpack_trusted_ca_file() { return nullptr; }
