// The perimeter door: invisible itself, it shows as the nine map blocks of
// its 3 x 3 area.  Each hit on an unbroken block breaks that block (its
// hook class goes with it, so it answers no more); after the ninth a floor
// is laid along the area's bottom and all nine blocks answer again; two
// more hits start the opening, four stages ten frames apart; then a player
// at the door's foot sets the exit timer.
//
// A2 and A3 draw the same pieces with different block numbers.
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/thornwild/perimeter_door_data.h"
#include "game/thornwild/perimeter_door_routines.h"
#include "game/thornwild/thornwild_a2_data.h"

using namespace kit;
using namespace thornwild;

namespace {

bool in_a2() { return u16(g_SceneIndex) == u8(g_ScnThornwildA2); }

// (col, row) relative to the area's top-left block.
struct Place {
    int32_t col, row;
    bool inside() const { return col >= 0 && col < 3 && row >= 0 && row < 3; }
};
Place place_in_area(const uint8_t* door, int16_t col, int16_t row) {
    return {col - s16(door + kDoorLeftCol), row - s16(door + kDoorTopRow)};
}

// Three explosions over the block, the second and third 4 and 8 frames later.
void explode_block(int16_t col, int16_t row) {
    constexpr int32_t kBlock88 = kBlockPixels * 256;
    const int32_t c = col * kBlock88, r = row * kBlock88;
    Explosion_Spawn(c + 2048, r + 2048, 0);
    Explosion_SpawnDelayed(c + 4096, r + 6144, 0, 4);
    Explosion_SpawnDelayed(c + 6144, r + 2048, 0, 8);
}

// The ninth block broken: a floor along the area's bottom edge, and the
// nine blocks take the door's hook class again.
void lay_floor(const uint8_t* door) {
    const int16_t col = s16(door + kDoorLeftCol), row = s16(door + kDoorTopRow);
    const auto y = static_cast<int16_t>((row + 3) * kBlockPixels);
    Seg_Add(kDoorFloorType, s16(door + kDoorFloorLayer), static_cast<int16_t>(col * kBlockPixels), y,
            static_cast<int16_t>((col + 3) * kBlockPixels), y);
    for (int32_t c = col; c < col + 3; ++c)
        for (int32_t r = row; r < row + 3; ++r) zn::or16(map_entry_place(kFgSet, c, r), kDoorHookBits);
}

// A player in play who hit the door pauses its hurt timer: one whose timer
// still runs makes no sound (false).  Any other toucher passes.
bool player_toucher_allows_sound(uint8_t* toucher) {
    bool sound_on = true;
    first_player_where([&](uint8_t* player) {
        if (toucher != player || !obj_in_play(player)) return false;
        sound_on = s16(player + kObjHitCooldown) <= 0;
        if (sound_on) put16(player + kObjHitCooldown, kDoorTouchPause);
        return true;
    });
    return sound_on;
}

// Within 16 pixels (strictly) of the point 48 pixels below the door.
bool at_door(const uint8_t* door, const uint8_t* player) {
    const int32_t dx = pixels(player + kObjX) - pixels(door + kObjX);
    const int32_t dy = pixels(player + kObjY) - (pixels(door + kObjY) + kDoorFootBelow);
    return dx > -kDoorReach && dx < kDoorReach && dy > -kDoorReach && dy < kDoorReach;
}

// Every player from its record, whatever its state.
bool any_player_at_door(const uint8_t* door) {
    return first_player_where([&](const uint8_t* player) { return at_door(door, player); }) != nullptr;
}

}  // namespace

uint32_t PerimeterDoor_Size_body() { return kDoorBytes; }

void PerimeterDoor_Empty1_body() {}
void PerimeterDoor_Empty2_body(uint8_t*) {}
void PerimeterDoor_Done_body() {}

void PerimeterDoor_LevelInit_body() {
    PerimeterDoor_Empty1();
    put16(g_PerimeterDoorHits, 0);
}

// The placement point lies in the area's centre block.
void PerimeterDoor_Init_body(uint8_t* door, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomPerimeterDoorClass, kClassCreate), door, x, y, placement);
    put32(door + kObjFrameTable, 0);
    zn::or16(door + kObjKind, kDoorKind);
    put16(door + kObjAccelY, 0);
    zn::store_fn32(door + kObjStateRoutine, PerimeterDoor_Start);
    zn::store_fn32(door + kObjNormalRoutine, PerimeterDoor_Start);
    put16(door + kDoorTopRow, static_cast<uint16_t>((s16(placement + kPlaceDoorY) >> 5) - 1));
    put16(door + kDoorLeftCol, static_cast<uint16_t>((s16(placement + kPlaceDoorX) >> 5) - 1));
    put16(door + kDoorFloorLayer, u16(placement + kPlaceDoorLayer));
    put32(g_PerimeterDoorObj, zn::addr(door));
}

// A hit on one of the door's blocks (the door tile hook's call).
void PerimeterDoor_Touch_body(uint8_t* door, int16_t col, int16_t row, uint8_t* toucher) {
    if (s16(door + kObjHitCooldown) > 0) return;
    put16(door + kObjHitCooldown, kDoorTouchPause);
    if (s16(g_PerimeterDoorHits) < kDoorBlocksToBreak) {
        const Place at = place_in_area(door, col, row);
        if (at.inside()) {
            const auto& broken = in_a2() ? kDoorBrokenA2 : kDoorBrokenOther;
            Map_SetFgBlock(col, row, broken[at.row][at.col], 0);
            put16(g_PerimeterDoorHits, static_cast<uint16_t>(s16(g_PerimeterDoorHits) + 1));
        }
        explode_block(col, row);
        if (s16(g_PerimeterDoorHits) == kDoorBlocksToBreak) lay_floor(door);
    } else {
        put16(g_PerimeterDoorHits, static_cast<uint16_t>(s16(g_PerimeterDoorHits) + 1));
    }
    if (!player_toucher_allows_sound(toucher)) return;
    Snd_StopSong(kDoorHitSound);
    Snd_PlaySong(kDoorHitSound);
}

// The door has no picture: its draw node goes.
uint16_t PerimeterDoor_Start_body(uint8_t* door) {
    if (!(u16(door + kObjDrawNode) & 0x8000)) Draw_RemoveNode(u16(door + kObjDrawNode));
    return next_state(door, PerimeterDoor_WaitHits);
}

uint16_t PerimeterDoor_WaitHits_body(uint8_t* door) {
    if (s16(g_PerimeterDoorHits) < kDoorHitsToOpen) return 0;
    return next_state(door, PerimeterDoor_Open);
}

// The stage follows from the top-left block now shown; a block of none of
// the stages waits for ever.
uint16_t PerimeterDoor_Open_body(uint8_t* door) {
    const int16_t col = s16(door + kDoorLeftCol), row = s16(door + kDoorTopRow);
    const uint16_t now = u16(map_entry_place(kFgSet, col, row)) & kBlockNumberBits;
    const auto& stages = in_a2() ? kDoorOpeningA2 : kDoorOpeningOther;
    for (size_t s = 0; s < 4; ++s) {
        if (stages[s].now != now) continue;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                Map_SetFgBlock(static_cast<int16_t>(col + c), static_cast<int16_t>(row + r), stages[s].blocks[c][r], 0);
        if (s == 3) return next_state(door, PerimeterDoor_WaitPlayers);
        break;
    }
    return next_state(door, PerimeterDoor_Open, kDoorOpenStep);
}

uint16_t PerimeterDoor_WaitPlayers_body(uint8_t* door) {
    if (!any_player_at_door(door)) return 0;
    Level_SetExitTimer(kDoorExitTimer);
    return next_state(door, PerimeterDoor_Done);
}
