// The sync-point step of the harness: the two game counters of the exit
// report, the per-sync rows (--digest, --game-rows, ZARN2_SYNC_CSV and the
// probe rows), the sync and game dumps, and the checksums they use.
//
// A sync point is one completed frame wait of the game.  The checksums read
// work RAM as the export image holds it (68000 order), with the game's stack
// area read as zeros: its bytes are left-overs of earlier calls that differ
// between runs without changing the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/state/digest.h"
#include "machine/state/export_image.h"

// Sync points in the level loop with two players alive, and those of them in
// the game's half-rate two-player mode.  Extra ranges of every snapshot.
extern uint64_t two_player_frames;
extern uint64_t two_player_step_frames;

// The export image of the last sync point that built one.
extern uint8_t export_buffer[kExportImageSize];

// Rows held by sync number while run_sync_rows_buffered is set (netplay may
// run a sync point again after a rollback; its row then replaces the old one).
extern std::vector<std::string> digest_rows;
extern std::vector<std::string> sync_csv_rows;

// The run loop's step at every sync point, after the game fiber has reached
// its frame wait: sync is the new sync number, frame the frame's number.
void runner_sync_point(uint64_t sync, uint64_t frame);
// Writes the held rows of sync points 1 to last_sync in order and stops
// holding rows.
void runner_flush_sync_rows(uint64_t last_sync);

// FNV-1a 64-bit over the first width pixels of the first height rows of
// frame_picture (each pixel's bytes in memory order); 0 while no pixels are
// rendered.
uint64_t framebuffer_hash(int width, int height);
// The game CRC of an export image: work RAM (stack area zeroed) and VRAM with
// the machine's volatile parts blanked, then CRAM and VSRAM.  Writes the
// ZARN2_GAME_DUMP files of that sync number.
uint32_t game_rows_crc(const uint8_t* image, uint64_t sync);

// The game's stack area in work-RAM offsets [first, end): empty unless
// stack_low is a work-RAM address ($FFxxxx) at or below $FFC518.
struct StackArea {
    uint32_t first, end;
};
StackArea stack_area(uint32_t stack_low);

// CRC-32 of ISO-HDLC (zlib's): continue `crc` (0 to start) over the bytes.
uint32_t crc32_update(uint32_t crc, const void* data, size_t length);
// FNV-1a 64-bit: continue `hash` (kFnv64Basis to start) over the bytes.
inline constexpr uint64_t kFnv64Basis = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnv64Prime = 0x100000001b3ull;
uint64_t fnv1a64_update(uint64_t hash, const void* data, size_t length);

// The number lists of ZARN2_SYNC_DUMP, ZARN2_GAME_DUMP and ZARN2_SHOTS are
// read with number_list_next (machine/state/digest.h), as ZARN2_DIGEST_DUMP is.
