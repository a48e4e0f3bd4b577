// The identity of test programs: the accepted cartridge image is the SHA-1
// in ZARN2_TEST_ROM_SHA1, so that tests can have a synthetic image accepted
// through the same check, and downloads trust the certificate authority in
// the file ZARN2_TEST_CA_FILE (the tests' own HTTPS server) in place of the
// system's.  Never linked into the shipped program.
#include <cstdlib>

#include "frontend/hdpack_parts.h"
#include "runner/startup/rom.h"

const char* rom_expected_digest() {
    const char* digest = std::getenv("ZARN2_TEST_ROM_SHA1");
    return digest ? digest : "";
}

const char* hdpack_trusted_ca_file() { return std::getenv("ZARN2_TEST_CA_FILE"); }
