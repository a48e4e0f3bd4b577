// The stage warp of Mirrane A2 and the warp marks that give it its
// destination.  A player touching a warp sends every player in play to the
// mark of the same id: the camera pans there, Start is switched off, the
// screen fades out, the players are held still for 30 frames, the region's
// camera limits are set, the players restart, the screen fades in and Start
// comes back.  The warp is then ready again; it never removes itself.
#include "game/enemies/bio_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/players/player_routines.h"
#include "runtime/zarn2_globals.h"

using namespace kit;
using namespace mirrane_objects;

namespace {

const uint8_t* destination(const uint8_t* warp) { return zn::host(zn::load32(warp + kWarpMark)); }

bool touches(const uint8_t* player, int16_t x, int16_t y) {
    return s16(player + kObjBoxA + kBoxRight) >= x - kWarpReach && s16(player + kObjBoxA + kBoxLeft) <= x + kWarpReach &&
           s16(player + kObjBoxA + kBoxBottom) >= y - kWarpReach && s16(player + kObjBoxA + kBoxTop) <= y + kWarpReach;
}

}  // namespace

uint32_t WarpMark_Size_body() { return kWarpMarkBytes; }

// The mark's spawn record is set up by its parent, then its flag byte is
// cleared: the mark is only ever read, never spawned.
void WarpMark_SetupRecord_body(uint8_t* spawn, uint8_t* placement) {
    call_routine(parent_routine(kRomWarpMarkClass, kClassSetupRecord), spawn, placement);
    zn::store8(spawn + kSpawnFlags, 0);
}

uint32_t StageWarp_Size_body() { return kStageWarpBytes; }
void StageWarp_Nop_body(uint8_t*) {}
void StageWarp_Nop2_body(uint8_t*) {}
void StageWarp_Nop3_body() {}
void StageWarp_Nop4_body() { BioBalls_Nop(); }

// The warp's id comes from its placement; its destination is the placement
// of the first warp mark among the level's spawn records with that id.
void StageWarp_Init_body(uint8_t* warp, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomStageWarpClass, kClassCreate), warp, x, y, record);
    zn::store16(warp + kObjSpeedY, 0);
    zn::store16(warp + kObjAccelY, 0);
    zn::store_fn32(warp + kObjStateRoutine, StageWarp_StateStart);
    zn::store_fn32(warp + kObjNormalRoutine, StageWarp_StateStart);
    zn::or16(warp + kObjKind, kWarpKind);
    const int16_t id = placement_word(record, kMarkId);
    put16(warp + kWarpId, id);
    zn::store32(warp + kWarpMark, 0);
    const uint8_t* spawns = zn::load_ptr(g_SpawnRecs);
    for (uint32_t i = 0; i < u16(g_SpawnRecCount); ++i) {
        const uint8_t* spawn = spawns + i * kSpawnRecordBytes;
        if (zn::load32(spawn + kSpawnClass) != kRomWarpMarkClass) continue;
        const uint32_t placement = zn::load32(spawn + kSpawnPlacement);
        if (placement != 0 && s16(zn::host(placement) + kMarkId) == id) {
            zn::store32(warp + kWarpMark, placement);
            break;
        }
    }
}

uint16_t StageWarp_StateStart_body(uint8_t* warp) { return next_state(warp, StageWarp_StateWait); }

// A climbing player anywhere holds the warp back.  A warp without a mark
// of its id never triggers (the cartridge would read its destination
// through a null record, from its own vector table).
uint16_t StageWarp_StateWait_body(uint8_t* warp) {
    bool climbing = false;
    each_player_in_play([&](uint8_t* player) { climbing = climbing || Player_ClimbMode(player) != 0; });
    if (climbing || zn::load32(warp + kWarpMark) == 0) return keep_state(warp);
    const int16_t x = pixels(warp + kObjX), y = pixels(warp + kObjY);
    bool triggered = false;
    each_player_in_play([&](uint8_t* player) {
        const bool carried = zn::load16(player + kObjStateWord) & kStateCarried;
        triggered = triggered || (!carried && touches(player, x, y));
    });
    if (!triggered) return keep_state(warp);
    zn::or16(warp + kObjKind, kWarpBusy);
    return next_state(warp, StageWarp_StateWarp);
}

// Player 1 lands at the mark plus its offset, the others 16, 32 and 48 px
// beside it on the side the offset's sign gives.
uint16_t StageWarp_StateWarp_body(uint8_t* warp) {
    const uint8_t* mark = destination(warp);
    const int16_t px = s16(mark + kPlaceX), py = s16(mark + kPlaceY);
    const int16_t dx = s16(mark + kMarkDx), dy = s16(mark + kMarkDy);
    const int32_t side = (dx >= 0 ? kWarpSide : -kWarpSide) * 256;
    each_player_in_play([&](uint8_t* player, int n) {
        Obj_Detach(player);
        put32(player + kObjX, (int32_t{px} + dx) * 256 + (n - 1) * side);
        put32(player + kObjY, (int32_t{py} + dy) * 256);
        stop_motion(player);
        zn::store16(player + kObjHitCooldown, kWarpArriveTimer);
    });
    MirraneA2_CamWholeMap();
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_routine(class_routine(camera, kCamClassStartPan), camera, int32_t{px}, int32_t{py}, int32_t{kWarpCamLimit},
                 int32_t{kWarpCamLimit}, uint32_t{s16(mark + kMarkFall) != 0 ? 1u : 0u}, uint32_t{0});
    zn::store16(mirrane::kA2PalFrozen, 1);
    zn::store_fn32(g_PauseHandler, MirraneCrawler_Nop4);  // Start does nothing during the warp
    Pal_FadeOutWait(kWarpFadeSpeed);
    zn::store16(warp + kObjCountdown, kWarpHold);
    return next_state(warp, StageWarp_StateHold);
}

uint16_t StageWarp_StateHold_body(uint8_t* warp) {
    each_player_in_play([](uint8_t* player) { stop_motion(player); });
    if (zn::load16(warp + kObjCountdown) != 0) return keep_state(warp);
    return next_state(warp, StageWarp_StateArrive);
}

// The region's camera, then every player restarts in its character's
// default state before the screen fades back in.
uint16_t StageWarp_StateArrive_body(uint8_t* warp) {
    if (s16(destination(warp) + kMarkFall) != 0) MirraneA2_StartFallCam();
    MirraneA2_SetRegion(zn::load16(warp + kWarpId));
    each_player_in_play([](uint8_t* player) {
        zn::store16(player + kObjHitCooldown, kWarpRestartTimer);
        call_slot(player, kPlayerClassArrive);
        zn::store16(player + kObjStateDelay, 0);
        zn::store32(player + kObjStateRoutine, zn::load32(zn::host(zn::load32(player + kObjClass)) + kPlayerClassReady));
    });
    Pal_FadeInWait(kWarpFadeSpeed);
    return next_state(warp, StageWarp_StateResume);
}

uint16_t StageWarp_StateResume_body(uint8_t* warp) {
    if (zn::load8(g_PalFadeActive)) return keep_state(warp);
    zn::store16(mirrane::kA2PalFrozen, 0);
    zn::store_fn32(g_PauseHandler, Level_Pause);
    zn::and16(warp + kObjKind, static_cast<uint16_t>(~kWarpBusy));
    return next_state(warp, StageWarp_StateWait);
}
