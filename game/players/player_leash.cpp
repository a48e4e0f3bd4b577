// The leash that keeps two to four players within one view: no player may
// get more than 282 px to the side of, or 224 px above or below, the
// others.  A player that drops more than 224 px below them while in the air
// leaves play for a moment (no collision, protected) and comes back beside
// a partner, or at its own last safe spot, once it has fallen out of the
// view.  Also here: the record of the last safe segment and position, the
// look-up pose that pans the camera up, the run drive and the tests of the
// player's box against the ends of a segment.
#include <algorithm>

#include "extensions/players34.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/fields.h"
#include "game/players/character_kit.h"
#include "game/players/player_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

namespace {

using namespace kit;
using ck::default_state;

// The other of players 1 and 2.
uint8_t* other_of_first_two(const uint8_t* player) { return player == g_Player1 ? g_Player2 : g_Player1; }

// Where the leash pulls a player to, and the partner whose place sets the
// height (the one a player far above or below is measured against).
struct Reference {
    int32_t x, y;
    uint8_t* partner;
};

// With three or four players: the leftmost, rightmost, highest and lowest
// of the others in play (the first listed winning a tie) give the
// reference; a player within reach of them keeps its own coordinate.
Reference reference_among(uint8_t* const* others, int count, int32_t x, int32_t y) {
    uint8_t *left = others[0], *right = others[0], *high = others[0], *low = others[0];
    for (int i = 1; i < count; ++i) {
        uint8_t* o = others[i];
        if (s32(o + kObjX) < s32(left + kObjX)) left = o;
        if (s32(o + kObjX) > s32(right + kObjX)) right = o;
        if (s32(o + kObjY) < s32(high + kObjY)) high = o;
        if (s32(o + kObjY) > s32(low + kObjY)) low = o;
    }
    Reference ref{x, y, others[0]};
    if (x < s32(right + kObjX) - kLeashAcross) ref.x = s32(right + kObjX);
    else if (x > s32(left + kObjX) + kLeashAcross) ref.x = s32(left + kObjX);
    if (y < s32(low + kObjY) - kLeashUpDown) {
        ref.y = s32(low + kObjY);
        ref.partner = low;
    } else if (y > s32(high + kObjY) + kLeashUpDown) {
        ref.y = s32(high + kObjY);
        ref.partner = high;
    }
    return ref;
}

// In the air and not holding a segment.
bool falling(uint8_t* player) { return airborne(player) && Player_ClimbMode(player) == 0; }


// The player's box A against a segment's ends (the box fields and segment
// ends are words).
int32_t box(const uint8_t* player, uint32_t field) { return s16(player + kObjBoxA + field); }
int32_t seg_word(const uint8_t* seg, uint32_t field) { return s16(seg + field); }
int32_t minus(int32_t a, int32_t b) { return m68k::sx16(static_cast<uint32_t>(a - b)); }

}  // namespace

uint8_t Player_KeepNearPartners_body(uint8_t* player) {
    const int32_t x = s32(player + kObjX);
    const int32_t y = s32(player + kObjY);
    Reference ref{};
    if (opt_players < 3) {
        uint8_t* partner = other_of_first_two(player);
        if (!obj_in_play(partner)) return 0;
        ref = {s32(partner + kObjX), s32(partner + kObjY), partner};
    } else {
        uint8_t* others[3];
        const int count = P34_OtherPlayers(player, others);
        if (count == 0) return 0;
        ref = reference_among(others, count, x, y);
    }

    const uint32_t before = ck::flags(player);
    zn::and32(player + kPlayerFlags, ~kPFlagPins);

    if (x < ref.x - kLeashAcross) Player_SetCoordPinned(player, player + kObjX, ref.x - kLeashAcross, kPFlagPinLeft);
    else if (x > ref.x + kLeashAcross)
        Player_SetCoordPinned(player, player + kObjX, ref.x + kLeashAcross, kPFlagPinRight);

    if (y < ref.y - kLeashUpDown) {
        // Too high: held down, unless the partner below is itself held up.
        if (ck::flags(ref.partner) & kPFlagPinBelow) return 0;
        zn::store16(player + kObjSpeedY, 0);
        Player_SetCoordPinned(player, player + kObjY, ref.y - kLeashUpDown, kPFlagPinAbove);
        return 0;
    }
    if (y > ref.y + kLeashUpDown) {
        // Too low.  While the partner above is itself in mid-air it may yet
        // come down: the player is left alone.
        if (falling(ref.partner)) return 0;
        if (zn::load8(player + kObjParent) != kNoIndex) Obj_Detach(player);
        if (falling(player)) {
            // It falls behind: out of play until it has dropped out of the
            // view, unless it was already held up in the frame before (it
            // stays put until it lands or comes back within reach) or is dead.
            zn::or32(player + kPlayerFlags, kPFlagPinBelow);
            if ((before & kPFlagPinBelow) || s16(player + kObjHealth) <= 0) return 0;
            zn::copy16(player + kObjAccelY, ck::params(player) + kParamsGravity);
            zn::store16(player + kObjStateDelay, 0);
            zn::store16(player + kObjHitCooldown, kRejoinProtection);
            zn::or16(player + kObjKind, kKindNoMapCollision);   // no collision while behind
            // The view stops following vertically while a player is behind.
            zn::or16(zn::load_ptr(g_Camera) + kCamFlags, kCamLockY);
            zn::store_fn32(player + kObjStateRoutine, Player_StateFellBehindStart);
            return 1;
        }
        Player_SetCoordPinned(player, player + kObjY, ref.y + kLeashUpDown, kPFlagPinBelow);
    }
    return 0;
}

void Player_SetCoordPinned_body(uint8_t* player, uint8_t* coordinate, int32_t value, uint32_t flag) {
    zn::store32(coordinate, static_cast<uint32_t>(value));
    if (!airborne(player)) {
        // A rider is measured anew along its segment and put back on it.
        Seg_NotifyHook(zn::load_ptr(player + kObjSegment), player);
        Seg_PlaceRider(player);
    }
    zn::or32(player + kPlayerFlags, flag);
}

uint8_t Player_PushTowardPartner_body(uint8_t* player) {
    if (opt_players < 3) {
        if (!obj_in_play(other_of_first_two(player))) return 0;
    } else {
        uint8_t* others[3];
        if (P34_OtherPlayers(player, others) == 0) return 0;
    }
    const uint32_t flags = ck::flags(player);
    const uint16_t latch = zn::load16(ck::pad(player).latch);
    if (flags & kPFlagPinRight) return static_cast<uint8_t>(latch & zn::load16(g_PadMaskRight));
    if (flags & kPFlagPinLeft) return static_cast<uint8_t>(latch & zn::load16(g_PadMaskLeft));
    return 0;
}

uint16_t Player_StateFellBehindStart_body(uint8_t* player) {
    zn::store16(player + kObjHitCooldown, kRejoinProtection);
    if (zn::load32(player + kObjClass) == kRomOptrelClass) Optrel_ClearBeam(player);
    zn::store16(player + kObjStateDelay, 0);
    zn::store_fn32(player + kObjStateRoutine, Player_StateFellBehind);
    return kStateRedoBoxes;
}

uint16_t Player_StateFellBehind_body(uint8_t* player) {
    zn::store16(player + kObjHitCooldown, kRejoinProtection);
    // It falls freely until its box has left the view at the bottom.
    if (minus(box(player, kBoxTop), s16(g_CameraY)) <= kViewHeight) return 0;
    stop_motion(player);
    show_frame(player, kNoIndex);
    zn::and16(zn::load_ptr(g_Camera) + kCamFlags, ~kCamLockY & 0xFFFF);
    zn::store16(player + kObjStateDelay, kRejoinHidden);
    zn::store_fn32(player + kObjStateRoutine, Player_StateRejoin);
    return kStateRedoBoxes;
}

uint16_t Player_StateRejoin_body(uint8_t* player) {
    uint8_t* partner = other_of_first_two(player);
    if (opt_players > 2) {
        uint8_t* others[3];
        if (P34_OtherPlayers(player, others) > 0) partner = others[0];
    }
    zn::and16(player + kObjKind, ~kKindNoMapCollision & 0xFFFF);
    if (Player_CanRejoinBeside(player, partner)) {
        // At the partner's last safe spot, on its segment, with the
        // partner's remembered climb when both climb.
        zn::copy16(player + kPlayerSavedX, partner + kPlayerSavedX);
        zn::copy16(player + kPlayerSavedY, partner + kPlayerSavedY);
        zn::copy32(player + kPlayerSavedSeg, partner + kPlayerSavedSeg);
        if (Player_IsClimber(player)) {
            const uint16_t kept = Player_IsClimber(partner) ? zn::load16(partner + kClimberWord) & kClimbSaved : 0;
            zn::store16(player + kClimberWord, (zn::load16(player + kClimberWord) & ~kClimbSaved & 0xFFFF) | kept);
        }
    }
    zn::store32(player + kObjX, static_cast<uint32_t>(s16(player + kPlayerSavedX) * 256));
    zn::store32(player + kObjY, static_cast<uint32_t>(s16(player + kPlayerSavedY) * 256));
    zn::store8(g_CamModeSwitched, 1);
    run_state(player, class_routine(player, kClassRejoin));
    return kStateRedoBoxes;
}

uint8_t Player_CanRejoinBeside_body(uint8_t* player, uint8_t* partner) {
    if (!Player_IsClimber(player)) return 1;
    switch ((zn::load16(player + kClimberWord) & kClimbSaved) >> 4) {
    case 0: return 1;
    case kClimbHang: return Player_IsPorvineVarko2(partner);  // only a partner that can hang too
    default: return Player_IsClimber(partner);
    }
}

uint16_t Player_LandOnSavedSeg_body(uint8_t* player) {
    // A player (or partner) that never stood on a segment has none saved:
    // it comes back in the air where the rejoin put it.
    uint8_t* segment = zn::load_ptr(player + kPlayerSavedSeg);
    if (segment) {
        const uint8_t owner = zn::load8(segment + kSegOwner);
        if (!(owner & 0x80)) Obj_AttachTo(object_at(owner), player);
        Seg_Attach(player, segment);
    }
    zn::copy16(player + kObjAccelY, ck::params(player) + kParamsGravity);
    zn::store16(player + kObjHitCooldown, kRejoinProtection);
    next_state(player, default_state(player));
    return kStateRedoBoxes;
}

void Player_SaveSafeSpot_body(uint8_t* player) {
    const uint32_t segment = zn::load32(player + kObjSegment);
    if (segment == 0) return;
    zn::store32(player + kPlayerSavedSeg, segment);
    zn::store16(player + kPlayerSavedX, static_cast<uint16_t>(s32(player + kObjX) >> 8));
    zn::store16(player + kPlayerSavedY, static_cast<uint16_t>(s32(player + kObjY) >> 8));
}

uint16_t Player_LookUp_body(uint8_t* player) {
    zn::store16(player + kPlayerCount166, 0);
    stop_motion(player);
    zn::or32(player + kPlayerFlags, kPFlagLook);
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_slot(camera, kCamClassLookUp);
    zn::store16(player + kObjStateDelay, 0);
    zn::store_fn32(player + kObjStateRoutine, Player_StateLookUp);
    return kStateRedoBoxes;
}

uint16_t Player_StateLookUp_body(uint8_t* player) {
    // Any of Up, Down, Left, Right, B, C and A pressed or let go ends the pose.
    const uint16_t changed = zn::load16(ck::pad(player).pressed) | zn::load16(ck::pad(player).released);
    if ((changed & kLookUpEndButtons) || airborne(player)) {
        run_state(player, default_state(player));
        return kStateRedoBoxes;
    }
    uint8_t* params = ck::params(player);
    Obj_SetAnimIfNew(player, params + s16(params + kParamsLookUpAnim));
    return 0;
}

void Player_SetRunAccel_body(uint8_t* player, int16_t limit, int16_t acceleration, uint16_t face_right) {
    zn::store16(player + kObjMaxSpeedX, static_cast<uint16_t>(limit));
    zn::store16(player + kObjAccelX, static_cast<uint16_t>(face_right ? acceleration : -acceleration));
    const int16_t speed = s16(player + kObjSpeedX);
    if (face_right) {
        kit::face_right(player);
        if (speed < 0) zn::store16(player + kObjSpeedX, 0);
    } else {
        kit::face_left(player);
        if (speed > 0) zn::store16(player + kObjSpeedX, 0);
    }
}

uint8_t Player_AboveSegTop_body(uint8_t* player, int16_t margin, uint8_t* segment) {
    if (!segment) return 0;
    const int32_t top = std::min(seg_word(segment, kSegY1), seg_word(segment, kSegY2));
    return minus(box(player, kBoxTop), margin) < top;
}

uint8_t Player_BelowSegBottom_body(uint8_t* player, int16_t margin, uint8_t* segment) {
    if (!segment) return 0;
    const int32_t bottom = std::max(seg_word(segment, kSegY1), seg_word(segment, kSegY2));
    return bottom < m68k::sx16(static_cast<uint32_t>(box(player, kBoxBottom) + margin));
}

uint8_t Player_PastSegEnd_body(uint8_t* player, int16_t margin, uint8_t* segment) {
    if (!segment) return 0;
    if (kit::facing_left(player)) {
        const int32_t left = std::min(seg_word(segment, kSegX1), seg_word(segment, kSegX2));
        return minus(box(player, kBoxLeft), margin) < left;
    }
    const int32_t right = std::max(seg_word(segment, kSegX1), seg_word(segment, kSegX2));
    return right < m68k::sx16(static_cast<uint32_t>(box(player, kBoxRight) + margin));
}
