// The small VDP routines, sine and cosine, the line-scroll set-up, the
// game heap and the class list.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/arg_record.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/packers.h"
#include "tests/support/routine_harness.h"

namespace {
namespace vdp_math_heap_test {

using et::u16;
using et::u32;

class VdpMath : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::vdp_mode5();
        // Sine table entry n = 700 n (distinct, and not the real sines).
        std::vector<uint16_t> table(90);
        for (uint32_t n = 1; n <= 89; ++n) table[n] = static_cast<uint16_t>(700 * n);
        et::rom_put_words(kRomSineTable, table);
    }
};

TEST_F(VdpMath, SineAndCosineInWholeDegrees) {
    const auto t = [](int32_t n) { return 700 * n; };
    const std::tuple<int16_t, int32_t> sines[] = {
        {0, 0},           {30, t(30)},       {90, 0x10000},      {100, t(80)},   {180, 0},
        {200, -t(20)},    {270, -0x10000},   {300, -t(60)},      {359, -t(1)},   {360, 0},
        {-90, -0x10000},  {450, 0x10000},    {-32768, -t(8)},    {32767, t(7)},
    };
    for (const auto& [angle, sine] : sines) EXPECT_EQ(Math_SinDeg(angle), sine) << angle;
    EXPECT_EQ(Math_CosDeg(0), 0x10000);
    EXPECT_EQ(Math_CosDeg(180), -0x10000);
    EXPECT_EQ(Math_CosDeg(60), t(30));
}

TEST_F(VdpMath, CopyWordsWritesCountWords) {
    et::rom_put_words(0x150000, {0x1111, 0x2222, 0x3333});
    vdp_control_write_long(0x40000000 | (0x0100u << 16));  // VRAM $0100
    Vdp_CopyWords(zn::host(0x150000), 0);
    Vdp_CopyWords(zn::host(0x150000), 3);
    EXPECT_EQ(machine.vdp.vram[0x100], 0x11);  // the empty copy left the address where it was
    EXPECT_EQ(machine.vdp.vram[0x105], 0x33);
    EXPECT_EQ(machine.vdp.vram[0x106], 0x00);
}

// A code list of 600 one-entry codes would run past the 256-word code
// table that the loader keeps on its stack: the program ends instead.
TEST_F(VdpMath, LoadArtEntryRefusesACodeListPastTheCodeTable) {
    std::vector<uint8_t> list;
    for (int i = 0; i < 600; ++i) list.insert(list.end(), {8, static_cast<uint8_t>(i)});
    list.push_back(255);
    et::rom_put_words(0x150000, {4, 8});
    et::rom_put(0x150004, list);
    EXPECT_EXIT(Vdp_LoadArtEntry(zn::host(0x150000), 5), testing::ExitedWithCode(5),
                "Nem_BuildTable: the code list at \\$150004 fills more than the code table's 256 entries");
}

// A Nemesis art entry goes to VRAM at its tile; another kind loads nothing.
TEST_F(VdpMath, LoadArtEntryOfNemesisTilesOnly) {
    const std::vector<uint8_t> pixels = pk::sprite_art(2, 3);
    const std::vector<uint32_t> rows = pk::nemesis_rows(pixels);
    const std::vector<uint8_t> packed = pk::nemesis_pack(pixels);
    et::rom_put_words(0x150000, {4, static_cast<uint16_t>(rows.size())});
    et::rom_put(0x150004, packed);
    et::rom_put_words(0x151000, {3, static_cast<uint16_t>(rows.size())});
    et::rom_put(0x151004, packed);

    Vdp_LoadArtEntry(zn::host(0x151000), 5);
    for (uint32_t i = 0; i < sizeof machine.vdp.vram; ++i) ASSERT_EQ(machine.vdp.vram[i], 0) << i;
    Vdp_LoadArtEntry(zn::host(0x150000), 5);
    for (uint32_t r = 0; r < rows.size(); ++r) {
        const uint8_t* v = machine.vdp.vram + 5 * 32 + 4 * r;
        ASSERT_EQ(uint32_t{v[0]} << 24 | v[1] << 16 | v[2] << 8 | v[3], rows[r]) << r;
    }
    EXPECT_EQ(machine.vdp.vram[5 * 32 - 1], 0);
    EXPECT_EQ(machine.vdp.vram[5 * 32 + 4 * rows.size()], 0);
}

class HScroll : public VdpMath {
protected:
    static constexpr uint32_t kDesc = 0x152000;
    void SetUp() override {
        VdpMath::SetUp();
        et::set16(g_VdpReg11, 0x8B00);
        et::set16(g_VdpReg1, 0x8164);
        for (uint32_t i = 0; i < 448; ++i) et::set16(g_HScrollBuf + 2 * i, 0x5555);
        for (uint32_t i = 0; i < 32; ++i) et::set32(g_ParallaxBands + 4 * i, 0x77777777);
    }
};

// Without bands only the mode, the descriptor and the cleared buffer; the
// line mode also leaves 66 free tiles from tile 1,982.
TEST_F(HScroll, SetUpWithoutBands) {
    for (const uint8_t kind : {0, 50}) {
        SCOPED_TRACE(kind);
        et::set16(g_HScrollFreeTile, 0);
        et::rom_put(kDesc, {kind, 0});
        Map_InitHScroll(zn::host(kDesc));
        EXPECT_EQ(machine.vdp.regs[11], kind == 50 ? 0x04 : 0x03);
        EXPECT_EQ(u16(g_VdpReg11), 0x8B00u);
        EXPECT_EQ(u32(g_ParallaxDesc), kDesc);
        EXPECT_EQ(u16(g_HScrollFreeTile), kind == 50 ? 0u : 1982u);
        if (kind != 50) { EXPECT_EQ(u16(g_HScrollFreeCount), 66u); }
        for (uint32_t i = 0; i < 448; ++i) ASSERT_EQ(u16(g_HScrollBuf + 2 * i), 0u) << i;
        EXPECT_EQ(u32(g_ParallaxBands), 0x77777777u);
    }
}

// A gradient band's step: (16 x end - 16 x start) / (lines - 1); other
// bands start from 0.
TEST_F(HScroll, BandSteps) {
    et::rom_put(kDesc, {0, 3});
    et::rom_put_words(kDesc + 2, {0x0100, 5, 0, 4,  //
                                  0x0200, 5, 0, 4,  //
                                  0x0100, 9, 10, 2});
    Map_InitHScroll(zn::host(kDesc));
    EXPECT_EQ(u32(g_ParallaxBands), 16u);
    EXPECT_EQ(u32(g_ParallaxBands + 4), 0u);
    EXPECT_EQ(u32(g_ParallaxBands + 8), static_cast<uint32_t>(-16));
    EXPECT_EQ(u32(g_ParallaxBands + 12), 0x77777777u);
}

// Each frame: nothing without a descriptor; the line mode queues the
// H-scroll table for VRAM $F400; the column mode queues nothing.
TEST_F(HScroll, FrameUpload) {
    Map_HScrollFrame();
    EXPECT_EQ(u16(g_DmaQueueCount), 0u);
    for (const uint8_t kind : {50, 0}) {
        et::rom_put(kDesc, {kind, 0});
        Map_InitHScroll(zn::host(kDesc));
        Map_HScrollFrame();
    }
    ASSERT_EQ(u16(g_DmaQueueCount), 1u);
    EXPECT_EQ(u32(g_DmaQueue + kDmaSource) & 0xFFFFFF, g_HScrollBuf.address & 0xFFFFFF);
    EXPECT_EQ(u16(g_DmaQueue + kDmaDest), 0xF400u);
    EXPECT_EQ(u16(g_DmaQueue + kDmaLength), 896u);
}

class Heap : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::set32(g_HeapTop, 0x00FF0000);
    }
    static uint32_t alloc(uint32_t size, uint32_t tag) { return zn::addr(Heap_Alloc(size, tag)); }
};

TEST_F(Heap, BlocksFollowOneAnotherBehindTheirHeaders) {
    EXPECT_EQ(alloc(5, 0x123456), 0x00FF0008u);
    EXPECT_EQ(u32(g_HeapTop), 0x00FF000Eu);
    EXPECT_EQ(u32(0x00FF0000), 0x00FF000Eu);
    EXPECT_EQ(u32(0x00FF0004), 0x123456u);
    EXPECT_EQ(alloc(0, 0x1F6D74), 0x00FF0016u);  // an empty block, for its caller to complete
    EXPECT_EQ(u32(g_HeapTop), 0x00FF0016u);
}

// Freeing a lower block only marks it; freeing the top block moves the top
// back to its header, and only one block back.
TEST_F(Heap, FreeingMarksOrGivesBackTheTop) {
    const uint32_t a = alloc(16, 0x1000);
    const uint32_t b = alloc(16, 0x2000);
    Heap_Free(zn::host(a));
    EXPECT_EQ(u32(a - 4), kHeapFreedTag);
    EXPECT_EQ(u32(g_HeapTop), b + 16);
    Heap_Free(zn::host(b));
    EXPECT_EQ(u32(g_HeapTop), b - 8);
    EXPECT_EQ(u32(b - 4), 0x2000u);
}

// An address whose header would lie outside the heap is not a block: the
// free changes nothing (defined here; the cartridge never does it).
TEST_F(Heap, AFreeOutsideTheHeapChangesNothing) {
    alloc(16, 0x1000);
    et::set32(0xFFFF8000, 0xAAAAAAAA);
    for (const uint32_t bad : {0xFFFF8008u, 0x00FF0004u, 0x00001000u, 0x00FF0020u}) {
        Heap_Free(zn::host(bad));
        EXPECT_EQ(u32(g_HeapTop), 0x00FF0018u) << bad;
        EXPECT_EQ(u32(0x00FF0004), 0x1000u) << bad;
    }
    EXPECT_EQ(u32(0xFFFF8004), 0u);
    EXPECT_EQ(u32(0xFFFF8000), 0xAAAAAAAAu);
}

// The heap may grow up to the first game variable, $FFC51A, and no
// further: a block that would reach past it is an orderly fatal report.
TEST_F(Heap, ABlockOverTheVariablesIsFatal) {
    EXPECT_EQ(kHeapLimit, 0xFFC51Au);
    alloc(0xC50A, 1);
    alloc(0, 2);
    EXPECT_EQ(u32(g_HeapTop), 0x00FFC51Au);  // up to the variables is allowed
    EXPECT_EXIT(alloc(0, 3), ::testing::ExitedWithCode(5),
                et::fatal("Heap_Alloc: 0 bytes at $FFC51A would reach the game's variables at $FFC51A"));
}

// The class list: each class's routine of the slot, with (0, index).
std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> class_calls;  // slot, arguments
template <uint32_t Slot>
uint32_t class_routine(const zn::ArgRecord* args) {
    class_calls.push_back({Slot, args[0].value, args[1].value});
    return 0;
}
const zn::RoutineRow kClassRows[] = {{0x100400, 2, nullptr, nullptr, &class_routine<90>, nullptr},
                                     {0x100404, 2, nullptr, nullptr, &class_routine<94>, nullptr},
                                     {0x100408, 2, nullptr, nullptr, &class_routine<98>, nullptr}};
const zn::RoutineModule kClassModule = {"classes", kClassRows, 3, nullptr, 0};

class ClassList : public Heap {
protected:
    static constexpr uint32_t kList = 0x153000;
    void SetUp() override {
        Heap::SetUp();
        zt::use_game_routines({}, {&kClassModule});
        class_calls.clear();
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t record = 0x154000 + 0x100 * i;
            et::rom_put_words(record + 90, {0x0010, 0x0400, 0x0010, 0x0404, 0x0010, 0x0408});
            et::rom_put_words(kList + 2 + 4 * i, {static_cast<uint16_t>(record >> 16), static_cast<uint16_t>(record)});
        }
    }
    static void list_of(uint16_t length) {
        et::rom_put_words(kList, {length});
        et::set32(g_ClassList, kList);
    }
};

TEST_F(ClassList, EachWalkerCallsItsSlotForEveryClass) {
    using Calls = std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>;
    list_of(2 + 4 * 3);
    Class_LoadAll();
    Class_InitAll();
    Class_ShutdownAll();
    EXPECT_EQ(class_calls, (Calls{{90, 0, 0}, {90, 0, 1}, {90, 0, 2}, {94, 0, 0}, {94, 0, 1}, {94, 0, 2},
                                  {98, 0, 0}, {98, 0, 1}, {98, 0, 2}}));
    // The class data: three cleared longs on the heap.
    EXPECT_EQ(u32(g_ClassData), 0x00FF0008u);
    EXPECT_EQ(u32(0x00FF0004), kClassDataTag);
    EXPECT_EQ(u32(g_HeapTop), 0x00FF0014u);
}

TEST_F(ClassList, AListWithoutClassesIsDropped) {
    list_of(2);
    et::set32(g_ClassData, 0x1234);
    Class_LoadAll();
    Class_InitAll();
    EXPECT_EQ(u32(g_ClassList), 0u);
    EXPECT_EQ(u32(g_ClassData), 0u);
    Class_ShutdownAll();
    EXPECT_TRUE(class_calls.empty());
    EXPECT_EQ(u32(g_HeapTop), 0x00FF0000u);
}

}  // namespace vdp_math_heap_test
}  // namespace
