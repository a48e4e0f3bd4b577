// Least-behaviour bodies of the HD renderer's services that the platform
// calls, until the HD renderer is in the tree.
#include "hd/hd_renderer.h"

int hd_light_glow = 1;

void hd_arm_snapshot() {}
void hd_arm_level_dump() {}
bool hd_art_loading() { return false; }
void hd_enable_output() {}
bool hd_picture_for(const uint32_t*, const uint32_t**, int*) { return false; }
void hd_upscale_changes(const uint32_t*, const uint32_t*, int, int, int, uint32_t*, int) {}
