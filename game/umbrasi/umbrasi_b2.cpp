// Umbrasi B2 (scene 19): the stage around the boulders, the Tuskettes and
// the Umbrasi B2 boss.  The background stands still behind a parallax of
// line scrolls, the music is the stage's own (started after the set-up,
// stopped after the loop), and rows of cracking blocks give way under the
// players: each touch of such a row advances all its blocks one stage, and
// the fourth stage breaks the row, removes its segment and throws debris.
#include <algorithm>

#include "game/engine/collision_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/kit/segment_search.h"
#include "game/kit/stage_calls.h"
#include "game/players/player_data.h"
#include "game/players/player_routines.h"
#include "game/players/stage_music_routines.h"
#include "game/umbrasi/boulder_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "runtime/m68k_ops.h"

using namespace umbrasi;
using namespace kit;

namespace {

uint16_t fg_block(int16_t column, int16_t row) { return zn::load16(map_entry_place(kFgSet, column, row)) & kEntryBlock; }

// The screen line the debris of a break falls to: the higher end of the
// floor below the broken block, as the view sees it; none, 32000.
int16_t debris_line(int16_t column, int16_t row) {
    const uint8_t* floor = Seg_FindBelow(static_cast<int16_t>(32 * column + 16), static_cast<int16_t>(32 * (row + 1)),
                                         kAnyLayer);
    if (!floor) return kNoFloorLine;
    const int32_t top = std::min(m68k::sx16(zn::load16(floor + kSegY1)), m68k::sx16(zn::load16(floor + kSegY2)));
    return static_cast<int16_t>(m68k::sub16(top, zn::load16(g_CameraY)));
}

// Every active object riding the broken segment falls off it.  A climber
// holding it is only passed to the empty routine: it keeps the segment in
// its held slot after the removal, as the cartridge leaves it.  Level
// segments are not handed out again while the level runs, so the record it
// holds stays as it was.
void release_riders(const uint8_t* seg) {
    for (uint32_t i = 0; i < zn::load16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (!obj_in_play(obj)) continue;
        if (rides(obj, seg)) Obj_Detach(obj);
        if (Player_IsClimber(obj) && same_place(zn::load32(obj + kClimberSeg), zn::addr(seg))) UmbrasiB2_Nop(obj);
    }
}

}  // namespace

void Scene_UmbrasiB2_body() {
    UmbrasiB2_LoadLevel();
    UmbrasiB2_InstallTileHooks();
    UmbrasiB2_StartPlayers();
    UmbrasiB2_CreateCamera();
    UmbrasiB2_InitHScroll();
    UmbrasiB2_SetPalette();
    UmbrasiB2_InstallFrameHook();
    Music_StartStage(kB2Song);
    Level_Run();
    Music_StopStage();
}

void UmbrasiB2_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomB2Fg);
    uint8_t* bg = zn::host(kRomB2Bg);
    Level_Load(fg, fg, bg, bg, zn::host(kRomB2Segments), nullptr, 0, 0, 1, 1, kB2Objects, kNoMusic, kGridShift,
               kGridShift, 0, kRomB2Classes);
    zn::store16(g_BgScrollFactorY, 0);
    zn::store16(g_BgScrollFactorX, 0);
    zn::store16(g_LevelLoadWord3898, kB2LoadWord);
    zn::store16(g_StartCamOffsetY, kB2StartCamOffsetY);
    zn::store8(g_HudOn, 1);
    zn::store8(g_TwoPlayerStep, 0);
}

void UmbrasiB2_InstallTileHooks_body() {
    for (uint32_t n = 0; n < kTileHookCount; ++n) zn::store32(g_TileHooks + 4 * n, 0);
    zn::store_fn32(g_TileHooks + 4 * kCrackHookClass, UmbrasiB2_CrackHook);
    zn::store8(g_TileHooksOn, 1);
}

// The players in front of the level's high-priority tiles; their draw
// nodes keep their places.
void UmbrasiB2_StartPlayers_body() {
    Level_StartPlayers(0, 0);
    set_players_front(true, false);
}

void UmbrasiB2_CamSetup_body(uint8_t* camera) { zn::store16(camera + kCamWinBottom, static_cast<uint16_t>(kB2CamBottom)); }

void UmbrasiB2_CreateCamera_body() { create_stage_camera(zn::fn_value(UmbrasiB2_CamSetup)); }

void UmbrasiB2_InitHScroll_body() { Map_InitHScroll(zn::host(kRomB2Parallax)); }

void UmbrasiB2_SetPalette_body() { set_palette_line(3, kRomPalette3); }

void UmbrasiB2_InstallFrameHook_body() { zn::store_fn32(g_SceneFrameHook, UmbrasiB2_FrameHook); }

void UmbrasiB2_FrameHook_body() {
    zn::inc32(g_FrameCounter);
    if (zn::load8(g_TwoPlayerStep)) zn::inc32(g_FrameCounter);
}

void UmbrasiB2_Nop_body(uint8_t*) {}

// The next entry of a -1-ended word list: out = list[index] and the index
// moves on; at the end the list starts again (out = list[0], index 1) and
// the answer is 1.
uint16_t UmbrasiB2_ListStep_body(uint8_t* list, uint8_t* index, uint8_t* out) {
    zn::copy16(out, list + 2 * zn::load16(index));
    if (zn::load16(out) == 0xFFFF) {
        zn::store16(index, 1);
        zn::copy16(out, list);
        return 1;
    }
    zn::store16(index, zn::load16(index) + 1u);
    return 0;
}

// A cracking block touched: every block of its row over the span of the
// segment under it advances one stage (8 -> 9 -> 10 -> 11), keeping its
// hook class; stage 11 breaks the row.
uint16_t UmbrasiB2_CrackHook_body(int16_t column, int16_t row) {
    const uint16_t block = fg_block(column, row);
    if (block < kCrackFirstBlock || block >= kCrackBrokenBlock) return 0;
    const uint16_t next = static_cast<uint16_t>(block + 1);
    uint8_t* seg = Seg_FindInBlock(kCrackSegType, column, row);
    if (!seg) seg = Seg_FindInBlock(kCrackSegTypeAlt, column, row);
    if (!seg) return 0;

    // The blocks over the segment, 8 pixels in from each end.
    const int32_t first = m68k::sx16(m68k::add16(zn::load16(seg + kSegX1), kCrackInset)) >> 5;
    const int32_t last = m68k::sx16(m68k::sub16(zn::load16(seg + kSegX2), kCrackInset)) >> 5;
    const bool breaks = next == kCrackBrokenBlock;
    const int16_t line = breaks ? debris_line(column, row) : kNoFloorLine;

    for (int32_t k = first; k <= last; ++k) {
        const auto col = static_cast<int16_t>(k);
        Map_SetFgBlock(col, row, next, 1);
        if (!breaks) continue;
        // Broken: the row below shows the rubble, the block runs its hook
        // no more, and (once) the segment goes with its riders.
        Map_SetFgBlock(col, static_cast<int16_t>(row + 1), kCrackBelowBlock, 1);
        zn::and16(map_entry_place(kFgSet, col, row), static_cast<uint16_t>(~kEntryClass));
        if (k == first) {
            release_riders(seg);
            Seg_Remove(seg);
        }
        Boulder_DebrisBurst(static_cast<int16_t>(32 * k + 16), static_cast<int16_t>(32 * row + 16), line);
        sound(kCrackSound);
    }
    return 0;
}
