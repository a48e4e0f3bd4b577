// The intro: the maker's logo screens and a page of text (only before a
// game has started), then the title that zooms in, the strip that unfolds
// under it, a line of text and, in the logo scene, the prompt that records
// a button as the wish to start a game.  Its V-blank hook runs the palette
// pulse and two timed palette fades.
//
// The records live below A7, as the cartridge keeps them on its stack: a
// portrait record in the select cursor's layout, a map buffer and a sprite
// record.
#include <algorithm>

#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "game/players/interlude_data.h"
#include "game/players/interlude_routines.h"
#include "game/players/interlude_text_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

void set_colour(uint32_t n, uint16_t value) { zn::store16(g_PalBase + 2 * n, value); }

void clear_colours_16_to_63() {
    for (uint32_t n = 16; n < 64; ++n) set_colour(n, 0);
}

void load_palette_line(uint32_t line, uint32_t rom) {
    for (uint32_t i = 0; i < 16; ++i) zn::store16(g_PalBase + 2 * (16 * line + i), zn::load16(zn::host(rom + 2 * i)));
}

// A frame of the intro's own loops: the frame tick cleared, then the wait.
void intro_frame() {
    zn::store8(g_FrameTick, 0);
    Sys_WaitFrame();
}

bool button_held() { return ((zn::load16(g_Pad1Raw) | zn::load16(g_Pad2Raw)) & kSkipButtons) != 0; }

// Up to `frames` frames; true when a frame ended with B, C, A or Start held.
bool wait_for_button(uint32_t frames) {
    for (uint32_t n = 0; n < frames; ++n) {
        intro_frame();
        if (button_held()) return true;
    }
    return false;
}

// A picture: its art at the tile cursor and its map, offset to those tiles
// on palette line 2, written to the name table at $0000.
void show_picture(uint32_t art, uint32_t map, uint16_t vram, uint16_t width, uint16_t height, uint8_t* buffer) {
    const uint16_t tile = zn::load16(g_VramTileCursor);
    Vdp_LoadArtEntry(zn::host(art), tile);
    const uint32_t words = uint32_t{width} * height;
    Sys_CopyBytes(buffer, zn::host(map), static_cast<int32_t>(2 * words));
    for (uint32_t i = 0; i < words; ++i) zn::store16(buffer + 2 * i, zn::load16(buffer + 2 * i) + (tile | 0x4000u));
    Vdp_WriteRect(vram, buffer, width, height, 64);
}

// The sprite left off the visible area that opens every intro frame.
void offscreen_sprite() { sprite_append(28, 0, 0, 28); }
// The small mark beside the title.
void title_mark() { sprite_append(192, 4, static_cast<uint16_t>(zn::load16(kIconFirstTile) + 0x2074), 325); }

// The portrait record's parts for one zoom.
void portrait_for(uint8_t* portrait, uint16_t tiles, uint16_t palette) {
    zn::copy32(portrait + kCurParams, g_ScaleParamsPtr);
    zn::store16(portrait + kCurTiles, tiles);
    zn::copy16(portrait + kCurVramTile, g_VramTileCursor);
    zn::store16(portrait + kCurPalette, palette);
    zn::store16(g_VramTileCursor, zn::load16(g_VramTileCursor) + tiles);
}

struct Motion {
    int32_t x, y, w, h;      // 16.16
    int32_t dx, dy, dw, dh;  // per step
};

void set_motion(uint8_t* portrait, const Motion& m) {
    zn::store32(portrait + kCurX, static_cast<uint32_t>(m.x));
    zn::store32(portrait + kCurY, static_cast<uint32_t>(m.y));
    zn::store32(portrait + kCurDrawW, static_cast<uint32_t>(m.w));
    zn::store32(portrait + kCurDrawH, static_cast<uint32_t>(m.h));
    zn::store32(portrait + kCurStepX, static_cast<uint32_t>(m.dx));
    zn::store32(portrait + kCurStepY, static_cast<uint32_t>(m.dy));
    zn::store32(portrait + kCurStepW, static_cast<uint32_t>(m.dw));
    zn::store32(portrait + kCurStepH, static_cast<uint32_t>(m.dh));
}

// One step of the motion: position and drawn size move on, the drawn size
// becomes the scaler's destination size, and the image is scaled and drawn.
void motion_step(uint8_t* portrait) {
    for (const uint32_t field : {kCurX, kCurY, kCurDrawW, kCurDrawH})
        zn::store32(portrait + field, zn::load32(portrait + field) + zn::load32(portrait + field + 16));
    uint8_t* params = zn::load_ptr(portrait + kCurParams);
    zn::store16(params + kScWidth, zn::load32(portrait + kCurDrawW) >> 16);
    zn::store16(params + kScHeight, zn::load32(portrait + kCurDrawH) >> 16);
    Portrait_StartScale(portrait);
    Portrait_Draw(portrait);
}

// The image's size as the scaler record holds it after Portrait_SetImage.
uint32_t image_width(const uint8_t* portrait) { return zn::load16(zn::load_ptr(portrait + kCurParams) + kScSrcWidth); }
uint32_t image_height(const uint8_t* portrait) { return zn::load16(zn::load_ptr(portrait + kCurParams) + kScSrcHeight); }

void print_at(uint32_t text, int16_t column, int16_t row) {
    zn::store16(kTextColumn, static_cast<uint16_t>(column));
    zn::store16(kTextRow, static_cast<uint16_t>(row));
    Text_Print(zn::host(text), 0);
}

// A text as 8 x 8 sprites in a row.
void text_sprites(uint32_t text, uint16_t x) {
    for (const uint8_t* c = zn::host(text); zn::load8(c) != 0; ++c, x = static_cast<uint16_t>(x + 8))
        sprite_append(326, 0, static_cast<uint16_t>(0x6620 + zn::load8(c)), x);
}

// The maker's logos and the page of text before the title.
void logo_part(uint8_t* buffer, uint8_t* no_routine) {
    show_picture(kRomLogoArt, kRomLogoMap, kLogoMapVram, 12, 4, buffer);
    // The palette effect with no routine of its own: its place holds 0.
    zn::store32(no_routine, 0);
    Intro_FadePaletteLine(no_routine, 2);
    Interlude_ClearScreen();
    clear_colours_16_to_63();
    zn::store8(g_PalBaseDirty, 1);
    Sys_WaitFrame();

    show_picture(kRomLogo2Art, kRomLogo2Map, kLogo2MapVram, 16, 12, buffer);
    // Two colours fade in over the first 28 frames, hold, and fade out over
    // the last 28.
    for (int32_t n = 180; n > 0; --n) {
        zn::store8(g_FrameTick, 0);
        const int32_t k = std::min({(180 - n) >> 2, n >> 2, 7});
        set_colour(46, zn::load16(zn::host(kRomLogo2Colour46 + 2 * k)));
        set_colour(45, zn::load16(zn::host(kRomLogo2Colour45 + 2 * k)));
        zn::store8(g_PalBaseDirty, 1);
        Sys_WaitFrame();
    }

    Interlude_ClearScreen();
    Text_ClearWindow();
    set_colour(63, 0x0CC);
    set_colour(62, 0x0AA);
    zn::store8(g_PalBaseDirty, 1);
    // The lines follow one another without the column going back.
    zn::copy16(kTextColumn, g_TextWinLeft);
    zn::store16(kTextRow, zn::load16(g_TextWinTop) + 4);
    for (int i = 0; i < 6; ++i) {
        Text_Print(zn::host(kRomLogoTexts[i]), 0);
        zn::store16(kTextRow, zn::load16(kTextRow) + kLogoTextRowSteps[i]);
    }
    for (int n = 0; n < 180; ++n) Sys_WaitFrame();
    // The raw pad words: a button held from before ends the page too.
    wait_for_button(180);
    Text_ClearWindow();
}

}  // namespace

void Intro_Run_body() {
    kit::StackRecord frame(kIntroFrameBytes);
    kit::StackRecord scratch(kIntroScratchBytes);
    uint8_t* portrait = frame.host() + kIntroPortrait;
    uint8_t* buffer = frame.host() + kIntroMapBuffer;
    uint8_t* title = frame.host() + kIntroSprite;

    const uint16_t saved_tile = zn::load16(g_VramTileCursor);
    zn::store16(kSkipState, kSkipIntro);
    zn::store16(kIntroCountdown, kIntroCountdownStart);
    zn::store_fn32(g_VBlankGameHook, Intro_FrameHook);
    Scaler_ResetParams();
    zn::store_addr32(g_ScaleSrcBitmap, Heap_Alloc(kIntroImageBytes, kTagIntroImage));
    zn::store_addr32(g_ScaleTileBuf, Heap_Alloc(kIntroTileBytes, kTagIntroTiles));
    clear_colours_16_to_63();

    if (!(zn::load16(g_ProgressFlags) & kProgressGameStarted)) logo_part(buffer, scratch.host());

    // The title picture.
    kit::sound(kSongTitle);
    Interlude_ClearScreen();
    clear_colours_16_to_63();
    zn::store8(g_PalBaseDirty, 1);
    Sys_WaitFrame();
    show_picture(kRomTitleArt, kRomTitleMap, kTitleMapVram, kTitleMapWidth, kTitleMapHeight, buffer);
    zn::store16(g_VramTileCursor, zn::load16(g_VramTileCursor) + kTitlePictureTiles);

    portrait_for(portrait, kTitleZoomTiles, 1);
    load_palette_line(1, kRomTitlePalette);
    for (const auto& c : kTextColours) set_colour(c[0], c[1]);
    zn::store8(g_PalBaseDirty, 1);

    // The zoom: from nothing at (160, 112) to full size at (60, 64) in 12
    // steps, each at least three V-blanks long whatever the scaler's load.
    uint8_t* image = zn::load_ptr(g_ScaleSrcBitmap);
    Scaler_FrameParams(zn::host(kRomTitleDef), 0, image);
    Portrait_SetImage(portrait, image);
    {
        const int32_t w = static_cast<int32_t>(image_width(portrait)), h = static_cast<int32_t>(image_height(portrait));
        set_motion(portrait, {160 << 16, 112 << 16, 0, 0, -0x85555, -0x40000, (w << 16) / 12, (h << 16) / 12});
    }
    zn::store16(kIntroCountdown, kIntroCountdownTitle);
    for (int step = 1; step <= 12; ++step) {
        zn::store32(g_VBlankCount, 0);
        Spr_BeginFrame();
        offscreen_sprite();
        zn::store8(g_FrameTick, 0);
        motion_step(portrait);
        if (step == 12) title_mark();
        while (zn::load32(g_VBlankCount) < 3) Sys_WaitFrame();
        Spr_EndFrame();
        zn::store8(g_DmaFlushReq, 1);
        Sys_WaitFrame();
    }

    // From here the title is an ordinary sprite at its final place.
    Spr_InitRecord(title, 1, zn::host(kRomTitleDef), 0, 1, zn::load16(portrait + kCurVramTile), 0);
    const int16_t title_x = static_cast<int16_t>(60 - m68k::sx8(zn::load8(zn::host(kRomTitleBoxLeft))));
    const int16_t title_y = static_cast<int16_t>(64 - m68k::sx8(zn::load8(zn::host(kRomTitleBoxTop))));
    portrait_for(portrait, kTitleStripTiles, 2);
    for (int n = 0; n < 90; ++n) intro_frame();

    // The strip: it grows from the middle to its width, then unfolds to its
    // height while rising.
    const auto strip_steps = [&] {
        for (int step = 0; step < 8; ++step) {
            Spr_BeginFrame();
            title_mark();
            zn::store8(g_FrameTick, 0);
            Spr_Draw(title, title_x, title_y);
            motion_step(portrait);
            Spr_EndFrame();
            zn::store8(g_DmaFlushReq, 1);
            Sys_WaitFrame();
        }
    };
    Scaler_FrameParams(zn::host(kRomTitleDef), 1, image);
    Portrait_SetImage(portrait, image);
    const int32_t strip_w = static_cast<int32_t>(image_width(portrait));
    const int32_t strip_h = static_cast<int32_t>(image_height(portrait));
    set_motion(portrait, {160 << 16, 149 << 16, 0, 2 << 16, -(11 << 16), 0, strip_w << 13, 0});
    load_palette_line(2, kRomStripPalette);
    zn::store8(g_PalBaseDirty, 1);
    strip_steps();
    set_motion(portrait, {72 << 16, 149 << 16, strip_w << 16, 2 << 16, 0, -0xC000, 0, (strip_h - 2) << 13});
    strip_steps();

    set_colour(63, 0x0CC);
    set_colour(62, 0x0AA);
    zn::store8(g_PalBaseDirty, 1);
    print_at(kRomTitleLine, static_cast<int16_t>(zn::load16(g_TextWinLeft) + 1),
             static_cast<int16_t>(zn::load16(g_TextWinBottom) - 1));
    for (int n = 0; n < 120; ++n) Sys_WaitFrame();

    if (zn::load16(g_SceneIndex) == zn::load8(g_ScnLogoAndDemo)) {
        // The prompt appears when the pulse passes its darkest green.
        while (zn::load16(g_PalBase + 2 * 58) != 0x040) intro_frame();
        Spr_BeginFrame();
        title_mark();
        text_sprites(kRomPromptA, 202);
        text_sprites(kRomPromptB, 338);
        Spr_Draw(title, title_x, title_y);
        Portrait_Draw(portrait);
        Spr_EndFrame();
        zn::store8(g_DmaFlushReq, 1);
        if (wait_for_button(kIntroPromptFrames)) zn::or16(g_ProgressFlags, kProgressGameStarted);
    } else {
        wait_for_button(kIntroPromptFrames);
    }

    Spr_BeginFrame();
    offscreen_sprite();
    zn::store8(g_FrameTick, 0);
    Spr_EndFrame();
    zn::store16(g_VramTileCursor, saved_tile);
    zn::store32(g_VBlankGameHook, 0);
    Heap_Free(zn::load_ptr(g_ScaleTileBuf));
    Heap_Free(zn::load_ptr(g_ScaleSrcBitmap));
    for (const GameGlobal& g : {g_Pad1Pressed, g_Pad2Pressed, g_Pad1Latch, g_Pad2Latch}) zn::store16(g, 0);
}

// In every V-blank while the intro runs: the palette pulse, the countdown
// and the two palette fades it times.
void Intro_FrameHook_body() {
    Interlude_PalettePulse();
    const int16_t c = static_cast<int16_t>(zn::load16(kIntroCountdown) - 1);
    zn::store16(kIntroCountdown, static_cast<uint16_t>(c));
    if (c >= 169 && c <= 201) {
        load_palette_line(2, kRomHookFadeLine2 + 2 * ((201 - c) >> 2));
        zn::store8(g_PalBaseDirty, 1);
    }
    if (c >= 20 && c <= 44) {
        load_palette_line(1, kRomHookFadeLine1 + 32 * ((44 - c) >> 2));
        zn::store8(g_PalBaseDirty, 1);
    }
}
