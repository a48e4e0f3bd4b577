/*
 * Holds the frame and in-between pictures, and copies renderer lines into whichever one
 * render_target names.
 */
#include "machine/vdp/framebuffer.h"

#include <algorithm>
#include <cstring>

Framebuffer frame_picture;
Framebuffer tween_picture;
Framebuffer* render_target = &frame_picture;

void framebuffer_put_line(int row, const uint32_t* pixels, int count) {
    if (row < 0 || row >= Framebuffer::kHeight || count <= 0) return;
    // Pixels past 512 are dropped, so a line never spills into the next row.
    std::memcpy(render_target->row(row), pixels,
                sizeof(uint32_t) * static_cast<size_t>(std::min(count, Framebuffer::kWidth)));
}
