// Stand-in until the HD renderer exists: there are no HD slots to key.
#include "hd/hd_targets.h"

void hd_bind_framebuffer(Framebuffer*) {}
void hd_select_target(Framebuffer*) {}
void hd_frame_captures(uint64_t) {}
