#include "runtime/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void native_fatal(const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "[native] %s\n", message);
    std::fflush(stderr);
    std::exit(5);
}
