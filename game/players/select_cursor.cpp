// The rules the player select's loop and objects share: where a cursor's
// icon sits, which characters are free, when everyone is ready, and the
// icon sprites themselves.
#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/sprite_list.h"
#include "game/players/player_select_calls.h"
#include "game/players/player_select_data.h"
#include "game/players/player_select_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

// Characters on offer this time (six without Ferrox, else seven).
int16_t pool_count() { return static_cast<int16_t>(zn::load16(kIconCount)); }

// A character no cursor holds: neither player 1's nor player 2's, and no
// extra player's while the extra cursors take part.
bool is_free(int16_t c) {
    for (uint8_t* cursor : {sel::cursor_of(1), sel::cursor_of(2)})
        if (zn::load8(cursor + kCurChar) == static_cast<uint8_t>(c)) return false;
    return P34_CharFree(c) != 0;
}

}  // namespace

namespace sel {

uint8_t* cursor_of(int player) {
    if (player == 1) return zn::load_ptr(kP1Cursor);
    if (player == 2) return zn::load_ptr(kP2Cursor);
    return g_P34Selectors.host() + kCursorBytes * static_cast<uint32_t>(player - 3);
}

int cursors_in_play() { return opt_players > 2 ? opt_players : 2; }

bool anyone_busy() {
    return zn::load8(cursor_of(1) + kCurBusy) || zn::load8(cursor_of(2) + kCurBusy) ||
           (opt_players > 2 && P34_AnySelectorBusy());
}

}  // namespace sel

void Select_PutIcon_body(uint16_t n, int16_t x, int16_t y, uint16_t palette, uint8_t priority) {
    const uint16_t base = zn::load16(kIconFirstTile);
    const uint16_t flags = static_cast<uint16_t>(palette << 13 | (priority ? 0x8000 : 0));
    if (static_cast<int16_t>(n) < 7)
        sprite_append(static_cast<uint16_t>(y + 128), 11, static_cast<uint16_t>((base + 12 * n) | flags),
                      static_cast<uint16_t>(x + 128));
    else
        sprite_append(static_cast<uint16_t>(y + 126), 15, static_cast<uint16_t>((base + 16 * n - 28) | flags),
                      static_cast<uint16_t>(x + 124));
}

void Select_DrawIcons_body() {
    const uint8_t* pairs = zn::load_ptr(kIconPositions);
    for (int16_t k = 0; k < pool_count(); ++k)
        Select_PutIcon(static_cast<uint16_t>(k), static_cast<int16_t>(zn::load8(pairs + 2 * k)),
                       static_cast<int16_t>(zn::load8(pairs + 2 * k + 1)), 1, 0);
}

// A cursor on a character of the pool sits on its icon; any other value
// parks it off the screen and leaves it without a character.
void SelectCursor_Place_body(uint8_t* cursor) {
    const int16_t c = m68k::sx8(zn::load8(cursor + kCurChar));
    if (c >= 0 && c < pool_count()) {
        const uint8_t* pair = zn::load_ptr(kIconPositions) + 2 * c;
        zn::store16(cursor + kCurIconX, zn::load8(pair));
        zn::store16(cursor + kCurIconY, zn::load8(pair + 1));
    } else {
        zn::store16(cursor + kCurIconX, static_cast<uint16_t>(kParked));
        zn::store16(cursor + kCurIconY, static_cast<uint16_t>(kParked));
        zn::store8(cursor + kCurChar, kNoChar);
    }
}

void SelectCursor_TakeNext_body(uint8_t* cursor) {
    zn::store8(cursor + kCurChar, zn::load8(cursor + kCurRequest));
    zn::store8(cursor + kCurChange, 0);
    SelectCursor_Place(cursor);
}

// The scans go round the pool from the character next to c; c itself
// comes back when nothing else is free, and -1 stays -1.
int16_t Select_PrevFreeChar_body(int16_t c) {
    if (c == -1) return -1;
    for (int16_t d = static_cast<int16_t>(c - 1); d >= 0; --d)
        if (is_free(d)) return d;
    for (int16_t d = static_cast<int16_t>(pool_count() - 1); d > c; --d)
        if (is_free(d)) return d;
    return c;
}

int16_t Select_NextFreeChar_body(int16_t c) {
    if (c == -1) return -1;
    for (int16_t d = static_cast<int16_t>(c + 1); d < pool_count(); ++d)
        if (is_free(d)) return d;
    for (int16_t d = 0; d < c; ++d)
        if (is_free(d)) return d;
    return c;
}

int16_t Select_FirstFreeChar_body() {
    for (int16_t d = 0; d < pool_count(); ++d)
        if (is_free(d)) return d;
    return -1;
}

// Everyone who holds a character has confirmed it, and somebody has: the
// select ends two frames later.  With nobody confirmed it never ends.
void Select_CheckAllReady_body() {
    bool any_ready = false;
    for (int n = 1; n <= sel::cursors_in_play(); ++n) {
        const uint8_t* cursor = sel::cursor_of(n);
        const bool ready = zn::load8(cursor + kCurReady) != 0;
        if (zn::load8(cursor + kCurChar) != kNoChar && !ready) return;
        any_ready = any_ready || ready;
    }
    if (any_ready && zn::load16(g_SceneExitTimer) == 0) zn::store16(g_SceneExitTimer, 2);
}
