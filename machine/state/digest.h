// The state digest: a 64-bit hash of the console's state at a sync point,
// which the harness writes as --digest rows and netplay seats compare to find
// a desync, with three part hashes that tell whether work RAM, the video
// state or the rest went apart.
//
// The hash runs over a byte image built in a fixed order, every multi-byte
// value least significant byte first.  The parts that legitimately differ
// between seats are blanked: six volatile work-RAM ranges, both plane name
// tables and 640 bytes of the sprite table.  The image's layout and the hash
// are a contract between seats.
//
//   RAM part   work RAM $FF0000-$FFFFFF in 68000 order, volatile ranges 0
//   VDP part   VRAM (name tables and sprite bytes 0), CRAM & $0EEE, VSRAM &
//              $07FF, the 24 registers, then code, ctrl_pending, addr_high,
//              dma_length, dma_mode, fill_pending, dma_source, status_toggle
//   rest       Z80 RAM, bank and lines, the main Z80 core, the Z80 timing
//              and YM2612 timers, the chip mirrors, the I/O ports and pads,
//              pad words 1-2, sr, frame_counter, the 16:9 view's
//              player-select flag; with more than two players also the
//              players-3/4 RAM (their sprite lists and two words of each
//              context 0) and "snd2"'s part
//
// With ZARN2_DIGEST_DUMP (decimal frame numbers, one separator character
// after each) and ZARN2_DUMP_DIR, the image of a listed frame is written as
// "DIR/dNNNNNN.bin".
#pragma once

#include <cstddef>
#include <cstdint>

// Builds the image, keeps its three part hashes and returns the hash of the
// whole image.
uint64_t machine_digest();
// The last image's part hashes: RAM, VDP, rest.
void machine_digest_parts(uint64_t out[3]);
// Zeroes the volatile work-RAM ranges in a 64 KB work-RAM image and, in a
// 64 KB VRAM image (may be null), both plane name tables and 640 bytes of the
// sprite table where the VDP registers place them.
void machine_clear_volatile(uint8_t* ram, uint8_t* vram);

// The digest's hash: from $CBF29CE484222325, each whole 8-byte little-endian
// word w: h = (h ^ w) * $100000001B3, then h ^= h >> 29; each byte of a last
// piece shorter than 8: h = (h ^ b) * $100000001B3.
uint64_t digest_hash(const uint8_t* data, size_t length);

// The last image's bytes and the ends of its RAM and VDP parts (for tests).
const uint8_t* digest_image_data(size_t* size, size_t* ram_end, size_t* vdp_end);

// The number lists of the dump variables (ZARN2_DIGEST_DUMP here, the
// harness's others): decimal numbers, each followed by one separator of any
// kind; blanks before a number are skipped; the walk stops at the end or
// where no number can be read.  Reads the next number at *cursor and moves
// past its separator.
bool number_list_next(const char** cursor, uint64_t* value);
