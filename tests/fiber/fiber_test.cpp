/*
 * Exercises the fiber runtime: converting the thread, creating suspended fibers at chosen
 * addresses, strict switching between the thread and a created fiber, and snapshots that save and
 * restore a fiber's stack and context. The helpers place each test's fibers at an address of their
 * own by setting the stack place only around fiber_create. Globals carry counts and results
 * between test bodies and fiber entries across switches. Each entry loops forever switching back
 * to g_thread, because a returning entry is fatal. Death tests check the fatal exit path and the
 * guard, and one test reruns this binary to load a saved blob in a second process.
 */
#include "runtime/fiber.h"

#include "oslayer/modules.h"
#include "runtime/sanitizer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sys/mman.h>
#include <vector>

namespace {

// Every test maps its fibers at a place of its own (4 GB apart above the
// game fiber's place), and deletes them when it ends.
void* test_place(int n) {
    // The multiplication is done in 64 bits, so n = 20 gives kGameFiberPlace plus 80 GiB without
    // int overflow. n = 1 gives plus 4 GiB.
    return reinterpret_cast<void*>(kGameFiberPlace + 0x100000000ull * static_cast<uint64_t>(n));
}

// fiber_convert_thread hands back the same record when called again (checked below), so every test
// can call this. EXPECT rather than ASSERT lets it still return the pointer.
Fiber* thread_record() {
    Fiber* t = fiber_convert_thread();
    EXPECT_NE(t, nullptr);
    return t;
}

// The place is cleared right after creation, so a later plain fiber_create (as in the layout test)
// is not pinned to this test's address.
Fiber* make_fiber(int place, size_t stack, FiberEntry entry, uintptr_t argument = 0) {
    fiber_set_stack_place(test_place(place));
    Fiber* f = fiber_create(stack, 0, entry, argument);
    fiber_set_stack_place(nullptr);
    return f;
}

// The buffer is exactly the bound, and the save must fill all of it. The returned vector is
// therefore the whole snapshot and can be compared byte for byte.
std::vector<uint8_t> save(const Fiber* f) {
    std::vector<uint8_t> blob(fiber_snapshot_bound(f));
    EXPECT_EQ(fiber_snapshot_save(f, blob.data(), blob.size()), blob.size());
    return blob;
}

// --- Strict switching -------------------------------------------------------

Fiber* g_thread = nullptr;
Fiber* g_game = nullptr;
// Counts passes of counting_entry's loop; each switch into the fiber runs exactly one pass before
// it switches back.
int g_steps = 0;
uintptr_t g_argument = 0;
bool g_saw_itself_current = false;

// Records the argument once on first start. Each later switch into the fiber resumes after the
// switch to g_thread and begins the next pass.
void counting_entry(uintptr_t argument) {
    g_argument = argument;
    for (;;) {
        ++g_steps;
        g_saw_itself_current = fiber_current() == g_game;
        fiber_switch(g_game);  // to itself: nothing happens
        fiber_switch(g_thread);
    }
}

TEST(FiberSwitch, OneSwitchEachWayRunsTheFiberExactlyOneStep) {
    g_thread = thread_record();
    EXPECT_EQ(fiber_convert_thread(), g_thread);  // once per thread
    g_game = make_fiber(1, 64 * 1024, counting_entry, 0x1234);
    ASSERT_NE(g_game, nullptr);
    EXPECT_EQ(g_game->alloc_base, reinterpret_cast<uintptr_t>(test_place(1)));
    EXPECT_EQ(g_steps, 0);  // created suspended, not started

    // Each switch in runs one pass and comes back, so after the third switch g_steps is 3 and the
    // thread record is current again.
    for (int i = 1; i <= 5; ++i) {
        fiber_switch(g_game);
        EXPECT_EQ(g_steps, i);
        EXPECT_EQ(fiber_current(), g_thread);
        EXPECT_TRUE(g_saw_itself_current);
    }
    EXPECT_EQ(g_argument, 0x1234u);
    // Switching to the already current record, or to null, must not run the fiber: the count stays
    // at 5.
    fiber_switch(g_thread);  // already current
    fiber_switch(nullptr);
    EXPECT_EQ(g_steps, 5);
}

TEST(FiberSwitch, LayoutPutsTheGuardBetweenHeaderAndStack) {
    thread_record();
    Fiber* f = make_fiber(2, 100000, counting_entry);
    ASSERT_NE(f, nullptr);
    // Worked case with 4096-byte pages: the header of 704 rounds to 4096, the guard is 65536, and
    // the 100000-byte stack rounds up to 25 pages (102400). stack_low is then base + 69632, and
    // the stack ends at the mapping's end.
    size_t page = f->page_size;
    EXPECT_EQ(f->header_size, (704 + page - 1) / page * page);
    EXPECT_EQ(f->guard_size, std::max<size_t>(65536, page));
    EXPECT_EQ(f->stack_high - f->stack_low, (100000 + page - 1) / page * page);
    EXPECT_EQ(f->stack_low, f->alloc_base + f->header_size + f->guard_size);
    EXPECT_EQ(f->stack_high, f->alloc_base + f->alloc_size);

    uintptr_t low = 0, high = 0;
    EXPECT_EQ(fiber_stack_bounds(f, &low, &high), 0);
    EXPECT_EQ(low, f->stack_low);
    EXPECT_EQ(high, f->stack_high);
    EXPECT_EQ(fiber_stack_bounds(f, nullptr, nullptr), 0);
    EXPECT_EQ(fiber_stack_bounds(fiber_convert_thread(), &low, &high), -1);
    EXPECT_EQ(fiber_stack_bounds(nullptr, &low, &high), -1);

    // A copy of the record lets the magic be cleared without spoiling f, showing that
    // fiber_stack_bounds checks the magic.
    Fiber small = *f;
    EXPECT_EQ(fiber_create(0, 0, nullptr, 0), nullptr);  // no entry
    // A request for 100 bytes of stack is raised to the 32768-byte minimum.
    Fiber* tiny = fiber_create(100, 200, counting_entry, 0);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->stack_high - tiny->stack_low, 32768u);  // the least stack
    small.magic = 0;
    EXPECT_EQ(fiber_stack_bounds(&small, &low, &high), -1);
    fiber_delete(tiny);
    fiber_delete(f);
}

// Values live in registers and stack slots across switches, down a chain of
// calls, and each side keeps its own floating-point rounding mode.
volatile int g_depth_reached = 0;
long g_nested_result = 0;
int g_fiber_rounding = -1;
unsigned g_fiber_mxcsr_rounding = 0;

// The SSE unit's rounding field (MXCSR bits 13-14); fegetround reads the x87 one.
unsigned sse_rounding() {
    uint32_t mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    // In this field 0 is round to nearest and 3 is toward zero.
    return (mxcsr >> 13) & 3;
}

// Forty-one frames (depth 40 down to 0) each hold four derived values. The innermost frame
// switches out three times and reads both rounding fields after each resume, so every frame's
// values must survive the switches. noinline keeps the frames real.
__attribute__((noinline)) long nested(int depth, long seed) {
    long a = seed * 3 + depth, b = seed ^ 0x5A5A, c = seed + 7 * depth, d = depth * depth;
    if (depth == 0) {
        g_depth_reached = 1;
        for (int i = 0; i < 3; ++i) {
            fiber_switch(g_thread);
            g_fiber_rounding = std::fegetround();
            g_fiber_mxcsr_rounding = sse_rounding();
        }
        return a + b + c + d;
    }
    long below = nested(depth - 1, seed + 1);
    return below + a - b + c * d;
}

// The same arithmetic without switching, giving the value nested must return.
long nested_expected(int depth, long seed) {
    long a = seed * 3 + depth, b = seed ^ 0x5A5A, c = seed + 7 * depth, d = depth * depth;
    if (depth == 0) return a + b + c + d;
    return nested_expected(depth - 1, seed + 1) + a - b + c * d;
}

// Toward-zero rounding is set only on the fiber's side, so the thread must keep to-nearest after
// each switch back.
void nested_entry(uintptr_t) {
    std::fesetround(FE_TOWARDZERO);
    g_nested_result = nested(40, 11);
    for (;;) fiber_switch(g_thread);
}

TEST(FiberSwitch, NestedCallsKeepTheirValuesAndEachSideItsRounding) {
    g_thread = thread_record();
    Fiber* f = make_fiber(3, 256 * 1024, nested_entry);
    ASSERT_NE(f, nullptr);
    std::fesetround(FE_TONEAREST);
    // Switch 1 descends and stops at depth 0. Switches 2 and 3 resume and read the rounding.
    // Switch 4 reads it again, unwinds all frames, stores the result and stops at the final loop.
    // The rounding is checked only for i > 0 because it is recorded only after a resume.
    for (int i = 0; i < 4; ++i) {
        fiber_switch(f);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_EQ(sse_rounding(), 0u);  // to nearest
        if (i > 0) {
            EXPECT_EQ(g_fiber_rounding, FE_TOWARDZERO);
            EXPECT_EQ(g_fiber_mxcsr_rounding, 3u);  // toward zero
        }
    }
    EXPECT_EQ(g_depth_reached, 1);
    EXPECT_EQ(g_nested_result, nested_expected(40, 11));
    fiber_delete(f);
}

// --- Snapshots ----------------------------------------------------------------

int g_seen = 0;
volatile bool g_keep_counting = true;  // never cleared: the loop below runs for ever

// Each level adds a frame with 64 volatile bytes, so the counting loop sits deeper in the stack
// and a snapshot must copy several frames.
__attribute__((noinline)) void tally_loop(int depth) {
    if (depth > 0) {
        volatile char pad[64];
        pad[0] = static_cast<char>(depth);
        tally_loop(depth - 1);
        (void)pad[0];
        return;
    }
    volatile int local = 0;  // lives in the fiber's stack memory: restored with it
    while (g_keep_counting) {
        local = local + 1;
        g_seen = local;
        fiber_switch(g_thread);
    }
}

void tally_entry(uintptr_t depth) { tally_loop(static_cast<int>(depth)); }

TEST(FiberSnapshot, RestoringContinuesWhereTheSavedFiberStood) {
    g_thread = thread_record();
    Fiber* f = make_fiber(4, 128 * 1024, tally_entry, 12);
    ASSERT_NE(f, nullptr);
    // Three switches leave the stack's local counter, and g_seen, at 3.
    for (int i = 0; i < 3; ++i) fiber_switch(f);
    ASSERT_EQ(g_seen, 3);

    size_t bound = fiber_snapshot_bound(f);
    ASSERT_GT(bound, kFiberSnapshotFixed);
    std::vector<uint8_t> blob(bound + 16, 0xEE);
    // A buffer one byte short of the bound, or a null buffer, saves nothing and returns 0.
    EXPECT_EQ(fiber_snapshot_save(f, blob.data(), bound - 1), 0u);
    EXPECT_EQ(fiber_snapshot_save(f, blob.data(), bound), bound);
    EXPECT_EQ(fiber_snapshot_save(f, nullptr, bound), 0u);
    blob.resize(bound);

    // The header is a 4-byte magic, a 4-byte version, then 8-byte fields: low at 8, high at 16,
    // copy start at 24, length at 32 and context size at 40. The context follows at 48.
    uint32_t u32;
    uint64_t low, high, start, length, context_size;
    std::memcpy(&u32, blob.data(), 4);
    EXPECT_EQ(u32, kFiberSnapshotMagic);
    std::memcpy(&u32, blob.data() + 4, 4);
    EXPECT_EQ(u32, 1u);
    std::memcpy(&low, blob.data() + 8, 8);
    std::memcpy(&high, blob.data() + 16, 8);
    std::memcpy(&start, blob.data() + 24, 8);
    std::memcpy(&length, blob.data() + 32, 8);
    std::memcpy(&context_size, blob.data() + 40, 8);
    FiberContext context;
    std::memcpy(&context, blob.data() + 48, sizeof context);
    EXPECT_EQ(low, f->stack_low);
    EXPECT_EQ(high, f->stack_high);
    EXPECT_EQ(context_size, sizeof(FiberContext));
    // The copy starts 256 bytes below the saved stack pointer and runs up to the stack's top. The
    // snapshot is 120 fixed bytes plus that copy.
    EXPECT_EQ(start, context.rsp - 256);
    EXPECT_EQ(length, high - start);
    EXPECT_EQ(bound, 120 + length);
    // The saved instruction pointer is always the runtime's resume point, whatever code the fiber
    // was in.
    EXPECT_EQ(context.rip, reinterpret_cast<uint64_t>(fiber_context_resume_point));

    for (int i = 0; i < 2; ++i) fiber_switch(f);
    ASSERT_EQ(g_seen, 5);
    // After two more steps (5), loading rewinds the stack's local counter to 3, so the next step
    // shows 4 even though g_seen itself is a global.
    ASSERT_EQ(fiber_snapshot_load(f, blob.data(), blob.size()), 0);
    fiber_switch(f);
    EXPECT_EQ(g_seen, 4);  // the stack's local counter came back as 3
    fiber_switch(f);
    EXPECT_EQ(g_seen, 5);

    // A loaded snapshot saves back byte for byte.
    ASSERT_EQ(fiber_snapshot_load(f, blob.data(), blob.size()), 0);
    EXPECT_EQ(save(f), blob);
    fiber_delete(f);
}

TEST(FiberSnapshot, AFiberThatNeverRanSavesAndRestoresItsStart) {
    g_thread = thread_record();
    g_seen = 0;
    Fiber* f = make_fiber(5, 64 * 1024, tally_entry, 0);
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> fresh = save(f);
    // At the top, the copy covers only the 256 bytes below it: 120 + 256 = 376.
    EXPECT_EQ(fresh.size(), 120u + 256u);  // the stack pointer is at the top
    fiber_switch(f);
    fiber_switch(f);
    ASSERT_EQ(g_seen, 2);
    ASSERT_EQ(fiber_snapshot_load(f, fresh.data(), fresh.size()), 0);
    // The restored context is the unstarted one, so the entry runs again from a local counter of 0
    // and g_seen becomes 1.
    fiber_switch(f);  // starts over from its entry
    EXPECT_EQ(g_seen, 1);
    fiber_delete(f);
}

// Uses up its stack until fewer than 256 bytes remain below the switch.
void deep_entry(uintptr_t) {
    Fiber* self = fiber_current();
    auto sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    volatile char* room = static_cast<char*>(__builtin_alloca(sp - self->stack_low - 200));
    room[0] = 1;
    for (;;) {
        ++g_seen;
        fiber_switch(g_thread);
    }
}

// Here the copy start is clamped to stack_low, so the snapshot holds the whole stack.
TEST(FiberSnapshot, AStackPointerNearTheBottomCopiesFromStackLow) {
#ifdef ZN_ASAN
    GTEST_SKIP() << "the address sanitizer's frames of the switch do not fit in 200 bytes";
#endif
    g_thread = thread_record();
    Fiber* f = make_fiber(6, 32 * 1024, deep_entry);
    ASSERT_NE(f, nullptr);
    g_seen = 0;
    fiber_switch(f);
    ASSERT_EQ(g_seen, 1);
    std::vector<uint8_t> blob = save(f);
    FiberContext context;
    std::memcpy(&context, blob.data() + 48, sizeof context);
    ASSERT_LT(context.rsp, f->stack_low + 256);
    uint64_t start;
    std::memcpy(&start, blob.data() + 24, 8);
    EXPECT_EQ(start, f->stack_low);
    EXPECT_EQ(blob.size(), 120 + (f->stack_high - f->stack_low));
    // g_seen is a global that deep_entry bumps directly, so loading does not rewind it: 1, then 2,
    // then 3 after the load.
    fiber_switch(f);
    ASSERT_EQ(fiber_snapshot_load(f, blob.data(), blob.size()), 0);
    fiber_switch(f);
    EXPECT_EQ(g_seen, 3);
    fiber_delete(f);
}

// Writes the value's bytes at any offset through memcpy, so unaligned fields in the blob can be
// overwritten.
template <typename T>
void poke(std::vector<uint8_t>& blob, size_t offset, T value) {
    std::memcpy(blob.data() + offset, &value, sizeof value);
}

TEST(FiberSnapshot, ARefusedSnapshotLeavesTheFiberAsItWas) {
    g_thread = thread_record();
    Fiber* f = make_fiber(7, 64 * 1024, tally_entry, 3);
    ASSERT_NE(f, nullptr);
    fiber_switch(f);
    // older is spoiled case by case. live, taken after three steps, is the state every refused
    // load must leave untouched.
    const std::vector<uint8_t> older = save(f);  // a genuine blob to spoil
    fiber_switch(f);
    fiber_switch(f);
    const std::vector<uint8_t> live = save(f);
    ASSERT_EQ(g_seen, 3);

    // Offset of the context in the blob. Within it, the resume address sits at +0, the stack
    // pointer at +8 and the SSE control word at +64.
    const size_t ctx = 48;
    // The copy start of older, so cases can place values just outside its copy range.
    const uint64_t start = [&] { uint64_t v; std::memcpy(&v, older.data() + 24, 8); return v; }();
    struct Case {
        const char* what;
        int expected;
        void (*spoil)(std::vector<uint8_t>&, uint64_t start);
    };
    // The codes group the refusals: -2 for a bad format or size, -3 for stack bounds that differ
    // from this fiber's, -4 for a copy range or context that does not fit the stack.
    const Case cases[] = {
        {"one byte short of a header", -2, [](auto& b, uint64_t) { b.resize(119); }},
        {"a foreign magic", -2, [](auto& b, uint64_t) { b[0] ^= 1; }},
        {"version 2", -2, [](auto& b, uint64_t) { poke<uint32_t>(b, 4, 2); }},
        {"a context size of 272", -2, [](auto& b, uint64_t) { poke<uint64_t>(b, 40, 272); }},
        {"a length field one too long", -2, [](auto& b, uint64_t s) {
             uint64_t n; std::memcpy(&n, b.data() + 32, 8); poke<uint64_t>(b, 32, n + 1); }},
        {"a truncated stack copy", -2, [](auto& b, uint64_t) { b.pop_back(); }},
        {"a stack placed elsewhere (low)", -3, [](auto& b, uint64_t) {
             uint64_t v; std::memcpy(&v, b.data() + 8, 8); poke<uint64_t>(b, 8, v - 4096); }},
        {"a stack placed elsewhere (high)", -3, [](auto& b, uint64_t) {
             uint64_t v; std::memcpy(&v, b.data() + 16, 8); poke<uint64_t>(b, 16, v + 4096); }},
        {"a copy that ends short of the top", -4, [](auto& b, uint64_t s) { poke<uint64_t>(b, 24, s - 8); }},
        {"a copy start above the top", -4, [](auto& b, uint64_t) { poke<uint64_t>(b, 24, ~0ull - 7); }},
        {"a stack pointer above the top", -4, [](auto& b, uint64_t) {
             uint64_t high; std::memcpy(&high, b.data() + 16, 8); poke<uint64_t>(b, ctx + 8, high + 8); }},
        {"a stack pointer below the copy", -4, [](auto& b, uint64_t s) { poke<uint64_t>(b, ctx + 8, s - 8); }},
        {"a foreign resume address", -4, [](auto& b, uint64_t) {
             poke<uint64_t>(b, ctx, reinterpret_cast<uint64_t>(&tally_entry)); }},
        {"an SSE control word the processor refuses", -4, [](auto& b, uint64_t) {
             // 0x10000 sets a bit above the defined MXCSR fields, which ldmxcsr would fault on, so
             // the load must refuse it beforehand.
             poke<uint32_t>(b, ctx + 64, 0x10000); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = older;
        c.spoil(blob, start);
        EXPECT_EQ(fiber_snapshot_load(f, blob.data(), blob.size()), c.expected) << c.what;
    }
    // A null buffer, a null fiber or the thread's record gives -1, and the thread's record has a
    // bound of 0.
    EXPECT_EQ(fiber_snapshot_load(f, nullptr, older.size()), -1);
    EXPECT_EQ(fiber_snapshot_load(nullptr, older.data(), older.size()), -1);
    EXPECT_EQ(fiber_snapshot_load(fiber_convert_thread(), older.data(), older.size()), -1);
    EXPECT_EQ(fiber_snapshot_bound(fiber_convert_thread()), 0u);

    // After every refusal the fiber saves exactly as before and continues to 4.
    EXPECT_EQ(save(f), live);
    fiber_switch(f);
    EXPECT_EQ(g_seen, 4);
    fiber_delete(f);
}

// --- Placement ----------------------------------------------------------------

TEST(FiberPlacement, ATakenPlaceGivesOneNoticeAndASnapshotFromThePlaceIsRefused) {
    g_thread = thread_record();
    void* place = test_place(8);
    // MAP_FIXED_NOREPLACE fails rather than replacing an existing mapping, so the assert proves
    // this page now occupies place 8.
    void* squatter = mmap(place, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(squatter, place);

    Fiber* at_place = make_fiber(9, 64 * 1024, tally_entry, 1);
    ASSERT_NE(at_place, nullptr);
    testing::internal::CaptureStderr();
    // Creating at the taken place falls back to any address and prints one notice. The capture
    // checks its exact text.
    Fiber* moved = make_fiber(8, 64 * 1024, tally_entry, 1);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(err, "[fiber] the stack's place 0x3d0800000000 is taken (error 17): mapped anywhere\n");
    EXPECT_NE(moved->alloc_base, reinterpret_cast<uintptr_t>(place));

    fiber_switch(at_place);
    fiber_switch(moved);
    std::vector<uint8_t> blob = save(at_place);
    // The blob's low and high belong to place 9, not to moved's stack, so it is refused as placed
    // elsewhere.
    EXPECT_EQ(fiber_snapshot_load(moved, blob.data(), blob.size()), -3);
    munmap(squatter, 4096);
    fiber_delete(moved);
    fiber_delete(at_place);
}

// A deleted fiber gives its place and its record back: a new game fiber can
// be made at the same place again and again, started or not, without a
// notice and without the heap growing.
TEST(FiberPlacement, ADeletedFiberGivesItsPlaceAndRecordBack) {
    g_thread = thread_record();
    // Bytes malloc has handed out, counting both arena chunks and separately mapped blocks.
    auto heap = [] {
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    testing::internal::CaptureStderr();
    size_t before = 0;
    for (int i = 0; i < 200; ++i) {
        // The baseline is taken after ten rounds, so one-time allocations in the first fibers and
        // the stderr capture are not counted.
        if (i == 10) before = heap();
        Fiber* f = make_fiber(14, 64 * 1024, tally_entry, 1);
        ASSERT_NE(f, nullptr);
        // Getting the exact place every round proves the previous fiber_delete unmapped it.
        EXPECT_EQ(f->alloc_base, reinterpret_cast<uintptr_t>(test_place(14)));
        if (i % 2) fiber_switch(f);  // a started fiber is dropped where it stands
        fiber_delete(f);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // 190 records kept would be 18 KB.
    EXPECT_LT(heap(), before + 4096);
    fiber_delete(nullptr);
}

TEST(FiberPlacement, TheGameFibersPlaceUnlessAnywhereIsAsked) {
    // Read once per process: this process runs without the variable.
    if (std::getenv("ZARN2_FIBER_ANYWHERE")) GTEST_SKIP();
    EXPECT_EQ(fiber_game_stack_place(), reinterpret_cast<void*>(0x3D0000000000));
}

// --- Fatal reports and the guard -------------------------------------------------

void report_exit_work() { std::fputs("exit work ran\n", stderr); }

// Recurses until the stack runs out (the compiler cannot see that it never
// stops, and keeps every frame).
volatile int g_overflow_stop = 0;
// Writing chunk[1] after the call keeps the call out of tail position, so each level keeps its
// 512-byte frame until the 32 KB stack runs into the guard.
void overflow_entry(uintptr_t depth) {
    volatile char chunk[512];
    chunk[0] = 1;
    if (g_overflow_stop != 1) overflow_entry(depth + chunk[0]);
    chunk[1] = 2;
}

TEST(FiberDeathTest, RunningOffTheStackHitsTheGuard) {
    // In threadsafe style the child re-executes the binary for the statement, so each statement
    // converts its own thread and makes its own fibers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_thread = fiber_convert_thread();
            Fiber* f = make_fiber(10, 32 * 1024, overflow_entry);
            fiber_switch(f);
        },
        testing::KilledBySignal(SIGSEGV), "");
    // A write one byte below stack_low lands in the guard even without running the fiber.
    EXPECT_EXIT(
        {
            Fiber* f = make_fiber(11, 32 * 1024, tally_entry);
            *reinterpret_cast<volatile char*>(f->stack_low - 1) = 0;
        },
        testing::KilledBySignal(SIGSEGV), "");
}

// Each of these entries breaks one rule: returning, taking the bound of the running fiber, and
// switching from one fiber to another.
void returning_entry(uintptr_t) {}
void snapshot_self_entry(uintptr_t) { fiber_snapshot_bound(fiber_current()); }
Fiber* g_other = nullptr;
void fiber_to_fiber_entry(uintptr_t) { fiber_switch(g_other); }

TEST(FiberDeathTest, BrokenRulesEndThroughTheExitPath) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        FiberEntry entry;
        const char* message;
    };
    const Case cases[] = {
        {returning_entry, "fiber entry returned \\(it is contracted to loop forever\\)"},
        {snapshot_self_entry, "fiber_snapshot_bound on the currently running fiber"},
        {fiber_to_fiber_entry, "unsupported switch \\(only thread <-> created fiber\\)"},
    };
    int place = 12;
    for (const Case& c : cases) {
        // The exit handler's line after the fatal message shows the fatal path ends through exit,
        // so atexit work runs, with code 5.
        std::string pattern = std::string("\\[fiber\\] FATAL: ") + c.message + "\nexit work ran";
        EXPECT_EXIT(
            {
                std::atexit(report_exit_work);
                g_thread = fiber_convert_thread();
                g_other = make_fiber(place + 1, 32 * 1024, tally_entry);
                Fiber* f = make_fiber(place, 32 * 1024, c.entry);
                fiber_switch(f);
            },
            testing::ExitedWithCode(5), pattern);
        place += 2;
    }
    // A zero-initialised record does not hold a valid fiber, so switching to it takes the same
    // fatal exit.
    EXPECT_EXIT(
        {
            std::atexit(report_exit_work);
            fiber_convert_thread();
            Fiber bogus{};
            fiber_switch(&bogus);
        },
        testing::ExitedWithCode(5),
        "\\[fiber\\] FATAL: fiber_switch with an unconverted thread or invalid target\nexit work ran");
}

// --- Another process ------------------------------------------------------------

// The saved fiber's place, and its stack, are the same in both processes.
constexpr int kCrossPlace = 20;
// Parent and child use the same place and size, so the saved low and high match the child's fiber
// and are not refused with -3.
constexpr size_t kCrossStack = 96 * 1024;

TEST(FiberCrossProcess, ASavedFiberResumesInASecondProcess) {
    g_thread = thread_record();
    Fiber* f = make_fiber(kCrossPlace, kCrossStack, tally_entry, 9);
    ASSERT_NE(f, nullptr);
    // Six steps leave the stack's local counter at 6, so the child must report 7 and 8.
    for (int i = 0; i < 6; ++i) fiber_switch(f);
    ASSERT_EQ(g_seen, 6);
    std::vector<uint8_t> blob = save(f);

    zt::TempDir dir;
    std::filesystem::path file = dir.write("fiber.pnsf", std::string(blob.begin(), blob.end()));
    zt::RunOptions o;
    o.program = os_self_path();
    // The variable tells the child where the blob is. Without it the child test skips, which is
    // what happens in an ordinary run.
    o.env["FIBER_SNAPSHOT_FILE"] = file.string();
    o.timeout_seconds = 30;
    // Reruns this same executable, filtered to the child test only.
    zt::RunResult r = zt::run_program({"--gtest_filter=FiberCrossProcessChild.*"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("[child] resumed at 7 8\n"), std::string::npos) << r.err;
    fiber_delete(f);
}

// Runs only as the second process of the test above.
TEST(FiberCrossProcessChild, LoadsTheSnapshotAndResumes) {
    const char* path = std::getenv("FIBER_SNAPSHOT_FILE");
    if (!path) GTEST_SKIP() << "run by FiberCrossProcess";
    std::string bytes = zt::read_file(path);
    ASSERT_FALSE(bytes.empty());
    g_thread = thread_record();
    Fiber* f = make_fiber(kCrossPlace, kCrossStack, tally_entry, 9);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fiber_snapshot_load(f, bytes.data(), bytes.size()), 0);
    // g_seen is cleared, so the printed values can come only from the counter restored in the
    // loaded stack.
    g_seen = 0;
    fiber_switch(f);
    int first = g_seen;
    fiber_switch(f);
    std::fprintf(stderr, "[child] resumed at %d %d\n", first, g_seen);
    fiber_delete(f);
}

}  // namespace
