// The HD frame pipeline fed by the real VDP line renderer: synthetic VDP
// states rendered by machine_render_frame with ZARN2_HD_TEST set.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_hooks.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_targets.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "platform/osd.h"
#include "runtime/arena.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using ht::art_name;
using ht::hd_picture;
using ht::kCells;
using ht::kPlaneA;
using vt::name;

// Each test builds VDP memory through build_screen or its own writes, then calls
// machine_render_frame and checks the HD state that render left behind: hd_lines, hd_picture and
// the slot tables.
class HdPipeline : public ht::HdTest {
protected:
    // Plane B: tile 1 (pen 2) everywhere.  Plane A: tile 2, opaque
    // everywhere, in palette line 1 at cells (3,2) plain, (5,2) h-flipped,
    // (7,2) v-flipped and (9,2) flipped both ways, and tile 4 (no art) at
    // (11,2).  A 1 x 1 sprite of tile 3 (pen 5, palette line 2) at (100, 50).
    void build_screen() {
        vt::fill_tile(1, 2);
        // The pen at row r, column c is r + c + 1 in hex, from 1 to f, so none is pen 0, and every
        // position along a row or column differs, which lets the flip checks in the first test
        // tell orientations apart.
        const char* rows[8] = {"12345678", "23456789", "3456789a", "456789ab",
                               "56789abc", "6789abcd", "789abcde", "89abcdef"};
        vt::put_tile(2, rows);
        vt::fill_tile(3, 5);
        // No art is ever written for tile 4, so cell (11,2) must come out as plain 2 x 2 blocks
        // like the rest of the screen.
        vt::fill_tile(4, 9);
        ht::fill_plane(ht::kPlaneB, 1, 0);
        vt::put_name(kPlaneA, kCells, 3, 2, name(2, 1));
        // The last two flags of name are the h and v flips, in the same order as the h and v
        // fields of the first test's cells table.
        vt::put_name(kPlaneA, kCells, 5, 2, name(2, 1, false, true));
        vt::put_name(kPlaneA, kCells, 7, 2, name(2, 1, false, false, true));
        vt::put_name(kPlaneA, kCells, 9, 2, name(2, 1, false, true, true));
        vt::put_name(kPlaneA, kCells, 11, 2, name(4, 1));
        // The sprite's top-left pixel (100,50) is the pixel that the first test reads from
        // hd_lines[50].
        vt::put_sprite(0, 100, 50, 1, 1, 0, name(3, 2));
    }
};

TEST_F(HdPipeline, AFrameBecomesEnlargedPixelsWithArtBlocksInTheirFlips) {
    build_screen();
    const std::vector<uint32_t> art16 = ht::numbered_art(16, 16);
    // The art is stored under the name derived from tile 2's key, so all four cells showing tile 2
    // pick it up whatever their flips.
    ht::write_art(art, art_name(ht::vram_tile_key(2)), art16, 16, 16);
    machine_render_frame();

    // What the Parts' rules give: each source pixel a 2 x 2 block of its
    // colour, except the four art cells, which show the art mirrored by
    // their flips; nothing outside 320 x 224.
    std::vector<uint32_t> want(size_t(1024) * 960, 0xFF000000u);
    // Source pixel (x,y) fills the block at (2x,2y); i/2 gives the row offset and i%2 the column,
    // so i = 3 writes (2x+1, 2y+1). The picture is 1024 x 960, which is 512 x 480 lines at scale
    // 2, and the area beyond 640 x 448 stays opaque black.
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            for (int i = 0; i < 4; ++i) want[size_t(2 * y + i / 2) * 1024 + 2 * x + i % 2] = frame_picture.row(y)[x];
    const struct {
        int cx;
        bool h, v;
    } cells[] = {{3, false, false}, {5, true, false}, {7, false, true}, {9, true, true}};
    // Cell cx of row 2 starts at HD (16·cx, 32). A flip reads the art from the far edge: for cell
    // 5, h-flipped, HD pixel (80,32) gets art16[15].
    for (const auto& c : cells)
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 16; ++X)
                want[size_t(32 + Y) * 1024 + c.cx * 16 + X] = art16[(c.v ? 15 - Y : Y) * 16 + (c.h ? 15 - X : X)];
    ASSERT_EQ(hd_picture().size(), want.size());
    int wrong = 0, first = -1;
    for (size_t i = 0; i < want.size(); ++i)
        if (hd_picture()[i] != want[i] && ++wrong == 1) first = int(i);
    EXPECT_EQ(wrong, 0) << "first at " << first % 1024 << "," << first / 1024;

    // The sprite's line holds what lies beneath it: plane B's tile 1.
    const HdLine& line = hd_lines[50];
    EXPECT_TRUE(line.valid);
    EXPECT_TRUE(line.has_layer2);
    EXPECT_EQ(line.width, 320);
    // A tag packs a layer and a tile number; the second layer records what lies under the sprite,
    // so an art replacement can draw the background behind it.
    EXPECT_EQ(hd_tag::layer(line.tag[100]), hd_tag::kSprite);
    EXPECT_EQ(hd_tag::tile(line.tag[100]), 3);
    EXPECT_EQ(hd_tag::layer(line.layer2_tag[100]), hd_tag::kPlaneB);
    EXPECT_EQ(hd_tag::tile(line.layer2_tag[100]), 1);
    // Index 2 is the pen that every pixel of tile 1 uses.
    EXPECT_EQ(line.layer2_index[100], 2);
    EXPECT_EQ(line.active_width, 320);
    EXPECT_EQ(line.cram[33], vt::colour(33));
    EXPECT_EQ(line.vdp_reg[2], 0x30);

    const uint32_t* pixels = nullptr;
    int scale = 0;
    // hd_picture_for maps a low-resolution framebuffer's pixel pointer to its HD picture and
    // scale. tween_picture was never rendered in this test, so it has none.
    ASSERT_TRUE(hd_picture_for(frame_picture.pixels, &pixels, &scale));
    EXPECT_EQ(pixels, hd_picture().data());
    EXPECT_EQ(scale, 2);
    EXPECT_FALSE(hd_picture_for(tween_picture.pixels, &pixels, &scale));
}

TEST_F(HdPipeline, TheTileDumpAloneStoresLinesButGivesNoPicture) {
    build_screen();
    // With textures off and the dump on, the lines are still recorded, but no HD picture is
    // offered until textures are turned on again, with no new render needed.
    opt_hd_textures = 0;
    opt_hd_dump = 1;
    machine_render_frame();
    // The line table holds 480 entries, more than the 224 rendered.
    ASSERT_EQ(hd_lines.size(), 480u);
    EXPECT_TRUE(hd_lines[100].valid);
    EXPECT_TRUE(hd_dumping);
    const uint32_t* pixels = nullptr;
    int scale = 0;
    EXPECT_FALSE(hd_picture_for(frame_picture.pixels, &pixels, &scale));
    opt_hd_textures = 2;
    EXPECT_TRUE(hd_picture_for(frame_picture.pixels, &pixels, &scale));
}

TEST_F(HdPipeline, WithoutAWindowOrTheTestSwitchNothingHappens) {
    // Drops the test switch, then resets and rebinds so that nothing the fixture enabled carries
    // over.
    unsetenv("ZARN2_HD_TEST");
    hd_reset_for_tests();
    hd_bind_framebuffer(&frame_picture);
    build_screen();
    testing::internal::CaptureStderr();
    // hd_frame_begin returns null when HD output is off, and the frame counter stays at 0.
    EXPECT_EQ(hd_frame_begin(224, machine.vdp.vram, vdp_palette.entries), nullptr);
    machine_render_frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(hd_lines.empty());
    EXPECT_EQ(hd_frame_counter, 0u);
    EXPECT_FALSE(hd_folder_indexed);
    EXPECT_TRUE(hd_picture().empty());

    // The window's opening switches it on.
    hd_enable_output();
    testing::internal::CaptureStderr();
    machine_render_frame();
    // The log is discarded; only the recorded line matters here.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(hd_lines[0].valid);
}

// Four pictures can hold slots, 0 to 3, with frame_picture in slot 0. A fifth target gets slot -1,
// a null frame begin and no HD picture.
TEST_F(HdPipeline, AFourthPictureGetsNoSlotAndNoHdForm) {
    static Framebuffer second, third, fourth;
    build_screen();
    machine_render_frame();
    hd_select_target(&tween_picture);
    EXPECT_EQ(hd_current_slot, 1);
    hd_select_target(&second);
    hd_select_target(&third);
    EXPECT_EQ(hd_current_slot, 3);
    hd_select_target(&fourth);
    EXPECT_EQ(hd_current_slot, -1);
    EXPECT_EQ(hd_frame_begin(224, machine.vdp.vram, vdp_palette.entries), nullptr);
    const uint32_t* pixels = nullptr;
    int scale = 0;
    EXPECT_FALSE(hd_picture_for(fourth.pixels, &pixels, &scale));
    // Known pictures keep their slots.
    hd_select_target(&second);
    EXPECT_EQ(hd_current_slot, 2);
    hd_select_target(&frame_picture);
    EXPECT_EQ(hd_current_slot, 0);
}

TEST_F(HdPipeline, TheScaleIsFixedAtItsFirstUse) {
    hd_reset_for_tests();
    hd_bind_framebuffer(&frame_picture);
    opt_hd_textures = 3;
    build_screen();
    testing::internal::CaptureStderr();
    machine_render_frame();
    testing::internal::GetCapturedStderr();
    // Scale 3 gives 512·3 by 480·3.
    EXPECT_EQ(hd_picture().size(), size_t(1536) * 1440);
    // F6 off and on again, as 4.
    opt_hd_textures = 0;
    machine_render_frame();
    opt_hd_textures = 4;
    machine_render_frame();
    EXPECT_EQ(hd_scale(), 3);
    EXPECT_EQ(hd_picture().size(), size_t(1536) * 1440);
    const uint32_t* pixels = nullptr;
    int scale = 0;
    ASSERT_TRUE(hd_picture_for(frame_picture.pixels, &pixels, &scale));
    EXPECT_EQ(scale, 3);
}

TEST_F(HdPipeline, EachLineKeepsTheScrollEntryOfItsMode) {
    // The A value 0x400 | e loses bit 10 and reads back as e; the B value 0x7C0 + e becomes 0x3C0
    // + e, because 0x7C0 without bit 10 is 0x3C0.
    for (int e = 0; e < 32; ++e) vt::put_hscroll(e, 0x400 | e, 0x7C0 + e);  // bit 10 is dropped
    const struct {
        int mode, line, entry;
    } cases[] = {{0, 13, 0}, {2, 13, 8}, {2, 16, 16}, {1, 13, 13}, {3, 13, 13}};
    for (const auto& c : cases) {
        machine.vdp.regs[11] = uint8_t(c.mode);
        machine_render_frame();
        EXPECT_EQ(hd_lines[c.line].scroll_a, c.entry) << "mode " << c.mode << " line " << c.line;
        EXPECT_EQ(hd_lines[c.line].scroll_b, 0x3C0 + c.entry) << "mode " << c.mode << " line " << c.line;
    }
}

TEST_F(HdPipeline, LinesNotRenderedKeepTheirLastContent) {
    build_screen();
    machine.vdp.regs[1] |= 0x08;  // 240 lines
    machine_render_frame();
    const uint32_t old = frame_picture.row(235)[10];
    ASSERT_TRUE(hd_lines[235].valid);
    machine.vdp.regs[1] &= ~0x08;
    vt::fill_tile(1, 6);  // every plane-B pixel changes
    machine_render_frame();
    ASSERT_NE(frame_picture.row(100)[10], old);
    EXPECT_TRUE(hd_lines[235].valid);
    EXPECT_EQ(hd_lines[235].colour[10], old);
    // HD (20,470) is source (10,235) at scale 2; (20,200) is source (10,100), which is redrawn.
    EXPECT_EQ(ht::hd_pixel(20, 470), old);
    EXPECT_EQ(ht::hd_pixel(20, 200), frame_picture.row(100)[10]);
}

TEST_F(HdPipeline, F7AndF8AreTakenUpByTheNextFrame) {
    build_screen();
    hd_arm_snapshot();
    EXPECT_STREQ(osd_message.text, "HD SNAPSHOT: NEXT FRAME");
    hd_arm_level_dump();
    EXPECT_STREQ(osd_message.text, "HD LEVEL: NEXT FRAME");
    testing::internal::CaptureStderr();
    machine_render_frame();
    const std::string log = testing::internal::GetCapturedStderr();
    // "boot" is the name hd_screen_name gives when no scene can be named.
    EXPECT_NE(log.find("\n[hd] level: no map in this scene (boot)\n"), std::string::npos) << log;
    EXPECT_STREQ(osd_message.text, "HD LEVEL: NO MAP HERE");
    EXPECT_FALSE(hd_level_dump_armed);
    EXPECT_FALSE(hd_snapshot_armed);
    // The snapshot frame kept every line's tags.
    ASSERT_EQ(hd_snapshot_tags.size(), size_t(512) * 480);
    EXPECT_EQ(hd_snapshot_tags[50 * 512 + 100], hd_lines[50].tag[100]);
    EXPECT_EQ(hd_snapshot_tags[16 * 512 + 24], hd_lines[16].tag[24]);
    EXPECT_NE(hd_snapshot_tags[16 * 512 + 24], 0u);
}

TEST(HdScreenName, TheSceneTableNamesTheScreenForFiles) {
    const struct {
        int index;
        uint32_t address;
        const char* name;
        const char* want;
    } cases[] = {
        {3, 0x1000, "Cognara Screen/Player\\Select", "Cognara_Screen_Player_Select"},
        {51, 0x2000, "0123456789012345678901234567890123456789ABCDEF", "0123456789012345678901234567890123456789"},
        {52, 0x3000, "TooFar", "boot"},
        {4, 0x0, "AtZero", "boot"},
        {5, 0x400000, "", "boot"},
        {6, 0x5000, "", "boot"},
    };
    for (const auto& c : cases) {
        vt::reset_machine();
        if (c.address < 0x400000) ht::set_screen(c.index, c.address, c.name);
        else ht::set_screen(c.index, 0x100, "Elsewhere");
        if (c.address >= 0x400000) {
            // Point the entry outside the ROM.
            zn::ram_base[0xF3AE + 8 * c.index] = 0x00;
            zn::ram_base[0xF3AE + 8 * c.index + 1] = 0x40;
            zn::ram_base[0xF3AE + 8 * c.index + 2] = 0x00;
            zn::ram_base[0xF3AE + 8 * c.index + 3] = 0x00;
        }
        EXPECT_EQ(hd_screen_name(), c.want) << c.name;
    }
}

TEST(HdUpscaleChanges, OnlyChangedPixelsAreRedrawnAsBlocks) {
    hd_reset_for_tests();
    opt_hd_textures = 2;
    const uint32_t before[6] = {1, 2, 3, 4, 5, 6};
    const uint32_t after[6] = {1, 9, 3, 4, 5, 7};  // rows of 3
    std::vector<uint32_t> out(6 * 4, 0);
    // The source is two rows of three pixels, and only pixels 1 and 5 change. Pixel 1 (column 1,
    // row 0) fills columns 2–3 of output rows 0–1; pixel 5 (column 2, row 1) fills columns 4–5 of
    // rows 2–3. Every unchanged block stays 0.
    hd_upscale_changes(before, after, 3, 3, 2, out.data(), 6);
    EXPECT_EQ(out, (std::vector<uint32_t>{0, 0, 9, 9, 0, 0,  //
                                          0, 0, 9, 9, 0, 0,  //
                                          0, 0, 0, 0, 7, 7,  //
                                          0, 0, 0, 0, 7, 7}));
    // Resets the state so that the texture setting does not leak into later tests.
    opt_hd_textures = 0;
    hd_reset_for_tests();
}

}  // namespace
