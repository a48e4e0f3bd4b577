// Debris clusters: what is left of a broken object.  The object's 194-byte
// slot becomes a record of small 32-pixel pieces that an engine timer of
// period 1 moves once a frame and a draw-list node writes straight into the
// frame's sprite list; when nothing of it is left the cluster ends and the
// slot is free for the object system again.  Four kinds:
//
//   A  up to 10 pieces flung outward under gravity, each living 7 frames of
//      6 updates; a piece may leave a pickup behind where it ends.
//   B  an invisible head moving with a speed and an acceleration that drops
//      a trail of up to 9 pieces, one every 2 updates, while it is inside
//      the deactivation window.
//   C  up to 5 shards of up to three images each (the images start 2 and 5
//      updates apart on one path) that bounce inside the 4:3 picture.
//   D  up to 27 pieces placed around an anchor from a script of offsets and
//      delays, optionally repeated after a pause; its pieces may hurt the
//      enemies and players their box touches.
//
// The bytes +4 to +193 are the cluster's (the class at +0 stays); +21, the
// slot's own index for the object system, is saved at +12 and put back when
// the cluster ends, since the kind-D header lies over it.
#include "extensions/players34_window.h"
#include "extensions/widescreen.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/records.h"
#include "game/kit/scopes.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace debris;
using namespace kit;

namespace {

uint8_t* piece_ab(uint8_t* cluster, uint32_t n) { return cluster + kPiecesAB + kPieceABBytes * n; }
uint8_t* piece_c(uint8_t* cluster, uint32_t n) { return cluster + kPiecesC + kPieceCBytes * n; }
uint8_t* piece_d(uint8_t* cluster, uint32_t n) { return cluster + kPiecesD + kPieceDBytes * n; }

// The pieces' sound: heard again only once the countdown +13 has run out,
// which then starts over.
bool may_sound(const uint8_t* cluster) { return s8(cluster + kClusterSoundWait) <= 0; }
void play_sound(uint8_t* cluster) {
    kit::sound(kDebrisSong);
    zn::store8(cluster + kClusterSoundWait, static_cast<uint8_t>(kSoundWait));
}
void count_down_sound(uint8_t* cluster) {
    const int32_t wait = s8(cluster + kClusterSoundWait);
    if (wait > 0) zn::store8(cluster + kClusterSoundWait, static_cast<uint8_t>(wait - 1));
}

// A level point (whole pixels) inside the deactivation window around the
// camera, edges included; the differences are the 68000's words.
bool in_window(int32_t x, int32_t y) {
    const auto sx = static_cast<int16_t>(x - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(y - s16(g_CameraY));
    return s16(g_DeactWinLeft) <= sx && sx <= s16(g_DeactWinRight) && s16(g_DeactWinTop) <= sy &&
           sy <= s16(g_DeactWinBottom);
}

// The animation byte's updates left after this update (the step counts 2
// with the two-player step).
int32_t left_after_step(const uint8_t* anim) { return static_cast<int32_t>(zn::load8(anim) & 0x0F) - frame_steps(); }

// The byte with `left` updates left: the same frame while some are left,
// else the next frame with a full count; true when the last frame ran out.
bool last_frame_ran_out(uint8_t* anim, int32_t left, uint8_t per_frame) {
    const uint32_t anim_byte = zn::load8(anim);
    if (left > 0) {
        zn::store8(anim, (anim_byte & 0xF0) | static_cast<uint32_t>(left));
        return false;
    }
    const uint32_t next = (anim_byte >> 4) + 1;
    if (next > kLastFrame) return true;
    zn::store8(anim, next << 4 | per_frame);
    return false;
}
bool ran_out(uint8_t* anim) { return last_frame_ran_out(anim, left_after_step(anim), kAnimUpdates); }

// One step of a kind-A or kind-B piece: the speeds move it, then the
// accelerations change the speeds.
void step_piece(uint8_t* piece) {
    zn::add32(piece + kPieceX, piece + kPieceSpeedX);
    zn::add32(piece + kPieceY, piece + kPieceSpeedY);
    zn::add16(piece + kPieceSpeedX, piece + kPieceAccelX);
    zn::add16(piece + kPieceSpeedY, piece + kPieceAccelY);
}

// A kind-A or kind-B piece at rest at (x, y), live, on frame 0 with its 6
// updates.
void place_piece(uint8_t* piece, int32_t x, int32_t y) {
    zn::store32(piece + kPieceX, static_cast<uint32_t>(x));
    zn::store32(piece + kPieceY, static_cast<uint32_t>(y));
    for (uint32_t field : {kPieceSpeedX, kPieceSpeedY, kPieceAccelX, kPieceAccelY}) zn::store16(piece + field, 0);
    zn::store8(piece + kPieceAnim, kAnimStart);
    zn::store8(piece + kPieceState, kPieceLive);
}

// Creation common to the four kinds: the slot cleared from +4, its own
// index kept, in play (in front with the front flag), the sound, a timer
// of period 1 running the kind's update with the slot and a draw node for
// its drawer where the object was drawn.  No free timer leaves +8 at 0, no
// free node +6 at -1.
void create_cluster(uint8_t* slot, uint8_t layer, uint8_t front, uint8_t draw_flag, uint32_t update, uint32_t draw) {
    const uint8_t own = zn::load8(slot + kObjIndex);
    Sys_FillBytes(slot + kClusterClearFrom, 0, kClusterClearBytes);
    zn::store8(slot + kClusterOwnIndex, own);
    zn::store16(slot + kClusterState, kClusterLive | (front ? kClusterFront : 0));
    play_sound(slot);
    zn::RoutineCell cell = routine_cell(update);
    uint8_t* timer = Timer_Add(&cell, 1, slot, 1);
    zn::store_addr32(slot + kClusterTimer, timer);
    if (timer) Timer_Start(timer);
    cell = routine_cell(draw);
    const int16_t node = Draw_AddNode(&cell, slot, front ? 4 : 0, layer, draw_flag ? 8 : 0, 0);
    zn::store16(slot + kClusterDrawNode, static_cast<uint16_t>(node));
}

// One piece into the frame's sprite list at a level point (whole pixels)
// when it lies within the view, partly off an edge included; the 16:9 view
// widens it sideways.
void draw_piece(const uint8_t* cluster, int32_t x, int32_t y, uint32_t frame) {
    const auto sx = static_cast<int16_t>(x - s16(g_CameraX));
    const auto sy = static_cast<int16_t>(y - s16(g_CameraY));
    if (!(-32 - ws_left_extent() < sx && sx < kViewWidth + ws_right_extent() && -31 <= sy && sy < kViewHeight)) return;
    uint16_t attr = static_cast<uint16_t>((zn::load16(g_FxTileBase) + kPieceTilesPerFrame * frame) | kPiecePalette);
    if (zn::load16(cluster + kClusterState) & kClusterFront) attr |= kSpritePriority;
    direct_sprite(static_cast<uint16_t>(sy + kScreenOffset), kPieceSpriteSize, attr,
                  static_cast<uint16_t>(sx + kScreenOffset));
}
void draw_piece_ab(const uint8_t* cluster, uint8_t* piece) {
    draw_piece(cluster, s32(piece + kPieceX) >> 8, s32(piece + kPieceY) >> 8, zn::load8(piece + kPieceAnim) >> 4);
}

}  // namespace

// --- End ---------------------------------------------------------------------------------------

// Timer and node given back, the slot free and its own index in place.
void Debris_Finish_body(uint8_t* cluster) {
    release_timer_and_node(cluster + kClusterTimer, cluster + kClusterDrawNode);
    zn::store16(cluster + kClusterState, 0);
    zn::copy8(cluster + kObjIndex, cluster + kClusterOwnIndex);
}

// --- Kind A: pieces flung under gravity ----------------------------------------------------------

void Debris_CreateA_body(uint8_t* slot, uint8_t layer, uint8_t, uint8_t front, uint8_t draw_flag) {
    create_cluster(slot, layer, front, draw_flag, zn::fn_value(Debris_UpdateA), zn::fn_value(Debris_DrawA));
}

void Debris_PlacePieceA_body(uint8_t* piece, int32_t x, int32_t y) { place_piece(piece, x, y); }

// A piece flies away from the centre: d pixels out it moves d/32 pixel a
// step and gains d/1024 pixel a step sideways each step, under gravity.
void Debris_AimPieceA_body(uint8_t* piece, int32_t cx, int32_t cy) {
    const int32_t dx = s32(piece + kPieceX) - cx, dy = s32(piece + kPieceY) - cy;
    zn::store16(piece + kPieceSpeedX, static_cast<uint32_t>(dx >> kAimSpeedShift));
    zn::store16(piece + kPieceSpeedY, static_cast<uint32_t>(dy >> kAimSpeedShift));
    zn::store16(piece + kPieceAccelX, static_cast<uint32_t>(dx >> kAimAccelShift));
    zn::store16(piece + kPieceAccelY, static_cast<uint16_t>(kPieceGravity));
}

// Each live piece moves (twice with the two-player step) and runs its
// frames; one that runs out of frames leaves its pickup, if it carries
// one, at the centre of its sprite.  Nothing live: the cluster ends.
void Debris_UpdateA_body(uint8_t* cluster) {
    count_down_sound(cluster);
    bool live = false;
    for (uint32_t n = 0; n < kPieceABCount; ++n) {
        uint8_t* piece = piece_ab(cluster, n);
        const uint8_t state = zn::load8(piece + kPieceState);
        if (state == kPieceEnded) continue;
        for (int32_t s = 0; s < frame_steps(); ++s) step_piece(piece);
        if (!ran_out(piece + kPieceAnim)) {
            live = true;
            continue;
        }
        const int32_t x = s32(piece + kPieceX) + kPickupOffset, y = s32(piece + kPieceY) + kPickupOffset;
        if (state == kPieceDropsHealth) PickupItem_Spawn(x, y, 0);
        if (state == kPieceDropsTimed) PickupItem_Spawn(x, y, kDropLifetime);
        zn::store8(piece + kPieceState, kPieceEnded);
    }
    if (!live) Debris_Finish(cluster);
}

void Debris_DrawA_body(uint8_t* cluster) {
    for (uint32_t n = 0; n < kPieceABCount; ++n) {
        uint8_t* piece = piece_ab(cluster, n);
        if (zn::load8(piece + kPieceState) != kPieceEnded) draw_piece_ab(cluster, piece);
    }
}

// --- Kind B: a trail behind a moving head ----------------------------------------------------

void Debris_CreateB_body(uint8_t* slot, uint8_t layer, uint8_t, uint8_t front, uint8_t draw_flag) {
    create_cluster(slot, layer, front, draw_flag, zn::fn_value(Debris_UpdateB), zn::fn_value(Debris_DrawB));
}

// The head's motion; its update count starts at 0.
void Debris_SetHeadB_body(uint8_t* head, int32_t, int32_t, int16_t vx, int16_t vy, int16_t ax, int16_t ay) {
    zn::store16(head + kPieceSpeedX, static_cast<uint16_t>(vx));
    zn::store16(head + kPieceSpeedY, static_cast<uint16_t>(vy));
    zn::store16(head + kPieceAccelX, static_cast<uint16_t>(ax));
    zn::store16(head + kPieceAccelY, static_cast<uint16_t>(ay));
    zn::store8(head + kHeadUpdates, 0);
}

void Debris_PlacePieceB_body(uint8_t* piece, int32_t x, int32_t y) { place_piece(piece, x, y); }

// The head moves once an update (also with the two-player step) while it
// is inside the deactivation window, and every second update it drops the
// next piece where it is, 9 at most; the dropped pieces only run their
// frames.  A head outside the window neither moves nor keeps the cluster
// alive.  The count of pieces in use is read again after each piece, so a
// piece dropped in this update runs its first frame step at once.
void Debris_UpdateB_body(uint8_t* cluster) {
    count_down_sound(cluster);
    uint8_t* head = piece_ab(cluster, 0);
    bool live = false;
    for (uint32_t i = 0; i < zn::load8(head + kHeadPieces); ++i) {
        if (i == 0) {
            if (!in_window(s32(head + kPieceX) >> 8, s32(head + kPieceY) >> 8)) continue;
            step_piece(head);
            const uint32_t updates = (zn::load8(head + kHeadUpdates) + 1) & 0xFF;
            zn::store8(head + kHeadUpdates, updates);
            const uint32_t count = zn::load8(head + kHeadPieces);
            if (count <= kTrailMax && updates >= 2 * count) {
                if (may_sound(cluster)) play_sound(cluster);
                uint8_t* dropped = piece_ab(cluster, count);
                zn::copy32(dropped + kPieceX, head + kPieceX);
                zn::copy32(dropped + kPieceY, head + kPieceY);
                zn::store8(head + kHeadPieces, count + 1);
            }
            live = true;
            continue;
        }
        uint8_t* piece = piece_ab(cluster, i);
        if (zn::load8(piece + kPieceState) == kPieceEnded) continue;
        if (ran_out(piece + kPieceAnim))
            zn::store8(piece + kPieceState, kPieceEnded);
        else
            live = true;
    }
    if (!live) Debris_Finish(cluster);
}

// The dropped pieces; the head is never drawn.
void Debris_DrawB_body(uint8_t* cluster) {
    const uint32_t count = zn::load8(piece_ab(cluster, 0) + kHeadPieces);
    for (uint32_t i = 1; i < count; ++i) {
        uint8_t* piece = piece_ab(cluster, i);
        if (zn::load8(piece + kPieceState) != kPieceEnded) draw_piece_ab(cluster, piece);
    }
}

// --- Kind C: bouncing shards -------------------------------------------------------------------

void Debris_CreateC_body(uint8_t* slot, uint8_t layer, uint8_t, uint8_t front, uint8_t draw_flag) {
    create_cluster(slot, layer, front, draw_flag, zn::fn_value(Debris_UpdateC), zn::fn_value(Debris_DrawC));
}

// All three images at (x, y) in 1/8 pixel, at rest on frame 0 with 15
// updates; one of them in use.
void Debris_PlacePieceC_body(uint8_t* piece, int32_t x, int32_t y) {
    for (uint32_t k = 0; k < kShardImageMax; ++k) {
        zn::store32(piece + kShardX + 4 * k, static_cast<uint32_t>(x >> 5));
        zn::store32(piece + kShardY + 4 * k, static_cast<uint32_t>(y >> 5));
        zn::store8(piece + kShardSpeedX + k, 0);
        zn::store8(piece + kShardSpeedY + k, 0);
        zn::store8(piece + kShardAnim + k, kShardAnimStart);
    }
    zn::store8(piece + kShardImages, 1);
}

// A shard d pixels from the centre moves d/4 pixel a step across and d/8
// down; the speeds are bytes, so far shards wrap.
void Debris_AimPieceC_body(uint8_t* piece, int32_t cx, int32_t cy) {
    for (uint32_t k = 0; k < kShardImageMax; ++k) {
        const int32_t x = static_cast<int32_t>(zn::load32(piece + kShardX + 4 * k) << 5);
        const int32_t y = static_cast<int32_t>(zn::load32(piece + kShardY + 4 * k) << 5);
        zn::store8(piece + kShardSpeedX + k, static_cast<uint32_t>((x - cx) >> 7));
        zn::store8(piece + kShardSpeedY + k, static_cast<uint32_t>((y - cy) >> 8));
    }
}

// Each image in motion turns back at the picture's edges (its top-left
// corner left of or above the picture, or past x 288 or y 192, as unsigned
// words; across first, and only one of the two in an update), moves (twice
// with the two-player step) and runs its frames.  Image k + 1 of a shard
// starts once image 0 has run 3(k + 1) updates, from where the shard began;
// an image that runs out of frames stops (both speeds 0).  A bounce is
// heard once the sound countdown allows it.
void Debris_UpdateC_body(uint8_t* cluster) {
    count_down_sound(cluster);
    bool live = false, bounced = false;
    for (uint32_t n = 0; n < kPieceCCount; ++n) {
        uint8_t* piece = piece_c(cluster, n);
        for (uint32_t k = 0; k < zn::load8(piece + kShardImages); ++k) {
            uint8_t* vx = piece + kShardSpeedX + k;
            uint8_t* vy = piece + kShardSpeedY + k;
            if (zn::load8(vx) == 0 && zn::load8(vy) == 0) continue;
            uint8_t* x = piece + kShardX + 4 * k;
            uint8_t* y = piece + kShardY + 4 * k;
            if (static_cast<uint16_t>((s32(x) >> 3) - s16(g_CameraX)) > kShardTurnX) {
                zn::store8(vx, 0u - zn::load8(vx));
                bounced = true;
            } else if (static_cast<uint16_t>((s32(y) >> 3) - s16(g_CameraY)) > kShardTurnY) {
                zn::store8(vy, 0u - zn::load8(vy));
                bounced = true;
            }
            for (int32_t s = 0; s < frame_steps(); ++s) {
                zn::store32(x, zn::load32(x) + static_cast<uint32_t>(s8(vx)));
                zn::store32(y, zn::load32(y) + static_cast<uint32_t>(s8(vy)));
            }
            uint8_t* anim = piece + kShardAnim + k;
            const int32_t left = left_after_step(anim);
            const uint32_t images = zn::load8(piece + kShardImages);
            const int32_t run = static_cast<int32_t>((zn::load8(anim) >> 4) + 1) * kShardAnimUpdates - left;
            if (images < kShardImageMax && run >= static_cast<int32_t>(3 * images))
                zn::store8(piece + kShardImages, images + 1);
            if (last_frame_ran_out(anim, left, kShardAnimUpdates)) {
                zn::store8(vx, 0);
                zn::store8(vy, 0);
                continue;
            }
            live = true;
        }
    }
    if (!live) {
        Debris_Finish(cluster);
        return;
    }
    if (bounced && may_sound(cluster)) play_sound(cluster);
}

void Debris_DrawC_body(uint8_t* cluster) {
    for (uint32_t n = 0; n < kPieceCCount; ++n) {
        uint8_t* piece = piece_c(cluster, n);
        for (uint32_t k = 0; k < zn::load8(piece + kShardImages); ++k) {
            if (zn::load8(piece + kShardSpeedX + k) == 0 && zn::load8(piece + kShardSpeedY + k) == 0) continue;
            draw_piece(cluster, s32(piece + kShardX + 4 * k) >> 3, s32(piece + kShardY + 4 * k) >> 3,
                       zn::load8(piece + kShardAnim + k) >> 4);
        }
    }
}

// --- Kind D: a script of pieces round an anchor -------------------------------------------------

namespace {

int32_t script_delay(const uint8_t* cluster) { return s16(cluster + kRunDelay); }
const uint8_t* script_entry(const uint8_t* cluster) { return zn::host(zn::load32(cluster + kRunCursor)); }
bool at_end_marker(const uint8_t* cluster) {
    return static_cast<int32_t>(zn::load32(script_entry(cluster) + kScriptEntryDelay)) < 0;
}

// The end marker at the cursor: with no repeats left the script ends
// (false); otherwise a positive count goes down by one (a negative one
// repeats for ever) and the script starts over after the pause.
bool repeat_script(uint8_t* cluster) {
    const int32_t repeats = s8(cluster + kRepeatsLeft);
    if (repeats == 0) {
        zn::store32(cluster + kRunCursor, 0);
        return false;
    }
    if (repeats > 0) zn::store8(cluster + kRepeatsLeft, static_cast<uint32_t>(repeats - 1));
    zn::copy32(cluster + kRunCursor, cluster + kRunStart);
    zn::store16(cluster + kRunDelay, zn::load8(cluster + kRepeatPause));
    return true;
}

}  // namespace

// The slot's own index and the object's flips are read before the slot is
// cleared; the script, anchor, repeats (low byte of the repeat word) and
// pause (high byte) follow the common creation.  The mend for a cluster
// created without a free engine timer: such a cluster would never be
// updated, so it would never end and would keep its slot (and its
// sprites, were any placed) for the rest of the level; it ends here, once
// it is set up (the sound has been heard).  The burst entries and the
// tank place nothing after this.
void Debris_CreateD_body(uint8_t* slot, uint8_t layer, uint8_t, uint8_t front, uint8_t draw_flag, int16_t anchor_x,
                         int16_t anchor_y, uint8_t hurts, uint32_t script, uint16_t repeat) {
    const uint8_t sprite_flags = zn::load8(slot + kObjSpriteFlags);
    create_cluster(slot, layer, front, draw_flag, zn::fn_value(Debris_UpdateD), zn::fn_value(Debris_DrawD));
    zn::store32(slot + kRunCursor, script);
    zn::store32(slot + kRunStart, script);
    zn::store16(slot + kAnchorX, static_cast<uint16_t>(anchor_x));
    zn::store16(slot + kAnchorY, static_cast<uint16_t>(anchor_y));
    zn::store16(slot + kRunDelay, 0);
    zn::store8(slot + kRepeatsLeft, repeat & 0xFF);
    zn::store8(slot + kRepeatPause, repeat >> 8);
    zn::store8(slot + kRunFlags, (hurts ? kRunHurts : 0) | ((sprite_flags & kFlagFlipX) ? kRunMirrorX : 0) |
                                        ((sprite_flags & kFlagFlipY) ? kRunFlippedY : 0));
    if (zn::load32(slot + kClusterTimer) == 0) Debris_Finish(slot);
}

// One script step: the entry at the cursor goes into the first free piece
// (dx mirrored for an object flipped in x, positive dy upward), its delay
// becomes the cluster's, and entries of delay 0 follow into the next free
// pieces in the same update.  The end marker ends the script or starts it
// over after the pause; both delay tests are needed, since the end marker
// handled between them may replace a delay of 0 with the pause.  Placing
// anything is heard once the sound countdown allows it, unless the script
// ended in this step.  With all 27 pieces live the step waits, the cursor
// kept.
void Debris_EmitD_body(uint8_t* cluster) {
    if (at_end_marker(cluster) && !repeat_script(cluster)) return;
    if (script_delay(cluster) > 0) return;
    bool placed = false;
    const bool mirror = zn::load8(cluster + kRunFlags) & kRunMirrorX;
    for (uint32_t n = 0; n < kPieceDCount; ++n) {
        uint8_t* bit = piece_d(cluster, n);
        if (zn::load8(bit + kBitState) != 0) continue;
        const uint8_t* entry = script_entry(cluster);
        zn::store16(cluster + kRunDelay, zn::load16(entry + kScriptEntryDelay + 2));
        const int32_t dx = s16(entry + kScriptEntryDx);
        zn::store16(bit + kBitX, static_cast<uint32_t>(s16(cluster + kAnchorX) + (mirror ? -dx : dx)));
        zn::store16(bit + kBitY, static_cast<uint32_t>(s16(cluster + kAnchorY) - s16(entry + kScriptEntryDy)));
        zn::store8(bit + kBitAnim, kAnimStart);
        zn::store8(bit + kBitState, 1);
        zn::store32(cluster + kRunCursor, zn::load32(cluster + kRunCursor) + kScriptEntryBytes);
        placed = true;
        if (script_delay(cluster) > 0) break;
        if (at_end_marker(cluster) && !repeat_script(cluster)) return;
        if (script_delay(cluster) > 0) break;
    }
    if (placed && may_sound(cluster)) play_sound(cluster);
}

// A hurting piece's victim: players 1 and 2 (entries 0 and 1 of the object
// table) and players 3 and 4 (inside their own context) take kind 4, any
// other object kind 12; damage 1, no attacker, at the piece's corner.  The
// hurt routine's answer ends the box test when its low byte is set.
uint32_t Debris_HitD_body(uint8_t* obj, int16_t x, int16_t y) {
    const uint32_t hurt = class_routine(obj, kClassTakeDamage);
    if (obj == g_Player3.host() || obj == g_Player4.host()) {
        ExtraPlayerScope scope(P34_PlayerOfObject(obj));
        return call_routine(hurt, obj, uint32_t{0}, kHitKindPlayer, kHitDamage, x, y);
    }
    const int32_t kind = zn::load8(obj + kObjIndex) < 2 ? kHitKindPlayer : kHitKindOther;
    return call_routine(hurt, obj, uint32_t{0}, kind, kHitDamage, x, y);
}

// The delay runs down (by 2 with the two-player step) and the script steps
// once it is out.  Pieces outside the deactivation window end at once;
// the others run their frames and, when the cluster hurts, test their
// 32-pixel box against the enemy bodies and then the player bodies (those
// whose hurt countdown runs are left out).  With nothing live the cluster
// ends once the script waits no longer or its anchor has left the window.
void Debris_UpdateD_body(uint8_t* cluster) {
    count_down_sound(cluster);
    if (script_delay(cluster) > 0)
        zn::store16(cluster + kRunDelay, static_cast<uint32_t>(script_delay(cluster) - frame_steps()));
    if (zn::load32(cluster + kRunCursor) != 0 && script_delay(cluster) <= 0) Debris_EmitD(cluster);
    const bool hurts = zn::load8(cluster + kRunFlags) & kRunHurts;
    bool live = false;
    for (uint32_t n = 0; n < kPieceDCount; ++n) {
        uint8_t* bit = piece_d(cluster, n);
        if (zn::load8(bit + kBitState) == 0) continue;
        const int32_t x = s16(bit + kBitX), y = s16(bit + kBitY);
        if (!in_window(x, y) || ran_out(bit + kBitAnim)) {
            zn::store8(bit + kBitState, 0);
            continue;
        }
        if (hurts) {
            zn::RoutineCell hit = routine_cell(Debris_HitD);
            const auto left = static_cast<int16_t>(x), top = static_cast<int16_t>(y);
            const auto right = static_cast<int16_t>(x + kBitSize), bottom = static_cast<int16_t>(y + kBitSize);
            Explosion_BoxInList(left, top, right, bottom, zn::load_ptr(g_HitListEnemyBody), &hit, 0);
            Explosion_BoxInList(left, top, right, bottom, zn::load_ptr(g_HitListPlayerBody), &hit, 0);
        }
        live = true;
    }
    if (!live && (script_delay(cluster) < 1 || !in_window(s16(cluster + kAnchorX), s16(cluster + kAnchorY))))
        Debris_Finish(cluster);
}

void Debris_DrawD_body(uint8_t* cluster) {
    for (uint32_t n = 0; n < kPieceDCount; ++n) {
        uint8_t* bit = piece_d(cluster, n);
        if (zn::load8(bit + kBitState) != 0)
            draw_piece(cluster, s16(bit + kBitX), s16(bit + kBitY), zn::load8(bit + kBitAnim) >> 4);
    }
}
