// Least behaviour of the players-3/4 hooks until that mode lands: no extra
// player's pattern memory is ever active, and the picture steps do nothing.
#include "extensions/players34.h"

bool p34_vram_write(uint16_t, uint16_t) { return false; }
void p34_before_render() {}
void p34_after_render() {}
