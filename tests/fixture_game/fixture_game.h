// A fixture game: one routine module of three routines at the cartridge
// addresses the machine expects (EntryPoint, Irq_VBlankVector and the frame
// wait Sys_WaitFrame) that set the VDP up through its ports, run a logic pass
// per frame (count it, keep pad 1's word, optionally make frame ticks) and
// change the backdrop colour and palette in every V-int, so that frames run,
// pads arrive and pictures change as with the real game.  Used by the
// program zarn2_fixture (the program's own start-up with this module as its
// routine tables) and linked into in-process tests.
#pragma once

#include <cstdint>

#include "runtime/routine_list.h"

namespace fixture {

// The fixture's routines, at the game's own addresses.
#define FIXTURE_GAME_ROUTINES(X)                          \
    X(EntryPoint, 0x1F43AE, common, void())               \
    X(Irq_VBlankVector, 0x1F4860, common, uint32_t())     \
    X(Sys_WaitFrame, 0x1FDC5C, frame_wait, void())
ZN_DECLARE_ROUTINES(FIXTURE_GAME_ROUTINES)

// Work-RAM variables of the fixture game (68000 addresses).
inline constexpr uint32_t kLogicPasses = 0xFFFFF000;  // long: logic passes begun
inline constexpr uint32_t kVintCount = 0xFFFFF004;    // long: V-int routines run
inline constexpr uint32_t kPad1 = 0xFFFFF008;         // word: pad 1 at the last logic pass
inline constexpr uint32_t kVintA7 = 0xFFFFF00C;       // long: A7 seen inside the last V-int
inline constexpr uint32_t kVintSr = 0xFFFFF010;       // word: status register seen there
inline constexpr uint32_t kPadHash = 0xFFFFF014;      // long: FNV-1a of all four pad words at every logic pass
inline constexpr uint32_t kSceneIndex = 0xFFFFCC64;   // word: the game's scene index (screen changes)
inline constexpr uint32_t kInLevelLoop = 0xFFFFC942;  // byte: the game is in its level loop
inline constexpr uint32_t kPadCSeen = 0xFFFFF018;     // byte: pad 1's C was pressed at a logic pass

// The extra players' art and sprites (ZARN2_FIXTURE_PLAYERS).
inline constexpr uint16_t kExtraPlayerTiles = 0x100;  // player 2's tile number: VRAM $2000
inline constexpr uint8_t kPlayerTwoPen = 4;            // VRAM's own copy of the tiles
inline constexpr uint8_t kExtraPlayerPen[2] = {9, 11};  // players 3 and 4's own art
inline constexpr int kExtraPlayerStart[2][2] = {{100, 80}, {200, 120}};  // screen x, y

// What the game does besides its frame wait.  The program takes these from
// the environment: ZARN2_FIXTURE_TICKS (frame ticks per logic pass),
// ZARN2_FIXTURE_STRAY_YIELD (the frame whose logic switches to the main
// thread without a reason) and ZARN2_FIXTURE_SONG (a song id in hexadecimal
// that the second logic pass asks the sound driver to play: it takes the
// Z80's bus for good, so the main sound CPU never runs, and writes the
// play command into the driver's mailbox as the game does) and
// ZARN2_FIXTURE_SCENE_EVERY (logic passes per scene: the scene index counts
// up, so that what waits for the next screen, such as the F10 view, comes)
// and ZARN2_FIXTURE_GAMEPLAY_FROM (the logic pass from which the game is in
// its level loop; pad 1's C at any logic pass then turns the backdrop to
// a black palette line for good, so a flipped C changes every later picture)
// and ZARN2_FIXTURE_PLAYERS (3 or 4, with the option `players` as high:
// the extra players in play, see below).
//
// The extra players (players 3 up to ZARN2_FIXTURE_PLAYERS) are in play
// from the first logic pass, in a wide screen's level loop, with a
// character each (so "snd2" and, with music_voices full, "snd_parts34"
// run).  Every logic pass opens the sprite lists, and inside each extra
// player's context uploads that player's art (4 tiles of one pen:
// kExtraPlayerPen) to player 2's tiles at VRAM kExtraPlayerTiles x 32,
// which the context keeps in the player's own pattern memory, and draws a
// 16 x 16 sprite of them in palette line 1 into its own list.  VRAM's own
// copy of those tiles holds pen kPlayerTwoPen.  The sprite starts at
// kExtraPlayerStart and moves a pixel per pass with the player's pad
// (right, left, down, up).  Palette line 1 holds fixed colours.
struct Behaviour {
    int ticks_per_pass = 0;
    uint64_t stray_yield_frame = 0;
    int song = -1;
    uint32_t scene_every = 0;  // 0: the scene index stays as it is
    uint32_t gameplay_from = 0;  // 0: never in a level; else see ZARN2_FIXTURE_GAMEPLAY_FROM
    int players = 2;             // 3 or 4: the extra players up to it are in play
    void (*on_logic)() = nullptr;  // called at each logic pass, before the ticks
    void (*on_vint)() = nullptr;   // called inside each V-int
};
extern Behaviour behaviour;

// The fixture's routine module, and its installation as the routine tables.
const zn::RoutineModule* module();
void install();
// Reads the environment switches into `behaviour`.
void read_environment();

}  // namespace fixture
