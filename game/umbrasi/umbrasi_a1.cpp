// Umbrasi A1 (scene 21): large discs drawn in the background plane roll
// along horizontal bands (the RollingDisc module moves the bands through
// the level scroll hook installed here, with plane B scrolled by line), and
// lever blocks in the foreground reverse them.  This stage adds the discs'
// rolling texture (twelve tile groups whose art is replaced every 6 frames
// by one of 8 frames, backwards while their band moves right), the levers,
// a pulsing colour, its palette, the players' start and a camera with a
// lower vertical margin of 160.
#include "game/engine/frame_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "machine/vdp/vdp_ports.h"

using namespace umbrasi;
using namespace kit;

namespace {

// Disc group k: its timer and frame words and its first scene sprite record.
struct DiscGroup {
    GameGlobal timer, frame;
};
constexpr DiscGroup kGroups[kDiscGroups] = {
    {g_UmA1BlockTimer0, g_UmA1BlockFrame0},
    {g_UmA1BlockTimer1, g_UmA1BlockFrame1},
    {g_UmA1BlockTimer2, g_UmA1BlockFrame2},
};
constexpr uint16_t kGroupStartTimers[kDiscGroups] = {0, 2, 4};

// A disc block's first row of four tiles copied into its other three rows.
void repeat_first_row(uint8_t* block) {
    for (uint32_t row = 1; row < 4; ++row)
        for (uint32_t c = 0; c < 4; ++c) zn::copy16(block + kBlockRowBytes * row + 2 * c, block + 2 * c);
}

void frame_hook_body() {
    const uint32_t counter = zn::inc32(g_FrameCounter);
    if (zn::load16(g_UmA1SwitchTimer)) zn::store16(g_UmA1SwitchTimer, zn::load16(g_UmA1SwitchTimer) - 1u);
    if ((counter & 7) == 0) {
        zn::store16(g_PalBase + 2 * kPulseColour, kPulseColours[(counter >> 3) & 7]);
        // The pulse waits for a running fade to end before it is uploaded.
        zn::store8(g_PalBaseDirty, zn::load8(g_PalFadeActive) == 0 ? 1 : 0);
    }
    UmbrasiA1_AnimateDiscs();
}

}  // namespace

void Scene_UmbrasiA1_body() {
    UmbrasiA1_Nop();
    UmbrasiA1_LoadLevel();
    UmbrasiA1_InitDiscArt();
    UmbrasiA1_InstallTileHooks();
    UmbrasiA1_SetColourSeqs();
    UmbrasiA1_InstallScrollHook();
    UmbrasiA1_InstallFrameHook();
    UmbrasiA1_StartPlayers();
    UmbrasiA1_SetPalette();
    UmbrasiA1_CreateCamera();
    Level_Run();
    // Register 11 back to the value without the line scroll mode.
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg11)));
}

void UmbrasiA1_Nop_body() {}

void UmbrasiA1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA1Fg);
    uint8_t* bg = zn::host(kRomA1Bg);
    Level_Load(fg, fg, bg, bg, zn::host(kRomA1Segments), nullptr, 0, 0, 1, 0, kA1Objects, kA1Song, kGridShift,
               kGridShift, 0, kRomA1Classes);
    zn::store16(g_BgScrollFactorY, kBgFollowsFg);
    zn::store16(g_BgScrollFactorX, kBgFollowsFg);
    zn::store8(g_BgWrapX, 1);
    zn::store8(g_TwoPlayerStep, 0);
    zn::store8(g_HudOn, 1);
}

// The twelve disc records with tiles of their own after the background's,
// the texture timers staggered, palette line 2, and the disc blocks made of
// one row of tiles repeated.
void UmbrasiA1_InitDiscArt_body() {
    for (uint32_t i = 0; i < kDiscRecords; ++i)
        Spr_InitRecord(scene_sprite(i), 1, zn::host(kRomA1DiscFrames), 0, kDiscPalette,
                       static_cast<uint16_t>(zn::load16(g_BgTilesEnd) + kDiscTilesPerRecord * i), 1);
    for (uint32_t k = 0; k < kDiscGroups; ++k) {
        zn::store16(kGroups[k].timer, kGroupStartTimers[k]);
        zn::store16(kGroups[k].frame, 0);
    }
    set_palette_line(2, kRomA1Palette2);
    uint8_t* defs = zn::load_ptr(g_BgBlockDefs);
    for (uint32_t n = 0; n < kDiscRecords; ++n)
        repeat_first_row(defs + kBlockDefBytes * (zn::load16(g_BgBlockCount) + n));
}

void UmbrasiA1_InstallTileHooks_body() {
    zn::store8(g_TileHooksOn, 1);
    for (uint32_t n = 0; n < kTileHookCount; ++n) zn::store32(g_TileHooks + 4 * n, 0);
    zn::store_fn32(g_TileHooks + 4 * 1, UmbrasiA1_SwitchHook);
    zn::store16(g_UmA1SwitchTimer, 0);
}

// A lever touched: it flips, the bands at its height reverse, and it locks
// out for 40 hook bodies.
uint16_t UmbrasiA1_SwitchHook_body(int16_t column, int16_t row) {
    if (zn::load16(g_UmA1SwitchTimer)) return 0;
    uint8_t* entry = map_entry_place(kFgSet, column, row);
    zn::store16(entry, zn::load16(entry) ^ kLeverFlip);
    Map_RedrawFgBlock(column, row);
    RollingDisc_ReverseBands(static_cast<int16_t>(row * 32));
    sound(kLeverSound);
    Snd_StopSong(kBandReverseSound);
    sound(kLeverSound2);
    zn::store16(g_UmA1SwitchTimer, kLeverLockout);
    return 0;
}

// Filled but read by nothing in the stage.
void UmbrasiA1_SetColourSeqs_body() {
    for (uint32_t i = 4; i-- > 0;) zn::store32(g_UmA1ColourSeqs + 4 * i, kRomA1ColourSeqs[i]);
}

// Texture frame f for the four records of a group: tiles t, t+4, t+8 and
// t+12 of each record from the frame's 128 bytes for that record.
void UmbrasiA1_UploadDiscFrame_body(uint8_t* record, uint16_t frame) {
    for (uint32_t j = 0; j < kDiscRecordsPerGroup; ++j) {
        const uint16_t tile = zn::load16(record + kSpriteRecordBytes * j + kRecTile);
        const uint32_t art = kRomA1DiscArt + kDiscFrameBytes * frame + kDiscRecordArtBytes * j;
        for (uint32_t q = 0; q < 4; ++q)
            Dma_Queue(art + kTileBytes * q, static_cast<uint16_t>(kTileBytes * (tile + kDiscTileStride * q)),
                      kTileBytes);
    }
}

// Each group shows its next frame every 6 calls: 7 down to 0, or 0 up to 7
// while its band moves right.
void UmbrasiA1_AnimateDiscs_body() {
    for (uint32_t k = 0; k < kDiscGroups; ++k) {
        const DiscGroup& g = kGroups[k];
        if (zn::load16(g.timer) == 0) {
            zn::store16(g.timer, kDiscFramePeriod);
            if (zn::load16(g.frame) == 0) zn::store16(g.frame, kDiscFrames);
            const uint16_t frame = static_cast<uint16_t>(zn::load16(g.frame) - 1);
            zn::store16(g.frame, frame);
            const bool reverse = zn::load8(g_DiscBandReverse + k) != 0;
            UmbrasiA1_UploadDiscFrame(scene_sprite(kDiscRecordsPerGroup * k),
                                      reverse ? static_cast<uint16_t>(kDiscFrames - 1 - frame) : frame);
        }
        zn::store16(g.timer, zn::load16(g.timer) - 1u);
    }
}

// Twice in one call while the game runs two steps a frame.
void UmbrasiA1_FrameHook_body() {
    frame_hook_body();
    if (zn::load8(g_TwoPlayerStep)) frame_hook_body();
}

void UmbrasiA1_CamSetup_body(uint8_t* camera) { zn::store16(camera + kCamWinBottom, static_cast<uint16_t>(kA1CamBottom)); }

void UmbrasiA1_CreateCamera_body() { create_stage_camera(zn::fn_value(UmbrasiA1_CamSetup)); }

void UmbrasiA1_SetPalette_body() {
    set_palette_line(3, kRomPalette3);
    for (const auto& c : kA1FixedColours) zn::store16(g_PalBase + 2 * c.colour, c.value);
}

void UmbrasiA1_InstallFrameHook_body() { zn::store_fn32(g_SceneFrameHook, UmbrasiA1_FrameHook); }

// The players behind the level's high-priority tiles.
void UmbrasiA1_StartPlayers_body() {
    Level_StartPlayers(static_cast<int16_t>(kA1StartX), static_cast<int16_t>(kA1StartY));
    set_players_front(false, true);
}

// The disc bands scroll plane B line by line: the RollingDisc scroll hook,
// the line table's free tiles, register 11 in line mode and a clear table.
void UmbrasiA1_InstallScrollHook_body() {
    zn::store_fn32(g_LevelScrollHook, RollingDisc_ScrollBands);
    zn::store16(g_HScrollFreeTile, kA1HScrollFreeTile);
    zn::store16(g_HScrollFreeCount, kA1HScrollFreeCount);
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg11) + kLineScrollMode));
    for (uint32_t i = 0; i < kHScrollWords; ++i) zn::store16(g_HScrollBuf + 2 * i, 0);
}
