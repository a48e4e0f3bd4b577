// The mine pool.  A placed mine never takes an object slot: when the spawn
// pass offers its record, the class's spawn-record routine puts it into a
// pool of at most 20 light 38-byte slots.  One engine timer updates every
// slot each frame (window cull, timers, state routine, animation) and one
// draw node writes each mine's two hardware sprites straight into the
// frame's sprite list.  The slots in use are always the first ones: a
// removed slot takes the last slot's bytes.
#include "game/enemies/direct_sprite.h"
#include "game/enemies/pool_slot_animation.h"
#include "game/enemies/sentries_calls.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/kit/sprite_defs.h"

using namespace sentries;

namespace {

uint8_t* slot_at(uint32_t i) { return zn::load_ptr(g_MinePool) + kMineSlotBytes * i; }

// Outside the deactivation window, which reaches 32 px further on its
// right and bottom edges for a mine.
bool outside_window(int32_t sx, int32_t sy) {
    return sx < s16(g_DeactWinLeft) || sx > s16(g_DeactWinRight) + kMineCullSlack || sy < s16(g_DeactWinTop) ||
           sy > s16(g_DeactWinBottom) + kMineCullSlack;
}

// The mine's place on screen (the 68000 kept the words' 16-bit differences).
int32_t screen_x(const uint8_t* slot) { return m68k::ext_wl(m68k::sub16(u16(slot + kMineX), u16(g_CameraX))); }
int32_t screen_y(const uint8_t* slot) { return m68k::ext_wl(m68k::sub16(u16(slot + kMineY), u16(g_CameraY))); }

}  // namespace

uint32_t Mine_Size_body() { return kMineBytes; }
void Mine_Nop1_body(uint8_t*) {}
void Mine_Nop2_body(uint8_t*) {}

// The class's level set-up: the pool, then the art.
void Mine_Setup_body() {
    MinePool_Init();
    zn::store16(g_MineSprDef, Spr_LoadDef(zn::host(kRomMineArt), kMineArtPalette));
}

// A mine made as an ordinary object (not through the pool).
void Mine_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomMine, kClassCreate), obj, x, y, parent);
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);
    zn::or16(obj + kObjKind, kMineKind);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_MineSprDef)));
    zn::or8(obj + kObjSpriteFlags, kMinePalette);
    zn::store32(obj + kMineClass140, 0);
    zn::store16(obj + kMineClass144, 0);
}

// The pool's block from the level heap, cleared; its timer runs the update
// on every pass (none when no timer is free: the mines then stand still);
// its draw node draws them all at layer 127.
void MinePool_Init_body() {
    zn::store_addr32(g_MinePool, Heap_Alloc(kMinePoolBytes, kMineHeapTag));
    zn::store16(g_MinePoolCount, 0);
    Sys_FillBytes(zn::load_ptr(g_MinePool), 0, kMinePoolBytes);
    zn::RoutineCell update = routine_cell(MinePool_Update);
    if (uint8_t* timer = Timer_Add(&update, 0, nullptr, 1)) Timer_Start(timer);
    zn::RoutineCell draw = routine_cell(MinePool_Draw);
    Draw_AddNode(&draw, nullptr, 0, kMineDrawLayer, 0, 0);
}

// The last slot's bytes move into the removed one; the order is not kept.
void MinePool_Remove_body(uint8_t* slot) {
    const uint16_t count = static_cast<uint16_t>(zn::load16(g_MinePoolCount) - 1u);
    zn::store16(g_MinePoolCount, count);
    if (static_cast<int16_t>(count) > 0) Sys_CopyBytes(slot, slot_at(count), kMineSlotBytes);
}

// Every frame, each mine in turn; a slot removed in the pass takes the last
// one's place, which is then updated in the same pass.  A mine outside the
// window hands its spawn record back to the spawn pass (it comes back, and
// starts afresh, when the camera returns); a finished one leaves its record
// alive, so it never returns.
void MinePool_Update_body() {
    const int32_t step = frame_steps();
    for (uint32_t i = 0; i < zn::load16(g_MinePoolCount);) {
        uint8_t* slot = slot_at(i);
        if (zn::load32(slot + kMineState) == 0) {
            MinePool_Remove(slot);
            continue;
        }
        if (outside_window(screen_x(slot), screen_y(slot))) {
            // A slot taken without a record (none of the game's) has
            // nothing to hand back; the cartridge's store went to ROM.
            if (uint8_t* record = zn::load_ptr(slot + kMineRecord)) zn::store8(record + kSpawnFlags, kSpawnReoffer);
            MinePool_Remove(slot);
            continue;
        }
        if (s16(slot + kMineWatch) > 0) put16(slot + kMineWatch, s16(slot + kMineWatch) - step);
        if (s16(slot + kMineDelay) > 0)
            put16(slot + kMineDelay, s16(slot + kMineDelay) - step);
        else
            call_routine(zn::load32(slot + kMineState), slot);
        pool_slot_animate(slot, step);
        ++i;
    }
}

// Two sprites a mine, with no culling: a 16 x 8 row over a 32 x 8 row, six
// tiles a frame from the art's first tile, in front, palette line 3.
void MinePool_Draw_body() {
    const uint16_t tiles =
        sprite_def_tile(zn::load16(g_MineSprDef));
    for (uint32_t i = 0; i < zn::load16(g_MinePoolCount); ++i) {
        const uint8_t* slot = slot_at(i);
        const int32_t sx = screen_x(slot), sy = screen_y(slot);
        const uint16_t attribute =
            static_cast<uint16_t>(kMineAttribute | (tiles + kMineTilesPerFrame * zn::load16(slot + kMineFrame)));
        direct_sprite(static_cast<uint16_t>(sy + kMineTopY), kMineTopSize, attribute,
                      static_cast<uint16_t>(sx + kMineTopX));
        direct_sprite(static_cast<uint16_t>(sy + kMineBottomY), kMineBottomSize,
                      static_cast<uint16_t>(attribute + kMineBottomTiles), static_cast<uint16_t>(sx + kMineBottomX));
    }
}

// The next slot, cleared, at the placement's point and armed; none when
// all 20 are in use.
uint8_t* MinePool_Add_body(uint8_t* placement) {
    const uint16_t count = zn::load16(g_MinePoolCount);
    if (static_cast<int16_t>(count) > static_cast<int16_t>(kMinePoolSlots - 1)) return nullptr;
    uint8_t* slot = slot_at(count);
    zn::store16(g_MinePoolCount, count + 1u);
    Sys_FillBytes(slot, 0, kMineSlotBytes);
    zn::copy16(slot + kMineX, placement + kPlaceX);
    zn::copy16(slot + kMineY, placement + kPlaceY);
    zn::store_fn32(slot + kMineState, Mine_Arm);
    zn::store16(slot + kMineDelay, 0);
    zn::store32(slot + kMineTarget, 0);
    zn::store16(slot + kMineSpare36, 0);
    return slot;
}

// The class's spawn-record routine: the mine goes into the pool and its
// record is marked alive with no object, so the spawn pass leaves it be.
// With the pool full the record stays pending and is offered again.
uint32_t MinePool_SpawnFromRecord_body(uint32_t, uint8_t* record) {
    uint8_t* slot = MinePool_Add(zn::load_ptr(record + kSpawnPlacement));
    if (slot) {
        zn::store_addr32(slot + kMineRecord, record);
        zn::store8(record + kSpawnObject, kNoIndex);
        zn::store8(record + kSpawnFlags, (zn::load8(record + kSpawnFlags) & ~kSpawnPending) | kSpawnHasObject);
    }
    return 0;
}
