// Stand-ins for the hardware-sprite parts of the HD renderer until they are
// built (the sprite-table pass and the hardware-sprite capture): no beam and
// no hardware sprite is recognised, so only the noted sprites and the player
// are drawn as whole pictures.
#include "hd/hd_steps.h"

void hd_sprite_table_pass() {}

void hd_hw_capture() {}
