// The duel opening of a Mirrane copy: it waits, intangible, until every
// player in play stands inside its arena, starts the duel, and
// materialises from its ball companion, a chain that drops from the
// ceiling, bounces twice on the floor and gathers on the copy's place.
//
// The falling, bouncing and gathering states look at the companion every
// time: a companion that has gone in the meantime (expired by something
// else) would leave nothing to wait for, so the copy then appears at once,
// as it does when no companion could be made.
#include "game/enemies/bio_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"
#include "game/mirrane/mirrane_copy_states_data.h"
#include "game/mirrane/mirrane_copy_states_routines.h"

using namespace copies;
using namespace copy_states;

namespace {

// The centre of a player's box A lies outside the copy's inner box (the
// arena less 64 px at the sides and 24 px at top and floor, the bounds
// inside).
bool outside_inner_box(const uint8_t* copy, const uint8_t* player) {
    const auto x = static_cast<int16_t>(static_cast<int16_t>(m68k::add16(s16(player + kObjBoxA + kBoxLeft),
                                                                         s16(player + kObjBoxA + kBoxRight))) >> 1);
    const auto y = static_cast<int16_t>(static_cast<int16_t>(m68k::add16(s16(player + kObjBoxA + kBoxTop),
                                                                         s16(player + kObjBoxA + kBoxBottom))) >> 1);
    const auto left = static_cast<int16_t>(m68k::add16(s16(copy + kCopyLeft), kInnerInsetX));
    const auto right = static_cast<int16_t>(m68k::sub16(s16(copy + kCopyRight), kInnerInsetX));
    const auto top = static_cast<int16_t>(m68k::add16(s16(copy + kCopyTop), kInnerInsetY));
    const auto bottom = static_cast<int16_t>(m68k::sub16(s16(copy + kCopyFloor), kInnerInsetY));
    return x < left || x > right || y < top || y > bottom;
}

enum class Landing { HalfUp, QuarterUp, Stop };

// The falling chain: below the floor it lands (bouncing up at half or a
// quarter of its speed, or stopping) and the copy goes on to `next`;
// otherwise it falls one motion step (two with the two-step frame) and the
// chain's first ball follows it.
template <class Next, class Self>
uint16_t fall_chain(uint8_t* copy, Landing landing, Next next, Self self) {
    uint8_t* c = companion(copy);
    if (!c) return next_state(copy, MirraneCopy_StateAppear);
    const int32_t floor = int32_t{s16(copy + kCopyFloor)} * 256;
    if (s32(c + kObjY) > floor) {
        put32(c + kObjY, floor);
        switch (landing) {
            case Landing::HalfUp: put16(c + kObjSpeedY, m68k::neg16(s16(c + kObjSpeedY) >> 1)); break;
            case Landing::QuarterUp: put16(c + kObjSpeedY, m68k::neg16(s16(c + kObjSpeedY) >> 2)); break;
            case Landing::Stop: stop_motion(c); break;
        }
        return next_state(copy, next);
    }
    motion_step(c);
    if (zn::load8(g_TwoPlayerStep)) motion_step(c);
    if (uint8_t* chain = zn::load_ptr(c + kBallsChain)) {
        put16(chain + kBallsFirst + kBallX, pixels(c + kObjX));
        put16(chain + kBallsFirst + kBallY, pixels(c + kObjY));
    }
    return next_state(copy, self);
}

}  // namespace

uint16_t MirraneCopy_StateAwaitPlayers_body(uint8_t* copy) {
    if (any_player_in_play([&](uint8_t* player) { return outside_inner_box(copy, player); }))
        return next_state(copy, MirraneCopy_StateAwaitPlayers);
    MirraneWave_DuelStart(copy);
    return next_state(copy, MirraneCopy_StateDropBalls);
}

// The copy hides (no animation, no frame) and its companion, made now if
// it has none, drops from the ceiling above it; the copy leaves the enemy
// body list until it appears.
uint16_t MirraneCopy_StateDropBalls_body(uint8_t* copy) {
    put32(copy + kObjScript, 0);
    show_frame(copy, kNoIndex);
    uint8_t* c = companion(copy);
    if (!c) c = spawn_object(kRomBioBalls, s32(copy + kObjX), s32(copy + kObjY));
    if (!c) return next_state(copy, MirraneCopy_StateAppear);
    zn::or16(copy + kObjKind, kKindIntangible);
    leave_body_list(copy);
    put32(c + kObjX, s32(copy + kObjX));
    put32(c + kObjY, int32_t{s16(copy + kCopyTop)} * 256);
    BioBalls_SetHead(c);
    put8(c + kBallsDone, 0);
    next_state(c, BioBalls_Hold, kHold);
    stop_motion_x(c);
    put16(c + kObjSpeedY, kChainDropSpeed);
    put16(c + kObjAccelY, kChainGravity);
    zn::store_addr32(copy + kCopyCompanion, c);
    return next_state(copy, MirraneCopy_StateBallsFall);
}

uint16_t MirraneCopy_StateBallsFall_body(uint8_t* copy) {
    return fall_chain(copy, Landing::HalfUp, MirraneCopy_StateBallsBounce, MirraneCopy_StateBallsFall);
}

uint16_t MirraneCopy_StateBallsBounce_body(uint8_t* copy) {
    return fall_chain(copy, Landing::QuarterUp, MirraneCopy_StateBallsSettle, MirraneCopy_StateBallsBounce);
}

uint16_t MirraneCopy_StateBallsSettle_body(uint8_t* copy) {
    return fall_chain(copy, Landing::Stop, MirraneCopy_StateBallsForm, MirraneCopy_StateBallsSettle);
}

// The chain runs to the copy's place along the copy's own ball layout.
uint16_t MirraneCopy_StateBallsForm_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return next_state(copy, MirraneCopy_StateAppear);
    set_facing_left(c, facing_left(copy));
    Obj_StartScript(c + kBallsStateIndex, zn::host(kRomCompanionList));
    put32(c + kObjX, s32(copy + kObjX));
    put32(c + kObjY, s32(copy + kObjY));
    put8(c + kBallsDone, 0);
    sound(kSndGather);
    BioBalls_ResetToOwner(c, zn::host(own_entry(copy, kOwnBallLayout)));
    next_state(c, BioBalls_WaitPath);
    return next_state(copy, MirraneCopy_StateBallsFormWait);
}

// Once gathered, the chain plays its closing animation.
uint16_t MirraneCopy_StateBallsFormWait_body(uint8_t* copy) {
    uint8_t* c = companion(copy);
    if (!c) return next_state(copy, MirraneCopy_StateAppear);
    if (!BioBalls_IsFlagSet(c)) return next_state(copy, MirraneCopy_StateBallsFormWait);
    put8(c + kBallsDone, 0);
    sound(kSndForm);
    Obj_SetAnim(c, zn::host(kRomGatherAnim));
    next_state(c, BioBalls_Next, kHold);
    return next_state(copy, MirraneCopy_StateAppear);
}

// The companion goes once its animation is done; the copy is tangible,
// idles and starts its list.
uint16_t MirraneCopy_StateAppear_body(uint8_t* copy) {
    if (uint8_t* c = companion(copy)) {
        if (!BioBalls_IsFlagSet(c)) return next_state(copy, MirraneCopy_StateAppear);
        expire_companion(copy);
    }
    zn::and16(copy + kObjKind, static_cast<uint16_t>(~kKindIntangible));
    zn::store_addr32(copy + kObjBodyNode, Coll_HitListAdd(copy, g_HitListEnemyBody));
    show_idle(copy);
    first_listed_state(copy, kCopyCursor);
    return frame_changed(copy);
}
