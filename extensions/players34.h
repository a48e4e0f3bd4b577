// The players-3/4 mode as the console machine meets it: the extra players'
// pattern memory that takes VRAM writes while a player's context is active,
// and the steps around each picture.
#pragma once

#include <cstdint>

// Offered every VRAM word the data port writes: true when the address falls
// in the active extra player's pattern memory and the word was stored there
// (VRAM is then left unchanged); false lets the VDP write VRAM itself.
bool p34_vram_write(uint16_t address, uint16_t word);
// Before and after each VDP picture render.
void p34_before_render();
void p34_after_render();
