// The FarZealant: hidden at its home point until the middle of the view
// comes near, then it glides in from the view's left edge and hovers there
// with a small wobble.  Whenever the nearest player stands inside its
// patrol range it sends a targeting marker after that player; once the
// marker has closed in it flashes, sound 217 plays and a bomb flies to it
// and bursts as an explosion of kind 4.  The marker and the bomb are
// drawn by the class itself; the body never enters the body hit list.
#include <algorithm>
#include <cstdlib>

#include "extensions/widescreen.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"

using namespace halcyra;
using namespace kit;

namespace {

// The start x in pixels, scaled by 256 into the fixed-point position used everywhere here; a start
// x of 100 gives 25600.
int32_t home_x(const uint8_t* z) { return int32_t{s16(z + kObjStartX)} * 256; }
int32_t home_y(const uint8_t* z) { return int32_t{s16(z + kObjStartY)} * 256; }
// True when any of the given bits is set, so passing two bits together (as OutOfWindow does) asks
// whether either one is shown.
bool shown(const uint8_t* z, uint16_t bit) { return zn::load16(z + kFzShown) & bit; }


// After an attack: at once back to watching without a rest, else after it.
uint16_t rest(uint8_t* z) {
    // Create replaces a zero rest word with the default, so this branch is taken only when the
    // placement itself supplies kFzNoRest.
    if (s16(z + kFzRest) == kFzNoRest) return run_state(z, FarZealant_Watch);
    return next_state(z, FarZealant_Watch, zn::load16(z + kFzRest));
}

// One marker sprite, culled on its own against the (widened) view.
void marker_sprite(int16_t sx, int16_t sy, uint16_t vdp_x, uint16_t attribute) {
    // Only the horizontal test is made here, widened on each side by the widescreen extents; Draw
    // tests the vertical range once for both halves.
    if (sx <= kSprCullLeft - ws_left_extent() || sx >= kViewW + ws_right_extent()) return;
    // The screen y gets the VDP offset here, while the caller passes x already offset.
    direct_sprite(static_cast<uint16_t>(sy + kVdpOffsetY), kFzMarkerSize, attribute, vdp_x);
}

}  // namespace

uint32_t FarZealant_Size_body() { return kFarZealantBytes; }
void FarZealant_Nop1_body(uint8_t*) {}
void FarZealant_Nop2_body(uint8_t*) {}

// Stores the bomb and marker art handles in globals that Draw reads each frame to find their tiles
// and frames.
void FarZealant_LoadArt_body() {
    zn::store16(g_FarZealantSprDef2, Spr_LoadDef(zn::host(kRomFarZealantBombArt), 1));
    zn::store16(g_FarZealantSprDef3, Spr_LoadDef(zn::host(kRomFarZealantMarkerArt), 1));
}

void FarZealant_Create_body(uint8_t* z, int32_t x, int32_t y, uint8_t* placement) {
    // The parent's create runs first; every field written below overrides or extends what it set
    // up.
    call_routine(parent_routine(kRomFarZealant, kClassCreate), z, x, y, placement);
    put16(z + kObjStartX, placement_word(placement, kPlaceX));
    put16(z + kObjStartY, placement_word(placement, kPlaceY));
    // The base starts at home, but Wait later moves the base x to the camera's left edge so that
    // Move brings the body in from there.
    put32(z + kFzBaseX, home_x(z));
    put32(z + kFzBaseY, home_y(z));
    zn::store16(z + kObjSpeedY, 0);
    zn::store16(z + kObjAccelY, 0);
    zn::store_fn32(z + kObjStateRoutine, FarZealant_Wait);
    zn::store_fn32(z + kObjNormalRoutine, FarZealant_Wait);
    // Damage runs Destroyed instead of the normal state routine.
    zn::store_fn32(z + kObjHealthRoutine, FarZealant_Destroyed);
    zn::or16(z + kObjKind, kFzKind);
    zn::store32(z + kObjFrameTable, kRomFarZealantFrames);
    zn::store8(z + kObjSpriteFlags, (zn::load8(z + kObjSpriteFlags) & ~0x02) | kFzPalette);
    zn::store16(z + kFzShown, 0);
    // A zero placement word means the default reach. With a start x of 400 and a reach of 96, the
    // patrol range is 304 to 496 pixels, inclusive.
    const int16_t reach = placement_word(placement, kPlaceWord6) ? placement_word(placement, kPlaceWord6) : kFzDefaultReach;
    put16(z + kFzRangeLeft, s16(z + kObjStartX) - reach);
    put16(z + kFzRangeRight, s16(z + kObjStartX) + reach);
    const int16_t rest_time = placement_word(placement, kPlaceWord8);
    put16(z + kFzRest, rest_time ? rest_time : kFzDefaultRest);
    // Marker and bomb state start cleared; the shown word is already zero, so neither is drawn
    // until its start slot runs.
    for (uint32_t field : {kFzMarkerX, kFzMarkerY}) zn::store32(z + field, 0);
    for (uint32_t field : {kFzMarkerStepX, kFzMarkerStepY, kFzMarkerSpare}) zn::store16(z + field, 0);
    for (uint32_t field : {kFzBombX, kFzBombY}) zn::store32(z + field, 0);
    for (uint32_t field : {kFzBombStepX, kFzBombStepY, kFzBombFrame, kFzBombFrameWait}) zn::store16(z + field, 0);
    // The wobble reader is a table address that Move advances by one entry per step.
    zn::store32(z + kFzWobble, kRomWobbleTable);
}

// Leaning away from the marker while it is out, else closing 1/16 of the
// way home (snapping there within 3/256 px on both axes); the wobble is
// added afresh to the base, one entry per engine step.
void FarZealant_Move_body(uint8_t* z, int16_t steps) {
    const int32_t hx = home_x(z), hy = home_y(z);
    int32_t bx = s32(z + kFzBaseX), by = s32(z + kFzBaseY);
    if (shown(z, kFzMarkerShown)) {
        const int32_t d = facing_left(z) ? -kFzHandX : kFzHandX;
        // The base mirrors the marker about the hand point, at half the distance. With hx 25600, d
        // 2048 and the marker at 30720: bx = 25600 + ((2048 + 25600 − 30720) >> 1) = 24064, so the
        // body leans left while the marker is off to its right.
        bx = hx + ((d + hx - s32(z + kFzMarkerX)) >> 1);
        by = hy + (((hy - kFzHandY) - s32(z + kFzMarkerY)) >> 1);
    } else if (std::abs(bx - hx) <= kFzSnap && std::abs(by - hy) <= kFzSnap) {
        // The snap is needed because the >>4 step below rounds to zero for small positive gaps (15
        // >> 4 is 0), so the base would otherwise stop just short of home.
        bx = hx;
        by = hy;
    } else {
        // With 1600 left to go, the step is 100.
        bx += (hx - bx) >> 4;
        by += (hy - by) >> 4;
    }
    // The base is kept apart from the drawn position, so each frame's wobble is added to a clean
    // base and never builds up.
    put32(z + kFzBaseX, bx);
    put32(z + kFzBaseY, by);
    put32(z + kObjX, bx);
    put32(z + kObjY, by);
    // When the base is level with home on x, the facing stays as it was.
    if (hx > bx) face_right(z);
    if (hx < bx) face_left(z);
    // Even with a step count of zero or less, one wobble entry is applied.
    for (int16_t i = 0; i < std::max<int16_t>(steps, 1); ++i) {
        uint32_t reader = zn::load32(z + kFzWobble);
        // The end word is checked before the entry is read, so the end word itself is never added
        // as an offset.
        if (s16(zn::host(reader)) >= kWobbleEnd) reader = kRomWobbleTable;
        // Each entry holds an x word followed by a y word at +2.
        put32(z + kObjX, s32(z + kObjX) + s16(zn::host(reader)));
        put32(z + kObjY, s32(z + kObjY) + s16(zn::host(reader + 2)));
        zn::store32(z + kFzWobble, reader + kWobbleEntryBytes);
    }
}

void FarZealant_MarkerStart_body(uint8_t* z) {
    // The marker always starts on the body's right, whatever its facing; BombStart mirrors its
    // start point instead.
    put32(z + kFzMarkerX, s32(z + kObjX) + kFzHandX);
    put32(z + kFzMarkerY, s32(z + kObjY) - kFzHandY);
    for (uint32_t field : {kFzMarkerSpare, kFzMarkerStepY, kFzMarkerStepX}) zn::store16(z + field, 0);
    zn::or16(z + kFzShown, kFzMarkerShown);
    // A new marker starts without the flash, which Chase sets only when the marker locks.
    zn::and16(z + kFzShown, static_cast<uint16_t>(~kFzMarkerFlash));
}

// The marker closes 1/16 of the way to the nearest player's box-A centre,
// held inside the patrol range in x.  Locked when the distance in x after
// the step and in y before it add up to less than 16 px.
uint8_t FarZealant_MarkerHome_body(uint8_t* z) {
    const uint8_t* player = Player_Nearest(z);
    const int32_t tx = box_a_centre_x(player), ty = box_a_centre_y(player);
    const int32_t mx0 = s32(z + kFzMarkerX), my0 = s32(z + kFzMarkerY);
    // The steps are 1/16 of the gap; a gap of 4096 (16 px) gives 256, which is one pixel.
    put16(z + kFzMarkerStepX, (tx - mx0) >> 4);
    put16(z + kFzMarkerStepY, (ty - my0) >> 4);
    int32_t mx = mx0 + s16(z + kFzMarkerStepX);
    const int32_t my = my0 + s16(z + kFzMarkerStepY);
    const int16_t pixel = static_cast<int16_t>(mx >> 8);
    // The test uses whole pixels, and a marker that goes past an edge is placed exactly on that
    // edge's pixel.
    if (pixel < s16(z + kFzRangeLeft)) mx = s16(z + kFzRangeLeft) * 256;
    if (pixel > s16(z + kFzRangeRight)) mx = s16(z + kFzRangeRight) * 256;
    put32(z + kFzMarkerX, mx);
    put32(z + kFzMarkerY, my);
    // The stored x step becomes the movement that actually happened after clamping.
    put16(z + kFzMarkerStepX, mx - mx0);
    return std::abs(mx - tx) + std::abs(ty - my0) < kFzLockDistance ? 1 : 0;
}

void FarZealant_BombStart_body(uint8_t* z) {
    // The bomb leaves from the hand, mirrored by facing.
    put32(z + kFzBombX, s32(z + kObjX) + (facing_left(z) ? -kFzHandX : kFzHandX));
    put32(z + kFzBombY, s32(z + kObjY) - kFzHandY);
    // The steps are fixed at launch as 1/16 of the gap to the marker. The marker no longer moves
    // once Chase leaves, so the bomb flies straight at a still point.
    put16(z + kFzBombStepX, (s32(z + kFzMarkerX) - s32(z + kFzBombX)) >> 4);
    put16(z + kFzBombStepY, (s32(z + kFzMarkerY) - s32(z + kFzBombY)) >> 4);
    zn::store16(z + kFzBombFrame, 0);
    zn::store16(z + kFzBombFrameWait, kFzBombFrameSteps);
    zn::or16(z + kFzShown, kFzBombShown);
}

uint8_t FarZealant_BombStep_body(uint8_t* z) {
    put32(z + kFzBombX, s32(z + kFzBombX) + s16(z + kFzBombStepX));
    put32(z + kFzBombY, s32(z + kFzBombY) + s16(z + kFzBombStepY));
    // The frame advances once every kFzBombFrameSteps calls and then holds on the last frame.
    if (zn::load16(z + kFzBombFrame) < kFzBombLastFrame) {
        zn::store16(z + kFzBombFrameWait, static_cast<uint16_t>(zn::load16(z + kFzBombFrameWait) - 1));
        if (zn::load16(z + kFzBombFrameWait) == 0) {
            zn::store16(z + kFzBombFrameWait, kFzBombFrameSteps);
            zn::store16(z + kFzBombFrame, static_cast<uint16_t>(zn::load16(z + kFzBombFrame) + 1));
        }
    }
    // Manhattan distance to the marker, compared with kFzHitDistance; a result of 1 makes BombFly
    // burst the bomb.
    const int32_t distance = std::abs(s32(z + kFzMarkerY) - s32(z + kFzBombY)) + std::abs(s32(z + kFzMarkerX) - s32(z + kFzBombX));
    return distance < kFzHitDistance ? 1 : 0;
}

// Out of the deactivation window: the body, the marker and the bomb shown
// taken together.
uint8_t FarZealant_OutOfWindow_body(uint8_t* z) {
    // With neither the marker nor the bomb out, the body alone decides, through the parent's test.
    if (!shown(z, kFzMarkerShown | kFzBombShown))
        return static_cast<uint8_t>(call_routine(parent_routine(kRomFarZealant, kClassDeactivateTest), z));
    // The bounding box in pixels starts as the body's point and grows to include each part that is
    // shown.
    int16_t left = pixels(z + kObjX), right = left, top = pixels(z + kObjY), bottom = top;
    auto take = [&](uint32_t x, uint32_t y) {
        left = std::min(left, pixels(z + x));
        right = std::max(right, pixels(z + x));
        top = std::min(top, pixels(z + y));
        bottom = std::max(bottom, pixels(z + y));
    };
    if (shown(z, kFzMarkerShown)) take(kFzMarkerX, kFzMarkerY);
    if (shown(z, kFzBombShown)) take(kFzBombX, kFzBombY);
    const int16_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    // The object counts as out only when the whole box lies beyond one edge of the window,
    // measured from the camera.
    return (left - cx > s16(g_DeactWinRight) || right - cx < s16(g_DeactWinLeft) || top - cy > s16(g_DeactWinBottom) ||
            bottom - cy < s16(g_DeactWinTop))
               ? 1
               : 0;
}

void FarZealant_Draw_body(uint8_t* z) {
    const int16_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    if (shown(z, kFzMarkerShown)) {
        const int16_t sx = static_cast<int16_t>(pixels(z + kFzMarkerX) - cx - kFzMarkerHalf);
        const int16_t sy = static_cast<int16_t>(pixels(z + kFzMarkerY) - cy);
        const uint16_t tile = sprite_def_tile(zn::load16(g_FarZealantSprDef3));
        // While locked, the flash attribute is used on even frames only, so the marker flickers.
        const bool flash = shown(z, kFzMarkerFlash) && !(zn::load32(g_FrameCounter) & 1);
        const uint16_t attribute = tile | (flash ? kFzMarkerFlashAttr : kFzMarkerAttr);
        if (sy >= kSprCullTop && sy <= kSprCullBottom) {
            // The marker is drawn as two halves: the left one mirrored, the right one
            // kFzMarkerRightX further along.
            marker_sprite(sx, sy, static_cast<uint16_t>(sx + kVdpOffsetX), attribute | kSprMirror);
            marker_sprite(static_cast<int16_t>(sx + kFzMarkerRightX), sy,
                          static_cast<uint16_t>(sx + kVdpOffsetX + kFzMarkerRightX), attribute);
        }
    }
    if (shown(z, kFzBombShown)) {
        uint8_t* art = sprite_def(zn::load16(g_FarZealantSprDef2));
        Spr_SetFrame(art, zn::load16(z + kFzBombFrame));
        Spr_Draw(art, static_cast<int16_t>(pixels(z + kFzBombX) - cx), static_cast<int16_t>(pixels(z + kFzBombY) - cy));
    }
    // The parent draws the body after the marker and the bomb.
    call_routine(parent_routine(kRomFarZealant, kClassDraw), z);
}

// --- States -----------------------------------------------------------------------------------

uint16_t FarZealant_Wait_body(uint8_t* z) {
    // The body stays hidden while it waits.
    show_frame(z, kNoIndex);
    const int32_t dx = s16(g_CameraX) + kViewMidX - s16(z + kObjStartX);
    const int32_t dy = s16(g_CameraY) + kViewMidY - s16(z + kObjStartY);
    // The view's middle must be within kFzWakeX and kFzWakeY of the start point on both axes for
    // it to wake.
    if (std::abs(dx) >= kFzWakeX || std::abs(dy) >= kFzWakeY) return frame_changed(z);
    // Only the base x moves, to the camera's left edge; the base y stays at home, so the glide in
    // is horizontal.
    put32(z + kFzBaseX, int32_t{s16(g_CameraX)} * 256);
    zn::and16(z + kObjKind, static_cast<uint16_t>(~kFzNotMoving));
    return next_state(z, FarZealant_Appear);
}

uint16_t FarZealant_Appear_body(uint8_t* z) {
    show_frame(z, 0);
    // The body shows frame 0 for kFzAppearFrames before it starts watching.
    return next_state(z, FarZealant_Watch, kFzAppearFrames);
}

uint16_t FarZealant_Watch_body(uint8_t* z) {
    const uint8_t* player = Player_Nearest(z);
    // With no player it goes on waiting through frame_changed and starts nothing.
    if (!player) return frame_changed(z);
    const int16_t x = pixels(player + kObjX);
    // The range test includes both edges.
    if (x < s16(z + kFzRangeLeft) || x > s16(z + kFzRangeRight)) return keep_state(z);
    call_slot(z, kFzSlotMarkerStart);
    // The chase is time-limited; a marker that has not locked when the countdown runs out is
    // dropped.
    put16(z + kObjCountdown, kFzChaseFrames);
    return next_state(z, FarZealant_Chase);
}

uint16_t FarZealant_Chase_body(uint8_t* z) {
    if (s16(z + kObjCountdown) <= 0) {
        zn::and16(z + kFzShown, static_cast<uint16_t>(~kFzMarkerShown));
        return rest(z);
    }
    // The low byte carries MarkerHome's 0 or 1.
    if (!(call_slot(z, kFzSlotMarkerHome) & 0xFF)) return keep_state(z);
    zn::or16(z + kFzShown, kFzMarkerFlash);
    sound(kFzLockSound);
    return next_state(z, FarZealant_Throw, kFzThrowDelay);
}

uint16_t FarZealant_Throw_body(uint8_t* z) {
    // Frame 1 is the throwing pose; the bomb is launched from the current hand position.
    show_frame(z, 1);
    call_slot(z, kFzSlotBombStart);
    return next_state(z, FarZealant_ThrowEnd, kFzThrowFrames);
}

uint16_t FarZealant_ThrowEnd_body(uint8_t* z) {
    show_frame(z, 0);
    return next_state(z, FarZealant_BombFly);
}

uint16_t FarZealant_BombFly_body(uint8_t* z) {
    if (!(call_slot(z, kFzSlotBombStep) & 0xFF)) return keep_state(z);
    // All three bits are cleared together, so Draw, Move and OutOfWindow go back to treating the
    // body alone.
    zn::and16(z + kFzShown, static_cast<uint16_t>(~(kFzMarkerShown | kFzMarkerFlash | kFzBombShown)));
    Explosion_SpawnKindDelayed(s32(z + kFzBombX), s32(z + kFzBombY), 1, 0, kFzExplosionKind);
    return rest(z);
}

// Hit: an explosion (behind) at the body's centre, then the burst into
// debris, which expires the object.
uint16_t FarZealant_Destroyed_body(uint8_t* z) {
    Explosion_SpawnKindDelayed(box_a_centre_x(z), box_a_centre_y(z), 0, 0, 0);
    Debris_Burst1(z);
    // Returns 0 once the explosion and debris have been spawned.
    return 0;
}
