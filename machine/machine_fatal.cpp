/*
 * Reports a fatal machine condition on stderr, then exits with status 5.
 */
#include "machine/machine_fatal.h"

#include <cstdio>
#include <cstdlib>

void machine_fatal(const char* text) {
    std::fprintf(stderr, "[native] machine: %s\n", text);
    std::fflush(stderr);
    std::exit(5);
}
