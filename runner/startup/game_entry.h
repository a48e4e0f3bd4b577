// The game fiber's start and the game's V-int.
//
// The fiber's first resume runs runner_enter_game: it checks that the loaded
// ROM starts its program at EntryPoint and its vertical-blank interrupt at
// Irq_VBlankVector, where the native routines expect them, and enters
// EntryPoint, which never returns.  ZARN2_NULL_SELFTEST=1 runs the null-read
// self-test instead.
#pragma once

#include <cstdint>

// The routine addresses of the game's reset routine and V-int handler.
inline constexpr uint32_t kEntryPointAddress = 0x1F43AE;
inline constexpr uint32_t kVBlankVectorAddress = 0x1F4860;
// Their wrappers' types, through which they are called (the routine table
// keeps every wrapper type-erased): EntryPoint takes and gives nothing, the
// V-int handler gives D0 as the cartridge's handler leaves it.
using EntryPointFn = void (*)();
using VBlankVectorFn = uint32_t (*)();

// On the game fiber, once; never returns.
[[noreturn]] void runner_enter_game();
// Runs the game's Irq_VBlankVector through its wrapper and returns when it
// returns (the caller raises the mask and lowers A7 around it).
void runner_raise_vblank();
// Loads through a null reference (which must read the ROM image) and
// compares with the ROM; prints the result and ends with 0 (equal) or 1.
[[noreturn]] void NullReadSelfTest();
// The ROM image's big-endian long at offset.
uint32_t rom_read_be32(uint32_t offset);
