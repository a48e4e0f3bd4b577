#include <gtest/gtest.h>

#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "runtime/arena.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace {

using vt::vdp;

// A write command for address a: VRAM code 1, CRAM 3, VSRAM 5; dma adds CD5.
uint32_t command(int code, uint16_t a, bool dma = false) {
    return (uint32_t(code & 3) << 30) | (uint32_t(a & 0x3FFF) << 16) | ((code >> 2) << 4) |
           (a >> 14) | (dma ? 0x80 : 0);
}
constexpr int kVram = 1, kCram = 3, kVsram = 5;

class VdpPorts : public ::testing::Test {
protected:
    void SetUp() override {
        vt::reset_machine();
        vt::standard_mode(true);
    }
    void set_dma(uint32_t length, uint32_t source_words, uint8_t high_and_kind) {
        vdp_control_write_word(static_cast<uint16_t>(0x9300 | (length & 0xFF)));
        vdp_control_write_word(static_cast<uint16_t>(0x9400 | (length >> 8)));
        vdp_control_write_word(static_cast<uint16_t>(0x9500 | (source_words & 0xFF)));
        vdp_control_write_word(static_cast<uint16_t>(0x9600 | ((source_words >> 8) & 0xFF)));
        vdp_control_write_word(static_cast<uint16_t>(0x9700 | high_and_kind));
    }
};

TEST_F(VdpPorts, RegisterWrites) {
    vdp_control_write_word(0x8F04);
    EXPECT_EQ(vdp().regs[15], 4);
    // A register write also loads address bits 0-13 and code bits 0-1.
    EXPECT_EQ(vdp().address, 0x0F04);
    EXPECT_EQ(vdp().code, 2);
    EXPECT_EQ(vdp_port.ctrl_pending, 0);

    vdp_control_write_word(0x9800 | 0x55);   // register 24 does not exist
    EXPECT_EQ(vdp().regs[23], 0);

    // In mode 4 only registers 0-10 take writes, and a command is one word.
    vdp().regs[1] = 0x40;
    vdp_control_write_word(0x8B05);
    vdp_control_write_word(0x8A05);
    EXPECT_EQ(vdp().regs[11], 0);
    EXPECT_EQ(vdp().regs[10], 5);
    vdp_control_write_word(0x4000);
    EXPECT_EQ(vdp_port.ctrl_pending, 0);
}

TEST_F(VdpPorts, TwoWordCommands) {
    vdp_control_write_long(command(kVram, 0xC002));
    EXPECT_EQ(vdp().address, 0xC002);
    EXPECT_EQ(vdp().code, kVram);
    EXPECT_EQ(vdp_port.addr_high, 0xC000);

    // The high address bits stay for later one-word address writes.
    vdp_control_write_word(0x4010);
    EXPECT_EQ(vdp_port.ctrl_pending, 1);
    EXPECT_EQ(vdp().address, 0xC010);

    // A register write after a first word is the command's second word.
    vdp_control_write_word(0x8F04);
    EXPECT_EQ(vdp().regs[15], 2);
    EXPECT_EQ(vdp_port.ctrl_pending, 0);
    EXPECT_EQ(vdp().address, 0x0010);
    EXPECT_EQ(vdp().code, kVram);

    // A status read or a data write ends a half-written command.
    vdp_control_write_word(0x4000);
    vdp_status_read();
    EXPECT_EQ(vdp_port.ctrl_pending, 0);
}

TEST_F(VdpPorts, DataWritesToEachMemory) {
    vdp_control_write_long(command(kVram, 0x1000));
    vdp_data_write_word(0x1234);
    vdp_data_write_long(0x5678ABCD);
    vdp_data_write_byte(0x9E);
    const uint8_t expect[] = {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0x9E, 0x9E};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vdp().vram[0x1000 + i], expect[i]) << i;
    EXPECT_EQ(vdp().address, 0x1008);

    // An odd address writes the word byte-swapped into the even pair.
    vdp_control_write_long(command(kVram, 0x2001));
    vdp_data_write_word(0xA1B2);
    EXPECT_EQ(vdp().vram[0x2000], 0xB2);
    EXPECT_EQ(vdp().vram[0x2001], 0xA1);

    // The address wraps at 64 KB.
    vdp_control_write_long(command(kVram, 0xFFFE));
    vdp_data_write_word(0x0102);
    vdp_data_write_word(0x0304);
    EXPECT_EQ(vdp().vram[0xFFFE], 0x01);
    EXPECT_EQ(vdp().vram[0x0000], 0x03);

    // CRAM keeps 3 bits per channel and rebuilds the palettes.
    vdp_control_write_long(command(kCram, 0x0006));
    vdp_data_write_word(0xFFFF);
    EXPECT_EQ(vdp().cram[3], 0x0EEE);
    EXPECT_EQ(vt::colour(3), 0xFFFFFFFFu);
    EXPECT_EQ(vt::colour(3 + 64), 0xFF828282u);
    EXPECT_EQ(vt::colour(3 + 128), 0xFFFFFFFFu);
    vdp_data_write_word(0x0A42);   // blue 5, green 2, red 1
    EXPECT_EQ(vt::colour(4), 0xFF3157AEu);
    EXPECT_EQ(vt::colour(4 + 64), 0xFF1B3167u);
    EXPECT_EQ(vt::colour(4 + 128), 0xFF929DCEu);

    // The palettes can be rebuilt from CRAM as a whole (after a state load).
    vdp().cram[5] = 0x0E00;
    EXPECT_EQ(vt::colour(5), 0xFF000000u);      // written behind the port's back
    machine_palette_rebuild();
    EXPECT_EQ(vt::colour(5), 0xFF0000FFu);
    machine_cram_changed(nullptr, 64, 0x0EEE);   // no such colour: nothing changes
    EXPECT_EQ(vt::colour(128), 0xFF828282u);
    EXPECT_EQ(vt::colour(192), 0xFF000000u);

    // VSRAM keeps 11 bits and has 40 words.
    vdp_control_write_long(command(kVsram, 0x004E));
    vdp_data_write_word(0xFFFF);
    vdp_data_write_word(0x1234);   // address 80: nothing
    EXPECT_EQ(vdp().vsram[39], 0x07FF);
    EXPECT_EQ(vdp().address, 0x0052);

    // A read command's code writes nothing.
    vdp_control_write_long(0x10000000);   // VRAM read at $1000 (code 0)
    vdp_data_write_word(0xEEEE);
    EXPECT_EQ(vdp().vram[0x1000], 0x12);
}

TEST_F(VdpPorts, SpriteTableMirror) {
    // 40 cells: a 1 KB table at $F800.
    vdp_control_write_long(command(kVram, 0xFA00));
    vdp_data_write_word(0x0123);
    EXPECT_EQ(vdp().sat_mirror[0x200], 0x01);
    EXPECT_EQ(vdp().sat_mirror[0x201], 0x23);
    // 32 cells: 512 bytes, so $FA00 lies outside it.
    vdp().regs[12] = 0;
    vdp_control_write_long(command(kVram, 0xFA00));
    vdp_data_write_word(0x4567);
    EXPECT_EQ(vdp().sat_mirror[0x200], 0x01);
    vdp_control_write_long(command(kVram, 0xF805));
    vdp_data_write_word(0x89AB);
    EXPECT_EQ(vdp().sat_mirror[4], 0xAB);
    EXPECT_EQ(vdp().sat_mirror[5], 0x89);
    EXPECT_EQ(vdp().vram[0xF804], 0xAB);
}

TEST_F(VdpPorts, DmaFromRomToVram) {
    for (int i = 0; i < 8; ++i) zn::rom_image[0x2000 + i] = static_cast<uint8_t>(0x10 + i);
    vdp_control_write_word(0x8114 | 0x40);          // DMA enabled
    set_dma(3, 0x2000 / 2, 0x00);
    vdp_control_write_long(command(kVram, 0x4000, true));
    EXPECT_EQ(vdp().vram[0x4000], 0x10);
    EXPECT_EQ(vdp().vram[0x4005], 0x15);
    EXPECT_EQ(vdp().vram[0x4006], 0x00);
    EXPECT_EQ(vdp().address, 0x4006);
    EXPECT_EQ(vdp().regs[19], 0);                     // length registers empty
    EXPECT_EQ(vdp().regs[20], 0);
    EXPECT_EQ(vdp().regs[21], 0x03);                  // source moved on by 3 words
    EXPECT_EQ(vdp().regs[22], 0x10);
    EXPECT_EQ(vdp_port.dma_source, 0x1003u);
    EXPECT_EQ(vdp_port.dma_mode, 1);
    EXPECT_EQ(vdp_port.held_ctrl, -1);
}

TEST_F(VdpPorts, DmaSourceWrapsInsideIts128KbWindow) {
    zn::rom_image[0x1FFFC] = 0xAA;
    zn::rom_image[0x1FFFD] = 0xBB;
    zn::rom_image[0x1FFFE] = 0xCC;
    zn::rom_image[0x1FFFF] = 0xDD;
    zn::rom_image[0x00000] = 0x11;
    zn::rom_image[0x00001] = 0x22;
    zn::rom_image[0x20000] = 0x99;                   // the next window: never read
    vdp_control_write_word(0x8154);
    set_dma(3, 0x1FFFC / 2, 0x00);
    vdp_control_write_long(command(kVram, 0x0100, true));
    const uint8_t expect[] = {0xAA, 0xBB, 0xCC, 0xDD, 0x11, 0x22};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(vdp().vram[0x100 + i], expect[i]) << i;
    EXPECT_EQ(vdp_port.dma_source, 0x0001u);
}

TEST_F(VdpPorts, DmaFromWorkRamToCram) {
    zn::ram_base[0x0100] = 0x0E;
    zn::ram_base[0x0101] = 0x00;       // red 0, green 0, blue 7
    zn::ram_base[0x0102] = 0x00;
    zn::ram_base[0x0103] = 0x0E;       // red 7
    vdp_control_write_word(0x8154);
    set_dma(2, (0xFF0100 / 2) & 0xFFFF, 0x7F);
    vdp_control_write_long(command(kCram, 0x0002, true));
    EXPECT_EQ(vdp().cram[1], 0x0E00);
    EXPECT_EQ(vdp().cram[2], 0x000E);
    EXPECT_EQ(vt::colour(1), 0xFF0000FFu);
    EXPECT_EQ(vdp_port.dma_mode, 0);                 // not a VRAM target
}

int cram_writes = 0;
void count_cram(void*, int, uint16_t) { ++cram_writes; }

TEST_F(VdpPorts, DmaLengthZeroMeans65536) {
    vdp().cram_changed_cb = count_cram;
    cram_writes = 0;
    vdp_control_write_word(0x8154);
    set_dma(0, 0x1000, 0x00);
    vdp_control_write_long(command(kCram, 0x0000, true));
    EXPECT_EQ(cram_writes, 65536);
    EXPECT_EQ(vdp_port.dma_source, 0x1000u);         // a whole window: back where it began
    EXPECT_EQ(vdp().regs[21], 0x00);                 // the registers' length was 0
    EXPECT_EQ(vdp().regs[22], 0x10);
}

TEST_F(VdpPorts, NoDmaWithoutTheEnableBit) {
    zn::rom_image[0] = 0x77;
    vdp_control_write_word(0x8144);                  // DMA disabled
    set_dma(1, 0, 0x00);
    vdp_control_write_long(command(kVram, 0x0000, true));
    EXPECT_EQ(vdp().vram[0], 0x00);
    EXPECT_EQ(vdp().regs[19], 1);
}

TEST_F(VdpPorts, VramFillWritesTheOddHalfAfterTheFirstWord) {
    vdp_control_write_word(0x8154);
    vdp_control_write_word(0x8F01);                  // auto-increment 1
    set_dma(4, 0, 0x80);
    vdp_control_write_long(command(kVram, 0x1000, true));
    EXPECT_EQ(vdp_port.fill_pending, 1);
    EXPECT_EQ(vdp().vram[0x1000], 0x00);             // nothing until the data word
    vdp_data_write_word(0xABCD);
    const uint8_t expect[] = {0xAB, 0xCD, 0xAB, 0xAB, 0x00, 0xAB, 0x00};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(vdp().vram[0x1000 + i], expect[i]) << i;
    EXPECT_EQ(vdp().address, 0x1005);
    EXPECT_EQ(vdp().regs[21], 4);
    EXPECT_EQ(vdp_port.fill_pending, 0);
}

TEST_F(VdpPorts, CramFillUsesTheWordFourWritesBack) {
    vdp_control_write_long(command(kVsram, 0x0000));
    vdp_data_write_word(0x0ACE);
    vdp_data_write_word(0x0222);
    vdp_data_write_word(0x0444);
    vdp_control_write_word(0x8154);
    set_dma(3, 0, 0x80);
    vdp_control_write_long(command(kCram, 0x0010, true));
    vdp_data_write_word(0x0666);
    EXPECT_EQ(vdp().cram[8], 0x0666);                // the word itself
    EXPECT_EQ(vdp().cram[9], 0x0ACE);
    EXPECT_EQ(vdp().cram[10], 0x0ACE);
    EXPECT_EQ(vdp().cram[11], 0x0ACE);
    EXPECT_EQ(vdp().cram[12], 0x0000);
}

TEST_F(VdpPorts, VramCopy) {
    vdp().vram[0x2000] = 0x11;
    vdp().vram[0x2001] = 0x22;
    vdp().vram[0x2002] = 0x33;
    vdp().vram[0x2003] = 0x44;
    vdp_control_write_word(0x8154);
    vdp_control_write_word(0x8F01);
    set_dma(3, 0x2000, 0xC0);
    vdp_control_write_long(0x300000C0);              // copy to $3000 (code $30)
    const uint8_t expect[] = {0x11, 0x22, 0x00, 0x44};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vdp().vram[0x3000 + i], expect[i]) << i;
    EXPECT_EQ(vdp_port.dma_source, 0x2003u);
    EXPECT_EQ(vdp().address, 0x3003);

    // Without the copy bit in the code nothing is copied.
    set_dma(2, 0x2000, 0xC0);
    vdp_control_write_long(0x34000080);              // $3400, code $20
    EXPECT_EQ(vdp().vram[0x3401], 0x00);
    EXPECT_EQ(vdp().regs[21], 0x02);                 // the registers still advance
}

TEST_F(VdpPorts, HeldControlWordRunsAfterTheTransfer) {
    vdp_port.dma_length = 1;
    vdp_port.dma_mode = 1;
    vdp().code = kVram;
    vdp_control_write_word(0x8F08);
    EXPECT_EQ(vdp_port.held_ctrl, 0x8F08);
    EXPECT_EQ(vdp().regs[15], 2);
    vdp_dma_run();
    EXPECT_EQ(vdp().regs[15], 8);
    EXPECT_EQ(vdp_port.held_ctrl, -1);
}

TEST_F(VdpPorts, StatusAlternatesWhileTheDisplayIsOn) {
    vdp().sprite_overflow = vdp().sprite_collision = 1;
    EXPECT_EQ(vdp_status_read(), 0x7200);
    EXPECT_EQ(vdp_status_read(), 0x7208);
    EXPECT_EQ(vdp_status_read(), 0x7200);
    EXPECT_EQ(vdp().sprite_overflow, 0);
    EXPECT_EQ(vdp().sprite_collision, 0);
    vdp().regs[1] &= ~0x40;
    status_toggle = 0;
    EXPECT_EQ(vdp_status_read(), 0x7208);
    EXPECT_EQ(vdp_status_read(), 0x7208);
    EXPECT_EQ(hw_reads, 5u);
}

TEST_F(VdpPorts, HvCounterIsSeededPerSessionAndFrame) {
    frame_counter = 1;
    EXPECT_EQ(vdp_hv_counter_read(), 0);             // not live
    session_live = 1;
    struct { uint64_t seed, frame; int value; } cases[] = {
        {1, 1, 186}, {1, 2, 149}, {12345, 77, 53}, {0, 0, 0}, {7, 16, 235},
    };
    for (const auto& c : cases) {
        session_seed = c.seed;
        frame_counter = c.frame;
        EXPECT_EQ(vdp_hv_counter_read(), c.value) << c.seed << "/" << c.frame;
        EXPECT_EQ(vdp_hv_counter_read(), c.value);
    }
    EXPECT_EQ(hw_reads, 11u);
}

}  // namespace
