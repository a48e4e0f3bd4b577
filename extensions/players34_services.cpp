// The players-3/4 services: the answers and per-frame chores with which the
// game's two-player routines reach players 3 and 4 (whose record is whose,
// who owns an object, whom to aim at, who is nearest, how many are in
// play, the extra pads and sprite lists, and the extra players' twins of a
// few things the game does for players 1 and 2).
//
// Every loop over players runs from 1 (or 3 for the extra players) up to
// the option `players`, so with two players none of them looks past
// player 2.
#include <cstdlib>
#include <initializer_list>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"
#include "game/players/player_data.h"
#include "game/players/stage_music_routines.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

uint16_t g_ExtraPadWords[2];

namespace {


int last_player() { return opt_players; }

bool in_play(const uint8_t* player) { return obj_in_play(player); }

// The first extra player in play, or 0.
int first_extra_in_play() {
    for (int n = 3; n <= last_player(); ++n)
        if (in_play(p34_record(n))) return n;
    return 0;
}

uint32_t players_12_mask() { return (in_play(g_Player2) ? 2u : 0u) | (in_play(g_Player1) ? 1u : 0u); }

}  // namespace

uint8_t* P34_PlayerRecord(int n) {
    switch (n) {
        case 1: return g_Player1;
        case 2: return g_Player2;
        case 3: return g_Player3;
        default: return g_Player4;
    }
}

// Players 3 and 4 by their records; any other object by the owner byte of
// its slot, for addresses that start one of the table's ordinary slots.
uint16_t P34_PlayerOfObject(const uint8_t* object) {
    if (object == g_Player3.host()) return 3;
    if (object == g_Player4.host()) return 4;
    if (opt_players <= 2) return 0;
    const uint32_t storage = zn::load32(g_ObjStorage);
    if (storage == 0 || !object) return 0;
    const int32_t at = zn::detail::ram_offset(object);
    if (at < 0) return 0;
    const uint32_t offset = static_cast<uint32_t>(at) - (storage & 0xFFFF);
    const uint32_t slots = (zn::load16(g_ObjCount) - 2u) & 0xFFFF;
    if (offset >= slots * kObjSlotBytes || offset % kObjSlotBytes != 0) return 0;
    return static_cast<uint16_t>(zn::load8(g_P34ObjOwner.host() + offset / kObjSlotBytes + 2));
}

void P34_SetObjectOwner(const uint8_t* object) {
    zn::store8(g_P34ObjOwner.host() + zn::load8(object + kObjIndex), zn::load16(g_P34State.host() + kP34Active));
}

uint8_t* P34_TargetPlayer() {
    if (in_play(g_Player1)) return g_Player1;
    if (in_play(g_Player2)) return g_Player2;
    if (const int n = first_extra_in_play()) return p34_record(n);
    return g_Player2;
}

// The sum of the horizontal and vertical distances; a later player at the
// same distance wins.
uint8_t* P34_NearestPlayer(int32_t x, int32_t y) {
    uint8_t* nearest = nullptr;
    int64_t best = 0;
    for (int n = 1; n <= last_player(); ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!in_play(player)) continue;
        const int64_t d =
            std::llabs(int64_t{zn::s32(player + kObjX)} - x) + std::llabs(int64_t{zn::s32(player + kObjY)} - y);
        if (!nearest || d <= best) {
            nearest = player;
            best = d;
        }
    }
    return nearest;
}

uint16_t P34_OtherPlayers(const uint8_t* player, uint8_t** list) {
    uint16_t count = 0;
    for (int n = 1; n <= last_player(); ++n) {
        uint8_t* other = P34_PlayerRecord(n);
        if (other != player && in_play(other)) list[count++] = other;
    }
    return count;
}

uint8_t* P34_FirstInPlay() {
    for (int n = 1; n <= last_player(); ++n)
        if (in_play(P34_PlayerRecord(n))) return P34_PlayerRecord(n);
    return nullptr;
}

int P34_PlayersBounds(int16_t* min_x, int16_t* max_x, int16_t* min_y, int16_t* max_y) {
    int count = 0;
    for (int n = 1; n <= last_player(); ++n) {
        const uint8_t* player = P34_PlayerRecord(n);
        if (!in_play(player)) continue;
        const auto x = static_cast<int16_t>(zn::load32(player + kObjX) >> 8);
        const auto y = static_cast<int16_t>(zn::load32(player + kObjY) >> 8);
        if (count == 0 || x < *min_x) *min_x = x;
        if (count == 0 || x > *max_x) *max_x = x;
        if (count == 0 || y < *min_y) *min_y = y;
        if (count == 0 || y > *max_y) *max_y = y;
        ++count;
    }
    return count;
}

uint16_t P34_CountInPlay() {
    uint16_t count = 0;
    for (int n = 3; n <= last_player(); ++n)
        if (in_play(p34_record(n))) ++count;
    return count;
}

uint16_t P34_CountInPlayCapped(int count) {
    for (int n = 3; n <= last_player(); ++n)
        if (Player_SoundCharId(p34_record(n)) != 0) ++count;
    return static_cast<uint16_t>(count >= 3 ? 2 : count);
}

uint8_t p34_player_character(int n) {
    if (n > last_player()) return 0;
    return static_cast<uint8_t>(Player_SoundCharId(p34_record(n)));
}

uint8_t P34_AnyAlive() {
    for (int n = 3; n <= last_player(); ++n)
        if (zn::s16(p34_record(n) + kObjHealth) > 0) return 1;
    return 0;
}

void P34_ClearHealth() {
    for (int n = 3; n <= last_player(); ++n)
        if (in_play(p34_record(n))) zn::store16(p34_record(n) + kObjHealth, 0);
}

// The third choice after players 1 and 2 of the objects that copy a
// player's front bit.
uint16_t P34_InheritPlayerBit(uint8_t* flags, int clear) {
    const int n = first_extra_in_play();
    if (n == 0) return 0;
    if (zn::load8(p34_record(n) + kObjSpriteFlags) & kSpriteDrawKey)
        zn::or8(flags, kSpriteDrawKey);
    else if (clear != 0)
        zn::and8(flags, static_cast<uint8_t>(~kSpriteDrawKey));
    return 1;
}

void P34_SetPlayerBit(int set, int redraw) {
    for (int n = 3; n <= last_player(); ++n) kit::set_player_front(p34_record(n), set != 0, redraw != 0);
}

void P34_ShiftPlayersX(int16_t n, int16_t limit) {
    for (int p = 3; p <= last_player(); ++p) kit::shift_player_left(p34_record(p), n, limit);
}

// The host's pad word (PadWords: X, Y, Z at bits 8-10) as the pad port
// gives a six-button pad (Z, Y, X at bits 8-10, bit 14 set).
uint16_t P34_ReadPad(int n) {
    if (n != 3 && n != 4) return 0;
    const uint32_t w = g_ExtraPadWords[n - 3];
    const uint32_t z = (w >> 10) & 1, y = (w >> 9) & 1, x = (w >> 8) & 1, mode = (w >> 11) & 1;
    return static_cast<uint16_t>((w & 0xFF) | z << 8 | y << 9 | x << 10 | mode << 11 | 0x4000);
}

uint16_t P34_StartPressed() {
    for (int n = 3; n <= last_player(); ++n)
        if (zn::load16(p34_context(n) + kCtxPadPressed) & kStartButton) return static_cast<uint16_t>(n);
    return 0;
}

// Each extra player's own list opened for the frame inside its context
// (set up first when its fixed chain is not in place).
void P34_StartSpriteLists() {
    for (int n = 3; n <= last_player(); ++n) {
        kit::ExtraPlayerScope scope(n);
        const SpriteList list = sprite_list();
        if (zn::load8(list.entry(list.cap + 1) + kEntryLink) != 0 || zn::load8(list.entry(list.cap) + kEntryLink) != list.cap)
            Spr_InitTable();
        Spr_BeginFrame();
    }
}

void P34_CloseSpriteLists() {
    for (int n = 3; n <= last_player(); ++n) {
        kit::ExtraPlayerScope scope(n);
        Spr_EndFrame();
    }
}

uint8_t P34_AliveMaskChanged() { return players_12_mask() != zn::load8(g_P34AliveMask) ? 1 : 0; }

void P34_StoreAliveMask() { zn::store8(g_P34AliveMask, players_12_mask()); }

uint8_t* P34_ContextOf(const uint8_t* object) {
    const uint32_t n = zn::load8(object + 63);
    return n == 3 || n == 4 ? p34_context(static_cast<int>(n)) : nullptr;
}
