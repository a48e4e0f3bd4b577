// The default pause handler: Start by a player out of health brings that
// player back (with lives left); otherwise the game pauses with the pause
// sign shown and the music stopped until player 1 or 2 with health presses
// Start.  While paused, eight button combinations reach hidden features,
// at once when unlocked, else after their button code has been entered.
#include "extensions/players34.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using m68k::sx16;

bool both_in_play() { return obj_in_play(g_Player1) && obj_in_play(g_Player2); }
bool has(uint16_t feature) { return (zn::load16(g_ProgressFlags) & feature) != 0; }

// Players 1 and 2 with health left get `h`.
void give_health(uint16_t h) {
    for (uint8_t* p : {g_Player1, g_Player2})
        if (level_health(p) > 0) zn::store16(p + kObjHealth, h);
}

void lives_99() {
    zn::store16(g_P1Lives, 99);
    zn::store16(g_P2Lives, 99);
}

// The combinations (pad 1's held buttons) and their codes' sequences: the
// first with pad 2's secret combination held, the second otherwise.
struct Combo {
    uint16_t buttons;
    uint16_t feature;
    uint16_t code;
    uint32_t with_pad2, other;
};
constexpr uint16_t kUpC = 0x21, kDownC = 0x22, kLeftC = 0x24, kRightC = 0x28;
constexpr uint16_t kDownB = 0x12, kLeftB = 0x14, kRightB = 0x18, kUpB = 0x11;
constexpr Combo kCombos[] = {
    {kUpC, 0x10, 1, 0x063BD6, 0x063BEE},    {kDownC, 0x20, 2, 0x063BDA, 0x063BF6},
    {kLeftC, 0x40, 3, 0x063BDE, 0x063BFE},  {kRightC, 0x80, 3, 0x063BDE, 0x063BFE},
    {kDownB, 0x100, 5, 0x063BE2, 0x063C06}, {kLeftB, 0x400, 7, 0x063BE6, 0x063C10},
    {kRightB, 0x400, 7, 0x063BE6, 0x063C10}, {kUpB, 0x200, 8, 0x063BEA, 0x063C18},
};


void jump_to(uint32_t scene) {
    zn::store16(g_SceneIndex, scene);
    zn::store8(g_PauseExit, 1);
    zn::store16(g_SceneExitTimer, 1);
    zn::store8(g_SceneIndexSet, 1);
}

// Left+B: the last briefing S with S + 1 before the current scene; Right+B:
// the first briefing after it.
void briefing_jump(bool back) {
    // The briefing scenes, from the first world's to the last.
    uint8_t* const briefings[] = {g_ScnCognaraTarnids, g_ScnCognaraHalcyra, g_ScnCognaraUmbraSi,
                                  g_ScnCognaraThornwild, g_ScnCognaraSpace, g_ScnCognaraMirrane};
    const int32_t current = sx16(zn::load16(g_SceneIndex));
    for (int i = 0; i < 6; ++i) {
        const uint32_t s = zn::load8(briefings[back ? 5 - i : i]);
        if (s == 0) continue;
        if (back ? static_cast<int32_t>(s) + 1 < current : static_cast<int32_t>(s) > current) {
            jump_to(s);
            return;
        }
    }
}

// An unlocked feature used at once.
void use_feature(uint16_t buttons) {
    switch (buttons) {
    case kUpC:
        sound(27);
        give_health(0x900);
        break;
    case kDownC:
        break;
    case kLeftC:
        jump_to(zn::load16(g_SceneIndex) - 1u);
        break;
    case kRightC:
        // No scene chosen: the scene runner goes on as after a finished level.
        zn::store16(g_SceneIndex, zn::load16(g_SceneIndex) + 1u);
        zn::store8(g_PauseExit, 1);
        zn::store16(g_SceneExitTimer, 1);
        break;
    case kDownB:
        sound(55);
        if (both_in_play()) Player_P2AsEnemy();
        break;
    case kLeftB:
    case kRightB:
        sound(38);
        briefing_jump(buttons == kLeftB);
        break;
    case kUpB:
        sound(36);
        give_health(0x7FFF);
        break;
    }
}

// A completed code.
void apply_code(uint16_t code) {
    switch (code) {
    case 1: sound(27); zn::or16(g_ProgressFlags, 0x10); break;
    case 2: sound(34); zn::or16(g_ProgressFlags, 0x20); lives_99(); break;
    case 3:
    case 4: sound(54); zn::or16(g_ProgressFlags, 0xC0); break;
    case 5:
        sound(55);
        if (both_in_play()) Player_P2AsEnemy();
        break;
    case 6: sound(57); zn::or16(g_ProgressFlags, 0x2000); break;
    case 7: sound(38); zn::or16(g_ProgressFlags, 0x400); break;
    case 8: sound(36); zn::or16(g_ProgressFlags, 0x200); break;
    case 9: sound(79); lives_99(); zn::or16(g_ProgressFlags, 0x27F0); break;
    default: break;
    }
}

void start_or_use(uint16_t buttons) {
    for (const Combo& c : kCombos) {
        if (c.buttons != buttons) continue;
        if (has(c.feature)) {
            use_feature(buttons);
        } else {
            zn::store16(g_TextWinTop, c.code);
            zn::store32(g_PauseCheatPtr, zn::load16(g_Pad2Raw) == kPauseCodePad2Combo ? c.with_pad2 : c.other);
        }
        return;
    }
}

// One button of a code being entered: the right one moves on (the last
// completes the code), any other forgets the code.
void enter_code() {
    const uint32_t pressed = zn::load16(g_Pad1Pressed) & 0x7F;
    if (pressed == 0) return;
    const uint32_t ptr = zn::load32(g_PauseCheatPtr);
    if (pressed == zn::load8(zn::host(ptr))) {
        zn::store32(g_PauseCheatPtr, ptr + 1);
        if (zn::load8(zn::host(ptr + 1)) != kCodeEnd) return;
        apply_code(zn::load16(g_TextWinTop));
    }
    zn::store16(g_TextWinTop, 0);
    zn::store32(g_PauseCheatPtr, 0);
}

bool start_held(const uint8_t* latch) { return (zn::load16(latch) & kStartButton) != 0; }

}  // namespace

void Level_Pause_body(uint32_t) {
    zn::store32(g_PauseCheatPtr, 0);
    if (zn::load8(sprite_list().entry(0) + kEntryLink) == 0) return;
    if (zn::load8(g_PalFadeActive)) return;
    if (level_health(g_Player1) <= 0 && level_health(g_Player2) <= 0 && !(opt_players > 2 && P34_AnyAlive())) return;
    const uint16_t s = P34_StartPressed();
    if ((zn::load16(g_Pad1Pressed) & kStartButton) && level_health(g_Player1) <= 0) {
        if (zn::load16(g_P1Lives) != 0) Player_JoinP1();
        return;
    }
    if ((zn::load16(g_Pad2Pressed) & kStartButton) && level_health(g_Player2) <= 0) {
        if (zn::load16(g_P2Lives) != 0) Player_JoinP2();
        return;
    }
    if (s != 0 && P34_PlayerHealth(s) <= 0) {
        if (P34_PlayerLives(s) != 0) P34_SiberiaIntroSpawn(s);
        return;
    }
    zn::store8(g_PauseExit, 0);
    zn::store8(g_Paused, 1);
    zn::store16(g_Pad1Latch, zn::load16(g_Pad1Latch) & ~uint32_t{kStartButton});
    Snd_Pause();
    Pause_LoadSign();
    Pause_ShowSign();
    Pause_LinkSign();
    Pause_Loop();
    Pause_RestoreLink();
    Snd_Resume();
}

void Pause_LoadSign_body() {
    StackRecord scratch(20);
    Spr_InitRecord(scratch.host(), 1, zn::host(kRomPauseSignDef), 0, 1, kPauseSignTile, 1);
}

// The sign over entries 0 and 1 of the current list, their links kept.
void Pause_ShowSign_body() {
    const SpriteList list = sprite_list();
    for (uint32_t i = 0; i < 2; ++i) {
        uint8_t* e = list.entry(i);
        zn::store16(e + kEntryY, kPauseSign[i].y);
        zn::store8(e + kEntryCells, kPauseSign[i].size);
        zn::store16(e + kEntryAttr, kPauseSign[i].attribute);
        zn::store16(e + kEntryX, static_cast<uint16_t>(kPauseSign[i].x));
    }
}

// Entry 1, saved, links on to entry 4 with two players in play or entry 2
// with one.
void Pause_LinkSign_body() {
    uint8_t* link = sprite_list().entry(1) + kEntryLink;
    const uint8_t saved = zn::load8(link);
    zn::store16(g_TextWinRight, m68k::ext_bw(saved));
    if (saved == 0) return;
    const int players = (obj_in_play(g_Player1) ? 1 : 0) + (obj_in_play(g_Player2) ? 1 : 0);
    if (players == 2) zn::store8(link, 4);
    if (players == 1) zn::store8(link, 2);
}

void Pause_RestoreLink_body() { zn::store8(sprite_list().entry(1) + kEntryLink, zn::load16(g_TextWinRight) & 0xFF); }

void Pause_Loop_body() {
    zn::store16(g_Pad1Latch, zn::load16(g_Pad1Latch) & 0xFF0Fu);
    zn::store16(g_Pad2Latch, zn::load16(g_Pad2Latch) & 0xFF0Fu);
    do {
        zn::store8(g_FrameTick, 0);
        zn::store8(g_DmaFlushReq, 1);
        Pause_Frame();
        Sys_WaitFrame();
    } while (zn::load8(g_PauseExit) == 0);
}

void Pause_Frame_body() {
    zn::store8(g_FrameTick, 0);
    Pad_Update();
    if (zn::load32(g_PauseCheatPtr) == 0)
        start_or_use(zn::load16(g_Pad1Latch) & 0x7F);
    else
        enter_code();
    if ((level_health(g_Player1) > 0 && start_held(g_Pad1Latch)) || (level_health(g_Player2) > 0 && start_held(g_Pad2Latch)))
        zn::store8(g_PauseExit, 1);
}
