// The six BabyBio variants: each create runs the BabyBio create, gives the
// creature its hit record and health and a step list chosen by the
// placement's variant parameter, and starts the list.  BabyBioE can turn
// its box vertical and has a delay step of its own; the crawler hops along
// a wall or a ceiling between two bounds with its own mover and leg steps.
//
// A create given no placement, and a crawler's leg step for an object that
// no spawn record made, read the missing record as zeros.
#include "game/enemies/bio_calls.h"
#include "game/enemies/bio_routines.h"
#include "game/engine/object_routines.h"

using namespace bio;
using namespace kit;

namespace {

void create_base(uint32_t record, uint8_t* obj, int32_t x, int32_t y, uint8_t* placement, uint32_t hit) {
    call_routine(parent_routine(record, kClassCreate), obj, x, y, placement);
    zn::store32(obj + kBioHitRecord, hit);
    zn::store16(obj + kObjHealth, zn::load8(zn::host(hit) + kHitHealth));
}

void palette_line_1(uint8_t* obj) { zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1); }

// The list's first step from the next frame on (the default state without one).
void start_list(uint8_t* obj, uint32_t list) {
    Obj_StartScript(obj + kBioStepIndex, zn::host(list));
    first_listed_state(obj, kBioStepIndex);
}

// The crawler's pause steps: still, on a frame, the next step after the pause.
void crawler_frame(uint8_t* obj, uint8_t frame) {
    stop_motion(obj);
    zn::store32(obj + kObjScript, 0);
    show_frame(obj, frame);
    next_listed_state(obj, kBioStepIndex, zn::load16(obj + kCrawlerPause));
}

// The crawler's look: word +10 of its placement (through its spawn record's index).
int16_t crawler_look(const uint8_t* obj) {
    const uint8_t index = zn::load8(obj + kObjSpawnRecord);
    if (index == kNoIndex) return 0;
    return s16(zn::load_ptr(g_PlacementList) + kPlacementBytes * index + kPlaceShots);
}

uint32_t by_look(int16_t look, uint32_t one, uint32_t three, uint32_t other) {
    return look == 1 ? one : look == 3 ? three : other;
}

// A crawler's leg on one axis: off the low bound toward the high one, from
// anywhere else toward the low one; flip bit set when going toward it.
void crawler_leg(uint8_t* obj, uint32_t base, uint32_t speed, uint8_t flip) {
    const int16_t b = static_cast<int16_t>(s32(obj + base) >> 8);
    if (b == s16(obj + kBioLeft)) {
        zn::and8(obj + kObjSpriteFlags, ~flip & 0xFF);
        put16(obj + speed, kBioHopSpeed);
        put32(obj + base, s32(obj + base) + 256);
    } else {
        zn::or8(obj + kObjSpriteFlags, flip);
        put16(obj + speed, -kBioHopSpeed);
        put32(obj + base, s32(obj + base) - 256);
    }
    zn::store16(obj + kObjStateDelay, 0);
}

bool crawler_at_bound(const uint8_t* obj, uint32_t base) {
    const int16_t b = static_cast<int16_t>(s32(obj + base) >> 8);
    return b == s16(obj + kBioLeft) || b == s16(obj + kBioRight);
}

// The crawler's bounds on its axis: 48 px either way and hard, unless the
// placement's reaches say otherwise.
void crawler_bounds(uint8_t* obj, int16_t home, const uint8_t* placement) {
    put16(obj + kBioLeft, home - kBioDefaultReach);
    put16(obj + kBioRight, home + kBioDefaultReach);
    zn::store8(obj + kBioLeftHard, 1);
    zn::store8(obj + kBioRightHard, 1);
    if (!placement) return;
    const int16_t r6 = s16(placement + kPlaceLeftReach), r8 = s16(placement + kPlaceRightReach);
    if (r6 != 0) {
        zn::store8(obj + kBioLeftHard, r6 > 0);
        put16(obj + kBioLeft, home - (r6 < 0 ? -r6 : r6));
    }
    if (r8 != 0) {
        zn::store8(obj + kBioRightHard, r8 > 0);
        put16(obj + kBioRight, home + (r8 < 0 ? -r8 : r8));
    }
}

}  // namespace

uint32_t BabyBioA_Size_body() { return kBabyBioBytes; }
void BabyBioA_Nop_body(uint8_t*) {}
uint32_t BabyBioB_Size_body() { return kBabyBioBytes; }
void BabyBioB_Nop_body(uint8_t*) {}
uint32_t BabyBioC_Size_body() { return kBabyBioBytes; }
void BabyBioC_Nop_body(uint8_t*) {}
uint32_t BabyBioD_Size_body() { return kBabyBioBytes; }
void BabyBioD_Nop_body(uint8_t*) {}
uint32_t BabyBioE_Size_body() { return kBabyBioLongBytes; }
void BabyBioE_Nop_body(uint8_t*) {}
uint32_t BabyBioCrawler_Size_body() { return kBabyBioLongBytes; }
void BabyBioCrawler_Nop_body(uint8_t*) {}

// Its list is given but the start state stays: the first step comes a
// frame later, after the start state has shown frame 255.
void BabyBioA_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_base(kRomBabyBioA, obj, x, y, placement, kRomBioHitPlain);
    palette_line_1(obj);
    Obj_StartScript(obj + kBioStepIndex, zn::host(kRomListA));
}

void BabyBioB_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_base(kRomBabyBioB, obj, x, y, placement, kRomBioHitB);
    palette_line_1(obj);
    show_frame(obj, kNoIndex);
    start_list(obj, zn::load8(obj + kBioVariant) == 1 ? kRomListB1 : kRomListB);
}

void BabyBioC_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_base(kRomBabyBioC, obj, x, y, placement, kRomBioHitC);
    palette_line_1(obj);
    show_frame(obj, kNoIndex);
    start_list(obj, zn::load8(obj + kBioVariant) == 1 ? kRomListC1 : kRomListC);
}

void BabyBioD_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_base(kRomBabyBioD, obj, x, y, placement, kRomBioHitPlain);
    palette_line_1(obj);
    uint32_t list;
    switch (static_cast<int8_t>(zn::load8(obj + kBioVariant))) {
        case 1: list = kRomListD1; break;
        case 2: list = kRomListD2; break;
        case 3: list = kRomListD3; break;
        case 4: list = kRomListD4; break;
        default: list = kRomListD; break;
    }
    start_list(obj, list);
}

void BabyBioE_StepDelay_body(uint8_t* obj) { next_listed_state(obj, kBioStepIndex, zn::load16(obj + kBioEDelay)); }

// Mode 1 patrols a vertical box reaching above and below the placement;
// mode 3 takes its delay from the placement.
void BabyBioE_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_base(kRomBabyBioE, obj, x, y, placement, kRomBioHitE);
    zn::store16(obj + kBioPatrolSpeed, 256);
    const uint8_t mode = zn::load8(obj + kBioVariant) & 3;
    zn::store8(obj + kBioEMode, mode);
    zn::store16(obj + kBioEDelay, kBioEDefaultDelay);
    uint32_t list = kRomListE0;
    if (mode == 1) {
        const int16_t py = placement_word(placement, kPlaceY);
        const int16_t r6 = placement_word(placement, kPlaceLeftReach), r8 = placement_word(placement, kPlaceRightReach);
        put16(obj + kBioTop, py - (r6 == 0 ? kBioDefaultReach : r6 < 0 ? -r6 : r6));
        put16(obj + kBioBottom, py + (r8 == 0 ? kBioDefaultReach : r8 < 0 ? -r8 : r8));
        list = kRomListE1;
    } else if (mode == 2) {
        list = kRomListE2;
    } else if (mode == 3) {
        if (placement_word(placement, kPlaceLeftReach) != 0) put16(obj + kBioEDelay, s16(placement + kPlaceLeftReach));
        list = kRomListE3;
    }
    start_list(obj, list);
}

void BabyBioCrawler_StepFrame0_body(uint8_t* obj) { crawler_frame(obj, 0); }
void BabyBioCrawler_StepFrame11_body(uint8_t* obj) { crawler_frame(obj, 11); }

void BabyBioCrawler_StateVertWait_body(uint8_t* obj) {
    if (crawler_at_bound(obj, kBioBaseY)) next_listed_state(obj, kBioStepIndex);
}

void BabyBioCrawler_StepVertLeg_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(by_look(crawler_look(obj), kRomCrawlerUp1, kRomCrawlerUp3, kRomCrawlerUp)));
    crawler_leg(obj, kBioBaseY, kObjSpeedY, kFlipY);
    zn::store_fn32(obj + kObjStateRoutine, BabyBioCrawler_StateVertWait);
}

void BabyBioCrawler_StateHorizWait_body(uint8_t* obj) {
    if (crawler_at_bound(obj, kBioBaseX)) next_listed_state(obj, kBioStepIndex);
}

void BabyBioCrawler_StepHorizLeg_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(by_look(crawler_look(obj), kRomCrawlerSide1, kRomCrawlerSide3, kRomCrawlerSide)));
    crawler_leg(obj, kBioBaseX, kObjSpeedX, kFacingLeft);
    zn::store_fn32(obj + kObjStateRoutine, BabyBioCrawler_StateHorizWait);
}

// Out of the body list, on a wall (modes 0 and 1, the other wall for 1),
// on a ceiling upside down (mode 2) or idle without a list (mode 3).
void BabyBioCrawler_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    create_base(kRomBabyBioCrawler, obj, x, y, placement, kRomBioHitPlain);
    zn::or16(obj + kObjKind, kKindNoBody);
    const uint8_t mode = zn::load8(obj + kBioVariant) & 3;
    zn::store8(obj + kCrawlerMode, mode);
    if (mode <= 1) {
        crawler_bounds(obj, placement_word(placement, kPlaceY), placement);
        Obj_StartScript(obj + kBioStepIndex, zn::host(kRomListCrawlerWall));
    } else if (mode == kCrawlerCeiling) {
        crawler_bounds(obj, placement_word(placement, kPlaceX), placement);
        zn::or8(obj + kObjSpriteFlags, kFlipY);
        Obj_StartScript(obj + kBioStepIndex, zn::host(kRomListCrawlerCeiling));
    }
    if (mode == 1) zn::or8(obj + kObjSpriteFlags, kFacingLeft);
    zn::store16(obj + kCrawlerPause, kCrawlerDefaultPause);
    if (placement_word(placement, kPlaceWait) != 0) zn::store16(obj + kCrawlerPause, zn::load16(placement + kPlaceWait));
    first_listed_state(obj, kBioStepIndex);
}

// The crawler moves only by its hops, 7 px along its axis at frame 3 of
// the animation; a hard bound holds it, a soft one starts the fall (which
// this mover never performs).  No animation, no hop.
void BabyBioCrawler_Move_body(uint8_t* obj, uint16_t) {
    const bool on_x = zn::load8(obj + kCrawlerMode) == kCrawlerCeiling;
    const uint32_t base = on_x ? kBioBaseX : kBioBaseY;
    const uint32_t speed = on_x ? kObjSpeedX : kObjSpeedY;
    const uint32_t accel = on_x ? kObjAccelX : kObjAccelY;
    if (const uint8_t* script = zn::load_ptr(obj + kObjScript)) {
        if (s16(obj + kObjScriptAccum) == static_cast<int16_t>(s16(script + kScriptStep) - 1) &&
            zn::load16(obj + kObjScriptEntry) == 3) {
            const int16_t v = s16(obj + speed);
            if (v > 0) put32(obj + base, s32(obj + base) + kBioHop);
            if (v < 0) put32(obj + base, s32(obj + base) - kBioHop);
        }
    }
    const int16_t b = static_cast<int16_t>(s32(obj + base) >> 8);
    uint32_t bound = 0, hard = 0;
    if (b < s16(obj + kBioLeft))
        bound = kBioLeft, hard = kBioLeftHard;
    else if (b > s16(obj + kBioRight))
        bound = kBioRight, hard = kBioRightHard;
    if (bound) {
        if (zn::load8(obj + hard)) {
            put32(obj + base, s16(obj + bound) * 256);
            zn::store16(obj + accel, 0);
            zn::store16(obj + speed, 0);
        } else {
            zn::store_fn32(obj + kObjStateRoutine, BabyBio_StartFall);
            zn::store16(obj + kObjStateDelay, 0);
        }
    }
    zn::store32(obj + kObjX, zn::load32(obj + kBioBaseX));
    zn::store32(obj + kObjY, zn::load32(obj + kBioBaseY));
}
