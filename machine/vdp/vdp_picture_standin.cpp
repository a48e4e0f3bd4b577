// Stand-in until the VDP's registers exist: the picture is the 320 x 224 of
// the game's usual mode.
#include "machine/vdp/vdp_picture.h"

int vdp_picture_width() { return 320; }
int vdp_picture_height() { return 224; }
