// The territory leaper's states: it settles on the floor under it, watches
// the territory's floors for a player (player 1 first, then 2, then 3 and
// 4), walks to a target on its own floor and attacks within reach, or
// leaps toward a target on another floor (walking toward it first when the
// leap is too long, then trying twice more), lands and takes the target's
// floor as its own.  The attacks follow a fixed rotation that goes on
// across engagements.
#include "extensions/players34.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "game/kit/segment_search.h"
#include "game/thornwild/territory_leaper_data.h"
#include "game/thornwild/territory_leaper_routines.h"
#include "runner/options/options.h"

using namespace kit;
using namespace thornwild;

namespace {

void stand(uint8_t* obj) { zn::or16(obj + kObjKind, kKindNoMotion); }


// A leap in range goes at once; else the state after waits 30 frames.
template <class Otherwise>
uint16_t leap_or(uint8_t* obj, Otherwise otherwise) {
    if (TerritoryLeaper_StartLeap(obj)) return next_state(obj, TerritoryLeaper_LeapOff);
    return next_state(obj, otherwise, kRetryDelay);
}

// The next leap frame once the y speed has passed `until`.
template <class Next>
uint16_t leap_frame_after(uint8_t* obj, int16_t until, uint8_t frame, Next next) {
    if (s16(obj + kObjSpeedY) < until) return 0;
    show_frame(obj, frame);
    return next_state(obj, next);
}

template <class Done>
uint16_t attack_pattern(uint8_t* obj, uint32_t pattern, Done done) {
    set_anim(obj, kRomAttackAnims[pattern]);
    return next_state(obj, done, kWaitScriptEnd);
}

}  // namespace

// --- Settling and watching ------------------------------------------------------------------------


// The floor under its feet (any layer) becomes its own.
uint16_t TerritoryLeaper_Settle_body(uint8_t* obj) {
    TerritoryLeaper_StandOn(obj, Seg_FindBelow(pixels(obj + kObjX), static_cast<int16_t>(pixels(obj + kObjY) - kSettleProbe),
                                               kAnyLayer));
    set_anim(obj, kRomAnimBase);
    return next_state(obj, TerritoryLeaper_Idle);
}

// A new watch period of 200 frames; the activation window applies again.
uint16_t TerritoryLeaper_Idle_body(uint8_t* obj) {
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindAlwaysInPlay));
    set_anim_if_new(obj, kRomAnimIdle);
    put16(obj + kObjCountdown, kWatchFrames);
    return next_state(obj, TerritoryLeaper_WatchPlayer1);
}

uint16_t TerritoryLeaper_WatchPlayer1_body(uint8_t* obj) {
    if (TerritoryLeaper_CheckPlayer(obj, g_Player1)) return next_state(obj, TerritoryLeaper_Engage);
    return next_state(obj, TerritoryLeaper_WatchOthers);
}

// Player 2, then the extra players in order, each inside its context.
uint16_t TerritoryLeaper_WatchOthers_body(uint8_t* obj) {
    if (TerritoryLeaper_CheckPlayer(obj, g_Player2)) return next_state(obj, TerritoryLeaper_Engage);
    for (int n = 3; n <= opt_players; ++n) {
        bool found = false;
        {
            ExtraPlayerScope scope(static_cast<uint32_t>(n));
            found = TerritoryLeaper_CheckPlayer(obj, P34_PlayerRecord(n)) != 0;
        }
        if (found) return next_state(obj, TerritoryLeaper_Engage);
    }
    return next_state(obj, TerritoryLeaper_WatchTimer);
}

uint16_t TerritoryLeaper_WatchTimer_body(uint8_t* obj) {
    if (u16(obj + kObjCountdown) == 0) return next_state(obj, TerritoryLeaper_RestAnim);
    set_anim_if_new(obj, kRomAnimIdle);
    return next_state(obj, TerritoryLeaper_WatchPlayer1);
}

// The base animation between watch periods, to its script's end.
uint16_t TerritoryLeaper_RestAnim_body(uint8_t* obj) {
    set_anim(obj, kRomAnimBase);
    return next_state(obj, TerritoryLeaper_Idle, kWaitScriptEnd);
}

// --- Engaging and walking -------------------------------------------------------------------------

// Stays in play off screen, faces the target and picks the way to it.
uint16_t TerritoryLeaper_Engage_body(uint8_t* obj) {
    zn::or16(obj + kObjKind, kKindAlwaysInPlay);
    face_toward(obj, zn::load_ptr(obj + kLeaperTarget));
    if (same_place(u32(obj + kLeaperTargetFloor), u32(obj + kObjSegment)))
        return next_state(obj, TerritoryLeaper_ApproachSame);
    return next_state(obj, TerritoryLeaper_TryLeap);
}

uint16_t TerritoryLeaper_ApproachSame_body(uint8_t* obj) {
    put8(obj + kLeaperChasing, 1);
    if (TerritoryLeaper_TargetInReach(obj)) {
        stand(obj);
        return next_state(obj, TerritoryLeaper_Attack);
    }
    put8(obj + kLeaperLeapMode, 0);
    return next_state(obj, TerritoryLeaper_StartWalk);
}

uint16_t TerritoryLeaper_StartWalk_body(uint8_t* obj) {
    set_anim_if_new(obj, kRomAnimWalk);
    put16(obj + kObjAccelY, 0);
    put16(obj + kObjSpeedY, 0);
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindNoMotion));
    const int16_t speed = s16(obj + kLeaperWalkSpeed);
    if (facing_left(obj)) {
        put16(obj + kObjSpeedX, static_cast<uint16_t>(-speed));
        return next_state(obj, TerritoryLeaper_WalkLeft);
    }
    put16(obj + kObjSpeedX, static_cast<uint16_t>(speed));
    return next_state(obj, TerritoryLeaper_WalkRight);
}

uint16_t TerritoryLeaper_WalkRight_body(uint8_t* obj) {
    const int32_t limit = s16(obj + kLeaperRightLimit) * 256;
    if (s32(obj + kObjX) > limit) {
        put32(obj + kObjX, static_cast<uint32_t>(limit));
        return next_state(obj, TerritoryLeaper_WalkBlocked);
    }
    if (s32(obj + kObjX) > s16(obj + kLeaperTargetX) * 256) return next_state(obj, TerritoryLeaper_WalkArrived);
    return 0;
}

uint16_t TerritoryLeaper_WalkLeft_body(uint8_t* obj) {
    const int32_t limit = s16(obj + kLeaperLeftLimit) * 256;
    if (s32(obj + kObjX) < limit) {
        put32(obj + kObjX, static_cast<uint32_t>(limit));
        return next_state(obj, TerritoryLeaper_WalkBlocked);
    }
    if (s32(obj + kObjX) < s16(obj + kLeaperTargetX) * 256) return next_state(obj, TerritoryLeaper_WalkArrived);
    return 0;
}

// At the floor's end: a leap attempt when the target is on another floor.
uint16_t TerritoryLeaper_WalkBlocked_body(uint8_t* obj) {
    set_anim_if_new(obj, kRomAnimIdle);
    stand(obj);
    put8(obj + kLeaperChasing, 0);
    if (u8(obj + kLeaperLeapMode) == 1) return next_state(obj, TerritoryLeaper_EdgeLeap);
    return next_state(obj, TerritoryLeaper_Idle);
}

// Past the target x: decide again (still walking) on the own floor.
uint16_t TerritoryLeaper_WalkArrived_body(uint8_t* obj) {
    put8(obj + kLeaperChasing, 0);
    const uint8_t mode = u8(obj + kLeaperLeapMode);
    if (mode == 0) return next_state(obj, TerritoryLeaper_Engage);
    if (mode == 1) return next_state(obj, TerritoryLeaper_EdgeLeap);
    return next_state(obj, TerritoryLeaper_Idle);
}

// --- Leaping --------------------------------------------------------------------------------------

uint16_t TerritoryLeaper_TryLeap_body(uint8_t* obj) {
    stand(obj);
    return leap_or(obj, TerritoryLeaper_WalkToEdge);
}

uint16_t TerritoryLeaper_WalkToEdge_body(uint8_t* obj) {
    put8(obj + kLeaperLeapMode, 1);
    return next_state(obj, TerritoryLeaper_StartWalk);
}

uint16_t TerritoryLeaper_EdgeLeap_body(uint8_t* obj) {
    stand(obj);
    return leap_or(obj, TerritoryLeaper_EdgeWait);
}

uint16_t TerritoryLeaper_EdgeWait_body(uint8_t* obj) { return next_state(obj, TerritoryLeaper_LeapToFloorEnd); }

// The last try: the near end of the target's floor.
uint16_t TerritoryLeaper_LeapToFloorEnd_body(uint8_t* obj) {
    const uint8_t* floor = zn::load_ptr(obj + kLeaperTargetFloor);
    const int16_t x = facing_left(obj) ? static_cast<int16_t>(s16(floor + kSegX2) - kLimitInset)
                                       : static_cast<int16_t>(s16(floor + kSegX1) + kLimitInset);
    put16(obj + kLeaperTargetX, static_cast<uint16_t>(x));
    return leap_or(obj, TerritoryLeaper_GiveUp);
}

uint16_t TerritoryLeaper_GiveUp_body(uint8_t* obj) {
    set_anim_if_new(obj, kRomAnimIdle);
    return next_state(obj, TerritoryLeaper_Idle);
}

uint16_t TerritoryLeaper_LeapOff_body(uint8_t* obj) {
    sound(kLeapSound);
    put32(obj + kObjScript, 0);
    return next_state(obj, TerritoryLeaper_LeapRise);
}

uint16_t TerritoryLeaper_LeapRise_body(uint8_t* obj) {
    return leap_frame_after(obj, kRiseUntil, kFrameRise, TerritoryLeaper_LeapApex);
}

uint16_t TerritoryLeaper_LeapApex_body(uint8_t* obj) {
    return leap_frame_after(obj, kApexUntil, kFrameApex, TerritoryLeaper_LeapFall);
}

uint16_t TerritoryLeaper_LeapFall_body(uint8_t* obj) {
    return leap_frame_after(obj, kFallUntil, kFrameFall, TerritoryLeaper_LeapNear);
}

uint16_t TerritoryLeaper_LeapNear_body(uint8_t* obj) {
    if (s16(obj + kLeaperTargetY) - pixels(obj + kObjY) > kLandNear) return 0;
    return next_state(obj, TerritoryLeaper_LeapLand);
}

// Lands on the target height chosen when the target was seen.
uint16_t TerritoryLeaper_LeapLand_body(uint8_t* obj) {
    const int32_t ground = s16(obj + kLeaperTargetY) * 256;
    if (s32(obj + kObjY) < ground) return 0;
    put32(obj + kObjY, static_cast<uint32_t>(ground));
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateAirborne));
    stand(obj);
    return next_state(obj, TerritoryLeaper_LandCrouch);
}

// The crouch moves x a quarter of the way left to the target x.
uint16_t TerritoryLeaper_LandCrouch_body(uint8_t* obj) {
    const int32_t d = s16(obj + kLeaperTargetX) * 256 - s32(obj + kObjX);
    show_frame(obj, kFrameCrouch);
    put32(obj + kObjX, static_cast<uint32_t>(s32(obj + kObjX) + (d >> 2)));
    return next_state(obj, TerritoryLeaper_LandSettle, kLandDelay);
}

uint16_t TerritoryLeaper_LandSettle_body(uint8_t* obj) {
    TerritoryLeaper_StandOn(obj, zn::load_ptr(obj + kLeaperTargetFloor));
    return next_state(obj, TerritoryLeaper_Idle);
}

// --- Attacking ------------------------------------------------------------------------------------

// 1, 2, 3, 4, 0, 1, ... from creation on.
uint16_t TerritoryLeaper_Attack_body(uint8_t* obj) {
    sound(kAttackSound);
    const auto n = static_cast<uint8_t>(u8(obj + kLeaperAttack) + 1);
    put8(obj + kLeaperAttack, n);
    switch (n) {
    case 1: return next_state(obj, TerritoryLeaper_AttackPattern1);
    case 2: return next_state(obj, TerritoryLeaper_AttackPattern2);
    case 3: return next_state(obj, TerritoryLeaper_AttackPattern3);
    case 4: return next_state(obj, TerritoryLeaper_AttackPattern4);
    default:
        put8(obj + kLeaperAttack, 0);
        return next_state(obj, TerritoryLeaper_AttackPattern0);
    }
}

uint16_t TerritoryLeaper_AttackPattern0_body(uint8_t* obj) { return attack_pattern(obj, 0, TerritoryLeaper_AttackDone); }
uint16_t TerritoryLeaper_AttackPattern1_body(uint8_t* obj) { return attack_pattern(obj, 1, TerritoryLeaper_AttackDone); }
uint16_t TerritoryLeaper_AttackPattern2_body(uint8_t* obj) { return attack_pattern(obj, 2, TerritoryLeaper_AttackDone); }
uint16_t TerritoryLeaper_AttackPattern3_body(uint8_t* obj) { return attack_pattern(obj, 3, TerritoryLeaper_AttackDone); }
uint16_t TerritoryLeaper_AttackPattern4_body(uint8_t* obj) { return attack_pattern(obj, 4, TerritoryLeaper_AttackDone); }

uint16_t TerritoryLeaper_AttackDone_body(uint8_t* obj) {
    set_anim(obj, kRomAnimBase);
    return next_state(obj, TerritoryLeaper_Idle);
}

// --- The unused map shift -------------------------------------------------------------------------

// No state of the class chooses it.  Run, it shifts the foreground map
// entries of 8 block rows (from the creature's own block row down) one
// block to the left, redraws them and runs again 60 frames later.
uint16_t TerritoryLeaper_ShiftMapRows_body(uint8_t* obj) {
    const int32_t width = s16(g_FgMapW), height = s16(g_FgMapH);
    const int32_t first = s32(obj + kObjY) >> 13;
    for (int32_t r = first; r < first + kShiftRows && r < height; ++r) {
        if (r < 0) continue;
        for (int32_t c = 0; c + 1 < width; ++c) {
            zn::copy16(map_entry_place(kFgSet, c, r), map_entry_place(kFgSet, c + 1, r));
            Map_RedrawBlock(static_cast<int16_t>(c), static_cast<int16_t>(r), 0);
        }
    }
    return next_state(obj, TerritoryLeaper_ShiftMapRows, kShiftEvery);
}
