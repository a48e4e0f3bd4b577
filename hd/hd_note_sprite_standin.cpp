// Stand-in until the HD renderer records the game's sprites for whole-sprite
// art: a noted sprite is forgotten.
#include "hd/hd_hooks.h"

void hd_note_sprite(int32_t, int32_t, int32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
