// The sprite tests' fixture: the engine's fixture with the cartridge's
// sprite tables in the ROM image, two players, the main list, and the
// sprites-dropped count measured from the start of the test.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "runner/options/options.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/sprite_art.h"

namespace et {

inline constexpr uint32_t kMainList = 0xFFE226;
inline constexpr uint32_t kWideList = 0xFE1000;
inline constexpr uint32_t kSelector = 0xFE0280;

class SpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        opt_players = 2;
        zt::put_sprite_tables();
        dropped_before_ = p34_sprites_dropped();
    }
    void TearDown() override { opt_players = 2; }

    uint64_t dropped() const { return p34_sprites_dropped() - dropped_before_; }

    // A frame opened on a freshly linked list, with `appends` entries of
    // y = x = 200 + i already appended.
    static void open_frame(uint32_t appends = 0) {
        Spr_InitTable();
        Spr_BeginFrame();
        for (uint32_t i = 0; i < appends; ++i) append(200 + i);
    }
    static void append(uint32_t marker) {
        sprite_append(static_cast<uint16_t>(marker), 0, 0, static_cast<uint16_t>(marker));
    }

private:
    uint64_t dropped_before_ = 0;
};

}  // namespace et
