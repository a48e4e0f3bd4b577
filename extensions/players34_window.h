// The players-3/4 RAM window ($FE0000, 64 KB, big-endian like all game
// memory; its first 8 KB are snapshot section "players34"): where the two
// extra player objects, their contexts, the mode's state words and the
// extra sprite lists live.
//
//   $FE0000  256    g_Player3: player 3's object (PlayerRecord layout)
//   $FE0100  256    g_Player4
//   $FE0200  40     player 3's P34Context (its copy of player 2's variables)
//   $FE0228  40     player 4's P34Context
//   $FE0280  8      P34State: active, ready, selecting, depth
//   $FE0288  2      player 3's object-table index (written by Obj_InitTable)
//   $FE028A  2      player 4's object-table index
//   $FE028C  2      g_BeamFlickerP34: the beam flicker's word
//   $FE02A0  4      g_P34StartLatch: per-player Start latch of the player select
//   $FE02A4  1      g_P34AliveMask: players 1-2 in play as the HUD last drew them
//   $FE0300  2 x 66 g_P34Selectors: players 3-4's player-select cursors
//   $FE0400  768    player 3's own sprite list (80 entries and two end entries in 96)
//   $FE0700  768    player 4's own sprite list
//   $FE0A00  256    g_P34ObjOwner: the extra player owning each object slot
//   $FE1000  162x8  g_SpriteTableExt: the main sprite list with 3 or 4 players
//
// Each place is a P34Place: like a game variable of runtime/zarn2_globals.h
// it turns into its host pointer wherever one is expected.
#pragma once

#include <cstdint>

#include "game/engine/frame_data.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "runtime/arena.h"

struct P34Place {
    uint32_t address;  // $FExxxx

    uint8_t* host() const { return zn::players34_ram + (address - 0xFE0000); }
    operator uint8_t*() const { return host(); }
};

inline constexpr P34Place g_Player3{kP34Player3};
inline constexpr P34Place g_Player4{kP34Player4};
inline constexpr P34Place g_P34Context3{kP34Pad3};
inline constexpr P34Place g_P34Context4{kP34Pad4};
inline constexpr P34Place g_P34State{kP34SpriteListSel};
inline constexpr P34Place g_P34ObjIndex3{kP34ObjIndex3};
inline constexpr P34Place g_P34ObjIndex4{kP34ObjIndex4};
inline constexpr P34Place g_BeamFlickerP34{0xFE028C};
inline constexpr P34Place g_P34StartLatch{0xFE02A0};
inline constexpr P34Place g_P34AliveMask{0xFE02A4};
inline constexpr P34Place g_P34Selectors{0xFE0300};
inline constexpr P34Place g_P34SpriteLists{kP34ListBase + 3 * kP34ListStride};
inline constexpr P34Place g_P34ObjOwner{kP34ObjOwner};
inline constexpr P34Place g_SpriteTableExt{kP34SpriteTable};

inline constexpr uint32_t kP34ContextBytes = 40;
inline constexpr uint32_t kP34SelectorBytes = 66;

// P34Context: one extra player's copy of player 2's 18 game variables.
inline constexpr uint32_t kCtxPadHeld = 0;       // word  <-> g_Pad2Held
inline constexpr uint32_t kCtxPadAccum = 2;      // word  <-> g_Pad2Accum
inline constexpr uint32_t kCtxPadLatch = 4;      // word  <-> g_Pad2Latch
inline constexpr uint32_t kCtxPadReleased = 6;   // word  <-> g_Pad2Released
inline constexpr uint32_t kCtxPadPressed = 8;    // word  <-> g_Pad2Pressed (bit 7 Start)
inline constexpr uint32_t kCtxPadRaw = 10;       // word  <-> g_Pad2Raw
inline constexpr uint32_t kCtxCharIndex = 12;    // byte  <-> g_P2CharIndex (255 none)
inline constexpr uint32_t kCtxHasMeter = 13;     // byte  <-> g_P2HasMeter
inline constexpr uint32_t kCtxVramTile = 14;     // word  <-> g_P2VramTile
inline constexpr uint32_t kCtxHealth = 16;       // word  <-> g_P2Health (1792 full)
inline constexpr uint32_t kCtxLives = 18;        // word  <-> g_P2Lives
inline constexpr uint32_t kCtxStartRec = 20;     // long  <-> g_P2StartRec
inline constexpr uint32_t kCtxSplashTimer = 24;  // word  <-> g_P2SplashTimer
inline constexpr uint32_t kCtxSplashY = 26;      // word  <-> g_P2SplashY
inline constexpr uint32_t kCtxSplashX = 28;      // word  <-> g_P2SplashX
inline constexpr uint32_t kCtxSprIndex = 30;     // word  <-> g_SprIndex
inline constexpr uint32_t kCtxSprWritePtr = 32;  // long  <-> g_SprWritePtr
inline constexpr uint32_t kCtxSprLast = 36;      // word  <-> g_SprLast (81: the list is empty)

// P34State: four words.
inline constexpr uint32_t kP34Active = 0;     // 0 none, 3 or 4: whose context is swapped in
inline constexpr uint32_t kP34Ready = 2;      // 1 once a new game has reset the extra players
inline constexpr uint32_t kP34Selecting = 4;  // 1 while the player select runs
inline constexpr uint32_t kP34Depth = 6;      // unmatched P34_Enter calls of the active player

// Extra player n's (3 or 4) object and context.
inline uint8_t* p34_record(int n) { return n == 3 ? g_Player3.host() : g_Player4.host(); }
inline uint8_t* p34_context(int n) { return n == 3 ? g_P34Context3.host() : g_P34Context4.host(); }
