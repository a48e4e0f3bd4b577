// PNG files decoded for the program's pictures (HD art, packs, the menu's
// pictures).  A PNG's image data is one deflate stream that may inflate to
// any size whatever the picture's size: a file of a few hundred kilobytes
// declaring 8 x 8 pixels can hold hundreds of megabytes of it.  The file is
// read once, and its image data inflated once, by zlib, straight into the
// decoder's buffer as stored deflate blocks of exactly the size the header
// needs: a picture whose data goes past that is refused before the rest is
// inflated.  Memory grows with what the data really inflates to, never with
// what a header claims alone.
#pragma once

#include <cstdint>
#include <string>

// Decodes the PNG file at `path` into 8-bit RGBA, 4 bytes a pixel, rows one
// after another; the pixels are freed with os_png_free.  Null on failure,
// with the reason (a static text: "too much image data", the decoder's own
// for a file that is no PNG or is damaged otherwise, or "outofdata" for a
// file cut before its IEND chunk where the decoder names none) in *reason
// when `reason` is given.
uint8_t* os_png_load(const std::string& path, int* width, int* height, const char** reason);
void os_png_free(uint8_t* pixels);
