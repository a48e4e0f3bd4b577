// The Ferrox boss's battle: it knocks the entry wall open under camera
// shakes, bursts in, and accompanies the players through three walled
// sections.  In each it follows the nearest player firing magnetic globs
// until the camera reaches the section's lock point, then holds a fenced
// stretch changing sides around the player until a marked wall block is
// broken, then flies on and smashes the wall closing the section.  After
// the third it breaks into the last room and holds a point there, firing,
// until the throne phone captures it.  An attack (aim delay, aim pose with
// the glob, release pose) comes back to the state in +144.
#include <algorithm>
#include <iterator>

#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/ferrox_boss_calls.h"
#include "game/halcyra/ferrox_boss_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/ferrox_routines.h"
#include "game/players/ferrox_weapons_routines.h"

using namespace ferrox_boss;
using namespace halcyra;
using namespace kit;

namespace {

using State = uint16_t (*)(uint8_t*);

void set_return(uint8_t* boss, State state) { zn::store_fn32(boss + kFbReturn, state); }
void set_mode(uint8_t* boss, uint8_t mode) { zn::store8(boss + kFbMode, mode); }

void set_zone(const ZonePan& z, int16_t x) { HalcyraA4_SetZone(z.zone, x, z.y, z.speed, z.speed); }

void limits_on(uint8_t* boss, int16_t min_x, int16_t max_x) {
    zn::or8(boss + kFbFlags, kLimitsOn);
    put16(boss + kFbMinX, min_x);
    put16(boss + kFbMaxX, max_x);
}
void limits_off(uint8_t* boss) {
    zn::and8(boss + kFbFlags, static_cast<uint8_t>(~kLimitsOn));
    put16(boss + kFbMinX, kNoMinX);
    put16(boss + kFbMaxX, kNoMaxX);
}

bool marked(int16_t column, int16_t row) { return zn::load16(map_entry_place(kFgSet, column, row)) & kEntryClass; }

// An attack: the countdown restarts, and after the aim delay the boss aims.
uint16_t start_attack(uint8_t* boss) {
    zn::copy16(boss + kFbCountdown, boss + kFbInterval);
    return next_state(boss, FerroxBoss_StateAim, zn::load8(boss + kFbAimDelay));
}
bool may_attack(const uint8_t* boss) { return target(boss) && zn::load16(boss + kFbCountdown) == 0; }

void fire_glob(uint8_t* boss) {
    MagneticGlob_Fire(s32(boss + kObjX), s32(boss + kObjY), zn::load8(boss + kFbAim), 0, 0,
                      zn::load8(boss + kObjSpriteFlags) & kSpriteDrawKey, 1, zn::load16(boss + kFbGlobTile));
}

// A knock: the camera shakes and the entry wall cracks one stage.
uint16_t knock(uint8_t* boss, uint32_t shake) {
    zn::store32(g_CamShake, shake);
    return FerroxBoss_CrackColumn(kEntryColumn, kEntryFirstRow, kEntryLastRow, 0);
}
// Waits for the shake to end, then the next knock after `wait` frames.
uint16_t wait_shake(uint8_t* boss, State next, uint16_t wait) {
    if (zn::load32(g_CamShake)) return keep_state(boss);
    return next_state(boss, next, wait);
}

// The three sections share one pattern of states.
uint16_t follow(uint8_t* boss, const Section& s, State run) {
    set_mode(boss, kModeRight);
    put16(boss + kFbHoverX, s.hover_x);
    put16(boss + kFbHoverY, s.hover_y);
    if (s.interval) zn::store16(boss + kFbInterval, s.interval);
    set_return(boss, run);
    return next_state(boss, run);
}

uint16_t follow_run(uint8_t* boss, const Section& s, State hold, State again = nullptr) {
    if (s16(g_CameraX) >= s.zone.x) {
        set_zone(s.zone, s.zone.x);
        return next_state(boss, hold);
    }
    if (!may_attack(boss)) return keep_state(boss);
    if (again) set_return(boss, again);
    return start_attack(boss);
}

uint16_t hold(uint8_t* boss, const Section& s, State run) {
    set_mode(boss, kModeLeft);
    limits_on(boss, s.min_x, s.max_x);
    set_return(boss, run);
    return next_state(boss, run);
}

uint16_t hold_run(uint8_t* boss, const Section& s, State pursue) {
    const uint8_t* player = target(boss);
    if (!player) return keep_state(boss);
    if (!marked(s.marked_column, s.marked_rows[0]) || !marked(s.marked_column, s.marked_rows[1])) {
        HalcyraA4_ClearZone(s.zone.zone);
        limits_off(boss);
        return next_state(boss, pursue);
    }
    if (zn::load16(boss + kFbCountdown) == 0) return start_attack(boss);
    const int32_t px = s32(player + kObjX) >> 8, camera = s16(g_CameraX);
    const uint8_t mode = zn::load8(boss + kFbMode);
    if (mode == kModeRight && px > camera + kSideRight) set_mode(boss, kModeLeft);
    if (mode == kModeLeft && px < camera + kSideLeft) set_mode(boss, kModeRight);
    return keep_state(boss);
}

uint16_t pursue(uint8_t* boss, State smash) {
    set_mode(boss, kModeRight);
    set_return(boss, smash);
    return next_state(boss, smash);
}

// A wall smashed at the boss's height: every row of its segment becomes
// block 133 with an explosion (the n-th `stagger` x n frames late), the
// segment goes, and rubble flies toward the target's side (rightward when
// there is no target).
void break_column(uint8_t* boss, int16_t column, uint16_t stagger) {
    const int16_t top = s16(boss + kObjBoxA + kBoxTop), bottom = s16(boss + kObjBoxA + kBoxBottom);
    uint8_t* seg = Seg_FindInBlock(kWallSegType, column, static_cast<int16_t>(((top >> 5) + (bottom >> 5)) >> 1));
    if (!seg) return;
    const int16_t first = static_cast<int16_t>((s16(seg + kSegY1) + kSegRowInset) >> 5);
    const int16_t last = static_cast<int16_t>((s16(seg + kSegY2) - kSegRowInset) >> 5);
    for (int16_t row = first; row <= last; ++row) {
        Map_SetFgBlock(column, row, kSmashedBlock, 0);
        Explosion_SpawnDelayed((column << 13) + 0x1000, (row << 13) + 0x1000, 0,
                               static_cast<uint16_t>(stagger * (row - first)));
    }
    Seg_Remove(seg);
    const uint8_t* player = target(boss);
    const uint8_t leftward = player && s32(player + kObjX) < s32(boss + kObjX) ? 1 : 0;
    FerroxBoss_RubbleBurst(column, first, last, kRubblePerRow, leftward, kRubbleFloor, kSmashedBlock);
}

}  // namespace

// --- Walls ------------------------------------------------------------------------------------

void FerroxBoss_BreakColumn_body(uint8_t* boss, int16_t column) { break_column(boss, column, 0); }
void FerroxBoss_BreakColumnStaggered_body(uint8_t* boss, int16_t column) { break_column(boss, column, kStaggerFrames); }

// Each row one crack stage on (or straight to the last with the flag); a
// row already at the last stays there.  A block that is none of the stages
// takes the block the row before it took; the first row of a call has none
// before it and keeps its own.
uint16_t FerroxBoss_CrackColumn_body(int16_t column, int16_t first, int16_t last, uint8_t to_last) {
    uint16_t answer = 0;
    uint16_t written = 0;
    for (int16_t row = first; row <= last; ++row) {
        const uint16_t block = zn::load16(map_entry_place(kFgSet, column, row)) & kEntryBlock;
        const uint16_t* stage = std::find(std::begin(kCrackStages), std::end(kCrackStages), block);
        uint16_t next = row == first ? block : written;
        if (to_last) {
            next = kLastCrack;
            answer = 1;
        } else if (block == kLastCrack) {
            next = kLastCrack;
        } else if (stage != std::end(kCrackStages)) {
            next = stage[1];
            if (next == kLastCrack) answer = 1;
        }
        Map_SetFgBlock(column, row, next, 0);
        written = next;
    }
    sound(kSongCrack);
    return answer;
}

// --- The entry --------------------------------------------------------------------------------

uint16_t FerroxBoss_StateEnter_body(uint8_t* boss) {
    put32(boss + kObjX, kEnterX << 8);
    put32(boss + kObjY, kEnterY << 8);
    set_zone(kEntryZone, kEntryZone.x);
    return next_state(boss, FerroxBoss_StateKnock1, kKnockWaits[0]);
}

uint16_t FerroxBoss_StateKnock1_body(uint8_t* boss) {
    knock(boss, kRomShake[0]);
    return next_state(boss, FerroxBoss_StateWaitShake1);
}
uint16_t FerroxBoss_StateWaitShake1_body(uint8_t* boss) { return wait_shake(boss, FerroxBoss_StateKnock2, kKnockWaits[1]); }
uint16_t FerroxBoss_StateKnock2_body(uint8_t* boss) {
    knock(boss, kRomShake[1]);
    return next_state(boss, FerroxBoss_StateWaitShake2);
}
uint16_t FerroxBoss_StateWaitShake2_body(uint8_t* boss) { return wait_shake(boss, FerroxBoss_StateKnock3, kKnockWaits[2]); }

// From the third knock on, each knock may break the wall: the rows at the
// boss's height burst open.
uint16_t FerroxBoss_StateKnock3_body(uint8_t* boss) {
    if (!knock(boss, kRomShake[2])) return next_state(boss, FerroxBoss_StateWaitShake3);
    FerroxBoss_RubbleBurst(kEntryColumn, kEntryBurstFirst, kEntryBurstLast, kRubblePerRow, 0, kRubbleFloor,
                           kOpeningBlock);
    return next_state(boss, FerroxBoss_StateBreakIn);
}
uint16_t FerroxBoss_StateWaitShake3_body(uint8_t* boss) { return wait_shake(boss, FerroxBoss_StateKnock3, kKnockWaits[3]); }

// In through the hole with a first glob down and to the right; from now on
// it can be hit and hovers on its wave.
uint16_t FerroxBoss_StateBreakIn_body(uint8_t* boss) {
    HalcyraA4_ClearZone(kEntryZone.zone);
    put16(boss + kObjSpeedX, kBreakInVx);
    put16(boss + kObjSpeedY, kBreakInVy);
    zn::store8(boss + kFbAim, kBreakInAim);
    fire_glob(boss);
    zn::and16(boss + kObjKind, static_cast<uint16_t>(~kKindNoBody));
    zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
    zn::or8(boss + kFbFlags, kWaveOn);
    return next_state(boss, FerroxBoss_StateFollow1);
}

// --- Section 1 --------------------------------------------------------------------------------

uint16_t FerroxBoss_StateFollow1_body(uint8_t* boss) { return follow(boss, kSection1, FerroxBoss_StateFollow1Run); }
uint16_t FerroxBoss_StateFollow1Run_body(uint8_t* boss) { return follow_run(boss, kSection1, FerroxBoss_StateHold1); }
uint16_t FerroxBoss_StateHold1_body(uint8_t* boss) { return hold(boss, kSection1, FerroxBoss_StateHold1Run); }
uint16_t FerroxBoss_StateHold1Run_body(uint8_t* boss) { return hold_run(boss, kSection1, FerroxBoss_StatePursue1); }
uint16_t FerroxBoss_StatePursue1_body(uint8_t* boss) { return pursue(boss, FerroxBoss_StateSmash1); }
uint16_t FerroxBoss_StateSmash1_body(uint8_t* boss) {
    if (pixel_x_long(boss) <= kSection1.smash_x) return keep_state(boss);
    FerroxBoss_BreakColumn(boss, kSection1.column);
    return next_state(boss, FerroxBoss_StateFollow2);
}

// --- Section 2 --------------------------------------------------------------------------------

uint16_t FerroxBoss_StateFollow2_body(uint8_t* boss) { return follow(boss, kSection2, FerroxBoss_StateFollow2Run); }
uint16_t FerroxBoss_StateFollow2Run_body(uint8_t* boss) { return follow_run(boss, kSection2, FerroxBoss_StateHold2); }
uint16_t FerroxBoss_StateHold2_body(uint8_t* boss) { return hold(boss, kSection2, FerroxBoss_StateHold2Run); }
uint16_t FerroxBoss_StateHold2Run_body(uint8_t* boss) { return hold_run(boss, kSection2, FerroxBoss_StatePursue2); }
uint16_t FerroxBoss_StatePursue2_body(uint8_t* boss) { return pursue(boss, FerroxBoss_StateSmash2); }
uint16_t FerroxBoss_StateSmash2_body(uint8_t* boss) {
    if (pixel_x_long(boss) <= kSection2.smash_x) return keep_state(boss);
    FerroxBoss_BreakColumnStaggered(boss, kSection2.column);
    return next_state(boss, FerroxBoss_StateSmash2b, kSmash2bWait);
}
uint16_t FerroxBoss_StateSmash2b_body(uint8_t* boss) {
    FerroxBoss_BreakColumnStaggered(boss, kSection2Column2);
    return next_state(boss, FerroxBoss_StateFollow3);
}

// --- Section 3: attacks in pairs --------------------------------------------------------------

uint16_t FerroxBoss_StateFollow3_body(uint8_t* boss) { return follow(boss, kSection3, FerroxBoss_StateFollow3Run); }
uint16_t FerroxBoss_StateFollow3Run_body(uint8_t* boss) {
    return follow_run(boss, kSection3, FerroxBoss_StateHold3, FerroxBoss_StateFollow3Again);
}
// The second attack of a pair, after the aim delay alone.  Without a
// target (no player active) it is not made.
uint16_t FerroxBoss_StateFollow3Again_body(uint8_t* boss) {
    set_return(boss, FerroxBoss_StateFollow3Run);
    if (!target(boss)) return next_state(boss, FerroxBoss_StateFollow3Run);
    return next_state(boss, FerroxBoss_StateAim, zn::load8(boss + kFbAimDelay));
}
uint16_t FerroxBoss_StateHold3_body(uint8_t* boss) { return hold(boss, kSection3, FerroxBoss_StateHold3Run); }
uint16_t FerroxBoss_StateHold3Run_body(uint8_t* boss) { return hold_run(boss, kSection3, FerroxBoss_StateApproach); }

// --- The final room ---------------------------------------------------------------------------

uint16_t FerroxBoss_StateApproach_body(uint8_t* boss) {
    set_mode(boss, kModeFly);
    put16(boss + kFbAnchorX, kFinalAnchorX);
    put16(boss + kFbAnchorY, kFinalAnchorY);
    set_return(boss, FerroxBoss_StateSmashFinal);
    return next_state(boss, FerroxBoss_StateSmashFinal);
}

uint16_t FerroxBoss_StateSmashFinal_body(uint8_t* boss) {
    if (pixel_x_long(boss) <= kFinalSmashX) return keep_state(boss);
    FerroxBoss_CrackColumn(kFinalColumn, kFinalFirstRow, kFinalLastRow, 1);
    FerroxBoss_RubbleBurst(kFinalColumn, kFinalFirstRow, kFinalLastRow, kRubblePerRow, 0, kRubbleFloor,
                           kOpeningBlock);
    set_return(boss, FerroxBoss_StateEnterFinal);
    return next_state(boss, FerroxBoss_StateEnterFinal);
}

uint16_t FerroxBoss_StateEnterFinal_body(uint8_t* boss) {
    if (pixel_x_long(boss) + (s32(boss + kObjY) >> 8) >= kFinalLine) return keep_state(boss);
    limits_on(boss, kFinalMinX, kFinalMaxX);
    set_return(boss, FerroxBoss_StateLockFinal);
    return next_state(boss, FerroxBoss_StateLockFinal);
}

// The lock point: 1872, or the camera's usable right limit when the 16:9
// margin brings that lower.
uint16_t FerroxBoss_StateLockFinal_body(uint8_t* boss) {
    const int16_t e = static_cast<int16_t>(std::min<int32_t>(kFinalZone.x, cam_wide_max_x()));
    if (s16(g_CameraX) < e) return keep_state(boss);
    set_zone(kFinalZone, e);
    return next_state(boss, FerroxBoss_StateFinal);
}

uint16_t FerroxBoss_StateFinal_body(uint8_t* boss) {
    set_mode(boss, kModeHold);
    set_return(boss, FerroxBoss_StateFinalRun);
    return next_state(boss, FerroxBoss_StateFinalRun);
}

uint16_t FerroxBoss_StateFinalRun_body(uint8_t* boss) {
    if (!may_attack(boss)) return keep_state(boss);
    return start_attack(boss);
}

// --- The attack -------------------------------------------------------------------------------

// The aim, and the shot in the same frame.  A target lost during the aim
// delay keeps the last aim.
uint16_t FerroxBoss_StateAim_body(uint8_t* boss) {
    if (uint8_t* player = target(boss)) zn::store8(boss + kFbAim, FerroxBoss_AimStep(boss, player));
    return run_state(boss, FerroxBoss_StateFire);
}

// The glob leaves as the aim pose starts; the pose's end releases the
// state timer.
uint16_t FerroxBoss_StateFire_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(Ferrox_AimPoseAnim(zn::load8(boss + kFbAim))));
    fire_glob(boss);
    return next_state(boss, FerroxBoss_StateRelease, kStateHeld);
}

uint16_t FerroxBoss_StateRelease_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(Ferrox_ShotPoseAnim(zn::load8(boss + kFbAim))));
    if (const uint32_t back = zn::load32(boss + kFbReturn)) {
        zn::store32(boss + kObjStateRoutine, back);
        zn::store16(boss + kObjStateDelay, kStateHeld);
    }
    return frame_changed(boss);
}
