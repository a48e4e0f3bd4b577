// Stand-ins until capture and the in-between presenter land: nothing is
// captured or drawn, and every chip write passes the stem filter unchanged.
#include "platform/capture.h"
#include "platform/present.h"

void capture_frame(const uint32_t*, int, int, int) {}
void capture_repeat_frame() {}
bool capture_filter_write(int, uint8_t*) { return true; }
void present_tween_frame(uint64_t, bool, Framebuffer*, int) {}
void present_add_render_us(double) {}
