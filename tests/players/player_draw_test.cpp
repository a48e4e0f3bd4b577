// Drawing a player: the cull around the view (widened at the sides by the
// 16:9 view's gameplay margin), the hit spark and the hurt blink, the drawn
// position, the drawer the view's reach picks, what the HD renderer is told
// (and the pose an HD tool forces on player 1), and the upload of a frame's
// tiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/engine/frame_data.h"
#include "extensions/widescreen_state.h"
#include "hd/hd_state.h"
#include "hd/hd_types.h"
#include "runner/options/options.h"
#include "tests/players/player_fixture.h"
#include "tests/support/sprite_art.h"
#include "tests/support/temp_dir.h"

namespace pt {
namespace {

constexpr uint32_t kFrames = 0x240000;  // the player's frame table (format 24)
constexpr uint32_t kSpark = 0x241000;   // the hit spark's
constexpr uint16_t kTile = 100;

struct Dma {
    uint32_t source;
    uint16_t dest, length;
    bool operator==(const Dma&) const = default;
};

class Draw : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        install();
        // Frame 0: two pieces with tiles (4 and 2), frame 1: one of 1 tile.
        frames.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}, {.dx = 8, .dy = -16, .size = 0x1}}});
        frames.frame({.pieces = {{.dx = 0, .dy = -8, .size = 0x0}}});
        frames.place(kFrames);
        zt::FrameTable spark(24);
        spark.frame({.pieces = {{.dx = -4, .dy = -4, .size = 0x0}}});
        spark.place(kSpark);
        zt::SpriteRecord{.flags = 0x20, .frame = 0, .table = kSpark, .tile = 300, .loaded = 0}.place(g_HitSparkSpr);
        et::set16(g_VdpReg1, 0x40);  // DMA requests are queued
    }
    void TearDown() override {
        opt_hd_textures = 0;
        unsetenv("ZARN2_HD_TEST");
        unsetenv("ZARN2_HD_DIR");
        hd_reset_for_tests();
        PlayerTest::TearDown();
    }
    // Player n at (100, 100) with frame 0 of kFrames not yet loaded, the
    // box of the collision fixture's frame (92..108 across, 84..100 down).
    uint8_t* drawn(int n) {
        uint8_t* p = player(n, 0x8000, 0);
        et::set32(p + kObjFrameTable, kFrames);
        et::set8(p + kObjFrame, 0);
        et::set8(p + kObjLoadedFrame, kNoIndex);
        et::set16(p + kObjTile, kTile);
        et::set16(p + kObjTiles, 8);
        return p;
    }
    // Draws with a fresh sprite list; the entries written.
    static uint32_t draw(uint8_t* p) {
        open_frame(1);
        et::set16(g_DmaQueueCount, 0);
        Player_Draw(p);
        return u16(g_SprIndex);
    }
    static std::vector<Dma> dma_queue() {
        std::vector<Dma> out;
        for (uint32_t i = 0; i < u16(g_DmaQueueCount); ++i) {
            const uint8_t* e = g_DmaQueue + kDmaEntrySize * i;
            out.push_back({u32(e + kDmaSource), static_cast<uint16_t>(u16(e + kDmaDest)),
                           static_cast<uint16_t>(u16(e + kDmaLength))});
        }
        return out;
    }
    zt::FrameTable frames{24};
};

// A player wholly more than 40 px outside the view draws nothing, not even
// its hit spark.
TEST_F(Draw, CullAroundTheView) {
    struct Case {
        int16_t top, left, bottom, right;
        bool drawn;
    };
    const Case cases[] = {
        {100, 360, 116, 376, true},   {100, 361, 116, 377, false},  {100, -56, 116, -40, true},
        {100, -57, 116, -41, false},  {264, 100, 280, 116, true},   {265, 100, 281, 116, false},
        {-56, 100, -40, 116, true},   {-57, 100, -41, 116, false},
    };
    et::set16(g_CameraX, 1000);
    et::set16(g_CameraY, 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.left << " " << c.bottom << " " << c.right);
        uint8_t* p = drawn(1);
        const int16_t box[] = {c.top, c.left, c.bottom, c.right};
        for (int i = 0; i < 4; ++i)
            et::set16(p + kObjBoxA + 2 * i, static_cast<uint16_t>(box[i] + (i % 2 ? 1000 : 2000)));
        et::set16(p + kPlayerSparkTimer, 8);
        et::set16(p + kPlayerSparkX, 1100);
        et::set16(p + kPlayerSparkY, 2100);
        const uint32_t entries = draw(p);
        EXPECT_EQ(s16(p + kPlayerSparkTimer), c.drawn ? 7 : 8);
        EXPECT_EQ(entries != 0, c.drawn);
        EXPECT_EQ((u8(p + kObjSpriteFlags) & kSpriteTilesLoaded) != 0, c.drawn);
    }
}

// A blinking player is hidden on even level frames while its spark is still
// drawn; the spark is drawn in the frame its count reaches 0, and a count
// that the two-player step would take past 0 stops there.
TEST_F(Draw, SparkAndBlink) {
    uint8_t* p = drawn(2);
    et::set16(p + kPlayerSparkX, 50);
    et::set16(p + kPlayerSparkY, 50);
    et::set16(p + kObjKind, kKindBlink);
    et::set16(p + kPlayerSparkTimer, 1);
    et::set16(g_LevelFrame, 4);
    EXPECT_EQ(draw(p), 1u);
    EXPECT_EQ(s16(p + kPlayerSparkTimer), 0);
    EXPECT_FALSE(u8(p + kObjSpriteFlags) & kSpriteTilesLoaded);
    EXPECT_TRUE(dma_queue().empty());
    EXPECT_EQ(draw(p), 0u);
    et::set16(g_LevelFrame, 5);
    EXPECT_EQ(draw(p), 2u);  // the player's two pieces

    // 3, then 1 with the two-player step, then 0 (not -1), then no spark.
    et::set16(p + kPlayerSparkTimer, 3);
    et::set8(g_TwoPlayerStep, 1);
    const int16_t left[] = {1, 0, 0};
    const uint32_t entries[] = {3, 3, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draw(p), entries[i]);
        EXPECT_EQ(s16(p + kPlayerSparkTimer), left[i]);
    }
    et::set8(g_TwoPlayerStep, 0);
}

// The drawn position: the player's position less the camera, moved back by
// +74 along the axis its running script slides (bits 4-5 of its first
// byte: 2 across, 3 down).
TEST_F(Draw, PositionAndScriptSlide) {
    struct Case {
        uint8_t script_flags;
        bool has_script;
        int32_t dx, dy;
    };
    const Case cases[] = {{0x20, false, 0, 0}, {0x10, true, 0, 0}, {0x20, true, -3, 0}, {0x30, true, 0, -3}};
    et::set16(g_CameraX, 20);
    et::set16(g_CameraY, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.script_flags});
        uint8_t* p = drawn(2);
        zt::AnimScript{.flags = c.script_flags, .entries = {zt::AnimEntry::frame(0)}}.place(0x242000);
        et::set32(p + kObjScript, c.has_script ? 0x242000 : 0);
        et::set16(p + kObjScriptOffset, 0x280);
        ASSERT_EQ(draw(p), 2u);
        const zt::SpriteEntryView first = zt::sprite_entry(et::kMainList, 1);
        EXPECT_EQ(first.x, 128 + 80 - 8 + c.dx);
        EXPECT_EQ(first.y, 128 + 90 - 16 + c.dy);
        EXPECT_EQ(first.attribute & 0x7FF, kTile);
    }
}

// Player 1 tells the HD renderer its pose and its drawn frame; any other
// player is noted as a sprite whose last tile is the VRAM tile + the
// frame's tile count - 1.
TEST_F(Draw, HdNotes) {
    zt::TempDir art;
    setenv("ZARN2_HD_TEST", "1", 1);
    setenv("ZARN2_HD_DIR", art.path().c_str(), 1);
    hd_reset_for_tests();
    opt_hd_textures = 1;
    uint8_t* p1 = drawn(1);
    draw(p1);
    EXPECT_EQ(hd_pose_def, kFrames);
    EXPECT_EQ(hd_pose_frame, 0u);
    EXPECT_TRUE(hd_player.noted);
    EXPECT_EQ(hd_player.x, 100);
    EXPECT_EQ(hd_player.y, 100);
    EXPECT_EQ(hd_player.def, kFrames);
    EXPECT_EQ(hd_player.first_tile, kTile);
    EXPECT_TRUE(hd_sprite_notes_pending.empty());

    hd_reset_for_tests();
    setenv("ZARN2_HD_TEST", "1", 1);
    opt_hd_textures = 1;
    uint8_t* p2 = drawn(2);
    et::set8(p2 + kObjFrame, 1);
    draw(p2);
    EXPECT_FALSE(hd_player.noted);
    EXPECT_EQ(hd_pose_def, 0u);
    ASSERT_EQ(hd_sprite_notes_pending.size(), 1u);
    const HdSpriteNote& note = hd_sprite_notes_pending[0];
    EXPECT_EQ(note.def, kFrames);
    EXPECT_EQ(note.frame, 1);
    EXPECT_EQ(note.first_tile, kTile);
    EXPECT_EQ(note.last_tile, kTile);  // one tile
    EXPECT_EQ(note.x, 100);
}

// While an HD tool forces player 1's pose, the player's frame table, frame
// and loaded frame follow it and its tiles are uploaded again after each
// change (not while the pose stays).
TEST_F(Draw, ForcedPose) {
    // Frames 0-3 of both pose tables: one piece of f + 1 tiles.
    zt::FrameTable pose(24);
    for (int f = 0; f < 4; ++f) pose.frame({.pieces = {{.dx = 0, .dy = 0, .size = static_cast<uint8_t>(f)}}});
    for (uint32_t table : {kRomHdPoseTable0, kRomHdPoseTable1}) pose.place(table);
    uint8_t* p = drawn(1);
    draw(p);
    ASSERT_FALSE(dma_queue().empty());

    struct Step {
        int bank, frame;
        uint32_t table;
        bool uploads;
    };
    const Step steps[] = {{0, 3, kRomHdPoseTable0, true},
                          {0, 3, kRomHdPoseTable0, false},
                          {0, 2, kRomHdPoseTable0, true},
                          {1, 2, kRomHdPoseTable1, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.bank << " " << s.frame);
        hd_pose_sweep_bank = s.bank;
        hd_pose_sweep_frame = s.frame;
        draw(p);
        EXPECT_EQ(u32(p + kObjFrameTable), s.table);
        EXPECT_EQ(u8(p + kObjFrame), s.frame);
        EXPECT_EQ(u8(p + kObjLoadedFrame), s.frame);
        const uint16_t length = static_cast<uint16_t>(32 * (s.frame + 1));
        const std::vector<Dma> want = {{s.table + pose.tiles_offset(s.frame, 0), kTile * 32, length}};
        EXPECT_EQ(dma_queue(), s.uploads ? want : std::vector<Dma>{});
    }
}

// The player drawn with the real 16:9 view: its options, its margin from
// ZARN2_WS_MARGIN and a wide stage screen current; the view's state and
// options put back afterwards.
class DrawWide : public Draw {
protected:
    static constexpr uint32_t kStageName = 0x243000;

    void SetUp() override {
        Draw::SetUp();
        saved_view = opt_widescreen;
        saved_gameplay = opt_widescreen_gameplay;
    }
    void TearDown() override {
        unsetenv("ZARN2_WS_MARGIN");
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = saved_view;
        opt_widescreen_gameplay = saved_gameplay;
        Draw::TearDown();
    }
    // The view on or off, widening gameplay or not, with the margin given.
    static void view(int on, int gameplay, const char* margin) {
        setenv("ZARN2_WS_MARGIN", margin, 1);
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = on;
        opt_widescreen_gameplay = gameplay;
        et::rom_put(kStageName, {'S', 't', 'a', 'g', 'e', ' ', '1', 0});
        et::set32(g_SceneTable + 8, kStageName);
        et::set16(g_SceneIndex, 1);
    }

    int32_t saved_view = 0, saved_gameplay = 0;
};

// With the 16:9 view widening gameplay, a player up to 40 px + the margin
// beyond the 4:3 sides is drawn (its spark counted down, its tiles loaded)
// and one past that is culled; the margin does not widen the top or bottom.
// With the view off, or on without widening gameplay, the 4:3 bounds hold.
TEST_F(DrawWide, CullWidenedByGameplayMargin) {
    struct View {
        int on, gameplay, margin;
    };
    struct Case {
        int16_t top, left;
        bool drawn;
    };
    for (const View v : {View{1, 1, 48}, View{1, 0, 0}, View{0, 1, 0}}) {
        view(v.on, v.gameplay, "48");
        ASSERT_EQ(ws_gameplay_margin(), v.margin);
        const int16_t m = static_cast<int16_t>(v.margin);
        // Box A is 16 px square; left and right edges 320 + 40 + m and
        // -40 - m are the last drawn.
        const Case cases[] = {
            {100, static_cast<int16_t>(360 + m), true},  {100, static_cast<int16_t>(361 + m), false},
            {100, static_cast<int16_t>(-56 - m), true},  {100, static_cast<int16_t>(-57 - m), false},
            {265, 100, false},                           {-57, 100, false},
        };
        et::set16(g_CameraX, 1000);
        et::set16(g_CameraY, 2000);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "view " << v.on << " gameplay " << v.gameplay << " box " << c.top
                                            << " " << c.left);
            uint8_t* p = drawn(1);
            const int16_t box[] = {c.top, c.left, static_cast<int16_t>(c.top + 16), static_cast<int16_t>(c.left + 16)};
            for (int i = 0; i < 4; ++i)
                et::set16(p + kObjBoxA + 2 * i, static_cast<uint16_t>(box[i] + (i % 2 ? 1000 : 2000)));
            et::set16(p + kPlayerSparkTimer, 8);
            et::set16(p + kPlayerSparkX, 1100);
            et::set16(p + kPlayerSparkY, 2100);
            draw(p);
            EXPECT_EQ(s16(p + kPlayerSparkTimer), c.drawn ? 7 : 8);
            EXPECT_EQ((u8(p + kObjSpriteFlags) & kSpriteTilesLoaded) != 0, c.drawn);
        }
    }
}

// While the view reaches beyond the 4:3 picture the player is drawn piece by
// piece through the clipping drawer, which leaves out a piece above the
// clip window; with no reach every piece is written as it is.
TEST_F(DrawWide, ReachSelectsClippedDrawer) {
    // Frame 0: a piece 48 px above the player's feet and one at them.
    zt::FrameTable art(24);
    art.frame({.pieces = {{.dx = 0, .dy = -48, .size = 0x0}, {.dx = 0, .dy = 0, .size = 0x0}}});
    art.place(kFrames);
    struct Case {
        int on, gameplay;
        const char* margin;
        bool reach;
    };
    const Case cases[] = {
        {1, 0, "48", true},   // reach beyond the margin, gameplay not widened
        {1, 1, "48", true},   // reach = the gameplay margin
        {0, 1, "48", false},  // view off
        {1, 1, "0", false},   // view on with no margin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.on << " gameplay " << c.gameplay << " margin " << c.margin);
        view(c.on, c.gameplay, c.margin);
        ASSERT_EQ(ws_activation_reach() != 0, c.reach);
        uint8_t* p = drawn(2);
        et::set16(g_CameraX, 20);
        et::set16(g_CameraY, 100);  // the feet at screen row 0
        ASSERT_EQ(draw(p), c.reach ? 1u : 2u);
        const zt::SpriteEntryView last = zt::sprite_entry(et::kMainList, c.reach ? 1 : 2);
        EXPECT_EQ(last.y, 128);
        if (!c.reach) { EXPECT_EQ(zt::sprite_entry(et::kMainList, 1).y, 128 - 48); }
    }
}

// One DMA request per piece with tile data, the VRAM address running on;
// none for a piece without data; a frame with no pieces (or a negative
// count) is still marked loaded; frame 255 loads nothing.
TEST_F(Draw, UploadFrameTiles) {
    zt::FrameTable t(24);
    t.frame({.pieces = {{.size = 0x5}, {.size = 0x5, .marker = true}, {.size = 0x5, .same_tiles_as = 0}}});
    t.frame({});
    t.frame({.pieces = {{.size = 0x0}}});
    t.place(kFrames);
    et::rom_put(kFrames + t.record_offset(2) + kFramePieces, {0xFF});
    uint8_t* rec = g_HitSparkSpr;
    zt::SpriteRecord{.flags = 0x01, .frame = 0, .table = kFrames, .tile = 40}.place(rec);
    et::set16(g_DmaQueueCount, 0);
    Player_UploadFrameTiles(rec);
    const uint32_t data = kFrames + t.tiles_offset(0, 0);
    EXPECT_EQ(dma_queue(), (std::vector<Dma>{{data, 40 * 32, 4 * 32}, {data, 44 * 32, 4 * 32}}));
    EXPECT_EQ(u8(rec + 10), 0u);
    EXPECT_EQ(u8(rec), 0x21u);

    for (uint8_t frame : {1, 2, 255}) {
        SCOPED_TRACE(int{frame});
        zt::SpriteRecord{.flags = 0x01, .frame = frame, .table = kFrames, .tile = 40, .loaded = 7}.place(rec);
        et::set16(g_DmaQueueCount, 0);
        Player_UploadFrameTiles(rec);
        EXPECT_TRUE(dma_queue().empty());
        EXPECT_EQ(u8(rec + 10), frame);
        EXPECT_EQ(u8(rec), frame == 255 ? 0x01u : 0x21u);
    }
}

}  // namespace
}  // namespace pt
