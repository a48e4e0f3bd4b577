// The player control tests' fixture: the character kit on the collision
// tests' fixture, with the pad masks of the game's default layout, the
// sound driver running (sounds are read from its log), the fixture camera,
// a character class whose action slots are fixture routines (each records
// its calls; the tests answer the tests among them) and a PlayerParams
// record with distinct numbers and one-frame animation scripts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "game/engine/engine_routines.h"
#include "game/engine/object_calls.h"
#include "game/players/player_control_data.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_routines.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/pad_script.h"
#include "tests/support/player_kit.h"
#include "tests/support/sound_log.h"

// Names of the control tests; the core tests' fixture has its own (pt).
namespace ctl {

using et::fixture;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
using zt::kPadA;
using zt::kPadB;
using zt::kPadC;
using zt::kPadDown;
using zt::kPadLeft;
using zt::kPadRight;
using zt::kPadUp;

// The fixture routine standing in a class slot, and the slot of one.
constexpr uint32_t slot_fx(uint32_t slot) { return fixture(100 + slot / 4); }
inline constexpr uint32_t kCameraFx = fixture(8);
inline constexpr uint32_t kSpeedStep = fixture(1);
inline constexpr uint32_t kHooks = fixture(2);
// The animation scripts of the PlayerParams entries (ROM): entry offset k's
// script at kAnimBase + 16 x k, one frame (k) that stops at its end.
inline constexpr uint32_t kAnimBase = 0x234000;
inline constexpr uint32_t anim_at(uint32_t entry) { return kAnimBase + 16 * entry; }

// The PlayerParams numbers of the tests.
inline constexpr int16_t kGravity = 0x40, kHeavyGravity = 0x90, kJumpSpeed = -0x600;

class ControlTest : public et::CollisionTest {
protected:
    void SetUp() override;
    // Slots whose fixture answers (the tests, landing, grab, second jump).
    std::map<uint32_t, uint32_t> answers;
    // The fixture routines installed, with the game's; `overrides` first.
    void install();
    // A player in its record: in play, on the ground or airborne, facing
    // right, state routine 0.
    uint8_t* player(int n, bool air = false);
    // The slot whose fixture was called last (0 when none), and the slot
    // whose fixture is the player's next state.
    uint32_t last_slot_called() const;
    static uint32_t state_slot(const uint8_t* p);
    static uint32_t state(const uint8_t* p) { return u32(p + kObjStateRoutine); }

    std::optional<zt::FixtureCamera> camera;
    std::optional<zt::SoundLog> sounds;
};

}  // namespace ctl
