// The one way the runtime reports an impossible state: one line on stderr,
// then the process ends with exit code 5 through the normal exit path (so
// the registered exit work still runs).
#pragma once

#include <cstdarg>

[[noreturn]] void native_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same report behind "[native] " and a further tag of the caller's
// (e.g. "state: "), for the other layers' own fatal reports.
[[noreturn]] void native_fatal_tagged(const char* tag, const char* format, va_list args);
