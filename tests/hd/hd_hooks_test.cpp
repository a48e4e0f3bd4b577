// The game hooks, called as the sprite drawer and the object draw routine
// call them: what they record for the next HD frame, the player's overlay
// art and the pose sweep's forced frame, and the developer switches (sprite
// log and capture, frame-table dump, animation log).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "hd/hd_hooks.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "machine/machine_block.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_sprite_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kTable = 0x100000;  // an enemy's frame table in the ROM
constexpr uint32_t kBank0 = 0x197C44, kBank1 = 0x1A3654;

class HdHooks : public ht::HdTest {
protected:
    void TearDown() override {
        for (const char* v : {"ZARN2_SPR_LOG", "ZARN2_SPR_CAPTURE", "ZARN2_SPR_CAPTURE_MISSING", "ZARN2_DEF_DUMP",
                              "ZARN2_ANIM_LOG", "ZARN2_POSE_LOG", "ZARN2_OVL_DEBUG"})
            unsetenv(v);
        frame_counter = 0;
        ht::HdTest::TearDown();
    }
    // Frame 1 of kTable: box -8..16 across, -16..0 down; tile counts of the
    // two-bank character's frames 3 and 255.
    void tables() {
        ht::FrameTables t;
        t.frame(kTable, 1, -8, -16, 16, 0, 6, 24, {{-8, -16, 3, 2}});
        t.frame(kBank0, 3, -8, -32, 8, 0, 12, 24, {{-8, -32, 2, 4}});
        t.frame(kBank1, 4, -8, -32, 8, 0, 9, 24, {{-8, -32, 2, 4}});
        t.byte(kBank0 + 20 * 255 + 53, 7);
        t.load();
    }
    HdSpriteArt* char_art(int bank, int frame) { return hd_char_art(uint32_t(bank), uint32_t(frame)); }
};

TEST_F(HdHooks, WithHdOffSpritesAreNotRecordedButThePlayerIsTracked) {
    tables();
    ht::write_picture(art, "_spr/100000/f001", ht::solid(4, 4, 0xFFFF0000), 4, 4, 2, 0, 0);
    ht::write_picture(art, "_char/varko/b0_f03", ht::solid(4, 4, 0xFF00FF00), 4, 4, 2, 0, 0);
    setenv("ZARN2_SPR_LOG", "1", 1);
    setenv("ZARN2_SPR_CAPTURE", "1", 1);
    opt_hd_textures = 0;

    testing::internal::CaptureStderr();
    hd_note_sprite(100, 100, 0, kTable, 1, 24, 40, 45);
    hd_note_player_frame(60, 120, 0x10, kBank0, 3, 200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(hd_sprite_notes_pending.empty());
    EXPECT_TRUE(hd_capture_name.empty());
    EXPECT_FALSE(hd_snapshot_armed);
    EXPECT_TRUE(hd_player.noted);
    EXPECT_EQ(hd_player.x, 60);
    EXPECT_EQ(hd_player.flags, 0x10);
    EXPECT_EQ(hd_player.first_tile, 200);
    EXPECT_EQ(hd_player.tile_count, 12);
    EXPECT_EQ(hd_player.overlay, nullptr);

    // Switched on, the same calls record, log, capture and find the art.
    opt_hd_textures = 2;
    frame_counter = 5;
    testing::internal::CaptureStderr();
    hd_note_sprite(100, 100, 0x1F3, kTable, 1, 24, 40, 45);
    hd_note_sprite(101, 100, 0, kTable, 1, 24, 40, 45);  // logged once
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[spr] f5 def=100000 type=18 frame=1 tiles=40..45 at 100,100 flags=f3 pic=1\n");
    ASSERT_EQ(hd_sprite_notes_pending.size(), 2u);
    const HdSpriteNote& n = hd_sprite_notes_pending[0];
    EXPECT_EQ(n.x, 100);
    EXPECT_EQ(n.flags, 0x1F3);
    EXPECT_EQ(n.first_tile, 40);
    EXPECT_EQ(n.last_tile, 45);
    EXPECT_EQ(n.def, kTable);
    EXPECT_EQ(n.art, hd_sprite_set_art(kTable, 1));
    EXPECT_NE(n.art, nullptr);
    EXPECT_EQ(hd_last_sprite_type, 24u);
    EXPECT_EQ(hd_capture_name, "spr_100000_f001");
    hd_note_player_frame(60, 120, 0x10, kBank0, 3, 200);
    EXPECT_EQ(hd_player.overlay, char_art(0, 3));
    EXPECT_NE(hd_player.overlay, nullptr);
}

TEST_F(HdHooks, OnlySpritesWhollyInsideTheViewAreCaptured) {
    tables();
    setenv("ZARN2_SPR_CAPTURE", "1", 1);
    // Box of frame 1: -8..16 across (flipped: -16..8), -16..0 down.
    const struct {
        int x, y, flags;
        bool captured;
    } cases[] = {
        {10, 18, 0, true},     {9, 18, 0, false},      {302, 18, 0, true},  {303, 18, 0, false},
        {10, 17, 0, false},    {10, 222, 0, true},     {10, 223, 0, false}, {18, 18, 0x10, true},
        {17, 18, 0x10, false}, {310, 18, 0x10, true},  {311, 18, 0x10, false}, {-40, 100, 0, false},
    };
    for (const auto& c : cases) {
        hd_sprites_reset();
        hd_snapshot_armed = false;
        hd_note_sprite(c.x, c.y, c.flags, kTable, 1, 24, 40, 45);
        EXPECT_EQ(!hd_capture_name.empty(), c.captured) << c.x << "," << c.y << " flags " << c.flags;
        EXPECT_EQ(hd_snapshot_armed, c.captured);
    }

    // Missed at the edge, captured when next drawn inside, then never again.
    hd_sprites_reset();
    hd_snapshot_armed = false;
    hd_note_sprite(9, 18, 0, kTable, 1, 24, 40, 45);
    EXPECT_TRUE(hd_capture_name.empty());
    hd_note_sprite(12, 30, 0, kTable, 1, 24, 40, 45);
    EXPECT_EQ(hd_capture_name, "spr_100000_f001");
    EXPECT_EQ(hd_captured_note.x, 12);
    EXPECT_EQ(hd_captured_note.y, 30);
    hd_capture_name.clear();  // the snapshot was taken
    hd_snapshot_armed = false;
    hd_note_sprite(12, 30, 0, kTable, 1, 24, 40, 45);
    EXPECT_TRUE(hd_capture_name.empty());
    // While a snapshot is armed (F8) nothing is captured.
    hd_snapshot_armed = true;
    hd_note_sprite(12, 30, 0, kTable, 2, 24, 40, 45);
    EXPECT_TRUE(hd_capture_name.empty());

    // With ZARN2_SPR_CAPTURE_MISSING, sprites that have art are left alone.
    setenv("ZARN2_SPR_CAPTURE_MISSING", "1", 1);
    hd_sprites_reset();
    hd_snapshot_armed = false;
    ht::write_picture(art, "_spr/100000/f001", ht::solid(4, 4, 0xFFFF0000), 4, 4, 2, 0, 0);
    hd_note_sprite(12, 30, 0, kTable, 1, 24, 40, 45);
    EXPECT_TRUE(hd_capture_name.empty());
}

TEST_F(HdHooks, TheFrameTableDumpWritesOnceAndOnlyWithAColon) {
    tables();
    zt::TempDir out;
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(out.path().c_str()), 0);

    // No colon: no path, nothing written anywhere.
    setenv("ZARN2_DEF_DUMP", "fef000", 1);
    hd_note_sprite(10, 10, 0, 0xFEF000, 0, 24, 1, 1);
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));

    // A table just below work RAM: zeros up to $FF0000, then work RAM.
    hd_sprites_reset();
    const std::string path = (out / "later" / "def.bin").string();
    setenv("ZARN2_DEF_DUMP", ("FEF000:" + path).c_str(), 1);
    for (int i = 0; i < 4; ++i) zn::ram_base[i] = uint8_t(0xA0 + i);
    hd_note_sprite(10, 10, 0, 0xFEF000, 0, 24, 1, 1);  // the folder is missing
    std::filesystem::create_directory(out / "later");
    hd_note_sprite(10, 10, 0, 0xFEF001, 0, 24, 1, 1);  // another table
    EXPECT_FALSE(std::filesystem::exists(path));
    hd_note_sprite(10, 10, 0, 0xFEF000, 0, 24, 1, 1);  // tried again
    std::string bytes = zt::read_file(path);
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_EQ(bytes.substr(0, 4096), std::string(4096, '\0'));
    EXPECT_EQ(uint8_t(bytes[4096]), 0xA0);
    EXPECT_EQ(uint8_t(bytes[4099]), 0xA3);
    // Once per run.
    zn::ram_base[0] = 0x55;
    hd_note_sprite(10, 10, 0, 0xFEF000, 0, 24, 1, 1);
    bytes = zt::read_file(path);
    EXPECT_EQ(uint8_t(bytes[4096]), 0xA0);

    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(HdHooks, RomTileCountsAndFrame255) {
    tables();
    ht::write_picture(art, "_char/varko/b0_f255", ht::solid(4, 4, 0xFF00FF00), 4, 4, 2, 0, 0);
    EXPECT_EQ(hd_rom_tile_count(kBank0, 3), 12);
    EXPECT_EQ(hd_rom_tile_count(kBank0, 255), 0);  // the byte there is 7
    EXPECT_EQ(hd_rom_tile_count(0xFF1000, 3), 0);
    EXPECT_EQ(hd_rom_tile_count(0, 3), 0);

    hd_note_player_frame(60, 120, 0, kBank0, 255, 200);
    EXPECT_EQ(hd_player.tile_count, 0);
    EXPECT_EQ(hd_player.overlay, nullptr);

    // While the tiles stay in place, the range also covers the frame before.
    hd_note_player_frame(60, 120, 0, kBank0, 3, 200);
    EXPECT_EQ(hd_player.tile_count, 12);
    hd_note_player_frame(60, 120, 0, kBank1, 4, 200);
    EXPECT_EQ(hd_player.tile_count, 12);
    hd_note_player_frame(60, 120, 0, kBank1, 4, 200);
    EXPECT_EQ(hd_player.tile_count, 9);
    hd_note_player_frame(60, 120, 0, kBank0, 3, 300);
    EXPECT_EQ(hd_player.tile_count, 12);
    EXPECT_TRUE(hd_player.in_range(311));
    EXPECT_FALSE(hd_player.in_range(312));
}

TEST_F(HdHooks, ThePoseSweepForcesItsFrameAndThePlayerHasNoOverlay) {
    tables();
    ht::write_picture(art, "_char/varko/b1_f04", ht::solid(4, 4, 0xFF00FF00), 4, 4, 2, 0, 0);
    art.write("_tween/varko_b1/next.txt", "4 5 8 3\n");
    ht::write_picture(art, "_tween/varko_b1/4_5_1", ht::solid(4, 4, 0xFF0000FF), 4, 4, 2, 0, 0);

    int32_t bank = -7, frame = -7;
    EXPECT_FALSE(hd_player_overlay(&bank, &frame, 300, 20));
    EXPECT_EQ(bank, -7);

    hd_pose_sweep_bank = 1;
    hd_pose_sweep_frame = 4;
    EXPECT_TRUE(hd_player_overlay(&bank, &frame, 300, 20));
    EXPECT_EQ(bank, 1);
    EXPECT_EQ(frame, 4);
    EXPECT_EQ(hd_override_tile, 300);
    EXPECT_EQ(hd_override_tile_count, 9);

    frame_counter = 100;
    hd_note_player_frame(60, 120, 0, kBank1, 4, 300);
    frame_counter = 102;  // an in-between would be due now
    hd_note_player_frame(60, 120, 0, kBank1, 4, 300);
    EXPECT_TRUE(hd_player.noted);
    EXPECT_EQ(hd_player.overlay, nullptr);

    hd_pose_sweep_bank = -1;
    hd_note_player_frame(60, 120, 0, kBank1, 4, 300);
    ASSERT_NE(hd_player.overlay, nullptr);
    EXPECT_EQ(hd_player.overlay->pixels[0], 0xFF0000FFu);  // the in-between

    hd_pose_sweep_frame = 255;
    hd_pose_sweep_bank = 0;
    EXPECT_TRUE(hd_player_overlay(&bank, &frame, 300, 20));
    EXPECT_EQ(hd_override_tile_count, 0);
}

TEST_F(HdHooks, AnimationChangesAreLoggedWithinOneNameOnly) {
    tables();
    setenv("ZARN2_ANIM_LOG", "1", 1);
    setenv("ZARN2_POSE_LOG", "1", 1);
    const struct {
        uint64_t at;
        uint32_t def, frame;
    } calls[] = {
        {10, kBank0, 1},     // the first frame
        {14, kBank0, 2},     // held 4 frames
        {15, kBank0, 2},     // no change
        {21, kBank0, 5},     // held 7 frames
        {22, kBank1, 5},     // another name
        {30, kTable, 1},     // not a playable character: no name
        {33, kTable, 2},
        {40, 0x1E3C74, 0},   // a playable character's own table
        {41, 0x1E3C74, 3},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : calls) {
        frame_counter = c.at;
        hd_note_player_frame(0, 0, 0, c.def, c.frame, 100);
    }
    hd_note_pose(kBank0, 3, 100, 12);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[anim] varko_b0 1 2 4\n"
              "[anim] varko_b0 2 5 7\n"
              "[anim] 1e3c74 0 3 1\n"
              "[posel] f41 def=197c44 frame=3 tile0=100 tiles=12\n");
    EXPECT_EQ(hd_player.animation_name, "1e3c74");
    EXPECT_EQ(hd_player.animation_start, 41u);
    EXPECT_EQ(hd_pose_def, kBank0);
    EXPECT_EQ(hd_pose_frame, 3u);
}

}  // namespace
