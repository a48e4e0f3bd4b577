// The tendril boss: its class routines (creation with its health from the
// A4 stage and its ball formation, the hurt that keeps the health in the
// stage across new bosses, the movement under the stage's speed cap) and
// the state routines of the tendril, the head art and the throws.  Each
// state does one step and takes the next state of its list (the bio
// creature's cursor at +150) or a state of its own.
#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/thornwild/a4_calls.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/tendril_boss_calls.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

// A thrown bomb at (x, y) (pixels x 256) on its way at `angle`; nothing
// when no slot is free.
void throw_bomb(uint8_t* boss, int32_t x, int32_t y, int16_t angle) {
    if (uint8_t* bomb = spawn_object(kRomThrownBombClass, x, y)) ThrownBomb_SetAngle(bomb, boss, angle);
}

int16_t side_angle(const uint8_t* boss) { return facing_left(boss) ? kAngleLeft : kAngleRight; }

// A piece of the tendril's table and a wobble entry.
const uint8_t* piece(const uint8_t* boss, int32_t i) {
    return zn::host(u32(boss + kTbPieceTable) + static_cast<uint32_t>(i * static_cast<int32_t>(kPieceBytes)));
}
const uint8_t* wobble(int32_t k) {
    return zn::host(kRomTendrilWobble + static_cast<uint32_t>(k * static_cast<int32_t>(kWobbleBytes)));
}

// A tendril starts growing from its table with the growth frame; one piece
// shows at once.
uint16_t grow(uint8_t* boss, uint32_t table, bool with_sound, uint16_t (*extend)(uint8_t*)) {
    put32(boss + kObjScript, 0);
    show_frame(boss, kTbGrowFrame);
    if (with_sound) sound(kTbGrowSound);
    put32(boss + kTbPieceTable, table);
    if (s16(boss + kTbPieces) == 0) put16(boss + kTbPieces, 1);
    return next_state(boss, extend);
}

// The tendril is dropped while an animation plays; the head's art follows.
uint16_t drop_tendril(uint8_t* boss, uint32_t anim, uint16_t (*load)(uint8_t*)) {
    put32(boss + kTbPieceTable, 0);
    put16(boss + kTbPieces, 0);
    Obj_SetAnim(boss, zn::host(anim));
    return next_state(boss, load, kTbUntilAnimEnds);
}

// A frame of the 64-95 table becomes the head's art in the 16 tiles from
// the bio art's tile 20, through a sprite record on the stack.
uint16_t load_head(uint8_t* boss, int16_t frame) {
    const uint16_t first = sprite_def_tile(u16(g_ThornwildBioSprDef));
    {
        StackRecord record(kSpriteRecordBytes);
        Spr_InitRecord(record.host(), 1, zn::host(kRomBioFrames64), frame, kTbPalette,
                       static_cast<uint16_t>(first + kHeadTile), 1);
    }
    return next_listed_state(boss, kBioCursor);
}

uint16_t animate(uint8_t* boss, uint32_t anim) {
    Obj_SetAnimIfNew(boss, zn::host(anim));
    return next_listed_state(boss, kBioCursor);
}

}  // namespace

// --- Class routines ---------------------------------------------------------------------------

uint32_t TendrilBoss_Size_body() { return kTendrilBossBytes; }

uint32_t TendrilBoss_LevelInit_body(uint32_t value) {
    return call_routine(parent_routine(kRomTendrilBossClass, kClassLevelStart), value);
}

// A bio creature 48 px further in from each side, with the health the
// stage keeps (handed over through the shared record), on its first list,
// and with a ball formation that shows nothing until it carries the boss.
void TendrilBoss_Init_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTendrilBossClass, kClassCreate), boss, x, y, placement);
    put16(kA4TendrilContacts, 0);
    put32(kA4TendrilPoint1, 0);
    put32(kA4TendrilPoint2, 0);
    put16(boss + kBioArenaLeft, static_cast<uint16_t>(s16(boss + kBioArenaLeft) + kTbArenaInset));
    put16(boss + kBioArenaRight, static_cast<uint16_t>(s16(boss + kBioArenaRight) - kTbArenaInset));
    uint8_t* shared = zn::load_ptr(kA4SharedRecord);
    put8(shared + kA4SharedHealth, static_cast<uint8_t>(u16(kA4BossHealth)));
    zn::copy32(boss + kBioShared, kA4SharedRecord);
    put16(boss + kObjHealth, u8(shared + kA4SharedHealth));
    start_list(boss, kRomTbFirstList);
    put16(boss + kObjStateDelay, 0);
    put32(boss + kObjFrameTable, kRomBioFrames64);
    zn::or8(boss + kObjSpriteFlags, kTbPalette);
    put32(boss + kTbPieceTable, 0);
    put16(boss + kTbPieces, 0);
    put32(kA4SpeedCap, static_cast<uint32_t>(kTbSpeedCap));
    show_frame(boss, kNoFrame);
    Obj_UpdateBoxes(boss);
    uint8_t* balls = spawn_object(kRomBioBalls, s32(boss + kObjX), s32(boss + kObjY));
    zn::store_addr32(boss + kTbBalls, balls);
    if (!balls) return;
    zn::or8(balls + kObjSpriteFlags, kTbPalette);
    show_frame(balls, kNoFrame);
}

// A hit lowers the health (a negative damage raises it) and flashes the
// boss; the last one stops it, takes it off both hit lists and starts its
// death.  The stage keeps the health for the next boss and its colours.
void TendrilBoss_Hurt_body(uint8_t* boss, uint8_t*, int8_t, int8_t damage, int16_t, int16_t) {
    if (u16(boss + kBioModes) & kBioModePosition) return;
    const int16_t health = static_cast<int16_t>(s16(boss + kObjHealth) - damage);
    put16(boss + kObjHealth, static_cast<uint16_t>(health));
    put16(boss + kObjHitCooldown, kTbHurtTime);
    zn::or16(boss + kObjKind, kKindBlink);
    put16(boss + kBioFlash, kTbHurtTime);
    if (health > 0) {
        sound(kTbHurtSound);
    } else {
        stop_motion(boss);
        set_state(boss, TendrilBoss_StartDeath);
        leave_enemy_hit_lists(boss);
    }
    put16(kA4BossHealth, static_cast<uint16_t>(health));
}

// The horizontal speed held within the stage's cap, then the bio
// creature's movement.
void TendrilBoss_Move_body(uint8_t* boss, int16_t steps) {
    const int32_t cap = s32(kA4SpeedCap), speed = s16(boss + kObjSpeedX);
    if (speed > cap)
        put16(boss + kObjSpeedX, static_cast<uint16_t>(cap));
    else if (speed < -cap)
        put16(boss + kObjSpeedX, static_cast<uint16_t>(-cap));
    call_routine(parent_routine(kRomTendrilBossClass, kClassMotion), boss, int32_t{steps});
}

// --- The lists and facing ---------------------------------------------------------------------

uint16_t TendrilBoss_BeginAttacks_body(uint8_t* boss) { return start_list(boss, kRomTbAttackList); }

uint16_t TendrilBoss_StopAndFace_body(uint8_t* boss) {
    stop_motion(boss);
    const uint8_t* player = Player_Nearest(boss);
    set_facing_left(boss, s32(player + kObjX) < s32(boss + kObjX));
    return next_listed_state(boss, kBioCursor);
}

// --- Throws -----------------------------------------------------------------------------------

// From the head 16 frames on while a tendril is out, else from the body
// once the throwing animation has played.
uint16_t TendrilBoss_ThrowBegin_body(uint8_t* boss) {
    stop_motion(boss);
    if (s16(boss + kTbPieces) > 0) return next_state(boss, TendrilBoss_ThrowFromHead, kTbHeadThrowDelay);
    Obj_SetAnim(boss, zn::host(kRomTbThrowAnim));
    return next_state(boss, TendrilBoss_ThrowForward, kTbUntilAnimEnds);
}

// Ahead of the body, above it (below it when hanging).
uint16_t TendrilBoss_ThrowForward_body(uint8_t* boss) {
    const int32_t x = s32(boss + kObjX) + (facing_left(boss) ? -kBodyThrowX : kBodyThrowX);
    const int32_t y = s32(boss + kObjY) + (hanging(boss) ? kBodyThrowY : -kBodyThrowY);
    throw_bomb(boss, x, y, side_angle(boss));
    return next_listed_state(boss, kBioCursor, kTbThrowDelay);
}

// From the head where the drawer shows it this frame: the last piece, the
// head's wobble entry, and the head's offsets from the piece.
uint16_t TendrilBoss_ThrowFromHead_body(uint8_t* boss) {
    const int32_t n = s16(boss + kTbPieces);
    int32_t k = n - 1 + static_cast<int32_t>((u32(g_FrameCounter) >> 1) & (kWobbleTurn - 1));
    if (k >= static_cast<int32_t>(kWobbleTurn)) k -= kWobbleTurn;
    const uint8_t* w = wobble(k);
    const uint8_t* e = piece(boss, n - 1);
    const int16_t reach_x = static_cast<int16_t>(s16(e + kPieceX) + s16(w + 0));
    const int16_t reach_y = static_cast<int16_t>(s16(e + kPieceY) + s16(w + 2));
    const auto dx = static_cast<int16_t>(facing_left(boss) ? kHeadThrowLeft - reach_x : reach_x + kHeadThrowRight);
    const auto dy = static_cast<int16_t>(reach_y + (hanging(boss) ? kHeadThrowHanging : kHeadThrowUp));
    throw_bomb(boss, s32(boss + kObjX) + 256 * dx, s32(boss + kObjY) + 256 * dy, side_angle(boss));
    return next_listed_state(boss, kBioCursor, kTbThrowDelay);
}

uint16_t TendrilBoss_ThrowUpBegin_body(uint8_t* boss) {
    stop_motion(boss);
    Obj_SetAnim(boss, zn::host(kRomTbThrowUpAnim));
    return next_state(boss, TendrilBoss_ThrowUp, kTbUntilAnimEnds);
}

// Straight up (down when hanging), a little ahead of the body.
uint16_t TendrilBoss_ThrowUp_body(uint8_t* boss) {
    const int32_t x = s32(boss + kObjX) + (facing_left(boss) ? -kUpThrowX : kUpThrowX);
    const int32_t y = s32(boss + kObjY) + (hanging(boss) ? kUpThrowY : -kUpThrowY);
    throw_bomb(boss, x, y, hanging(boss) ? kAngleDown : kAngleUp);
    return next_listed_state(boss, kBioCursor, kTbThrowDelay);
}

// --- Head art ---------------------------------------------------------------------------------

uint16_t TendrilBoss_RetractHeadA_body(uint8_t* boss) {
    return drop_tendril(boss, kRomTbRetractAnimA, TendrilBoss_LoadHeadA);
}
uint16_t TendrilBoss_LoadHeadA_body(uint8_t* boss) { return load_head(boss, kHeadFrameA); }
uint16_t TendrilBoss_RetractHeadB_body(uint8_t* boss) {
    return drop_tendril(boss, kRomTbRetractAnimB, TendrilBoss_LoadHeadB);
}
uint16_t TendrilBoss_LoadHeadB_body(uint8_t* boss) { return load_head(boss, kHeadFrameB); }

// --- The tendril ------------------------------------------------------------------------------

uint16_t TendrilBoss_GrowTendrilA_body(uint8_t* boss) {
    return grow(boss, kRomTendrilPiecesA, true, TendrilBoss_ExtendToEnd);
}
uint16_t TendrilBoss_GrowTendrilB_body(uint8_t* boss) {
    return grow(boss, kRomTendrilPiecesB, false, TendrilBoss_ExtendToEnd);
}
uint16_t TendrilBoss_GrowTendrilC_body(uint8_t* boss) {
    return grow(boss, kRomTendrilPiecesC, true, TendrilBoss_ExtendToTen);
}

// One more piece a frame while the entry after the next one is a piece (a
// table of m pieces thus stops at m - 1 shown); then it stays 20 frames.
uint16_t TendrilBoss_ExtendToEnd_body(uint8_t* boss) {
    const int32_t n = s16(boss + kTbPieces);
    if (s16(piece(boss, n + 1) + kPieceX) < kTableEnd) {
        put16(boss + kTbPieces, static_cast<uint16_t>(n + 1));
        return next_state(boss, TendrilBoss_ExtendToEnd);
    }
    return next_state(boss, TendrilBoss_RetractBegin, kTbHoldFrames);
}

uint16_t TendrilBoss_ExtendToTen_body(uint8_t* boss) {
    const int16_t n = s16(boss + kTbPieces);
    if (n < kTbShortTendril) {
        put16(boss + kTbPieces, static_cast<uint16_t>(n + 1));
        return next_state(boss, TendrilBoss_ExtendToTen);
    }
    return next_listed_state(boss, kBioCursor);
}

uint16_t TendrilBoss_RetractBegin_body(uint8_t* boss) {
    sound(kTbRetractSound);
    return next_state(boss, TendrilBoss_Retract);
}

// One piece less a frame; at one piece the tendril is gone and the boss
// rests.
uint16_t TendrilBoss_Retract_body(uint8_t* boss) {
    const int16_t n = s16(boss + kTbPieces);
    if (n >= 2) {
        put16(boss + kTbPieces, static_cast<uint16_t>(n - 1));
        return next_state(boss, TendrilBoss_Retract);
    }
    show_frame(boss, kTbRestFrame);
    put16(boss + kTbPieces, 0);
    put32(boss + kTbPieceTable, 0);
    return next_state(boss, TendrilBoss_Next);
}

uint16_t TendrilBoss_Next_body(uint8_t* boss) { return next_listed_state(boss, kBioCursor); }

// --- Animations -------------------------------------------------------------------------------

uint16_t TendrilBoss_AnimA_body(uint8_t* boss) { return animate(boss, kRomTbAnimA); }
uint16_t TendrilBoss_AnimB_body(uint8_t* boss) { return animate(boss, kRomTbAnimB); }
uint16_t TendrilBoss_AnimC_body(uint8_t* boss) { return animate(boss, kRomTbAnimC); }
