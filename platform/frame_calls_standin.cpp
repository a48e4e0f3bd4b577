// Stand-ins until the in-between presenter lands: nothing is drawn between
// frames and no render time is kept.
#include "platform/present.h"

void present_tween_frame(uint64_t, bool, Framebuffer*, int) {}
void present_add_render_us(double) {}
