// A new game and the players: both players out of the game with their
// lives, the first scene; a player record turned into one of the seven
// characters; players joining while the Siberia stage lets them; the
// players placed at a level's start; player 2 turned against player 1; the
// VRAM tiles a player's art needs.
#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/scopes.h"
#include "game/players/player_data.h"
#include "runner/options/options.h"
#include "runner/options/options_shared.h"
#include "runner/state/state_registry.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

int32_t start_char_pending = 0;

void levels_register_state() { state_add_extra(&start_char_pending, sizeof start_char_pending); }

namespace {

using m68k::sx16;

constexpr uint32_t kCharacters[] = {kRomBrunok, kRomOptrel, kRomTessan, kRomPorvine, kRomMindra, kRomVarko, kRomFerrox};
using SpawnFn = void (*)();

bool lives_spent() { return opt_lives != -1; }

void reset_player(uint8_t* health_var, uint8_t* char_index, uint8_t* record, uint8_t* lives) {
    zn::store16(health_var, 0);
    zn::store8(char_index, 255);
    zn::store32(record + kObjClass, 0);
    zn::store16(record + kObjStateWord, 0);
    zn::store16(lives, opt_lives > 0 ? static_cast<uint32_t>(opt_lives) : 9u);
}

// Whether a scene's name begins as the briefing scenes' names do (the first
// two characters of the first briefing's name).
// A scene with no name (an empty entry) reads the bytes at address 0, as
// the cartridge did: the names are compared by game address, byte by byte.
bool is_briefing(int32_t scene) {
    const auto name = [](int32_t index) { return zn::load32(g_SceneTable + kSceneEntryBytes * index); };
    const auto byte = [](uint32_t address) { return zn::load8(zn::host(address)); };
    const uint32_t briefing = name(zn::load8(g_ScnCognaraTarnids));
    const uint32_t own = name(scene);
    return byte(own) == byte(briefing) && byte(own + 1) == byte(briefing + 1);
}

// Spawns a player as character d: the character's own spawn routine, Ferrox
// directly, and Varko for anything else.
void spawn_as(int32_t d, const SpawnFn (&spawns)[6], uint8_t* player) {
    if (d >= 0 && d < 6) {
        spawns[d]();
    } else if (d == kFerroxIndex) {
        Player_Spawn(kRomFerrox, player);
    } else {
        spawns[5]();
    }
}

const SpawnFn kP1Spawns[6] = {Player_SpawnP1Brunok, Player_SpawnP1Optrel, Player_SpawnP1Tessan,
                              Player_SpawnP1Porvine, Player_SpawnP1Mindra, Player_SpawnP1Varko};
const SpawnFn kP2Spawns[6] = {Player_SpawnP2Brunok, Player_SpawnP2Optrel, Player_SpawnP2Tessan,
                              Player_SpawnP2Porvine, Player_SpawnP2Mindra, Player_SpawnP2Varko};

int32_t random_char_except(int32_t other) {
    int32_t d;
    do d = Rand_Next() % 6;
    while (d == other);
    return d;
}

// A player at the level's start: created at (x, y) with its carried health,
// raised to full, or left out of play without health.
void start_player(uint8_t* player, const uint8_t* carried, uint8_t number, int16_t x, int16_t y) {
    const int32_t h = sx16(zn::load16(carried));
    if (h == 0) {
        zn::store16(player + kObjStateWord, 0);
        zn::store16(player + kObjHealth, 0);
        return;
    }
    call_routine(class_routine(player, kClassCreate), player, int32_t{x} * 256, int32_t{y} * 256, 0u);
    zn::store16(player + kObjHealth, static_cast<uint16_t>(std::max<int32_t>(h, kStartHealth)));
    call_routine(class_routine(player, kClassActivate), player);
    zn::store8(player + kPlayerNumber, number);
}

}  // namespace

void Game_NewGame_body() {
    reset_player(g_P1Health, g_P1CharIndex, g_Player1, g_P1Lives);
    reset_player(g_P2Health, g_P2CharIndex, g_Player2, g_P2Lives);
    if (opt_players > 2) P34_NewGame();
    const int32_t first = options_start_scene(zn::load8(g_ScnSiberiaB1));
    zn::store16(g_SceneIndex, static_cast<uint32_t>(first));
    start_char_pending = opt_start_char != 0 && first > 0 ? 1 : 0;
    // A late start goes through the player select first, unless it is at a
    // briefing or the scene right after one.
    if (first > 0 && !is_briefing(first) && !is_briefing(first - 1)) {
        zn::store16(g_ResumeSceneIndex, static_cast<uint32_t>(first));
        zn::store16(g_SceneIndex, zn::load8(g_ScnPlayerSelect));
    }
    zn::store8(g_SceneIndexSet, 1);
}

void Player_Spawn_body(uint32_t record, uint8_t* player) {
    uint8_t* other = player == g_Player1 ? g_Player2 : g_Player1;
    uint32_t x, y;
    if (obj_in_play(player)) {
        x = zn::load32(player + kObjX);
        y = zn::load32(player + kObjY);
        call_routine(class_routine(player, kClassExpire), player);
        zn::store32(player + kObjClass, record);
    } else {
        zn::store32(player + kObjClass, record);
        if (obj_in_play(other)) {
            x = zn::load32(other + kObjX);
            y = zn::load32(other + kObjY);
        } else {
            x = static_cast<uint32_t>((sx16(zn::load16(g_CameraX)) + 160) * 256);
            y = static_cast<uint32_t>((sx16(zn::load16(g_CameraY)) + 110) * 256);
        }
    }
    if (zn::load8(g_InLevelLoop)) {
        call_routine(zn::load32(zn::host(record) + kClassCreate), player, x, y, 0u);
        zn::store16(player + kObjHealth, kStartHealth);
        call_routine(zn::load32(zn::host(record) + kClassActivate), player);
        if (obj_in_play(other) && (zn::load8(other + kObjSpriteFlags) & kSpriteOnTop))
            zn::or8(player + kObjSpriteFlags, kSpriteOnTop);
    }
    zn::store8(player + kPlayerNumber, player == g_Player1 ? 0 : 1);
}

void Player_SpawnP1Brunok_body() { Player_Spawn(kRomBrunok, g_Player1); }
void Player_SpawnP1Varko_body() { Player_Spawn(kRomVarko, g_Player1); }
void Player_SpawnP1Mindra_body() { Player_Spawn(kRomMindra, g_Player1); }
void Player_SpawnP1Porvine_body() { Player_Spawn(kRomPorvine, g_Player1); }
void Player_SpawnP1Tessan_body() { Player_Spawn(kRomTessan, g_Player1); }
void Player_SpawnP1Optrel_body() { Player_Spawn(kRomOptrel, g_Player1); }
void Player_SpawnP2Brunok_body() { Player_Spawn(kRomBrunok, g_Player2); }
void Player_SpawnP2Varko_body() { Player_Spawn(kRomVarko, g_Player2); }
void Player_SpawnP2Mindra_body() { Player_Spawn(kRomMindra, g_Player2); }
void Player_SpawnP2Porvine_body() { Player_Spawn(kRomPorvine, g_Player2); }
void Player_SpawnP2Tessan_body() { Player_Spawn(kRomTessan, g_Player2); }
void Player_SpawnP2Optrel_body() { Player_Spawn(kRomOptrel, g_Player2); }

int32_t Player_CharIndexOfRecord_body(uint32_t record) {
    for (int32_t i = 0; i < 7; ++i)
        if (record != 0 && kCharacters[i] == record) return i;
    return -1;
}

uint8_t Player_JoinP1_body() {
    const int32_t a = sx16(static_cast<uint16_t>(Player_CharIndexOfRecord(zn::load32(g_Player1 + kObjClass))));
    const int32_t b = sx16(static_cast<uint16_t>(Player_CharIndexOfRecord(zn::load32(g_Player2 + kObjClass))));
    if (zn::load8(g_SiberiaIntro) == 0) return 0;
    int32_t d = a;
    if (d == -1) d = opt_start_char != 0 ? opt_start_char - 1 : random_char_except(b);
    zn::store16(g_P1Health, kStartHealth);
    spawn_as(d, kP1Spawns, g_Player1);
    zn::store8(g_P1CharIndex, static_cast<uint32_t>(d));
    if (lives_spent()) zn::store16(g_P1Lives, zn::load16(g_P1Lives) - 1u);
    return 1;
}

uint8_t Player_JoinP2_body() {
    const int32_t a = sx16(static_cast<uint16_t>(Player_CharIndexOfRecord(zn::load32(g_Player1 + kObjClass))));
    const int32_t b = sx16(static_cast<uint16_t>(Player_CharIndexOfRecord(zn::load32(g_Player2 + kObjClass))));
    if (zn::load8(g_SiberiaIntro) == 0) return 0;
    int32_t d = b;
    if (d == -1) {
        d = random_char_except(a);
        if (opt_players > 2) d = P34_PickFreeChar(static_cast<int16_t>(d), static_cast<int16_t>(a));
    }
    zn::store16(g_P2Health, kStartHealth);
    spawn_as(d, kP2Spawns, g_Player2);
    zn::store8(g_P2CharIndex, static_cast<uint32_t>(d));
    if (lives_spent()) zn::store16(g_P2Lives, zn::load16(g_P2Lives) - 1u);
    return 1;
}

// Player 2 against player 1: its hit nodes move from the players' lists to
// the enemies' and it takes the enemies' palette line.
void Player_P2AsEnemy_body() {
    if (!obj_in_play(g_Player1) || !obj_in_play(g_Player2)) return;
    Coll_HitListRemove(zn::load_ptr(g_Player2 + kObjAttackNode), g_HitListPlayerAtk);
    zn::store32(g_Player2 + kObjAttackNode, 0);
    Coll_HitListRemove(zn::load_ptr(g_Player2 + kObjBodyNode), g_HitListPlayerBody);
    zn::store32(g_Player2 + kObjBodyNode, 0);
    zn::store_addr32(g_Player2 + kObjAttackNode, Coll_HitListAdd(g_Player2, g_HitListEnemyAtk));
    zn::store_addr32(g_Player2 + kObjBodyNode, Coll_HitListAdd(g_Player2, g_HitListEnemyBody));
    zn::or8(g_Player2 + kObjSpriteFlags, kP2AsEnemyPalette);
}

// The VRAM tiles to reserve per player: the largest art of any character,
// counting the pieces that a character shows together.
uint16_t Player_MaxTileCount_body() {
    StackRecord record(20);
    uint8_t* scratch = record.host();
    const auto count = [scratch](uint32_t def) {
        return static_cast<int32_t>(Spr_InitRecord(scratch, 1, zn::host(def), -1, 0, 0, 0));
    };
    const int32_t sizes[] = {
        count(0x1841FE) + count(0x18DF2C), count(0x197C44),      count(0x1A3654),      count(0x1BA020) + 16,
        count(0x1C0CF4) + 16,              count(0x1C3B80) + 16, count(0x1A7CC6),      count(0x1B0A56),
        count(0x1B494A),                   count(0x14F99E),      count(0x145862),      count(0x152CEA),
        count(0x1D075E) + 13,              count(0x1D6C3A) + 13, count(0x1DB59C) + 13, count(0x1E3C74) + 52,
    };
    int32_t most = 0;
    for (int32_t s : sizes) most = std::max(most, s);
    return static_cast<uint16_t>(most);
}

// The players at the level's start, at (x, y) in pixels or at player 1's
// start record; players 1 and 2 at the same place.
void Level_StartPlayers_body(int16_t x, int16_t y) {
    if (const uint32_t rec = zn::load32(g_P1StartRec)) {
        x = static_cast<int16_t>(zn::load16(zn::host(rec) + 2));
        y = static_cast<int16_t>(zn::load16(zn::host(rec) + 4));
        zn::store32(g_P1StartRec, 0);
    }
    if (zn::load32(g_P2StartRec)) zn::store32(g_P2StartRec, 0);
    start_player(g_Player1, g_P1Health, 0, x, y);
    start_player(g_Player2, g_P2Health, 1, x, y);
    // Players 3 and 4 run player 2's start inside their own contexts, 30
    // pixels apart to the right of players 1 and 2.
    for (int n = 3; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (zn::load16(p34_context(n) + kCtxHealth) == 0) {
            zn::store16(player + kObjStateWord, 0);
            zn::store16(player + kObjHealth, 0);
            continue;
        }
        PlayerContextScope scope(static_cast<uint32_t>(n));
        start_player(player, g_P2Health, 1, static_cast<int16_t>(x + 30 * (n - 1)), y);
    }
    zn::store8(g_HudDirty, 1);
}
