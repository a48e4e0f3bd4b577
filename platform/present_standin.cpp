// Stand-in until the window and the presenter exist: start-up goes on
// without a window, after passing the display (ZARN2_DISPLAY_TEST or nothing
// known) to the options as the window's opening does.  The present log is
// opened with its header and can be detached and attached, but gets no rows.
#include <cstdio>
#include <cstdlib>

#include "platform/present.h"
#include "runner/options_display.h"

namespace {
FILE* present_log = nullptr;
}

int present_open_window(const char*) {
    int width = 0, height = 0, hz = 0;
    if (const char* test = std::getenv("ZARN2_DISPLAY_TEST"))
        if (std::sscanf(test, "%d,%d,%d", &width, &height, &hz) != 3) width = height = hz = 0;
    options_set_display(width, height, hz, true);
    std::fputs("[native] the game window is not built yet: going on without one\n", stderr);
    return 1;
}

void present_reset() {}

void present_open_log(const char* path) {
    if (!path) return;
    present_log = std::fopen(path, "w");
    if (!present_log) {
        std::fprintf(stderr, "[native] cannot write the present log %s\n", path);
        std::exit(2);
    }
    std::fputs("sync,t_us,whole,gameplay,fb_fnv1a64\n", present_log);
}

void present_flip_scan_first(uint64_t) {}

bool present_log_active() { return present_log != nullptr; }

FILE* present_swap_log(FILE* file) {
    FILE* before = present_log;
    present_log = file;
    return before;
}

std::string present_stats_json() {
    if (present_log) std::fflush(present_log);
    return "{}";
}

void present_write_render_us(const char*) {}
