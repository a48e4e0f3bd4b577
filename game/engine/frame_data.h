// The cartridge data, Z80 mailbox places, players-3/4 places and record
// layouts that the frame services read (see frame_routines.h).  As in
// engine_data.h, only the addresses and layouts are fixed; the values are
// the user's cartridge.
#pragma once

#include <cstdint>

#include "game/engine/engine_data.h"

// --- Cartridge data ------------------------------------------------------------------------
inline constexpr uint32_t kRomFadeTable = 0x1FDD56;     // the level fade table: 8 rows by component value
inline constexpr uint32_t kRomSineTable = 0x1FDE36;     // entry n (1-89) at +2n: sin(n degrees) x 65,536
inline constexpr uint32_t kRomSoundDriver = 0x1FE66C;   // the Z80 sound driver's image
inline constexpr uint32_t kSoundDriverBytes = 6247;

// --- The sound driver's mailbox in Z80 RAM ------------------------------------------------
inline constexpr uint32_t kZ80RamEnd = 0x2000;          // the driver's RAM is cleared up to here
inline constexpr uint32_t kZ80RingIndex = 0x0036;       // byte: the ring's write index, 0-63
inline constexpr uint32_t kZ80Ring = 0x1B40;            // 64 bytes of command packets
inline constexpr uint32_t kZ80RingMask = 0x3F;
inline constexpr uint32_t kZ80DmaRequest = 0x1B20;      // byte: 1 while the 68000 runs DMA
inline constexpr uint32_t kZ80DmaAnswer = 0x1B21;       // byte: 0 once the driver keeps off the bus
inline constexpr uint32_t kZ80DriverStatus = 0x1B22;    // bytes the driver publishes
inline constexpr uint8_t kSndPacketStart = 0xFF;

// The driver's commands.
enum SoundCommand : uint8_t {
    kSndSetUp = 11,
    kSndPause = 12,
    kSndResume = 13,
    kSndPlaySong = 16,
    kSndStopSong = 18,
    kSndStopAll = 22,
    kSndChannelParam = 27,
    kSndCmd32 = 32,
};

// --- Players 3 and 4 (their RAM at $FE0000) --------------------------------------------------
inline constexpr uint32_t kP34SpriteListSel = 0xFE0280;  // word: 0 main list, 3 or 4 that player's list
inline constexpr uint32_t kP34SpriteTable = 0xFE1000;    // the main sprite table with more than two players
inline constexpr uint32_t kP34Pad3 = 0xFE0200;           // pad records of players 3 and 4
inline constexpr uint32_t kP34Pad4 = 0xFE0228;
// A players-3/4 pad record (the same five words as players 1-2, and the raw word).
inline constexpr uint32_t kPadRecHeld = 0;
inline constexpr uint32_t kPadRecAccum = 2;
inline constexpr uint32_t kPadRecLatch = 4;
inline constexpr uint32_t kPadRecReleased = 6;
inline constexpr uint32_t kPadRecPressed = 8;
inline constexpr uint32_t kPadRecRaw = 10;

// --- The game heap ---------------------------------------------------------------------------
inline constexpr uint32_t kHeapBase = 0xFF0000;          // where every level's heap starts
inline constexpr uint32_t kHeapFreedTag = 0x1FA94E;      // the owner tag of a freed block
inline constexpr uint32_t kClassDataTag = 0x1FA876;      // the owner tag of the class data
// A block's 8-byte header, directly before the address Heap_Alloc returns.
inline constexpr uint32_t kHeapHeaderEnd = 0;            // long: the next block's header
inline constexpr uint32_t kHeapHeaderTag = 4;            // long: owner tag
inline constexpr uint32_t kHeapHeaderSize = 8;

// The heap grows up to the lowest named game variable; nothing may be
// allocated over the variables.
inline constexpr uint32_t kHeapLimit = [] {
    uint32_t lowest = 0xFFFFFF;
#define ZARN2_GLOBAL(name, address, size, kind, flag) lowest = (address) < lowest ? (address) : lowest;
#include "runtime/zarn2_globals.inc"
#undef ZARN2_GLOBAL
    return lowest;
}();

// Class-record routine slots that the class list walkers call.
inline constexpr uint32_t kClassLoad = 90;
inline constexpr uint32_t kClassLevelStart = 94;
inline constexpr uint32_t kClassLevelEnd = 98;

// --- The DMA queue -----------------------------------------------------------------------
inline constexpr uint32_t kDmaQueueEntries = 60;
inline constexpr uint32_t kDmaEntrySize = 24;
// A DmaQueueEntry: the request and its ready-made VDP commands.
inline constexpr uint32_t kDmaSource = 0;     // long
inline constexpr uint32_t kDmaDest = 4;       // word: VRAM address
inline constexpr uint32_t kDmaLength = 6;     // word: bytes
inline constexpr uint32_t kDmaRegs = 8;       // six register words: 1, 19, 20, 21, 22, 23
inline constexpr uint32_t kDmaLengthLo = 10;  // register 19
inline constexpr uint32_t kDmaLengthHi = 12;  // register 20
inline constexpr uint32_t kDmaCommand = 20;   // long: VRAM write with DMA

// --- Colour-cycle tables (stage data) ------------------------------------------------------
inline constexpr uint32_t kCycleEntrySize = 6;  // +0 long colour list offset, +4 delay byte, +5 colour index
