// The game's button masks and button layout.
//
// The game reads its pads as GamePadWords (bit 0 Up, 1 Down, 2 Left,
// 3 Right, 4 B, 5 C, 6 A, 7 Start, 8 Z, 9 Y, 10 X, 11 Mode, 14 six-button
// pad; $8000 alone: no pad) and tests them against masks in game RAM, so
// that no character's code hard-codes a bit.  Start has no mask: code that
// needs it tests bit 7.  The button layout selects a row of the cartridge's
// layout table, of which power-on copies seven bytes (Game_Main).
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/levels_routines.h"
#include "runtime/mem_helpers.h"

void Pad_SetLayout_body() { zn::store16(g_PadLayout, 2); }

// The masks (the combined ones from the stored single masks), the VRAM
// tiles reserved per player, and the power-on random seed.
void Pad_InitMasks_body() {
    using zn::host;
    zn::store16(g_PadMaskLeft, 0x0004);
    zn::store16(g_PadMaskRight, 0x0008);
    zn::store16(g_PadMaskLeftRight, zn::load16(g_PadMaskLeft));
    zn::or16(g_PadMaskLeftRight, g_PadMaskRight);
    zn::store16(g_PadMaskUp, 0x0001);
    zn::store16(g_PadMaskDown, 0x0002);
    zn::store16(g_PadMaskUpDown, zn::load16(g_PadMaskUp));
    zn::or16(g_PadMaskUpDown, g_PadMaskDown);
    zn::store16(g_PadMaskC, 0x0020);
    zn::store16(g_PadMaskB, 0x0010);
    zn::store16(g_PadMaskA, 0x0040);
    zn::store16(g_PadMaskX, 0x0400);
    zn::store16(g_PadMaskY, 0x0200);
    zn::store16(g_PadMaskZ, 0x0100);
    zn::store16(g_PadMaskMode, 0x0800);
    zn::store16(g_PlayerTiles, Player_MaxTileCount());
    Rand_Seed(419);
}
