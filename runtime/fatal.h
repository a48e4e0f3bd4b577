// The one way the runtime reports an impossible state: one line on stderr,
// then the process ends with exit code 5 through the normal exit path (so
// the registered exit work still runs).
#pragma once

[[noreturn]] void native_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
