// The interlude's text: the printer and its eight print modes, the window
// and screen clears, the script interpreter, the fonts and icons, and the
// interlude's frame hook with its palette pulse.
//
// The text window and the cursor are cells of the name table at $E000
// (64 cells a row).  The cursor column is kTextColumn, its row kTextRow.
// The skip state kSkipState is 2 while a press of B, C, A or Start may cut
// the text short (the frame hook sets it to 0).
#include <span>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/sprite_defs.h"
#include "game/players/interlude_data.h"
#include "game/players/interlude_text_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

// Sets the VDP to write VRAM from `address` on (auto-increment 2).
void vram_at(uint32_t address) {
    vdp_control_write_word(static_cast<uint16_t>(0x4000 | (address & 0x3FFF)));
    vdp_control_write_word(static_cast<uint16_t>((address >> 14) & 3));
}

uint32_t text_cell(uint32_t row, uint32_t column) {
    return (kTextNameTable + kNameRowBytes * row + 2 * column) & 0xFFFF;
}

uint16_t word_of(const GameGlobal& g) { return zn::load16(g); }
int16_t signed_of(const GameGlobal& g) { return static_cast<int16_t>(zn::load16(g)); }

void set_colour(uint32_t n, uint16_t value) { zn::store16(g_PalBase + 2 * n, value); }

void one_frame() {
    Interlude_FrameHook();
    Sys_WaitFrame();
}

bool blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next line: the row advances unless it is at the window's bottom or
// below, and the column goes back to the window's left.
void line_break() {
    if (signed_of(kTextRow) < signed_of(g_TextWinBottom)) zn::store16(kTextRow, word_of(kTextRow) + 1);
    zn::store16(kTextColumn, word_of(g_TextWinLeft));
}

// Writes `length` codes from `text` in `font` at the cursor, one cell each.
void put_codes(const uint8_t* text, uint32_t length, uint16_t font, uint32_t column) {
    vram_at(text_cell(word_of(kTextRow), column));
    for (uint32_t i = 0; i < length; ++i) vdp_data_write_word(static_cast<uint16_t>(font + zn::load8(text + i)));
}

int font_of_mode(uint16_t mode) {
    switch (mode) {
    case 1: case 5: case 7: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 0;
    }
}

}  // namespace

// Prints a zero-ended text at the cursor, span by span: each span is the
// blanks before a word and the word.  A span that would run past the
// window's right edge starts a new line without its blanks; a word longer
// than the window still prints whole.  Modes 6 and 7 type each character
// (seven frames), modes 4 and 5 fade each word in (twelve frames); once the
// skip state is 0 they print whole words as modes 0 and 1.
void Text_Print_body(uint8_t* text, uint16_t mode) {
    const uint16_t* ramp = (mode == 1 || mode == 5 || mode == 7) ? kRampB : kRampA;
    uint16_t font = kFontWords[font_of_mode(mode)];
    while (zn::load8(text) != 0) {
        if (word_of(kSkipState) == kSkipSkipped) {
            if (mode == 5 || mode == 7) mode = 1;
            if (mode == 4 || mode == 6) mode = 0;
            font = kFontWords[font_of_mode(mode)];
        }
        if (zn::load8(text) == '\r') {
            line_break();
            ++text;
            continue;
        }
        uint32_t length = 0;
        while (blank(zn::load8(text + length))) ++length;
        while (zn::load8(text + length) != 0 && !blank(zn::load8(text + length))) ++length;
        const int32_t column = signed_of(kTextColumn);
        if (column + static_cast<int32_t>(length) - 1 > signed_of(g_TextWinRight)) {
            line_break();
            while (blank(zn::load8(text))) {
                ++text;
                --length;
            }
        }
        const uint32_t start = word_of(kTextColumn);
        if (mode == 6 || mode == 7) {
            for (uint32_t i = 0; i < length; ++i) {
                put_codes(text + i, 1, kFontWords[kRampFont], start + i);
                for (const uint16_t colour : std::span(ramp, 6)) {
                    set_colour(kRampColour, colour);
                    zn::store8(g_PalBaseDirty, 1);
                    one_frame();
                }
                put_codes(text + i, 1, font, start + i);
                one_frame();
            }
        } else {
            if (mode == 4 || mode == 5) {
                put_codes(text, length, kFontWords[kRampFont], start);
                for (const uint16_t colour : std::span(ramp, 6)) {
                    set_colour(kRampColour, colour);
                    zn::store8(g_PalBaseDirty, 1);
                    one_frame();
                    one_frame();
                }
            }
            put_codes(text, length, font, start);
        }
        zn::store16(kTextColumn, start + length);
        text += length;
    }
}

// Blanks the text window.  The cursor is then left with the window's top
// in its column and the window's left in its row: the cartridge swaps the
// two here, and its pictures depend on it, so the swap is kept on purpose.
// Scripts set the cursor properly with their cursor and page commands.
void Text_ClearWindow_body() {
    const int32_t top = signed_of(g_TextWinTop), bottom = signed_of(g_TextWinBottom);
    const int32_t left = signed_of(g_TextWinLeft), right = signed_of(g_TextWinRight);
    for (int32_t row = top; row <= bottom; ++row) {
        if (left > right) continue;
        vram_at(text_cell(static_cast<uint32_t>(row), static_cast<uint32_t>(left)));
        for (int32_t column = left; column <= right; ++column) vdp_data_write_word(kBlankCell);
    }
    zn::store16(kTextColumn, word_of(g_TextWinTop));  // deliberately the top
    zn::store16(kTextRow, word_of(g_TextWinLeft)); // deliberately the left
}

// Blanks the 40 x 32 cells of the picture's name table at $0000.
void Interlude_ClearScreen_body() {
    for (uint32_t row = 0; row < 32; ++row) {
        vram_at(kScreenNameTable + kNameRowBytes * row);
        for (uint32_t column = 0; column < 40; ++column) vdp_data_write_word(kBlankCell);
    }
}

namespace {

// Script commands 1 and 3: the cursor at (dx, dy) from the window's top left.
void script_cursor(const uint8_t* command) {
    const int32_t dx = m68k::sx8(zn::load8(command + 2)), dy = m68k::sx8(zn::load8(command + 3));
    zn::store16(kTextColumn, static_cast<uint32_t>(signed_of(g_TextWinLeft) + dx));
    zn::store16(kTextRow, static_cast<uint32_t>(signed_of(g_TextWinTop) + dy));
}

// Script command 2: a wait of n frames (0 counts 65,536).  It can be cut
// short only while the skip state is 2; it is armed again here only when
// the script ends or clears the page next, so a skipped wait before more
// text lasts one frame.
void script_wait(const uint8_t* command) {
    const uint8_t next = zn::load8(command + kScriptCommandBytes);
    if (next == kCmdEnd || next == kCmdPage) zn::store16(kSkipState, kSkipArmed);
    uint32_t frames = zn::load16(command + 2);
    if (frames == 0) frames = 0x10000;
    for (uint32_t n = 0; n < frames; ++n) {
        one_frame();
        if (word_of(kSkipState) != kSkipArmed) break;
    }
}

}  // namespace

// Runs the scene's script (kSceneScript) to its end: 4-byte commands
// {code, unused, operand}.  Text commands hold a signed offset from their
// operand to the text; the code less 7 is the print mode.
void Script_Run_body() {
    zn::store8(g_DemoSkipped, 0);
    zn::store16(kSkipState, kSkipArmed);
    Spr_BeginFrame();
    sprite_append(28, 0, 0, 28);
    Spr_EndFrame();
    zn::store8(g_DmaFlushReq, 1);

    for (uint8_t* command = zn::load_ptr(kSceneScript);; command += kScriptCommandBytes) {
        const uint8_t code = zn::load8(command);
        const uint16_t operand = zn::load16(command + 2);
        if (code == kCmdEnd) break;
        switch (code) {
        case kCmdCursor:
            script_cursor(command);
            break;
        case kCmdWait:
            script_wait(command);
            break;
        case kCmdPage:
            zn::store16(kSkipState, kSkipArmed);
            Text_ClearWindow();
            script_cursor(command);
            break;
        case kCmdFadeOut:
            Pal_StartFade(7, 0xFFFF, zn::host(kRomFadeTable));
            zn::store16(g_PalFadeDelay, operand);
            zn::store16(kSkipState, kSkipFading);
            zn::store8(g_PalBaseDirty, 0);
            break;
        case kCmdPlaySong:
            Snd_PlaySong(static_cast<uint8_t>(operand));
            break;
        case kCmdStopSong:
            Snd_StopSong(static_cast<uint8_t>(operand));
            break;
        default:
            Text_Print(command + 2 + static_cast<int16_t>(operand), static_cast<uint16_t>(code - kCmdFirstText));
            break;
        }
    }
    zn::store16(kSkipState, kSkipDone);
}

// The five copies of the font, each with its own pens for 0, 14 and 15.
void Interlude_LoadFonts_body() {
    for (const auto& copy : kFontCopies)
        Vdp_LoadArtRecoloured(zn::host(kRomFontArt), copy.tile, copy.pen0, copy.pen14, copy.pen15);
}

// The icon art as a sprite definition; kIconFirstTile is its first tile.
void Interlude_LoadIcons_body() {
    const uint16_t n = Spr_LoadDef(zn::host(kRomIconDef), 1);
    zn::store16(kIconFirstTile, kit::sprite_def_tile(n));
}

// The interlude's scene frame hook: the frame counter, the pads, the skip
// by button and the palette pulse.
void Interlude_FrameHook_body() {
    zn::add32(g_FrameCounter, 1);
    if (zn::load8(g_TwoPlayerStep)) zn::add32(g_FrameCounter, 1);
    Pad_Update();
    if (word_of(kSkipState) == kSkipArmed &&
        ((zn::load16(g_Pad1Pressed) | zn::load16(g_Pad2Pressed)) & kSkipButtons))
        zn::store16(kSkipState, kSkipSkipped);
    Interlude_PalettePulse();
}

namespace {

// The green and red pulse of fonts 2 and 3 (colours 59, 58, 57, 56) by step.
constexpr uint16_t kPulse[8][4] = {
    {0x060, 0x040, 0x006, 0x004}, {0x060, 0x040, 0x006, 0x004}, {0x080, 0x060, 0x008, 0x006},
    {0x080, 0x080, 0x008, 0x008}, {0x0A0, 0x080, 0x00A, 0x008}, {0x0A0, 0x0A0, 0x00A, 0x00A},
    {0x0C0, 0x0A0, 0x00C, 0x00A}, {0x0C0, 0x0C0, 0x00C, 0x00C},
};

// Colours 7 and 15 of palette line 0, cycled every four frames.
constexpr uint16_t kGlow[8][2] = {
    {0xA20, 0x62C}, {0xA20, 0x62A}, {0x820, 0x628}, {0x820, 0x62A},
    {0x620, 0x62C}, {0x620, 0x62A}, {0x820, 0x628}, {0x820, 0x62A},
};

}  // namespace

// The palette animation of the interlude, stopped while a fade runs.  The
// pulse steps every four frames, back and forth between 0 and 7; the glow
// moves on every four frames too.
void Interlude_PalettePulse_body() {
    if (zn::load8(g_PalFadeActive)) return;
    const int16_t countdown = static_cast<int16_t>(word_of(kInterludePulseDelay) - 1);
    zn::store16(kInterludePulseDelay, static_cast<uint16_t>(countdown));
    if (countdown < 0) {
        zn::store16(kInterludePulseDelay, 3);
        const int16_t step = static_cast<int16_t>(word_of(kInterludePulseStep) + word_of(kInterludePulseDirection));
        zn::store16(kInterludePulseStep, static_cast<uint16_t>(step));
        if (step >= 0 && step < 8) {
            for (uint32_t i = 0; i < 4; ++i) set_colour(59 - i, kPulse[step][i]);
            if (step == 0) zn::store16(kInterludePulseDirection, 1);
            if (step == 7) zn::store16(kInterludePulseDirection, 0xFFFF);
        }
        zn::store8(g_PalBaseDirty, 1);
    }
    const uint16_t frames = static_cast<uint16_t>(word_of(kInterludeGlowFrames) + 1);
    zn::store16(kInterludeGlowFrames, frames);
    if (static_cast<int16_t>(frames) > 3) {
        zn::store16(kInterludeGlowFrames, 0);
        const uint16_t glow = word_of(kInterludeGlowStep);
        if (glow < 8) {
            set_colour(7, kGlow[glow][0]);
            set_colour(15, kGlow[glow][1]);
        }
        zn::store16(kInterludeGlowStep, glow + 1 >= 8 ? 0 : glow + 1);
        zn::store8(g_PalBaseDirty, 1);
    }
}
