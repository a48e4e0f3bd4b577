// The parallax band sprites of Mirrane A1: a row of scenery sprites that
// sits on one line of the background and moves with that line's horizontal
// scroll, so that it belongs to a band of the parallax background.  Each
// object draws one of three shapes (its variant), repeated at a fixed
// spacing.  Their tiles are the ones the stage's V-blank fill rewrites each
// frame, so variants 0 and 2 and variant 1 show on alternate frames.
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "runtime/zarn2_globals.h"

using namespace kit;
using namespace mirrane_objects;

namespace {

struct Piece {
    int16_t dy;        // below the row's line
    uint8_t size;      // VDP size byte
    uint16_t tile;     // added to the sprite's first tile
};
// Variant 0: three 16 x 32 sprites, 96 px tall; variant 1: an 8 x 24 above
// an 8 x 32; variant 2: one 8 x 32.
constexpr Piece kVariant0[] = {{0, 7, 16}, {32, 7, 8}, {64, 7, 0}};
constexpr Piece kVariant1[] = {{0, 2, 32}, {24, 3, 28}};
constexpr Piece kVariant2[] = {{0, 3, 24}};

struct Shape {
    const Piece* pieces;
    int count;
    int16_t margin;    // how far left of the picture a repeat may start
};

bool shape_of(int16_t variant, Shape* shape) {
    switch (variant) {
    case 0: *shape = {kVariant0, 3, kPbMarginWide}; return true;
    case 1: *shape = {kVariant1, 2, kPbMarginNarrow}; return true;
    case 2: *shape = {kVariant2, 1, kPbMarginNarrow}; return true;
    default: return false;
    }
}

}  // namespace

uint32_t ParallaxBandSprites_Size_body() { return kBandSpritesBytes; }
void ParallaxBandSprites_Nop_body() {}
void ParallaxBandSprites_Nop2_body(uint8_t*) {}

// The class's art; its first tile is the one the V-blank fill rewrites.
void ParallaxBandSprites_LoadSprites_body() {
    ParallaxBandSprites_Nop();
    put16(g_TextWinBottom, Spr_LoadDef(zn::host(kRomBandSpritesArt), kBandSpritesArtPalette));
    zn::store16(mirrane::kA1BandFirstTile, sprite_def_tile(u16(g_TextWinBottom)));
}

// The object never runs on a timer of its own: the engine's is removed.
void ParallaxBandSprites_Start_body(uint8_t* obj) {
    call_routine(parent_routine(kRomBandSpritesClass, kClassActivate), obj);
    Timer_Remove(zn::load_ptr(obj + kObjTimer));
    zn::store32(obj + kObjTimer, 0);
}

void ParallaxBandSprites_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBandSpritesClass, kClassCreate), obj, x, y, placement);
    zn::store_fn32(obj + kObjStateRoutine, ParallaxBandSprites_StateIdle);
    zn::store_fn32(obj + kObjNormalRoutine, ParallaxBandSprites_StateIdle);
    zn::store_fn32(obj + kObjHealthRoutine, ParallaxBandSprites_StateIdle);
    zn::or16(obj + kObjKind, kBandSpritesKind);
    const int16_t variant = placement_word(placement, kPlaceWord6);
    put16(obj + kPbVariant, variant);
    put16(obj + kPbSpacing, placement_word_or(placement, kPlaceWord8, kPbDefaultRepeat));
    put16(obj + kPbCount, placement_word_or(placement, kPlaceWord10, kPbDefaultRepeat));
    // The row's world line: the heights of the background's bands down to
    // the variant's, less one.
    if (variant >= 0 && variant <= 2) {
        put16(obj + kPbOffsetX, variant == 0 ? kPbOffsetWide : kPbOffsetNarrow);
        int32_t line = 0;
        for (int i = 0; i <= variant; ++i) line += s16(zn::host(kRomBandLines + kBandLinesEntry * i));
        put16(obj + kPbLine, line - 1);
    }
    for (int i = 0; i < 3; ++i) put16(obj + kPbSpare + 2 * i, -1);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(u16(g_TextWinBottom)));
    put16(obj + kPbDef, u16(g_TextWinBottom));
    zn::store8(obj + kObjSpriteFlags, (u8(obj + kObjSpriteFlags) & ~kPaletteBits) | kBandSpritesPalette);
    call_routine(class_routine(obj, kClassFrame), obj, int32_t{variant});
}

uint16_t ParallaxBandSprites_StateIdle_body(uint8_t* obj) { return keep_state(obj); }

// The row follows the background word of the line above its own; a scroll
// above 384 stands for one 512 less.  Repeats are drawn while they reach
// into the (16:9) picture.
void ParallaxBandSprites_Draw_body(uint8_t* obj) {
    const uint16_t attribute = static_cast<uint16_t>(
        sprite_def_tile(u16(obj + kPbDef)) | kPbPaletteLine2);
    const int16_t step = static_cast<int16_t>(u16(obj + kPbSpacing) << 5);
    const uint16_t n = u16(obj + kPbCount);
    const int16_t line = static_cast<int16_t>(s16(obj + kPbLine) - s16(g_CameraY));
    if (line < 1 || line > kPbScreenLines) return;
    Shape shape;
    if (!shape_of(s16(obj + kPbVariant), &shape)) return;
    int16_t x = static_cast<int16_t>(s16(g_HScrollBuf + 4 * (line - 1) + 2) + s16(obj + kPbOffsetX));
    for (uint16_t i = 0; i < n; ++i) {
        const int16_t u = x <= kPbWrapAbove ? x : static_cast<int16_t>(x - kPbPlaneWidth);
        if (-ws_left_extent() - shape.margin <= u && u <= ws_right_extent() + kViewWidth) {
            for (int p = 0; p < shape.count; ++p)
                direct_sprite(static_cast<uint16_t>(line + kScreenOffset + shape.pieces[p].dy), shape.pieces[p].size,
                              static_cast<uint16_t>(attribute + shape.pieces[p].tile),
                              static_cast<uint16_t>(u + kScreenOffset));
        }
        x = static_cast<int16_t>(u + step);
    }
}
