// The forty routines that take no stack call: a call through a stored
// address ends the program with the routine's address and name, after
// call_native has handled the records as for any routine.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "runtime/routine_list.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

namespace {

// Every row shares this empty body, instantiated once per distinct parameter count, all of them
// uint32_t.
template <class... A>
void nothing(A...) {}
template <std::size_t... I>
constexpr auto nothing_of(std::index_sequence<I...>) {
    return &nothing<decltype(I, uint32_t{})...>;
}

// Each entry gives the routine's name, its 68000 address and its parameter count. The list is
// expanded twice, into module rows and into expected cases. It is kept in ascending address order
// so that dispatch entry i lines up with routines[i] in the final check.
#define NO_STACK_ROUTINES(X)              \
    X(Game_Main, 0x005466, 0)             \
    X(Math_LMul, 0x15C1FC, 2)             \
    X(Math_LDivS, 0x15C222, 2)            \
    X(Math_LDivS_Sel, 0x15C22E, 2)        \
    X(Math_LModS, 0x15C246, 2)            \
    X(Math_LModS_68000, 0x15C252, 2)      \
    X(Math_DivModS, 0x15C25C, 3)          \
    X(Math_DivModU, 0x15C2AC, 3)          \
    X(Map_PutRowBlockA, 0x15EAE2, 5)      \
    X(Map_PutRowBlockB, 0x15EB78, 5)      \
    X(Map_PutRowPartA, 0x15EC0E, 7)       \
    X(Map_PutRowPartB, 0x15ECB2, 7)       \
    X(Map_DrawRowA, 0x15ED56, 6)          \
    X(Map_DrawRowB, 0x15EDCC, 6)          \
    X(Map_PutColBlockA, 0x15EF90, 7)      \
    X(Map_PutColBlockB, 0x15F036, 7)      \
    X(Map_DrawColumnA, 0x15F0DC, 6)       \
    X(Map_DrawColumnB, 0x15F16A, 6)       \
    X(Nem_DecodeLoop, 0x15F3F0, 11)       \
    X(Nem_PutRowVdp, 0x15F566, 2)         \
    X(Nem_PutRowRam, 0x15F572, 3)         \
    X(Nem_PutRowMasked, 0x15F57E, 4)      \
    X(Eni_Ops, 0x15F65C, 11)              \
    X(Eni_ReadInline, 0x15F6F0, 7)        \
    X(Intro_WaitFrame, 0x15FBAE, 1)       \
    X(EntryPoint, 0x1F43AE, 0)            \
    X(Boot_DrawText, 0x1F45AE, 3)         \
    X(Irq_VBlankVector, 0x1F4860, 0)      \
    X(Irq_HBlankVector, 0x1F4870, 0)      \
    X(unk_Sys_1F4890, 0x1F4890, 0)        \
    X(Scaler_BuildStepTables, 0x1FC1FA, 2) \
    X(Scaler_ClearRows, 0x1FC2A6, 2)      \
    X(Scaler_Resume, 0x1FC6F6, 0)         \
    X(Scaler_BeginPass, 0x1FC708, 0)      \
    X(Scaler_RowBlocks, 0x1FC8FE, 2)      \
    X(Pad_ReadPort, 0x1FD61E, 1)          \
    X(Z80_BusAcquire, 0x1FE4B6, 1)        \
    X(Z80_BusRelease, 0x1FE4EC, 1)        \
    X(Snd_PutCmd, 0x1FE4FE, 2)            \
    X(Snd_PutByte, 0x1FE50A, 2)

// Only the thunks matter here; the rows share do-nothing bodies.
#define NO_STACK_ROW(name, address, n)                                                                       \
    zn::RoutineRow{address, n, nullptr, nullptr,                                                           \
                   &zn::rt::Routine<nothing_of(std::make_index_sequence<n>{}), address, zn::rt::Form::no_stack>::thunk, \
                   #name},
// Both host-function columns are null; each row has only its address, count, no_stack thunk and
// name.
const zn::RoutineRow rows[] = {NO_STACK_ROUTINES(NO_STACK_ROW)};
const zn::RoutineModule module = {"no_stack", rows, static_cast<uint32_t>(std::size(rows)), nullptr, 0};

struct Routine {
    const char* name;
    uint32_t address;
    uint32_t params;
};
#define NO_STACK_CASE(name, address, n) {#name, address, n},
const Routine routines[] = {NO_STACK_ROUTINES(NO_STACK_CASE)};

TEST(NoStackRoutines, EachStubNamesItsRoutine) {
    // The fast style forks each child straight from this point, so every child sees the routines
    // registered below.
    GTEST_FLAG_SET(death_test_style, "fast");
    zt::reset_game_memory();
    zt::use_routines({&module});
    // This catches an entry added to or dropped from the list.
    ASSERT_EQ(std::size(routines), 40u);
    // The zeroed records cover the largest count here, 11. Each call passes exactly the routine's
    // count, so no short-call line comes before the expected message.
    zn::ArgRecord records[16] = {};
    for (const Routine& r : routines) {
        char text[128];
        // The address prints as six uppercase hex digits, so 0x5466 becomes $005466.
        std::snprintf(text, sizeof text, "[native] a stored pointer calls $%06X %s, which takes no stack call\n",
                      r.address, r.name);
        // With both anchors, the child's whole stderr must equal this one line, and it must exit
        // with code 5.
        EXPECT_EXIT(call_native(r.address, records, static_cast<int>(r.params)), testing::ExitedWithCode(5),
                    "^" + zt::literal(text) + "$")
            << r.name;
    }
    // The entries keep the routines' own parameter counts.
    size_t n = 0;
    // The entry count comes back through n.
    const zn::DispatchEntry* d = zn::dispatch_table(&n);
    ASSERT_EQ(n, 40u);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(d[i].params, routines[i].params) << routines[i].name;
}

}  // namespace
