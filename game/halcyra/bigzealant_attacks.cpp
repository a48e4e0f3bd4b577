// The BigZealant's attack loop, the states its second behaviour list names:
// at x 6985 it moves only up and down between fixed heights (bobbing
// between moves) and fires its shot from each height, or again and again
// while it sweeps from one to the next.  From the low row it keeps firing
// while a player stands low.  The list loops while the boss lives.
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

using namespace halcyra;
using namespace kit;

namespace {

bool y_arrived(const uint8_t* boss) { return zn::load8(boss + kZlArrivedY) != 0; }

// A move to a row's height; the glide starts, or y is arrived at once.
void to_row(uint8_t* boss, uint16_t row, int16_t y) {
    zn::store16(boss + kZlRow, row);
    BigZealant_GoToY(boss, y);
}

uint16_t next_listed(uint8_t* boss, uint16_t delay) {
    next_listed_state(boss, kZlCursor, delay);
    return 0;
}

}  // namespace

uint16_t BigZealant_AimFromTop_body(uint8_t* boss) {
    to_row(boss, kRowFree, kTopY);
    return next_state(boss, BigZealant_WaitRowThenAim);
}

// Sweeps: the boss fires while it moves.
uint16_t BigZealant_SweepTo1010_body(uint8_t* boss) {
    to_row(boss, kRowFree, kSweepLowY);
    return next_state(boss, BigZealant_Aim, kSweepShotDelay);
}

uint16_t BigZealant_SweepTo946_body(uint8_t* boss) {
    to_row(boss, kRowFree, kSweepHighY);
    return next_state(boss, BigZealant_Aim, kSweepShotDelay);
}

// Already on the row: it aims at once; else it goes there first.
uint16_t BigZealant_AimFromRow2_body(uint8_t* boss) {
    if (zn::load16(boss + kZlRow) == kRowMiddle) return next_state(boss, BigZealant_Aim);
    to_row(boss, kRowMiddle, kRow2Y);
    return next_state(boss, BigZealant_WaitRowThenAim);
}

uint16_t BigZealant_AimFromRow1_body(uint8_t* boss) {
    if (zn::load16(boss + kZlRow) == kRowLow) return next_state(boss, BigZealant_Aim);
    to_row(boss, kRowLow, kRow1Y);
    return next_state(boss, BigZealant_WaitRowThenAim);
}

uint16_t BigZealant_MoveRow2_body(uint8_t* boss) {
    to_row(boss, kRowMiddle, kRow2Y);
    return next_state(boss, BigZealant_WaitRowThenNext);
}

uint16_t BigZealant_MoveRow1_body(uint8_t* boss) {
    to_row(boss, kRowLow, kRow1Y);
    return next_state(boss, BigZealant_WaitRowThenNext);
}

// The arrival is polled every 4 frames.
uint16_t BigZealant_WaitRowThenAim_body(uint8_t* boss) {
    if (y_arrived(boss)) return next_state(boss, BigZealant_Aim);
    return next_state(boss, BigZealant_WaitRowThenAim, kRowPoll);
}

uint16_t BigZealant_WaitRowThenNext_body(uint8_t* boss) {
    if (y_arrived(boss)) return next_listed(boss, 0);
    return next_state(boss, BigZealant_WaitRowThenNext, kRowPoll);
}

uint16_t BigZealant_Pause30_body(uint8_t* boss) { return next_listed(boss, kPause30); }
uint16_t BigZealant_Pause60_body(uint8_t* boss) { return next_listed(boss, kPause60); }

// The aim animation holds the state until its end releases the timer.
uint16_t BigZealant_Aim_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomAimScript));
    return next_state(boss, BigZealant_Fire, kHeldForScript);
}

// A shot beside the boss's mouth, on its facing side (no shot when no
// object is free), and the fire animation.  Still moving, it aims again 3
// frames later; on the low row it looks for low players; else the list
// goes on.
uint16_t BigZealant_Fire_body(uint8_t* boss) {
    if (uint8_t* shot = spawn_object(kRomShot, s32(boss + kObjX), s32(boss + kObjY))) {
        const bool left = facing_left(boss);
        BigZealantShot_Attach(shot, boss, left ? static_cast<int16_t>(-kShotDx) : kShotDx, kShotDy,
                              left ? kShotLeft : kShotRight);
    }
    Obj_SetAnim(boss, zn::host(kRomFireScript));
    if (!y_arrived(boss)) return next_state(boss, BigZealant_Aim, kSweepShotDelay);
    if (zn::load16(boss + kZlRow) == kRowLow) return next_state(boss, BigZealant_CheckBelow);
    return next_listed(boss, 0);
}

// A player in play at y 1012 or lower keeps the low-row fire going every
// 15 frames (players 3 and 4 read inside their own context).
uint16_t BigZealant_CheckBelow_body(uint8_t* boss) {
    if (visit_players(true, [](const uint8_t* p) { return s32(p + kObjY) >= kLowPlayerY; }))
        return next_state(boss, BigZealant_Aim, kBelowShotDelay);
    return next_listed(boss, 0);
}
