// The spore mines.  Their placements never become objects: when the spawn
// scan brings one into play, the class's spawn-record routine takes a
// 38-byte element of a heap pool of 20, which one engine timer updates and
// one draw node draws.  An element picks the nearest active player, waits
// for that player to come near, ticks four times and explodes: an
// explosion, a hurt for every player in reach and a burst of debris.  An
// element the view leaves behind is dropped and its placement may spawn
// again, armed afresh; one that exploded never comes back in the level.
// The elements in use are always the first ones: a dropped element takes
// the last one's bytes.
#include "extensions/players34.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/pool_slot_animation.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/thornwild/thornwild_pools_data.h"
#include "game/thornwild/thornwild_pools_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

uint8_t* element_at(uint32_t i) { return zn::load_ptr(g_SporeMinePool) + kSporeElementBytes * i; }

// The element's place on screen (the 68000 kept the words' 16-bit
// differences).
int32_t screen_x(const uint8_t* e) { return m68k::sx16(m68k::sub16(u16(e + kSporeX), u16(g_CameraX))); }
int32_t screen_y(const uint8_t* e) { return m68k::sx16(m68k::sub16(u16(e + kSporeY), u16(g_CameraY))); }

// Outside the deactivation window, which reaches 32 px further on its
// right and bottom edges for a mine.
bool outside_window(const uint8_t* e) {
    const int32_t sx = screen_x(e), sy = screen_y(e);
    return sx < s16(g_DeactWinLeft) || sx > s16(g_DeactWinRight) + kSporeCullSlack || sy < s16(g_DeactWinTop) ||
           sy > s16(g_DeactWinBottom) + kSporeCullSlack;
}

// A script from its first frame.
void start_script(uint8_t* e, uint32_t script) {
    put32(e + kSporeScript, script);
    put16(e + kSporePicture, u8(zn::host(script) + kSporeScriptPictures));
    put16(e + kSporeScriptIndex, 0);
    put16(e + kSporeSubFrame, 0);
}

template <class Next>
void next_element_state(uint8_t* e, Next next, int16_t delay = 0) {
    zn::store_fn32(e + kSporeState, next);
    put16(e + kSporeDelay, delay);
}

// One tick: its script, the tick's sound, the next state after its delay.
template <class Next>
void tick(uint8_t* e, int n, Next next) {
    start_script(e, kRomSporeTickScripts[n]);
    sound(kSporeTickSound);
    next_element_state(e, next, kSporeTickDelays[n]);
}

// A player's body box meets the 120 x 80 px blast around the point.
bool in_blast(const uint8_t* player, int32_t x, int32_t y) {
    return box_meets(player, kObjBoxB, x - kSporeBlastX, y - kSporeBlastY, x + kSporeBlastX, y + kSporeBlastY);
}

}  // namespace

uint32_t SporeMine_Size_body() { return kSporeMineBytes; }
void SporeMine_Nop1_body(uint32_t) {}
void SporeMine_Nop2_body(uint32_t) {}

void SporeMine_LevelInit_body() {
    SporeMine_PoolInit();
    zn::store16(g_SporeMineSprDef, Spr_LoadDef(zn::host(kRomSporeMineArt), kSporeMineArtPalette));
}

// A mine made as an ordinary object (not through the pool): no state.
void SporeMine_Create_body(uint8_t* mine, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomSporeMineClass, kClassCreate), mine, x, y, placement);
    put16(mine + kObjSpeedY, 0);
    put16(mine + kObjAccelY, 0);
    zn::or16(mine + kObjKind, kSporeMineKind);
    Obj_SetSpriteDef(mine, static_cast<uint8_t>(u16(g_SporeMineSprDef)));
    zn::or8(mine + kObjSpriteFlags, kFlagPalette);
    put32(mine + kSporeMineSpareLong, 0);
    put16(mine + kSporeMineSpareWord, 0);
}

// The pool's block from the level heap, cleared; its timer runs the update
// every frame; its draw node draws the elements at layer 127.
//
// Without a free timer the cartridge kept the pool: its mines were never
// updated (they could neither explode nor leave) yet drawn wherever they
// were.  Here the pool is given up instead (no block named), and
// SporeMine_PoolAdd refuses as for a full pool, so no such mine appears.
void SporeMine_PoolInit_body() {
    zn::store_addr32(g_SporeMinePool, Heap_Alloc(kSporePoolBytes, kRomSporeMinePoolTag));
    zn::store16(g_SporeMinePoolCount, 0);
    Sys_FillBytes(zn::load_ptr(g_SporeMinePool), 0, kSporePoolBytes);
    zn::RoutineCell update = routine_cell(SporeMine_PoolUpdate);
    if (uint8_t* timer = Timer_Add(&update, 0, nullptr, 1))
        Timer_Start(timer);
    else
        zn::store32(g_SporeMinePool, 0);
    zn::RoutineCell draw = routine_cell(SporeMine_PoolDraw);
    Draw_AddNode(&draw, nullptr, 0, kSporeDrawLayer, 0, 0);
}

void SporeMine_PoolRemove_body(uint8_t* e) {
    const auto count = static_cast<uint16_t>(u16(g_SporeMinePoolCount) - 1u);
    zn::store16(g_SporeMinePoolCount, count);
    if (static_cast<int16_t>(count) > 0) Sys_CopyBytes(e, element_at(count), kSporeElementBytes);
}

// Every frame, each element in turn; a dropped element takes the last
// one's place, which is then handled in the same pass.
void SporeMine_PoolUpdate_body() {
    const int32_t step = frame_steps();
    for (uint32_t i = 0; i < u16(g_SporeMinePoolCount);) {
        uint8_t* e = element_at(i);
        if (u32(e + kSporeState) == 0) {
            SporeMine_PoolRemove(e);
            continue;
        }
        if (outside_window(e)) {
            // An element taken without a record (none of the game's) has
            // nothing to hand back; the cartridge's store went to ROM.
            if (uint8_t* record = zn::load_ptr(e + kSporeRecord)) zn::store8(record + kSpawnFlags, kSpawnPending);
            SporeMine_PoolRemove(e);
            continue;
        }
        if (s16(e + kSporeRetarget) > 0) put16(e + kSporeRetarget, s16(e + kSporeRetarget) - step);
        if (s16(e + kSporeDelay) > 0)
            put16(e + kSporeDelay, s16(e + kSporeDelay) - step);
        else
            call_routine(u32(e + kSporeState), e);
        pool_slot_animate(e, step);
        ++i;
    }
}

// One 32 x 24 sprite an element, its bottom centre on the point, in front,
// palette line 3; every element in the pool, with no visibility test.
void SporeMine_PoolDraw_body() {
    const uint16_t tiles = sprite_def_tile(u16(g_SporeMineSprDef));
    for (uint32_t i = 0; i < u16(g_SporeMinePoolCount); ++i) {
        const uint8_t* e = element_at(i);
        const uint16_t picture = u16(e + kSporePicture) ? kSporePictureTiles : 0;
        direct_sprite(static_cast<uint16_t>(screen_y(e) + kSporeSpriteY), kSporeSpriteSize,
                      static_cast<uint16_t>((tiles + picture) | kSporeAttribute),
                      static_cast<uint16_t>(screen_x(e) + kSporeSpriteX));
    }
}

// The next element, cleared, at the placement's point and armed; none
// when all 20 are in use, or when the pool has no timer (no block).
uint8_t* SporeMine_PoolAdd_body(uint8_t* placement) {
    const uint16_t count = u16(g_SporeMinePoolCount);
    if (count >= kSporeMineCount || u32(g_SporeMinePool) == 0) return nullptr;
    uint8_t* e = element_at(count);
    zn::store16(g_SporeMinePoolCount, count + 1u);
    Sys_FillBytes(e, 0, kSporeElementBytes);
    zn::copy16(e + kSporeX, placement + kPlaceX);
    zn::copy16(e + kSporeY, placement + kPlaceY);
    next_element_state(e, SporeMine_Arm);
    put32(e + kSporeTarget, 0);
    put16(e + kSporeSpare36, 0);
    return e;
}

// The class's spawn-record routine: the mine goes into the pool and its
// record is marked alive with no object, so the spawn scan leaves it be.
// With the pool full the record stays as it was and is offered again.
uint32_t SporeMine_SpawnFromRecord_body(uint32_t, uint8_t* record) {
    if (uint8_t* e = SporeMine_PoolAdd(zn::load_ptr(record + kSpawnPlacement))) {
        zn::store_addr32(e + kSporeRecord, record);
        zn::store8(record + kSpawnObject, kNoIndex);
        zn::store8(record + kSpawnFlags, (u8(record + kSpawnFlags) & ~kSpawnPending) | kSpawnHasObject);
    }
    return 0;
}

void SporeMine_Arm_body(uint8_t* e) {
    start_script(e, kRomSporeRestScript);
    next_element_state(e, SporeMine_FindTarget);
}

// The active player nearest to the mine; with none it tries again in the
// next frame.
void SporeMine_FindTarget_body(uint8_t* e) {
    uint8_t* target = P34_NearestPlayer(s16(e + kSporeX) * 256, s16(e + kSporeY) * 256);
    zn::store_addr32(e + kSporeTarget, target);
    if (!target) return;
    put16(e + kSporeRetarget, kSporeRetargetFrames);
    next_element_state(e, SporeMine_Watch);
}

// Only the target counts: its box A widened by 80 px across and 40 px up
// and down (edges included) sets the mine off; once the retarget countdown
// is out another target is chosen.
void SporeMine_Watch_body(uint8_t* e) {
    const uint8_t* box = zn::load_ptr(e + kSporeTarget) + kObjBoxA;
    const int32_t x = s16(e + kSporeX), y = s16(e + kSporeY);
    if (s16(box + kBoxLeft) - kSporeWatchX <= x && x <= s16(box + kBoxRight) + kSporeWatchX &&
        s16(box + kBoxTop) - kSporeWatchY <= y && y <= s16(box + kBoxBottom) + kSporeWatchY)
        next_element_state(e, SporeMine_Tick1);
    else if (s16(e + kSporeRetarget) == 0)
        next_element_state(e, SporeMine_FindTarget);
}

void SporeMine_Tick1_body(uint8_t* e) { tick(e, 0, SporeMine_Tick2); }
void SporeMine_Tick2_body(uint8_t* e) { tick(e, 1, SporeMine_Tick3); }
void SporeMine_Tick3_body(uint8_t* e) { tick(e, 2, SporeMine_Tick4); }
void SporeMine_Tick4_body(uint8_t* e) { tick(e, 3, SporeMine_Explode); }

// The explosion, the hurt of every player in play, out of hurt recovery
// and in the blast (players 3 and 4 inside their own context unless the
// other's is in), the element finished (its record stays alive: the mine
// never returns) and a debris carrier.
void SporeMine_Explode_body(uint8_t* e) {
    const int32_t x = s16(e + kSporeX), y = s16(e + kSporeY);
    Explosion_Spawn(x * 256, y * 256, 0);
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0 || !in_blast(player, x, y)) continue;
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, kSporeHurtKind, kSporeHurtDamage,
                     static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    put32(e + kSporeState, 0);
    if (uint8_t* carrier = spawn_object(kRomPlainObjectClass, x * 256, y * 256)) Debris_Burst2(carrier);
}
