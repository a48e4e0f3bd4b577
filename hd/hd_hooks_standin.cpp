// Least behaviour of the HD renderer until it lands: HD is never active, so
// the VDP renders plain pictures and the presenter shows the framebuffer.
#include "hd/hd_hooks.h"

int hd_light_glow = 1;

uint32_t* hd_frame_begin(int, const uint8_t*, const uint32_t*) { return nullptr; }
void hd_set_layer_buffers(uint8_t*, uint32_t*) {}
void hd_line(int, const uint32_t*, const uint32_t*, int, const uint32_t*) {}
void hd_frame_end(int, int) {}
bool hd_picture_for(const Framebuffer*, const uint32_t**, int*) { return false; }
void hd_upscale_changes(const uint32_t*, const uint32_t*, int, int, int, uint32_t*, int) {}
void hd_enable_output() {}
bool hd_art_loading() { return false; }
void hd_arm_level_dump() {}
void hd_arm_snapshot() {}
