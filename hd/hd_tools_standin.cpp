// Stand-ins for the HD developer tools not built yet (capture triggers, the
// player-1 warp and sprite render crops):
// none of them writes or prints anything yet.
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"

void hd_p1_warp() {}

void hd_frame_captures(uint64_t) {}

void hd_render_crop(uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
