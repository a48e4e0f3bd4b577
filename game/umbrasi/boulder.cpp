// The boulder of Umbrasi B2: it falls with gravity and bounces down through
// the stage's floors.  On an ordinary floor it bounces and sinks one layer,
// so the next floor below is the next it meets; on a breakable floor it
// rolls off toward the nearer end and, landing hard enough, breaks the
// block under it through the stage's tile hook.  Every bounce shows a dust
// effect, shakes the camera and plays its sound.  A hit shatters it into
// three pieces that fall, bounce once on the floors they meet and vanish.
#include <algorithm>

#include "extensions/widescreen.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/kit/sprite_defs.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "runtime/mem_helpers.h"

using namespace boulder;
using namespace kit;

namespace {

uint8_t* piece(uint8_t* obj, uint32_t i) { return obj + kPieces + kPieceBytes * i; }

// The layer after landing on a floor: one below a floor of layer 1 or
// more, 0 on a layer-0 floor (no more floors are met), and a negative
// layer stays as it is.
uint8_t layer_below(uint8_t current, const uint8_t* seg) {
    const int8_t layer = s8(seg + kSegLayer);
    if (layer > 0) return static_cast<uint8_t>(layer - 1);
    if (layer == 0) return 0;
    return current;
}

int16_t random_roll(int16_t speed) { return (Rand_Next() & 1) ? speed : static_cast<int16_t>(-speed); }

// The boulder's box A reaches into the view grown by 40 pixels on each
// side (and by the 16:9 margin): the shake's and the drawing's test.
bool box_near_view(const uint8_t* obj) {
    const int32_t m = ws_gameplay_margin(), cx = s16(g_CameraX), cy = s16(g_CameraY);
    const int32_t top = s16(obj + kObjBoxA + kBoxTop), left = s16(obj + kObjBoxA + kBoxLeft);
    const int32_t bottom = s16(obj + kObjBoxA + kBoxBottom), right = s16(obj + kObjBoxA + kBoxRight);
    return left - cx - kViewGrow <= kViewWidth + m && right - cx + kViewGrow >= -m &&
           top - cy - kViewGrow <= kViewHeight && bottom - cy + kViewGrow >= 0;
}

// A piece is on screen inside the view (widened by the 16:9 margin).
bool piece_on_screen(int32_t px, int32_t py) {
    const int32_t m = ws_gameplay_margin(), cx = s16(g_CameraX), cy = s16(g_CameraY);
    return cx - m <= px && px <= cx + m + kViewWidth && cy <= py && py <= cy + kViewHeight;
}

// The dust at the point of impact.  Its tick and frame counters are left
// as the last effect left them, so the new one may step at once.
void impact(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomBodyScript));
    zn::store32(obj + kDustScript, kRomDustScript);
    put16(obj + kDustX, pixels(obj + kObjX));
    put16(obj + kDustY, pixels(obj + kObjY));
    zn::store8(obj + kDustFrame, zn::load8(zn::host(kRomDustScript) + kScriptEntry0 + kDustEntryFrame));
}

void shake(const uint8_t* obj) {
    sound(kBoulderSong);
    zn::store32(g_CamShake, box_near_view(obj) ? kRomShakeNear : kRomShakeFar);
}

void bounce_up(uint8_t* obj) { put16(obj + kObjSpeedY, -(s16(obj + kObjSpeedY) >> 2)); }

// A breakable floor: the boulder rolls off toward the nearer end; a hard
// landing breaks the block under it (the stage's tile hook of class 7).
void land_on_breakable(uint8_t* obj, const uint8_t* seg) {
    const int32_t x = pixels(obj + kObjX), y = pixels(obj + kObjY);
    const int32_t x1 = s16(seg + kSegX1), x2 = s16(seg + kSegX2);
    put16(obj + kObjSpeedX, x - std::min(x1, x2) < std::max(x1, x2) - x ? -kBreakRollSpeed : kBreakRollSpeed);
    if (s16(obj + kObjSpeedY) > kBreakSpeed)
        Map_TestBlockAt(obj, static_cast<int16_t>(x), static_cast<int16_t>(y + 4), zn::load8(g_SolidMapIsBg) == 0,
                        kBlockClassBits, 1);
    bounce_up(obj);
    if (std::abs(s16(obj + kObjSpeedY)) < kLeastBounce) put16(obj + kObjSpeedY, -kLeastBounce);
}

}  // namespace

uint32_t Boulder_Size_body() { return kBoulderBytes; }
void Boulder_Nop_body(uint32_t) {}

// The layer of the nearest ordinary floor at or below the point in its grid
// cell (a later floor replaces the best only when strictly nearer); 0
// without one.
void Boulder_PickLayer_body(uint8_t* obj) {
    zn::store8(obj + kObjLayer, 0);
    const int32_t x = pixels(obj + kObjX), y = pixels(obj + kObjY);
    const uint8_t* list = zn::load_ptr(g_SegGridPool) + Seg_GridCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
    int32_t best = kLayerBound;
    for (uint8_t index; (index = zn::load8(list)) != kNoIndex; ++list) {
        const uint8_t* seg = segment(index);
        if (!(zn::load8(seg + kSegFlags) & kSegInUse) || zn::load8(seg + kSegType) != kSegFloor) continue;
        const int32_t x1 = s16(seg + kSegX1), x2 = s16(seg + kSegX2), y1 = s16(seg + kSegY1);
        if (x < std::min(x1, x2) || x > std::max(x1, x2) || y1 < y) continue;
        if (y1 - y < best) {
            best = y1 - y;
            zn::store8(obj + kObjLayer, zn::load8(seg + kSegLayer));
        }
    }
}

void Boulder_SetupPieces_body(uint8_t* obj) {
    const int32_t x = s32(obj + kObjX) >> 6, y = s32(obj + kObjY) >> 6, v = s16(obj + kObjSpeedX) >> 6;
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        uint8_t* p = piece(obj, i);
        const PieceStart& s = kPieceStarts[i];
        put16(p + kPieceX, x + s.dx);
        put16(p + kPieceY, y + s.dy);
        put8(p + kPieceStepX, v + s.step_dx);
        put8(p + kPieceStepY, s.step_y);
        zn::store8(p + kPieceLayer, zn::load8(obj + kObjLayer));
    }
}

// --- Create and spawn ------------------------------------------------------------------------------

void Boulder_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomBoulderClass, kClassCreate), obj, x, y, record);
    zn::or16(obj + kObjKind, kBoulderKind);
    zn::store8(obj + kObjAttackB, kContactDamage);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_BoulderSprDef)));
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~3) | kArtPalette);
    zn::store32(obj + kDustScript, 0);
    zn::store16(obj + kDustTicks, 0);
    zn::store16(obj + kDustIndex, 0);
    zn::store32(obj + kBoulderSpare, 0xFFFFFFFF);
    zn::store32(obj + kBoulderSpareLong, 0);

    zn::store8(obj + kDustSprite, 0x80);
    zn::store8(obj + kDustFrame, 0);
    zn::store8(obj + kDustSprite, (zn::load8(obj + kDustSprite) & ~3) | kArtPalette);
    const uint8_t* def = sprite_def(zn::load16(g_BoulderSprDef2));
    zn::copy32(obj + kDustFrameTable, def + (kObjFrameTable - kObjSprite));
    zn::copy16(obj + kDustTile, def + (kObjTile - kObjSprite));
    zn::copy16(obj + kDustTiles, def + (kObjTiles - kObjSprite));
    zn::or8(obj + kObjSpriteFlags, kSpriteDrawKey);
    zn::or8(obj + kDustSprite, kSpriteDrawKey);

    zn::store_fn32(obj + kObjHealthRoutine, Boulder_Shatter);
    Boulder_PickLayer(obj);
    put16(obj + kObjSpeedX, random_roll(kRollSpeed));

    // The kind is the placement's word +6.  A boulder made by Boulder_Spawn
    // has no placement: the cartridge read the word through the null base
    // (address 6, the vector table) and the spawn sets the state after.  A
    // kind other than 0 or 1 keeps the states its parent's create set.
    const int16_t kind = record ? s16(record + kPlacementKind) : s16(zn::host(kPlacementKind));
    if (kind == 0 || kind == kKindHeld) {
        zn::store_fn32(obj + kObjNormalRoutine, kind == 0 ? Boulder_StartFalling : Boulder_StartHeld);
        zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    }
    zn::store16(obj + kObjCountdown, kStartCountdown);
}

uint8_t* Boulder_Spawn_body(int32_t x, int32_t y, int16_t kind) {
    uint8_t* obj = spawn_object(kRomBoulderClass, x, y);
    if (!obj) return nullptr;
    zn::store_fn32(obj + kObjNormalRoutine, kind == kKindHeld ? Boulder_StartHeld : Boulder_StartFalling);
    zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    return obj;
}

// --- States ----------------------------------------------------------------------------------------

uint16_t Boulder_StartFalling_body(uint8_t* obj) {
    sound(kBoulderSong);
    Obj_SetAnim(obj, zn::host(kRomBodyScript));
    return next_state(obj, Boulder_StateBounce);
}

// A held boulder (the boss's) shows frame 0 and has no speed or gravity
// until its holder gives it some.
uint16_t Boulder_StartHeld_body(uint8_t* obj) {
    show_frame(obj, 0);
    zn::store16(obj + kObjAccelX, 0);
    stop_motion(obj);
    zn::store16(obj + kObjAccelY, 0);
    return next_state(obj, Boulder_StateHeld);
}

uint16_t Boulder_StateHeld_body(uint8_t* obj) {
    if (zn::load8(obj + kObjParent) != kNoIndex) return keep_state(obj);
    return next_state(obj, Boulder_StateBounce, kHeldRelease);
}

uint16_t Boulder_StateBounce_body(uint8_t* obj) {
    const int16_t x = pixels(obj + kObjX), y = pixels(obj + kObjY);
    if (const uint8_t* seg = Seg_FindAt(x, y, s8(obj + kObjLayer), kFloorReach)) {
        const uint8_t type = zn::load8(seg + kSegType);
        if (type == kSegFloor) {
            zn::store8(obj + kObjLayer, layer_below(zn::load8(obj + kObjLayer), seg));
            bounce_up(obj);
            put16(obj + kObjSpeedX, random_roll(kRollSpeed));
            impact(obj);
            shake(obj);
        } else if (type == kSegBreakableA || type == kSegBreakableB) {
            land_on_breakable(obj, seg);
            impact(obj);
            shake(obj);
        }
    }
    if (zn::load8(obj + kObjLayer) != 0) return keep_state(obj);
    zn::store16(obj + kObjStateDelay, kNoIndex);
    return frame_changed(obj);
}

// The pieces of a shattered boulder: each on-screen piece that still
// tests floors bounces once on a floor it meets and sinks a layer.
uint16_t Boulder_StatePieces_body(uint8_t* obj) {
    bool shown = false;
    for (uint32_t i = 0; i < kPieceCount; ++i) {
        uint8_t* p = piece(obj, i);
        const int16_t px = static_cast<int16_t>(s16(p + kPieceX) >> 2), py = static_cast<int16_t>(s16(p + kPieceY) >> 2);
        if (!piece_on_screen(px, py)) continue;
        shown = true;
        if (zn::load8(p + kPieceLayer) == 0) continue;
        if (const uint8_t* seg = Seg_FindAt(px, py, s8(p + kPieceLayer), kFloorReach)) {
            zn::store8(p + kPieceLayer, layer_below(zn::load8(p + kPieceLayer), seg));
            put8(p + kPieceStepY, kPieceBounceY);
            put8(p + kPieceStepX, random_roll(kPieceBounceX));
        }
    }
    if (!shown) {
        call_routine(class_routine(obj, kClassExpire), obj);
        return 0;
    }
    return keep_state(obj);
}

uint16_t Boulder_Shatter_body(uint8_t* obj) {
    Boulder_SetupPieces(obj);
    zn::or16(obj + kObjKind, kShatteredKind);
    zn::store16(obj + kObjAccelX, 0);
    stop_motion(obj);
    zn::store16(obj + kObjAccelY, 0);
    zn::store32(obj + kObjScript, 0);
    show_frame(obj, kPiecesFrame);
    zn::store16(obj + kShattered, kShatteredMark);
    return next_state(obj, Boulder_StatePieces);
}

// --- Class routines --------------------------------------------------------------------------------

void Boulder_Deactivate_body(uint8_t* obj) { call_routine(parent_routine(kRomBoulderClass, kClassDeactivate), obj); }
void Boulder_Expire_body(uint8_t* obj) { call_routine(parent_routine(kRomBoulderClass, kClassExpire), obj); }

// The engine's update, then the dust effect's frame (ticking by the frame
// step); a boulder far below the view expires.
void Boulder_FrameStep_body(uint8_t* obj) {
    call_routine(parent_routine(kRomBoulderClass, kClassUpdate), obj);
    if (const uint32_t script = zn::load32(obj + kDustScript)) {
        const uint8_t* s = zn::host(script);
        put16(obj + kDustTicks, zn::load16(obj + kDustTicks) + frame_steps());
        if (zn::load16(obj + kDustTicks) >= zn::load16(s + kScriptStep)) {
            put16(obj + kDustIndex, zn::load16(obj + kDustIndex) + 1);
            if (zn::load16(obj + kDustIndex) >= zn::load8(s + kScriptEntries)) {
                zn::store16(obj + kDustIndex, 0);
                if (zn::load8(s + kScriptFlags) & kDustOnce) zn::store32(obj + kDustScript, 0);
            }
            if (zn::load32(obj + kDustScript)) {
                const uint8_t frame = zn::load8(s + kScriptEntry0 + kDustEntryFrame + 2 * zn::load16(obj + kDustIndex));
                zn::store8(obj + kDustFrame, frame);
                if (frame == kNoIndex || frame != zn::load8(obj + kDustLoadedFrame))
                    zn::and8(obj + kDustSprite, static_cast<uint8_t>(~kSpriteTilesLoaded));
                zn::store16(obj + kDustTicks, 0);
            }
        }
    }
    if (pixels(obj + kObjY) - s16(g_CameraY) > kExpireBelow) call_routine(class_routine(obj, kClassExpire), obj);
}

void Boulder_Move_body(uint8_t* obj, uint16_t steps) {
    for (uint16_t n = 0; n < steps; ++n) {
        if (s16(obj + kShattered) >= 1) {
            for (uint32_t i = 0; i < kPieceCount; ++i) {
                uint8_t* p = piece(obj, i);
                put16(p + kPieceX, s16(p + kPieceX) + s8(p + kPieceStepX));
                put16(p + kPieceY, s16(p + kPieceY) + s8(p + kPieceStepY));
                put8(p + kPieceStepY, s8(p + kPieceStepY) + 2);
            }
            continue;
        }
        put32(obj + kObjX, s32(obj + kObjX) + s16(obj + kObjSpeedX));
        put32(obj + kObjY, s32(obj + kObjY) + s16(obj + kObjSpeedY));
        put16(obj + kObjSpeedX, s16(obj + kObjSpeedX) + s16(obj + kObjAccelX));
        put16(obj + kObjSpeedY, s16(obj + kObjSpeedY) + s16(obj + kObjAccelY));
        if (s16(obj + kObjSpeedY) > kTopSpeed) put16(obj + kObjSpeedY, kTopSpeed);
    }
}

// Hits do nothing while the boulder is held.
uint32_t Boulder_Hurt_body(uint8_t* obj, uint8_t* other, int8_t kind, int8_t damage, int16_t a, int16_t b) {
    if (zn::load8(obj + kObjParent) != kNoIndex) return zn::load8(obj + kObjParent);
    return call_routine(parent_routine(kRomBoulderClass, kClassTakeDamage), obj, other, kind, damage, a, b);
}

void Boulder_Draw_body(uint8_t* obj) {
    const int16_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    if (s16(obj + kShattered) >= 1) {
        for (uint32_t i = 0; i < kPieceCount; ++i) {
            const uint8_t* p = piece(obj, i);
            zn::store8(obj + kObjFrame, kPieceFrames[i]);
            Spr_Draw(obj + kObjSprite, static_cast<int16_t>((s16(p + kPieceX) >> 2) - cx),
                     static_cast<int16_t>((s16(p + kPieceY) >> 2) - cy));
        }
        return;
    }
    if (!box_near_view(obj)) return;
    if (zn::load32(obj + kDustScript))
        Spr_Draw(obj + kDustSprite, static_cast<int16_t>(s16(obj + kDustX) - cx), static_cast<int16_t>(s16(obj + kDustY) - cy));
    // A rolling animation moves the body smoothly between its frames by the
    // sub-frame progress +74.
    int32_t x = s32(obj + kObjX), y = s32(obj + kObjY);
    if (const uint32_t script = zn::load32(obj + kObjScript)) {
        const uint8_t mode = zn::load8(zn::host(script)) & kScriptModeMask;
        if (mode == kScriptModeY) y -= s16(obj + kObjScriptOffset);
        if (mode == kScriptModeX) x -= s16(obj + kObjScriptOffset);
    }
    Spr_Draw(obj + kObjSprite, static_cast<int16_t>((x >> 8) - cx), static_cast<int16_t>((y >> 8) - cy));
}

// --- Level set-up ----------------------------------------------------------------------------------

// The three sprite definitions in this order (their VRAM tiles follow each
// other), the debris pool, and the rain's delay and list index.
void Boulder_LevelInit_body(uint32_t index) {
    Boulder_Nop(index);
    zn::store16(g_BoulderSprDef, Spr_LoadDef(zn::host(kRomBodyArt), kArtPalette));
    zn::store16(g_BoulderSprDef2, Spr_LoadDef(zn::host(kRomDustArt), kArtPalette));
    zn::store16(g_BoulderDebrisSprDef, Spr_LoadDef(zn::host(kRomDebrisArt), kArtPalette));
    Boulder_InitDebrisPool(Heap_Alloc(kDebrisPoolBytes, kDebrisPoolTag));
    zn::store16(kRainDelay, 0);
    zn::store16(kRainIndex, 0);
}

void Boulder_InitDebrisPool_body(uint8_t* pool) {
    zn::store16(g_BoulderDebrisCount, 0);
    zn::store_addr32(g_BoulderDebrisPool, pool);
    std::fill(pool, pool + kDebrisPoolBytes, uint8_t{0});
}
