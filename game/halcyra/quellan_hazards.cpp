// The Quellan boss's arena hazards.  The psi flash a sideways blast starts
// at a wall hurts every player on the ground or climbing while the A3
// stage runs it.  The floor break a downward blast sets off at the floor
// acts on the segment the running dive armed: the segment is cut from its
// neighbour and left out, its riders drop, and four blocks of the floor
// row become broken floor, two of them hazard blocks that hurt whoever
// stands over them (the boss tests them every frame).
#include "game/engine/collision_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/players/player_routines.h"

using namespace halcyra;
using namespace kit;

namespace {

// The hurt routine of the player's class: no attacker, kind 4, 1 point.
void hurt(uint8_t* player) {
    call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, int32_t{kPlayerHurtKind},
                 int32_t{kPlayerHurtDamage}, int32_t{-1}, int32_t{-1});
}

// The boss whose dive armed the floor: the object g_QuellanObj names, as
// long as it is still the boss in play.  That slot is not cleared when the
// boss bursts, so after the defeat it may be free or hold another object,
// whose bytes must not pick segments.
uint8_t* living_boss() {
    uint8_t* boss = zn::load_ptr(g_QuellanObj);
    if (!boss || !obj_in_play(boss) || zn::load32(boss + kObjClass) != kRomQuellanBoss) return nullptr;
    return boss;
}

// One floor piece breaks: left out of collisions, cut from its neighbour
// at both ends, its riders dropped and its four blocks replaced.
void break_piece(uint8_t* piece, uint8_t* a, uint8_t* b, uint8_t side) {
    zn::or8(piece + kSegFlags, kSegBroken);
    zn::store8(a + kSegNext, kNoIndex);
    zn::store8(b + kSegPrev, kNoIndex);
    visit_players(false, [piece](uint8_t* player) {
        QuellanBoss_DropRider(player, piece);
        return false;
    });
    QuellanBoss_MarkBrokenFloor(side);
}

}  // namespace

void QuellanBoss_PsiFlash_body() {
    zn::store16(g_PsiFlashTimer, kPsiFlashFrames);
    sound(kSongPsiFlash);
}

// A player in the air is spared unless it climbs.
void QuellanBoss_PsiHurtPlayer_body(uint8_t* player) {
    if (!obj_in_play(player)) return;
    if (!airborne(player) || Player_ClimbMode(player) != 0) hurt(player);
}

// A player whose feet are below 772 and whose hurt timer is out, over one
// of the hazard blocks N to N + 3 (N the level's block count).
void QuellanBoss_FloorHazard_body(uint8_t* player) {
    if (!obj_in_play(player) || s16(player + kObjBoxA + kBoxBottom) <= kHazardBoxBottom ||
        zn::load16(player + kObjHitCooldown) != 0)
        return;
    const int16_t column = static_cast<int16_t>(s32(player + kObjX) >> kBlockShift32);
    const int16_t row = static_cast<int16_t>((s32(player + kObjY) - kHazardFeet) >> kBlockShift32);
    const uint16_t block = map_entry(zn::load_ptr(g_FgBlockMap), kFgSet, column, row) & kEntryBlockMask;
    const uint16_t first = zn::load16(g_FgBlockCount);
    if (block >= first && block < first + kHazardBlocks) hurt(player);
}

void QuellanBoss_DropRider_body(uint8_t* player, uint8_t* piece) {
    if (!obj_in_play(player) || airborne(player)) return;
    if (rides(player, piece)) Obj_Detach(player);
}

// Row 24 at columns 2-5 (the first dive's side) or 6-9: the two hazard
// blocks framed by the edge blocks 39 and 40, each block redrawn.
void QuellanBoss_MarkBrokenFloor_body(uint8_t side) {
    sound(kSongFloorBreak);
    const int16_t c = side ? kBrokenColumnA : kBrokenColumnB;
    const uint16_t n = static_cast<uint16_t>(zn::load16(g_FgBlockCount) + (side ? 0 : 2));
    const uint16_t blocks[4] = {kBrokenLeftEdge, n, static_cast<uint16_t>(n + 1), kBrokenRightEdge};
    for (int16_t i = 0; i < 4; ++i) {
        zn::store16(map_entry_place(kFgSet, c + i, kBrokenRow), blocks[i]);
        Map_RedrawFgBlock(static_cast<int16_t>(c + i), kBrokenRow);
    }
}

void QuellanBoss_BreakFloor_body() {
    uint8_t* boss = living_boss();
    if (!boss || zn::load8(boss + kQbArmed) == 0) return;
    const uint8_t armed = zn::load8(boss + kQbArmed);
    uint8_t* a = segment(zn::load8(boss + kQbFloorA));
    uint8_t* b = segment(zn::load8(boss + kQbFloorB));
    if (armed == zn::load8(boss + kQbFloorA))
        break_piece(a, a, b, 1);
    else if (armed == zn::load8(boss + kQbFloorB))
        break_piece(b, a, b, 0);
    zn::store8(boss + kQbArmed, 0);
}
