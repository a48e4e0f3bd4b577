// Stand-in until the pad self-test exists: it cannot make its controller.
#include <cstdio>

#include "platform/pad_selftest.h"

int pad_selftest() {
    std::fputs("[native] pad selftest: the controller code is not built yet\n", stderr);
    return 2;
}
