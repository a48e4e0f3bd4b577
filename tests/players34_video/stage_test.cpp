// A fixture stage with the option `players` at 4, on the real run loop: the
// game's scene runner plays scene 0, a fixture stage that loads a small
// level and uploads the players' art (an extra player's inside its
// context, to the same tile numbers as player 2's); each frame every
// player in play draws itself (an extra player into its own list) and a
// crowd of 100 sprites crosses one line.  The picture shows each player's
// sprite with its own art (players 3 and 4's from their own pattern
// memories), the crowd past the hardware's 80 sprites and the HUD panels;
// the run is the same across a snapshot.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "extensions/players34_video.h"
#include "game/engine/engine_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_list.h"
#include "game/players/player_data.h"
#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "platform/present.h"
#include "platform/present_internal.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runner/state/state_registry.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/game_objects.h"

namespace {

using et::set16;
using et::set32;
using et::u16;

constexpr uint32_t kStageScene = 0x0FD6A8;  // scene 0's routine
constexpr uint32_t kDraw = 0x3F0000;        // the scene frame hook: every player draws itself
constexpr uint32_t kArt = 0x270000;         // 512 bytes each: players 1, 2, 3, 4; then the crowd's 128
constexpr uint16_t kPlayerTile = 0x480;     // player 2's (and so 3's and 4's) tiles at VRAM $9000
constexpr uint16_t kPlayerOneTile = 0x4A0;
constexpr uint16_t kCrowdTile = 0x4C0;
constexpr int kCrowd = 100;
constexpr int kCrowdLine = 150;
constexpr uint32_t kCharacter[4] = {kRomBrunok, kRomOptrel, kRomTessan, kRomPorvine};
constexpr uint16_t kHealth[4] = {0x700, 0x500, 257, 3000};
// The players the stage puts in play: all four, players 3 and 4 drawing
// and uploading their art inside their own contexts.
constexpr int kPlayersInPlay = 4;

// 16 tiles of art in one pen with a border pen, so that whose art shows is plain.
void put_art(uint32_t at, int pen, int tiles) {
    for (int t = 0; t < tiles; ++t)
        for (int row = 0; row < 8; ++row)
            for (int b = 0; b < 4; ++b) {
                const int border = row == 0 || (b == 0 && (t & 1) == 0) ? 15 : pen;
                zn::rom_image[at + 32 * t + 4 * row + b] = static_cast<uint8_t>(border << 4 | pen);
            }
}

// The cartridge's portrait art of characters 0-3 and the HUD images.
void put_hud_art() {
    for (int c = 0; c < 4; ++c) {
        const uint32_t art_offset = 0x200 + 0x180 * static_cast<uint32_t>(c);
        const uint32_t record = kRomPortraitRecords + kPortraitRecordBytes * static_cast<uint32_t>(c);
        zn::rom_image[record + 1] = static_cast<uint8_t>(2 * c);
        zn::rom_image[kRomPortraitOffsets + 2 * c] = static_cast<uint8_t>(art_offset >> 8);
        zn::rom_image[kRomPortraitOffsets + 2 * c + 1] = static_cast<uint8_t>(art_offset);
        for (int i = 0; i < 0x180; ++i)
            zn::rom_image[kRomPortraitArtBase + art_offset + i] = static_cast<uint8_t>(0x22 * (c + 2) + (i % 7 == 0));
    }
    for (uint32_t n = 0; n < 10; ++n) {
        // Life image n: n cells of pen 10 from the bottom of a 4-cell column.
        for (uint32_t b = 0; b < 128; ++b) zn::rom_image[kRomHudHealthBars + 128 * n + b] = b >= 128 - 12 * n ? 0xAA : 0x11;
        for (uint32_t b = 0; b < 128; ++b) zn::rom_image[kRomHudMeters + 128 * n + b] = b >= 128 - 12 * n ? 0xCC : 0x11;
    }
    std::memset(zn::rom_image + kRomHudPanelP1, 0x33, 512);
    std::memset(zn::rom_image + kRomHudPanelP2, 0x44, 512);
}

uint32_t stage(const zn::ArgRecord*) {
    for (int n = 1; n <= kPlayersInPlay; ++n) {
        uint8_t* p = P34_PlayerRecord(n);
        set32(p + kObjClass, kCharacter[n - 1]);
        set16(p + kObjStateWord, 0x8000);
        // 60 pixels apart from x 70: even player 4's 32-pixel sprite, 31
        // pixels on at most, stays inside the 320-pixel picture.
        set32(p + kObjX, static_cast<uint32_t>((10 + 60 * n) << 8));
        set32(p + kObjY, 80 << 8);
        set16(p + kObjHealth, kHealth[n - 1]);
        zn::store16(p + kPlayerMeter, static_cast<uint32_t>(12 * n));
    }
    uint8_t* fg = zn::host(et::kLevelFg);
    uint8_t* bg = zn::host(et::kLevelBg);
    Level_Load(fg, fg, bg, bg, nullptr, nullptr, 0, 0, 1, 0, 8, 0xFFFF, 7, 7, 0, 0);
    zn::store_addr32(g_Camera, Cam_Create(zn::host(kRomCameraClass), nullptr));
    set32(g_SceneFrameHook, kDraw);
    zn::store16(g_P2VramTile, kPlayerTile);
    zn::store16(g_PlayerTiles, 16);
    zn::store8(g_P1HasMeter, 1);
    zn::store8(g_P2HasMeter, 1);
    zn::store8(zn::host(kP34Context3 + kP34CtxHasMeter), 1);  // player 4 has no meter
    zn::store8(g_HudOn, 1);
    zn::store8(g_HudDirty, 1);
    // Each player's art to the same tiles: VRAM for players 1 and 2, the
    // players' own memories inside their contexts.
    Dma_Queue(kArt, kPlayerOneTile * 32u, 512);
    Dma_Queue(kArt + 512, kPlayerTile * 32u, 512);
    for (int n = 3; n <= kPlayersInPlay; ++n) {
        P34_Enter(n);
        Dma_Queue(kArt + 512u * static_cast<uint32_t>(n - 1), kPlayerTile * 32u, 512);
        P34_Leave(n);
    }
    Dma_Queue(kArt + 2048, kCrowdTile * 32u, 128);
    Level_Run();
    return 0;
}

// A 4 x 4-cell sprite of a player at its place, a little further right every frame.
void draw_player(int n, uint16_t tile) {
    const uint8_t* p = P34_PlayerRecord(n);
    const uint32_t x = (zn::load32(p + kObjX) >> 8) + (u16(g_LevelFrame) & 31);
    sprite_append(static_cast<uint16_t>((zn::load32(p + kObjY) >> 8) + 128), 0x0F, tile, static_cast<uint16_t>(x + 128));
}

// As the level frame does, each player's drawing is marked with its record.
uint32_t draw(const zt::RoutineCall&) {
    Level_CountFrame();
    // 64 different colours (the synthetic cartridge fades to none).
    for (uint32_t i = 0; i < 64; ++i)
        zn::store16(g_PalWork + 2 * i, (7 - (i & 7)) << 9 | ((i >> 3) & 7) << 5 | (i & 7) << 1);
    zn::store8(g_PalWorkDirty, 1);
    present_mark_object(g_Player1);
    draw_player(1, kPlayerOneTile);
    present_mark_object(g_Player2);
    draw_player(2, static_cast<uint16_t>(u16(g_P2VramTile)));
    for (int n = 3; n <= kPlayersInPlay; ++n) {
        P34_Enter(n);
        draw_player(n, static_cast<uint16_t>(u16(g_P2VramTile)));  // player 2's tile number
        P34_Leave(n);
    }
    present_mark_object(g_SceneFrameHook);
    for (int k = 0; k < kCrowd; ++k)
        sprite_append(kCrowdLine - 4 + (k & 3) + 128, 0x00, static_cast<uint16_t>(kCrowdTile + (k & 3)),
                      static_cast<uint16_t>(4 + 3 * k + 128));
    return 0;
}

class FourPlayerStage : public et::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        opt_players = 4;
        p34_video_reset();
        p34_stats_reset();
        et::put_level_stubs();
        et::rom_put(et::kLevelFg, et::level_descriptor(0x0100, {}, 1, 16));
        et::rom_put(et::kLevelBg, et::level_descriptor(0x0200, {}, 2));
        et::camera_class_record().slot(18, Cam_Run_addr).place(kRomCameraClass);
        for (uint32_t c : kCharacter) zt::ClassRecord().place(c);
        for (int n = 0; n < 4; ++n) put_art(kArt + 512u * static_cast<uint32_t>(n), 2 + 2 * n, 16);
        put_art(kArt + 2048, 12, 4);
        put_hud_art();
        zn::store32(g_ScenePreLoadHook, Level_NoHook_addr);
        zn::store32(g_ScenePostLoadHook, Level_NoHook_addr);
        fx.install({{kStageScene, &stage}});
        state_registry_reset();
        machine_register_state();
        p34_register_state();
        levels_register_state();
        p34_video_init();
    }
    FourPlayerStage() { fx.add(kDraw, 0, draw); }
    void TearDown() override {
        state_registry_reset();
        vdp_set_line_hook(nullptr, nullptr);
        p34_video_reset();
        p34_stats_reset();
        opt_players = 2;
    }
    static void run(int frames) {
        // Each frame ends at a sync point, which counts the statistics.
        for (int i = 0; i < frames; ++i) machine_run_frame();
    }
    static vt::Picture picture() {
        vt::Picture p;
        p.width = vdp_picture_width();
        p.height = vdp_picture_height();
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width], frame_picture.row(y), sizeof(uint32_t) * p.width);
        return p;
    }
    // What a snapshot must bring back besides game memory.
    static std::vector<uint8_t> host_state() {
        std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&p34v),
                                   reinterpret_cast<const uint8_t*>(&p34v.video_player) + sizeof p34v.video_player);
        const size_t video = bytes.size();
        bytes.resize(video + sizeof p34_stats);
        std::memcpy(bytes.data() + video, &p34_stats, sizeof p34_stats);
        return bytes;
    }

    zt::FixtureRoutines fx;
};

TEST_F(FourPlayerStage, ThePicturePastEightySpritesAndTheRunAcrossASnapshot) {
    run(300);
    const uint64_t digest = machine_digest();
    const std::vector<uint8_t> host = host_state();
    EXPECT_TRUE(vt::matches_golden(picture(), "four_player_stage"));
    // Each extra player in play has its own art in its memory, VRAM player 2's.
    for (int n = 3; n <= kPlayersInPlay; ++n)
        EXPECT_EQ(std::memcmp(p34v.patterns[n - 3], zn::rom_image + kArt + 512u * static_cast<uint32_t>(n - 1), 512), 0);
    EXPECT_EQ(std::memcmp(machine.vdp.vram + kPlayerTile * 32u, zn::rom_image + kArt + 512, 512), 0);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(p34v.hud_character[n], n < kPlayersInPlay ? n : -1);
        if (n >= kPlayersInPlay) continue;
        EXPECT_GT(p34_stats.in_play[n], 200u);
        EXPECT_EQ(p34_stats.drawn[n], p34_stats.in_play[n]);
    }
    EXPECT_EQ(p34_stats.hud_missing, 0u);
    EXPECT_EQ(p34_stats.players_max, static_cast<uint64_t>(kPlayersInPlay));
    EXPECT_GT(p34_stats.gameplay_frames, 200u);

    SetUp();
    run(150);
    Snapshot middle;
    state_snapshot(middle);
    run(50);
    state_restore(middle, nullptr);
    run(150);
    EXPECT_EQ(machine_digest(), digest);
    EXPECT_TRUE(host_state() == host);
}

// The in-between pictures change nothing the game sees: the stage's
// per-frame digests are the same with high_fps 240 as without, while the
// presenter really draws and pairs sprites (the players move every frame).
TEST_F(FourPlayerStage, InBetweenPicturesLeaveEveryFrameDigestAsItWas) {
    auto digests = [](int hz) {
        opt_high_fps = hz;
        present_live = PresentState{};
        std::vector<uint64_t> rows;
        for (int i = 0; i < 600; ++i) {
            machine_run_frame();
            rows.push_back(machine_digest());
        }
        return rows;
    };
    const std::vector<uint64_t> plain = digests(0);
    SetUp();
    const std::vector<uint64_t> tweened = digests(240);
    opt_high_fps = 0;
    EXPECT_TRUE(plain == tweened) << "a digest differs with in-between pictures";
    EXPECT_GT(present_live.render_us.size(), 3 * 500u);
    EXPECT_GT(present_live.counters.sprites_matched, 1000u);
    present_live = PresentState{};
}

}  // namespace
