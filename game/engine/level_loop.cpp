// The level loop: Level_Run brings a loaded level on screen, runs its
// frames and takes it down again; Level_Frame is the loop of frames, each
// in the same order (HUD sprites, the scene's frame hook, pads, spawn and
// activation passes, timers, hits, camera, Start that ends a demo, scroll
// and palette hooks, drawing, pause, the frame wait and the exit count).
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/fields.h"
#include "machine/bus.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "platform/present.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

bool frozen() { return zn::load8(g_LevelFreeze) != 0; }

// A HUD sprite, moved out by the 16:9 margin on its side (-1 left, +1 right).
void put(const HudSprite& s, int side) {
    sprite_append(s.y, s.size, s.attribute, static_cast<uint16_t>(s.x + side * ws_current_margin()));
}

// A player at low health gets its bar redrawn twice in every 16 frames, so
// that the bar blinks.
void low_health_update(const uint8_t* player) {
    if (level_health(player) <= kLowHealth && (zn::load32(g_FrameCounter) & 0x000E) == 0) Hud_Update();
}

bool join_prompt_shown() {
    const bool open = (zn::load8(g_SiberiaIntro) && Pad_HasPad2()) || zn::load8(g_DemoActive);
    return open && (zn::load32(g_FrameCounter) & 0x10);
}

void draw_hud() {
    if (zn::load8(g_HudDirty)) Hud_Update();
    if (obj_in_play(g_Player1)) {
        low_health_update(g_Player1);
        put(kHudPanelP1, -1);
        put(zn::load8(g_P1HasMeter) ? kHudMeterP1 : kHudMeterP1Short, -1);
    }
    if (obj_in_play(g_Player2)) {
        low_health_update(g_Player2);
        if (opt_players > 2) {
            P34_DrawP2HudPanel();
        } else {
            put(kHudPanelP2, 1);
            put(zn::load8(g_P2HasMeter) ? kHudMeterP2 : kHudMeterP2Short, 1);
        }
    } else if (join_prompt_shown()) {
        put(kHudJoinLeft, 1);
        put(kHudJoinRight, 1);
    }
    if (opt_players > 2) P34_DrawHudPanels();
}

// The spawn-record scan, or the hook that replaces it.  A level without
// records scans nothing.
void spawn_scan() {
    if (zn::load32(g_SpawnPassHook) == 0 && zn::load16(g_SpawnRecCount) == 0) return;
    obj_spawn_pass();
}

void run_camera() {
    uint8_t* camera = zn::load_ptr(g_Camera);
    present_mark_object(camera);
    if (zn::load8(g_CamActive)) call_routine(class_routine(camera, kCamClassRun), camera);
}

void call_hook(uint8_t* hook) {
    present_mark_object(hook);
    call_routine(zn::load32(hook));
}

bool start_pressed() {
    return (zn::load16(g_Pad1Pressed) & kStartButton) || (zn::load16(g_Pad2Pressed) & kStartButton) ||
           (opt_players > 2 && P34_StartPressed() != 0);
}

}  // namespace

void level_wait_frame_tick() {
    while (zn::load8(g_FrameTick) == 0) {
        bus_hw_read("the frame tick");
        machine_frame_tick_wait();
    }
}

void Level_Run_body() {
    zn::store16(g_SceneExitTimer, 0);
    zn::store32(g_VBlankCount, 0);
    zn::store16(g_DemoStepFrame, 0);
    zn::store16(g_LevelFrame, 0);
    zn::store8(g_SceneIndexSet, 0);
    zn::copy16(g_LevelVramStart, g_VramTileCursor);
    if (zn::load32(g_Camera) == 0) {
        const uint32_t create = zn::load32(zn::host(kRomCameraClass + kCamClassCreate));
        zn::store32(g_Camera, call_routine(create, kRomCameraClass, 0u));  // no set-up routine
    }
    Spr_InitTable();
    Pad_Update();
    zn::store16(g_VdpReg1, zn::load16(g_VdpReg1) | kVdpDisplayOn);
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg1)));
    if (zn::load8(g_HudOn)) Hud_Redraw();
    vdp_control_write_word(kVdpWindowX);
    vdp_control_write_word(kVdpWindowY);
    zn::store8(g_PalBaseDirty, 0);
    Pal_StartFade(kFadeIn, kAllLines, zn::host(kRomFadeTable));
    zn::store8(g_DemoSkipped, 0);
    zn::store8(g_InLevelLoop, 1);
    Class_InitAll();
    Level_Frame();
    Class_ShutdownAll();
    zn::store8(g_InLevelLoop, 0);
    zn::store8(g_DemoActive, 0);
    Pal_StartFade(kFadeOut, kAllLines, zn::host(kRomFadeTable));
    while (zn::load8(g_PalFadeActive)) Sys_WaitFrame();
    if (zn::load32(g_ParallaxDesc)) vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg11)));
    zn::store32(g_VBlankGameHook, 0);
}

void Level_Frame_body() {
    for (;;) {
        // Players in play, and the half rate of two.
        uint32_t alive = (obj_in_play(g_Player1) ? 1u : 0u) + (obj_in_play(g_Player2) ? 1u : 0u);
        if (opt_players > 2) alive = std::min(2u, alive + P34_CountInPlay());
        zn::store8(g_PlayersAlive, alive);
        zn::store8(g_TwoPlayerStep, alive == 2 && !opt_full_rate_2p ? 1 : 0);

        Spr_BeginFrame();
        if (opt_players > 2) P34_StartSpriteLists();
        const bool hud = zn::load8(g_HudOn) != 0;
        if (hud) draw_hud();
        // A sprite far outside the picture when the HUD put none.
        if (!hud || zn::load16(g_SprIndex) == sprite_list().cap + 1) put(kHudFiller, 0);

        call_hook(g_SceneFrameHook);
        zn::store16(g_LevelFrame, zn::load16(g_LevelFrame) + 1u);
        zn::store8(g_FrameTick, 0);
        if (zn::load8(g_DemoActive)) Demo_Step();
        Pad_Update();

        if (!frozen() && zn::load8(g_SpawnEnabled)) spawn_scan();
        if (!frozen()) {
            obj_activation_pass();
            Timer_RunAll();
            present_mark_object(g_HitListPlayerAtk);
            Coll_RunHitPass();
            run_camera();
        }

        // Start during the attract demo (or a scene that asks for it) ends
        // the scene at the end of this frame, frozen or not.
        if ((zn::load8(g_DemoActive) || zn::load8(g_StartEndsScene)) && Pad_StartHeld() != 0) {
            Level_SetExitTimer(1);
            zn::store8(g_DemoActive, 0);
            zn::store8(g_DemoSkipped, 1);
        }
        if (!frozen()) {
            call_hook(g_LevelScrollHook);
            call_hook(g_LevelPalHook);
        }
        call_hook(g_SceneDrawHook);
        Spr_EndFrame();
        if (opt_players > 2) P34_CloseSpriteLists();
        zn::store8(g_DmaFlushReq, 1);

        if (start_pressed() && zn::load8(g_PalFadeActive) == 0 && zn::load16(g_SceneExitTimer) == 0)
            call_routine(zn::load32(g_PauseHandler), 0u);
        if (zn::load8(g_SceneIndexSet)) return;

        if (zn::load8(g_TwoPlayerStep) && !frozen()) level_wait_frame_tick();
        Sys_WaitFrame();

        // The exit count, in video frames: two per frame at half rate.
        const int32_t timer = m68k::sx16(zn::load16(g_SceneExitTimer));
        if (frozen() || timer <= 0) continue;
        const int32_t left = timer - kit::frame_steps();
        zn::store16(g_SceneExitTimer, static_cast<uint16_t>(left));
        if (left <= 0) return;
    }
}

void Level_SetExitTimer_body(uint16_t frames) { zn::store16(g_SceneExitTimer, frames); }

void Level_Stub_body(uint32_t, uint32_t) {}
