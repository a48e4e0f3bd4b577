// The per-sync state digest of the console and the blanking it applies to
// the parts of game memory and VRAM that legitimately differ between runs.
#pragma once

#include <cstdint>

// The 64-bit digest of the machine state at this sync point.
uint64_t machine_digest();
// Zeroes the volatile work-RAM ranges in a 64 KB work-RAM image and, in a
// 64 KB VRAM image, both plane name tables and 640 bytes of the sprite table
// where the VDP registers place them.
void machine_clear_volatile(uint8_t* ram, uint8_t* vram);
