// Stand-ins for the HD developer tools until they are built (tile dump,
// probes and miss logs, snapshots, capture triggers, the player-1 warp and
// sprite render crops):
// none of them writes or prints anything yet.
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"

void hd_dump_tile(int, int, HdPaletteKey, const uint32_t*) {}

void hd_probe_frame() {}

void hd_leak_report(int) {}

void hd_miss_report() {}

void hd_take_snapshot(int, int) {}

void hd_p1_warp() {}

void hd_frame_captures(uint64_t) {}

void hd_render_crop(uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
