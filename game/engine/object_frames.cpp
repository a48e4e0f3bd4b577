// An object's art, frame and boxes, and the object drawers.
//
// A level loads its shared sprite definitions into g_SpriteDefs, each with
// its tiles uploaded once at the VRAM tile cursor; objects take a
// definition's frame table and tiles into their sprite head (+46 to +57).
// The frame an object shows also gives its two boxes: box A (the object's
// extent, for windows, platforms and the hit reach) and box B (the body
// that attacks hit), both mirrored with the sprite.  The root class draws
// an object in play at its position less the camera, blinking when its
// kind asks for it; the piece drawer writes a frame's pieces straight into
// the hardware sprite list with per-piece effects.
#include <algorithm>

#include "extensions/players34.h"
#include "game/engine/collision_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/segment_table.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_frames.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/sprite_defs.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {


// The FrameRecord of the object's frame (frame 255 reads frame 0's); an
// object without a frame table reads the 20 bytes at ROM address 36.
const uint8_t* current_frame(const uint8_t* obj) {
    const uint32_t frame = zn::load8(obj + kObjFrame);
    return spr::frame_record(spr::table_of(obj + kObjSprite), frame == kNoIndex ? 0 : frame);
}

// One box from the frame's offsets, mirrored by the sprite's flips.
void frame_box(uint8_t* obj, const uint8_t* offsets, uint32_t which) {
    kit::box_from_frame(obj, offsets, which, zn::load8(obj + kObjSpriteFlags));
}

// The object's screen position: its position less the camera, less the
// offset (+74) that an animation script in mode $20 or $30 gives that
// coordinate.
int16_t screen_coordinate(const uint8_t* obj, uint32_t field, uint8_t mode, uint8_t* camera) {
    uint32_t value = zn::load32(obj + field);
    const uint8_t* script = zn::load_ptr(obj + kObjScript);
    if (script && (zn::load8(script + kScriptFlags) & kScriptModeMask) == mode)
        value -= static_cast<uint32_t>(m68k::sx16(zn::load16(obj + kObjScriptOffset)));
    return static_cast<int16_t>((static_cast<int32_t>(value) >> 8) - m68k::sx16(zn::load16(camera)));
}
int16_t screen_x(const uint8_t* obj) { return screen_coordinate(obj, kObjX, kScriptModeX, g_CameraX); }
int16_t screen_y(const uint8_t* obj) { return screen_coordinate(obj, kObjY, kScriptModeY, g_CameraY); }

// A blinking object shows only in frames where bit 0 of the level frame is set.
bool blinked_out(const uint8_t* obj) {
    return (zn::load16(obj + kObjKind) & kKindBlink) && !(zn::load16(g_LevelFrame) & 1);
}

void draw_sprite(uint8_t* obj) {
    if (!blinked_out(obj)) Spr_Draw(obj + kObjSprite, screen_x(obj), screen_y(obj));
}

}  // namespace

// Starts an animation script at its first entry, shown at once.
void Obj_SetAnim_body(uint8_t* obj, uint8_t* script) {
    zn::store_addr32(obj + kObjScript, script);
    zn::store16(obj + kObjScriptEntry, 0);
    zn::store16(obj + kObjScriptAccum, 0);
    Anim_ApplyFrame(obj, 1);
    zn::or16(obj + kObjStateWord, kStateRedoBoxes);
}

void Obj_SetAnimIfNew_body(uint8_t* obj, uint8_t* script) {
    if (zn::load32(obj + kObjScript) != zn::addr(script)) Obj_SetAnim(obj, script);
}

// Shows a frame: the frame whose tiles are in VRAM is marked loaded; any
// other (or none) needs its art uploaded and the boxes recomputed.
void Obj_SetFrame_body(uint8_t* obj, uint8_t frame) { kit::store_frame(obj, frame); }

// A script cursor (+0 word step counter, +2 long script) at its start.
void Obj_StartScript_body(uint8_t* cursor, uint8_t* script) {
    if (!cursor) return;
    zn::store16(cursor, 0);
    zn::store_addr32(cursor + 2, script);
}

// Loads the next sprite definition of the level: its record in g_SpriteDefs
// and all its tiles at the VRAM tile cursor, which moves past them.  The
// table holds 35; a 36th would be written over the variables after it.
uint16_t Spr_LoadDef_body(uint8_t* definition, uint16_t palette) {
    const uint32_t n = zn::load16(g_SpriteDefCount);
    if (n >= kSpriteDefCapacity)
        native_fatal("Spr_LoadDef: definition %u ($%06X) is beyond g_SpriteDefs' %u entries", n + 1,
                     zn::addr(definition), kSpriteDefCapacity);
    uint8_t* entry = kit::sprite_def(n);
    Spr_InitRecord(entry, 1, definition, 0, palette, zn::load16(g_VramTileCursor), 0);
    zn::store16(g_VramTileCursor, Spr_UploadDefTiles(entry, zn::load16(g_VramTileCursor)));
    zn::store16(g_SpriteDefCount, n + 1);
    return static_cast<uint16_t>(n);
}

// Gives a sprite record definition n's frame table, tiles and palette.
void Spr_CopyDef_body(uint8_t* rec, uint8_t n) {
    const uint8_t* def = kit::sprite_def(n);
    zn::copy32(rec + kRecTable, def + kRecTable);
    zn::copy16(rec + kRecTile, def + kRecTile);
    zn::copy16(rec + kRecTiles, def + kRecTiles);
    zn::store8(rec + kRecFlags, (zn::load8(rec + kRecFlags) & 0xFC) | (zn::load8(def + kRecFlags) & kFlagPalette));
}

void Obj_SetSpriteDef_body(uint8_t* obj, uint8_t n) { Spr_CopyDef(obj + kObjSprite, n); }

// Loads the level's sprite definitions again (the loader calls Spr_LoadDef)
// from the first tile after the players' art.  When they end where the old
// ones did or lower and the reload is not forced, every object keeps its
// tiles; otherwise each object in play whose art lay at or above the old
// cursor gets new tiles after the definitions, uploaded when next drawn.
void Spr_ReloadDefs_body(zn::LoaderFn loader, uint8_t force) {
    const int32_t old = m68k::sx16(zn::load16(g_VramTileCursor));
    zn::store16(g_VramTileCursor, zn::load16(g_P2VramTile) + zn::load16(g_PlayerTiles));
    zn::store16(g_SpriteDefCount, 0);
    loader();
    if (old >= m68k::sx16(zn::load16(g_VramTileCursor)) && force == 0) {
        zn::store16(g_VramTileCursor, static_cast<uint32_t>(old));
        return;
    }
    uint8_t* table = zn::load_ptr(g_ObjTable);
    const uint32_t count = zn::load16(g_ObjCount);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* obj = zn::load_ptr(table + 4 * i);
        if ((zn::load16(obj + kObjStateWord) & kStateUse) != kStateInPlay) continue;
        if (obj == g_Player1 || obj == g_Player2) continue;
        if (m68k::sx16(zn::load16(obj + kObjTile)) < old) continue;
        zn::copy16(obj + kObjTile, g_VramTileCursor);
        zn::add16(g_VramTileCursor, obj + kObjTiles);
        Spr_InvalidateFrame(obj + kObjSprite);
    }
}

// Boxes A and B from the frame; an object that carries a platform made of
// its box A moves the platform's segment with it.
void Obj_UpdateBoxes_body(uint8_t* obj) {
    const uint8_t* record = current_frame(obj);
    frame_box(obj, record + kFrameBoxA, kObjBoxA);
    frame_box(obj, record + kFrameBoxB, kObjBoxB);
    const uint32_t segment = zn::load8(obj + kObjOwnSegment);
    if (!(zn::load16(obj + kObjKind) & kKindPlatform) || segment == kNoIndex) return;
    uint8_t* seg = seg::at(segment);
    zn::copy16(seg + kSegX1, obj + kObjBoxA + kBoxLeft);
    zn::store16(seg + kSegY1, zn::load16(obj + kObjBoxA + kBoxTop) + 1);
    zn::copy16(seg + kSegX2, obj + kObjBoxA + kBoxRight);
    zn::copy16(seg + kSegY2, obj + kObjBoxA + kBoxBottom);
    Seg_UpdateEnds(seg);
}

void Obj_UpdateBoxA_body(uint8_t* obj) { frame_box(obj, current_frame(obj) + kFrameBoxA, kObjBoxA); }

// The root class's draw routine: an object out of play draws only the
// children it carries; one in play draws its sprite.
void Obj_DrawDefault_body(uint8_t* obj) {
    if (zn::load16(obj + kObjStateWord) & kStateOutOfPlay) {
        if (zn::load8(obj + kObjFirstChild) != kNoIndex) Spr_DrawChildren(obj + kObjSprite, 0, 0);
        return;
    }
    draw_sprite(obj);
}

// The sprite alone, whatever the state.
void Obj_DrawPlain_body(uint8_t* obj) { draw_sprite(obj); }

// The frame's pieces straight into the sprite list, each from the attribute
// record's +6 word with priority, a tile offset by size from `sizes`, the
// palette, and flips toggled by the V-blank count against the flip masks.
// With blinking on, a piece shows only when the V-blank count plus its
// number (counting down from the first) has no bit of the blink mask set.
// Pieces beyond the list's room are counted as dropped.
void Spr_DrawObjectPieces_body(uint8_t* obj, uint8_t* sizes, uint8_t* attributes, uint8_t blink_on,
                               uint8_t blink_mask, uint16_t palette, uint8_t flip_x_mask, uint8_t flip_y_mask) {
    if (zn::load8(obj + kObjFrame) == kNoIndex || zn::load32(obj + kObjFrameTable) == 0) return;
    uint8_t* table = spr::table_of(obj + kObjSprite);
    const uint8_t* record = spr::frame_record(table, zn::load8(obj + kObjFrame));
    int32_t count = spr::piece_count(record);
    const int32_t room = static_cast<int32_t>(sprite_list().cap) - m68k::sx16(zn::load16(g_SprIndex));
    if (count > room) {
        P34_CountDroppedSprites(count - std::max(room, 0));
        count = room;
    }
    if (count <= 0) return;

    const int32_t sx = screen_x(obj), sy = screen_y(obj);
    const uint16_t base = zn::load16(attributes + kPieceAttributeBase) | 0x8000;
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    const uint32_t vblanks = zn::load32(g_VBlankCount);
    const uint8_t* piece = table + m68k::sx16(zn::load16(record + kFramePieceList));
    for (int32_t n = count; n > 0; --n, piece += kPiece24Size) {
        if (blink_on && ((vblanks + static_cast<uint32_t>(n)) & blink_mask)) continue;
        const uint32_t size = zn::load16(piece + kP24Info) & kPieceSize;
        uint32_t attribute = (base + zn::load8(sizes + size)) | static_cast<uint32_t>(palette) << 13;
        if (flip_x_mask & vblanks) attribute |= 0x0800;
        if (flip_y_mask & vblanks) attribute |= 0x1000;
        const int32_t dx = m68k::sx16(zn::load16(piece + kP24Dx)), dy = m68k::sx16(zn::load16(piece + kP24Dy));
        const int32_t x = (flags & kFlagFlipX) ? sx - zn::load8(zn::host(kRomPieceWidths + size)) - dx : sx + dx;
        const int32_t y = (flags & kFlagFlipY) ? sy - zn::load8(zn::host(kRomPieceHeights + size)) - dy : sy + dy;
        sprite_append(static_cast<uint16_t>(y + kScreenOffset), static_cast<uint8_t>(size),
                      static_cast<uint16_t>(attribute), static_cast<uint16_t>(x + kScreenOffset));
    }
}

// A timer routine whose argument is a routine: installs it as the V-blank
// game hook when the timer first fires, and removes its own timer.
void Timer_InstallVBlankHook_body(zn::RoutineCell* routine, uint8_t* timer) {
    zn::store32(g_VBlankGameHook, zn::load32(routine->bytes));
    Timer_Remove(timer);
}
