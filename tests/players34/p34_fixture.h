// The players-3/4 tests' fixture: the object tests' fixture (sprite tables,
// timers, draw list, hit lists) with the option `players` chosen by the
// test, and helpers that put the four players in or out of play.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_data.h"
#include "game/engine/levels_data.h"
#include "runner/options/options.h"
#include "tests/game_engine/object_fixture.h"

namespace p34t {

using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

class P34Test : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        opt_players = 4;
    }
    void TearDown() override {
        opt_players = 2;
        opt_lives = 0;
        ObjectTest::TearDown();
    }
    static uint8_t* record(int n) { return P34_PlayerRecord(n); }
    // Player n in play as a character at (x, y) in whole pixels.
    static uint8_t* in_play(int n, uint32_t character = kRomBrunok, int32_t x = 0, int32_t y = 0) {
        uint8_t* p = record(n);
        set32(p + kObjClass, character);
        set16(p + kObjStateWord, 0x8000);
        set32(p + kObjX, static_cast<uint32_t>(x * 256));
        set32(p + kObjY, static_cast<uint32_t>(y * 256));
        return p;
    }
    static uint32_t active() { return u16(g_P34State.host() + kP34Active); }
    static uint32_t depth() { return u16(g_P34State.host() + kP34Depth); }
};

}  // namespace p34t
