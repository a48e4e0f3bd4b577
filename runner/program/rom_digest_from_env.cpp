// The accepted cartridge image of test programs: the SHA-1 in
// ZARN2_TEST_ROM_SHA1, so that tests can have a synthetic image accepted
// through the same check.  Never linked into the shipped program.
#include <cstdlib>

#include "runner/rom.h"

const char* rom_expected_digest() {
    const char* digest = std::getenv("ZARN2_TEST_ROM_SHA1");
    return digest ? digest : "";
}
