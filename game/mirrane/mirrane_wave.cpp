// The wave phase of Mirrane A5: after the boss, the players fight the
// Mirrane copies one duel at a time.  A duel holds the camera inside the
// copy's arena, plays the duel music with the copy's character as a sound
// parameter, stops other spawning and marks the players; the copy's death
// ends it.  Six counted kills end the phase: rocks fall into the view with
// camera shakes and dust until the exit timer of 600 frames ends the scene.
//
// The phase takes over scene words that the stage, the boss and the claws
// used for other things before it (mirrane_copies_data.h names them as the
// phase uses them): its writes replace theirs from its start on.
#include <algorithm>

#include "game/enemies/bio_data.h"
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_copies_calls.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "runner/options/options.h"

using namespace copies;

namespace {

uint8_t* camera() { return zn::load_ptr(g_Camera); }
uint8_t* duel_copy() { return zn::load_ptr(kDuelCopy); }


// The duel music's parameter for a character; one outside 1-7 (only a copy
// reaches the duel start, so none does) sends 0.
uint8_t duel_sound_param(uint16_t character) {
    return character >= 1 && character <= kCharacterCount ? kDuelSoundParam[character - 1] : 0;
}

// A scene counter counted down by `step` while above 0.
void count_down(const GameGlobal& counter, int16_t step, bool clamp) {
    if (s16(counter) <= 0) return;
    int16_t left = m68k::sub16(s16(counter), step);
    if (clamp && left < 0) left = 0;
    put16(counter, left);
}

// The players' box in pixels, as the duel camera takes it.
struct Box {
    int16_t min_x, max_x, min_y, max_y;
};
Box point_box(const uint8_t* obj) {
    const int16_t x = pixels(obj + kObjX), y = pixels(obj + kObjY);
    return {x, x, y, y};
}
bool players_box(Box& box) {
    if (opt_players > 2 && P34_PlayersBounds(&box.min_x, &box.max_x, &box.min_y, &box.max_y) > 0) return true;
    const bool one = obj_in_play(g_Player1), two = obj_in_play(g_Player2);
    if (one && two) {
        const Box a = point_box(g_Player1), b = point_box(g_Player2);
        box = {std::min<int16_t>(a.min_x, b.min_x), std::max<int16_t>(a.max_x, b.max_x), std::min<int16_t>(a.min_y, b.min_y),
               std::max<int16_t>(a.max_y, b.max_y)};
        return true;
    }
    if (one || two) {
        box = point_box(one ? g_Player1.host() : g_Player2.host());
        return true;
    }
    return false;
}

// The camera's word held between a lowest and a highest limit, 6 pixels
// inside them; the highest is applied first, so a reversed arena leaves it
// at the lowest + 6.
void clamp_to_arena(uint8_t* word, const GameGlobal& lowest, const GameGlobal& highest) {
    if (s16(word) > s16(highest) - kArenaCamEdge) put16(word, s16(highest) - kArenaCamEdge);
    if (s16(word) < s16(lowest) + kArenaCamEdge) put16(word, s16(lowest) + kArenaCamEdge);
}

}  // namespace

void MirraneWave_CountMakerKill_body(uint8_t* obj) {
    call_slot(obj, kClassExpire);
    put16(g_MirraneMakerKills, m68k::add16(s16(g_MirraneMakerKills), 1));
}

// The phase's art, in the loader's order (which fixes the order in VRAM).
void MirraneWave_LoadSprites_body() {
    put16(g_EvilBrunokShockwaveSprDef, Spr_LoadDef(zn::host(kRomShockwaveArt), 2));
    put16(particle_pool() + debris::kPoolSprDef, Spr_LoadDef(zn::host(kRomHitParticleArt), 2));
    put16(g_FlySkrithSprDef, Spr_LoadDef(zn::host(kRomFlySkrithArt), 1));
    put16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kRomBioFlameArt), 3));
    Gauss_InitPool();
}

void MirraneWave_Start_body() {
    put32(kDuelCopy, 0);
    put16(g_MirraneWaveKills, 0);
    put16(kSummonLockTimer, 0);
    put16(kDuelFlags, 0);
    put16(kWaveHeapBytes, MirraneWave_HeapSize());
    zn::store_addr32(kWaveHeap, Heap_Alloc(u16(kWaveHeapBytes), kRomWaveHeapTag));
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeDuel, MirraneWave_SegHookDuel);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypePass, MirraneA5_SegHookPass);
    StageWarp_Nop4();
    zn::store_fn32(g_SceneFrameHook, MirraneWave_FrameHook);
    // This also clears kWaveHeapBytes, the heap size just stored; nothing
    // reads that word during the phase (the sprite group read it at its
    // creation, before), so it stays as the cartridge leaves it.
    MirraneA2_ResetPalAnim();
    Spr_ReloadDefs(MirraneWave_LoadSprites, 1);
}

void MirraneWave_DuelStart_body(uint8_t* copy) {
    zn::or16(copy + kObjKind, kKindDuel);
    each_player_in_play([](uint8_t* player) { zn::or32(player + kPlayerFlags, kDuelFlag); });
    if (u32(kDuelCopy) == 0) zn::store_addr32(kDuelCopy, copy);

    put16(kArenaMinX, std::max<int16_t>(s16(kCopyLeftLimit), s16(g_CamMinX)));
    put16(kArenaMinY, std::max<int16_t>(m68k::sub16(s16(copy + kCopyTop), kArenaTopAbove), s16(g_CamMinY)));
    put16(kArenaMaxX, std::min<int16_t>(s16(g_CamMaxX), m68k::sub16(s16(kCopyRightLimit), kArenaViewWidth)));
    put16(kArenaMaxY, std::min<int16_t>(s16(g_CamMaxY), m68k::sub16(s16(copy + kCopyFloor), kArenaFloorBelow)));

    uint8_t* cam = camera();
    zn::store_fn32(cam + kCamAfterSetup, MirraneWave_CamArena);
    zn::store8(g_CamModeSwitched, 1);
    Snd_StopAll();
    Snd_SetChannelParam(kDuelSetting, duel_sound_param(Mirrane_CharacterOf(copy)));
    sound(kDuelSong);
    MirraneWave_CamArena(cam);
    zn::or16(kDuelFlags, kDuelRuns);
    zn::store8(g_SpawnEnabled, 0);
    zn::store8(copy + kCopyDuel, 1);
}

// The collapse after the phase: a rock into the view every 30 to 75 frames
// with a shake, a dust burst every 60 to 91.
void MirraneWave_CollapseFrame_body() {
    const int16_t step = static_cast<int16_t>(frame_steps());
    zn::store32(g_FrameCounter, zn::load32(g_FrameCounter) + static_cast<uint32_t>(step));
    count_down(kSummonLockTimer, step, true);
    count_down(kDustTimer, step, false);
    count_down(kRockTimer, step, false);

    if (s16(kRockTimer) < 1) {
        const int16_t spread = static_cast<int16_t>((Rand_Next() & 15) + (Rand_Next() & 15) + (Rand_Next() & 15));
        put16(kRockTimer, spread + kRockEvery);
        const int16_t cx = s16(g_CameraX);
        const int16_t x = m68k::add16(cx, kArenaViewWidth / 2) < kRockSwitchX
                              ? m68k::add16(m68k::add16(cx, kRockEdge), static_cast<int16_t>(Rand_Next() & 63))
                              : m68k::add16(m68k::sub16(cx, static_cast<int16_t>(Rand_Next() & 63)), kRockFarSide);
        const int16_t y = m68k::add16(s16(g_CameraY), kRockBelowTop);
        if (uint8_t* rock = spawn_object(kRomPlainObject, int32_t{x} * 256, int32_t{y} * 256))
            Debris_BurstHurtEx(rock, kRomRockDebris, 0, -16, -32, 0);
        zn::store32(g_CamShake, kRomRockShake);
    }

    if (s16(kDustTimer) > 0) return;
    put16(kDustTimer, static_cast<int16_t>((Rand_Next() & 31) + kDustEvery));
    const int16_t dust_x = m68k::add16(s16(g_CameraX), static_cast<int16_t>(Rand_Next() & 127));
    Particles_Emit(dust_x, s16(g_CameraY), particle_pool(), kDustParticles);
}

// The end of the phase; every counted kill after the sixth comes here
// again and sets the exit timer back to 600, as on the cartridge.
void MirraneWave_End_body() {
    zn::store8(g_SpawnEnabled, 0);
    zn::store_fn32(g_SceneFrameHook, MirraneWave_CollapseFrame);
    Level_SetExitTimer(kWaveExitFrames);
}

void MirraneWave_DuelEnd_body(uint8_t* copy) {
    if (!u8(copy + kCopyDuel)) return;
    zn::store8(copy + kCopyDuel, 0);
    each_player_in_play([](uint8_t* player) { zn::and32(player + kPlayerFlags, ~kDuelFlag); });
    zn::store8(g_SpawnEnabled, 1);
    uint8_t* cam = camera();
    put32(cam + kCamAfterSetup, 0);
    MirraneWave_CamRelease(cam);
    zn::and16(kDuelFlags, static_cast<uint16_t>(~kDuelRuns));
    put32(kDuelCopy, 0);
    put16(kWaveHeapBytes, MirraneWave_HeapSize());
}

void MirraneWave_FrameHook_body() {
    const int16_t step = static_cast<int16_t>(frame_steps());
    zn::store32(g_FrameCounter, zn::load32(g_FrameCounter) + static_cast<uint32_t>(step));
    count_down(kSummonLockTimer, step, true);
}

uint16_t MirraneWave_HeapSize_body() {
    const uint16_t asked = static_cast<uint16_t>(call_routine(zn::load32(zn::host(kRomHeapSizeRoutine))));
    return asked > kWaveHeapMin ? asked : kWaveHeapMin;
}

// The duel camera: centred on the players while they stand within 224 px
// (the duel copy counted in); further apart, 112 px inside the side of the
// players away from the copy; always inside the arena's limits.
void MirraneWave_CamFollow_body(uint8_t* cam) {
    const int16_t a = s16(cam + kCamWinLeft), b = s16(cam + kCamWinRight);
    const int16_t c = s16(cam + kCamWinTop), d = s16(cam + kCamWinBottom);
    uint8_t* copy = duel_copy();
    Box box;
    if (!players_box(box)) {
        if (!copy) return;
        box = point_box(copy);
    }

    int16_t lo = box.min_x, hi = box.max_x;
    if (copy) {
        lo = std::min<int16_t>(lo, pixels(copy + kObjX));
        hi = std::max<int16_t>(hi, pixels(copy + kObjX));
    }
    int16_t t;
    if (hi - lo <= kArenaCamSpread) {
        t = static_cast<int16_t>((lo + hi) >> 1);
    } else {
        // Without a duel copy the cartridge compares the midpoint with the
        // players' largest y; kept as it is.
        const int16_t mid = static_cast<int16_t>((box.min_x + box.max_x) >> 1);
        const int16_t side = copy ? pixels(copy + kObjX) : box.max_y;
        t = mid > side ? m68k::sub16(box.max_x, kArenaCamFar) : m68k::add16(box.min_x, kArenaCamFar);
    }

    const uint16_t flags = u16(cam + kCamFlags);
    if (!(flags & kCamLockX)) {
        if (t < s16(cam + kCamX) + a)
            put16(cam + kCamX, m68k::sub16(t, a));
        else if (t > s16(cam + kCamX) + b)
            put16(cam + kCamX, m68k::sub16(t, b));
    }
    if (!(flags & kCamLockY)) {
        if (s16(cam + kCamY) + d < box.max_y) put16(cam + kCamY, m68k::sub16(box.max_y, d));
        if (box.min_y < s16(cam + kCamY) + c) put16(cam + kCamY, m68k::sub16(box.min_y, c));
    }
    clamp_to_arena(cam + kCamX, kArenaMinX, kArenaMaxX);
    clamp_to_arena(cam + kCamY, kArenaMinY, kArenaMaxY);
}

void MirraneWave_CamArena_body(uint8_t* cam) {
    put16(cam + kCamWinLeft, kArenaCamSide);
    put16(cam + kCamWinRight, kArenaCamSide);
    put16(cam + kCamWinTop, kArenaCamTopBottom);
    put16(cam + kCamWinBottom, kArenaCamTopBottom);
    zn::store_fn32(cam + kCamMode, MirraneWave_CamFollow);
}

void MirraneWave_CamRelease_body(uint8_t* cam) {
    zn::store8(g_CamModeSwitched, 1);
    call_routine(class_routine(cam, kCamClassOnePlayer), cam, int32_t{kReleaseLeft}, int32_t{kReleaseTop},
                 int32_t{kReleaseRight}, int32_t{kReleaseBottom});
}

// Segments of type 25 block only during a duel: the mover takes a nonzero
// answer of the test event as a segment that does not block.
uint16_t MirraneWave_SegHookDuel_body() { return (u16(kDuelFlags) & kDuelRuns) ? 0 : 1; }

void MirraneWave_Nop_body() {}
