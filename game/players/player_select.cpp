// The player select: the native replacement of the game's select routine.
// It keeps the two cursor records at the places on the 68000 stack where
// the game kept them, limits the character pool, builds the portrait
// buffers, spawns a panel and a chooser per cursor, and runs its own frame
// loop until every joined player has confirmed; then it writes the
// choices into the player records.
#include <algorithm>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/interlude_text_routines.h"
#include "game/players/player_select.h"
#include "game/players/player_select_calls.h"
#include "game/players/player_select_data.h"
#include "game/players/player_select_routines.h"
#include "platform/present.h"
#include "runner/options/options.h"
#include "runtime/cpu_context.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

bool frozen() { return zn::load8(g_LevelFreeze) != 0; }
bool more_players() { return opt_players > 2; }

uint8_t random_char() { return static_cast<uint8_t>(Rand_Next() % 6); }

// Ferrox is not on offer before the Umbrasi briefing (unless the option
// says so): whoever holds him gets another character nobody else holds.
uint32_t character_pool() {
    if (opt_ferrox || m68k::sx16(zn::load16(g_SceneIndex)) >= zn::load8(g_ScnCognaraUmbraSi)) return kRomPositionsAll;
    if (zn::load8(g_P1CharIndex) == kFerroxChar) {
        do zn::store8(g_P1CharIndex, random_char());
        while (zn::load8(g_P1CharIndex) == zn::load8(g_P2CharIndex));
    }
    if (zn::load8(g_P2CharIndex) == kFerroxChar) {
        do zn::store8(g_P2CharIndex, random_char());
        while (zn::load8(g_P2CharIndex) == zn::load8(g_P1CharIndex));
    }
    if (more_players()) {
        for (int n = 3; n <= opt_players; ++n) {
            uint8_t* own = p34_context(n) + kCtxCharIndex;
            if (zn::load8(own) != kFerroxChar) continue;
            const auto taken = [n](uint8_t c) {
                if (c == zn::load8(g_P1CharIndex) || c == zn::load8(g_P2CharIndex)) return true;
                for (int other = 3; other <= opt_players; ++other)
                    if (other != n && zn::load8(p34_context(other) + kCtxCharIndex) == c) return true;
                return false;
            };
            uint8_t c;
            do c = random_char();
            while (taken(c));
            zn::store8(own, c);
        }
    }
    return kRomPositionsSix;
}

void set_up_cursor(uint8_t* cursor, uint8_t player, uint8_t character, uint8_t icon) {
    zn::store8(cursor + kCurPlayer, player);
    zn::store8(cursor + kCurChar, character);
    zn::store8(cursor + kCurRequest, kNoChar);
    zn::store8(cursor + kCurIcon, icon);
    for (uint32_t f : {kCurBusy, kCurHold, kCurReady, kCurInFlight, kCurChange}) zn::store8(cursor + f, 0);
    SelectCursor_Place(cursor);
}

void print_label(uint32_t text, uint16_t column, uint16_t mode) {
    zn::store16(kTextColumn, column);
    zn::store16(kTextRow, 22);
    Text_Print(zn::host(text), mode);
}

// A string of the cartridge and a number, as 8 x 8 sprites on the lives line.
void draw_lives(const uint8_t* cursor, uint16_t lives, int x, uint32_t text, uint16_t text_attr, uint16_t digit_attr) {
    if (zn::load8(cursor + kCurChar) == kNoChar) return;
    if (lives > 9) x -= 4;
    const auto put = [&x](uint16_t attribute) {
        sprite_append(kLivesY, 0, attribute, static_cast<uint16_t>(x + 128));
        x += 8;
    };
    for (const uint8_t* p = zn::host(text); zn::load8(p) != 0; ++p) put(static_cast<uint16_t>(text_attr + zn::load8(p)));
    if (lives > 9) put(static_cast<uint16_t>(digit_attr + std::min(lives / 10, 9)));
    put(static_cast<uint16_t>(digit_attr + lives % 10));
}

void call_hook(uint8_t* hook) {
    present_mark_object(hook);
    call_routine(zn::load32(hook));
}

// The player's choice into its record: a newcomer gets full health, a
// character outside 0-6 leaves the game.
void take_result(const uint8_t* cursor, uint8_t* index, uint8_t* health, uint8_t* player) {
    if (zn::load8(index) != zn::load8(cursor + kCurChar)) {
        if (zn::load8(index) == kNoChar) zn::store16(health, kStartHealth);
        zn::copy8(index, cursor + kCurChar);
    }
    const uint8_t c = zn::load8(index);
    if (c <= kFerroxChar) {
        zn::store16(player + kObjStateWord, 0xC000);
        zn::store32(player + kObjClass, kCharClassRecords[c]);
    } else {
        zn::store32(player + kObjClass, 0);
        zn::store16(player + kObjStateWord, 0);
        zn::store8(index, kNoChar);
    }
}

void take_extra_results() {
    for (int n = 3; n <= opt_players; ++n) {
        uint8_t* context = p34_context(n);
        uint8_t* player = p34_record(n);
        const uint8_t chosen = zn::load8(sel::cursor_of(n) + kCurChar);
        if (zn::load8(context + kCtxCharIndex) != chosen) {
            if (zn::load8(context + kCtxCharIndex) == kNoChar) zn::store16(context + kCtxHealth, kStartHealth);
            zn::store8(context + kCtxCharIndex, chosen);
        }
        const uint32_t cls = P34_CharDef(static_cast<int16_t>(zn::load8(context + kCtxCharIndex)));
        zn::store16(player + kObjStateWord, 0xC000);
        zn::store32(player + kObjClass, cls);
        if (cls == 0) {
            zn::store16(player + kObjStateWord, 0);
            zn::store8(context + kCtxCharIndex, kNoChar);
        }
    }
    zn::store16(g_P34State.host() + kP34Selecting, 0);
}

void frame() {
    Spr_BeginFrame();
    sprite_append(28, 0, 0, 28);  // an entry off the visible area
    call_hook(g_SceneFrameHook);
    if (more_players()) P34_RefreshSelectPalette();
    zn::store16(g_LevelFrame, zn::load16(g_LevelFrame) + 1u);
    zn::store8(g_FrameTick, 0);
    if (!frozen()) Timer_RunAll();
    call_hook(g_SceneDrawHook);
    present_mark_object(kIconFirstTile);
    Select_DrawIcons();
    present_mark_object(g_P1Lives);
    if (more_players()) {
        P34_DrawLivesCounts();
    } else {
        draw_lives(sel::cursor_of(1), zn::load16(g_P1Lives), 66, kRomLivesP1, kLivesTextAttrP1, kLivesDigitAttrP1);
        draw_lives(sel::cursor_of(2), zn::load16(g_P2Lives), 202, kRomLivesP2, kLivesTextAttrP2, kLivesDigitAttrP2);
    }
    Spr_EndFrame();
    zn::store8(g_DmaFlushReq, 1);
    Select_CheckAllReady();
    // At half rate the loop waits for the second video frame too; with
    // V-interrupts masked this ends at the run loop's polling limit.
    if (zn::load8(g_TwoPlayerStep) && !frozen()) level_wait_frame_tick();
    Sys_WaitFrame();
}

// The exit count after a frame; true when the select is over.
bool counted_out() {
    const int32_t timer = m68k::sx16(zn::load16(g_SceneExitTimer));
    if (frozen() || timer <= 0) return false;
    const int32_t left = timer - kit::frame_steps();
    zn::store16(g_SceneExitTimer, static_cast<uint16_t>(left));
    return left <= 0;
}

}  // namespace

// The slot named is always the class record's spawn slot (+14), the one the
// kit's spawn calls.
uint32_t PlayerSelect_CallSpawn(uint32_t spawn_slot, uint32_t class_record, uint8_t* cursor) {
    return zn::addr(kit::spawn_object(class_record, 0, 0, cursor));
}

void PlayerSelect_Run() {
    // The cursors' frame: the two records at their fixed places below the
    // initial stack pointer, and 26 bytes below them.
    const uint32_t saved_a7 = zn::a7_get();
    const uint32_t frame_base = (zn::load32(zn::host(kRomStackTop)) - kCursorFrameBelowSp) & 0xFFFFFF;
    if ((saved_a7 & 0xFFFFFF) < frame_base)
        native_fatal("PlayerSelect_Run: A7 $%06lX is below the original's frame",
                     static_cast<unsigned long>(saved_a7 & 0xFFFFFF));
    zn::a7_set(frame_base);
    zn::a7_alloc(kCursorFrameSpare);
    uint8_t* cursor1 = zn::host(frame_base);
    uint8_t* cursor2 = zn::host(frame_base + kCursorBytes);
    zn::store_addr32(kP1Cursor, cursor1);
    zn::store_addr32(kP2Cursor, cursor2);

    const uint32_t pool = character_pool();
    zn::store16(kIconCount, zn::load8(zn::host(pool)));
    zn::store32(kIconPositions, pool + 2);

    set_up_cursor(cursor1, 1, zn::load8(g_P1CharIndex), 7);
    set_up_cursor(cursor2, 2, zn::load8(g_P2CharIndex), 8);

    const uint16_t tiles = Portrait_AllocBuffers();
    Scaler_ResetParams();
    for (uint8_t* cursor : {cursor1, cursor2}) {
        zn::copy32(cursor + kCurParams, g_ScaleParamsPtr);
        zn::store16(cursor + kCurTiles, tiles);
        zn::copy16(cursor + kCurVramTile, g_VramTileCursor);
        zn::store16(cursor + kCurPalette, 1);
        zn::store16(g_VramTileCursor, zn::load16(g_VramTileCursor) + tiles);
    }
    zn::store16(kSkipState, kSkipSelect);

    PlayerSelect_CallSpawn(kRomPanelClass + kClassSpawn, kRomPanelClass, cursor1);
    PlayerSelect_CallSpawn(kRomPanelClass + kClassSpawn, kRomPanelClass, cursor2);
    PlayerSelect_CallSpawn(kRomChooserClass + kClassSpawn, kRomChooserClass, cursor1);
    PlayerSelect_CallSpawn(kRomChooserClass + kClassSpawn, kRomChooserClass, cursor2);

    if (!more_players()) {
        if (zn::load16(g_P1Lives) != 0 || zn::load8(g_P1CharIndex) != kNoChar) print_label(kRomLabelP1, 5, 2);
        if (zn::load16(g_P2Lives) != 0 || zn::load8(g_P2CharIndex) != kNoChar) print_label(kRomLabelP2, 24, 3);
    } else {
        P34_SelectSetup(tiles);
    }

    zn::store8(g_InLevelLoop, 1);
    Class_InitAll();
    do frame();
    while (!counted_out());
    Class_ShutdownAll();
    zn::store8(g_InLevelLoop, 0);

    take_result(cursor1, g_P1CharIndex, g_P1Health, g_Player1);
    take_result(cursor2, g_P2CharIndex, g_P2Health, g_Player2);
    if (more_players()) take_extra_results();
    zn::a7_set(saved_a7);
}
