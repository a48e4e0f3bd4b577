// The spike ball: a fixed hazard that shows its spikes (frame 1) for part
// of every cycle of the global frame counter and frame 0 for the rest, so
// that balls of one phase switch together wherever they are.  It draws
// itself as one 32 x 32 hardware sprite in the sprite list in use.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_hazards_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

uint32_t SpikeBall_Size_body() { return kSpikeBallBytes; }
void SpikeBall_Nop_body(uint32_t) {}
void SpikeBall_Nop2_body(uint32_t) {}

void SpikeBall_LevelInit_body(uint32_t) {
    SpikeBall_Nop(0);
    zn::store16(g_SpikeBallSprDef, Spr_LoadDef(zn::host(kRomSpikeBallArt), kSpikeBallArtPalette));
}

// The cycle is 2^n frames (n from the placement, 6 without); the spikes
// stay out for the placement's time out, a quarter of the cycle without.
void SpikeBall_Init_body(uint8_t* ball, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomSpikeBallClass, kClassCreate), ball, x, y, placement);
    zn::or16(ball + kObjKind, kSpikeBallKind);
    put8(ball + kObjAttackB, kSpikeDamage);
    Obj_SetSpriteDef(ball, static_cast<uint8_t>(u16(g_SpikeBallSprDef)));
    const int16_t n = placement_word_or(placement, kPlaceSpikeExponent, kSpikeDefaultExponent);
    put8(ball + kSpikeCycleMask, m68k::lsl32(1, static_cast<uint16_t>(n)) - 1u);
    put8(ball + kSpikeOutFrames, placement_word_or(placement, kPlaceSpikeTimeOut, u8(ball + kSpikeCycleMask) >> 2));
    put8(ball + kSpikePhase, placement_word(placement, kPlaceSpikePhase));
    zn::store_fn32(ball + kObjNormalRoutine, SpikeBall_Cycle);
    set_state(ball, SpikeBall_Cycle);
}

// Every frame (the delay stays 0): the picture of this frame of the cycle.
uint16_t SpikeBall_Cycle_body(uint8_t* ball) {
    const auto k = static_cast<uint8_t>((u32(g_FrameCounter) - u8(ball + kSpikePhase)) & u8(ball + kSpikeCycleMask));
    show_frame(ball, k < u8(ball + kSpikeOutFrames) ? 1 : 0);
    return 0;
}

// One 32 x 32 sprite centred on the ball, its flips from the sprite flags,
// palette line 3; frame 1's tiles 16 on from frame 0's.
void SpikeBall_Draw_body(uint8_t* ball) {
    const uint8_t frame = u8(ball + kObjFrame);
    if (frame == kNoIndex) return;
    const int16_t sx = static_cast<int16_t>(pixels(ball + kObjX) - s16(g_CameraX) - kSpikeHalfWidth);
    const int16_t sy = static_cast<int16_t>(pixels(ball + kObjY) - s16(g_CameraY));
    if (sx <= -ws_left_extent() - kViewLeftReach || sx >= ws_right_extent() + kViewWidthPx) return;
    if (sy < kSpikeTopLimit || sy > kSpikeBottomLimit) return;
    const uint8_t flags = u8(ball + kObjSpriteFlags);
    uint16_t attribute = static_cast<uint16_t>(u16(ball + kObjTile) + (frame == 1 ? kTilesPer32x32 : 0));
    if (flags & kSpriteFacingLeft) attribute |= kAttrFlipX;
    if (flags & kSpriteUpsideDown) attribute |= kAttrFlipY;
    direct_sprite(static_cast<uint16_t>(sy + kSpikeSpriteY), kSize32x32, attribute | kAttrPalette3,
                  static_cast<uint16_t>(sx + kSpriteOffset));
}
