// The animation step of a 38-byte pool element, shared by the pools that
// keep their mines as elements instead of objects (the sentries' mine pool
// and the Thornwild spore mines, whose cartridge code is one): +14 the
// frame shown (word), +16 the script (long, 0 = none), +20 the script's
// frame index (word), +22 the sub-frame count (word, signed).  A script
// is a flags byte (bit 1: stop at the end), a frame count byte, a
// sub-frame length word and the frame of entry i in the byte at +7 + 2i.
#pragma once

#include <cstdint>

// `step` sub-frames on (1, or 2 in the two-player step): a frame lasts the
// script's sub-frame length; after the last frame a stopping script ends
// (the frame stays), another starts again.
void pool_slot_animate(uint8_t* slot, int32_t step);
