// The character kit for the player and enemy tests: the Player class record
// over a root class, character classes over the Player whose slots name the
// Player's routines or fixture routines, PlayerParams records, players placed
// in their records, pad words per player and a fixture camera whose class
// slots record their calls.
//
//   zt::put_player_class(zt::kKitRoot, {.create = kObjBaseCreate, .speed_step = fixture(0)});
//   zt::character_class().slot(kClassReady, fixture(1)).place(zt::kKitCharacter);
//   zt::PlayerParams().word(14, 0x40).place(zt::kKitParams);
//   uint8_t* p = zt::place_player(1, {.cls = zt::kKitCharacter, .x = 100, .y = 50});
//   zt::set_pads(1, {.held = 2});
//   zt::FixtureCamera camera(fx, fixture(8));   // before fx.install()
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/game_objects.h"

namespace zt {

// Cartridge places of the kit's records.
inline constexpr uint32_t kKitRoot = 0x230000;
inline constexpr uint32_t kKitCharacter = 0x230200;
inline constexpr uint32_t kKitParams = 0x231000;
inline constexpr uint32_t kKitCameraClass = 0x230400;
inline constexpr uint32_t kKitCameraObject = 0xFF9000;  // work RAM
inline constexpr uint32_t kObjBaseCreate = 0x15DCC4;    // the engine's base create

// The Player class record at $1131A0 (its slots naming the Player's own
// routines) and the root class under it.
struct RootClass {
    uint32_t create = kObjBaseCreate;  // +18
    uint32_t setup = 0;                // +10: spawn-record set-up
    uint32_t speed_step = 0;           // +78
    uint32_t per_frame = 0;            // +74
};
void put_player_class(uint32_t root_address, const RootClass& root);

// A character class over the Player record: size, set-up, create, start,
// out of play, per-frame, draw and rejoin routines are the Player's; the
// other slots are 0 until set.
ClassRecord character_class();

// The Climber record at $11329A over the Player record, and a climbing
// character's record over the Climber (place it at Brunok's $11339A,
// Porvine's $113496, Mindra's $11359A or Varko's $11369A): the Player's
// routines and the Climber's size, create, grab test (+150), rejoin (+158)
// and segment test (+242).
void put_climber_class();
ClassRecord climber_class();

// A PlayerParams record (ROM): signed words and bytes at their offsets.
class PlayerParams {
public:
    PlayerParams& word(uint32_t offset, int16_t value);
    PlayerParams& byte(uint32_t offset, uint8_t value);
    uint32_t place(uint32_t address) const;

private:
    std::vector<std::pair<uint32_t, int32_t>> words_, bytes_;
};

// Player n's record (1 g_Player1, 2 g_Player2, 3 $FE0000, 4 $FE0100).
uint8_t* player_record(int n);
// A player in its record: the object's fields, its PlayerParams (+140),
// its player number byte +157 (0 for player 1, 1 otherwise), its player
// flags (+144), no draw node and no hit nodes.
struct PlayerSetup {
    GameObject object;
    uint32_t params = kKitParams;
    uint32_t flags = 0;
};
uint8_t* place_player(int n, const PlayerSetup& setup);

// Pad words of player 1 or 2 (players 3 and 4 use player 2's).
struct Pads {
    uint16_t held = 0, pressed = 0, released = 0, latch = 0;
};
void set_pads(int n, const Pads& pads);
Pads pads_of(int n);

// The camera object at kKitCameraObject named by g_Camera, of a class at
// kKitCameraClass whose slots +38, +42, +46, +50 (one argument) and +54
// (seven) are fixture routines from `first` on, 16 bytes apart, and +30
// (five: the one-player window) and +58 (one: the end of a pan) at first
// + 8 and first + 24, between them; calls are read from the
// FixtureRoutines the camera was added to.
class FixtureCamera {
public:
    FixtureCamera(FixtureRoutines& fx, uint32_t first);
    uint32_t routine(uint32_t slot) const {
        if (slot == 30) return first_ + 8;
        if (slot == 58) return first_ + 24;
        return first_ + (slot - 38) / 4 * 16;
    }
    uint8_t* object() const;
    void set_flags(uint16_t flags) const;

private:
    uint32_t first_;
};

}  // namespace zt
