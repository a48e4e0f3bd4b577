// Players 3 and 4 in and out of the game: the new game, the characters
// and health carried from scene to scene, continues and drop-outs after a
// scene, and joining a running stage with Start.  These are the extra
// players' twins of the game's own rules for players 1 and 2.
//
// An extra player is out of the game with character 255 and health 0 in
// its context; its health and character travel in the context between
// scenes and its record holds them only while a scene runs.
#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

constexpr uint8_t kNoChar = 255;
constexpr uint32_t kCharacters[] = {kRomBrunok, kRomOptrel, kRomTessan, kRomPorvine, kRomMindra, kRomVarko, kRomFerrox};

bool lives_spent() { return opt_lives != -1; }

// The character index of a player's record, -1 for none.
int32_t char_of(const uint8_t* player) { return Player_CharIndexOfRecord(zn::load32(player + kObjClass)); }

void leave_game(uint8_t* context, uint8_t* player) {
    zn::store16(context + kCtxHealth, 0);
    zn::store8(context + kCtxCharIndex, kNoChar);
    zn::store32(player + kObjClass, 0);
    zn::store16(player + kObjStateWord, 0);
}

void spend_life(uint8_t* context) {
    if (lives_spent()) zn::store16(context + kCtxLives, zn::load16(context + kCtxLives) - 1u);
}

// Whether an extra player has character c.
bool taken_by_extra(int32_t c) {
    for (int n = 3; n <= opt_players; ++n)
        if (char_of(p34_record(n)) == c) return true;
    return false;
}

int32_t random_char() { return Rand_Next() % 6; }

}  // namespace

// Both extra players, whatever the option `players`: out of the game,
// with the option's lives (the game's own count and infinite both give 9).
void P34_NewGame() {
    for (int n = 3; n <= 4; ++n) {
        uint8_t* context = p34_context(n);
        leave_game(context, p34_record(n));
        zn::store16(context + kCtxLives, opt_lives >= 1 ? static_cast<uint32_t>(opt_lives) : 9u);
    }
    zn::store16(g_P34State.host() + kP34Ready, 1);
}

void P34_StoreCharacters() {
    for (int n = 3; n <= opt_players; ++n) {
        uint8_t* context = p34_context(n);
        uint8_t* player = p34_record(n);
        const bool has_health = zn::load16(context + kCtxHealth) != 0;
        zn::store8(context + kCtxCharIndex, has_health ? static_cast<uint32_t>(char_of(player)) : kNoChar);
        zn::store16(player + kObjStateWord, 0);
    }
}

void P34_RestoreHealth() {
    for (int n = 3; n <= opt_players; ++n) zn::store16(p34_record(n) + kObjHealth, zn::load16(p34_context(n) + kCtxHealth));
}

// After a scene: the health of each extra player with a character is
// carried; one without health continues with a life (health 1,792) or,
// with none left, drops out.
uint8_t P34_UpdateLives(uint8_t* has_health) {
    *has_health = 0;
    uint8_t survived = 0;
    for (int n = 3; n <= opt_players; ++n) {
        uint8_t* context = p34_context(n);
        uint8_t* player = p34_record(n);
        const bool has_char = zn::load8(context + kCtxCharIndex) != kNoChar;
        if (has_char) zn::store16(context + kCtxHealth, zn::load16(player + kObjHealth));
        if (zn::s16(context + kCtxHealth) > 0) {
            survived = 1;
        } else if (has_char) {
            if (zn::load16(context + kCtxLives) != 0) {
                spend_life(context);
                zn::store16(context + kCtxHealth, kStartHealth);
            } else {
                leave_game(context, player);
            }
        }
        if (zn::load16(context + kCtxHealth) != 0) *has_health = 1;
    }
    return survived;
}

// Player n comes back into the stage while joining is open: as its own
// character, or, without one, as a random one (never Ferrox) that no
// other player has.
uint8_t P34_SiberiaIntroSpawn(uint16_t n) {
    uint8_t* player = p34_record(n);
    uint8_t* context = p34_context(n);
    int32_t c = char_of(player);
    if (zn::load8(g_SiberiaIntro) == 0) return 0;
    if (c == -1) {
        const auto taken = [n](int32_t d) {
            if (d == char_of(g_Player1) || d == char_of(g_Player2)) return true;
            for (int other = 3; other <= opt_players; ++other)
                if (other != n && char_of(p34_record(other)) == d) return true;
            return false;
        };
        do c = random_char();
        while (taken(c));
    }
    zn::store16(context + kCtxHealth, kStartHealth);
    {
        kit::ExtraPlayerScope scope(n);
        Player_Spawn(kCharacters[c], player);
    }
    zn::store8(context + kCtxCharIndex, static_cast<uint32_t>(c));
    spend_life(context);
    return 1;
}

// Player 2's draw when it joins with three or four players: redrawn until
// neither player 1 nor an extra player has it.
int16_t P34_PickFreeChar(int16_t index, int16_t p1_index) {
    int32_t c = index;
    while (c == p1_index || taken_by_extra(c)) c = random_char();
    return static_cast<int16_t>(c);
}

int16_t P34_PlayerHealth(uint16_t n) { return zn::s16(p34_record(n) + kObjHealth); }

// The context's lives, or player 2's variable while n's context is in.
uint16_t P34_PlayerLives(uint16_t n) {
    if (zn::load16(g_P34State.host() + kP34Active) == n) return static_cast<uint16_t>(zn::load16(g_P2Lives));
    return static_cast<uint16_t>(zn::load16(p34_context(n) + kCtxLives));
}
