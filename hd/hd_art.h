// Replacement tile art: the keys that find it (the tile's pattern bytes and
// its palette line's colours), the HD art folder and its index, the art
// cache, PNG reading and writing, and the two writers that put one source
// pixel's block into the HD picture.
#pragma once

#include <cstdint>
#include <string>

#include "hd/hd_types.h"

// ---------------------------------------------------------------------------
// Keys.

// FNV-1a-64 of 32 bytes.
HdTileKey hd_hash_tile_bytes(const uint8_t* bytes);
// The key of tile 0..2047 of this frame's VRAM, hashed at most once a frame.
HdTileKey hd_tile_key(int tile);
// Sets the cached key of a tile for this frame (the screen tracking hashes
// every tile anyway).
void hd_set_tile_key(int tile, HdTileKey key);
// The key of a 16-colour palette line (colours 1..15, low 24 bits each).
HdPaletteKey hd_palette_key(const uint32_t* colours);

// ---------------------------------------------------------------------------
// The art folder.

// ZARN2_HD_DIR when set and not empty, else "hdtex" in the program's folder.
const std::string& hd_folder();
// Indexes the folder the first time it is called; later calls do nothing.
void hd_index_folder();
// The index entry of a tile key, or null.
const HdArtEntry* hd_art_entry(HdTileKey key);

// ---------------------------------------------------------------------------
// Tile art.

// The cache entry of (tile key, palette key), loaded on first use and kept
// for the run, failures included.  `colours` is the palette line in use.
// Safe to call from the composing threads.
const HdTileArt& hd_tile_art(HdTileKey key, int tile, const uint32_t* colours,
                             HdPaletteKey palette_key);
// The usable art of a tile drawn with palette line `line` of `cram` (whose
// four palette keys are given), or null.  The frame's lookups are remembered
// per (tile, palette line) so that a run repeated on many lines costs one
// table read.
const uint32_t* hd_tile_art_pixels(int tile, int line, const uint32_t* cram,
                                   const HdPaletteKey* keys);
// The compose step is running on several threads: lookups made now are not
// remembered in the per-frame table.
void hd_set_composing(bool on);

// ---------------------------------------------------------------------------
// PNG in and out.  Files are decoded by os_png_load (oslayer/png_file.h),
// which refuses a picture whose image data inflates past what its size
// needs.

// Decodes a PNG and resamples it to side x side ARGB pixels by nearest
// neighbour.  On failure prints "[hd] cannot read PATH: REASON" and returns
// false.
bool hd_load_png_scaled(const std::string& path, int side, std::vector<uint32_t>& out);
// Decodes a PNG at its own size into ARGB pixels; false on failure, silently.
bool hd_load_png(const std::string& path, int* width, int* height, std::vector<uint32_t>& out);
// The size a PNG declares in its header, read without decoding the picture
// (a small file can declare a huge one); false when the file cannot be read
// or is no PNG, silently.  The decoded picture has this size unless the
// file changes in between.
bool hd_png_size(const std::string& path, int* width, int* height);
// Writes ARGB pixels (stride in pixels) as an RGBA PNG; on failure prints
// "[hd] cannot write PATH" and carries on.  Creates no folders.  True when
// the file was written whole.
bool hd_write_png(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                  int32_t stride);

// ---------------------------------------------------------------------------
// Block writers: the scale x scale block of one source pixel at `out`.

// From the art (null: the plain colour), with the tag's flips and the
// pixel's place in its pattern; art pixels of partial alpha are blended over
// the plain colour.
void hd_blit_tile_block(uint32_t* out, int stride, int scale, uint32_t colour, HdTag tag,
                        const uint32_t* art);
// The art blended over what the block already holds.
void hd_overlay_tile_block(uint32_t* out, int stride, int scale, HdTag tag, const uint32_t* art);

// Tests only: forget the folder index, the art cache and the key caches
// (hd_art_reset does all; hd_keys_reset the keys and the index).
void hd_art_reset();
void hd_keys_reset();
