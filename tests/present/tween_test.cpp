// The high-fps in-between pictures: how many and when, the scroll and
// sprite values they show (seen from inside the render), the pairing of
// sprites by owner, frame data and fallback, and the VDP put back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "extensions/players34.h"
#include "extensions/players34_video.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"
#include "oslayer/modules.h"
#include "platform/host_window.h"
#include "platform/pacing.h"
#include "platform/present.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/platform/fake_clock.h"
#include "tests/present/present_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using pt::PresentTest;

// kFrameUs is one game frame in microseconds, the unit the expected content times are built from;
// the three ROM offsets give sprite marks three distinct frame data.
constexpr double kFrameUs = 16688.9;
constexpr uint32_t kFrameA = 0x10000, kFrameB = 0x10100, kFrameC = 0x10200;

// What the pictures shown looked like: their content times.
std::vector<double> shown;
// Pictures are recorded by their content time instead of being shown, and a false timing result
// leaves pacing on its own clock.
void record_show(const uint32_t*, int, int, int) { shown.push_back(pacing.trace_content_us); }
bool no_timing(double*, double*) { return false; }

// Pacing on the made-up clock, pictures recorded instead of shown.
class PacedTest : public PresentTest {
protected:
    // The made-up clock starts at tick 0, so the content times expected below are exact multiples
    // of kFrameUs.
    fake_clock::Use clock{0};
    void SetUp() override {
        PresentTest::SetUp();
        shown.clear();
        pacing_show = record_show;
        pacing_display_timing = no_timing;
        pacing_init(0);
    }
    // The real show and timing hooks come back, and vsync and the renderer are cleared, because
    // the display-pacing test sets both.
    void TearDown() override {
        pacing_show = present_show;
        pacing_display_timing = present_vsync_timing;
        host_window.vsync_ok = 0;
        host_window.renderer = nullptr;
        PresentTest::TearDown();
    }
};

TEST_F(PacedTest, PictureCountsAndContentTimes) {
    struct Case {
        int hz;
        bool half_rate;  // the level loop runs the game at half rate
        int lag;
        std::vector<double> fractions;
    };
    // The expected time of picture i is base + fraction × span. With 165 Hz and 3 lag frames, base
    // = 4 × 16688.9 = 66755.6. With half rate at 144 Hz the span doubles to 33377.8, so the first
    // of four pictures is at 16688.9 + 0.2 × 33377.8 = 23364.46.
    const Case cases[] = {
        {144, false, 0, {0.5}},
        {240, false, 0, {0.25, 0.5, 0.75}},
        {165, false, 3, {1.0 / 3, 2.0 / 3}},
        {144, true, 0, {0.2, 0.4, 0.6, 0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        // Each case runs its own SetUp and TearDown so no presenter or pacing state carries over;
        // the SetUp after the loop leaves the fixture ready for the TearDown gtest runs last.
        SetUp();
        opt_high_fps = c.hz;
        zn::store8(g_TwoPlayerStep, c.half_rate ? 1 : 0);
        for (int i = 0; i < c.lag; ++i) present_count_lag_frame();
        pt::step(1, true);
        // Frame 1 has no earlier frame to fall between, so it yields no picture.
        EXPECT_TRUE(shown.empty()) << "frame 1 has no in-between picture";
        pt::step(2, true);
        const double base = (c.lag + 1) * kFrameUs, span = (c.half_rate ? 2 : 1) * kFrameUs;
        ASSERT_EQ(shown.size(), c.fractions.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], base + c.fractions[i] * span, 1e-6);
        TearDown();
    }
    SetUp();
}

// ZARN2_PRESENT_SHOTS writes each in-between picture at the dump folder's
// whole path, however long; a path the system cannot take is refused with
// its reason, and no file is written at a path cut short.  The switches are
// read once per process, so each case is a child of this test program
// (PacedShotChild), in a folder whose nested folders it names from there.
TEST(PresentShots, InBetweenPicturesAreWrittenAtTheirWholePath) {
    // The shot name is 17 characters and the folder is built so that folder plus name is about
    // `length`: 900 fits under 4096 and 4300 does not.
    const std::string name = "/p000002_0500.bmp";
    for (const size_t length : {size_t(900), size_t(4300)}) {
        SCOPED_TRACE(length);
        zt::TempDir dir;
        const std::string folder = zt::deep_folder(dir.path(), length - name.size());
        const bool fits = length < 4096;
        // The tree is listed before the child runs. A path that fits must add exactly the shot
        // file; one that does not must leave the tree unchanged, with only the refusal on stderr.
        std::vector<std::string> after = zt::paths_below(dir.path());
        zt::RunOptions o;
        o.program = os_self_path();
        o.cwd = dir.path();
        o.env["PRESENT_SHOT_CHILD"] = "1";
        o.env["ZARN2_PRESENT_SHOTS"] = "2-2";
        o.env["ZARN2_DUMP_DIR"] = folder;
        // The child runs only PacedShotChild, which skips itself unless PRESENT_SHOT_CHILD is set,
        // so an ordinary run of the whole program does nothing there.
        const zt::RunResult r = zt::run_program({"--gtest_filter=PacedShotChild.*"}, o);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        if (fits) {
            after.push_back(folder + name);
            std::sort(after.begin(), after.end());
        } else {
            EXPECT_NE(r.err.find("[native] screenshot " + folder + name + ": File name too long\n"), std::string::npos)
                << r.err;
        }
        EXPECT_EQ(zt::paths_below(dir.path()), after);
    }
}

class PacedShotChild : public PacedTest {};

TEST_F(PacedShotChild, StepsTwoFrames) {
    // The child steps frames 1 and 2; the expected file name carries frame 2.
    if (!std::getenv("PRESENT_SHOT_CHILD")) GTEST_SKIP() << "run by PresentShots";
    pt::step(1, true);
    pt::step(2, true);
}

TEST_F(PacedTest, NoPicturesAfterABaseRegisterChangeOrAReset) {
    struct Case {
        const char* what;
        void (*between)();
    };
    const Case cases[] = {
        {"sprite table moved", [] { machine.vdp.regs[5] = 0x78; }},
        {"h-scroll table moved", [] { machine.vdp.regs[13] = 0x3E; }},
        {"reset", [] { present_reset(); }},
    };
    // Frames 1 and 2 give one picture. The change made after frame 2 stops frame 3's picture,
    // since frame 3 has nothing to pair with, and frame 4 pairs with frame 3 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pt::step(1, true);
        pt::step(2, true);
        ASSERT_EQ(shown.size(), 1u);
        c.between();
        pt::step(3, true);
        EXPECT_EQ(shown.size(), 1u);
        pt::step(4, true);
        EXPECT_EQ(shown.size(), 2u) << "the frame after has its picture again";
        TearDown();
    }
    SetUp();
}

double vblank_tick = 0;
// Reports a refresh at vblank_tick with a 240 Hz period, both in fake-clock ticks.
bool display_timing(double* vblank, double* period) {
    *vblank = vblank_tick;
    *period = fake_clock::kFreq / 240.0;
    return true;
}

TEST_F(PacedTest, DisplayPacingTakesEveryKthVblankOfTheSpan) {
    struct Case {
        int hz;
        std::vector<int> refreshes;  // counted from the previous picture
    };
    for (const Case& c : {Case{120, {2}}, Case{240, {1, 2, 3}}}) {
        SCOPED_TRACE(c.hz);
        SetUp();
        opt_high_fps = c.hz;
        // A 240 Hz display whose refreshes fall on the previous picture's content time.
        static int renderer_stand_in;
        host_window.vsync_ok = 1;
        host_window.renderer = reinterpret_cast<SDL_Renderer*>(&renderer_stand_in);
        pacing.base = 0;
        pacing.base_set = 1;
        // kFrameUs is converted from microseconds to fake-clock ticks so the display's refresh
        // grid starts at frame 1's content time.
        vblank_tick = kFrameUs * fake_clock::kFreq / 1e6;
        pacing_display_timing = display_timing;
        pt::step(1, true);
        pt::step(2, true);
        const double period_us = 1e6 / 240.0;
        ASSERT_EQ(shown.size(), c.refreshes.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], kFrameUs + c.refreshes[i] * period_us, 1e-3);
        TearDown();
    }
    SetUp();
}

TEST(PresentScroll, TenBitCircleRule) {
    struct Case {
        int p, c;
        double e;
        int expect;
    };
    const Case cases[] = {
        {1020, 4, 0.5, 0},   // 8 across the wrap
        {4, 1020, 0.5, 0},
        {100, 200, 0.25, 200}, {100, 200, 0.75, 200},  // a jump is not interpolated
        {100, 164, 0.5, 132},  {100, 165, 0.5, 165},   // 64 is the furthest step
        {0, 3, 0.5, 2},        {3, 0, 0.5, 1},         // half away from zero
        {10, 20, 0.25, 13},
    };
    for (const Case& c : cases) EXPECT_EQ(present_scroll_between(c.p, c.c, c.e), c.expect) << c.p << "->" << c.c;
}

// What the VDP held while the in-between picture was drawn (line 0).
struct Seen {
    int lines = 0;
    uint16_t hscroll[2], vsram[2], mirror_y0;
    int x[3], y0;
    int p3_x;
};
Seen seen;
bool capture(void*, VdpState* s, const VdpLineInfo* line, uint8_t*) {
    if (line->line != 0) return false;
    ++seen.lines;
    for (int j = 0; j < 2; ++j) {
        seen.hscroll[j] = pt::vram_word(0xFC00u + 2 * j);
        seen.vsram[j] = s->vsram[j];
    }
    for (int k = 0; k < 3; ++k) seen.x[k] = pt::sprite_x(k);
    seen.y0 = pt::sprite_y(0);
    seen.mirror_y0 = static_cast<uint16_t>(s->sat_mirror[0] << 8 | s->sat_mirror[1]);
    // This is the entry the four-player test writes through zn::host(0xFE0400).
    seen.p3_x = pt::entry_x(zn::players34_ram + 0x400);
    return false;
}

TEST_F(PresentTest, InBetweenPictureMovesScrollAndPairedSpritesThenRestoresEverything) {
    seen = Seen{};
    zn::store8(g_InLevelLoop, 1);
    // Frame 1.
    pt::put_sprite(0, 100, 100, 0x05, 1, 0x0010);
    pt::put_sprite(1, 50, 120, 0x05, 2, 0x0010);
    pt::put_sprite(2, 200, 140, 0x05, 0, 0xBFE8);  // a HUD tile, both flips
    // The marks give slots 0 to 2 the frame data A, B and C with g_SprIndex at 81, 0 and 1, and it
    // ends at 2 after three sprites.
    pt::mark_sprite(kFrameA, 100, 100, 81);
    pt::mark_sprite(kFrameB, 50, 120, 0);
    pt::mark_sprite(kFrameC, 200, 140, 1);
    pt::set_sprite_index(2);
    machine.vdp.vram[0xFC00] = 0x03, machine.vdp.vram[0xFC01] = 0xFC;  // 1,020
    machine.vdp.vram[0xFC02] = 0x00, machine.vdp.vram[0xFC03] = 100;
    machine.vdp.vsram[0] = 10;
    machine.vdp.vsram[1] = 0x400 | 40;
    pt::step(1);

    // Frame 2: sprite 0 moved by (10, 4), sprite 1 by 49, the HUD tile by 10.
    pt::put_sprite(0, 110, 104, 0x05, 1, 0x0010);
    pt::put_sprite(1, 99, 120, 0x05, 2, 0x0010);
    pt::put_sprite(2, 210, 140, 0x05, 0, 0xBFE8);
    pt::mark_sprite(kFrameA, 110, 104, 81);
    pt::mark_sprite(kFrameB, 99, 120, 0);
    pt::mark_sprite(kFrameC, 210, 140, 1);
    pt::set_sprite_index(2);
    // The low ten bits go from 1020 to 4 across the wrap, so the midpoint is 0, and the upper bits
    // of the new word are kept, giving 0xFC00. Plane B's 100 to 200 is a jump, so it shows 200.
    machine.vdp.vram[0xFC00] = 0xFC, machine.vdp.vram[0xFC01] = 0x04;  // bits 10-15 set, 4
    machine.vdp.vram[0xFC02] = 0x00, machine.vdp.vram[0xFC03] = 200;
    machine.vdp.vsram[0] = 20;
    // vsram[1] keeps bit 10 while its low part goes 40 to 30, so the picture shows 0x400|35.
    machine.vdp.vsram[1] = 0x400 | 30;
    const std::vector<uint8_t> before = pt::console_bytes();
    vdp_set_line_hook(capture, nullptr);
    pt::step(2);
    vdp_set_line_hook(nullptr, nullptr);

    ASSERT_EQ(seen.lines, 1) << "one in-between picture at 144 Hz";
    EXPECT_EQ(seen.hscroll[0], 0xFC00);
    EXPECT_EQ(seen.hscroll[1], 200);
    EXPECT_EQ(seen.vsram[0], 15);
    EXPECT_EQ(seen.vsram[1], 0x400 | 35);
    EXPECT_EQ(seen.x[0], 105);
    EXPECT_EQ(seen.y0, 102);
    EXPECT_EQ(seen.mirror_y0, 102 + 128) << "the sprite pass reads y from the VDP's own copy";
    EXPECT_EQ(seen.x[1], 99) << "49 pixels: not paired";
    EXPECT_EQ(seen.x[2], 210) << "HUD tiles never move";
    EXPECT_TRUE(pt::console_bytes() == before) << "the VDP and the lists are not exactly as before";

    // The HUD slot is not considered at all, so only two sprites are counted; slot 1's move of 49
    // pixels snaps.
    const ListMatch& m = present_matches[0];
    EXPECT_EQ(m.considered[2], 0);
    EXPECT_EQ(m.reason[1], kReasonSnap);
    EXPECT_EQ(present_live.counters.sprites, 2u);
    EXPECT_EQ(present_live.counters.sprites_matched, 1u);
    EXPECT_EQ(present_live.counters.snap, 1u);
    EXPECT_EQ(present_live.render_us.size(), 1u);
}

// All seven slots share one owner. With 2 of 7 moving 5 pixels nothing pairs; with 3 of 7 every
// slot pairs at dx 5, including the four that changed size.
TEST_F(PresentTest, AnOwnersSpritesMoveTogetherWhenAThirdOfThemAgree) {
    struct Case {
        int moving;
        bool matched;
    };
    for (const Case& c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.moving);
        SetUp();
        // Slots are 60 pixels apart and linked in order 0 to 6, and the last link is 0.
        for (int k = 0; k < 7; ++k) pt::put_sprite(k, 10 + 60 * k, 150, 0x05, k < 6 ? k + 1 : 0, 0x0100);
        pt::mark_object(pt::owner(1), 81);
        pt::set_sprite_index(6);
        pt::step(1);
        // The moving ones keep their size and go 5 pixels right; the others
        // change size and so have no counterpart.
        for (int k = 0; k < 7; ++k)
            pt::put_sprite(k, 10 + 60 * k + 5, 150, k < c.moving ? 0x05 : 0x0A, k < 6 ? k + 1 : 0, 0x0100);
        pt::mark_object(pt::owner(1), 81);
        pt::set_sprite_index(6);
        pt::step(2);
        const ListMatch& m = present_matches[0];
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(m.matched[k], c.matched ? 1 : 0) << k;
            if (c.matched) EXPECT_EQ(m.dx[k], 5) << k;
            else EXPECT_EQ(m.reason[k], kReasonSnap) << k;
        }
        TearDown();
    }
    SetUp();
}

// With no marks the slot has no owner. It pairs only when size and attribute match and the move
// stays short: 6 pairs and 49 does not. Each pairing counts as one fallback.
TEST_F(PresentTest, UnownedSlotsArePairedOnlyWhenSizeAndAttributeStay) {
    struct Case {
        const char* what;
        int dx, size;
        uint16_t attribute;
        bool matched;
    };
    const Case cases[] = {
        {"same", 6, 0x05, 0x0100, true},
        {"resized", 6, 0x0F, 0x0100, false},
        {"other tile", 6, 0x05, 0x0101, false},
        {"too far", 49, 0x05, 0x0100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pt::put_sprite(0, 100, 150, 0x05, 0, 0x0100);
        pt::step(1);
        pt::put_sprite(0, 100 + c.dx, 150, c.size, 0, c.attribute);
        pt::step(2);
        const ListMatch& m = present_matches[0];
        EXPECT_EQ(m.matched[0], c.matched ? 1 : 0);
        EXPECT_EQ(m.reason[0], c.matched ? kReasonNone : kReasonNoOwner);
        EXPECT_EQ(present_live.counters.fallback, c.matched ? 1u : 0u);
        TearDown();
    }
    SetUp();
}

TEST_F(PresentTest, NewOwnersAndFrameDataAreNotPaired) {
    pt::put_sprite(0, 100, 150, 0x05, 1, 0x0100);
    pt::put_sprite(1, 150, 150, 0x05, 0, 0x0100);
    pt::mark_object(pt::owner(1), 81);
    pt::mark_sprite(kFrameA, 150, 150, 0);
    pt::set_sprite_index(1);
    pt::step(1);
    // Frame 2 marks another owner and other frame data, so neither slot has a counterpart and both
    // are new.
    pt::mark_object(pt::owner(2), 81);
    pt::mark_sprite(kFrameB, 150, 150, 0);
    pt::set_sprite_index(1);
    pt::step(2);
    EXPECT_EQ(present_matches[0].reason[0], kReasonNew);
    EXPECT_EQ(present_matches[0].reason[1], kReasonNew);
    // One object's key whichever view of work RAM the pointer is in.
    EXPECT_EQ(present_key(zn::ram_base + 0x9000), present_key(pt::owner(0)));
}

TEST_F(PresentTest, ExtraPlayersListsArePairedWhileTheFourPlayerHudIsUp) {
    for (bool hud : {true, false}) {
        SCOPED_TRACE(hud);
        SetUp();
        seen = Seen{};
        opt_players = 4;
        p34_video_reset();
        zn::store8(g_InLevelLoop, hud ? 1 : 0);
        uint8_t* context = zn::host(0xFE0200);
        uint8_t* entry = zn::host(0xFE0400);
        for (int frame = 1; frame <= 2; ++frame) {
            const int x = frame == 1 ? 60 : 68;
            pt::put_entry(entry, x, 100, 0x05, 0, 0x0200);
            // Player 3 draws inside its context, then its context goes out
            // with its sprite index and last entry saved.
            pt::set_sprite_index(81);
            // Player 3's mark goes to its own marks; selecting 0 afterwards sends later marks back
            // to the main list.
            present_select_marks(3);
            pt::mark_sprite(kFrameA, x, 100, 81);
            present_select_marks(0);
            zn::store16(context + 30, 0);
            zn::store16(context + 36, 0);
            pt::set_sprite_index(81);
            if (frame == 2) vdp_set_line_hook(capture, nullptr);
            const std::vector<uint8_t> before = pt::console_bytes();
            pt::step(static_cast<uint64_t>(frame));
            vdp_set_line_hook(nullptr, nullptr);
            // Each step, with or without a picture, must leave the VDP and the players-3/4 RAM
            // byte for byte as before.
            EXPECT_TRUE(pt::console_bytes() == before);
        }
        const ListMatch& m = present_matches[1];
        EXPECT_EQ(m.matched[0], hud ? 1 : 0);
        if (hud) {
            EXPECT_EQ(m.dx[0], 8);
            EXPECT_EQ(seen.p3_x, 64);
        }
        p34_video_reset();
        TearDown();
    }
    SetUp();
}

// Frames 1 to 6 of a sprite moving 8 pixels a frame, with a frame tick
// after frame 3; the present log's rows.
std::string moving_rows(int from, int to) {
    // The sprite moves 8 pixels per frame (48, 56, …), and a lag frame after frame 3 shifts the
    // later rows. The log is read back from the temporary file, which swapping in nullptr returns
    // for closing.
    std::string rows;
    FILE* log = std::tmpfile();
    present_swap_log(log);
    for (int f = from; f <= to; ++f) {
        pt::put_sprite(0, 40 + 8 * f, 120, 0x05, 0, 0x0001);
        pt::mark_sprite(kFrameA, 40 + 8 * f, 120, 81);
        pt::set_sprite_index(0);
        pt::step(static_cast<uint64_t>(f));
        if (f == 3) present_count_lag_frame();
    }
    std::fflush(log);
    std::rewind(log);
    char line[256];
    while (std::fgets(line, sizeof line, log)) rows += line;
    std::fclose(present_swap_log(nullptr));
    return rows;
}

TEST_F(PresentTest, ALoadedStateContinuesTheRowsOfTheUninterruptedRun) {
    vt::fill_tile(1, 9);
    const std::string whole = moving_rows(1, 6);
    // Six frames give five rows, because frame 1 has no picture.
    ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 5) << whole;

    SetUp();
    vt::fill_tile(1, 9);
    moving_rows(1, 3);
    std::vector<uint8_t> blob;
    // The presenter state and the VDP prefix are saved after frame 3, and the branch of frames 4
    // and 5 plus a lag frame is then thrown away by loading both back.
    present_save_state(blob);
    const std::vector<uint8_t> console = pt::console_bytes();
    moving_rows(4, 5);  // a branch that goes elsewhere
    present_count_lag_frame();
    ASSERT_TRUE(present_load_state(blob.data(), blob.size()));
    std::memcpy(&machine.vdp, console.data(), offsetof(VdpState, dma_read_cb));
    const std::string tail = moving_rows(4, 6);
    // Frames 4 to 6 after the load must repeat, row for row, the uninterrupted run from the row
    // that begins "4," onward.
    EXPECT_EQ(tail, whole.substr(whole.find("\n4,") + 1));
}

}  // namespace
