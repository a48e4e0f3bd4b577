// The switches of Space B1: map blocks of tile-hook class 2.  A touch
// starts a search, run by an engine timer at 10 placement records a frame,
// for the switch placement standing on the touched block; the switch found
// toggles the power bit of its signal-board channel (which the rail
// platforms listen to), flips the block to its powered or unpowered
// graphic, plays its sounds and then holds further switching for a short
// cool-down.  One search at a time: touches while one runs are ignored.
#include "game/enemies/board.h"
#include "game/enemies/effects_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/space_b1_data.h"
#include "game/tarnids/space_b1_routines.h"

using namespace kit;
using namespace space;

namespace {

inline constexpr uint32_t kSpawnFlagsByte = 4;

uint16_t frame_low_word() { return u16(g_FrameCounter + 2); }

void end_search() {
    Timer_Remove(zn::load_ptr(g_TimerCurrent));
    put8(g_SwitchSearchBusy, 0);
}

bool is_switch_on(const uint8_t* placement, const uint8_t* rec) {
    const uint16_t index = u16(placement + kPlaceClassIndex);
    const uint32_t cls = u32(zn::host(u32(g_ClassList) + 2 + 4 * index));
    return cls == kRomSwitchSearchClass && (s16(placement + kPlaceX) >> kBlockShift) == s16(rec + kSearchColumn) &&
           (s16(placement + kPlaceY) >> kBlockShift) == s16(rec + kSearchRow);
}

// The channel's power bit toggled (a channel outside the board, or no
// board, reads unpowered and is not written), the block one graphic on
// (powered) or back, its class bits kept.
void toggle(const uint8_t* placement, uint8_t* rec) {
    const int16_t column = s16(rec + kSearchColumn), row = s16(rec + kSearchRow);
    const uint16_t block = u16(map_entry_place(kFgSet, column, row)) & kBlockNumber;
    uint8_t* channel = board_channel_word(u16(placement + kPlaceBoardChannel));
    const bool was_powered = channel && (u16(channel) & kChannelPowered);
    sound(kSwitchSound);
    if (channel) put16(channel, u16(channel) ^ kChannelPowered);
    sound(was_powered ? kPowerOffSound : kPowerOnSound);
    Map_SetFgBlock(column, row, static_cast<uint16_t>(block + (was_powered ? -1 : 1)), 1);
    put16(rec + kSearchToggled, frame_low_word());
}

}  // namespace

uint32_t SwitchSearch_Size_body() { return kSwitchSearchBytes; }

// The board is made here when no class made it before (the word array's
// constructor, as the signal board's own level start calls it).
void SwitchSearch_LevelInit_body() {
    if (u32(g_BBoard) == 0) {
        const uint32_t constructor = u32(zn::host(kRomWordArrayNew));
        put32(g_BBoard, call_routine(constructor, kRomWordArrayClass, uint32_t{kBoardChannels}));
    }
    zn::store_addr32(g_SwitchSearchRec, Heap_Alloc(kSearchRecBytes, kRomSwitchSearchTag));
    put8(g_SwitchSearchBusy, 0);
}

void SwitchSearch_SetupSpawn_body(uint8_t* spawn, uint8_t* placement) {
    call_routine(parent_routine(kRomSwitchSearchClass, kClassSetupRecord), spawn, placement);
    put8(spawn + kSpawnFlagsByte, 0);
}

// Starts the search from the next timer pass.  Without a free timer the
// search could never run and would hold every switch of the level dead:
// the busy flag is let go again, so a later touch tries once more.
uint16_t SwitchSearch_TileHook_body(int16_t column, int16_t row) {
    if (u8(g_SwitchSearchBusy)) return 0;
    put8(g_SwitchSearchBusy, 1);
    uint8_t* rec = zn::load_ptr(g_SwitchSearchRec);
    put16(rec + kSearchColumn, static_cast<uint16_t>(column));
    put16(rec + kSearchRow, static_cast<uint16_t>(row));
    const uint32_t list = u32(g_PlacementList);
    put32(rec + kSearchNext, list);
    put32(rec + kSearchEnd, list + kPlacementBytes * u16(g_SpawnRecCount));
    zn::RoutineCell scan = routine_cell(SwitchSearch_Scan);
    uint8_t* timer = Timer_Add(&scan, 0, rec, 0);
    if (!timer) {
        put8(g_SwitchSearchBusy, 0);
        return 0;
    }
    Timer_Start(timer);
    return 0;
}

void SwitchSearch_Scan_body(uint8_t* rec) {
    for (uint32_t n = 0; n < kSearchPerPass; ++n) {
        const uint32_t at = u32(rec + kSearchNext);
        put32(rec + kSearchNext, at + kPlacementBytes);
        if (at >= u32(rec + kSearchEnd)) {
            end_search();
            return;
        }
        const uint8_t* placement = zn::host(at);
        if (!is_switch_on(placement, rec)) continue;
        toggle(placement, rec);
        zn::store_fn32(zn::load_ptr(g_TimerCurrent) + kTimerRoutine, SwitchSearch_Cooldown);
        return;
    }
}

// The frames since the toggle, as a 16-bit difference: a wrap of the
// counter's low word in between changes nothing.
void SwitchSearch_Cooldown_body(uint8_t* rec) {
    const auto since = static_cast<uint16_t>(frame_low_word() - u16(rec + kSearchToggled));
    if (since <= kCooldownFrames) return;
    end_search();
}
