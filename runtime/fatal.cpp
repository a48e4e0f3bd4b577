/*
 * Formats a fatal report into a fixed buffer, writes it to stderr behind its tag, and ends the
 * process with code 5.
 */
#include "runtime/fatal.h"

#include <cstdio>
#include <cstdlib>

void native_fatal_tagged(const char* tag, const char* format, va_list args) {
    char message[512];
    // A message longer than 511 characters is cut off, and vsnprintf still ends the buffer with a
    // terminating zero.
    std::vsnprintf(message, sizeof message, format, args);
    std::fprintf(stderr, "[native] %s%s\n", tag, message);
    std::fflush(stderr);
    std::exit(5);
}

void native_fatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    native_fatal_tagged("", format, args);
}
