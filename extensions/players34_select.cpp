// The player select with three or four players: two more cursors with a
// chooser and a panel each, cursor images with outlined digits for players
// 2 to 4, a reworked palette line 2, join prompts in the name table, the
// lives counts as sprites, the Start latch that waits while some cursor is
// busy, and the select screen's idle animations.
#include <algorithm>
#include <cstring>

#include "extensions/players34.h"
#include "extensions/players34_video.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_routines.h"
#include "game/players/player_select_calls.h"
#include "game/players/player_select_data.h"
#include "game/players/player_select_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options/options.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

constexpr uint32_t kRomFont = 0x1F4666;          // 8 x 8 glyphs from code 32, bit 7 leftmost
constexpr uint16_t kVramCursorImages = 0xF800;   // players 2-4's cursor images, 16 tiles each
constexpr uint16_t kPromptRow1 = 0xEA80;         // name-table places of the join prompts
constexpr uint16_t kPromptRow2 = 0xEB00;
// Every table here is indexed by player number minus one. A prompt word is five name-table words
// starting at its row address plus twice the column, because each name-table entry is one word.
constexpr int kPromptColumns[4] = {6, 14, 21, 29};
// Each tile written is this attribute plus the character's code minus 32, so a word's characters
// share the attribute's high bits.
constexpr uint16_t kPromptAttr[4] = {0xE640, 0xE600, 0xC640, 0xC600};
constexpr uint16_t kReadyAttr[4] = {0xE6C0, 0xE680, 0xC6C0, 0xC680};
// Base x of each player's lives counter. The counter starts 12 pixels left of the base for one
// digit and 16 for two, so its right edge stays near the base.
constexpr int kLivesBase[4] = {74, 114, 209, 249};
constexpr uint16_t kLivesAttr[4] = {0x66C0, 0x6680, 0x46C0, 0x4680};
// Read through P34_SelectColumnX, which answers 0 for any index outside 0 to 4.
constexpr uint8_t kColumnX[5] = {0, 68, 130, 191, 253};
// Used in place of the select record's own threshold, only for character 2.
constexpr uint16_t kTessanIdleThreshold = 3797;
constexpr uint32_t kPalLine2 = 2 * 32;           // byte offsets in g_PalBase
constexpr uint32_t kPalLine3 = 3 * 32;

// A word of the ROM, read through its host address.
uint16_t rom_word(uint32_t address) { return zn::load16(zn::host(address)); }

// Block j belongs to player j + 3; valid j runs from 0 to extra_count() - 1.
uint8_t* selector(int j) { return g_P34Selectors.host() + kP34SelectorBytes * static_cast<uint32_t>(j); }
// 0 with two players or fewer, 1 with three, 2 with four.
int extra_count() { return std::max(opt_players - 2, 0); }
// Set only at the end of P34_SelectSetup. While it is clear, P34_CharFree answers 1 for every
// character.
bool selecting() { return zn::load16(g_P34State.host() + kP34Selecting) != 0; }

// Player n's lives between scenes.
uint16_t lives_of(int n) {
    // Players 1 and 2 keep their lives in their own globals; players 3 and 4 keep them in their
    // context blocks.
    if (n == 1) return zn::load16(g_P1Lives);
    if (n == 2) return zn::load16(g_P2Lives);
    return zn::load16(p34_context(n) + kCtxLives);
}

// True once player n's cursor holds a character other than kNoChar.
bool has_character(int n) { return zn::load8(sel::cursor_of(n) + kCurChar) != kNoChar; }

using Grid = uint8_t[32][32];

// Inclusive pixel bounds, filled in by P34_PortraitBounds.
struct Box {
    int16_t min_x, min_y, max_x, max_y;
};

// Keeps the two-pixel border (rows and columns 0, 1, 30 and 31), so only the frame of a portrait
// survives.
void clear_inside(Grid g) {
    for (int r = 2; r <= 29; ++r)
        for (int c = 2; c <= 29; ++c) g[r][c] = 0;
}

// Sends a 32 x 32 grid as 16 tiles of 8 x 8 in column order: tile t covers rows (t & 3) * 8 on and
// columns (t >> 2) * 8 on, so tile 4 holds rows 0-7 of columns 8-15. Each tile row goes out as two
// words of four pixels, the first pixel in the top nibble. The VRAM write address must already be
// set.
void write_image(const Grid g) {
    for (int t = 0; t < 16; ++t)
        for (int r = 0; r < 8; ++r) {
            const uint8_t* row = g[(t & 3) * 8 + r] + (t >> 2) * 8;
            vdp_data_write_word(static_cast<uint16_t>(row[0] << 12 | row[1] << 8 | row[2] << 4 | row[3]));
            vdp_data_write_word(static_cast<uint16_t>(row[4] << 12 | row[5] << 8 | row[6] << 4 | row[7]));
        }
}

// Builds the VDP write command: the low 14 address bits go to bits 16-29 above 0x40000000, and the
// top two bits go to bits 0-1. For 0xEA8C that gives 0x6A8C0003.
void set_vram_write(uint16_t address) {
    vdp_control_write_long(0x40000000u | (uint32_t{address} & 0x3FFF) << 16 | (uint32_t{address} >> 14));
}

}  // namespace

// Order matters: the palette and cursor images are built before any selector is spawned, and the
// selecting flag is set last, so P34_CharFree ignores the extra selectors until each holds its
// starting character.
void P34_SelectSetup(uint16_t tiles) {
    // Compared as signed words; a smaller area stops the run.
    const int16_t area = static_cast<int16_t>(zn::load16(g_PlayerTiles));
    if (area < static_cast<int16_t>(tiles))
        native_fatal("PlayerSelect_Run: a portrait takes %d tiles, players 1-2's areas have %d", static_cast<int16_t>(tiles),
                     area);
    P34_SetSelectPalette();
    P34_BuildSelectPortraits();
    // All four latches are cleared, players 1 and 2's included.
    for (uint32_t n = 0; n < 4; ++n) zn::store8(g_P34StartLatch.host() + n, 0);
    for (int j = 0; j < extra_count(); ++j) {
        uint8_t* c = selector(j);
        zn::store8(c + kCurPlayer, static_cast<uint32_t>(j + 3));
        zn::store8(c + kCurChar, zn::load8(p34_context(j + 3) + kCtxCharIndex));
        zn::store8(c + kCurRequest, kNoChar);
        // Icons 7 and 8 for players 3 and 4, the same portrait records that
        // P34_BuildSelectPortraits unpacks.
        zn::store8(c + kCurIcon, static_cast<uint32_t>(j + 7));
        for (uint32_t f : {kCurBusy, kCurHold, kCurReady, kCurInFlight, kCurChange}) zn::store8(c + f, 0);
        zn::store16(c + kCurDelay, 0);  // the delay byte and the byte after it
        zn::copy32(c + kCurParams, g_ScaleParamsPtr);
        zn::store16(c + kCurTiles, tiles);
        // Player 3's panel reuses player 1's VRAM tile and player 4's reuses player 2's.
        zn::copy16(c + kCurVramTile, j == 0 ? g_P1VramTile.host() : g_P2VramTile.host());
        zn::store16(c + kCurPalette, 1);
        SelectCursor_Place(c);
        PlayerSelect_CallSpawn(kRomPanelClass + kClassSpawn, kRomPanelClass, c);
        PlayerSelect_CallSpawn(kRomChooserClass + kClassSpawn, kRomChooserClass, c);
    }
    // Players 1 and 2 are always considered. A prompt appears only for a player with lives left or
    // with a character already chosen.
    for (int n = 1; n <= std::max(opt_players, 2); ++n)
        if (lives_of(n) != 0 || has_character(n)) P34_DrawJoinPrompt(n, 0);
    zn::store16(g_P34State.host() + kP34Selecting, 1);
}

// Follows the record's first word into the offsets table; the word found there is an offset from
// the art base. It unpacks 16 tiles of 32 bytes, two pixels per byte with the high nibble on the
// left, in write_image's column order. It returns the address just past those 512 bytes.
const uint8_t* P34_UnpackPortrait(int icon, Grid grid) {
    const uint32_t record = kRomPortraitRecords + kPortraitRecordBytes * static_cast<uint32_t>(icon);
    const uint8_t* data = zn::host(kRomPortraitArtBase + rom_word(kRomPortraitOffsets + rom_word(record)));
    for (int t = 0; t < 16; ++t)
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 4; ++b) {
                const uint8_t byte = data[t * 32 + r * 4 + b];
                uint8_t* px = &grid[(t & 3) * 8 + r][(t >> 2) * 8 + 2 * b];
                px[0] = byte >> 4;
                px[1] = byte & 0x0F;
            }
    return data + 16 * 32;
}

// Only the inside (rows and columns 2 to 29) is scanned. The box is stored as min x, min y, max x,
// max y; an empty inside leaves 32, 32, -1, -1.
int16_t* P34_PortraitBounds(int16_t* box, const Grid grid) {
    Box b{32, 32, -1, -1};
    for (int16_t r = 2; r <= 29; ++r)
        for (int16_t c = 2; c <= 29; ++c) {
            if (!grid[r][c]) continue;
            b.min_x = std::min(b.min_x, c);
            b.min_y = std::min(b.min_y, r);
            b.max_x = std::max(b.max_x, c);
            b.max_y = std::max(b.max_y, r);
        }
    box[0] = b.min_x;
    box[1] = b.min_y;
    box[2] = b.max_x;
    box[3] = b.max_y;
    return box;
}

// The glyph in a colour with an outline of colour 1, its last glyph column
// ending one pixel left of x and its bottom at y.
void P34_OutlinePortrait(Grid grid, int code, int x, int y, int colour) {
    // The glyph sits at rows and columns 1 to 8, leaving a one-pixel margin on every side for the
    // outline.
    bool mask[10][10] = {};
    // The glyph for code c starts 8 * (c - 32) bytes into the font, so codes below 32 are not
    // supported.
    const uint8_t* glyph = zn::host(kRomFont + 8 * static_cast<uint32_t>(code - 32));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) mask[r + 1][c + 1] = (glyph[r] >> (7 - c)) & 1;
    // e ends as the rightmost mask column holding a glyph pixel, or 0 for a blank glyph.
    int e = 0;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r)
            if (mask[r][c]) e = c;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // Mask column e lands at x - 1 and mask row 9, the margin under the glyph, at y.
            // Pixels that fall off the 32 x 32 grid are dropped.
            const int gx = x - e - 1 + c, gy = y - 9 + r;
            if (gx < 0 || gx > 31 || gy < 0 || gy > 31) continue;
            if (mask[r][c]) {
                grid[gy][gx] = static_cast<uint8_t>(colour);
                continue;
            }
            // Any glyph pixel among the eight neighbours or the pixel itself makes an outline
            // pixel, so the outline is one pixel thick, diagonals included.
            bool near = false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if (rr >= 0 && rr < 10 && cc >= 0 && cc < 10 && mask[rr][cc]) near = true;
                }
            if (near) grid[gy][gx] = 1;
        }
}

// Builds the cursor images of players 2, 3 and 4 from portraits 7 and 8 and writes all 48 tiles in
// that order.
void P34_BuildSelectPortraits() {
    Grid a, b, image[3];
    P34_UnpackPortrait(7, a);
    P34_UnpackPortrait(8, b);
    int16_t ba[4], bb[4];
    P34_PortraitBounds(ba, a);
    P34_PortraitBounds(bb, b);
    // Player 2: player 2's frame with its inside moved to where player 1's starts.
    std::memcpy(image[0], b, sizeof(Grid));
    clear_inside(image[0]);
    // Only columns move; rows keep their place. Columns that would leave the grid are dropped.
    for (int r = bb[1]; r <= bb[3]; ++r)
        for (int c = bb[0]; c <= bb[2]; ++c) {
            const int to = ba[0] + (c - bb[0]);
            if (to >= 0 && to < 32) image[0][r][to] = b[r][c];
        }
    // Players 3 and 4: the empty frames of players 1 and 2 with their digit.
    std::memcpy(image[1], a, sizeof(Grid));
    clear_inside(image[1]);
    // Both digits are anchored at portrait 8's bounds (bb), not at the frame they are drawn in.
    P34_OutlinePortrait(image[1], '3', bb[2], bb[3], 15);
    std::memcpy(image[2], b, sizeof(Grid));
    clear_inside(image[2]);
    P34_OutlinePortrait(image[2], '4', bb[2], bb[3], 13);
    // The same command set_vram_write(kVramCursorImages) builds: 0x40000000 | 0x3800 << 16 | 3.
    vdp_control_write_long(0x78000003);
    for (const Grid& g : image) write_image(g);
}

void P34_SetSelectPalette() {
    uint16_t colours[16] = {};
    const auto line3 = [](int i) { return zn::load16(g_PalBase + kPalLine3 + 2 * static_cast<uint32_t>(i)); };
    for (int i : {8, 9}) {
        const int r = (line3(i) >> 1) & 7;
        colours[i] = static_cast<uint16_t>(std::min(r + 1, 7) << 5 | 7 << 1);
    }
    for (int i : {10, 11}) {
        const int g = (line3(i) >> 5) & 7;
        colours[i] = static_cast<uint16_t>(7 << 9 | std::max(g - 1, 0) << 5 | std::max(g - 3, 0) << 1);
    }
    colours[12] = 0x00CE;
    colours[13] = 0x00EE;
    colours[14] = 0x0E84;
    colours[15] = 0x0EA6;
    // Only differing entries are written, and the dirty flag is raised only on a change, so
    // calling this every frame costs no upload once the line is set.
    bool changed = false;
    for (uint32_t i = 0; i < 16; ++i) {
        uint8_t* p = g_PalBase + kPalLine2 + 2 * i;
        if (zn::load16(p) == colours[i]) continue;
        zn::store16(p, colours[i]);
        changed = true;
    }
    if (changed) zn::store8(g_PalBaseDirty, 1);
}

void P34_RefreshSelectPalette() {
    // Skipped while a fade runs, so the fade's own palette is not overwritten.
    if (zn::load8(g_PalFadeActive) == 0) P34_SetSelectPalette();
}

void P34_PutSelectCursor(const uint8_t* cursor) {
    const uint32_t player = zn::load8(cursor + kCurPlayer);
    // The tile index is (player + 122) * 16. Player 2 gets 1984, which is 0xF800 / 32, and players
    // 3 and 4 get 2000 and 2016: the three 16-tile images in the order P34_BuildSelectPortraits
    // writes them.
    const uint16_t attribute = static_cast<uint16_t>(((player + 122) * 16) | (player == 2 ? 0xE000 : 0xC000));
    P34_PutSprite(static_cast<uint16_t>(zn::load16(cursor + kCurIconY) + 126), 15, attribute,
                  static_cast<uint16_t>(zn::load16(cursor + kCurIconX) + 124));
}

void P34_DrawJoinPrompt(int n, uint8_t ready) {
    if (n < 1 || n > 4) return;
    // Every word is five characters. When ready, the second row is overwritten with spaces.
    const char* words[2] = {ready ? "READY" : "PRESS", ready ? "     " : "START"};
    const uint16_t attribute = ready ? kReadyAttr[n - 1] : kPromptAttr[n - 1];
    const uint16_t rows[2] = {kPromptRow1, kPromptRow2};
    for (int w = 0; w < 2; ++w) {
        set_vram_write(static_cast<uint16_t>(rows[w] + 2 * kPromptColumns[n - 1]));
        for (int k = 0; k < 5; ++k) vdp_data_write_word(static_cast<uint16_t>(attribute + (words[w][k] - 32)));
    }
}

void P34_DrawLivesCounts() {
    // Runs over at least players 1 and 2, never past 4, and only for players with a character.
    for (int n = 1; n <= std::max(opt_players, 2) && n <= 4; ++n) {
        if (!has_character(n)) continue;
        const uint32_t lives = lives_of(n);
        const uint16_t attribute = kLivesAttr[n - 1];
        // For player 1 with 5 lives, x = 62, so the icon lands at 190 and the digit at 206.
        const int x = kLivesBase[n - 1] - (lives <= 9 ? 12 : 16);
        const auto put = [&](uint32_t tile, int at) {
            P34_PutSprite(kLivesY, 0, static_cast<uint16_t>(attribute + tile), static_cast<uint16_t>(x + at));
        };
        put(44, 128);
        if (lives >= 10) {
            // For 100 lives or more, tile 25 takes the tens place and the units digit still
            // follows; 123 shows tiles 25 and 19.
            put(lives >= 100 ? 25 : 16 + lives / 10, 144);
            put(16 + lives % 10, 152);
        } else {
            put(16 + lives, 144);
        }
    }
}

// A Start press sets the player's latch. The latch fires once, returning true and clearing itself,
// on the first call with hold at 0. A press made while hold is nonzero is therefore kept until
// hold drops. A ready cursor discards its latch. Example: start with hold 1 gives false; the next
// call with hold 0 gives true.
bool P34_TakeStartLatch(const uint8_t* cursor, int start, uint8_t hold) {
    const uint32_t player = zn::load8(cursor + kCurPlayer);
    if (player < 1 || player > 4) return false;
    uint8_t* latch = g_P34StartLatch.host() + (player - 1);
    if (zn::load8(cursor + kCurReady)) {
        zn::store8(latch, 0);
        return false;
    }
    if (start) zn::store8(latch, 1);
    if (hold == 0 && zn::load8(latch) == 1) {
        zn::store8(latch, 0);
        return true;
    }
    return false;
}

// Only the extra players' selectors are checked.
bool P34_AnySelectorBusy() {
    for (int j = 0; j < extra_count(); ++j)
        if (zn::load8(selector(j) + kCurBusy)) return true;
    return false;
}

// c is compared as a byte against each extra selector's character; 0 means an extra player already
// holds it.
int P34_CharFree(int16_t c) {
    if (!selecting()) return 1;
    for (int j = 0; j < extra_count(); ++j)
        if (zn::load8(selector(j) + kCurChar) == static_cast<uint8_t>(c)) return 0;
    return 1;
}

// Characters 0 to 6 only; any other value gives 0.
uint32_t P34_CharDef(int16_t c) { return c >= 0 && c <= 6 ? kCharClassRecords[c] : 0; }

uint8_t P34_SelectColumnX(int n) { return n >= 0 && n <= 4 ? kColumnX[n] : 0; }

// An idle instead of the standing pose, now and then: when the random
// number passes the character's threshold (Tessan's is fixed).
uint16_t P34_MaybeIdle(uint8_t* chooser) {
    // The chooser's cursor pointer leads to the character byte; characters above 6 never idle.
    const uint8_t c = zn::load8(zn::load_ptr(chooser + kChCursor) + kCurChar);
    if (c > 6) return 0;
    const uint32_t record = kRomSelectRecords[c];
    const uint16_t threshold = c == 2 ? kTessanIdleThreshold : rom_word(record + kSelRecIdleThreshold);
    // A higher threshold makes idles rarer; the idle starts only when the random number exceeds
    // the threshold.
    if (Rand_Next() <= threshold) return 0;
    // The script's address is the record plus a sign-extended word, so the script may lie before
    // the record.
    Obj_SetAnim(chooser, zn::host(record + static_cast<uint32_t>(m68k::sx16(rom_word(record + kSelRecIdleScript)))));
    return 1;
}
