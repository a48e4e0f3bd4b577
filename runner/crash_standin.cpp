// Stand-in until the crash handler exists: faults are left to the system.
#include "runner/crash.h"

void crash_install() {}
