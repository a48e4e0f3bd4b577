// The DMA queue: requests merged or queued, the immediate path with the
// display off, and the V-blank flush with the sprite table first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/options/options.h"
#include "tests/game_engine/engine_fixture.h"

namespace {

using et::u16;
using et::u32;

constexpr uint32_t kSource = 0xFFFF8000;
constexpr uint16_t kDest = 0x4000;

uint8_t* entry(uint32_t i) { return g_DmaQueue + kDmaEntrySize * i; }

class DmaQueue : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        display(true);
        et::start_sound_driver();  // the flush holds it off the bus
        for (uint32_t i = 0; i < 256; ++i) et::set16(kSource + 2 * i, 0x0100 + i);
    }
    void TearDown() override { opt_players = 2; }
    static void display(bool on) { et::set16(g_VdpReg1, on ? 0x8164 : 0x8124); }
    static uint16_t vram_word(uint32_t a) { return static_cast<uint16_t>(machine.vdp.vram[a] << 8 | machine.vdp.vram[a + 1]); }
};

TEST_F(DmaQueue, AnEntryIsTheTransfersVdpCommands) {
    Dma_Queue(0x00123456, 0xC123, 0x0246);
    ASSERT_EQ(u16(g_DmaQueueCount), 1u);
    const uint8_t* e = entry(0);
    EXPECT_EQ(u32(e + 0), 0x00123456u);
    EXPECT_EQ(u16(e + 4), 0xC123u);
    EXPECT_EQ(u16(e + 6), 0x0246u);
    const uint32_t regs[6] = {0x8174, 0x9323, 0x9401, 0x952B, 0x961A, 0x9709};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(u16(e + 8 + 2 * r), regs[r]) << r;
    EXPECT_EQ(u32(e + 20), 0x41230083u);
}

// A request merges only onto the end of the last entry, in both source and
// destination.
TEST_F(DmaQueue, ARequestThatContinuesTheLastOneLengthensIt) {
    struct Request {
        uint32_t source;
        uint16_t dest, length;
    };
    struct Case {
        const char* what;
        std::vector<Request> requests;
        uint32_t entries;
    };
    const uint32_t S = kSource;
    const uint16_t D = kDest;
    const Case cases[] = {
        {"continues both", {{S, D, 64}, {S + 64, D + 64, 32}}, 1},
        {"the other order", {{S + 64, D + 64, 32}, {S, D, 64}}, 2},
        {"source only", {{S, D, 64}, {S + 64, D + 128, 32}}, 2},
        {"destination only", {{S, D, 64}, {S + 128, D + 64, 32}}, 2},
        {"three in a row", {{S, D, 64}, {S + 64, D + 64, 32}, {S + 96, D + 96, 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dma_ClearQueue();
        for (const Request& r : c.requests) Dma_Queue(r.source, r.dest, r.length);
        EXPECT_EQ(u16(g_DmaQueueCount), c.entries);
    }
    // The merged entry of the first case: 96 bytes, its length registers rebuilt.
    Dma_ClearQueue();
    Dma_Queue(S, D, 64);
    Dma_Queue(S + 64, D + 64, 32);
    EXPECT_EQ(u16(entry(0) + kDmaLength), 96u);
    EXPECT_EQ(u16(entry(0) + kDmaLengthLo), 0x9330u);
    EXPECT_EQ(u16(entry(0) + kDmaLengthHi), 0x9400u);
}

// Queueing masks the interrupts while the entry is written and then clears
// the mask whatever it was before (as the cartridge does).  With the
// display off the transfer happens at once and the mask is not touched.
TEST_F(DmaQueue, TheInterruptMaskAndTheImmediatePath) {
    machine_set_sr(0x2700);
    Dma_Queue(kSource, kDest, 8);
    EXPECT_EQ(machine_sr(), 0x2000);
    EXPECT_EQ(vram_word(kDest), 0u);

    Dma_ClearQueue();
    display(false);
    machine_set_sr(0x2500);
    Dma_Queue(kSource, kDest, 8);
    EXPECT_EQ(machine_sr(), 0x2500);
    EXPECT_EQ(u16(g_DmaQueueCount), 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(vram_word(kDest + 2 * i), 0x0100 + i) << i;
    EXPECT_EQ(vram_word(kDest + 8), 0u);
    EXPECT_EQ(machine.vdp.regs[1], 0x24);  // register 1 back as the game keeps it
}

// The flush sends the frame's sprite table to $F000 first, then the
// entries in order, and empties the queue; the sound driver is asked off
// the bus for it and let back after.
TEST_F(DmaQueue, TheFlushSendsTheSpriteTableThenTheQueue) {
    for (uint32_t i = 0; i < 320; ++i) et::set16(g_SpriteTable + 2 * i, 0x5000 + i);
    Dma_Flush();  // an empty queue
    for (uint32_t i : {0u, 1u, 319u}) EXPECT_EQ(vram_word(0xF000 + 2 * i), 0x5000 + i) << i;

    Dma_Queue(kSource, 0x1000, 4);
    Dma_Queue(kSource + 16, 0x1000, 2);  // the later entry overwrites the earlier one's first word
    Dma_Queue(kSource + 32, 0x2000, 2);
    Dma_Flush();
    EXPECT_EQ(u16(g_DmaQueueCount), 0u);
    EXPECT_EQ(vram_word(0x1000), 0x0108u);
    EXPECT_EQ(vram_word(0x1002), 0x0101u);
    EXPECT_EQ(vram_word(0x2000), 0x0110u);
    EXPECT_EQ(machine.vdp.regs[1], 0x64);
    EXPECT_EQ(machine.z80_ram[kZ80DmaRequest], 0);
    EXPECT_EQ(machine.z80_busreq_line, 0);
}

// With more than two players the main sprite table is the wider one, and
// while an extra player's list is selected, that player's list.
TEST_F(DmaQueue, TheSpriteTableOfTheFlushFollowsThePlayersMode) {
    struct Case {
        int players;
        uint16_t selector;
        uint32_t table;
    };
    const Case cases[] = {{3, 0, 0xFE1000}, {4, 3, 0xFE0400}, {4, 4, 0xFE0700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        opt_players = c.players;
        et::set16(kP34SpriteListSel, c.selector);
        et::set16(c.table, 0x7000 + c.players + c.selector);
        Dma_Flush();
        EXPECT_EQ(vram_word(0xF000), 0x7000u + c.players + c.selector);
    }
}

// The cartridge never asks for more than 60 transfers in a frame; a 61st
// is an orderly fatal report instead of a write past the queue.  A request
// that merges needs no new entry.
TEST_F(DmaQueue, ASixtyFirstEntryIsFatal) {
    for (uint32_t i = 0; i < 60; ++i) Dma_Queue(kSource, static_cast<uint16_t>(0x100 * i), 2);
    Dma_Queue(kSource + 2, 0x100 * 59 + 2, 2);
    EXPECT_EQ(u16(g_DmaQueueCount), 60u);
    EXPECT_EXIT(Dma_Queue(kSource, 0x8000, 2), ::testing::ExitedWithCode(5),
                et::fatal("Dma_Queue: a request beyond the queue's 60 entries (2 bytes from $FF8000 to VRAM $8000)"));
}

}  // namespace
