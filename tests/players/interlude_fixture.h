// The interlude tests' fixture: the engine's fixture with the sound driver
// running (songs and pads go through the Z80's bus), the VDP in mode 5, the
// heap empty at its base, the sprite tables in the cartridge and the
// interlude's text window; readers of the text and picture name tables.
#pragma once

#include <cstdint>
#include <string>

#include "game/engine/frame_data.h"
#include "game/players/interlude_data.h"
#include "machine/machine_block.h"
#include "runtime/zarn2_globals.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/interlude_kit.h"
#include "tests/support/sprite_art.h"

namespace ilf {

class InterludeTest : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::start_sound_driver();
        et::vdp_mode5();
        zt::put_sprite_tables();
        et::set32(g_HeapTop, kHeapBase);
        window(3, 5, 22, 34);
        at(3, 5);
    }

    static void window(int top, int left, int bottom, int right) {
        et::set16(g_TextWinTop, static_cast<uint32_t>(top));
        et::set16(g_TextWinLeft, static_cast<uint32_t>(left));
        et::set16(g_TextWinBottom, static_cast<uint32_t>(bottom));
        et::set16(g_TextWinRight, static_cast<uint32_t>(right));
    }
    // The text cursor at a row and column.
    static void at(int row, int column) {
        et::set16(g_SceneVar3B06, static_cast<uint32_t>(row));
        et::set16(g_SceneVar3B04, static_cast<uint32_t>(column));
    }
    static int row() { return et::s16(g_SceneVar3B06); }
    static int column() { return et::s16(g_SceneVar3B04); }

    static uint16_t vram_word(uint32_t a) {
        return static_cast<uint16_t>(machine.vdp.vram[a & 0xFFFF] << 8 | machine.vdp.vram[(a + 1) & 0xFFFF]);
    }
    // A cell of the text name table ($E000) and of the picture's ($0000).
    static uint16_t text_cell(int row, int column) { return vram_word(0xE000 + 128 * row + 2 * column); }
    static uint16_t screen_cell(int row, int column) { return vram_word(128 * row + 2 * column); }
    // What a row of the text name table shows from a column on, as the
    // codes of one font ('.' for a cell not in that font).
    static std::string text_row(int row, int column, int cells, uint16_t font) {
        std::string s;
        for (int i = 0; i < cells; ++i) {
            const int code = text_cell(row, column + i) - font;
            s += code >= 32 && code < 96 ? static_cast<char>(code) : '.';
        }
        return s;
    }
    static uint16_t colour(int n) { return static_cast<uint16_t>(et::u16(g_PalBase + 2 * n)); }
    static void put_text(uint32_t address, const std::string& s) { zt::put_bytes(address, zt::text_bytes(s)); }
};

}  // namespace ilf
