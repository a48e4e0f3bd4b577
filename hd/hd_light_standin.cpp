// Stand-ins for the HD light and dither-glow passes until they are built:
// the light stays off and the dither pixels the composer takes out are not
// blended yet.
#include "hd/hd_state.h"
#include "hd/hd_steps.h"

void hd_decide_light() { hd_fx_on = false; }

void hd_glow_frame(int) {}

void hd_light_frame(int) {}

void hd_light_sources_line(int, int, const HdTag*, uint32_t*, int, int) {}
