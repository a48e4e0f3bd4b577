// BioBalls: an owner object that drives a chain of balls in the one ball
// list all owners of a scene share.  It lays the chain out from a table,
// lets it travel toward the places of a path at most 5 px per axis a step,
// or hands it to an arrangement; what it does is a state list in the
// cartridge.  The owner itself is not drawn: the balls are, as 16 x 16
// hardware sprites.
#include "extensions/widescreen.h"
#include "game/enemies/bio_balls_list.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"

using namespace bio;
using namespace kit;

namespace {

// The shared list taken when the owner has none yet; null when there is none.
uint8_t* attach(uint8_t* owner) {
    if (!zn::load32(owner + kBallsChain)) zn::store32(owner + kBallsChain, zn::load32(g_BioBallsList));
    return chain(owner);
}

void count_down(uint8_t* field, uint16_t steps) {
    const int32_t v = s16(field) - steps;
    put16(field, v < 0 ? 0 : v);
}

// The balls drawn in one pass, up to the first unset one; `front` picks
// the balls of the front group (or, with -1, every ball).
void draw_pass(uint8_t* list, uint16_t attribute, int front) {
    const int32_t left = -32 - ws_left_extent(), right = 320 + ws_right_extent();
    for (int32_t i = 0; i < ball_count(list); ++i) {
        const uint8_t* b = ball(list, i);
        if (unset(b)) return;
        if (front >= 0 && ((zn::load16(b + kBallFlags) & kBallFront) != 0) != (front != 0)) continue;
        const int32_t sx = static_cast<int16_t>(s16(b + kBallX) - s16(g_CameraX));
        const int32_t sy = static_cast<int16_t>(s16(b + kBallY) - s16(g_CameraY));
        if (sx <= left || sx >= right || sy < -31 || sy > 223) continue;
        direct_sprite(static_cast<uint16_t>(sy + 128), kBallSpriteSize, attribute, static_cast<uint16_t>(sx + 128));
    }
}

}  // namespace

uint32_t BioBalls_Size_body() { return kBioBallsBytes; }
void BioBalls_ClassHook_body() { BioBalls_Nop(); }
void BioBalls_Nop_body() {}

// The shared list of n balls, all unset, and the sine table.  The size is
// worked out in 32 bits: a count whose list does not fit a 16-bit size
// meets the heap's own limit instead of a short block.
uint8_t* BioBalls_InitList_body(uint16_t n) {
    BioBalls_Nop();
    const uint32_t size = static_cast<uint32_t>(n) * kBallBytes + kBallsFirst;
    uint8_t* list = Heap_Alloc(size, kBallsListTag);
    zn::store_addr32(g_BioBallsList, list);
    Sys_FillBytes(list, 0xFF, static_cast<int32_t>(size));
    zn::store16(list + kBallsCount, n);
    for (uint32_t i = 0; i < kSineEntries; ++i)
        zn::store32(g_BioBallsSine + 4 * i, static_cast<uint32_t>(Math_SinDeg(static_cast<int16_t>(i * 180 >> 7))));
    return list;
}

void BioBalls_Create_body(uint8_t* owner, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomBioBalls, kClassCreate), owner, x, y, parent);
    stop_motion(owner);
    Obj_StartScript(owner + kBallsStateIndex, zn::host(kRomBallsStateList));
    zn::store_fn32(owner + kObjStateRoutine, BioBalls_StateStart);
    zn::store_fn32(owner + kObjNormalRoutine, BioBalls_StateStart);
    zn::or16(owner + kObjKind, kBallsKind);
    zn::store32(owner + kObjFrameTable, kRomBallsFrames);
    zn::store8(owner + kObjSpriteFlags, (zn::load8(owner + kObjSpriteFlags) & ~2u) | 1);
    copy_player_priority(owner + kObjSpriteFlags);
    zn::store32(owner + kBallsChain, zn::load32(g_BioBallsList));
    zn::store16(owner + kBallsMode, 0);
    zn::store8(owner + kBallsDone, 0);
    zn::store32(owner + kBallsPath, 0);
    zn::store16(owner + kBallsOffsetX, 0);
    zn::store16(owner + kBallsOffsetY, 0);
    zn::store32(owner + kBallsArrangement, 0);
    put16(owner + kObjBoxA + kBoxLeft, x >> 8);
    put16(owner + kObjBoxA + kBoxRight, x >> 8);
    put16(owner + kObjBoxA + kBoxTop, y >> 8);
    put16(owner + kObjBoxA + kBoxBottom, y >> 8);
}

// The owner's frame, in place of the engine's update: the mover, the
// animation, the countdowns and the state, and box A when asked for.
void BioBalls_Update_body(uint8_t* owner) {
    const uint16_t steps = frame_steps();
    const int32_t x0 = s32(owner + kObjX), y0 = s32(owner + kObjY);
    if (!(zn::load16(owner + kObjKind) & kKindNoMover))
        call_routine(class_routine(owner, kClassMotion), owner, steps);
    if (!(zn::load16(owner + kObjStateWord) & 0x0004))
        Obj_StepAnimSpeed(owner, static_cast<int16_t>(steps), static_cast<int16_t>(s32(owner + kObjX) - x0),
                          static_cast<int16_t>(s32(owner + kObjY) - y0));
    if (!(zn::load16(owner + kObjStateWord) & 0x0200)) {
        if (s16(owner + kObjCountdown) > 0) count_down(owner + kObjCountdown, steps);
        const int16_t delay = s16(owner + kObjStateDelay);
        if (delay < 1) {
            call_routine(zn::load32(owner + kObjStateRoutine), owner);
            if (!(zn::load16(owner + kObjStateWord) & kStateInPlay)) return;
        } else if (delay < 255) {
            count_down(owner + kObjStateDelay, steps);
        }
    }
    if (!(zn::load16(owner + kObjStateWord) & kStateStopUpdate) && (mode(owner) & kBallsBoundsEachFrame))
        BioBalls_UpdateBounds(owner);
}

// The balls up to the first unset one, the front group first when the
// two-pass bit is set.  A frame above the table's limit is folded down.
void BioBalls_Draw_body(uint8_t* owner) {
    uint8_t* list = chain(owner);
    uint8_t frame = zn::load8(owner + kObjFrame);
    if (!list || frame == kNoIndex) return;
    if (frame > zn::load8(zn::host(kRomBallsFrameLimit))) {
        frame = static_cast<uint8_t>(frame - kBallsFrameFold);
        zn::store8(owner + kObjFrame, frame);
    }
    if (frame != zn::load8(owner + kObjLoadedFrame)) {
        Spr_UploadFrame(owner + kObjSprite, 0);
        zn::store8(owner + kObjLoadedFrame, frame);
    }
    const uint16_t attribute = static_cast<uint16_t>(zn::load16(owner + kObjTile) |
                                                     ((zn::load8(owner + kObjSpriteFlags) & 3) << 13) | 0x8000);
    if (mode(owner) & kBallsTwoPass) {
        draw_pass(list, attribute, 1);
        draw_pass(list, attribute, 0);
    } else {
        draw_pass(list, attribute, -1);
    }
}

// The path mover: unless an arrangement owns the chain, every ball up to
// the first unset one travels toward its place on the path (the path
// repeating for a chain longer than it), at most 5 px per axis a step.
// When nothing moved the path move is finished.
void BioBalls_Move_body(uint8_t* owner, uint16_t steps) {
    uint8_t* list = chain(owner);
    if (!list) return;
    if (const uint32_t arrangement = zn::load32(owner + kBallsArrangement))
        if (answered(call_routine(arrangement, owner, steps))) return;
    const uint8_t* path = zn::load_ptr(owner + kBallsPath);
    if (!path) return;
    const uint16_t bits = mode(owner);
    int16_t bx = 0, by = 0;
    if (!(bits & kBallsAbsolute)) {
        bx = static_cast<int16_t>(pixel_x(owner) + s16(owner + kBallsOffsetX));
        by = static_cast<int16_t>(pixel_y(owner) + s16(owner + kBallsOffsetY));
    }
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step) {
        const uint8_t* p = path;
        for (int32_t i = 0; i < ball_count(list); ++i) {
            uint8_t* b = ball(list, i);
            if (unset(b)) break;
            if (table_end(p)) p = path;
            const int16_t px = (bits & kBallsMirrorX) ? static_cast<int16_t>(-s16(p)) : s16(p);
            const int16_t py = (bits & kBallsMirrorY) ? static_cast<int16_t>(-s16(p + 2)) : s16(p + 2);
            const int16_t dx = static_cast<int16_t>(bx + px - s16(b + kBallX));
            const int16_t dy = static_cast<int16_t>(by + py - s16(b + kBallY));
            if (dx || dy) {
                put_ball(b, s16(b + kBallX) + clamp_step(dx), s16(b + kBallY) + clamp_step(dy));
                moved = true;
            }
            p += kPathBytes;
        }
    }
    if (!moved) zn::store32(owner + kBallsPath, 0);
}

// The first update: the chain one ball long, at home, and the state list's
// first state.
void BioBalls_StateStart_body(uint8_t* owner) {
    if (uint8_t* list = chain(owner); list && ball_count(list) > 0) {
        put_ball(ball(list, 0), s16(owner + kObjStartX), s16(owner + kObjStartY));
        if (ball_count(list) > 1) put_ball(ball(list, 1), -1, -1);
    }
    first_listed_state(owner, kBallsStateIndex);
}

uint16_t BioBalls_Hold_body(uint8_t* owner) {
    return next_state(owner, BioBalls_Hold_body);
}

void BioBalls_NextClear_body(uint8_t* owner) {
    zn::store8(owner + kBallsDone, 0);
    next_listed_state(owner, kBallsStateIndex);
}

void BioBalls_NextSet_body(uint8_t* owner) {
    zn::store32(owner + kObjScript, 0);
    zn::store8(owner + kBallsDone, 1);
    next_listed_state(owner, kBallsStateIndex);
}

uint16_t BioBalls_WaitPath_body(uint8_t* owner) {
    if (zn::load32(owner + kBallsPath)) return next_state(owner, BioBalls_WaitPath_body);
    next_listed_state(owner, kBallsStateIndex);
    return 0;
}

uint16_t BioBalls_WaitGather_body(uint8_t* owner) {
    if (zn::load32(owner + kBallsArrangement)) return next_state(owner, BioBalls_WaitGather_body);
    next_listed_state(owner, kBallsStateIndex);
    return 0;
}

void BioBalls_Next_body(uint8_t* owner) {
    zn::store32(owner + kObjScript, 0);
    next_listed_state(owner, kBallsStateIndex);
}

// An animation played to its end (the animation step clears the delay of
// 255 at the end of a one-shot script), then the next listed state.
uint16_t BioBalls_PlayAnimA_body(uint8_t* owner) {
    Obj_SetAnim(owner, zn::host(kRomBallsAnimA));
    zn::store_fn32(owner + kObjStateRoutine, BioBalls_Next);
    zn::store16(owner + kObjStateDelay, 255);
    return frame_changed(owner);
}

uint16_t BioBalls_PlayAnimB_body(uint8_t* owner) {
    Obj_SetAnim(owner, zn::host(kRomBallsAnimB));
    zn::store_fn32(owner + kObjStateRoutine, BioBalls_Next);
    zn::store16(owner + kObjStateDelay, 255);
    return frame_changed(owner);
}

uint8_t BioBalls_IsFlagSet_body(uint8_t* owner) { return owner ? zn::load8(owner + kBallsDone) : 1; }

// Box A: the owner's point widened over every ball up to the first unset one.
void BioBalls_UpdateBounds_body(uint8_t* owner) {
    uint8_t* list = attach(owner);
    if (!list) return;
    uint8_t* box = owner + kObjBoxA;
    int16_t left = pixel_x(owner), right = left, top = pixel_y(owner), bottom = top;
    for (int32_t i = 0; i < ball_count(list); ++i) {
        const uint8_t* b = ball(list, i);
        if (unset(b)) break;
        const int16_t x = s16(b + kBallX), y = s16(b + kBallY);
        if (x < left) left = x;
        if (x + kBallSize > right) right = static_cast<int16_t>(x + kBallSize);
        if (y < top) top = y;
        if (y + kBallSize > bottom) bottom = static_cast<int16_t>(y + kBallSize);
    }
    put16(box + kBoxLeft, left);
    put16(box + kBoxRight, right);
    put16(box + kBoxTop, top);
    put16(box + kBoxBottom, bottom);
}

// The chain laid out at once around the owner (mirrored with its sprite);
// a table shorter than the chain ends it.
void BioBalls_Layout_body(uint8_t* owner, uint8_t* table) {
    uint8_t* list = attach(owner);
    if (!list) return;
    clear_mode(owner, kBallsTwoPass);
    const uint8_t flags = zn::load8(owner + kObjSpriteFlags);
    const uint8_t* p = table;
    int32_t i = 0;
    for (; i < ball_count(list) && !table_end(p); ++i, p += kPathBytes) {
        uint8_t* b = ball(list, i);
        const int16_t tx = s16(p), ty = s16(p + 2);
        put_ball(b, pixel_x(owner) + ((flags & kFacingLeft) ? -tx : tx), pixel_y(owner) + ((flags & kFlipY) ? -ty : ty));
        zn::store16(b + kBallFlags, 0);
    }
    if (i < ball_count(list)) put_ball(ball(list, i), -1, -1);
    BioBalls_UpdateBounds(owner);
    zn::store_fn32(owner + kObjStateRoutine, BioBalls_NextSet);
    zn::store16(owner + kObjStateDelay, 0);
}

void BioBalls_StartPath_body(uint8_t* owner, uint8_t* path, uint16_t flags, int16_t dx, int16_t dy) {
    zn::store8(owner + kBallsDone, 0);
    zn::store_addr32(owner + kBallsPath, path);
    zn::store16(owner + kBallsMode, static_cast<uint16_t>((mode(owner) & 0xFFF1) | (flags & kBallsPathBits)));
    put16(owner + kBallsOffsetX, dx);
    put16(owner + kBallsOffsetY, dy);
    zn::store_fn32(owner + kObjStateRoutine, BioBalls_WaitPath);
    zn::store16(owner + kObjStateDelay, 0);
}

// Every ball the path has a place for on the owner, for the path mover to
// spread out.
void BioBalls_ResetToOwner_body(uint8_t* owner, uint8_t* path) {
    clear_mode(owner, kBallsTwoPass);
    zn::store_addr32(owner + kBallsPath, path);
    clear_mode(owner, kBallsPathBits);
    zn::store16(owner + kBallsOffsetX, 0);
    zn::store16(owner + kBallsOffsetY, 0);
    uint8_t* list = chain(owner);
    if (!list) return;
    const uint8_t* p = path;
    int32_t i = 0;
    for (; i < ball_count(list) && !table_end(p); ++i, p += kPathBytes)
        put_ball(ball(list, i), pixel_x(owner), pixel_y(owner));
    if (i < ball_count(list)) put_ball(ball(list, i), -1, -1);
}

// Unset balls become copies of the first, which is on the owner when unset.
void BioBalls_CollapseUnset_body(uint8_t* owner) {
    uint8_t* list = chain(owner);
    if (!list || ball_count(list) < 1) return;
    uint8_t* first = ball(list, 0);
    if (unset(first)) put_ball(first, pixel_x(owner), pixel_y(owner));
    int32_t i = 1;
    while (i < ball_count(list) && !unset(ball(list, i))) ++i;
    for (; i < ball_count(list); ++i)
        for (uint32_t field : {kBallX, kBallY, kBallFlags}) zn::store16(ball(list, i) + field, zn::load16(first + field));
}

void BioBalls_SetHead_body(uint8_t* owner) {
    uint8_t* list = chain(owner);
    if (!list || ball_count(list) < 1) return;
    put_ball(ball(list, 0), pixel_x(owner), pixel_y(owner));
    if (ball_count(list) > 1) put_ball(ball(list, 1), -1, -1);
}
