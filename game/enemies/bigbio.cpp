// The BigBio boss: it waits until the players are inside its arena, closes
// the arena with two walls and locks the view on it, walks in and roars,
// then cycles the attacks of its list until its health is gone.  Hits are
// ignored while its orbs are out; a hit makes it flinch 20 frames and then
// resume what it was doing.  At its death the left wall goes, the scene
// ends 200 frames later and the orbs fall away.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/bigbio_calls.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/segments.h"

using namespace bigbio;
using namespace kit;

namespace {

// The two walls of type 20 around the arena, the view locked on it, the
// full-health colours, and the walk in.
void close_arena(uint8_t* boss) {
    const int16_t a = s16(boss + kBossArenaX), y = pixel_y(boss);
    const uint16_t left = Seg_Alloc();
    zn::store8(boss + kBossLeftWall, static_cast<uint8_t>(left));
    Seg_Define(segment(left), kArenaWallType, 0, static_cast<int16_t>(a - 10), static_cast<int16_t>(y - 235),
               static_cast<int16_t>(a + 30), static_cast<int16_t>(y - 5));
    Seg_Define(segment(Seg_Alloc()), kArenaWallType, 0, static_cast<int16_t>(a + 370),
               static_cast<int16_t>(y - 235), static_cast<int16_t>(a + 410), static_cast<int16_t>(y - 5));
    zn::or16(boss + kObjKind, kBigBioArenaClosed);
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_routine(class_routine(camera, kCamClassStartPan), camera, static_cast<int16_t>(a + kArenaCameraX),
                 static_cast<int16_t>(zn::load16(g_CameraY)), int16_t{2}, int16_t{2}, int16_t{1}, int16_t{0});
    zn::store16(camera + kCamShiftSpeed, 0);
    palette_line3(kRomBigBioPalFull);
    put16(boss + kObjSpeedX, kWalkInSpeed);
    Obj_SetAnim(boss, zn::host(kRomBigBioWalkScript));
}

// A plain object in the boss's place bursts into hurting debris; nothing
// when no object is free.
void debris_burst(uint8_t* boss) {
    uint8_t* obj = spawn_object(kRomBigBioPlainObject, s32(boss + kObjX), s32(boss + kObjY));
    if (!obj) return;
    zn::or8(obj + kObjSpriteFlags, kBigBioPriority);
    zn::copy16(obj + kObjBoxA + kBoxTop, boss + kObjBoxA + kBoxTop);
    Debris_BurstHurt(obj, kRomBigBioDebris, 0, 0, static_cast<int16_t>(s16(obj + kObjBoxA + kBoxTop) - pixel_y(obj)));
}

// Every orb in use as a 2 x 2 sprite: in the first form with the orb art
// wherever it is, in the second with the boss's own tiles and only inside
// the view (widened by the 16:9 view's extents).
bool orb_in_use(const uint8_t* o) {
    // The placement marks empty orbs with -1, -1; a cleared table holds 0, 0.
    const int16_t x = s16(o + kOrbX), y = s16(o + kOrbY);
    return !(x == y && x <= 0);
}

void draw_orbs(const uint8_t* boss, bool first_form) {
    const uint8_t flags = zn::load8(boss + kObjSpriteFlags);
    const uint16_t attribute =
        first_form ? static_cast<uint16_t>((art_tile() + 4 * zn::load8(boss + kBossOrbFrame)) | 0xE000)
                   : static_cast<uint16_t>(zn::load16(boss + kObjTile) | ((flags & kBigBioPalette) << 13) | 0x8000);
    const int32_t left = -32 - ws_left_extent(), right = 320 + ws_right_extent();
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        const uint8_t* o = orb(i);
        if (!orb_in_use(o)) continue;
        const int32_t sx = s16(o + kOrbX) - s16(g_CameraX), sy = s16(o + kOrbY) - s16(g_CameraY);
        if (!first_form && (sx <= left || sx >= right || sy < -31 || sy > 223)) continue;
        direct_sprite(static_cast<uint16_t>(sy + 128), kGlobSize, attribute, static_cast<uint16_t>(sx + 128));
    }
}

}  // namespace

uint32_t BigBio_Size_body() { return kBigBioBytes; }
void BigBio_Empty_body() {}

// The orbs and the spit pool from the level's heap, the art, and the timer
// that runs the spit pool every frame.
void BigBio_LevelSetup_body() {
    BigBio_Empty();
    zn::store_addr32(g_BigBioOrbs, Heap_Alloc(kOrbTableBytes, kBigBioOrbsTag));
    zn::store_addr32(g_BigBioSpitPool, Heap_Alloc(kSpitPoolBytes, kBigBioSpitTag));
    zn::store16(g_BigBioSpitCount, 0);
    zn::store16(g_BigBioSprDef, Spr_LoadDef(zn::host(kRomBigBioSprDef), 3));
    zn::RoutineCell update = routine_cell(BigBio_SpitUpdate);
    if (uint8_t* timer = Timer_Add(&update, 0, nullptr, 1)) Timer_Start(timer);
}

void BigBio_Create_body(uint8_t* boss, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBigBio, kClassCreate), boss, x, y, placement);
    stop_motion(boss);
    put16(boss + kObjHealth, kBigBioHealth);
    zn::store16(boss + kBossOrbFlags, 0);
    zn::store_fn32(boss + kObjStateRoutine, BigBio_StateIntro);
    zn::store_fn32(boss + kObjNormalRoutine, BigBio_StateIntro);
    zn::or16(boss + kObjKind, kBigBioNoTerrain);
    zn::store32(boss + kObjFrameTable, kRomBigBioFrames);
    uint8_t flags = zn::load8(boss + kObjSpriteFlags) | kBigBioPalette;
    flags = zn::load16(placement + kBigBioPlacePriority) ? (flags | kBigBioPriority) : (flags & ~kBigBioPriority);
    zn::store8(boss + kObjSpriteFlags, flags);
    zn::copy16(boss + kBossArenaX, placement + kBigBioPlaceArena);
    zn::store8(boss + kBossFacing, 1);
    zn::store32(boss + kBossFormation, 0);
}

// True unless a player in play stands more than 16 px below the boss.
uint8_t BigBio_NoPlayerBelow_body(uint8_t* boss) {
    const int32_t y = s32(boss + kObjY);
    return !any_player_in_play([y](const uint8_t* p) { return y + 4096 < s32(p + kObjY); });
}

// --- The intro -------------------------------------------------------------------------------

// At its home x, on the floor of type 33 below it when there is one (with
// none in reach it stays where it stands), the intro pose shown.
uint16_t BigBio_StateIntro_body(uint8_t* boss) {
    zn::store32(boss + kObjScript, 0);
    show_frame(boss, kBigBioIntroFrame);
    zn::and16(boss + kBossOrbFlags, static_cast<uint16_t>(~kOrbsOut));
    zn::and8(boss + kObjSpriteFlags, static_cast<uint8_t>(~(kBigBioFlipY | kBigBioFacingLeft)));
    put32(boss + kObjX, s16(boss + kObjStartX) * 256);
    if (uint8_t* floor = Seg_FindNearestOfType(pixel_x(boss), pixel_y(boss), kBigBioFloorType)) Seg_Attach(boss, floor);
    zn::store16(boss + kBossMaxSpeeds, kIntroMaxSpeed);
    zn::store16(boss + kBossMaxSpeeds + 2, kIntroMaxSpeed);
    return next_state(boss, BigBio_StateCloseArena);
}

// Waits while a player stands at the arena's right end or beyond.
uint16_t BigBio_StateCloseArena_body(uint8_t* boss) {
    const int32_t limit = s16(boss + kBossArenaX) + kArenaPlayerLimit;
    if (any_player_in_play([limit](const uint8_t* p) { return (s32(p + kObjX) >> 8) >= limit; }))
        return next_state(boss, BigBio_StateCloseArena);
    close_arena(boss);
    return next_state(boss, BigBio_StateWalkIn);
}

// Walks until it is more than 80 px right of its home x, then roars.
uint16_t BigBio_StateWalkIn_body(uint8_t* boss) {
    face_by_182(boss);
    if (s32(boss + kObjX) - s16(boss + kObjStartX) * 256 <= kWalkInDistance)
        return next_state(boss, BigBio_StateWalkIn);
    zn::store16(boss + kObjAccelX, 0);
    zn::store16(boss + kObjSpeedX, 0);
    Obj_SetAnim(boss, zn::host(kRomBigBioOpenScript));
    sound(kSndBigBioRoar);
    Obj_Detach(boss);
    return next_state(boss, BigBio_StateBeginFight, 255);
}

// The attack list from its first entry, after 60 frames.
uint16_t BigBio_StateBeginFight_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(kRomBigBioIdleScript));
    Obj_StartScript(boss + kBossAttackIndex, zn::host(kRomBigBioAttacks));
    if (const uint32_t list = zn::load32(boss + kBossAttackList))
        zn::store32(boss + kObjStateRoutine, list + 2);
    else
        zn::copy32(boss + kObjStateRoutine, boss + kObjNormalRoutine);
    zn::store16(boss + kObjStateDelay, kBigBioFightDelay);
    return frame_changed(boss);
}

// --- The simple entries of the attack list -----------------------------------------------------

uint16_t BigBio_StateNextAttack_body(uint8_t* boss) {
    Obj_SetAnimIfNew(boss, zn::host(kRomBigBioIdleScript));
    next_listed_state(boss, kBossAttackIndex, kBigBioIdleTime);
    return 0;
}

uint16_t BigBio_AttackFace_body(uint8_t* boss) {
    face_by_182(boss);
    next_listed_state(boss, kBossAttackIndex);
    return 0;
}

uint16_t BigBio_AttackFaceIdle_body(uint8_t* boss) {
    face_by_182(boss);
    Obj_SetAnimIfNew(boss, zn::host(kRomBigBioIdleScript));
    next_listed_state(boss, kBossAttackIndex, kBigBioIdleTime);
    return 0;
}

// --- Hits ------------------------------------------------------------------------------------

void BigBio_Hurt_body(uint8_t* boss, uint8_t*, int8_t, int8_t damage, int16_t, int16_t) {
    if (zn::load16(boss + kBossOrbFlags) & kOrbsIgnoreHits) return;
    const int16_t health = static_cast<int16_t>(s16(boss + kObjHealth) - damage);
    put16(boss + kObjHealth, health);
    zn::store16(boss + kObjHitCooldown, kBigBioHurtTime);
    if (health > kBigBioHealth) {
        palette_line3(kRomBigBioPalFull);
        zn::store8(g_PalBaseDirty, 1);
    } else if (health > 30) {
        palette_line3(kRomBigBioPalWounded);
        zn::store8(g_PalBaseDirty, 1);
    }
    if (health > 0) {
        if (!zn::load32(boss + kBossSavedState)) zn::copy32(boss + kBossSavedState, boss + kObjStateRoutine);
        zn::or16(boss + kObjKind, kBigBioHit);
        zn::store_fn32(boss + kObjStateRoutine, BigBio_StateHurtRecover);
    } else {
        stop_motion(boss);
        zn::store_fn32(boss + kObjStateRoutine, BigBio_StateDeath);
        zn::or16(boss + kObjKind, kBigBioHit);
    }
    zn::store16(boss + kObjStateDelay, kBigBioHurtTime);
}

// The interrupted state again from the next frame, whatever its own timer was.
uint16_t BigBio_StateHurtRecover_body(uint8_t* boss) {
    zn::and16(boss + kObjKind, static_cast<uint16_t>(~kBigBioHit));
    if (zn::load32(boss + kBossSavedState)) {
        zn::copy32(boss + kObjStateRoutine, boss + kBossSavedState);
        zn::store32(boss + kBossSavedState, 0);
        zn::store16(boss + kObjStateDelay, 0);
    }
    return 0;
}

// --- Drawing ---------------------------------------------------------------------------------

void BigBio_Draw_body(uint8_t* boss) {
    if (s16(boss + kObjHealth) < kBigBioBlinkBelow) {
        palette_line3((zn::load32(g_FrameCounter) & 8) ? kRomBigBioPalBlinkA : kRomBigBioPalBlinkB);
        zn::store8(g_PalBaseDirty, 1);
    }
    if (!obj_in_play(g_Player1) && !obj_in_play(g_Player2) && P34_CountInPlay() == 0)
        zn::store16(g_SceneExitTimer, 1);
    const uint16_t orbs = zn::load16(boss + kBossOrbFlags);
    if (orbs & kOrbsHideBody) {
        if (orbs & kOrbsOut) return draw_orbs(boss, true);
        show_frame(boss, (orbs & kOrbsNoHits) ? kBigBioOrbFrameSet : kBigBioOrbFrameClear);
        Spr_UploadFrame(boss + kObjSprite, 0);
        return draw_orbs(boss, false);
    }
    call_routine(parent_routine(kRomBigBio, kClassDraw), boss);
}

// --- The death -------------------------------------------------------------------------------

uint16_t BigBio_StateDeath_body(uint8_t* boss) {
    zn::and16(boss + kObjKind, static_cast<uint16_t>(~kBigBioHit));
    Seg_Remove(segment(zn::load8(boss + kBossLeftWall)));
    put16(g_SceneExitTimer, kBigBioExitDelay);
    debris_burst(boss);
    Obj_SetAnim(boss, zn::host(kRomBigBioDeathScript));
    sound(kSndBigBioCharge);
    return next_state(boss, BigBio_StateDeathOrbs, 255);
}

// The body gone, the orbs out in their formation.
uint16_t BigBio_StateDeathOrbs_body(uint8_t* boss) {
    zn::or16(boss + kBossOrbFlags, kOrbsOut);
    show_frame(boss, kBigBioNoFrame);
    BigBio_SetFormation(boss, zn::host(kRomBigBioFormation));
    zn::store8(boss + kBossOrbFrame, 1);
    zn::store16(boss + kObjCountdown, kBigBioScatterTime);
    return next_state(boss, BigBio_StateDeathScatter);
}

// The orbs fall by their steps for 120 frames (an orb below the threshold
// is sent far left), then the class ends the boss.
uint16_t BigBio_StateDeathScatter_body(uint8_t* boss) {
    const int32_t threshold = s32(boss + kObjY) >= 0 ? 0 : -1;
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        uint8_t* o = orb(i);
        const int16_t y = static_cast<int16_t>(s16(o + kOrbY) + s16(zn::host(kRomBigBioScatter) + 2 * i));
        put16(o + kOrbY, y);
        if (y > threshold) put16(o + kOrbX, kScatterGone);
    }
    const uint16_t result = next_state(boss, BigBio_StateDeathScatter);
    if (zn::load16(boss + kObjCountdown) == 0) call_routine(class_routine(boss, kClassExpire), boss);
    return result;
}
