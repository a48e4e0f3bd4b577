// Stand-in until the VDP lands: a cleared state, no pixels drawn, and the
// plain 320 x 224 picture.
#include <cstring>

#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"

VdpPalette vdp_palette;

void vdp_reset(VdpState* state) { std::memset(state, 0, sizeof *state); }
void vdp_port_reset() {}
void machine_render_frame() {}
void machine_cram_changed(void*, int, uint16_t) {}
int vdp_picture_width() { return 320; }
int vdp_picture_height() { return 224; }
