// The one-line on-screen message drawn over the picture in an 8 x 8 font,
// and the loading screen shown while a stage's HD art is still loading.
#pragma once

#include <cstdint>

struct OsdMessage {
    char text[48];        // at most 47 characters; empty = no message
    uint64_t expiry_ms;   // platform_clock.ticks_ms() at which it disappears
};

extern OsdMessage osd_message;
// The loading screen's fade, 0 (last picture fully visible) to 1 (black);
// set by the HD-art wait before each loading-screen picture.
extern float osd_loading_fade;

// The 95 glyphs of the characters 32 to 126: 8 rows from the top, bit 0 the
// leftmost pixel (the IBM PC BIOS shapes of the public-domain font8x8 table).
extern const uint8_t osd_font[95][8];

// Sets the message (cut to 47 characters) for the next 2,000 ms.
void osd_show(const char* text);
// The picture to show: the input itself when there is nothing to draw, else
// a copy with the message drawn in (and *stride set to 512).
const uint32_t* osd_draw(const uint32_t* pixels, int* stride, int width, int height);
// Draws and presents one loading-screen picture.
void present_loading_screen();
