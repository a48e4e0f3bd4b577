// The HUD's panels: a player's panel, health bar and power meter are art
// copied to VRAM by DMA; the level frame puts the sprites that show them
// (level_loop.cpp).  A low bar and a full meter blink.
#include <array>

#include "extensions/players34.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/players/player_data.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {


struct HudPlayer {
    uint8_t* record;
    uint8_t* has_meter;
    uint16_t panel_vram, health_vram, meter_vram;
    uint32_t panel;
};
// (Built at each use: the game variables' host places exist once game
// memory is mapped.)
std::array<HudPlayer, 2> hud_players() {
    return {{{g_Player1, g_P1HasMeter, kVramPanelP1, kVramHealthP1, kVramMeterP1, kRomHudPanelP1},
             {g_Player2, g_P2HasMeter, kVramPanelP2, kVramHealthP2, kVramMeterP2, kRomHudPanelP2}}};
}

// Health bar segments: one per $100 of health begun, at most 9; a bar of 1
// or 2 segments is empty in every other 16 frames.
uint32_t health_segments(int32_t health) {
    uint32_t n = health <= 0 ? 0 : std::min<uint32_t>(9, static_cast<uint32_t>(((health - 1) >> 8) + 1));
    if ((n == 1 || n == 2) && (zn::load32(g_FrameCounter) & 0x10)) n = 0;
    return n;
}

}  // namespace

void Hud_Update_body() {
    zn::store8(g_HudDirty, 0);
    if (zn::load8(g_HudPlayersAlive) != zn::load8(g_PlayersAlive) || (opt_players > 2 && P34_AliveMaskChanged())) {
        zn::copy8(g_HudPlayersAlive, g_PlayersAlive);
        Hud_Redraw();
        return;
    }
    for (const HudPlayer& p : hud_players()) {
        if (!obj_in_play(p.record)) continue;
        const uint32_t n = health_segments(m68k::sx16(zn::load16(p.record + kObjHealth)));
        Dma_Queue(kRomHudHealthBars + kHudFrameBytes * n, p.health_vram, kHudFrameBytes);
        if (!zn::load8(p.has_meter)) continue;
        // A full meter blinks every 8 frames and keeps the HUD updating.
        uint32_t m = m68k::asr16(zn::load16(p.record + kPlayerMeter), 2);
        if (m >= 8) {
            m = (zn::load32(g_FrameCounter) & 0x8) ? 9 : 8;
            zn::store8(g_HudDirty, 1);
        }
        Dma_Queue(kRomHudMeters + kHudFrameBytes * m, p.meter_vram, kHudFrameBytes);
    }
}

// Both panels (an empty one for a player out of play), the bars, and a frame.
void Hud_Redraw_body() {
    if (opt_players > 2) P34_StoreAliveMask();
    for (const HudPlayer& p : hud_players()) {
        if (obj_in_play(p.record))
            Dma_Queue(p.panel, p.panel_vram, kHudPanelBytes);
        else
            Dma_Queue(kRomHudPanelEmpty, p.panel_vram, kHudEmptyBytes);
    }
    Hud_Update();
    Sys_WaitFrame();
}
