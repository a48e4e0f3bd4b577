// The player select's fixture: the effect pools' fixture (sprite tables,
// objects, the sound driver's log, a fresh heap, A7 set) with the select's
// cartridge data in the ROM image (the two icon position lists, the labels
// and lives texts), player 1's and player 2's cursors where the select puts
// them and the variables that name them, and panel and chooser class
// records whose parent is the root class.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/sprite_routines.h"
#include "game/players/interlude_text_routines.h"
#include "game/players/player_select_data.h"
#include "game/players/player_select_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"

namespace pst {

using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

// The characters' select frames: frame table and frame.
inline constexpr std::pair<uint32_t, int> kSelectFrames[7] = {{0x18434E, 8}, {0x1E3C74, 9}, {0x1D075E, 19}, {0x1A7CC6, 6},
                                                               {0x1BA020, 3}, {0x197C44, 8}, {0x145862, 5}};

// The cartridge's initial stack pointer in these tests, and the cursors below it.
inline constexpr uint32_t kInitialSp = 0x00FFFF00;
inline constexpr uint32_t kCursor1 = 0xFFFF00 - kCursorFrameBelowSp;
inline constexpr uint32_t kCursor2 = kCursor1 + kCursorBytes;
inline constexpr uint32_t kRootRecord = 0x200000;   // the select classes' parent
inline constexpr uint32_t kIconTile = 1000;         // g_SceneVar3B10
// Icon positions: character k at (20 + 30k, 40 + k).
inline uint8_t icon_x(int k) { return static_cast<uint8_t>(20 + 30 * k); }
inline uint8_t icon_y(int k) { return static_cast<uint8_t>(40 + k); }

class SelectTest : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        opt_players = 2;
        opt_lives = 0;
        opt_ferrox = 0;
        opt_select_idles = 0;
        et::rom_put(kRomStackTop, {0x00, 0xFF, 0xFF, 0x00});
        put_positions(kRomPositionsAll, 7);
        put_positions(kRomPositionsSix, 6);
        put_text(kRomLivesP1, "P1x");
        put_text(kRomLivesP2, "P2x");
        use_pool(7);
        set16(g_SceneVar3B10, kIconTile);
        set32(g_SceneVar3B28, kCursor1);
        set32(g_SceneVar3B2C, kCursor2);
        for (int n = 1; n <= 2; ++n) {
            uint8_t* c = cursor(n);
            for (uint32_t i = 0; i < kCursorBytes; ++i) set8(c + i, 0);
            set8(c + kCurChar, kNoChar);
            set8(c + kCurRequest, kNoChar);
            set8(c + kCurPlayer, static_cast<uint32_t>(n));
            set8(c + kCurIcon, static_cast<uint32_t>(n + 6));
        }
        for (int n = 3; n <= 4; ++n) {
            uint8_t* c = cursor(n);
            for (uint32_t i = 0; i < kCursorBytes; ++i) set8(c + i, 0);
            set8(c + kCurChar, kNoChar);
            set8(c + kCurRequest, kNoChar);
            set8(c + kCurPlayer, static_cast<uint32_t>(n));
            set8(c + kCurIcon, static_cast<uint32_t>(n + 4));
            set8(p34_context(n) + kCtxCharIndex, kNoChar);
        }
    }
    void TearDown() override {
        opt_players = 2;
        opt_lives = 0;
        opt_ferrox = 0;
        opt_select_idles = 0;
        EffectsTest::TearDown();
    }

    static uint8_t* cursor(int n) {
        if (n == 1) return zn::host(kCursor1);
        if (n == 2) return zn::host(kCursor2);
        return g_P34Selectors.host() + kCursorBytes * static_cast<uint32_t>(n - 3);
    }
    static void use_pool(int count) {
        const uint32_t list = count == 7 ? kRomPositionsAll : kRomPositionsSix;
        set16(g_SceneVar3B0E, static_cast<uint32_t>(count));
        set32(g_SceneVar3B30, list + 2);
    }
    static void put_positions(uint32_t at, int count) {
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(count), 0};
        for (int k = 0; k < count; ++k) {
            bytes.push_back(icon_x(k));
            bytes.push_back(icon_y(k));
        }
        et::rom_put(at, bytes);
    }
    static void put_text(uint32_t at, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        et::rom_put(at, bytes);
    }
    // A player's cursor on a character (placed on its icon).
    static void hold(int n, uint8_t c, bool ready = false) {
        set8(cursor(n) + kCurChar, c);
        set8(cursor(n) + kCurReady, ready ? 1 : 0);
        SelectCursor_Place(cursor(n));
    }
    // The select's extra cursors take part (P34State selecting).
    static void selecting(bool on) { set16(g_P34State.host() + kP34Selecting, on ? 1 : 0); }

    // The characters' select frames (18 x 16 pixels, box -8, -16 to 10, 0)
    // at their places, the portrait buffers and a scaler record, and both
    // players' cursors set up for portraits as the select does it.
    static void portraits() {
        for (const auto& [table, frame] : kSelectFrames) {
            zt::FrameTable art(24);
            for (int f = 0; f < frame; ++f) art.frame({});
            art.frame({.right = 10, .pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
            art.place(table);
        }
        set16(g_PlayerTiles, 4);
        set16(g_VramTileCursor, 200);
        const uint16_t tiles = Portrait_AllocBuffers();
        Scaler_ResetParams();
        for (int n = 1; n <= 4; ++n) {
            uint8_t* c = cursor(n);
            zn::copy32(c + kCurParams, g_ScaleParamsPtr);
            set16(c + kCurTiles, tiles);
            set16(c + kCurVramTile, 200u + 4u * static_cast<uint32_t>(n));
            set16(c + kCurPalette, 1);
        }
    }

    // The next two results of Rand_Next (its cartridge tables are zero
    // here, so it gives back the result before last).
    static void randoms(uint16_t first, uint16_t second) {
        set16(g_RandPrev2, first);
        set16(g_RandPrev, second);
    }

    // Runs an object's state routine once.
    static void run(uint8_t* obj) { call_routine(u32(obj + kObjStateRoutine), obj); }
};

}  // namespace pst
