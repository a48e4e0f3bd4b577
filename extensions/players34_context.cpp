// The context switch: players 3 and 4 run the game's player-2 code with
// their own copies of player 2's variables swapped in.
//
// Entering player n's context exchanges its 40-byte P34Context with the 18
// player-2 variables (pads, character, meter flag, VRAM tile, health,
// lives, start record, splash, sprite-list cursor) and points the VDP's
// writes into the players' tile range at n's pattern memory; leaving
// exchanges them back, so two swaps restore every byte.  Enters of the same
// player nest by a depth count; contexts of two extra players never nest.
#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "runtime/fatal.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

uint8_t* state(uint32_t field) { return g_P34State.host() + field; }
uint32_t active() { return zn::load16(state(kP34Active)); }
uint32_t depth() { return zn::load16(state(kP34Depth)); }

void swap_byte(uint8_t* variable, uint8_t* field) {
    const uint32_t held = zn::load8(variable);
    zn::store8(variable, zn::load8(field));
    zn::store8(field, held);
}

void swap_long(uint8_t* variable, uint8_t* field) {
    const uint32_t held = zn::load32(variable);
    zn::store32(variable, zn::load32(field));
    zn::store32(field, held);
}

// Out of player n's context: VDP writes to VRAM again, no player active,
// player 2's variables back (the depth word is left as it is).
void swap_out(int n) {
    p34_set_video_player(0);
    zn::store16(state(kP34Active), 0);
    P34_SwapContext(p34_context(n));
}

}  // namespace

void P34_SwapWord(uint8_t* variable, uint8_t* field) {
    const uint32_t held = zn::load16(variable);
    zn::store16(variable, zn::load16(field));
    zn::store16(field, held);
}

void P34_SwapContext(uint8_t* context) {
    P34_SwapWord(g_Pad2Held, context + kCtxPadHeld);
    P34_SwapWord(g_Pad2Accum, context + kCtxPadAccum);
    P34_SwapWord(g_Pad2Latch, context + kCtxPadLatch);
    P34_SwapWord(g_Pad2Released, context + kCtxPadReleased);
    P34_SwapWord(g_Pad2Pressed, context + kCtxPadPressed);
    P34_SwapWord(g_Pad2Raw, context + kCtxPadRaw);
    swap_byte(g_P2CharIndex, context + kCtxCharIndex);
    swap_byte(g_P2HasMeter, context + kCtxHasMeter);
    P34_SwapWord(g_P2VramTile, context + kCtxVramTile);
    P34_SwapWord(g_P2Health, context + kCtxHealth);
    P34_SwapWord(g_P2Lives, context + kCtxLives);
    swap_long(g_P2StartRec, context + kCtxStartRec);
    P34_SwapWord(g_P2SplashTimer, context + kCtxSplashTimer);
    P34_SwapWord(g_P2SplashY, context + kCtxSplashY);
    P34_SwapWord(g_P2SplashX, context + kCtxSplashX);
    P34_SwapWord(g_SprIndex, context + kCtxSprIndex);
    swap_long(g_SprWritePtr, context + kCtxSprWritePtr);
    P34_SwapWord(g_SprLast, context + kCtxSprLast);
}

void P34_Enter(int n) {
    const uint32_t now = active();
    if (now == static_cast<uint32_t>(n)) {
        zn::store16(state(kP34Depth), depth() + 1);
        return;
    }
    if (now != 0) native_fatal("P34_Enter(%d) inside player %d's", n, static_cast<int>(now));
    uint8_t* context = p34_context(n);
    // The player's art goes to player 2's VRAM tiles (kept apart in the
    // host), and g_P2VramTile comes back unchanged at the leave whatever
    // the code in between stored there.
    zn::store16(context + kCtxVramTile, zn::load16(g_P2VramTile));
    P34_SwapContext(context);
    zn::store16(state(kP34Active), static_cast<uint32_t>(n));
    zn::store16(state(kP34Depth), 1);
    p34_set_video_player(n);
}

void P34_Leave(int n) {
    const uint32_t now = active();
    if (now != static_cast<uint32_t>(n)) native_fatal("P34_Leave(%d) without its Enter (%d)", n, static_cast<int>(now));
    const uint32_t left = (depth() - 1) & 0xFFFF;
    zn::store16(state(kP34Depth), left);
    if (left != 0) return;
    swap_out(n);
}

// The token: bits 0-3 the player that was in, bits 4-15 its depth, bit 16
// always set so that a switch never gives 0.
uint32_t P34_SwitchTo(int n) {
    const uint32_t prev = active();
    const uint32_t d = depth();
    if (static_cast<uint32_t>(n) == prev) return 0;
    if (prev != 0) swap_out(static_cast<int>(prev));
    if (n != 0) P34_Enter(n);
    return prev | (d | 0x1000) << 4;
}

void P34_SwitchBack(int n, uint32_t token) {
    if (token == 0) return;
    if (n != 0) {
        if (depth() != 1) native_fatal("P34_SwitchBack(%d) at depth %d", n, static_cast<int>(depth()));
        P34_Leave(n);
    }
    if (const uint32_t prev = token & 0xF) {
        P34_Enter(static_cast<int>(prev));
        zn::store16(state(kP34Depth), (token >> 4) & 0xFFF);
    }
}
