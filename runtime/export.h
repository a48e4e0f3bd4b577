// The export image: work RAM as the 68000 sees it (every byte in its own
// order, the named globals written at their addresses) followed by the VDP's
// memories, the form in which the harness checksums and dumps game memory.
//
//   offset   bytes   contents
//   $00000   65,536  work RAM $FF0000-$FFFFFF in 68000 byte order
//   $10000   65,536  VRAM
//   $20000   128     CRAM: 64 words, big-endian, each masked with $0EEE
//   $20080   80      VSRAM: 40 words, big-endian, each masked with $07FF
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kExportImageSize = 131280;
inline constexpr size_t kExportVramOffset = 0x10000;
inline constexpr size_t kExportCramOffset = 0x20000;
inline constexpr size_t kExportVsramOffset = 0x20080;

// Builds the image into a buffer of kExportImageSize bytes.
void export_image(uint8_t* image);
// The export statistics as one JSON object, with snprintf rules; returns what
// snprintf returns.
int export_json(char* buffer, int capacity);
