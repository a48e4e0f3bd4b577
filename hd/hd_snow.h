// The snow of stage Siberia B1: three layers of particles that fall and
// drift with the camera, placed once per HD frame and filed under the source
// lines they touch, then painted over each composed line with a drifting
// haze, sparing the game's own sprites.
#pragma once

#include <cstdint>
#include <vector>

// One particle, made once per run: start place as fractions of the picture,
// size (source pixels), alpha, sway amplitude and speed, phase.
struct SnowParticle {
    float x0, y0, size, alpha, sway, sway_speed, phase;
};

// A particle placed for this frame, in HD pixels.
struct SnowSprite {
    float x, y;         // wrapped into the picture
    float radius;
    float alpha;
    int32_t front;      // 0: behind the sprites, else in front
    int32_t wrap_width;   // the HD picture's size used for wrapping
    int32_t wrap_height;
};

// What the snow step leaves for the line painter.
struct HdSnowFrame {
    std::vector<SnowSprite> flakes;
    std::vector<std::vector<uint32_t>> lines;  // per source line: indices into flakes
    double time = 0.0;    // frames since the snow began on this art
    double cam_x = 0.0;   // camera movement since then (source pixels)
    double cam_y = 0.0;
    int haze = 1;         // the drifting haze is painted
};
extern HdSnowFrame hd_snow;

// The three particle lists (layers 0 to 2).
const std::vector<SnowParticle>& hd_snow_particles(int layer);
// Fills the three particle lists from the fixed seed.
void hd_snow_seed();

// Tests only: forgets the particles, the camera and ZARN2_HD_SNOW.
void hd_snow_reset();
