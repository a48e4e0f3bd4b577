// Stand-in until the window exists: start-up goes on without one, after
// passing the display (ZARN2_DISPLAY_TEST or nothing known) to the options
// as the window's opening does.
#include <cstdio>
#include <cstdlib>

#include "platform/present.h"
#include "runner/options_display.h"

int present_open_window(const char*) {
    int width = 0, height = 0, hz = 0;
    if (const char* test = std::getenv("ZARN2_DISPLAY_TEST"))
        if (std::sscanf(test, "%d,%d,%d", &width, &height, &hz) != 3) width = height = hz = 0;
    options_set_display(width, height, hz, true);
    std::fputs("[native] the game window is not built yet: going on without one\n", stderr);
    return 1;
}

void present_reset() {}
void present_open_log(const char*) {}
void present_flip_scan_first(uint64_t) {}
