// The sprite drawers: the inside test that picks the unclipped or clipped
// drawer, how pieces become entries (flips, tiles, attributes), the room
// rules at the end of the list, and what Spr_Draw draws nothing for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/sprite_data.h"
#include "tests/game_engine/sprite_fixture.h"

namespace {
namespace sprite_draw_test {

using et::u16;
using et::u8;
using zt::sprite_entry;

constexpr uint32_t kTable = 0x100000;
constexpr uint32_t kRecord = 0xFFFF8000;
constexpr uint32_t kMain = et::kMainList;

class SpriteDraw : public et::SpriteTest {
protected:
    static uint8_t* rec() { return zn::host(kRecord); }
    // A record whose frame's tiles are loaded.
    static void record(uint8_t flags, uint8_t frame = 0, uint16_t tile = 100, uint32_t table = kTable) {
        zt::SpriteRecord{.flags = static_cast<uint8_t>(flags | 0x20), .frame = frame, .table = table, .tile = tile,
                         .loaded = frame}
            .place(rec());
    }
    // A drawer's table entries of 16 words by size nibble.
    static void rom_table(uint32_t address, const std::vector<uint16_t>& words) { et::rom_put_words(address, words); }
    // The clipping drawers' horizontal flip table one pixel wider than the
    // plain ones', so that a flipped sprite shows which drawer drew it.
    static void mark_clipping_drawers() {
        std::vector<uint16_t> xt;
        for (uint8_t s = 0; s < 16; ++s) xt.push_back(static_cast<uint16_t>(8 * zt::sprite_cells_wide(s) + 1));
        rom_table(kRomType24ClipTables.xt, xt);
        rom_table(kRomType32ClipTables.xt, xt);
    }
    static std::vector<uint16_t> xs(uint32_t first, uint32_t n) {
        std::vector<uint16_t> out;
        for (uint32_t i = first; i < first + n; ++i) out.push_back(sprite_entry(kMain, i).x);
        return out;
    }
};

// Wholly inside: the frame's box at the screen position, its left edge at
// column 0 or more, its right edge at 320 or less, its top below row 0 and
// its bottom at row 224 or above.  Anything else takes the clipped path.
TEST_F(SpriteDraw, TheInsideTestPicksTheDrawer) {
    mark_clipping_drawers();
    struct Case {
        int16_t x, y;
        bool inside;
    };
    const Case cases[] = {{100, 100, true}, {4, 100, false},  {100, 16, false},  {100, 17, true},  {8, 100, true},
                          {7, 100, false},  {312, 100, true}, {313, 100, false}, {100, 224, true}, {100, 225, false}};
    for (uint8_t format : {24, 32}) {
        zt::FrameTable t(format);
        t.frame({.left = -8, .top = -16, .right = 8, .bottom = 0,
                 .pieces = {{.dx = -8, .dy = -16, .size = 0x5, .attribute = 0x100}}});
        t.place(kTable);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << int{format} << " at " << c.x << ", " << c.y);
            open_frame(1);
            record(0x10);
            Spr_Draw(rec(), c.x, c.y);
            ASSERT_EQ(u16(g_SprIndex), 1u);
            EXPECT_EQ(sprite_entry(kMain, 1).x, c.x + 128 - (-8 + 16 + (c.inside ? 0 : 1)));
            EXPECT_EQ(sprite_entry(kMain, 1).y, c.y + 128 - 16);
        }
    }
}

// The record's flips mirror a piece's offset with the drawer's own table;
// a piece's own flip bits only toggle its attribute's flip bits.  The
// record's palette, priority and flips make the attribute's top bits.
TEST_F(SpriteDraw, FlipsAndAttributes) {
    std::vector<uint16_t> xt(16, 0), yt(16, 0);
    xt[5] = 21;
    yt[5] = 13;
    rom_table(kRomType24Tables.xt, xt);
    rom_table(kRomType24Tables.yt, yt);
    zt::FrameTable t(24);
    t.frame({.pieces = {{.dx = 8, .dy = 4, .size = 0x5, .flips = 0x0800}, {.dx = 8, .dy = 4, .size = 0x5}}});
    t.place(kTable);
    struct Case {
        uint8_t flags;
        uint16_t x, y, attr_own, attr_plain;
    };
    const Case cases[] = {
        {0x00, 228 + 8, 228 + 4, 0x0864, 0x0068},         // no flip
        {0x15, 228 - (8 + 21), 228 + 4, 0xA064, 0xA868},  // horizontal, palette 1, priority
        {0x0A, 228 + 8, 228 - (4 + 13), 0x5864, 0x5068},  // vertical, palette 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.flags});
        open_frame(1);
        record(c.flags);
        Spr_DrawType24(rec(), 228, 228, 100);
        EXPECT_EQ(sprite_entry(kMain, 1).x, c.x);
        EXPECT_EQ(sprite_entry(kMain, 1).y, c.y);
        EXPECT_EQ(sprite_entry(kMain, 1).size, 5u);
        EXPECT_EQ(sprite_entry(kMain, 1).attribute, c.attr_own);
        EXPECT_EQ(sprite_entry(kMain, 2).attribute, c.attr_plain);
    }
}

// Format 32: the tile is the piece's own, the record's palette and flips
// kept above it; dy bytes from 64 up are negative (64 is -192).
TEST_F(SpriteDraw, FormatThirtyTwoPieces) {
    zt::FrameTable t(32);
    t.frame({.pieces = {{.dx = -3, .dy = 63, .size = 0x0, .attribute = 0x0123},
                        {.dx = 4, .dy = -192, .size = 0x5, .flips = 0x1000, .attribute = 0x0456},
                        {.dx = 0, .dy = -1, .size = 0xF, .attribute = 0x0789}}});
    t.place(kTable);
    open_frame(1);
    record(0x0E);  // vertical flip, palette 2, priority
    Spr_DrawType32(rec(), 200, 200, 0x1FF);
    const uint16_t attr[] = {0xD123, 0xC456, 0xD789};
    const int16_t dy[] = {-(63 + 8), -(-192 + 16), -(-1 + 32)};
    const int16_t dx[] = {-3, 4, 0};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(sprite_entry(kMain, 1 + k).attribute, attr[k]) << k;
        EXPECT_EQ(sprite_entry(kMain, 1 + k).y, 200 + dy[k]) << k;
        EXPECT_EQ(sprite_entry(kMain, 1 + k).x, 200 + dx[k]) << k;
    }
}

// The pieces' tiles run on from the record's first tile by each piece's
// tile count (the drawer's table), also past a piece that is clipped away.
TEST_F(SpriteDraw, TilesRunOnFromTheRecordsFirstTile) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.size = 0x0}, {.size = 0x5}, {.size = 0xF}}});
    t.frame({.pieces = {{.dx = -300, .size = 0x0}, {.size = 0x5}, {.size = 0xF}}});
    t.place(kTable);
    open_frame(1);
    record(0);
    Spr_DrawType24(rec(), 200, 200, 100);
    EXPECT_EQ(sprite_entry(kMain, 1).attribute, 100u);
    EXPECT_EQ(sprite_entry(kMain, 2).attribute, 101u);
    EXPECT_EQ(sprite_entry(kMain, 3).attribute, 105u);

    open_frame(1);
    record(0, 1);
    Spr_DrawType24Clipped(rec(), 200, 200, 100);
    EXPECT_EQ(u16(g_SprIndex), 2u);
    EXPECT_EQ(sprite_entry(kMain, 1).attribute, 101u);
    EXPECT_EQ(sprite_entry(kMain, 2).attribute, 105u);
}

// The clip window of a piece's top-left corner: 96 to 448 across and 96 to
// 352 down in sprite-table coordinates.
TEST_F(SpriteDraw, TheClippedDrawersWindow) {
    zt::FrameTable t(24);
    const int16_t corners[][2] = {{-33, 0}, {-32, 0}, {320, 0}, {321, 0}, {0, -33}, {0, -32}, {0, 224}, {0, 225}};
    zt::SpriteFrame f;
    for (const auto& c : corners) f.pieces.push_back({.dx = c[0], .dy = c[1]});
    t.frame(f);
    t.place(kTable);
    open_frame(1);
    record(0);
    Spr_DrawType24Clipped(rec(), 128, 128, 0);
    EXPECT_EQ(xs(1, 4), (std::vector<uint16_t>{96, 448, 128, 128}));
    EXPECT_EQ(sprite_entry(kMain, 3).y, 96u);
    EXPECT_EQ(sprite_entry(kMain, 4).y, 352u);
    EXPECT_EQ(u16(g_SprIndex), 4u);
}

// At the end of the list: an unclipped drawer writes as many pieces as
// there is room for (the last on the sink) and counts the rest; a clipped
// one stops after entry cap - 1 and counts the pieces after it.  Before any
// append the head's index leaves no room at all.
TEST_F(SpriteDraw, RoomAtTheEndOfTheList) {
    zt::FrameTable t(24);
    zt::SpriteFrame five;
    for (int16_t k = 0; k < 5; ++k) five.pieces.push_back({.dx = static_cast<int16_t>(k)});
    t.frame(five).frame({});
    t.place(kTable);
    struct Case {
        int players;
        uint32_t appends;
        bool clipped;
        uint32_t index_after;
        uint64_t dropped;
    };
    const Case cases[] = {{2, 77, false, 80, 1}, {2, 77, true, 79, 2},    {2, 0, false, 81, 5},
                          {2, 0, true, 81, 5},    {3, 158, true, 159, 3}, {3, 158, false, 160, 2}};
    uint64_t dropped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, " << c.appends << (c.clipped ? " clipped" : ""));
        opt_players = c.players;
        open_frame(c.appends);
        record(0);
        (c.clipped ? Spr_DrawType24Clipped : Spr_DrawType24)(rec(), 200, 200, 0);
        EXPECT_EQ(u16(g_SprIndex), c.index_after);
        dropped += c.dropped;
        EXPECT_EQ(this->dropped(), dropped);
        // Piece k at entry appends + k.
        const uint32_t list = c.players > 2 ? et::kWideList : kMain;
        for (uint32_t i = c.appends; c.appends && i <= c.index_after; ++i)
            EXPECT_EQ(sprite_entry(list, i).x, 200 + (i - c.appends)) << i;
        EXPECT_EQ(et::u32(g_SprWritePtr) & 0xFFFFFF, (list + 8 * c.index_after) & 0xFFFFFF);
    }
    // No pieces: nothing written, nothing counted.
    open_frame(3);
    record(0, 1);
    Spr_DrawType24(rec(), 200, 200, 0);
    Spr_DrawType24Clipped(rec(), 200, 200, 0);
    EXPECT_EQ(u16(g_SprIndex), 2u);
    EXPECT_EQ(this->dropped(), dropped);
}

// Spr_Draw uploads a frame that is not loaded (queued) before drawing it;
// frame 255, a frame past the end of its table and a table of another
// format draw nothing.
TEST_F(SpriteDraw, WhatSprDrawDraws) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.dx = 1}, {.dx = 2}}});
    t.place(kTable);
    open_frame(1);
    zt::SpriteRecord{.frame = 0, .table = kTable, .tile = 0x40}.place(rec());
    Spr_Draw(rec(), 100, 100);
    EXPECT_EQ(u8(rec() + 10), 0u);
    EXPECT_EQ(u8(rec()) & 0x20, 0x20u);
    EXPECT_EQ(xs(1, 2), (std::vector<uint16_t>{229, 230}));
    EXPECT_EQ(sprite_entry(kMain, 2).attribute, 0x41u);

    zt::FrameTable other(20);
    other.frame({.pieces = {{.dx = 1}}});
    other.place(kTable + 0x1000);
    struct Case {
        uint8_t frame;
        uint32_t table;
    };
    for (const Case c : {Case{255, kTable}, Case{1, kTable}, Case{0, kTable + 0x1000}}) {
        SCOPED_TRACE(int{c.frame});
        open_frame(1);
        record(0, c.frame, 0x40, c.table);
        Spr_Draw(rec(), 100, 100);
        EXPECT_EQ(u16(g_SprIndex), 0u);
    }
}

}  // namespace sprite_draw_test
}  // namespace
