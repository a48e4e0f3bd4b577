// Wrappers, dispatch thunks, call_native and zn::fn_value over the fixture
// module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"
#include "runtime/routine_list.h"
#include "tests/runtime/fixture_routines.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

using zn::ArgRecord;
using zt::literal;

namespace {
namespace routines_test {

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        zt::reset_game_memory();
        zt::use_routines({&zn_module_fixture});
        fx = FixtureProbe{};
    }
};

uint8_t* ram(uint32_t offset) { return zn::host(0x00FF0000 + offset); }

std::string fatal(const std::string& message) { return literal("[native] " + message + "\n"); }

ArgRecord val(uint32_t v) { return ArgRecord{v, nullptr, 0}; }

TEST_F(Routines, CurrentRoutineWordNamesTheInnermostRoutine) {
    // As when native code on the main thread calls a wrapper while the
    // suspended fiber's word is W: the word comes back as W.
    const uint32_t W = 0x00ABCD;
    zn::cpu.routine = W;
    zn::store16(ram(0x10), 0x1234);
    zn::cpu.d0 = 0x55555555;
    EXPECT_EQ(Fx_Middle(ram(0x10)), 0x1234);
    EXPECT_EQ(fx.word_in_inner[0], Fx_Inner_addr);  // direct call
    EXPECT_EQ(fx.word_in_middle_after_direct, Fx_Middle_addr);
    EXPECT_EQ(fx.word_in_inner[1], Fx_Inner_addr);  // through its address
    EXPECT_EQ(fx.word_in_middle_after_stored, Fx_Middle_addr);
    EXPECT_EQ(zn::cpu.routine, W);
    // The stored-address call inside left its byte result in D0; the
    // wrappers themselves left D0 alone.
    EXPECT_EQ(zn::cpu.d0, 0x55555592u);

    ArgRecord r[1] = {val(0x00FF0010)};
    call_native(Fx_Outer_addr, r, 1);
    EXPECT_EQ(fx.word_in_outer, Fx_Outer_addr);
    EXPECT_EQ(fx.word_in_inner[3], Fx_Inner_addr);
    EXPECT_EQ(zn::cpu.routine, W);
}

TEST_F(Routines, ResultsReplaceOnlyTheirWidthOfD0) {
    struct Case {
        const char* what;
        uint32_t address;
        ArgRecord records[3];
        int count;
        uint32_t d0;
    } cases[] = {
        {"word", Fx_Word_addr, {val(0xABCD), val(0)}, 2, 0x1234ABCD},
        {"byte", Fx_Inner_addr, {val(0x0A)}, 1, 0x1234569A},
        {"long", Fx_Long_addr, {val(0xCAFEF00D), val(0), val(0)}, 3, 0xCAFEF00D},
        {"null pointer", Fx_Pointer_addr, {val(0), val(4)}, 2, 0},
        {"pointer into the first view", Fx_Pointer_addr, {val(0x00FF8000), val(4)}, 2, 0x00FF8004},
        {"pointer into the second view", Fx_Pointer_addr, {val(0xFFFF8000), val(4)}, 2, 0xFFFF8004},
        {"pointer into the ROM", Fx_Pointer_addr, {val(0x001000), val(4)}, 2, 0x00001004},
        {"no result", Fx_Loader_addr, {}, 0, 0x12345678},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        zn::cpu.d0 = 0x12345678;
        EXPECT_EQ(call_native(c.address, c.records, c.count), c.d0);
        EXPECT_EQ(zn::cpu.d0, c.d0);
    }
}

TEST_F(Routines, RecordsBecomeParametersOfTheirWidth) {
    ArgRecord w[2] = {val(0x0001FFFF), val(0x00018000)};
    call_native(Fx_Word_addr, w, 2);
    EXPECT_EQ(fx.values_seen[0], 0xFFFFu);
    EXPECT_EQ(fx.values_seen[1], 0xFFFF8000u);  // the body reads its word as signed

    int object = 0;
    ArgRecord l[3] = {ArgRecord{5, &object, 4}, val(0xFFFFFFFF), val(0x1234)};
    call_native(Fx_Long_addr, l, 3);
    EXPECT_EQ(fx.values_seen[0], 5u);  // a value ignores the host pointer
    EXPECT_EQ(fx.values_seen[1], 0xFFFFFFFFu);
    EXPECT_EQ(fx.values_seen[2], 0x34u);

    // A pointer takes the host pointer when there is one, without looking at
    // the value, else the value's place.
    ArgRecord p[2] = {ArgRecord{0x12345678, &object, 4}, val(0xFFFFFFFF)};
    call_native(Fx_Pointer_addr, p, 2);
    EXPECT_EQ(fx.pointer_seen, reinterpret_cast<uint8_t*>(&object));
    p[0] = val(0);
    call_native(Fx_Pointer_addr, p, 2);
    EXPECT_EQ(fx.pointer_seen, nullptr);
    p[0] = val(0xFFFF8000);
    call_native(Fx_Pointer_addr, p, 2);
    EXPECT_EQ(fx.pointer_seen, zn::ram_base + 0x18000);

    ArgRecord many[16];
    for (uint32_t i = 0; i < 16; ++i) many[i] = val(i == 3 || i == 7 || i == 11 ? 0x00FF0000 + i : i + 1);
    EXPECT_EQ(call_native(Fx_Many_addr, many, 16), 3000u + 1 + 2 + 3 + 5 + 6 + 7 + 9 + 10 + 11 + 13 + 14 + 15 + 16);
}

TEST_F(Routines, ReferenceParametersAreCopiedInAndBack) {
    // Work-RAM places in plain 68000 bytes: the copy-back stores them again
    // through zn::store16 / zn::store32, unchanged, which makes them cells.
    zn::store8(ram(0x200), 0x12);
    zn::store8(ram(0x201), 0x34);
    for (uint32_t i = 0; i < 4; ++i) zn::store8(ram(0x300 + i), 0xA0 + i);
    ArgRecord r[5] = {val(1), val(0x00FF0200), val(0), val(0xFFFF0300), val(0)};
    call_native(Fx_Refs_addr, r, 5);
    EXPECT_EQ(zn::cell_map[0x200], 0x20);
    EXPECT_EQ(zn::load16(ram(0x200)), 0x1234);
    EXPECT_EQ(zn::cell_map[0x300], 0x40);
    EXPECT_EQ(zn::load32(ram(0x300)), 0xA0A1A2A3u);
    EXPECT_EQ(fx.ref_pointers[1], nullptr);  // value 0: null, nothing stored
    EXPECT_EQ(zn::load16(ram(0)), 0);
    // The body worked on host-order copies of the 68000 values.
    EXPECT_EQ(fx.ref_seen[0], 0x1234u);
    EXPECT_EQ(fx.ref_seen[2], 0xA0A1A2A3u);
    EXPECT_NE(fx.ref_pointers[0], reinterpret_cast<uint16_t*>(ram(0x200)));

    // What the body writes arrives in 68000 order; two references to one
    // place leave the first parameter's value.
    fx.refs_write = true;
    fx.ref_word1 = 0x1111;
    fx.ref_word2 = 0x2222;
    fx.ref_long = 0xCAFEBABE;
    ArgRecord same[5] = {val(1), val(0x00FF0400), val(0xFFFF0400), val(0x00FF0500), val(0)};
    call_native(Fx_Refs_addr, same, 5);
    EXPECT_EQ(zn::load16(ram(0x400)), 0x1111);
    EXPECT_EQ(zn::load8(ram(0x500)), 0xCA);

    // A host object is written directly, and nothing is copied back.
    uint16_t host_word = 7;
    int16_t host_signed = 8;
    uint32_t host_long = 9;
    uint64_t stores = zn::slow_stores;
    ArgRecord h[5] = {val(1), ArgRecord{0x00FF0600, &host_word, 2}, ArgRecord{0, &host_signed, 2},
                      ArgRecord{0, &host_long, 4}, val(0)};
    call_native(Fx_Refs_addr, h, 5);
    EXPECT_EQ(host_word, 0x1111);
    EXPECT_EQ(host_signed, 0x2222);
    EXPECT_EQ(host_long, 0xCAFEBABEu);
    EXPECT_EQ(zn::slow_stores, stores);
    EXPECT_EQ(zn::load16(ram(0x600)), 0);
}

TEST_F(Routines, ReferenceIntoTheRomFailsAtItsCopyBack) {
    zt::load_rom(zt::RomBuilder().word(0x100, 0xBEEF));
    ArgRecord r[5] = {val(1), val(0x000100), val(0), val(0), val(0)};
    EXPECT_EXIT(call_native(Fx_Refs_addr, r, 5), testing::ExitedWithCode(5),
                fatal("a store into the ROM image at $000100"));
}

TEST_F(Routines, RoutineCellsAreTheCalleesOwn) {
    // The caller's cell in work RAM, in 68000 order.
    for (uint32_t i = 0; i < 4; ++i) zn::store8(ram(0x700 + i), (0x001F9464 >> (24 - 8 * i)) & 0xFF);
    zn::RoutineCell* in_ram = reinterpret_cast<zn::RoutineCell*>(ram(0x700));
    EXPECT_EQ(Fx_Cell(nullptr, in_ram), 1);
    EXPECT_EQ(fx.cell_seen, 0x001F9464u);
    EXPECT_EQ(zn::load32(ram(0x700)), 0x001F9464u);
    EXPECT_EQ(zn::cell_map[0x700], 0);  // never written

    zn::RoutineCell mine;
    zn::store32(mine.bytes, 0x00005CC6);
    Fx_Cell(nullptr, &mine);
    EXPECT_EQ(fx.cell_seen, 0x00005CC6u);
    EXPECT_EQ(zn::load32(mine.bytes), 0x00005CC6u);

    // Through a stored address: the record's whole value, its host pointer
    // ignored.
    uint32_t junk = 0;
    ArgRecord r[2] = {val(0), ArgRecord{0xFF1F9464, &junk, 4}};
    call_native(Fx_Cell_addr, r, 2);
    EXPECT_EQ(fx.cell_seen, 0xFF1F9464u);
    EXPECT_EQ(junk, 0u);
}

// The short-call line is printed once per process, missing records are
// zero, and A7 is lowered by the records actually given.
TEST_F(Routines, ShortCallsArePaddedWithZeroRecords) {
    auto child = [] {
        uint8_t player[188];
        zn::cpu.a7 = 0x00FFFE00;
        ArgRecord one[1] = {ArgRecord{7, player, 188}};
        call_native(Fx_Long_addr, one, 1);
        bool ok = fx.values_seen[0] == 7 && fx.values_seen[1] == 0 && fx.values_seen[2] == 0 &&
                  fx.a7_in_body == 0x00FFFE00 - (8 + 188) && zn::cpu.a7 == 0x00FFFE00;
        fx.pointer_seen = player;
        call_native(Fx_Pointer_addr, nullptr, 0);
        ok = ok && fx.pointer_seen == nullptr;
        fx.refs_write = true;
        call_native(Fx_Refs_addr, nullptr, 0);
        ok = ok && !fx.ref_pointers[0] && !fx.ref_pointers[1] && !fx.ref_pointers[2];
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0),
                "^" + literal("[native] $100040 called through a stored pointer with 1 of its 3 arguments\n") + "$");
}

TEST_F(Routines, ExtraRecordsCountOnlyInTheStackFrame) {
    uint8_t player[188];
    uint32_t small[4];
    zn::cpu.a7 = 0x00FFFE00;
    ArgRecord r[5] = {val(1), val(2), val(3), ArgRecord{0, player, 188}, ArgRecord{0, small, 16}};
    call_native(Fx_Long_addr, r, 5);
    EXPECT_EQ(fx.a7_in_body, 0x00FFFE00u - (4 + 4 * 5 + 188 + 16));
    EXPECT_EQ(zn::cpu.a7, 0x00FFFE00u);
    EXPECT_EQ(fx.values_seen[2], 3u);
}

TEST_F(Routines, JumpStubsInTheRomAreFollowed) {
    zt::load_rom(zt::RomBuilder()
                     .word(0x300, 0x4EF9).lng(0x302, 0x00000310)  // JMP to another JMP
                     .word(0x310, 0x4EF9).lng(0x312, 0x00100030)
                     .word(0x400, 0x4EED).word(0x402, 0x0010)  // JMP ($0010,A5): $000210
                     .word(0x210, 0x4EF9).lng(0x212, 0x00100030)
                     .word(0x420, 0x4EED).word(0x422, 0xFFF0)  // JMP (-$10,A5): $0001F0
                     .word(0x1F0, 0x4EF9).lng(0x1F2, 0x00100020)
                     .word(0x500, 0x4EF9).lng(0x502, 0xFF100030)  // the byte after the opcode is ignored
                     .word(0x600, 0x4EF9).lng(0x602, 0x00000610)  // five stubs in a row
                     .word(0x610, 0x4EF9).lng(0x612, 0x00000620)
                     .word(0x620, 0x4EF9).lng(0x622, 0x00000630)
                     .word(0x630, 0x4EF9).lng(0x632, 0x00000640)
                     .word(0x640, 0x4EF9).lng(0x642, 0x00100030));
    // The last stub that can be read whole ends at the ROM image's end; one
    // further on is not looked at.
    const uint8_t last[] = {0x4E, 0xF9, 0x00, 0x10, 0x00, 0x30};
    std::memcpy(zn::rom_image + 0x3FFFFA, last, 6);

    ArgRecord r[2] = {val(0x0102), val(0x0001)};
    for (uint32_t a : {0x300u, 0x400u, 0x500u, 0x610u, 0xFF100030u, 0x3FFFFAu}) {
        fx = FixtureProbe{};
        EXPECT_EQ(call_native(a, r, 2) & 0xFFFF, 0x0103u) << std::hex << a;
        EXPECT_EQ(fx.values_seen[0], 0x0102u) << std::hex << a;
    }
    EXPECT_EQ(call_native(0x420, r, 1) & 0xFF, 0x92u);  // Fx_Inner

    zn::rom_image[0x3FFFFC] = 0x4E;  // a stub whose target would lie past the image
    zn::rom_image[0x3FFFFD] = 0xF9;
    EXPECT_EXIT(call_native(0x600, r, 2), testing::ExitedWithCode(5),
                fatal("call of $000640 through a stored pointer: no C function starts there"));
    EXPECT_EXIT(call_native(0x3FFFFC, r, 2), testing::ExitedWithCode(5),
                fatal("call of $3FFFFC through a stored pointer: no C function starts there"));
    EXPECT_EXIT(call_native(0x12123456, r, 2), testing::ExitedWithCode(5),
                fatal("call of $123456 through a stored pointer: no C function starts there"));
}

TEST_F(Routines, AddressValuesDependOnTheTaker) {
    zn::cpu.routine = 0;
    EXPECT_EQ(Fx_TakesAddr(), 0x000204u ^ (Fx_TakesAddr_addr << 8));
    EXPECT_EQ(call_native(Fx_TakesAddr_addr, nullptr, 0), 0x000204u ^ (Fx_TakesAddr_addr << 8));

    zn::cpu.routine = Fx_TakesAddr_addr;
    EXPECT_EQ(zn::fn_value(Fx_Inner), 0x000204u);
    EXPECT_EQ(zn::fn_value(Fx_Inner_body), 0x000204u);  // body and wrapper stand for one routine
    zn::cpu.routine = Fx_Middle_addr;
    EXPECT_EQ(zn::fn_value(Fx_Inner), Fx_Inner_addr);
    zn::store_fn32(ram(0x20), Fx_Inner);
    EXPECT_EQ(zn::load32(ram(0x20)), Fx_Inner_addr);

    zn::cpu.routine = Fx_Outer_addr;
    EXPECT_EXIT(zn::store_fn32(ram(0x20), Fx_Inner), testing::ExitedWithCode(5),
                fatal("zn::fn_value: $100000 takes the address of $100020, which the original never did"));
    EXPECT_EXIT(zn::fn_value(&zt::reset_game_memory), testing::ExitedWithCode(5),
                "\\[native\\] zn::fn_value: 0x[0-9a-f]+ is not a game function\n");
}

TEST_F(Routines, FrameWaitRunsBeforeTheRoutineBecomesCurrent) {
    uint32_t word_during_wait = 0;
    zt::FrameWaitStub waits([&] { word_during_wait = zn::cpu.routine; });
    zn::cpu.routine = 0;
    Fx_CallsWait();
    EXPECT_EQ(waits.waits(), 1);
    EXPECT_EQ(word_during_wait, Fx_CallsWait_addr);
    EXPECT_EQ(fx.word_in_wait_body, Fx_WaitFrame_addr);
    EXPECT_EQ(zn::cpu.routine, 0u);

    zn::cpu.routine = 0x00A000;
    zn::cpu.d0 = 0x77;
    EXPECT_EQ(call_native(Fx_WaitFrame_addr, nullptr, 0), 0x77u);
    EXPECT_EQ(waits.waits(), 2);
    EXPECT_EQ(word_during_wait, 0x00A000u);
    EXPECT_EQ(zn::cpu.routine, 0x00A000u);
}

// A snapshot taken while the fiber waits for the frame inside a routine,
// restored after the routine has long returned, puts back the word of the
// routine the fiber resumes in.
TEST_F(Routines, SnapshotsCarryTheCurrentRoutine) {
    zt::ensure_arena_registered();
    static Snapshot snap;
    zt::FrameWaitStub waits([] { state_snapshot(snap); });
    Fx_CallsWait();
    zn::cpu.routine = Fx_Middle_addr;  // whatever ran after
    state_restore(snap, nullptr);
    EXPECT_EQ(zn::cpu.routine, Fx_CallsWait_addr);
    EXPECT_EQ(zn::fn_value(Fx_Inner), 0x00020Cu);
}

TEST_F(Routines, BridgeFindsTheLoaderWrapperByAddress) {
    zn::cpu.d0 = 0x31;
    ArgRecord r[2] = {val(Fx_Loader_addr), val(0x1FF)};
    EXPECT_EQ(call_native(Fx_Reload_addr, r, 2), 0x31u);
    EXPECT_EQ(fx.loader_calls, 1);
    EXPECT_EQ(fx.word_in_loader, Fx_Loader_addr);  // its wrapper ran
    EXPECT_EQ(fx.word_in_reload, Fx_Reload_addr);
    EXPECT_EQ(fx.reload_flag, 0xFF);
    r[0] = val(0xAB000000 | Fx_Loader_addr);  // upper bits are ignored
    call_native(Fx_Reload_addr, r, 2);
    EXPECT_EQ(fx.loader_calls, 2);
    Fx_Reload(Fx_Loader, 3);  // a direct call hands the wrapper itself
    EXPECT_EQ(fx.loader_calls, 3);

    const struct {
        uint32_t value;
        const char* printed;
    } refused[] = {{0x00FF1234, "$FF1234"}, {0x12FF1234, "$12FF1234"}, {0, "$000000"}};
    for (const auto& c : refused) {
        r[0] = val(c.value);
        EXPECT_EXIT(call_native(Fx_Reload_addr, r, 2), testing::ExitedWithCode(5),
                    fatal(std::string("bridge: ") + c.printed + " is not a game function"));
    }
}

TEST_F(Routines, NoStackRoutinesRefuseStoredAddressCalls) {
    EXPECT_EQ(Fx_NoStack(6, 7), 42u);  // direct calls are not affected
    ArgRecord r[2] = {val(6), val(7)};
    EXPECT_EXIT(call_native(Fx_NoStack_addr, r, 2), testing::ExitedWithCode(5),
                "^" + fatal("a stored pointer calls $100090 Fx_NoStack, which takes no stack call") + "$");
    // With no records, call_native's own short-call line comes first.
    EXPECT_EXIT(call_native(Fx_NoStack_addr, nullptr, 0), testing::ExitedWithCode(5),
                "^" + literal("[native] $100090 called through a stored pointer with 0 of its 2 arguments\n") +
                    fatal("a stored pointer calls $100090 Fx_NoStack, which takes no stack call") + "$");
}

TEST_F(Routines, TablesListWrappersThenBodiesByAddress) {
    size_t n = 0, d = 0;
    const zn::RoutineEntry* t = zn::routine_table(&n);
    const zn::DispatchEntry* e = zn::dispatch_table(&d);
    ASSERT_EQ(d, 17u);
    ASSERT_EQ(n, 2 * d);
    for (size_t i = 0; i < d; ++i) {
        EXPECT_EQ(t[i].address, e[i].address);
        EXPECT_EQ(t[d + i].address, e[i].address);
        if (i) {
            EXPECT_LT(e[i - 1].address, e[i].address);
        }
    }
    EXPECT_EQ(t[0].function, reinterpret_cast<zn::HostFn>(Fx_Outer.function()));
    EXPECT_EQ(t[d].function, reinterpret_cast<zn::HostFn>(Fx_Outer_body));
    auto params = [&](uint32_t address) {
        for (size_t i = 0; i < d; ++i)
            if (e[i].address == address) return e[i].params;
        return ~0u;
    };
    EXPECT_EQ(params(Fx_Many_addr), 16u);
    EXPECT_EQ(params(Fx_Refs_addr), 5u);
    EXPECT_EQ(params(Fx_Loader_addr), 0u);
    EXPECT_EQ(params(Fx_NoStack_addr), 2u);
    size_t taken = 0;
    zn::addr_taken_table(&taken);
    EXPECT_EQ(taken, 4u);
}

// Identical code must not be folded into one function by the build.
TEST_F(Routines, IdenticalBodiesStayDistinct) {
    EXPECT_NE(reinterpret_cast<void*>(Fx_TwinA_body), reinterpret_cast<void*>(Fx_TwinB_body));
    zn::check_folding();
}

template <int N>
void hand_made() {}
uint32_t hand_made_thunk(const ArgRecord*) { return 0; }

TEST_F(Routines, BrokenTablesAreRefused) {
    static const zn::RoutineRow folded[] = {
        {0x200000, 0, hand_made<0>, hand_made<1>, hand_made_thunk, nullptr},
        {0x200010, 0, hand_made<0>, hand_made<2>, hand_made_thunk, nullptr},
    };
    static const zn::RoutineModule folded_module = {"folded", folded, 2, nullptr, 0};
    EXPECT_EXIT((zt::use_routines({&folded_module}), zn::check_folding()), testing::ExitedWithCode(5),
                fatal("zn: $200000 and $200010 share one host address (identical code folded)"));

    static const zn::RoutineRow twice[] = {{Fx_Inner_addr, 0, hand_made<3>, hand_made<4>, hand_made_thunk, nullptr}};
    static const zn::RoutineModule twice_module = {"twice", twice, 1, nullptr, 0};
    EXPECT_EXIT(zt::use_routines({&zn_module_fixture, &twice_module}), testing::ExitedWithCode(5),
                fatal("routine $100020 is listed twice"));

    static const zn::RoutineRow wide[] = {{0x200000, 17, hand_made<5>, hand_made<6>, hand_made_thunk, nullptr}};
    static const zn::RoutineModule wide_module = {"wide", wide, 1, nullptr, 0};
    ArgRecord r[1] = {val(0)};
    EXPECT_EXIT((zt::use_routines({&wide_module}), call_native(0x200000, r, 1)), testing::ExitedWithCode(5),
                fatal("call_native: $200000 has 17 parameters"));
}

}  // namespace routines_test
}  // namespace
