// The four-player HUD: one panel (portrait, life bar, meter) per player in
// a row at the bottom of the picture.  Players 3 and 4 draw theirs into
// their own sprite lists with player 2's tile numbers; the tiles come from
// their own HUD panel tiles, which this file fills.  Players 1 and 2's
// portraits are put into VRAM by the picture step.
#include <algorithm>
#include <cstring>

#include "extensions/players34_video.h"
#include "extensions/widescreen.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_list.h"
#include "game/players/player_data.h"
#include "runner/options/options.h"
#include "runtime/big_endian.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

struct PanelPlace {
    uint16_t portrait_x, bar_x;
};
// Players 3 and 4 stand right of player 2, past the 16:9 margin.
constexpr PanelPlace kPanelPlace[2] = {{314, 353}, {378, 417}};

// The character (0-6) of a player in play, else -1.
int hud_character_of(int n) {
    const uint8_t* record = P34_PlayerRecord(n);
    if (!obj_in_play(record)) return -1;
    return static_cast<int16_t>(Player_CharIndexOfRecord(zn::load32(record + kObjClass)));
}

}  // namespace

void P34_PutSprite(uint16_t y, uint16_t size, uint16_t attribute, uint16_t x) {
    sprite_append(y, static_cast<uint8_t>(size), attribute, x);
}

void P34_DrawP2HudPanel() {
    const int m = ws_current_margin();
    P34_PutSprite(kHudPortraitY, kHudPortraitSize, kHudAttrPanel, static_cast<uint16_t>(229 - m));
    if (zn::load8(g_P2HasMeter))
        P34_PutSprite(kHudBarY, kHudBarSizeMeter, kHudAttrBarP2, static_cast<uint16_t>(207 - m));
    else
        P34_PutSprite(kHudBarY, kHudBarSizeLife, kHudAttrBarP2, static_cast<uint16_t>(215 - m));
}

void P34_DrawHudPanels() {
    for (int n = 1; n <= 4; ++n) p34_set_hud_character(n, n <= std::max(opt_players, 2) ? hud_character_of(n) : -1);
    const int m = ws_current_margin();
    for (int n = 3; n <= opt_players && n <= 4; ++n) {
        const uint8_t* record = P34_PlayerRecord(n);
        if (!obj_in_play(record)) continue;
        P34_Enter(n);
        // Inside the context player 2's meter flag is this player's.
        const uint8_t has_meter = static_cast<uint8_t>(zn::load8(g_P2HasMeter));
        p34_update_hud_panel(n, static_cast<uint16_t>(zn::load16(record + kObjHealth)),
                             static_cast<uint16_t>(zn::load16(record + kPlayerMeter)), has_meter,
                             zn::load32(g_FrameCounter));
        const PanelPlace& place = kPanelPlace[n - 3];
        P34_PutSprite(kHudPortraitY, kHudPortraitSize, kHudAttrPanel, static_cast<uint16_t>(place.portrait_x + m));
        P34_PutSprite(kHudBarY, has_meter ? kHudBarSizeMeter : kHudBarSizeLife, kHudAttrBar,
                      static_cast<uint16_t>(place.bar_x + m));
        P34_Leave(n);
    }
}

void p34_set_hud_character(int n, int c) {
    if (n >= 1 && n <= 4) p34v.hud_character[n - 1] = c;
}

void p34_update_hud_panel(int player, uint16_t health, uint16_t meter, uint8_t has_meter, uint32_t frame) {
    if (player != 3 && player != 4) return;
    uint8_t* tiles = p34v.hud_tiles[player - 3];
    const int c = p34v.hud_character[player - 1];
    if (c >= 0 && c <= 6 && p34v.portrait_cache[player - 3] != c + 1) {
        p34_build_portrait(c, tiles);
        p34v.portrait_cache[player - 3] = c + 1;
    }
    // One life cell per 256 of health begun, at most 9; one or two cells blink.
    const int h = static_cast<int16_t>(health);
    int cells = h <= 0 ? 0 : std::min(((h - 1) >> 8) + 1, 9);
    if ((cells == 1 || cells == 2) && (frame & 0x10)) cells = 0;
    std::memcpy(tiles + kHudLifeOffset, zn::rom_image + kRomHudHealthBars + kHudImageBytes * cells, kHudImageBytes);
    if (has_meter) {
        // A full meter flashes every 8 frames.
        const uint32_t step = meter >> 2;
        const uint32_t image = step < 8 ? step : (frame & 0x8) ? 9 : 8;
        std::memcpy(tiles + kHudMeterOffset, zn::rom_image + kRomHudMeters + kHudImageBytes * image, kHudImageBytes);
    }
}

void p34_build_portrait(int c, uint8_t* out) {
    // 32 x 32 pixels of 4 bits: a frame of colour 1 around the art.
    uint8_t picture[32][32] = {};
    for (int row = 2; row < 32; ++row)
        for (int col = 3; col <= 28; ++col) picture[row][col] = 1;
    const uint32_t record = kRomPortraitRecords + kPortraitRecordBytes * static_cast<uint32_t>(c);
    const uint32_t art = kRomPortraitArtBase + zn::peek_game16(kRomPortraitOffsets + zn::peek_game16(record));
    // The art: 3 columns of 4 tiles, each column top to bottom; rows 0-27 shown.
    for (int ry = 0; ry < 28; ++ry)
        for (int cx = 0; cx < 24; ++cx) {
            const uint32_t tile = static_cast<uint32_t>((cx >> 3) * 4 + (ry >> 3));
            const uint8_t byte = zn::rom_image[art + tile * 32 + static_cast<uint32_t>((ry & 7) * 4 + ((cx & 7) >> 1))];
            picture[ry + 3][cx + 4] = (cx & 1) ? byte & 0x0F : byte >> 4;
        }
    // As 16 sprite tiles, down each column of cells first.
    for (int t = 0; t < 16; ++t)
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 4; ++b) {
                const int row = (t & 3) * 8 + r, col = (t >> 2) * 8 + 2 * b;
                out[t * 32 + r * 4 + b] = static_cast<uint8_t>((picture[row][col] << 4) | picture[row][col + 1]);
            }
}

bool p34_hud_panel_shown(int n) {
    const uint16_t wanted = n == 1 ? kHudAttrPanelP1 : kHudAttrPanel;
    if (n >= 3) {
        uint8_t chain[80];
        const int count = p34_sprite_chain(n, chain);
        const uint8_t* list = zn::players34_ram + ((kP34ListBase + kP34ListStride * static_cast<uint32_t>(n)) & 0xFFFF);
        for (int k = 0; k < count; ++k)
            if (zn::be16(list + 8 * chain[k] + 4) == wanted) return true;
        return false;
    }
    if (opt_players > 2) {
        const uint8_t* list = zn::players34_ram + (kP34WideList & 0xFFFF);
        int index = 0;
        for (int steps = 0; steps < 162; ++steps) {
            const uint8_t* e = list + 8 * index;
            if (zn::be16(e + 4) == wanted) return true;
            if (e[3] == 0 || e[3] > 159) break;
            index = e[3];
        }
        return false;
    }
    int index = 0;
    for (int steps = 0; steps < 82; ++steps) {
        uint8_t e[8];
        for (uint32_t i = 0; i < 8; ++i) e[i] = zn::peek8(g_SpriteTable.offset() + 8 * static_cast<uint32_t>(index) + i);
        if (zn::be16(e + 4) == wanted) return true;
        const int link = e[3] & 0x7F;
        if (link == 0 || link > 79) break;
        index = link;
    }
    return false;
}
