// The export image: the console's memory as the cartridge would see it, the
// form in which the runner checksums, compares and dumps game state at sync
// points.
//
//   offset   bytes   contents
//   $00000   65,536  work RAM $FF0000-$FFFFFF in 68000 byte order, every
//                    named variable written once more by its exporter
//   $10000   65,536  VRAM (already in 68000 byte order in the VDP state)
//   $20000   128     CRAM: 64 words, big-endian, each AND $0EEE
//   $20080   80      VSRAM: 40 words, big-endian, each AND $07FF
//
// Nothing follows VSRAM.  Main thread only.
//
// ZARN2_EXPORT_SELFTEST (read once, on first use of export_image or
// export_json) proves that the checks downstream see a change in game memory:
// "1" picks g_TextWinTop, and any value except "" and "0" names a variable;
// the last byte of the chosen variable is zeroed in every image.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kExportImageSize = 131280;  // $200D0
inline constexpr size_t kExportVramOffset = 0x10000;
inline constexpr size_t kExportCramOffset = 0x20000;
inline constexpr size_t kExportVsramOffset = 0x20080;

// Process-wide export statistics; saved and restored as one 32-byte block.
struct ExportStats {
    uint64_t exports;          // images built
    uint32_t native_bytes;     // 65,536 once an image was built
    uint32_t copied_bytes;     // always 0
    uint32_t video_bytes;      // 65,744: VRAM + CRAM + VSRAM
    uint32_t global_bytes;     // work-RAM bytes covered by a named variable
    uint32_t globals_native;   // variables exported
    uint32_t globals_unsized;  // sum of the variables' flags
};
static_assert(sizeof(ExportStats) == 32);

extern ExportStats export_stats;

// Builds the image into a buffer of kExportImageSize bytes.
void export_image(uint8_t* image);

// The statistics as one JSON object (snprintf rules); returns what snprintf
// returns.
int export_json(char* buffer, int capacity);

// flag != 0: copy the statistics into a shadow; 0: copy the shadow back (so
// that branch runs leave the main run's statistics as they were).
void export_keep_stats(int flag);

// Returns 32, the size of the statistics block.  A null block only asks for
// the size; otherwise flag != 0 copies the statistics into the block and
// flag 0 sets them from it.
int export_save_stats(void* block, int flag);

// count host-order words, each AND mask, big-endian into dst.
void export_put_words(uint8_t* dst, const uint16_t* words, int count, uint16_t mask);
