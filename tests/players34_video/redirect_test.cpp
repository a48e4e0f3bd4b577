// VDP writes and the game's DMA requests inside an extra player's context:
// what falls in the players' tile range or the HUD panel tiles goes to that
// player's own memory, everything else (and everything outside a context)
// to VRAM.
#include <gtest/gtest.h>

#include <cstring>

#include "extensions/players34_video.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options/options.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/players34_video/pv_fixture.h"

namespace {

using pv::kRangeEnd;
using pv::kRangeStart;

void enter(int player) {
    zn::store16(zn::host(kP34StateActive), static_cast<uint32_t>(player));
    p34_set_video_player(player);
}

void data_port_write(uint32_t address, uint16_t word) {
    vdp_control_write_long(0x40000000u | (address & 0x3FFF) << 16 | (address & 0xFFFF) >> 14);
    vdp_data_write_word(word);
}

using Redirect = pv::VideoTest;

TEST_F(Redirect, DataPortWordsLandByPlayerAndAddress) {
    struct Case {
        const char* what;
        int player;
        uint32_t address;
        uint8_t* host;  // where the two bytes must land (null: VRAM)
        bool swapped;
    };
    const Case cases[] = {
        {"odd address in player 3's range", 3, kRangeStart + 0x101, p34v.patterns[0] + 0x100, true},
        {"even address in player 4's range", 4, kRangeEnd - 2, p34v.patterns[1] + 0x7FE, false},
        {"player 4's HUD panel tiles", 4, 0xFCFE, p34v.hud_tiles[1] + 0x2FE, false},
        {"just past the range", 3, kRangeEnd, nullptr, false},
        {"just past the HUD tiles", 3, 0xFD00, nullptr, false},
        {"no context", 0, kRangeStart, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(machine.vdp.vram, 0, sizeof machine.vdp.vram);
        p34_video_reset();
        p34_set_video_player(c.player);
        data_port_write(c.address, 0x1234);
        const uint8_t* bytes = c.host ? c.host : machine.vdp.vram + (c.address & ~1u);
        EXPECT_EQ(bytes[0], c.swapped ? 0x34 : 0x12);
        EXPECT_EQ(bytes[1], c.swapped ? 0x12 : 0x34);
        if (c.host) {
            EXPECT_EQ(machine.vdp.vram[c.address & ~1u], 0);
            EXPECT_EQ(machine.vdp.vram[c.address | 1u], 0);
        }
        // The port moves on as after any write.
        EXPECT_EQ(machine.vdp.address, static_cast<uint16_t>(c.address + 2));
    }
}

TEST_F(Redirect, TheRangeFollowsPlayerTwosTilesAndEndsAfter128) {
    zn::store16(g_P2VramTile, 0x300);
    zn::store16(g_PlayerTiles, 200);
    EXPECT_EQ(p34_pattern_start(), 0x6000u);
    EXPECT_EQ(p34_pattern_end(), 0x7000u);
    EXPECT_EQ(p34_pattern_ptr(3, 0x6FFF), p34v.patterns[0] + 0xFFF);
    EXPECT_EQ(p34_pattern_ptr(3, 0x7000), nullptr);
    EXPECT_EQ(p34_pattern_ptr(0, 0x6000), nullptr);
}

// Dma_Queue on the game's own tables: a request inside a context either
// goes whole to the player's memory or to the VDP as usual.
class RedirectDma : public et::EngineTest {
protected:
    static constexpr uint32_t kSource = 0xFFFF8000;
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        p34_video_reset();
        opt_players = 4;
        zn::store16(g_P2VramTile, pv::kRangeTile);
        zn::store16(g_PlayerTiles, 64);
        for (uint32_t i = 0; i < 64; ++i) et::set16(kSource + 2 * i, 0xA000 + i);
    }
    void TearDown() override {
        enter(0);
        p34_video_reset();
        opt_players = 2;
    }
    static void display(bool on) { et::set16(g_VdpReg1, on ? 0x8164 : 0x8124); }
    static uint8_t source_byte(uint32_t i) { return static_cast<uint8_t>(i & 1 ? 0xA000 + i / 2 : (0xA000 + i / 2) >> 8); }
};

TEST_F(RedirectDma, InsideTheContextOnlyThePlayersMemoryChanges) {
    display(false);  // a request that reaches the VDP is transferred at once
    enter(4);
    Dma_Queue(kSource, kRangeStart + 0x40, 64);
    EXPECT_EQ(et::u16(g_DmaQueueCount), 0u);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(p34v.patterns[1][0x40 + i], source_byte(i)) << i;
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(machine.vdp.vram[kRangeStart + 0x40 + i], 0) << i;
    for (uint8_t b : p34v.patterns[0]) ASSERT_EQ(b, 0);

    // An odd length stops after its last byte.
    EXPECT_EQ(P34_DmaToPatterns(kSource, 0xFA00, 3), 1);
    EXPECT_EQ(p34v.hud_tiles[1][2], source_byte(2));
    EXPECT_EQ(p34v.hud_tiles[1][3], 0);

    // Outside any context the same request reaches VRAM.
    enter(0);
    Dma_Queue(kSource, kRangeStart + 0x40, 64);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(machine.vdp.vram[kRangeStart + 0x40 + i], source_byte(i)) << i;
}

TEST_F(RedirectDma, ARequestEndingOutsideBothAreasIsQueuedAsUsual) {
    display(true);
    enter(3);
    EXPECT_EQ(P34_DmaToPatterns(kSource, kRangeEnd - 16, 32), 0);
    EXPECT_EQ(P34_DmaToPatterns(kSource, 0xFCF0, 32), 0);
    Dma_Queue(kSource, kRangeEnd - 16, 32);
    EXPECT_EQ(et::u16(g_DmaQueueCount), 1u);
    for (uint8_t b : p34v.patterns[0]) ASSERT_EQ(b, 0);
    enter(0);
    EXPECT_EQ(P34_DmaToPatterns(kSource, kRangeStart, 32), 0);
}

}  // namespace
