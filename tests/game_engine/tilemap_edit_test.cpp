// Block edits and their redraw, the VRAM rectangle writer, the scroll
// upload with the camera-bound easing, and the block queries with the
// stage's tile hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "game/engine/tilemap_routines.h"
#include "machine/machine_block.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/routine_harness.h"

namespace {
namespace tilemap_edit_test {

using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;

constexpr uint32_t kPlaneA = 0xE000, kPlaneB = 0x0000;
constexpr uint32_t kFgAt = 0xFF0000, kBgAt = 0xFF4000;
constexpr uint16_t kUntouched = 0xDEAD;

uint16_t vram16(uint32_t a) { return static_cast<uint16_t>(machine.vdp.vram[a] << 8 | machine.vdp.vram[a + 1]); }

void fill_vram(uint16_t word) {
    for (uint32_t a = 0; a < 0x10000; a += 2) {
        machine.vdp.vram[a] = static_cast<uint8_t>(word >> 8);
        machine.vdp.vram[a + 1] = static_cast<uint8_t>(word);
    }
}

zt::PlaneMap drawn(const zt::LevelMap& m, uint16_t attr) { return {m.width, m.height, m.entries, m.defs, attr}; }

// The tiles of block (bx, by) as a plane window.
zt::PlaneWindow block_tiles(int bx, int by) { return {4 * bx, 4 * by, 4, 4}; }

class MapEdit : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        fill_vram(kUntouched);
        fg = drawn(zt::random_level_map(24, 12, 20, 60, 41), 0x0080);
        bg = drawn(zt::random_level_map(24, 12, 20, 60, 42), 0x2100);
        zt::install_plane_map(false, fg, kFgAt);
        zt::install_plane_map(true, bg, kBgAt);
    }
    uint16_t fg_entry(int bx, int by) const { return u16(kFgAt + 2 * (24 * by + bx)); }
    uint16_t bg_entry(int bx, int by) const { return u16(kBgAt + 2 * (24 * by + bx)); }
    zt::PlaneMap fg, bg;
};

// The new block keeps the old entry's flips, test flag and priority, and
// its class only with keep; the flip form takes the given flips instead.
// Each edit is drawn at once.
TEST_F(MapEdit, SetBlockKeepsTheEntrysFlags) {
    struct Case {
        int form;  // 0 fg, 1 fg with flips, 2 bg
        uint8_t keep, hflip, vflip;
        uint16_t want;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0x8203}, {0, 1, 0, 0, 0xBA03}, {1, 0, 0, 1, 0x8403},
        {1, 1, 1, 0, 0xBA03}, {1, 1, 0, 0, 0xB803}, {2, 0, 0, 0, 0x8203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << " keep " << int{c.keep});
        const uint32_t place = (c.form == 2 ? kBgAt : kFgAt) + 2 * (24 * 2 + 3);
        set16(place, 0xBAA5);  // priority, class 7, h-flip, block $A5
        if (c.form == 0) Map_SetFgBlock(3, 2, 3, c.keep);
        if (c.form == 1) Map_SetFgBlockFlip(3, 2, 3, c.keep, c.hflip, c.vflip);
        if (c.form == 2) Map_SetBgBlock(3, 2, 3, c.keep);
        EXPECT_EQ(u16(place), c.want);
        zt::PlaneMap& map = c.form == 2 ? bg : fg;
        map.entries[24 * 2 + 3] = c.want;
        EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, c.form == 2 ? kPlaneB : kPlaneA, map, block_tiles(3, 2)), "");
    }
}

// The redraw draws only near the camera (192 pixels beside the view, 32
// when streaming narrow; 32 above, 256 below its top) and only the tiles
// inside the streamed window, where the window's cells are.
TEST_F(MapEdit, RedrawOnlyNearTheCameraAndInsideTheWindow) {
    struct Case {
        int bx, by, narrow, stream_x, stream_y;
        const char* drawn;  // the block's four tile columns: x drawn, - not
    };
    const Case cases[] = {
        {16, 2, 0, 64, 0, "xxxx"},  // 512 = 320 + 192: still beside the view
        {17, 2, 0, 64, 0, "----"},  // 544
        {11, 2, 1, 0, 0, "xxxx"},   // 352 = 320 + 32
        {12, 2, 1, 0, 0, "----"},
        {3, 8, 0, 0, 32, "xxxx"},   // 256 below
        {3, 9, 0, 0, 32, "----"},
        {0, 2, 0, 8, 0, "-xxx"},    // the window starts at tile column 1
        {16, 2, 0, 8, 0, "x---"},   // and ends at 64
    };
    set16(g_CameraX, 0);
    set16(g_CameraY, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by << " narrow " << c.narrow);
        fill_vram(kUntouched);
        set8(g_MapStreamNarrow, c.narrow);
        set16(g_FgStreamX, c.stream_x);
        set16(g_FgStreamY, c.stream_y);
        Map_RedrawFgBlock(c.bx, c.by);
        for (int j = 0; j < 4; ++j) {
            const int tx = 4 * c.bx + j;
            if (c.drawn[j] == 'x') {
                EXPECT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, fg, {tx, 4 * c.by, 1, 4}), "") << j;
                continue;
            }
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(zt::plane_cell(machine.vdp.vram, kPlaneA, (4 * c.by + i) & 31, tx & 63), kUntouched) << j;
        }
    }
}

// A packed width x height block of words, row by row, each row the stride
// of words after the previous one.
TEST_F(MapEdit, WriteRectWritesRowsAtTheStride) {
    et::rom_put_words(0x150000, {1, 2, 3, 4, 5, 6});
    Vdp_WriteRect(0xE0FC, zn::host(0x150000), 3, 2, 64);
    const std::tuple<uint32_t, uint16_t> cells[] = {
        {0xE0FA, kUntouched}, {0xE0FC, 1}, {0xE0FE, 2}, {0xE100, 3}, {0xE102, kUntouched},
        {0xE17A, kUntouched}, {0xE17C, 4}, {0xE17E, 5}, {0xE180, 6}, {0xE182, kUntouched},
    };
    for (const auto& [address, word] : cells) EXPECT_EQ(vram16(address), word) << std::hex << address;
}

class ScrollUpload : public MapEdit {};

// The requested scroll values: the h-scroll word is the negated position
// (with its adjustment) masked to 9 bits, the v-scroll word the position
// masked to 8 bits; each request is taken once, the bg lock uploads the
// bg every frame.
TEST_F(ScrollUpload, WritesTheRequestedScrollValues) {
    const auto hscroll = [](int plane) { return vram16(0xF400 + 2 * plane); };
    set16(g_FgScrollX, 300);
    set16(g_FgScrollY, 0x1234);
    set16(g_BgScrollX, 590);
    set16(g_BgScrollAdjX, 10);
    set16(g_BgScrollY, 7);
    set16(g_BgScrollAdjY, 1);
    set8(g_FgScrollDirty, 1);
    Scroll_FrameUpload();
    EXPECT_EQ(hscroll(0), 0xFED4);  // -300
    EXPECT_EQ(machine.vdp.vsram[0], 0x34);
    EXPECT_EQ(hscroll(1), kUntouched);
    EXPECT_EQ(et::u8(g_FgScrollDirty), 0u);

    set8(g_BgScrollDirty, 1);
    set16(g_FgScrollX, 600);
    Scroll_FrameUpload();
    EXPECT_EQ(hscroll(0), 0xFED4);  // no new request
    EXPECT_EQ(hscroll(1), 0xFFA8);  // 600 & $1FF = 88
    EXPECT_EQ(machine.vdp.vsram[1], 8);
    EXPECT_EQ(et::u8(g_BgScrollDirty), 0u);

    set8(g_BgLockToObj, 1);
    set16(g_BgScrollX, 90);
    Scroll_FrameUpload();
    EXPECT_EQ(hscroll(1), 0xFF9C);  // -100

    set8(g_BgLockToObj, 0);
    set8(g_VsramReq, 1);
    set16(g_FgScrollY, 0x0155);
    set16(g_BgScrollX, 0);
    Scroll_FrameUpload();
    EXPECT_EQ(machine.vdp.vsram[0], 0x55);
    EXPECT_EQ(hscroll(1), 0xFF9C);  // the v-scroll request writes VSRAM only

    set8(g_ColumnVsReq, 1);
    for (uint32_t i = 0; i < 40; ++i) set16(g_HScrollBuf + 2 * i, 0x100 + i);
    Scroll_FrameUpload();
    EXPECT_EQ(hscroll(0), 0xFFA8);
    EXPECT_EQ(hscroll(1), 0xFFF6);  // -(0 + 10)
    for (uint32_t i = 0; i < 40; ++i) ASSERT_EQ(machine.vdp.vsram[i], 0x100 + i) << i;
    EXPECT_EQ(et::u8(g_ColumnVsReq), 0u);
}

// Each frame every camera bound takes one step toward its target: one
// pixel while the camera rests on it, else at once, but a bound that
// narrows the camera's room stops at the camera.
TEST_F(ScrollUpload, CameraBoundsEaseTowardTheirTargets) {
    struct Case {
        GameGlobal bound, target, camera;
        int start, goal;
        std::vector<std::pair<int, int>> frames;  // camera, bound after the frame
    };
    const Case cases[] = {
        {g_CamMinX, g_CamMinXTarget, g_CameraX, 100, 40, {{100, 99}, {99, 98}, {98, 97}, {160, 40}, {40, 40}}},
        {g_CamMinX, g_CamMinXTarget, g_CameraX, 40, 100, {{70, 70}, {70, 71}, {71, 72}, {90, 90}, {200, 100}}},
        {g_CamMaxX, g_CamMaxXTarget, g_CameraX, 200, 300, {{200, 201}, {150, 300}}},
        {g_CamMaxX, g_CamMaxXTarget, g_CameraX, 300, 200, {{250, 250}, {250, 249}, {100, 200}}},
        {g_CamMinY, g_CamMinYTarget, g_CameraY, 100, 40, {{100, 99}, {160, 40}}},
        {g_CamMaxY, g_CamMaxYTarget, g_CameraY, 300, 200, {{250, 250}, {250, 249}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.goal);
        set16(c.bound, static_cast<uint32_t>(c.start));
        set16(c.target, static_cast<uint32_t>(c.goal));
        for (const auto& [camera, bound] : c.frames) {
            set16(c.camera, static_cast<uint32_t>(camera));
            Scroll_FrameUpload();
            EXPECT_EQ(s16(c.bound), bound) << "camera " << camera;
        }
        set16(c.bound, 0);
        set16(c.target, 0);
    }
}

// --- Block queries and tile hooks ------------------------------------------------------------

struct HookCall {
    uint32_t bx, by, object, dx, dy;
    bool operator==(const HookCall&) const = default;
};
std::vector<HookCall> hook_calls;
uint32_t hook_result = 0;
uint32_t tile_hook(const zn::ArgRecord* a) {
    hook_calls.push_back({a[0].value, a[1].value, a[2].value, a[3].value, a[4].value});
    return hook_result;
}
constexpr uint32_t kHook = 0x100500;
const zn::RoutineRow kHookRows[] = {{kHook, 5, nullptr, nullptr, &tile_hook, nullptr}};
const zn::RoutineModule kHookModule = {"tile_hook", kHookRows, 1, nullptr, 0};

constexpr uint32_t kObject = 0xFF8000;
constexpr uint32_t kFrames = 0x130000;
constexpr uint32_t kNone = 0xFFFFFFFF;  // an offset not given: -1

class TileHooks : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zt::use_game_routines({}, {&kHookModule});
        hook_calls.clear();
        hook_result = 0;
        // A 4 x 4-block fg: class 2 in the middle four blocks, class 5 at
        // (3, 0), class 3 (no hook) with the test flag at (0, 3), the test
        // flag alone at (3, 3).
        zt::PlaneMap fg{4, 4, std::vector<uint16_t>(16, 0), std::vector<uint16_t>(16, 0), 0};
        for (const int i : {5, 6, 9, 10}) fg.entries[i] = 0x1000;
        fg.entries[3] = 0x2800;
        fg.entries[12] = 0x5800;
        fg.entries[15] = 0x4000;
        zt::install_plane_map(false, fg, kFgAt);
        zt::PlaneMap bg{4, 4, std::vector<uint16_t>(16, 0), std::vector<uint16_t>(16, 0), 0};
        bg.entries[0] = 0x1000;
        zt::install_plane_map(true, bg, kBgAt);
        set32(g_TileHooks + 4 * 2, kHook);
        set32(g_TileHooks + 4 * 5, kHook);
        // The object at (64, 64) with frame 0 of a frame table in the cartridge.
        set32(kObject + 8, 64 << 8);
        set32(kObject + 12, 64 << 8);
        set32(kObject + 48, kFrames);
    }
    static void box_frame(bool box) { et::rom_put_words(kFrames + 36 + 14, {static_cast<uint16_t>(box)}); }
    static uint8_t* shape(const std::vector<uint8_t>& bytes) {
        et::rom_put(0x131000, bytes);
        return zn::host(0x131000);
    }
};

// Outside the map the answer is 1 and no hook runs; a hooked block whose
// class is among the mask's classes answers 1 (its hook runs when asked);
// otherwise the test flag answers when the mask asks for it.
TEST_F(TileHooks, TestBlockAtAPoint) {
    struct Case {
        int16_t x, y;
        uint16_t mask;
        uint8_t run;
        uint8_t want;
        bool called;
    };
    const Case cases[] = {
        {-1, 10, 0x7800, 1, 1, false}, {10, -1, 0x7800, 1, 1, false},  {128, 10, 0x7800, 1, 1, false},
        {10, 128, 0x7800, 1, 1, false}, {100, 10, 0x3800, 1, 1, true},  {100, 10, 0x2800, 1, 1, true},
        {100, 10, 0x0800, 1, 0, false}, {100, 10, 0x3800, 0, 1, false}, {10, 100, 0x7800, 1, 1, false},
        {10, 100, 0x3800, 1, 0, false}, {100, 100, 0x4000, 1, 1, false}, {40, 40, 0x4000, 1, 0, false},
        {40, 40, 0x1000, 1, 1, true},   {40, 40, 0x0800, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " mask " << std::hex << c.mask);
        hook_calls.clear();
        EXPECT_EQ(Map_TestBlockAt(zn::host(kObject), c.x, c.y, 1, c.mask, c.run), c.want);
        EXPECT_EQ(hook_calls.size(), c.called ? 1u : 0u);
        if (c.called && !hook_calls.empty()) {
            EXPECT_EQ(hook_calls[0], (HookCall{static_cast<uint32_t>(c.x >> 5), static_cast<uint32_t>(c.y >> 5),
                                               kObject, kNone, kNone}));
        }
    }
    // The bg map when asked for it.
    EXPECT_EQ(Map_TestBlockAt(zn::host(kObject), 10, 10, 0, 0x1000, 0), 1);
    EXPECT_EQ(Map_TestBlockAt(zn::host(kObject), 40, 40, 0, 0x1000, 0), 0);
}

// A block matches when its class lies within the mask's class bits: a
// class that shares only some bits with the mask (3 or 5 under the bomb's
// class 1) does not, even with hooks for every class; it answers its test
// flag when the mask asks for it.
TEST_F(TileHooks, AClassOutsideTheMaskDoesNotMatch) {
    // One row: classes 1, 3, 5, and 3 with the test flag.
    zt::PlaneMap fg{4, 1, {0x0800, 0x1800, 0x2800, 0x5800}, std::vector<uint16_t>(4, 0), 0};
    zt::install_plane_map(false, fg, kFgAt);
    for (uint32_t k = 1; k < 8; ++k) set32(g_TileHooks + 4 * k, kHook);
    struct Case {
        uint16_t mask;
        int16_t x;
        uint8_t want;
        bool called;
    };
    const Case cases[] = {
        {0x4800, 10, 1, true}, {0x4800, 40, 0, false}, {0x4800, 70, 0, false}, {0x4800, 100, 1, false},
        {0x2800, 10, 1, true}, {0x2800, 40, 0, false}, {0x2800, 70, 1, true},  {0x2800, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " mask " << std::hex << c.mask);
        hook_calls.clear();
        EXPECT_EQ(Map_TestBlockAt(zn::host(kObject), c.x, 10, 1, c.mask, 1), c.want);
        EXPECT_EQ(hook_calls.size(), c.called ? 1u : 0u);
    }
}

// Over a box, a class's hook runs until it returns 0; over a point list it
// runs at every point, with the point's (mirrored) offsets.
TEST_F(TileHooks, ObjectHooksOverABoxOrAPointList) {
    const std::vector<uint8_t> box = {0xF6, 0xF6, 40, 40};  // -10 .. 40 on both axes
    box_frame(true);
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape(box), 0, 0), 1);
    EXPECT_EQ(hook_calls, (std::vector<HookCall>{{1, 1, kObject, kNone, kNone}}));

    hook_calls.clear();
    hook_result = 1;
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape(box), 0, 0), 1);
    EXPECT_EQ(hook_calls, (std::vector<HookCall>{{1, 1, kObject, kNone, kNone}, {1, 2, kObject, kNone, kNone},
                                                 {2, 1, kObject, kNone, kNone}, {2, 2, kObject, kNone, kNone}}));

    hook_result = 0;
    box_frame(false);
    const std::vector<uint8_t> points = {0xEC, 0xEC, 20, 0xEC, 0xEC, 20, 20, 20, 0, 0, 20, 20};
    for (const uint8_t mirror : {0x00, 0x10}) {
        SCOPED_TRACE(int{mirror});
        hook_calls.clear();
        set8(kObject + 46, mirror);
        EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape(points), 64, 64), 1);
        const uint32_t l = mirror ? 20 : static_cast<uint32_t>(-20), r = mirror ? static_cast<uint32_t>(-20) : 20;
        const uint32_t up = static_cast<uint32_t>(-20);
        const uint32_t left_col = mirror ? 2 : 1, right_col = mirror ? 1 : 2;
        EXPECT_EQ(hook_calls, (std::vector<HookCall>{{left_col, 1, kObject, l, up},
                                                     {right_col, 1, kObject, r, up},
                                                     {left_col, 2, kObject, l, 20},
                                                     {right_col, 2, kObject, r, 20}}));
    }
}

// The mirror bits flip the box about the object's position; points outside
// the map and a list that starts with (0, 0) run nothing.
TEST_F(TileHooks, MirroredBoxesAndEmptyLists) {
    box_frame(true);
    set32(kObject + 12, 80 << 8);
    const std::vector<uint8_t> box = {10, 0, 40, 0};  // right of the position
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape(box), 0, 0), 1);
    set8(kObject + 46, 0x10);
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape(box), 0, 0), 1);
    EXPECT_EQ(hook_calls, (std::vector<HookCall>{{2, 2, kObject, kNone, kNone}, {1, 2, kObject, kNone, kNone}}));

    hook_calls.clear();
    box_frame(false);
    set8(kObject + 46, 0);
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape({0, 0, 20, 20}), 64, 64), 0);
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape({0x9C, 0, 0, 0}), 64, 64), 0);  // x = -36
    EXPECT_TRUE(hook_calls.empty());
    // The hooks of the bg map when it is the solid one.
    set8(g_SolidMapIsBg, 1);
    EXPECT_EQ(Map_ObjectTileHooks(zn::host(kObject), shape({0xC4, 0xC4, 0, 0}), 64, 64), 1);  // (4, 4)
    EXPECT_EQ(hook_calls, (std::vector<HookCall>{{0, 0, kObject, 0xFFFFFFC4, 0xFFFFFFC4}}));
}

// Priority or palette line of one block definition's 16 tiles.
TEST_F(TileHooks, BlockPriorityAndPalette) {
    for (uint32_t i = 0; i < 3 * 16; ++i) set16(kFgAt + 0x1000 + 2 * i, 0x2000 | i);
    Map_SetRowPriority(zn::host(kFgAt + 0x1000), 1, 2);  // block 2
    Map_SetRowPalette(zn::host(kFgAt + 0x1000), 0, 2, 7);  // block 1, line 3
    for (uint32_t i = 0; i < 3 * 16; ++i) {
        const uint32_t want = i < 16 ? 0x2000 | i : i < 32 ? 0x6000 | i : 0xA000 | i;
        ASSERT_EQ(u16(kFgAt + 0x1000 + 2 * i), want) << i;
    }
}

}  // namespace tilemap_edit_test
}  // namespace
