// The player panel: one per player, it reads the player's pad and acts on
// the player's cursor.  Start joins the game (spending a life) or confirms
// the character; Left and Right ask for the previous or next free
// character (a player without one joins with them too).  Its draw routine
// draws the player's cursor icon.
#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/object_calls.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/interlude_text_routines.h"
#include "game/players/player_select_calls.h"
#include "game/players/player_select_data.h"
#include "game/players/player_select_routines.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

uint8_t* cursor(const uint8_t* panel) { return zn::load_ptr(panel + kPaCursor); }
int player_of(const uint8_t* c) { return zn::load8(c + kCurPlayer); }
bool extra_player(const uint8_t* c) { return player_of(c) >= 3; }

// The player's newly-pressed and latched pad words, and lives.
uint8_t* pressed_word(const uint8_t* c) {
    if (extra_player(c)) return P34_ContextOf(c) + kCtxPadPressed;
    return player_of(c) == 2 ? g_Pad2Pressed.host() : g_Pad1Pressed.host();
}
uint8_t* latch_word(const uint8_t* c) {
    if (extra_player(c)) return P34_ContextOf(c) + kCtxPadLatch;
    return player_of(c) == 2 ? g_Pad2Latch.host() : g_Pad1Latch.host();
}
uint8_t* lives_word(const uint8_t* c) {
    if (extra_player(c)) return P34_ContextOf(c) + kCtxLives;
    return player_of(c) == 2 ? g_P2Lives.host() : g_P1Lives.host();
}

// A player without a character asks for the first free one, spending a
// life unless lives are infinite; with no lives left nothing happens.
void join(uint8_t* c) {
    uint8_t* lives = lives_word(c);
    if (zn::load16(lives) == 0) return;
    const int16_t first = Select_FirstFreeChar();
    if (first == -1) return;
    if (opt_lives != -1) zn::store16(lives, zn::load16(lives) - 1u);
    zn::store8(c + kCurRequest, static_cast<uint16_t>(first));
    zn::store8(c + kCurChange, 1);
}

// Left or Right: the neighbouring free character, or a join.
void step(uint8_t* panel, int16_t (*scan)(int16_t)) {
    uint8_t* c = cursor(panel);
    const uint8_t held = zn::load8(c + kCurChar);
    if (held != kNoChar) {
        const int16_t other = scan(static_cast<int16_t>(held));
        if (other != static_cast<int16_t>(held)) {
            zn::store8(c + kCurChange, 1);
            zn::store8(c + kCurRequest, static_cast<uint16_t>(other));
        }
    } else {
        join(c);
    }
    if (zn::load8(c + kCurChange) == 0) zn::store8(c + kCurBusy, 0);
}


}  // namespace

uint32_t PlayerPanel_Size_body() { return kPanelSize; }

void PlayerPanel_Create_body(uint8_t* panel, int32_t x, int32_t y, uint8_t* cur) {
    call_routine(parent_routine(kRomPanelClass, kClassCreate), panel, x, y, 0u);
    zn::store_fn32(panel + kObjNormalRoutine, PlayerPanel_Input);
    zn::store_fn32(panel + kObjStateRoutine, PlayerPanel_Input);
    zn::store16(panel + kObjHealth, 1);
    zn::store8(panel + kObjAttackB, 1);
    zn::store32(panel + kObjFrameTable, 0);
    zn::store8(panel + kObjSpriteFlags, (zn::load8(panel + kObjSpriteFlags) & 0xFD) | 1);
    zn::or16(panel + kObjKind, kChKindFlags);
    stop_motion(panel);
    zn::store_addr32(panel + kPaCursor, cur);
}

uint8_t PlayerPanel_Never_body(uint8_t*) { return 0; }

void PlayerPanel_Still_body(uint8_t* panel) {
    stop_motion(panel);
}

// The cursor icon of a player with a character: the game's own for player
// 1 (and player 2 with two players), the images with digits otherwise.
void PlayerPanel_Draw_body(uint8_t* panel) {
    uint8_t* c = cursor(panel);
    if (zn::load8(c + kCurChar) == kNoChar) return;
    if (opt_players > 2 && player_of(c) >= 2) {
        P34_PutSelectCursor(c);
        return;
    }
    Select_PutIcon(zn::load8(c + kCurIcon), static_cast<int16_t>(zn::load16(c + kCurIconX)),
                   static_cast<int16_t>(zn::load16(c + kCurIconY)), 3, 1);
}

void PlayerPanel_Input_body(uint8_t* panel) {
    uint8_t* c = cursor(panel);
    zn::store16(panel + kObjStateDelay, 0);
    const bool start = (zn::load16(pressed_word(c)) & kPadStart) != 0;
    if (opt_players > 2 && P34_TakeStartLatch(c, start ? 1 : 0, sel::anyone_busy() ? 1 : 0)) {
        zn::store8(c + kCurBusy, 1);
        next_state(panel, PlayerPanel_Start);
        return;
    }
    if (zn::load8(c + kCurReady) != 0 || sel::anyone_busy()) return;
    if (!extra_player(c) && start) {
        zn::store8(c + kCurBusy, 1);
        next_state(panel, PlayerPanel_Start);
        return;
    }
    if (zn::load8(c + kCurHold) && zn::load8(c + kCurDelay) != 0) {
        zn::store8(c + kCurDelay, zn::load8(c + kCurDelay) - 1u);
        return;
    }
    uint8_t* latch = latch_word(c);
    const uint16_t buttons = zn::load16(latch);
    if (!(buttons & (kPadLeft | kPadRight))) return;
    if (extra_player(c)) zn::store16(latch, buttons & ~(kPadLeft | kPadRight));
    zn::store8(c + kCurBusy, 1);
    next_state(panel, (buttons & kPadLeft) ? zn::fn_value(PlayerPanel_Left) : zn::fn_value(PlayerPanel_Right));
}

void PlayerPanel_Left_body(uint8_t* panel) {
    step(panel, Select_PrevFreeChar);
    next_state(panel, PlayerPanel_Input);
}

void PlayerPanel_Right_body(uint8_t* panel) {
    step(panel, Select_NextFreeChar);
    next_state(panel, PlayerPanel_Input);
}

// Start: a player with a character confirms it, one without joins.
void PlayerPanel_Start_body(uint8_t* panel) {
    uint8_t* c = cursor(panel);
    const uint16_t window[4] = {zn::load16(g_TextWinTop), zn::load16(g_TextWinLeft), zn::load16(g_TextWinBottom),
                                zn::load16(g_TextWinRight)};
    zn::store16(g_TextWinTop, 3);
    zn::store16(g_TextWinLeft, 5);
    zn::store16(g_TextWinBottom, 22);
    zn::store16(g_TextWinRight, 34);
    const int player = player_of(c);
    if (opt_players <= 2) {
        uint8_t* own = sel::cursor_of(player == 2 ? 2 : 1);
        if (zn::load8(own + kCurChar) != kNoChar) {
            zn::store8(own + kCurReady, 1);
            zn::store16(kTextColumn, player == 2 ? 24 : 5);
            zn::store16(kTextRow, 22);
            Text_Print(zn::host(player == 2 ? kRomReadyP2 : kRomReadyP1), player == 2 ? 3 : 2);
        } else {
            join(c);
        }
    } else if (zn::load8(c + kCurChar) == kNoChar) {
        join(c);
    } else {
        zn::store8(c + kCurReady, 1);
        P34_DrawJoinPrompt(player, 1);
    }
    if (zn::load8(c + kCurChange) == 0) zn::store8(c + kCurBusy, 0);
    zn::store16(g_TextWinTop, window[0]);
    zn::store16(g_TextWinLeft, window[1]);
    zn::store16(g_TextWinBottom, window[2]);
    zn::store16(g_TextWinRight, window[3]);
    next_state(panel, PlayerPanel_Input);
}
