// Stand-in for the sprite render crops until they are built: nothing is
// written.
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"

void hd_render_crop(uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
