// The BabyBio class: a small bio creature living in a patrol box around its
// placement and running a step list that its variants give it.  Here its
// create, its movement (the hop, the box's hard and soft sides, the bob of
// the drawn position), its hurt, leave-play and placement routines, the
// bounds query, the start state and the fall after a soft exit.
#include "game/enemies/bio_calls.h"
#include "game/enemies/bio_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/scopes.h"

using namespace bio;
using namespace kit;

namespace {

// One side of the box from a reach: 0 gives 48 px and a hard side; a
// positive reach a hard side at that distance, a negative one a soft side.
void set_side(uint8_t* obj, int16_t reach, int16_t home, int sign, uint32_t bound, uint32_t hard) {
    if (reach != 0) {
        zn::store8(obj + hard, reach > 0 ? 1 : 0);
        const int16_t size = static_cast<int16_t>(reach < 0 ? -reach : reach);
        put16(obj + bound, home + sign * size);
    } else {
        zn::store8(obj + hard, 1);
        put16(obj + bound, home + sign * kBioDefaultReach);
    }
}

// The hop animation moves the base 7 px at frame 3 of each cycle, on the
// sub-frame just before the next frame; the sign of the x speed is the way.
void hop(uint8_t* obj) {
    const uint8_t* script = zn::host(kRomHopScript);
    if (zn::load16(obj + kObjScriptEntry) != 3) return;
    if (s16(obj + kObjScriptAccum) != static_cast<int16_t>(s16(script + kScriptStep) - 1)) return;
    const int16_t speed = s16(obj + kObjSpeedX);
    if (speed > 0) put32(obj + kBioBaseX, s32(obj + kBioBaseX) + kBioHop);
    if (speed < 0) put32(obj + kBioBaseX, s32(obj + kBioBaseX) - kBioHop);
}

// Past a side on x: a soft side starts the fall, a hard one holds the base
// on the bound and stops the x motion.  True when the fall was started.
bool keep_in_x(uint8_t* obj) {
    const int16_t x = base_x(obj);
    uint32_t bound, hard;
    if (x < s16(obj + kBioLeft)) {
        bound = kBioLeft, hard = kBioLeftHard;
    } else if (x > s16(obj + kBioRight)) {
        bound = kBioRight, hard = kBioRightHard;
    } else {
        return false;
    }
    if (!zn::load8(obj + hard)) {
        zn::store_fn32(obj + kObjStateRoutine, BabyBio_StartFall);
        zn::store16(obj + kObjStateDelay, 0);
        return true;
    }
    put32(obj + kBioBaseX, s16(obj + bound) * 256);
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedX, 0);
    return false;
}

void keep_in_y(uint8_t* obj) {
    const int16_t y = base_y(obj);
    uint32_t bound;
    if (y < s16(obj + kBioTop))
        bound = kBioTop;
    else if (y > s16(obj + kBioBottom))
        bound = kBioBottom;
    else
        return;
    put32(obj + kBioBaseY, s16(obj + bound) * 256);
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);
}

// On the frames of the bob the drawn position takes the next pair of the
// bob table on each axis that is not moving; the base stays.
void bob(uint8_t* obj) {
    const uint8_t frame = zn::load8(obj + kObjFrame);
    if (frame != 5 && frame != 6 && frame != 8 && frame != 9) return;
    if (s16(zn::load_ptr(obj + kBioBobCursor)) >= kBobTableEnd) zn::store32(obj + kBioBobCursor, kRomBobTable);
    const uint8_t* pair = zn::load_ptr(obj + kBioBobCursor);
    if (s16(obj + kObjSpeedX) == 0) put32(obj + kObjX, s32(obj + kObjX) + s16(pair));
    if (s16(obj + kObjSpeedY) == 0) put32(obj + kObjY, s32(obj + kObjY) + s16(pair + 2));
    zn::store32(obj + kBioBobCursor, zn::load32(obj + kBioBobCursor) + 4);
}

}  // namespace

uint32_t BabyBio_Size_body() { return kBabyBioBytes; }
void BabyBio_Nop1_body(uint8_t*) {}
void BabyBio_Nop2_body(uint8_t*) {}
void BabyBio_CallNop2_body(uint8_t* obj) { BabyBio_Nop2(obj); }
void BabyBio_ClearSpareFlag_body() { zn::store8(g_BabyBioUnused, 0); }

// The create: the parent's create, at rest at the placement, the class's
// frames in palette line 1, no step list yet, the patrol box and the
// burst, wait and variant from the placement.  Spawned without one it
// builds one on the stack from its position, the reaches and counts 0.
void BabyBio_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    StackRecord local(kPlacementBytes);
    if (!placement) {
        placement = local.host();
        for (uint32_t i = 0; i < kPlacementBytes; i += 2) zn::store16(placement + i, 0);
        put16(placement + kPlaceX, x >> 8);
        put16(placement + kPlaceY, y >> 8);
    }
    call_routine(parent_routine(kRomBabyBio, kClassCreate), obj, x, y, placement);
    stop_motion(obj);
    const int16_t px = s16(placement + kPlaceX), py = s16(placement + kPlaceY);
    put16(obj + kObjStartX, px);
    put16(obj + kObjStartY, py);
    put32(obj + kBioBaseX, px * 256);
    put32(obj + kBioBaseY, py * 256);
    zn::store32(obj + kObjX, zn::load32(obj + kBioBaseX));
    zn::store32(obj + kObjY, zn::load32(obj + kBioBaseY));
    zn::store32(obj + kObjFrameTable, kRomBabyBioFrames);
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1);
    copy_player_priority(obj + kObjSpriteFlags);
    Obj_StartScript(obj + kBioStepIndex, nullptr);
    zn::store_fn32(obj + kObjNormalRoutine, BabyBio_StateStart);
    zn::store32(obj + kObjStateRoutine, zn::load32(obj + kObjNormalRoutine));
    zn::or16(obj + kObjKind, kKindNoMapCollision);
    zn::store16(obj + kBioPatrolSpeed, 256);
    zn::store32(obj + kBioFlame, 0);
    zn::store32(obj + kBioBobCursor, kRomBobTable);
    set_side(obj, s16(placement + kPlaceLeftReach), px, -1, kBioLeft, kBioLeftHard);
    set_side(obj, s16(placement + kPlaceRightReach), px, 1, kBioRight, kBioRightHard);
    put16(obj + kBioBottom, py);
    put16(obj + kBioTop, py - kBioBoxHeight);
    const uint16_t shots = zn::load16(placement + kPlaceShots);
    zn::store8(obj + kBioShots, shots ? shots & 0xFF : 1);
    zn::store8(obj + kBioShotsLeft, zn::load8(obj + kBioShots));
    const uint16_t wait = zn::load16(placement + kPlaceWait);
    zn::store8(obj + kBioWait, wait ? wait & 0xFF : kBioDefaultWait);
    zn::store8(obj + kBioVariant, zn::load16(placement + kPlaceVariant) & 0xFF);
}

// The movement: the hop, or the parent's movement applied to the base;
// then the box; then the drawn position, bobbing on some frames.
void BabyBio_Move_body(uint8_t* obj, uint16_t value) {
    if (zn::load32(obj + kObjScript) == kRomHopScript) {
        hop(obj);
    } else {
        zn::store32(obj + kObjX, zn::load32(obj + kBioBaseX));
        zn::store32(obj + kObjY, zn::load32(obj + kBioBaseY));
        call_routine(parent_routine(kRomBabyBio, kClassMotion), obj, value);
        zn::store32(obj + kBioBaseX, zn::load32(obj + kObjX));
        zn::store32(obj + kBioBaseY, zn::load32(obj + kObjY));
    }
    if (!keep_in_x(obj)) keep_in_y(obj);
    zn::store32(obj + kObjX, zn::load32(obj + kBioBaseX));
    zn::store32(obj + kObjY, zn::load32(obj + kBioBaseY));
    bob(obj);
}

void BabyBio_LeavePlay_body(uint8_t* obj) {
    expire_flame(obj);
    call_routine(parent_routine(kRomBabyBio, kClassDeactivate), obj);
}

// A hit: the parent's hurt; unless it stopped the object (state bit 4) the
// flame goes out.
void BabyBio_Hurt_body(uint8_t* obj, uint8_t* attacker, int8_t kind, int8_t amount, int16_t x, int16_t y) {
    call_routine(parent_routine(kRomBabyBio, kClassTakeDamage), obj, attacker, kind, amount, x, y);
    if (!(zn::load16(obj + kObjStateWord) & kStateStopUpdate)) expire_flame(obj);
}

void BabyBio_Place_body(uint8_t* obj) {
    call_routine(parent_routine(kRomBabyBio, kClassPlace), obj);
    zn::store32(obj + kBioBaseX, zn::load32(obj + kObjX));
    zn::store32(obj + kBioBaseY, zn::load32(obj + kObjY));
}

// Kind 0 and 1: the left or right bound, with 1 in the result byte for a
// soft side; 2 and 3: the base y (result 0); any other kind: 0, the result
// byte untouched.
uint16_t BabyBio_GetBound_body(uint8_t* obj, uint8_t kind, uint8_t* result) {
    switch (kind) {
        case 0:
            zn::store8(result, zn::load8(obj + kBioLeftHard) == 0);
            return zn::load16(obj + kBioLeft);
        case 1:
            zn::store8(result, zn::load8(obj + kBioRightHard) == 0);
            return zn::load16(obj + kBioRight);
        case 2:
        case 3:
            zn::store8(result, 0);
            return static_cast<uint16_t>(base_y(obj));
        default:
            return 0;
    }
}

// Nothing shown; the list's first step, or (without a list) this again.
void BabyBio_StateStart_body(uint8_t* obj) {
    show_frame(obj, kNoIndex);
    first_listed_state(obj, kBioStepIndex);
}

void BabyBio_StepBlank_body(uint8_t* obj) {
    zn::store32(obj + kObjScript, 0);
    show_frame(obj, kNoIndex);
    next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StateFallEnd_body(uint8_t* obj) { call_routine(class_routine(obj, kClassDestroy), obj); }

// Out of the box by a soft side: the flame goes out and the creature
// drops; it ends 20 frames on, unless the movement finds it still outside
// and starts the fall again.
void BabyBio_StartFall_body(uint8_t* obj) {
    expire_flame(obj);
    zn::store16(obj + kObjAccelY, kBioFallAccel);
    zn::store16(obj + kObjStateDelay, kBioFallFrames);
    zn::store_fn32(obj + kObjStateRoutine, BabyBio_StateFallEnd);
}
