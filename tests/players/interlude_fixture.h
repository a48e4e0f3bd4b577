// The interlude tests' fixture: the engine's fixture with the sound driver
// running (songs and pads go through the Z80's bus), the VDP in mode 5, the
// heap empty at its base, the sprite tables in the cartridge and the
// interlude's text window; readers of the text and picture name tables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/players/interlude_data.h"
#include "machine/machine_block.h"
#include "runtime/zarn2_globals.h"
#include "game/engine/engine_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/players/interlude_routines.h"
#include "runtime/cpu_context.h"
#include "runtime/mem_helpers.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/routine_harness.h"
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

// The interlude screen on synthetic cartridge data: the interlude level's
// two map descriptors and an empty class list, the icon definition, the
// font, the front-end scenes' numbers as the registration gives them, and
// frame waits that do a V-blank's work (the count, the intro's hook, the
// frame upload with its fades) and then run the test's `on_frame`.
class RunnerTest : public InterludeTest {
protected:
    static constexpr uint32_t kStack = 0xFFFFFFF0;  // above the player select's cursors (initial SP 0: $FFFF24)

    void SetUp() override {
        waits_.reset();
        InterludeTest::SetUp();
        machine_set_sr(0x2000);
        zn::a7_set(kStack);
        et::set16(g_VdpReg1, 0x8134);  // as power-on leaves it: mode 5, V-int and DMA on, display off
        et::put_level_stubs();
        et::rom_put(kRomInterludeFg, et::level_descriptor(0x0100, {}, 1));
        et::rom_put(kRomInterludeBg, et::level_descriptor(0x0200, {}, 2));
        et::rom_put_words(kRomInterludeClasses, {2});  // an empty class list
        // The player select's icon positions: all seven characters, and six without ferrox.
        et::rom_put(0x06825A, {7, 0, 20, 40, 50, 40, 80, 40, 110, 40, 140, 40, 170, 40, 200, 40});
        et::rom_put(0x06826A, {6, 0, 20, 40, 50, 40, 80, 40, 110, 40, 140, 40, 170, 40});
        zn::store32(g_ScenePreLoadHook, Level_NoHook_addr);
        zn::store32(g_ScenePostLoadHook, Level_NoHook_addr);
        zt::FrameTable icons(24);
        icons.frame({.pieces = {{.size = 0xB}}});
        icons.place(kRomIconDef);
        zt::put_bytes(kRomFontArt, zt::font_art(1));
        const std::pair<GameGlobal, uint8_t> numbers[] = {
            {g_ScnCognaraTarnids, 1}, {g_ScnCognaraHalcyra, 8}, {g_ScnCognaraUmbraSi, 18},
            {g_ScnCognaraThornwild, 24}, {g_ScnCognaraSpace, 34}, {g_ScnCognaraMirrane, 38},
            {g_ScnFinalText, 44}, {g_ScnCredits, 45}, {g_ScnFailure, 46},
            {g_ScnLogoAndDemo, 48}, {g_ScnPlayerSelect, 47}};
        for (const auto& [g, n] : numbers) et::set8(g, n);
        et::set16(g_ResumeSceneIndex, 0xFFFF);
        // The intro palette effect's tables, each ended at once.
        for (const uint32_t table : {kRomFadePhase1, kRomFadePhase2, kRomFadePhase3, kRomFadePhase4})
            et::rom_put_words(table, {0xFFFF});
        // The player select's panels and choosers are spawns that do nothing
        // (the root class's empty routine); confirm_select plays the players.
        for (const uint32_t spawn_slot : {0x06A0E6u, 0x06A06Au}) et::rom_put_words(spawn_slot, {0x0015, 0xD970});
        frames = 0;
        vblanks_per_wait = 1;
        on_frame = nullptr;
        waits_ = std::make_unique<zt::FrameWaitStub>([this] { vblank(); });
    }
    void TearDown() override { waits_.reset(); }

    // A script at a cartridge address.
    static void put_script(uint32_t address, const zt::TextScript& script) {
        zt::put_bytes(address, script.bytes(address));
    }

    int frames = 0;
    int vblanks_per_wait = 1;  // more when a frame's work spans several V-blanks
    std::function<void(int frame)> on_frame;
    static constexpr int kFrameLimit = 100000;

private:
    void vblank() {
        if (++frames > kFrameLimit) throw std::runtime_error("the interlude never ended");
        hw_reads = 0;  // a sync point
        zn::add32(g_VBlankCount, vblanks_per_wait);
        if (zn::load32(g_VBlankGameHook)) Intro_FrameHook();
        Sys_FrameUpload();
        confirm_select();
        if (on_frame) on_frame(frames);
    }
    // While the player select runs (its skip state 7): every player with a
    // character confirms it, and with nobody in the game player 1 joins as
    // brunok; so a select ends two frames after it starts.
    static void confirm_select() {
        if (et::u16(g_SceneVar3B02) != kSkipSelect) return;
        uint8_t* cursors[] = {zn::load_ptr(g_SceneVar3B28), zn::load_ptr(g_SceneVar3B2C)};
        if (!cursors[0] || !cursors[1]) return;
        if (zn::load8(cursors[0] + kCurChar) == kNoChar && zn::load8(cursors[1] + kCurChar) == kNoChar)
            zn::store8(cursors[0] + kCurChar, 0);
        for (uint8_t* c : cursors)
            if (zn::load8(c + kCurChar) != kNoChar) zn::store8(c + 64, 1);
    }
    std::unique_ptr<zt::FrameWaitStub> waits_;
};

}  // namespace ilf
