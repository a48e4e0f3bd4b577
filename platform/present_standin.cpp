// Least-behaviour bodies of the present log, flip scans and presenter state,
// until the present log and the in-between presenter are in the tree.
#include "platform/present.h"

static uint64_t lag_frames = 0;

void present_reset() {}
void present_open_log(const char*) {}
void present_flip_scan_first(uint64_t) {}
uint64_t present_hash_frame(const uint32_t*, int, int, int) { return 0; }
void present_log_row(uint64_t, double, int, int, uint64_t) {}
bool present_log_active() { return false; }
uint64_t present_lag_frames() { return lag_frames; }
void present_count_lag_frame() { ++lag_frames; }
