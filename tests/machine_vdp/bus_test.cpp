#include <gtest/gtest.h>

#include <vector>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "runtime/arena.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/game_memory.h"

namespace {

class IoPorts : public ::testing::Test {
protected:
    void SetUp() override { vt::reset_machine(); }
};

TEST_F(IoPorts, PlainPortsAfterReset) {
    EXPECT_EQ(bus_io_read(0), 0xA0);                // version
    EXPECT_EQ(bus_io_read(7), 0xFF);                // serial transmit
    EXPECT_EQ(bus_io_read(13), 0xFB);
    EXPECT_EQ(bus_io_read(3), 0x7F);                // nothing on the expansion port
    EXPECT_EQ(bus_io_read(16 + 0), 0xA0);           // only the low 4 bits select

    bus_io_write(0, 0x12);                          // read-only registers
    bus_io_write(8, 0x34);
    EXPECT_EQ(bus_io_read(0), 0xA0);
    EXPECT_EQ(bus_io_read(8), 0x00);
    bus_io_write(9, 0xFF);                          // serial control keeps bits 3-7
    EXPECT_EQ(bus_io_read(9), 0xF8);

    bus_io_write(4, 0x40);
    bus_io_write(5, 0x41);
    bus_io_write(6, 0x7F);
    hw_reads = 0;
    EXPECT_EQ(bus_io_read_ctrl1_word(), 0x4040);
    EXPECT_EQ(bus_io_read_ctrl3_word(), 0x7F7F);
    EXPECT_EQ(bus_io_read_ctrl_long(), 0x40404141u);
    EXPECT_EQ(hw_reads, 4u);                        // one per port read
}

// Writes TH through the data port (control $40: only TH is an output) and
// reads the pad back.
std::vector<int> read_sequence(int pad_type, uint16_t buttons, int reads) {
    vt::reset_machine();
    machine.pad_type[0] = static_cast<uint8_t>(pad_type);
    machine.pad_word[0] = buttons;
    bus_io_write(1, 0x40);   // TH high before it becomes an output: no edge
    bus_io_write(4, 0x40);
    std::vector<int> got;
    for (int i = 0; i < reads; ++i) {
        bus_io_write(1, (i & 1) ? 0x00 : 0x40);
        got.push_back(bus_io_read(1));
    }
    return got;
}

struct PadCase {
    const char* what;
    int pad_type;
    uint16_t buttons;
    std::vector<int> reads;   // TH high, low, high, ... starting at a frame's step 0
};

TEST(Pads, ReadSequencesByButton) {
    const PadCase cases[] = {
        {"none", 1, 0x000, {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x7F, 0x3F, 0x7F}},
        {"up", 1, 0x001, {0x7E, 0x32, 0x7E, 0x32, 0x7E, 0x30, 0x7F, 0x3F, 0x7E}},
        {"left", 1, 0x004, {0x7B, 0x33, 0x7B, 0x33, 0x7B, 0x30, 0x7F, 0x3F, 0x7B}},
        {"b", 1, 0x010, {0x6F, 0x33, 0x6F, 0x33, 0x6F, 0x30, 0x6F, 0x3F, 0x6F}},
        {"c", 1, 0x020, {0x5F, 0x33, 0x5F, 0x33, 0x5F, 0x30, 0x5F, 0x3F, 0x5F}},
        {"a", 1, 0x040, {0x7F, 0x23, 0x7F, 0x23, 0x7F, 0x20, 0x7F, 0x2F, 0x7F}},
        {"start", 1, 0x080, {0x7F, 0x13, 0x7F, 0x13, 0x7F, 0x10, 0x7F, 0x1F, 0x7F}},
        {"x", 1, 0x100, {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x7B, 0x3F, 0x7F}},
        {"y", 1, 0x200, {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x7D, 0x3F, 0x7F}},
        {"z", 1, 0x400, {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x7E, 0x3F, 0x7F}},
        {"mode", 1, 0x800, {0x7F, 0x33, 0x7F, 0x33, 0x7F, 0x30, 0x77, 0x3F, 0x7F}},
        // A 3-button pad only ever shows the two halves.
        {"3-button up+z", 0, 0x401, {0x7E, 0x32, 0x7E, 0x32, 0x7E, 0x32, 0x7E, 0x32, 0x7E}},
        {"3-button start", 0, 0x080, {0x7F, 0x13, 0x7F, 0x13, 0x7F, 0x13, 0x7F, 0x13, 0x7F}},
    };
    for (const PadCase& c : cases) {
        EXPECT_EQ(read_sequence(c.pad_type, c.buttons, 9), c.reads) << c.what;
    }
}

TEST_F(IoPorts, DirectionRegisterMixesWrittenData) {
    machine.pad_type[0] = 0;
    bus_io_write(4, 0x40);
    bus_io_write(1, 0xC0);          // bit 7 always reads the written bit
    EXPECT_EQ(bus_io_read(1), 0xFF);
    bus_io_write(4, 0x43);          // bits 0-1 outputs too: they read the data
    bus_io_write(1, 0x41);
    EXPECT_EQ(bus_io_read(1), 0x7D);
}

TEST_F(IoPorts, ThAsInputKeepsTheLatchAndUnchangedControlMakesNoEdge) {
    machine.pad_type[0] = 1;
    bus_io_write(4, 0x40);
    bus_io_write(1, 0x00);                 // TH low
    bus_io_write(4, 0x00);                 // TH an input: the old level stays
    bus_io_write(1, 0x40);
    EXPECT_EQ(io_port.th_latch[0] & 0x40, 0);
    EXPECT_EQ(io_port.pad_step[0], 0);
    bus_io_write(4, 0x40);                 // output again: rising edge
    EXPECT_EQ(io_port.th_latch[0] & 0x40, 0x40);
    EXPECT_EQ(io_port.pad_step[0], 2);

    // The same control byte again is ignored, even where it would raise TH.
    io_port.th_latch[0] = 0x00;
    bus_io_write(4, 0x40);
    EXPECT_EQ(io_port.th_latch[0], 0x00);
    EXPECT_EQ(io_port.pad_step[0], 2);
}

TEST_F(IoPorts, SixButtonStepTimesOutOncePerFrame) {
    machine.pad_type[0] = 1;
    machine.pad_type[1] = 1;
    bus_io_write(4, 0x40);
    for (int edge = 0; edge < 2; ++edge) {
        bus_io_write(1, 0x00);
        bus_io_write(1, 0x40);
    }
    ASSERT_EQ(io_port.pad_step[0], 4);

    // Frame 1 before its first frame wait: the step survives.
    frame_counter = 1;
    sync_counter = 0;
    bus_io_pad_timeouts();
    EXPECT_EQ(io_port.pad_step[0], 4);

    // Any later frame starts the pad at step 0 again.
    frame_counter = 2;
    sync_counter = 1;
    bus_io_pad_timeouts();
    EXPECT_EQ(io_port.pad_step[0], 0);
    EXPECT_EQ(io_port.pad_timeout[0], 262 % 27);
    bus_io_write(1, 0x00);
    EXPECT_EQ(bus_io_read(1), 0x33);   // first low read of a sequence

    // A 3-button pad has no time-out.
    machine.pad_type[1] = 0;
    io_port.pad_step[1] = 6;
    bus_io_pad_timeouts();
    EXPECT_EQ(io_port.pad_step[1], 6);
}

TEST_F(IoPorts, BusReadsByArea) {
    zn::rom_image[0x001000] = 0x12;
    zn::rom_image[0x001001] = 0x34;
    zn::rom_image[0x3FFFFF] = 0x56;
    zn::rom_image[0] = 0x9A;
    zn::players34_ram[0x0000] = 0xAB;
    zn::players34_ram[0xFFFF] = 0xCD;
    zn::ram_base[0x0000] = 0xEF;
    zn::ram_base[0xFFFF] = 0x77;
    // Work RAM at $0010 holds a host-order word cell: the bus sees its
    // 68000-order bytes.
    zn::ram_base[0x0010] = 0x34;
    zn::ram_base[0x0011] = 0x12;
    zn::cell_map[0x0010] = 0x20;
    zn::cell_map[0x0011] = 0x21;

    struct { uint32_t address; uint16_t word; } words[] = {
        {0x001000, 0x1234},
        {0x3FFFFF, 0x56FF},      // ROM's last byte, then nothing
        {0x400000, 0xFFFF},
        {0xC00000, 0xFFFF},
        {0xA00000, 0xEF00},      // the Z80 area reads as work RAM
        {0xA1FFFF, 0x77EF},
        {0xFE0000, 0xAB00},
        {0xFEFFFF, 0xCDEF},      // last players-3/4 byte, then work RAM
        {0xFF0010, 0x1234},
        {0xFFFF0010, 0x1234},    // the top byte of the address is ignored
        {0xFFFFFF, 0x779A},      // the 24-bit bus wraps to the ROM
    };
    for (const auto& w : words) EXPECT_EQ(bus_dma_read_word(w.address), w.word) << std::hex << w.address;
    EXPECT_EQ(bus_read_word(0x001000), 0x1234);

    EXPECT_EQ(bus_read_byte(0x001001), 0x34);
    EXPECT_EQ(bus_read_byte(0xFE0000), 0xAB);
    EXPECT_EQ(bus_read_byte(0xFF0011), 0x34);
    EXPECT_EQ(bus_read_byte(0xA00000), 0xFF);
    EXPECT_EQ(bus_read_byte(0x800000), 0xFF);
}

TEST(HardwareReads, TheReadPastTheLimitEndsTheProgram) {
    vt::reset_machine();
    hw_reads = kHardwareReadLimit - 1;
    bus_io_read(0);                       // the 20,000,000th read is allowed
    EXPECT_EQ(hw_reads, kHardwareReadLimit);
    EXPECT_EXIT(bus_io_read(1), ::testing::ExitedWithCode(3),
                zt::literal("[native] no sync point after 20000001 hardware reads: stuck polling an I/O port"));
    EXPECT_EXIT(bus_hw_read("Z80 RAM"), ::testing::ExitedWithCode(3), "stuck polling Z80 RAM");
}

}  // namespace
