// The HD light and dither-glow passes: bright sprites, lamps and beams light
// their surroundings; a slowly moving estimate of the scene's colour tints
// whole-sprite art and gives it a rim light; the checkerboard pixels the
// composer took out become a smooth blend of their colour.
#pragma once

#include <cstdint>

// The scene colour (red, green, blue, 0..255), kept for the run; the tint
// factors (0.7..1.35) and ambient levels the sprite art is lit with (1.0 and
// 0 while the light is off).
extern float hd_scene_colour[3];
extern float hd_tint[3];
extern float hd_ambient[3];

// Separable Gaussian blur of an image of three floats per pixel (rows of
// row_length pixels), in place, over rows first..last and `width` columns;
// the result reaches `radius` rows beyond them.  The edges are not
// renormalised.
void hd_blur_rgb(float* image, float* scratch, int width, int height, int row_length, int first, int last,
                 int radius, float sigma);
// One line's light and one line's glow, as the pool runs them.
void hd_light_line(int y);
void hd_glow_line(int y);

// The light sources of source pixel (x, y) as the last composed line left
// them (three floats), or null before the light was first on.
const float* hd_light_source(int x, int y);

// Tests only: forgets the buffers, the scene colour and ZARN2_HD_FX.
void hd_light_reset();
