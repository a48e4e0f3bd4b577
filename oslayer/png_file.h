// PNG files decoded for the program's pictures (HD art, packs, the menu's
// pictures).  A PNG's image data is one deflate stream that may inflate to
// any size whatever the picture's size: a file of a few hundred kilobytes
// declaring 8 x 8 pixels can hold hundreds of megabytes of it.  Before a
// picture is decoded its image data is inflated once into a buffer of
// exactly the size its header needs, and a picture whose data does not fit
// is refused.  The file is read once, and its data inflated once: the
// decoder is given the data already inflated, as stored deflate blocks.
#pragma once

#include <cstdint>
#include <string>

// Decodes the PNG file at `path` into 8-bit RGBA, 4 bytes a pixel, rows one
// after another; the pixels are freed with os_png_free.  Null on failure,
// with the reason (a static text: "too much image data", or the decoder's
// own for a file that is no PNG or is damaged otherwise) in *reason when
// `reason` is given.
uint8_t* os_png_load(const std::string& path, int* width, int* height, const char** reason);
void os_png_free(uint8_t* pixels);
