// The Skrith blast: the bomb the boss drops.  It hangs near the top of the
// screen until it is in view, waits its delay, falls onto the floor below
// it and explodes, hurting every player whose body box lies within 60
// pixels across and 40 down of its centre, and breaks up into debris.
#include <algorithm>

#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/kit/segment_search.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {

// A player who can be hurt and whose body box overlaps the blast's box.
void hurt_if_caught(uint8_t* blast, uint8_t* player, int32_t cx8, int16_t cx, int16_t cy) {
    // Players out of play or still inside their own hit cooldown are passed over before any box
    // test.
    if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) return;
    // All four comparisons are inclusive, so a body box whose edge lies exactly at the reach limit
    // is still caught.
    if (!(s16(player + kObjBoxB + kBoxRight) >= cx - kBlastReachX && s16(player + kObjBoxB + kBoxLeft) <= cx + kBlastReachX &&
          s16(player + kObjBoxB + kBoxBottom) >= cy - kBlastReachY && s16(player + kObjBoxB + kBoxTop) <= cy + kBlastReachY))
        return;
    // Both sides are whole pixels times 256: with cx8 = 25600, a player at x 25601 gets kind 6,
    // and a player at 25600 or less gets kind 5.
    const uint32_t kind = cx8 < s32(player + kObjX) ? 6 : 5;
    // The player's own class routine takes the damage, with the blast as attacker, its signed
    // attack byte as damage and the blast centre as hit point.
    call_routine(class_routine(player, kClassTakeDamage), player, blast, kind, int32_t{s8(blast + kObjAttackB)},
                 int32_t{cx}, int32_t{cy});
    put16(blast + kObjHitCooldown, 10);
}

}  // namespace

uint32_t SkrithBlast_Size_body() { return kBlastBytes; }
void SkrithBlast_Nop_body(uint8_t*) {}
void SkrithBlast_Nop2_body(uint8_t*) {}
void SkrithBlast_Nop3_body() {}

void SkrithBlast_Init_body(uint8_t* blast, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomBlastClass, kClassCreate), blast, x, y, record);
    put16(blast + kObjSpeedY, 0);
    put16(blast + kObjAccelY, 0);
    zn::store_fn32(blast + kObjStateRoutine, SkrithBlast_StateStart);
    zn::store_fn32(blast + kObjNormalRoutine, SkrithBlast_StateStart);
    zn::or16(blast + kObjKind, kBlastKind);
    put32(blast + kObjFrameTable, kRomBlastFrames);
    zn::or8(blast + kObjSpriteFlags, 3);
    StackRecord own(16);
    // Without a placement, one is built in this frame from x and y converted to whole pixels and
    // given the default delay.
    if (!record) {
        record = placement_record(own, static_cast<int16_t>(x >> 8), static_cast<int16_t>(y >> 8));
        put16(record + kPlaceWord, kBlastDefaultDelay);
    }
    put16(blast + kBlastDelay, placement_word_or(record, kPlaceWord, kBlastDefaultDelay));
    const int16_t rx = s16(record + kPlaceX), ry = s16(record + kPlaceY);
    // The floor is searched for from 32 px below the placement; the higher end of the found
    // segment is kept, or 160 px below the placement when none is found.
    const uint8_t* floor = Seg_FindBelow(rx, m68k::add16(ry, 32), kAnyLayer);
    put16(blast + kBlastFloor, floor ? std::min(s16(floor + kSegY1), s16(floor + kSegY2)) : m68k::add16(ry, 160));
}

uint16_t SkrithBlast_StateStart_body(uint8_t* blast) {
    Obj_SetAnimIfNew(blast, zn::host(kRomBlastHang));
    return next_state(blast, SkrithBlast_StateWaitView);
}

uint16_t SkrithBlast_StateWaitView_body(uint8_t* blast) {
    const int16_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    // The box is tested against a window relative to the camera with 16-bit wrapping subtraction;
    // while any edge lies outside it the blast keeps hanging.
    if (m68k::sub16(s16(blast + kObjBoxA + kBoxLeft), cx) > 272 || m68k::sub16(s16(blast + kObjBoxA + kBoxRight), cx) < 48 ||
        m68k::sub16(s16(blast + kObjBoxA + kBoxTop), cy) > 224 || s16(blast + kObjBoxA + kBoxBottom) < cy)
        return keep_state(blast);
    zn::or16(blast + kObjKind, 0x1000);
    // A delay of -1 runs the drop in this same frame; any other value waits that many frames
    // first.
    if (s16(blast + kBlastDelay) == -1) return run_state(blast, SkrithBlast_StateDrop);
    return next_state(blast, SkrithBlast_StateDrop, u16(blast + kBlastDelay));
}

uint16_t SkrithBlast_StateDrop_body(uint8_t* blast) {
    put16(blast + kObjAccelY, kBlastGravity);
    Obj_SetAnimIfNew(blast, zn::host(kRomBlastFall));
    return next_state(blast, SkrithBlast_StateFall);
}

uint16_t SkrithBlast_StateFall_body(uint8_t* blast) {
    // Motion is stepped once per engine step of the frame, and the landing is tested only after
    // all of them.
    for (int i = 0; i < frame_steps(); ++i) motion_step(blast);
    if (pixels(blast + kObjY) < s16(blast + kBlastFloor)) return keep_state(blast);
    put16(blast + kObjSpeedY, 0);
    put16(blast + kObjAccelY, 0);
    return next_state(blast, SkrithBlast_StateExplode);
}

uint16_t SkrithBlast_StateExplode_body(uint8_t* blast) {
    // Summing the edges and shifting left by 7 gives their midpoint times 256: for edges 90 and
    // 110, 200 << 7 = 25600, which is 100 px.
    const int32_t cx8 = (int32_t{s16(blast + kObjBoxA + kBoxRight)} + s16(blast + kObjBoxA + kBoxLeft)) << 7;
    const int32_t cy8 = (int32_t{s16(blast + kObjBoxA + kBoxBottom)} + s16(blast + kObjBoxA + kBoxTop)) << 7;
    const int16_t cx = static_cast<int16_t>(cx8 >> 8), cy = static_cast<int16_t>(cy8 >> 8);
    Explosion_Spawn(cx8, cy8, 0);
    first_player_where([&](uint8_t* player) {
        hurt_if_caught(blast, player, cx8, cx, cy);
        // Returning false keeps the walk going, so every player is tested.
        return false;
    });
    Debris_Burst2(blast);
    return 0;
}

uint8_t* SkrithBlast_Spawn_body(int32_t x, int32_t y, uint8_t* record) {
    return spawn_object(kRomBlastClass, x, y, record);
}
