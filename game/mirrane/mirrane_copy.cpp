// The Mirrane copy base class: a duel opponent that stands in an arena
// measured from its placement and from the walls and ceiling around it,
// moves inside that arena, takes hits with a hit heat that makes it flinch,
// and counts its death for the wave phase.  The seven copy classes derive
// from it; every copy state steps through the cartridge's state lists with
// the cursor at +150.
#include <algorithm>

#include "game/enemies/debris_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"
#include "game/mirrane/mirrane_copy_states_routines.h"
#include "game/players/stage_music_routines.h"

using namespace copies;

namespace {


// A signed byte counter counted down by the frame step while above 0;
// answers whether it ran out (fell below 1) this time.
bool count_down(uint8_t* counter) {
    if (s8(counter) <= 0) return false;
    put8(counter, s8(counter) - frame_steps());
    return s8(counter) < 1;
}

// The particles a hit gives: twice the hit's second byte, 6 to 16.
int16_t hit_particles(int8_t b) {
    const int16_t n = static_cast<int16_t>(2 * b);
    if (n <= kHitParticlesMin) return kHitParticlesMin;
    if (n >= kHitParticlesMax) return kHitParticlesMax;
    return n;
}

}  // namespace

uint32_t MirraneCopy_Size_body() { return kCopyBytes; }

void MirraneCopy_Nop_body(uint8_t*) {}

void MirraneCopy_Nop2_body() { MirraneWave_Nop(); }

void MirraneCopy_Nop3_body() {}

void MirraneCopy_ResetKills_body() {
    put16(g_MirraneMakerKills, 0);
    put16(g_MirraneWaveKills, 0);
    put16(kSummonLockTimer, 0);
    MirraneWave_Nop();
}

void MirraneCopy_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomCopyClass, kClassCreate), copy, x, y, placement);
    stop_motion(copy);
    zn::store_fn32(copy + kObjStateRoutine, MirraneCopy_StateAwaitPlayers);
    zn::store_fn32(copy + kObjNormalRoutine, MirraneCopy_StateAwaitPlayers);
    // The main list is loaded, not yet running: the copy waits for the
    // players first.
    put32(copy + kCopyOwnTable, kRomCopyOwnTable);
    put32(copy + kCopyAnimTable, kRomCopyAnimTable);
    Obj_StartScript(copy + kCopyCursor, zn::host(own_entry(copy, kOwnMainList)));
    put32(copy + kCopyClassData, kRomCopyClassData);
    put16(copy + kObjHealth, kCopyHealth);

    zn::or16(copy + kObjKind, kCopyKind);
    zn::store8(copy + kObjSpriteFlags,
               static_cast<uint8_t>((u8(copy + kObjSpriteFlags) & ~kSpritePalette) | kSpritePaletteLine2));
    copy_player_priority(copy + kObjSpriteFlags);
    put32(copy + kCopyCompanion, 0);
    put16(copy + kCopyWalkSpeed, kCopyWalk);
    put16(copy + kCopyKeepOff, kCopyKeepOffPixels);

    // The arena: the placement's half width (0 means 160) less 24 on each
    // side, the floor the placement's y.
    const int16_t px = placement_word(placement, kPlaceX), py = placement_word(placement, kPlaceY);
    const int16_t w = placement_word_or(placement, kPlaceHalfWidth, kArenaHalfWidth);
    put16(copy + kCopyLeft, m68k::add16(m68k::sub16(px, w), kArenaInset));
    put16(copy + kCopyRight, m68k::sub16(m68k::add16(px, w), kArenaInset));
    put16(copy + kCopyFloor, py);
    put8(copy + kCopyVolley, 0);

    // The ceiling and the walls are looked for from 32 px below the floor.
    const int16_t probe = m68k::add16(py, kArenaProbeDown);
    if (uint8_t* ceiling = Seg_FindAbove(px, probe, kArenaCeilingLayer))
        put16(copy + kCopyTop, std::max<int16_t>(s16(ceiling + kSegY1), s16(ceiling + kSegY2)));
    else
        put16(copy + kCopyTop, m68k::sub16(py, kArenaNoCeiling));
    if (uint8_t* wall = Seg_FindLeft(px, probe, kArenaWallLayer))
        put16(kCopyLeftLimit, std::max<int16_t>(s16(wall + kSegX1), s16(wall + kSegX2)));
    else
        put16(kCopyLeftLimit, m68k::sub16(px, kArenaNoWall));
    if (uint8_t* wall = Seg_FindRight(px, probe, kArenaWallLayer))
        put16(kCopyRightLimit, std::min<int16_t>(s16(wall + kSegX1), s16(wall + kSegX2)));
    else
        put16(kCopyRightLimit, m68k::add16(px, kArenaNoWall));

    put8(copy + kCopyCooldown, 0);
    put8(copy + kCopyHeat, 0);
    put8(copy + kCopyDuel, 0);
    show_frame(copy, kNoIndex);
}

void MirraneCopy_Leave_body(uint8_t* copy) {
    expire_companion(copy);
    call_routine(parent_routine(kRomCopyClass, kClassDeactivate), copy);
}

// A copy's death: the ferrox copy's never counts toward the wave; from the
// sixth counted kill on every counted kill ends the phase again (and so
// sets the exit timer back to 600, as the cartridge does).
void MirraneCopy_Expire_body(uint8_t* copy) {
    expire_companion(copy);
    if (Mirrane_CharacterOf(copy) != kUncountedCharacter)
        put16(g_MirraneWaveKills, m68k::add16(s16(g_MirraneWaveKills), 1));
    if (u8(copy + kCopyDuel)) MirraneWave_DuelEnd(copy);
    if (s16(g_MirraneWaveKills) >= static_cast<int16_t>(kWaveKillsToEnd)) MirraneWave_End();
    call_routine(parent_routine(kRomCopyClass, kClassExpire), copy);
}

// Run every frame by the copy's engine timer: the engine's update, then the
// flinch, cooldown and heat counters, then the copy class's own step.
void MirraneCopy_Update_body(uint8_t* copy) {
    call_routine(parent_routine(kRomCopyClass, kClassUpdate), copy);
    if (u16(copy + kObjStateWord) & kStateStopUpdate) return;
    if (count_down(copy + kCopyFlinch)) zn::and16(copy + kObjKind, static_cast<uint16_t>(~kKindFlinching));
    count_down(copy + kCopyCooldown);
    count_down(copy + kCopyHeat);
    call_slot(copy, kClassCopyStep);
}

// The motion, then the arena: the copy stops at its sides and its floor;
// at the ceiling it stops rising but keeps its gravity.
void MirraneCopy_Move_body(uint8_t* copy, int16_t steps) {
    for (int i = 0; i < (steps > 1 ? steps : 1); ++i) motion_step(copy);
    const int16_t x = pixels(copy + kObjX);
    if (x < s16(copy + kCopyLeft)) {
        stop_motion_x(copy);
        put32(copy + kObjX, int32_t{s16(copy + kCopyLeft)} * 256);
    } else if (x > s16(copy + kCopyRight)) {
        stop_motion_x(copy);
        put32(copy + kObjX, int32_t{s16(copy + kCopyRight)} * 256);
    }
    const int16_t y = pixels(copy + kObjY);
    if (y > s16(copy + kCopyFloor)) {
        put16(copy + kObjSpeedY, 0);
        put16(copy + kObjAccelY, 0);
        put32(copy + kObjY, int32_t{s16(copy + kCopyFloor)} * 256);
    } else if (y < s16(copy + kCopyTop)) {
        put16(copy + kObjSpeedY, 0);
        put32(copy + kObjY, int32_t{s16(copy + kCopyTop)} * 256);
    }
}

uint16_t MirraneCopy_Withdraw_body(uint8_t* copy) {
    if (!(u16(copy + kObjKind) & kKindIntangible)) {
        zn::or16(copy + kObjKind, kKindIntangible);
        leave_body_list(copy);
    }
    zn::and16(copy + kObjStateWord, static_cast<uint16_t>(~(kStateHoldState | kStateHoldAnim)));
    zn::and16(copy + kObjKind, static_cast<uint16_t>(~kKindNoMove));
    start_list(copy, kCopyCursor, kRomWithdrawList);
    return frame_changed(copy);
}

// A hit: the heat rises by 60 as a signed byte (a third quick hit wraps it
// below 0, after which it no longer counts down, as on the cartridge); a
// finishing hit by a player of the copy's own character marks that
// character in the phase's word; the hit's point gives particles and a
// sound.
void MirraneCopy_Hurt_body(uint8_t* copy, uint8_t* attacker, int8_t a, int8_t b, int16_t x, int16_t y) {
    put8(copy + kCopyHeat, s8(copy + kCopyHeat) + kHeatPerHit);
    call_routine(parent_routine(kRomCopyClass, kClassTakeDamage), copy, attacker, a, b, x, y);
    const bool dying = u16(copy + kObjStateWord) & kStateStopUpdate;
    if (dying || s16(copy + kObjHealth) < 1) {
        const uint16_t character = Mirrane_CharacterOf(copy);
        if (Mirrane_CharacterOf(attacker) == character) zn::or16(kDuelFlags, beaten_bit(character));
    }
    if (x > 0 && y > 0) {
        Particles_Emit(x, y, particle_pool(), hit_particles(b));
        sound(kSndHit);
        Particles_SetFloorY(particle_pool(), s16(copy + kCopyFloor));
    }
    if (dying) return;
    show_frame(copy, u8(zn::host(u32(copy + kCopyAnimTable) + kAnimHurtFrame)));
}

// Falls to the floor with gravity, then runs its list again from the start.
uint16_t MirraneCopy_StateDrop_body(uint8_t* copy) {
    const int32_t floor = int32_t{s16(copy + kCopyFloor)} * 256;
    if (s32(copy + kObjY) < floor) {
        if (s16(copy + kObjAccelY) == 0) put16(copy + kObjAccelY, kDropGravity);
        return next_state(copy, MirraneCopy_StateDrop);
    }
    put32(copy + kObjY, floor);
    zn::and16(copy + kObjKind, static_cast<uint16_t>(~kKindNoMove));
    first_listed_state(copy, kCopyCursor);
    return frame_changed(copy);
}

// The hurt reaction: 30 frames of flinching; a copy that is not running its
// hurt-reaction list yet starts it after a 10-frame hold and a drop to
// its floor.
uint16_t MirraneCopy_Flinch_body(uint8_t* copy) {
    zn::and16(copy + kObjStateWord, static_cast<uint16_t>(~(kStateHoldState | kStateHoldAnim)));
    zn::or16(copy + kObjKind, kKindFlinching);
    put8(copy + kCopyFlinch, kFlinchFrames);
    if (s8(copy + kCopyHeat) > kHeatReset) put8(copy + kCopyHeat, 0);
    const uint32_t list = own_entry(copy, kOwnHurtList);
    if (list == u32(copy + kCopyList)) return frame_changed(copy);
    Obj_StartScript(copy + kCopyCursor, zn::host(list));
    put32(copy + kObjScript, 0);
    stop_motion_x(copy);
    return next_state(copy, MirraneCopy_StateDrop, kFlinchHold);
}

// The claw of the final boss makes its copies hidden: out of the body hit
// list, marked as a duel copy, on the fixed hidden list.
void MirraneCopy_StartHidden_body(uint8_t* copy) {
    leave_body_list(copy);
    zn::or16(copy + kObjKind, kKindDuel);
    start_list(copy, kCopyCursor, kRomHiddenList);
}

uint16_t MirraneCopy_StateBurst_body(uint8_t* copy) {
    Music_StartStage(kBurstTrack);
    Debris_BurstC(copy);
    return 0;
}
