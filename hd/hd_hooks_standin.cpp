// Least behaviour of the HD renderer's frame hooks until it lands: HD is
// never active, so the VDP renders plain pictures.
#include "hd/hd_hooks.h"

uint32_t* hd_frame_begin(int, const uint8_t*, const uint32_t*) { return nullptr; }
void hd_set_layer_buffers(uint8_t*, uint32_t*) {}
void hd_line(int, const uint32_t*, const uint32_t*, int, const uint32_t*) {}
void hd_frame_end(int, int) {}
