// Game memory: address conversions, the checked accessors over the cell
// map, the other kinds of memory, and the fatal refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>

#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "runtime/cpu_context.h"
#include "runtime/fatal.h"
#include "runtime/field_base.h"
#include "runtime/memory.h"
#include "tests/support/game_memory.h"

using zt::literal;

namespace {

class GameMemory : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        zt::reset_game_memory();
    }
};

uint8_t* ram(uint32_t offset) { return zn::host(0x00FF0000 + offset); }

// A null 68000 pointer plus a field offset, as the recompiled code would
// hold it; hidden from the optimiser, which would otherwise see a constant
// address below any object.
uint8_t* null_ref(uintptr_t offset) {
    uint8_t* p = reinterpret_cast<uint8_t*>(offset);
    asm("" : "+r"(p));
    return p;
}

std::string fatal(const std::string& message) { return literal("[native] " + message + "\n"); }

TEST_F(GameMemory, MapsBothViewsAtTheFixedPlace) {
    EXPECT_EQ(zn::ram_base, reinterpret_cast<uint8_t*>(zn::kArenaPlace));
    zn::ram_base[0x1234] = 0x5A;
    EXPECT_EQ(zn::ram_base[0x10000 + 0x1234], 0x5A);
}

TEST_F(GameMemory, EveryAcceptedAddressSurvivesTheRoundTrip) {
    for (uint32_t a : {0x00FF1234u, 0xFFFF1234u, 0x00FF0000u, 0xFFFFFFFFu, 0x00FE0010u, 0x00FEFFFFu,
                       0x00000001u, 0x003FFFFFu, 0x00000000u}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(zn::addr(zn::host(a)), a);
    }
}

TEST_F(GameMemory, PlacesOfTheAddressMap) {
    EXPECT_EQ(zn::host(0), nullptr);
    EXPECT_EQ(zn::host(0xFFFF1234) - zn::host(0x00FF1234), 0x10000);
    EXPECT_EQ(zn::host(0x00FE0010), zn::players34_ram + 0x10);
    EXPECT_EQ(zn::host(0x003FFFFF), zn::rom_image + 0x3FFFFF);
    // The ROM's first byte is address 0, which is the null reference again.
    EXPECT_EQ(zn::addr(zn::rom_image), 0u);
    // One byte past the first view is the second view's first byte.
    EXPECT_EQ(zn::addr(zn::ram_base + 0x10000), 0xFFFF0000u);
    // Both spellings reach the same byte.
    zn::store8(zn::host(0xFFFF1234), 0xA5);
    EXPECT_EQ(zn::load8(zn::host(0x00FF1234)), 0xA5);
}

TEST_F(GameMemory, AddressesOutsideTheMapAreRefused) {
    for (uint32_t a : {0xFFFE0010u, 0x00400000u, 0x01FF0000u, 0x12FF1234u}) {
        char text[64];
        std::snprintf(text, sizeof text, "zn::host: $%08X is not a work-RAM or ROM address", a);
        EXPECT_EXIT(zn::host(a), testing::ExitedWithCode(5), fatal(text)) << text;
    }
    int native = 0;
    EXPECT_EXIT(zn::addr(&native), testing::ExitedWithCode(5),
                "\\[native\\] zn::addr: host pointer 0x[0-9a-f]+ is not in game memory\n");
}

TEST_F(GameMemory, NullReferencesReadTheCartridge) {
    zt::load_rom(zt::RomBuilder().stack_pointer(0x00FFFE00).word(0x08, 0x1234).word(0x24, 0xABCD));
    EXPECT_EQ(zn::load32(null_ref(0)), 0x00FFFE00u);
    EXPECT_EQ(zn::load16(null_ref(0x24)), 0xABCD);
    EXPECT_EQ(zn::load16(null_ref(0x08)), 0x1234);
    EXPECT_EQ(zn::load8(null_ref(0x09)), 0x34);
    // The ROM image itself is big-endian too.
    EXPECT_EQ(zn::load32(zn::host(0x24)), 0xABCD0000u);
    // The base for fields read through a reference that may be null reads
    // the same bytes without an offset on a null pointer, and stands for
    // address 0 again; a stored reference is its own base.
    EXPECT_EQ(zn::load16(zn::field_base(0u) + 0x24), 0xABCD);
    EXPECT_EQ(zn::load8(zn::field_base(nullptr) + 0x09), 0x34);
    EXPECT_EQ(zn::addr(zn::field_base(0u)), 0u);
    EXPECT_EQ(zn::field_base(0x00FF1234u), ram(0x1234));
    EXPECT_EQ(zn::field_base(ram(0x1234)), ram(0x1234));
}

TEST_F(GameMemory, StoresThatAreRefused) {
    struct Case {
        const char* message;
        void (*store)();
    } cases[] = {
        {"a store through a null reference (+$0005)", [] { zn::store8(null_ref(5), 1); }},
        {"a store through a null reference (+$0008)", [] { zn::store32(null_ref(8), 1); }},
        {"a store into the ROM image at $001234", [] { zn::store16(zn::rom_image + 0x1234, 1); }},
        {"a 2-byte write at $FFFFFF runs off work RAM", [] { zn::store16(ram(0xFFFF), 1); }},
        {"a 4-byte write at $FFFFFE runs off work RAM", [] { zn::store32(zn::host(0xFFFFFFFE), 1); }},
        {"a 2-byte read at $FFFFFF runs off work RAM", [] { zn::load16(ram(0xFFFF)); }},
        {"a 4-byte read at $FFFFFE runs off work RAM", [] { zn::load32(ram(0xFFFE)); }},
        // A word or long that starts in the last bytes of the ROM image or
        // of the players-3/4 RAM would be read or written past its end.
        {"a 2-byte read at $3FFFFF runs off the ROM image", [] { zn::load16(zn::host(0x3FFFFF)); }},
        {"a 4-byte read at $3FFFFD runs off the ROM image", [] { zn::load32(zn::host(0x3FFFFD)); }},
        {"a 2-byte read at $FEFFFF runs off the players-3/4 RAM", [] { zn::load16(zn::host(0x00FEFFFF)); }},
        {"a 4-byte write at $FEFFFE runs off the players-3/4 RAM", [] { zn::store32(zn::host(0x00FEFFFE), 1); }},
    };
    for (const Case& c : cases) EXPECT_EXIT(c.store(), testing::ExitedWithCode(5), fatal(c.message)) << c.message;
}

TEST_F(GameMemory, WordCellTakesTheDirectPathAfterItsFirstStore) {
    uint8_t* p = ram(0x1000);
    zn::store16(p, 0x1234);  // tag 0: the slow store makes a word cell
    EXPECT_EQ(zn::slow_stores, 1u);
    EXPECT_EQ(zn::cell_map[0x1000], 0x20);
    EXPECT_EQ(zn::cell_map[0x1001], 0x21);
    zn::store16(p, 0xBEEF);
    EXPECT_EQ(zn::load16(p), 0xBEEF);
    EXPECT_EQ(zn::slow_stores, 1u);
    EXPECT_EQ(zn::slow_loads, 0u);
    // Bytes read in 68000 order: high byte first.
    EXPECT_EQ(zn::load8(p), 0xBE);
    EXPECT_EQ(zn::load8(p + 1), 0xEF);
    // The host holds the word in its own order.
    EXPECT_EQ(zn::ram_base[0x1000], 0xEF);
}

TEST_F(GameMemory, NarrowerOrMisalignedAccessesSplitCells) {
    // A word stored inside a long cell splits the long and makes a word cell.
    zn::store32(ram(0x2000), 0x11223344);
    EXPECT_EQ(zn::load16(ram(0x2000)), 0x1122);  // the long's high word
    zn::store16(ram(0x2002), 0xAABB);
    EXPECT_EQ(zn::load32(ram(0x2000)), 0x1122AABBu);
    const uint8_t tags[] = {0, 0, 0x20, 0x21};
    EXPECT_EQ(std::memcmp(zn::cell_map + 0x2000, tags, 4), 0);

    // A byte stored into the middle of a long cell leaves four plain bytes.
    zn::store32(ram(0x3000), 0x11223344);
    zn::store8(ram(0x3001), 0x99);
    EXPECT_EQ(zn::load32(ram(0x3000)), 0x11993344u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zn::cell_map[0x3000 + i], 0) << i;

    // A word at an odd offset over a word cell keeps every byte in place.
    zn::store16(ram(0x4000), 0x1234);
    zn::store16(ram(0x4001), 0xABCD);
    EXPECT_EQ(zn::load8(ram(0x4000)), 0x12);
    EXPECT_EQ(zn::load16(ram(0x4001)), 0xABCD);
    EXPECT_EQ(zn::cell_map[0x4000], 0);
    EXPECT_EQ(zn::load16(ram(0x4000)), 0x12AB);
}

TEST_F(GameMemory, PeekAndExportReadThe68000OrderWithoutCounting) {
    zn::store32(ram(0x10), 0xDEADBEEF);
    zn::store16(ram(0x15), 0x0102);
    zn::store8(ram(0x18), 0x7F);
    zn::store16(ram(0xFFFE), 0xCAFE);
    uint64_t loads = zn::slow_loads, stores = zn::slow_stores;
    static uint8_t image[0x10000];
    EXPECT_EQ(zn::export_ram(image), image + 0x10000);
    for (uint32_t o : {0x10u, 0x11u, 0x12u, 0x13u, 0x15u, 0x16u, 0x18u, 0xFFFEu, 0xFFFFu})
        EXPECT_EQ(image[o], zn::peek8(o)) << o;
    EXPECT_EQ(zn::slow_loads, loads);
    EXPECT_EQ(zn::slow_stores, stores);
    const uint8_t expect[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01, 0x02, 0x00, 0x7F};
    EXPECT_EQ(std::memcmp(image + 0x10, expect, sizeof expect), 0);
    for (uint32_t o = 0x10; o < 0x19; ++o) EXPECT_EQ(zn::load8(ram(o)), image[o]) << o;
    EXPECT_EQ(image[0xFFFE], 0xCA);
}

TEST_F(GameMemory, PlayersRamIsBigEndianAndHostObjectsHostOrder) {
    uint8_t* p = zn::host(0x00FE0010);
    zn::store16(p, 0x1234);
    EXPECT_EQ(zn::players34_ram[0x10], 0x12);
    EXPECT_EQ(zn::players34_ram[0x11], 0x34);
    zn::store32(p + 2, 0xA1B2C3D4);
    EXPECT_EQ(zn::load32(p), 0x1234A1B2u);
    // The last whole long of each region is still in it.
    zn::store32(zn::host(0x00FEFFFC), 0xCAFEF00D);
    EXPECT_EQ(zn::load32(zn::host(0x00FEFFFC)), 0xCAFEF00Du);
    zn::rom_image[0x3FFFFC] = 0x12;
    zn::rom_image[0x3FFFFF] = 0x34;
    EXPECT_EQ(zn::load32(zn::host(0x3FFFFC)), 0x12000034u);

    uint8_t object[4] = {};
    zn::store16(object, 0x1234);
    EXPECT_EQ(zn::load16(object), 0x1234);
    uint16_t host_word;
    std::memcpy(&host_word, object, 2);
    EXPECT_EQ(host_word, 0x1234);
    EXPECT_EQ(zn::slow_loads + zn::slow_stores, 0u);
}

TEST_F(GameMemory, CountersAndTheirCopies) {
    char json[160];
    zn::memory_json(json, sizeof json);
    EXPECT_STREQ(json, "{\"host_order_bytes\": 0, \"byte_bytes\": 65536, \"slow_loads\": 0, \"slow_stores\": 0}");
    zn::store16(ram(0x100), 1);
    zn::load8(ram(0x100));
    zn::memory_json(json, sizeof json);
    EXPECT_STREQ(json, "{\"host_order_bytes\": 2, \"byte_bytes\": 65534, \"slow_loads\": 1, \"slow_stores\": 1}");

    zn::keep_slow_counters(1);
    zn::load32(ram(0x100));
    zn::store32(ram(0x200), 5);
    zn::keep_slow_counters(0);
    EXPECT_EQ(zn::slow_loads, 1u);
    EXPECT_EQ(zn::slow_stores, 1u);

    uint64_t block[2];
    zn::save_slow_counters(block, 1);
    EXPECT_EQ(block[0], 1u);
    EXPECT_EQ(block[1], 1u);
    block[0] = 7;
    block[1] = 9;
    zn::save_slow_counters(block, 0);
    EXPECT_EQ(zn::slow_loads, 7u);
    EXPECT_EQ(zn::slow_stores, 9u);
    // A buffer too small is cut, and the full length is still returned.
    char small[8];
    EXPECT_GT(zn::memory_json(small, sizeof small), 8);
    EXPECT_STREQ(small, "{\"host_");
}

TEST_F(GameMemory, StackFramesAreRoundedToEven) {
    zn::a7_set(0x00FFFE00);
    EXPECT_EQ(zn::a7_alloc(3), 0x00FFFDFCu);
    EXPECT_EQ(zn::a7_alloc(0), 0x00FFFDFCu);
    EXPECT_EQ(zn::a7_get(), 0x00FFFDFCu);
}

TEST_F(GameMemory, FatalReportIsCutAt511Characters) {
    std::string long_text(600, 'x');
    EXPECT_EXIT(native_fatal("%s", long_text.c_str()), testing::ExitedWithCode(5),
                "^\\[native\\] x{255}x{255}x\n$");
}

TEST_F(GameMemory, SnapshotsHoldTheArenaSections) {
    zt::ensure_arena_registered();
    zn::store32(ram(0x40), 0x01020304);
    zn::players34_ram[0x1FFF] = 0x11;
    zn::players34_ram[0x2000] = 0x22;
    zn::cpu = zn::CpuContext{0xD0D0D0D0, 0x00123456, 0x00FFF000};
    Snapshot snap;
    state_snapshot(snap);
    ASSERT_EQ(snap.sections.size(), 2u);
    EXPECT_EQ(snap.sections[0].size, 2u * 0x10000 + 12);  // RAM, cell map, A7, D0, current routine
    EXPECT_EQ(snap.sections[1].size, 0x2000u);

    zn::store8(ram(0x41), 0xFF);
    zn::players34_ram[0x1FFF] = 0;
    zn::players34_ram[0x2000] = 0;
    zn::cpu = zn::CpuContext{};
    state_restore(snap, nullptr);
    EXPECT_EQ(zn::load32(ram(0x40)), 0x01020304u);
    EXPECT_EQ(zn::cell_map[0x40], 0x40);
    EXPECT_EQ(zn::players34_ram[0x1FFF], 0x11);
    EXPECT_EQ(zn::players34_ram[0x2000], 0);  // past the saved 8 KB
    EXPECT_EQ(zn::cpu.d0, 0xD0D0D0D0u);
    EXPECT_EQ(zn::cpu.routine, 0x00123456u);
    EXPECT_EQ(zn::cpu.a7, 0x00FFF000u);
}

// Runs in a fresh process: the fixed place is taken before the arena is
// mapped, so it goes elsewhere after one notice and works as usual.
TEST(ArenaPlacement, FallsBackWhenTheFixedPlaceIsTaken) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto taken_then_mapped = [] {
        void* block = mmap(reinterpret_cast<void*>(zn::kArenaPlace + 0x8000), 4096, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (block == MAP_FAILED) std::exit(2);
        zt::load_rom(zt::RomBuilder().stack_pointer(0x00FFFE00));
        zn::map_arena();
        bool ok = zn::ram_base != reinterpret_cast<uint8_t*>(zn::kArenaPlace) && zn::cpu.a7 == 0x00FFFE00;
        zn::store16(zn::host(0xFFFF1000), 0x1234);
        ok = ok && zn::load16(zn::host(0x00FF1000)) == 0x1234 && zn::addr(zn::host(0xFFFF1000)) == 0xFFFF1000;
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(taken_then_mapped(), testing::ExitedWithCode(0),
                "^" + literal("[native] the arena's place 0x3d0010000000 is taken: mapped anywhere\n") + "$");
}

}  // namespace
