// The size of the VDP's current picture in the framebuffer.
#pragma once

// 256 or 320 pixels plus the 16:9 side margins (at most 512).
int vdp_picture_width();
// 224 or 240 lines, doubled in interlace mode 2.
int vdp_picture_height();
