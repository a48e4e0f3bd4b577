// The small system routines, the VDP set-up of power-on, and the pad masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runtime/arg_record.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

class System : public et::EngineTest {};

// Every byte of work RAM set to $AA.
void fill_ram() {
    // The loop stops when the 32-bit address wraps from $FFFFFFFF to 0, so it fills the 64 KB from
    // $FFFF0000 up.
    for (uint32_t a = 0xFFFF0000; a != 0; ++a) zn::store8(zn::host(a), 0xAA);
}

// The clear starts at the initial stack pointer's 24-bit address: a top byte of $00 or $FF gives
// the same start. A pointer of $00FF0000 clears nothing, and $FFFFFFFC clears only the last four
// bytes.
TEST_F(System, ClearRamFromTheInitialStackPointer) {
    struct Case {
        uint32_t sp;
        uint32_t first_cleared;  // 0: nothing
    };
    const Case cases[] = {{0xFFFFFE00, 0xFFFE00}, {0x00FFFE02, 0xFFFE02}, {0x00FF0000, 0}, {0xFFFFFFFC, 0xFFFFFC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sp);
        zt::load_rom(zt::RomBuilder().stack_pointer(c.sp));
        fill_ram();
        Sys_ClearRam();
        // A first_cleared of 0 becomes $1000000, so the loop below runs no times. The check above
        // then reads $FFFFFFFF, the top byte, which must still be $AA.
        const uint32_t first = c.first_cleared ? c.first_cleared : 0x1000000;
        // This is the byte just below the cleared range. For a pointer of $FFFFFE00 it is
        // $FFFFFDFF, which must keep its fill.
        EXPECT_EQ(u8(0xFFFF0000u + ((first - 1) & 0xFFFF)), 0xAAu);
        // Each 24-bit address is read through its sign-extended form $FF00xxxx.
        for (uint32_t a = first; a <= 0xFFFFFF; ++a) ASSERT_EQ(u8(0xFF000000u | a), 0u) << std::hex << a;
    }
}

TEST_F(System, InterruptMask) {
    struct Case {
        bool on;
        uint16_t before, result, after;
    };
    // Sys_IntsOff returns the status register after it sets mask bits $0700. Sys_IntsOn returns it
    // before it clears them. Either way the other bits stay as they were: $0319 becomes $0719, and
    // $2504 becomes $2004.
    const Case cases[] = {
        {false, 0x2000, 0x2700, 0x2700},  // off: the status register after
        {true, 0x2700, 0x2700, 0x2000},   // on: the status register before
        {true, 0x2504, 0x2504, 0x2004},   // the whole mask, whatever it was
        {false, 0x0319, 0x0719, 0x0719},
    };
    for (const Case& c : cases) {
        machine_set_sr(c.before);
        EXPECT_EQ(c.on ? Sys_IntsOn() : Sys_IntsOff(), c.result) << std::hex << c.before;
        EXPECT_EQ(machine_sr(), c.after) << std::hex << c.before;
    }
}

TEST_F(System, CopyAndFillBytes) {
    et::rom_put(0x123455, {1, 2, 3, 4, 5});
    Sys_CopyBytes(zn::host(0xFFFF1001), zn::host(0x123455), 5);  // odd addresses, from the ROM
    EXPECT_EQ(u32(0xFFFF1001), 0x01020304u);
    EXPECT_EQ(u8(0xFFFF1005), 5u);
    // Three bytes are copied, but only the first word, $0102, is checked.
    Sys_CopyBytes(zn::host(0x00FE0010), zn::host(0xFFFF1001), 3);  // to the players-3/4 RAM
    EXPECT_EQ(u16(0x00FE0010), 0x0102u);
    // Byte by byte, lowest address first: a copy one byte up repeats the first.
    Sys_CopyBytes(zn::host(0xFFFF1002), zn::host(0xFFFF1001), 4);
    EXPECT_EQ(u32(0xFFFF1002), 0x01010101u);
    // A count of zero or below writes nothing for either routine, so the byte keeps its 0.
    for (int32_t count : {0, -1}) {
        Sys_CopyBytes(zn::host(0xFFFF2000), zn::host(0x123455), count);
        Sys_FillBytes(zn::host(0xFFFF2000), 0x77, count);
        EXPECT_EQ(u8(0xFFFF2000), 0u);
    }
    // This fills $FFFF2001 to $FFFF2003 only. The bytes on either side, at $2000 and $2004, stay
    // 0.
    Sys_FillBytes(zn::host(0xFFFF2001), 0x77, 3);
    EXPECT_EQ(u32(0xFFFF2000), 0x00777777u);
    EXPECT_EQ(u8(0xFFFF2004), 0u);
    // A null destination ends the program with exit code 5 and the message given.
    EXPECT_EXIT(Sys_FillBytes(nullptr, 1, 1), ::testing::ExitedWithCode(5),
                et::fatal("a store through a null reference (+$0000)"));
}

TEST_F(System, StackPointerAndFixedAddress) {
    zn::a7_set(0xFFFFFE00);
    // The result is A7 masked to 24 bits.
    EXPECT_EQ(Sys_StackPointer(), 0xFFFE00u);
    // A direct call returns $1F4896. Calling the same address through call_native as a stored
    // pointer is fatal instead.
    EXPECT_EQ(unk_Sys_1F4890(), 0x1F4896u);
    EXPECT_EXIT(call_native(0x1F4890, nullptr, 0), ::testing::ExitedWithCode(5),
                et::fatal("a stored pointer calls $1F4890 unk_Sys_1F4890, which takes no stack call"));
}

// The interrupt vectors call the routines the cartridge names at $000210 and
// $000214, through its jump stubs, and hand back their D0.
uint32_t vblank_fixture(const zn::ArgRecord*) { return zn::cpu.d0 = 0x600D0210; }
uint32_t hblank_fixture(const zn::ArgRecord*) { return zn::cpu.d0 = 0x600D0214; }
// Each row gives a routine's address, no stack arguments, and its handler. Each handler sets D0 to
// a marker value and returns it.
const zn::RoutineRow kIrqRows[] = {{0x100200, 0, nullptr, nullptr, &vblank_fixture, nullptr},
                                   {0x100210, 0, nullptr, nullptr, &hblank_fixture, nullptr}};
const zn::RoutineModule kIrqModule = {"irq", kIrqRows, 2, nullptr, 0};

TEST_F(System, InterruptVectorsCallTheCartridgesRoutines) {
    zt::use_game_routines({}, {&kIrqModule});
    // The long at $210 names $300, where $4EF9 (the 68000 JMP absolute long) jumps to $100200. The
    // long at $214 names $100210 directly.
    zt::load_rom(zt::RomBuilder()
                     .lng(0x210, 0x00000300)
                     .lng(0x214, 0x00100210)
                     .word(0x300, 0x4EF9)
                     .lng(0x302, 0x00100200));
    EXPECT_EQ(Irq_VBlankVector(), 0x600D0210u);
    EXPECT_EQ(Irq_HBlankVector(), 0x600D0214u);
}

TEST_F(System, VdpRegisterSet) {
    // A preset shadow of $8B08 for register 11 comes out as hardware register 11 = $08.
    et::set16(g_VdpReg11, 0x8B08);
    Sys_InitVdpRegs();
    const uint8_t expected[24] = {0x04, 0x24, 0x38, 0x34, 0x00, 0x78, 0, 0x00, 0, 0, 0x00, 0x08,
                                  0x81, 0x3D, 0, 0x02, 0x11, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
    for (int r = 0; r < 24; ++r) EXPECT_EQ(machine.vdp.regs[r], expected[r]) << r;
    // Register 1's shadow is left at $8124, with the display bit clear.
    EXPECT_EQ(u16(g_VdpReg1), 0x8124u);
}

// The set-up: heap, register 11 by the external-interrupt mode, cleared
// video memories, V-int and display on, interrupts unmasked.
TEST_F(System, Init) {
    // Both external-interrupt modes run from a fresh console. VRAM, CRAM and VSRAM are filled with
    // non-zero values first, so the clearing can be seen.
    for (bool external : {false, true}) {
        SCOPED_TRACE(external);
        et::reset_console();
        machine_set_sr(0x2700);
        for (uint32_t i = 0; i < sizeof machine.vdp.vram; ++i) machine.vdp.vram[i] = 0x5A;
        for (uint16_t& c : machine.vdp.cram) c = 0x0EEE;
        for (uint16_t& v : machine.vdp.vsram) v = 0x0123;
        et::set8(g_ExtIntMode, external);
        et::set32(g_VBlankHook, 0x1234);
        et::set16(g_DmaQueueCount, 3);
        Sys_Init();
        EXPECT_EQ(u32(g_VBlankHook), 0u);
        EXPECT_EQ(u32(g_HeapTop), 0x00FF0000u);
        EXPECT_EQ(u16(g_VdpReg11), external ? 0x8B08u : 0x8B00u);
        EXPECT_EQ(machine.vdp.regs[11], external ? 0x08 : 0x00);
        // The external mode also writes $80 to I/O byte 6.
        EXPECT_EQ(io_port.io_bytes[6], external ? 0x80 : 0x00);
        EXPECT_EQ(u16(g_DmaQueueCount), 0u);
        EXPECT_EQ(u16(g_VdpReg1), 0x8164u);  // $8124, then OR $20 (already set), then OR $40
        EXPECT_EQ(machine.vdp.regs[1], 0x64);
        // Only the interrupt mask bits are checked: all three must be clear.
        EXPECT_EQ(machine_sr() & 0x0700, 0);
        EXPECT_EQ(machine.vdp.regs[15], 2);
        for (uint32_t i = 0; i < sizeof machine.vdp.vram; ++i) ASSERT_EQ(machine.vdp.vram[i], 0) << i;
        for (uint16_t c : machine.vdp.cram) EXPECT_EQ(c, 0);
        for (uint16_t v : machine.vdp.vsram) EXPECT_EQ(v, 0);
    }
}

TEST_F(System, PadMasksLayoutAndSeed) {
    Pad_SetLayout();
    // Pad_SetLayout stores layout 2 before the masks are built.
    EXPECT_EQ(u16(g_PadLayout), 2u);
    Pad_InitMasks();
    struct Mask {
        const uint8_t* var;
        uint32_t value;
    };
    const Mask masks[] = {
        {g_PadMaskLeft, 0x0004}, {g_PadMaskRight, 0x0008}, {g_PadMaskLeftRight, 0x000C}, {g_PadMaskUp, 0x0001},
        {g_PadMaskDown, 0x0002}, {g_PadMaskUpDown, 0x0003}, {g_PadMaskC, 0x0020},        {g_PadMaskB, 0x0010},
        {g_PadMaskA, 0x0040},    {g_PadMaskX, 0x0400},      {g_PadMaskY, 0x0200},        {g_PadMaskZ, 0x0100},
        {g_PadMaskMode, 0x0800},
    };
    // Each mask variable holds the single button bit shown, or the OR of two bits for left-right
    // and up-down.
    for (const Mask& m : masks) EXPECT_EQ(u16(m.var), m.value);
    // Pad_InitMasks also seeds the random state: 419 in g_RandPrev and 52 in g_RandIdx2.
    EXPECT_EQ(u16(g_RandPrev), 419u);  // seeded
    EXPECT_EQ(u16(g_RandIdx2), 52u);
}

}  // namespace
