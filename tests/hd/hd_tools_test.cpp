// The HD developer tools on synthetic frames: the probes and miss logs on
// stderr, the tile dump's pictures and index, and the snapshot folders read
// back byte for byte.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_hooks.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"
#include "hd/hd_tools.h"
#include "machine/machine_block.h"
#include "platform/osd.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Converts the path to a string so the shared test helper can read the whole file.
std::string read_file(const fs::path& p) { return ht::read_file(p.string()); }

// Counts overlapping matches, because each search restarts one character after the last hit: "aaa"
// holds "aa" twice.
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class HdTools : public ht::HdTest {
protected:
    // Unsets every environment switch the tests below set, so a probe, leak report or snapshot tag
    // from one test cannot carry into the next; the frame counter is reset for the same reason.
    void TearDown() override {
        for (const char* v : {"ZARN2_PROBE", "ZARN2_PROBE_F", "ZARN2_PROBE_MAP", "ZARN2_P1_LEAK", "ZARN2_HD_SNAP_TAG"})
            unsetenv(v);
        frame_counter = 0;
        ht::HdTest::TearDown();
    }
    // Plane B: tile 1 everywhere; plane A: tile 2 in palette line 1 at
    // cells (3,2) and (5,2), tile 4 at (7,2).
    void build_screen() {
        vt::fill_tile(1, 2);
        vt::fill_tile(2, 7);
        vt::fill_tile(4, 9);
        // Plane B gets tile 1 in every cell, so any pixel not covered by plane A resolves to tile
        // 1.
        ht::fill_plane(ht::kPlaneB, 1, 0);
        // Cell (3,2) starts at pixel (24,16), the point the tag probe and the snapshot tag checks
        // read.
        vt::put_name(ht::kPlaneA, ht::kCells, 3, 2, vt::name(2, 1));
        vt::put_name(ht::kPlaneA, ht::kCells, 5, 2, vt::name(2, 1));
        vt::put_name(ht::kPlaneA, ht::kCells, 7, 2, vt::name(4, 1));
    }
    // Line records of `width` pixels holding `tag`, as the frame pipeline
    // stores them.
    void fill_lines(int width, HdTag tag) {
        // Fresh records clear whatever an earlier frame left; each line is marked valid and given
        // `width` so the tools read exactly that many tags.
        hd_lines.assign(kHdLines, HdLine{});
        for (HdLine& l : hd_lines) {
            l.valid = 1;
            l.width = width;
            for (int x = 0; x < width; ++x) l.tag[x] = tag;
        }
    }
};

// ---------------------------------------------------------------------------
// Probes and miss logs.

TEST_F(HdTools, TheTagProbePrintsEvery300FramesAndNothingBeyondTheLine) {
    build_screen();
    // The probe fires only on frames divisible by 300, so of the six frames only 300, 600 and 900
    // print.
    setenv("ZARN2_PROBE", "24,16", 1);  // cell (3,2) of plane A
    CaptureStderr();
    for (uint64_t f : {299, 300, 301, 599, 600, 900}) {
        frame_counter = f;
        machine_render_frame();
    }
    std::string out = GetCapturedStderr();
    EXPECT_EQ(count_of(out, "[probe] "), 3) << out;
    EXPECT_NE(out.find("[probe] f300 24,16 layer 2 tile 2 pal 1 pri 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[probe] f600 "), std::string::npos);
    EXPECT_NE(out.find("[probe] f900 "), std::string::npos);

    // ZARN2_PROBE_F picks one frame, read each time.
    setenv("ZARN2_PROBE_F", "301", 1);
    CaptureStderr();
    for (uint64_t f : {300, 301}) {
        frame_counter = f;
        machine_render_frame();
    }
    out = GetCapturedStderr();
    EXPECT_EQ(count_of(out, "[probe] "), 1);
    EXPECT_NE(out.find("[probe] f301 "), std::string::npos);

    // x 330 lies past the 320 pixels of the line.
    hd_probes_reset();
    unsetenv("ZARN2_PROBE_F");
    setenv("ZARN2_PROBE", "330,16", 1);
    CaptureStderr();
    // Frame 600 would print by the 300-frame rule, so silence here comes only from x lying outside
    // the line.
    frame_counter = 600;
    machine_render_frame();
    EXPECT_EQ(GetCapturedStderr().find("[probe]"), std::string::npos);
}

TEST_F(HdTools, TheLayerMapIsCutAt500CharactersAndCountsSpriteTiles) {
    // Every pixel is a sprite pixel of tile 9, except that row 3 starts with an empty tag and a
    // plane A pixel of tile 5.
    fill_lines(512, hd_tag::kSprite << 21 | 9);
    hd_lines[3].tag[0] = 0;
    hd_lines[3].tag[1] = 2 << 21 | 5;
    hd_dither_tile_colour[9] = -1;
    // Rows 3 and 4 are printed and cut at 500 characters, though the lines hold 512 tags and the
    // range asks for 600. Row 3 reads '0', '2', then 498 sprite characters. The tile 9 count of
    // 998 is 498 + 500, so it covers only the printed characters.
    setenv("ZARN2_PROBE_MAP", "0,3,600,4", 1);
    // Frame 7 matches this frame, so the map prints once; frame 8 below prints nothing.
    setenv("ZARN2_PROBE_F", "7", 1);
    frame_counter = 7;
    CaptureStderr();
    hd_probe_frame();
    const std::string out = GetCapturedStderr();
    const std::string row3 = "[map]   3 02" + std::string(498, '3') + "\n";
    const std::string row4 = "[map]   4 " + std::string(500, '3') + "\n";
    EXPECT_EQ(out, row3 + row4 + "[map] tile 9: 998 px, dither -1\n");

    // Another frame: nothing.
    frame_counter = 8;
    CaptureStderr();
    hd_probe_frame();
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(HdTools, TheLeakReportCountsSpritePixelsJustOutsideThePlayersTiles) {
    static HdSpriteArt overlay;
    // Tiles 100 to 103 belong to the player. Sprite tiles 104 (offset 4) and 99 (offset -1) lie
    // just outside and are counted. Tile 102 is inside and 36 (offset -64) is too far, so neither
    // is counted. The plane A pixel is skipped because it is not a sprite. Hence "-1:1 4:2":
    // offset -1 once, offset 4 twice.
    fill_lines(8, 0);
    const HdTag sprite = hd_tag::kSprite << 21;
    hd_lines[0].tag[0] = sprite | 104;  // offset 4 = the tile count: leaks
    hd_lines[0].tag[1] = sprite | 104;
    hd_lines[1].tag[2] = sprite | 99;   // offset -1
    hd_lines[1].tag[3] = sprite | 102;  // inside the range
    hd_lines[1].tag[4] = sprite | 36;   // offset -64: too far
    hd_lines[2].tag[5] = 2 << 21 | 105; // plane A: not a sprite pixel
    // These fields reappear in the report line: def in hex, frame, tile0, nt and stamp.
    hd_player.noted = true;
    hd_player.overlay = &overlay;
    hd_player.def = 0x197C44;
    hd_player.frame = 5;
    hd_player.first_tile = 100;
    hd_player.tile_count = 4;
    hd_player.noted_stamp = 41;
    frame_counter = 42;
    // The variable's value is empty; setting it is enough to get the report.
    setenv("ZARN2_P1_LEAK", "", 1);
    CaptureStderr();
    hd_leak_report(3);
    EXPECT_EQ(GetCapturedStderr(), "[p1leak] f42 def=197c44 frame=5 tile0=100 nt=4 stamp=41: -1:1 4:2\n");

    // Without overlay art the report is skipped even though leaking pixels remain.
    hd_player.overlay = nullptr;  // no overlay art: no report
    CaptureStderr();
    hd_leak_report(3);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(HdTools, APoseMissingArtIsReportedOncePerRun) {
    hd_miss_log = true;
    hd_pose_def = 0x1A3654;
    hd_pose_frame = 3;
    CaptureStderr();
    // Five frames of the same pose (def and frame 3) print only once, at f1. Changing to frame 4
    // prints again, with the current counter 5. The counts "2 of 3" are the sizes of the missing
    // and seen tile sets.
    for (int f = 1; f <= 5; ++f) {
        frame_counter = f;
        hd_seen_tiles = {10, 11, 12};
        hd_missing_tiles = {11, 12};
        hd_miss_report();
    }
    hd_pose_frame = 4;
    hd_miss_report();
    hd_missing_tiles.clear();  // nothing missing: nothing to report
    hd_pose_frame = 6;
    hd_miss_report();
    EXPECT_EQ(GetCapturedStderr(),
              "[hdmiss] f1 def=1a3654 frame=3 missing=2 of 3 tiles\n"
              "[hdmiss] f5 def=1a3654 frame=4 missing=2 of 3 tiles\n");
}

// ---------------------------------------------------------------------------
// Tile dump.

class HdTileDump : public HdTools {
protected:
    void SetUp() override {
        HdTools::SetUp();
        // Each row is the previous one rotated by one, so the picture's pixel 1 holds colour index
        // 1.
        const char* rows[8] = {"01234567", "12345670", "23456701", "34567012",
                               "45670123", "56701234", "67012345", "70123456"};
        vt::put_tile(6, rows);
        hd_vram = machine.vdp.vram;
    }
    // A palette line whose colours 1..15 are grey `level`, colour 0 `zero`.
    static std::vector<uint32_t> palette(int level, uint32_t zero = 0xFF000000u) {
        // Colour i is grey `level` plus i in the blue byte: palette(0x90) gives 0x909091 for
        // colour 1.
        std::vector<uint32_t> p(16, 0xFF000000u | uint32_t(level) * 0x010101u);
        p[0] = zero;
        for (int i = 1; i < 16; ++i) p[i] += uint32_t(i);  // distinct colours
        return p;
    }
    fs::path dump() const { return art.path() / "_dump"; }
    fs::path picture() const { return dump() / "tiles" / ht::art_name(ht::vram_tile_key(6)); }
    // Each call passes the palette line together with the key of its 16 colours.
    void see(const std::vector<uint32_t>& p, int line = 0) { hd_dump_tile(6, line, hd_palette_key(p.data()), p.data()); }
    // The picture's pixel 1 (colour index 1).
    uint32_t pixel_1() const {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        EXPECT_TRUE(hd_load_png(picture().string(), &w, &h, px));
        EXPECT_EQ(w, 8);
        return px.size() > 1 ? px[1] : 0;
    }
};

TEST_F(HdTileDump, ThreePalettesGiveThreeIndexLinesAndTheBrightestPicture) {
    // Four distinct palettes are seen in all: dark, mid, bright and, later, 0x40. The repeated
    // dark adds nothing, hence four index lines. The picture keeps the brightest one, whose colour
    // 1 is 0x909091.
    const auto dark = palette(0x20), mid = palette(0x50), bright = palette(0x90, 0xFFFF0000u);
    see(dark);
    see(mid, 2);
    see(dark);  // seen before: nothing
    see(bright, 3);
    EXPECT_EQ(pixel_1() & 0xFFFFFF, 0x909091u);
    // Colour index 0 is transparent though the palette's colour 0 is red.
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(hd_load_png(picture().string(), &w, &h, px));
    // Index 0 is written fully transparent, while index 1 keeps alpha 0xFF.
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1] >> 24, 0xFFu);

    // A darker palette seen later does not replace it.
    see(palette(0x40));
    EXPECT_EQ(pixel_1() & 0xFFFFFF, 0x909091u);

    const std::string index = read_file(dump() / "index.tsv");
    EXPECT_EQ(count_of(index, "\n"), 4);
    // An index line holds the tile key, the palette key, 16 six-digit colours and the palette
    // line. "ff0000 909091" is the bright palette's red colour 0 followed by its colour 1.
    char first[400];
    int n = std::snprintf(first, sizeof first, "%016" PRIx64 "\t%08x\t000000", ht::vram_tile_key(6),
                          unsigned(hd_palette_key(dark.data())));
    for (int i = 1; i < 16; ++i) n += std::snprintf(first + n, sizeof first - n, " %06x", 0x202020 + i);
    std::snprintf(first + n, sizeof first - n, "\t0\n");
    EXPECT_EQ(index.substr(0, index.find('\n') + 1), first);
    EXPECT_NE(index.find("ff0000 909091"), std::string::npos);
    EXPECT_NE(index.find("\t3\n"), std::string::npos);
}

TEST_F(HdTileDump, AnEarlierRunsPictureAndIndexAreKept) {
    const auto bright = palette(0x80), brighter = palette(0xA0), dark = palette(0x10);
    see(bright);
    const std::string index_before = read_file(dump() / "index.tsv");

    // A new run: the pair in the index is not dumped again; a new darker
    // palette adds its line but leaves the picture; a brighter one replaces it.
    hd_tile_dump_reset();
    see(bright);
    EXPECT_EQ(read_file(dump() / "index.tsv"), index_before);
    see(dark);
    EXPECT_EQ(pixel_1() & 0xFFFFFF, 0x808081u);
    see(brighter);
    EXPECT_EQ(pixel_1() & 0xFFFFFF, 0xA0A0A1u);
    EXPECT_EQ(count_of(read_file(dump() / "index.tsv"), "\n"), 3);
}

TEST_F(HdTileDump, TheRendererDumpsEveryTileOfTheFrame) {
    build_screen();
    opt_hd_dump = 1;
    // Tile 2 sits in two cells with the same palette, yet each tile appears in the index just
    // once.
    machine_render_frame();
    const std::string index = read_file(dump() / "index.tsv");
    for (int tile : {1, 2, 4}) {
        EXPECT_TRUE(fs::exists(dump() / "tiles" / ht::art_name(ht::vram_tile_key(tile)))) << tile;
        char key[20];
        std::snprintf(key, sizeof key, "%016" PRIx64, ht::vram_tile_key(tile));
        EXPECT_EQ(count_of(index, key), 1) << tile;
    }
}

// ---------------------------------------------------------------------------
// Snapshots.

class HdSnapshots : public HdTools {
protected:
    fs::path snap(const std::string& name) const { return art.path() / "_snap" / name; }
    // Arming alone writes nothing; the snapshot is taken while the next frame renders.
    void shoot() {
        hd_arm_snapshot();
        machine_render_frame();
    }
};

TEST_F(HdSnapshots, ASnapshotHoldsTheFrameDumpByteForByte) {
    build_screen();
    CaptureStderr();
    shoot();
    const std::string err = GetCapturedStderr();
    const fs::path dir = snap("0001");
    EXPECT_NE(err.find("[hd] snapshot: " + dir.string() + "\n"), std::string::npos) << err;
    EXPECT_STREQ(osd_message.text, "HD SNAPSHOT SAVED");

    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(hd_load_png((dir / "frame.png").string(), &w, &h, px));
    // 640 x 448 is the 320 x 224 line at the scale of 2 that meta.txt reports.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 448);
    EXPECT_EQ(px[size_t(40) * 640 + 60], ht::hd_pixel(60, 40));
    EXPECT_EQ(read_file(dir / "frame_orig.png"), read_file(dir / "frame.png"));

    const std::string tags = read_file(dir / "tags.bin");
    // The file holds a 16-byte header, then 4 bytes per pixel of the 320 x 224 frame. After the
    // four-letter mark, the header's three little-endian words are the width, height and scale.
    ASSERT_EQ(tags.size(), 16u + 320u * 224u * 4u);
    EXPECT_EQ(tags.substr(0, 16), std::string("ZHT1\x40\x01\0\0\xe0\0\0\0\x02\0\0\0", 16));
    // Rebuilds one tag from four little-endian bytes.
    auto tag_at = [&](int x, int y) {
        const size_t at = 16 + (size_t(y) * 320 + x) * 4;
        return uint32_t(uint8_t(tags[at])) | uint32_t(uint8_t(tags[at + 1])) << 8 |
               uint32_t(uint8_t(tags[at + 2])) << 16 | uint32_t(uint8_t(tags[at + 3])) << 24;
    };
    EXPECT_EQ(tag_at(24, 16), 2u | 1u << 11 | uint32_t(hd_tag::kPlaneA) << 21);
    EXPECT_EQ(tag_at(25, 17), 2u | 1u << 11 | 1u << 15 | 1u << 18 | uint32_t(hd_tag::kPlaneA) << 21);
    EXPECT_EQ(tag_at(0, 0), 1u | uint32_t(hd_tag::kPlaneB) << 21);

    char expected_tiles[200];
    std::snprintf(expected_tiles, sizeof expected_tiles, "1\t%016" PRIx64 "\n2\t%016" PRIx64 "\n4\t%016" PRIx64 "\n",
                  ht::vram_tile_key(1), ht::vram_tile_key(2), ht::vram_tile_key(4));
    EXPECT_EQ(read_file(dir / "tiles.tsv"), expected_tiles);

    std::string cram;
    // cram.txt lists all 64 colours as six hex digits, 16 to a line.
    for (int i = 0; i < 64; ++i) {
        char c[16];
        std::snprintf(c, sizeof c, "%06x%c", unsigned(vt::colour(i) & 0xFFFFFF), i % 16 == 15 ? '\n' : ' ');
        cram += c;
    }
    EXPECT_EQ(read_file(dir / "cram.txt"), cram);
    EXPECT_EQ(read_file(dir / "meta.txt"), "width 320\nheight 224\nscale 2\n");
    // Without a sprite capture or pose, neither file is written.
    EXPECT_FALSE(fs::exists(dir / "obj.txt"));
    EXPECT_FALSE(fs::exists(dir / "pose.txt"));
}

TEST_F(HdSnapshots, SnapshotsAreNumberedPerTagAndNeverOverwrite) {
    build_screen();
    // An existing folder is skipped, not reused: the two shots land in 0001 and 0003.
    fs::create_directories(snap("0002"));
    for (int i = 0; i < 2; ++i) shoot();
    EXPECT_TRUE(fs::exists(snap("0001/tags.bin")));
    EXPECT_FALSE(fs::exists(snap("0002/tags.bin")));
    EXPECT_TRUE(fs::exists(snap("0003/tags.bin")));
    setenv("ZARN2_HD_SNAP_TAG", "tag", 1);
    for (int i = 0; i < 3; ++i) shoot();
    for (const char* n : {"tag_0001", "tag_0002", "tag_0003"}) EXPECT_TRUE(fs::exists(snap(n) / "meta.txt")) << n;
    // A tag cannot lead out of "_snap".
    setenv("ZARN2_HD_SNAP_TAG", "../../out", 1);
    shoot();
    EXPECT_TRUE(fs::exists(snap(".._.._out_0001") / "meta.txt"));
}

TEST_F(HdSnapshots, ASnapshotWaitsForAFrameDrawnIntoSlot0) {
    build_screen();
    static Framebuffer other;
    hd_arm_snapshot();
    // While another target is selected, the armed snapshot waits. Binding the frame picture again
    // lets the next frame write it.
    hd_select_target(&other);
    ASSERT_NE(hd_current_slot, 0);
    machine_render_frame();
    EXPECT_FALSE(fs::exists(snap("0001")));
    hd_bind_framebuffer(&frame_picture);
    machine_render_frame();
    EXPECT_TRUE(fs::exists(snap("0001/frame.png")));
}

TEST_F(HdSnapshots, ASpriteCaptureWritesObjAndEndsEvenWhenItsFolderFails) {
    build_screen();
    hd_capture_name = "crab";
    // obj.txt prints these note fields as def, frame, ox, oy, flags in decimal (0x11 is 17), lo
    // and hi.
    hd_captured_note = HdSpriteNote{-3, 40, 0x11, 2, 300, 311, 0x1A0000, nullptr};
    shoot();
    EXPECT_EQ(read_file(snap("crab_0001/obj.txt")), "def 1a0000\nframe 2\nox -3\noy 40\nflags 17\nlo 300\nhi 311\n");
    EXPECT_TRUE(hd_capture_name.empty());

    // "_snap" is a file: no folder can be made; the capture still ends and
    // the snapshot is reported as not saved.
    fs::remove_all(art.path() / "_snap");
    std::ofstream(art.path() / "_snap") << "x";
    hd_capture_name = "crab";
    CaptureStderr();
    shoot();
    const std::string err = GetCapturedStderr();
    EXPECT_TRUE(hd_capture_name.empty());
    EXPECT_STREQ(osd_message.text, "HD SNAPSHOT FAILED");
    EXPECT_NE(err.find("[hd] cannot write "), std::string::npos);
    // A failed snapshot prints no "snapshot:" line for the folder it meant to use.
    EXPECT_EQ(err.find("[hd] snapshot: " + snap("crab_0001").string() + "\n"), std::string::npos);
}

}  // namespace
