// The tile-map row and column writers and the streaming that the camera
// drives, against the plane reference of tests/support/level_maps.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "machine/machine_block.h"
#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/level_maps.h"

namespace {
namespace tilemap_stream_test {

using et::s16;
using et::set16;
using et::set8;

constexpr uint32_t kPlaneA = 0xE000, kPlaneB = 0x0000;
constexpr uint32_t kFgAt = 0xFF0000, kBgAt = 0xFF6000;
constexpr uint16_t kUntouched = 0xDEAD;

uint16_t cell(uint32_t plane, int row, int col) { return zt::plane_cell(machine.vdp.vram, plane, row, col); }
void fill_plane(uint32_t plane, uint16_t word) { zt::fill_plane(machine.vdp.vram, plane, word); }

zt::PlaneMap drawn(const zt::LevelMap& m, uint16_t attr) { return {m.width, m.height, m.entries, m.defs, attr}; }

uint8_t* fg_blocks() { return zn::load_ptr(g_FgBlockMap); }
uint8_t* fg_defs() { return zn::load_ptr(g_FgBlockDefs); }

class MapStream : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        fill_plane(kPlaneA, kUntouched);
        fill_plane(kPlaneB, kUntouched);
    }
};

// A row starts inside a block when its tile column is not a multiple of 4:
// the rest of the first block, whole blocks, the start of the last; always
// the full 64 cells of the plane row (44 narrow), wrapping round it.
TEST_F(MapStream, RowFromAnyTileColumnFillsItsWidth) {
    const zt::PlaneMap map = drawn(zt::random_level_map(24, 10, 20, 60, 3), 0x2080);
    zt::install_plane_map(false, map, kFgAt);
    for (const int narrow : {0, 1}) {
        for (const int tx : {0, 5, 6, 7, 9}) {
            SCOPED_TRACE(testing::Message() << "narrow " << narrow << " tx " << tx);
            fill_plane(kPlaneA, kUntouched);
            set8(g_MapStreamNarrow, narrow);
            Map_DrawRowA(fg_blocks(), fg_defs(), static_cast<int16_t>(tx), 13, 6, static_cast<int16_t>(tx));
            const int width = narrow ? 44 : 64;
            for (int col = 0; col < 64; ++col) {
                const int k = (col - tx) & 63;  // the k-th cell of the row
                const uint16_t want = k < width ? map.cell_word(tx + k, 13) : kUntouched;
                ASSERT_EQ(cell(kPlaneA, 6, col), want) << col;
                ASSERT_EQ(cell(kPlaneA, 5, col), kUntouched);
                ASSERT_EQ(cell(kPlaneA, 7, col), kUntouched);
            }
        }
    }
}

// A column is 32 cells down one plane column from any tile row, wrapping
// round the plane; the auto-increment is 2 again afterwards.
TEST_F(MapStream, ColumnFromAnyTileRowFillsThePlaneHeight) {
    const zt::PlaneMap map = drawn(zt::random_level_map(12, 16, 20, 60, 4), 0x8080);
    zt::install_plane_map(false, map, kFgAt);
    for (const int ty : {0, 5, 7, 10}) {
        SCOPED_TRACE(ty);
        fill_plane(kPlaneA, kUntouched);
        Map_DrawColumnA(fg_blocks(), fg_defs(), 9, static_cast<int16_t>(ty), static_cast<int16_t>(ty), 9);
        for (int row = 0; row < 32; ++row) {
            ASSERT_EQ(cell(kPlaneA, row, 9), map.cell_word(9, ty + ((row - ty) & 31))) << row;
            ASSERT_EQ(cell(kPlaneA, row, 8), kUntouched);
            ASSERT_EQ(cell(kPlaneA, row, 10), kUntouched);
        }
        EXPECT_EQ(machine.vdp.regs[15], 2);
    }
}

// A block with both flips: rows come from the mirrored row, columns from
// the mirrored column, in reverse order, each tile's flips inverted; the row
// writer, the column writer and the block redraw agree.
TEST_F(MapStream, BlockWithBothFlipsIsMirroredByEveryWriter) {
    zt::PlaneMap map{2, 2, {0x0601, 0, 0, 0}, std::vector<uint16_t>(32, 0), 0};
    for (int i = 0; i < 16; ++i) map.defs[16 + i] = static_cast<uint16_t>(0x10 + i);
    map.defs[16 + 15] = 0x081F;  // a tile with its own h-flip
    zt::install_plane_map(false, map, kFgAt);
    const uint16_t row0[] = {0x101F, 0x181E, 0x181D, 0x181C};  // stored row 3, right to left
    const uint16_t col0[] = {0x101F, 0x181B, 0x1817, 0x1813};  // stored column 3, bottom to top

    Map_DrawRowA(fg_blocks(), fg_defs(), 0, 0, 0, 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(cell(kPlaneA, 0, c), row0[c]) << c;
    fill_plane(kPlaneA, kUntouched);
    Map_DrawColumnA(fg_blocks(), fg_defs(), 0, 0, 0, 0);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(cell(kPlaneA, r, 0), col0[r]) << r;
    fill_plane(kPlaneA, kUntouched);
    Map_RedrawBlock(0, 0, 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(cell(kPlaneA, 0, c), row0[c]) << c;
    for (int r = 0; r < 4; ++r) EXPECT_EQ(cell(kPlaneA, r, 0), col0[r]) << r;
}

// Past the right end of a block row and below the last block row the
// writers draw block 0; nothing that follows the map in memory is read.
TEST_F(MapStream, BeyondTheMapIsBlockZero) {
    zt::LevelMap m = zt::random_level_map(3, 2, 4, 12, 5);
    m.defs.assign(16, 0x0002);  // block 0: tile 2 everywhere
    for (int b = 1; b < 4; ++b)
        for (int i = 0; i < 16; ++i) m.defs.push_back(static_cast<uint16_t>(b == 1 ? 0x0009 : 0x0003 + i % 5));
    for (uint16_t& e : m.entries) e = static_cast<uint16_t>(2 + (e & 1));
    const zt::PlaneMap map = drawn(m, 0x0080);
    zt::install_plane_map(false, map, kFgAt);

    Map_DrawRowA(fg_blocks(), fg_defs(), 2, 7, 7, 2);
    Map_DrawColumnA(fg_blocks(), fg_defs(), 5, 2, 2, 5);
    for (int col = 2; col < 64; ++col) {
        const uint16_t want = col < 12 ? map.cell_word(col, 7) : 0x0082;
        ASSERT_EQ(cell(kPlaneA, 7, col), want) << col;
    }
    for (int row = 2; row < 32; ++row) {
        const uint16_t want = row < 8 ? map.cell_word(5, row) : 0x0082;
        ASSERT_EQ(cell(kPlaneA, row, 5), want) << row;
    }
}

class MapStreamLimits : public MapStream {
protected:
    void SetUp() override {
        MapStream::SetUp();
        fg = drawn(zt::random_level_map(16, 12, 30, 80, 6), 0x0080);
        bg = drawn(zt::random_level_map(16, 12, 30, 80, 7), 0x4100);
        zt::install_plane_map(false, fg, kFgAt);
        zt::install_plane_map(true, bg, kBgAt);
        set8(g_BgMapPresent, 1);
        set16(g_FgMapExtraH, 64);
    }
    zt::PlaneMap fg, bg;
};

// Downward, the fg window stops at g_FgMapExtraH; the bg window has no
// such limit.
TEST_F(MapStreamLimits, OnlyTheFgWindowStopsAtTheMapBottom) {
    struct Case {
        int stream_y, scroll_y, fg_after, bg_after;
    };
    const Case cases[] = {
        {64, 164, 64, 136},  // at the limit: the fg stays, the bg moves 9 rows
        {48, 148, 64, 120},  // two rows of room left
        {48, 70, 48, 48},    // the view's bottom is still inside the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream_y);
        const std::pair<GameGlobal, GameGlobal> planes[] = {{g_FgStreamY, g_FgScrollY}, {g_BgStreamY, g_BgScrollY}};
        for (const auto& [stream, scroll] : planes) {
            set16(stream, static_cast<uint32_t>(c.stream_y));
            set16(scroll, static_cast<uint32_t>(c.scroll_y));
        }
        Map_StreamRows();
        EXPECT_EQ(s16(g_FgStreamY), c.fg_after);
        EXPECT_EQ(s16(g_BgStreamY), c.bg_after);
    }
    // The bg rows that came in went where the window's top rows left.
    const zt::PlaneWindow rows{0, (48 >> 3) + 32, 64, (120 - 48) >> 3};
    EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneB, bg, rows), "");
}

// With g_MapDrawOff the window moves without drawing, and what it skipped
// is not drawn when drawing is back on.
TEST_F(MapStreamLimits, DrawOffMovesTheWindowWithoutDrawing) {
    set16(g_FgMapExtraH, 256);
    set16(g_FgMapExtraW, 256);
    set16(g_FgScrollY, 100);  // 9 rows down
    set16(g_FgScrollX, 200);  // 2 columns right
    set8(g_MapDrawOff, 1);
    Map_StreamRows();
    Map_StreamColumns();
    EXPECT_EQ(s16(g_FgStreamY), 72);
    EXPECT_EQ(s16(g_FgStreamX), 16);
    set8(g_MapDrawOff, 0);
    Map_StreamRows();
    Map_StreamColumns();
    EXPECT_EQ(s16(g_FgStreamY), 72);
    EXPECT_EQ(s16(g_FgStreamX), 16);
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col) ASSERT_EQ(cell(kPlaneA, row, col), kUntouched);
}

// The streaming invariant.  After the first picture, the camera moves in
// steps of 1 to 16 pixels (both axes, both directions, over the whole fg
// map and past the bg's end) the way the camera routine does: scroll
// positions from the camera, then the column hook and the row hook.  After
// every step each plane's window holds exactly its map, the view lies
// inside the window, and the fg window stays within the map.
class MapStreamInvariant : public MapStream, public testing::WithParamInterface<bool> {};

TEST_P(MapStreamInvariant, WindowsHoldTheMapsAlongACameraPath) {
    const bool narrow = GetParam();
    constexpr uint32_t kFgMap = 0x100000, kBgMap = 0x110000;
    const zt::LevelMap fg = zt::random_level_map(40, 20, 70, 220, 11);
    const zt::LevelMap bg = zt::random_level_map(14, 10, 30, 90, 12);
    et::rom_put(kFgMap, zt::map_descriptor(fg));
    et::rom_put(kBgMap, zt::map_descriptor(bg));
    et::set32(g_HeapTop, 0x00FF0000);
    set8(g_MapStreamNarrow, narrow);
    Map_Setup(zn::host(kFgMap), nullptr, zn::host(kBgMap), nullptr, 0, 0, 0, 0, 0, 0);
    const zt::PlaneMap fg_map = zt::plane_map_in_memory(false), bg_map = zt::plane_map_in_memory(true);
    const int fg_cols = narrow ? 44 : 64, bg_cols = 44;  // the bg is under 16 blocks wide

    const int max_x = s16(g_CamMaxX), max_y = s16(g_CamMaxY);
    const std::pair<int, int> targets[] = {{max_x, 90},  {400, max_y}, {0, 0},      {max_x, max_y},
                                           {30, 200},    {900, 10},    {max_x, 300}, {0, max_y}};
    uint32_t seed = 5;
    const auto step = [&seed] {
        seed = seed * 1103515245 + 12345;
        return 1 + static_cast<int>((seed >> 16) % 16);
    };
    int x = 0, y = 0, steps = 0, travelled = 0;
    for (const auto& [tx, ty] : targets) {
        while (x != tx || y != ty) {
            const int dx = std::clamp(tx - x, -step(), step()), dy = std::clamp(ty - y, -step(), step());
            x += dx;
            y += dy;
            travelled += std::abs(dx) + std::abs(dy);
            ++steps;
            set16(g_CameraX, static_cast<uint32_t>(x));
            set16(g_CameraY, static_cast<uint32_t>(y));
            set16(g_FgScrollX, static_cast<uint32_t>(x));
            set16(g_FgScrollY, static_cast<uint32_t>(y));
            set16(g_BgScrollX, Math_MulFrac8(static_cast<uint16_t>(x), 0x80));
            set16(g_BgScrollY, static_cast<uint32_t>((y * 0x60) >> 8));
            call_native(et::u32(g_MapColHook), nullptr, 0);
            call_native(et::u32(g_MapRowHook), nullptr, 0);

            SCOPED_TRACE(testing::Message() << "step " << steps << " camera " << x << ", " << y);
            ASSERT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, fg_map, zt::streamed_window(false, fg_cols)), "");
            ASSERT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneB, bg_map, zt::streamed_window(true, bg_cols)), "");
            for (const auto& [sx, sy, wx, wy, cols] :
                 {std::tuple{g_FgScrollX, g_FgScrollY, g_FgStreamX, g_FgStreamY, fg_cols},
                  std::tuple{g_BgScrollX, g_BgScrollY, g_BgStreamX, g_BgStreamY, bg_cols}}) {
                ASSERT_LE(s16(wx), s16(sx));
                ASSERT_GE(s16(wx) + 8 * cols, s16(sx) + 320);
                ASSERT_LE(s16(wy), s16(sy));
                ASSERT_GE(s16(wy) + 256, s16(sy) + 224);
            }
            ASSERT_LE(s16(g_FgStreamX), s16(g_FgMapExtraW) + (narrow ? 192 : 0));
            ASSERT_LE(s16(g_FgStreamY), s16(g_FgMapExtraH));
        }
    }
    EXPECT_GT(travelled, 6000);
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, MapStreamInvariant, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Narrow" : "Wide"; });

}  // namespace tilemap_stream_test
}  // namespace
