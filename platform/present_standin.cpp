// Least-behaviour bodies of the present log, flip scans and presenter state,
// until the present log and the in-between presenter are in the tree.  The
// present log is opened with its header and can be detached and attached,
// but gets no rows.
#include <cstdio>
#include <cstdlib>

#include "extensions/players34.h"
#include "platform/present.h"
#include "runtime/arena.h"
#include "runtime/zarn2_globals.h"

namespace {
uint64_t lag_frames = 0;
FILE* present_log = nullptr;
}  // namespace

void present_reset() {}
// There are no in-between pictures yet, so no owner marks to keep; the
// players' statistics still learn which object drew from which sprite index.
void present_mark_sprite(const void*, int, int) {}
void present_mark_object(const void* owner) {
    const uint32_t at = g_SprIndex.offset();
    p34_note_mark(owner, static_cast<uint32_t>((zn::peek8(at) << 8) | zn::peek8(at + 1)));
}
void present_select_marks(int) {}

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
uint64_t present_hash_frame(const uint32_t*, int, int, int) { return 0; }
void present_log_row(uint64_t, double, int, int, uint64_t) {}
bool present_log_active() { return present_log != nullptr; }
uint64_t present_lag_frames() { return lag_frames; }
void present_count_lag_frame() { ++lag_frames; }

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
