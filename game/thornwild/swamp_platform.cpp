// The swamp platform: a floating platform whose segment (built by the
// engine from box A) players ride.  It bobs on a triangle wave of 256
// frames from its start height up to 128 px above it (less by its shift),
// never above the ceiling line that the foreground descriptor gives, and
// draws itself as two 32 x 32 hardware sprites side by side, each culled
// on its own against the widened view.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_hazards_routines.h"

using namespace kit;
using namespace thornwild;

namespace {

// Whether a sprite whose left edge is at screen x `left` shows in the
// widened view.
bool in_wide_view(int16_t left) {
    return left > -ws_left_extent() - kViewLeftReach && left < ws_right_extent() + kViewWidthPx;
}

}  // namespace

uint32_t SwampPlatform_Size_body() { return kSwampPlatformBytes; }
void SwampPlatform_Nop_body(uint32_t) {}
void SwampPlatform_Nop2_body(uint32_t) {}

void SwampPlatform_LevelInit_body() {
    zn::store16(g_SwampPlatformSprDef, Spr_LoadDef(zn::host(kRomSwampPlatformArt), kSwampPlatformArtPalette));
}

void SwampPlatform_Init_body(uint8_t* platform, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomSwampPlatformClass, kClassCreate), platform, x, y, placement);
    zn::or16(platform + kObjKind, kSwampPlatformKind);
    put16(platform + kObjStartY, placement_word(placement, kPlaceSwampStart));
    put8(platform + kObjLayer, 0);
    const uint16_t def = u16(g_SwampPlatformSprDef);
    Obj_SetSpriteDef(platform, static_cast<uint8_t>(def));
    put16(platform + kSwampAttribute, sprite_def_tile(def) | kAttrPalette3);
    zn::or8(platform + kObjSpriteFlags, kFlagPalette);
    show_frame(platform, kNoIndex);
    if (placement) {
        put16(platform + kSwampPhase, s16(placement + kPlaceSwampPhase));
        put8(platform + kSwampShift, s16(placement + kPlaceSwampShift));
    }
    put8(platform + kSwampClass154, 0);
    zn::store_fn32(platform + kObjNormalRoutine, SwampPlatform_Hold);
    set_state(platform, SwampPlatform_Hold);
}

// Once: the platform at its start height with its picture; then held.
uint16_t SwampPlatform_Hold_body(uint8_t* platform) {
    put32(platform + kObjY, s16(platform + kObjStartY) * 256);
    show_frame(platform, 0);
    return next_state(platform, SwampPlatform_Hold, kStateHeld);
}

// Every frame: the wave's height for this frame of the 256-frame cycle
// (rising for 128 frames, sinking for 128), then the ceiling.  The ceiling
// test compares unsigned, as the cartridge does.
void SwampPlatform_Bob_body(uint8_t* platform) {
    const auto k = static_cast<uint8_t>(u32(g_FrameCounter) - u16(platform + kSwampPhase));
    const int32_t w = k <= kSwampWaveTop ? k : 256 - k;
    const auto height = static_cast<int16_t>(s16(platform + kObjStartY) - (w >> (u8(platform + kSwampShift) & 31)));
    uint32_t y = static_cast<uint32_t>(height) << 8;
    const uint8_t* fg = zn::load_ptr(g_LevelFgMap);
    const auto line_row = static_cast<int16_t>(s16(fg + kFgDescCeilingRow) * 8 - kSwampCeilingInset);
    const uint32_t line = static_cast<uint32_t>(line_row) << 8;
    if (y < line) y = line;
    put32(platform + kObjY, y);
}

// The two halves, left then right, each when it shows in the widened view;
// nothing when the platform's bottom is off the screen's lines.
void SwampPlatform_Draw_body(uint8_t* platform) {
    const auto sx = static_cast<int16_t>(pixels(platform + kObjX) - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(pixels(platform + kObjY) - s16(g_CameraY));
    if (static_cast<uint16_t>(sy - 1) > 254) return;
    const uint16_t attribute = u16(platform + kSwampAttribute);
    const auto y = static_cast<uint16_t>(sy + kSwampSpriteY);
    if (in_wide_view(static_cast<int16_t>(sx - 32)))
        direct_sprite(y, kSize32x32, attribute, static_cast<uint16_t>(sx - 32 + kSpriteOffset));
    if (in_wide_view(sx))
        direct_sprite(y, kSize32x32, static_cast<uint16_t>(attribute + kTilesPer32x32),
                      static_cast<uint16_t>(sx + kSpriteOffset));
}
