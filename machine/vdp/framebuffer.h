// The pictures the renderer and the presenter draw into.
#pragma once

#include <cstdint>

// 512 x 480 pixels of 0xAARRGGBB, rows top to bottom, 2,048 bytes a row.  The
// picture in use is the top-left vdp_picture_width() x vdp_picture_height()
// rectangle; the rest is never read.
struct Framebuffer {
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 480;
    uint32_t pixels[kWidth * kHeight];

    uint32_t* row(int y) { return pixels + y * kWidth; }
    const uint32_t* row(int y) const { return pixels + y * kWidth; }
};

extern Framebuffer frame_picture;   // the frame's picture
extern Framebuffer tween_picture;   // the high-fps in-between pictures
extern Framebuffer* render_target;  // where the renderer's lines go; starts as frame_picture

// Copies the first min(count, 512) pixels to row `row` of the render target;
// a row outside 0..479 does nothing.
void framebuffer_put_line(int row, const uint32_t* pixels, int count);
