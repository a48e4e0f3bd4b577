// The named call-site helpers build their records in order and call the
// routine whose address they are given or read.  A spy routine's thunk
// records what arrives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "runtime/arg_record.h"
#include "runtime/cpu_context.h"
#include "runtime/memory.h"
#include "runtime/routine_table.h"
#include "tests/support/game_memory.h"
#include "tests/support/routine_harness.h"

using zn::ArgRecord;

namespace {

// Filled by the spy thunk with the records it was handed; the loop clears it before each call, so
// a call that never reaches a thunk leaves it empty and fails the size check.
std::vector<ArgRecord> seen;
// The stack pointer as the thunk saw it, compared later with the frame the helper should have
// pushed.
uint32_t a7_seen;

// Copies the N records it is given and returns 0x5A5A0000 + N, so the result names the row that
// ran: a four-parameter call returns 0x5A5A0004.
template <int N>
uint32_t spy_thunk(const ArgRecord* records) {
    seen.assign(records, records + N);
    a7_seen = zn::cpu.a7;
    return 0x5A5A0000u + N;
}
// A distinct empty function per N, so each row holds its own function pointers.
template <int N>
void spy_function() {}

constexpr uint32_t kSpy = 0x300000;  // + 0x10 x parameter count

// One row per parameter count the helpers below use (1, 4, 5 and 6), each at kSpy plus 0x10 times
// its count and paired with the thunk that copies that many records.
const zn::RoutineRow spy_rows[] = {
    {kSpy + 0x10, 1, spy_function<10>, spy_function<11>, spy_thunk<1>, nullptr},
    {kSpy + 0x40, 4, spy_function<40>, spy_function<41>, spy_thunk<4>, nullptr},
    {kSpy + 0x50, 5, spy_function<50>, spy_function<51>, spy_thunk<5>, nullptr},
    {kSpy + 0x60, 6, spy_function<60>, spy_function<61>, spy_thunk<6>, nullptr},
};
const zn::RoutineModule spy_module = {"spy", spy_rows, 4, nullptr, 0};

struct Expected {
    uint32_t value;
    const void* host;
    uint32_t size;
};

TEST(CallSites, HelpersBuildTheirRecordsInOrder) {
    zt::reset_game_memory();
    zt::use_routines({&spy_module});
    // Host objects: the records report 188 for the player array, and for object the size the
    // helper gives (108 from call_stored_5, 140 from the others), not the array's length.
    uint8_t player[188];
    uint8_t object[140];
    uint8_t record10[10];
    // A work-RAM long from which call_stored_* reads the routine address each case puts there.
    uint8_t* slot = zn::host(0x00FF0040);
    uint8_t* in_ram = zn::host(0xFFFF0100);
    // call_addr_5 gets pointers to these two longs, and its records carry the longs' contents, not
    // their addresses.
    zn::store32(zn::host(0x00FF0050), 0x11112222);
    zn::store32(zn::host(0x00FF0054), 0x33334444);

    struct Case {
        const char* what;
        uint32_t slot_value;  // routine address stored in the slot
        std::function<uint32_t()> call;
        std::vector<Expected> records;
    } cases[] = {
        {"stored_1, a host player record", 0xFF300010,  // the top byte is ignored
         [&] { return zn::call_stored_1(slot, player); },
         {{0, player, 188}}},
        {"stored_1, an object in work RAM", kSpy + 0x10,
         [&] { return zn::call_stored_1(slot, in_ram); },
         {{0xFFFF0100, nullptr, 0}}},
        {"stored_4", kSpy + 0x40,
         [&] { return zn::call_stored_4(slot, player, 1, 0xFFFFFFFF, 3); },
         {{0, player, 188}, {1, nullptr, 0}, {0xFFFFFFFF, nullptr, 0}, {3, nullptr, 0}}},
        {"stored_5", kSpy + 0x50,
         [&] { return zn::call_stored_5(slot, object, 1, 2, 3, 4); },
         {{0, object, 108}, {1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}, {4, nullptr, 0}}},
        {"stored_6, a player record", kSpy + 0x60,
         [&] { return zn::call_stored_6(slot, player, 1, 2, 3, 4, 5); },
         {{0, player, 188}, {1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}, {4, nullptr, 0}, {5, nullptr, 0}}},
        {"stored_6, a 140-byte object", kSpy + 0x60,
         [&] { return zn::call_stored_6(slot, object, 1, 2, 3, 4, 5, 140); },
         {{0, object, 140}, {1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}, {4, nullptr, 0}, {5, nullptr, 0}}},
        {"addr_1", 0,
         [&] { return zn::call_addr_1(kSpy + 0x10, player); },
         {{0, player, 188}}},
        {"addr_5", 0,
         [&] {
             return zn::call_addr_5(kSpy + 0x50, 7, record10, zn::host(0x00FF0050), zn::host(0x00FF0054), 9);
         },
         {{7, nullptr, 0}, {0, record10, 10}, {0x11112222, nullptr, 0}, {0x33334444, nullptr, 0}, {9, nullptr, 0}}},
        {"addr_6", 0,
         [&] { return zn::call_addr_6(kSpy + 0x60, object, 1, 2, 3, -1, -2); },
         {{0, object, 140}, {1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}, {0xFFFFFFFF, nullptr, 0},
          {0xFFFFFFFE, nullptr, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call_addr_* cases store 0 here, as they take the routine address as an argument.
        zn::store32(slot, c.slot_value);
        zn::cpu.a7 = 0x00FFFE00;
        seen.clear();
        uint32_t result = c.call();
        EXPECT_EQ(result, 0x5A5A0000u + c.records.size());
        ASSERT_EQ(seen.size(), c.records.size());
        // The frame is 4 bytes plus 4 per record plus each host copy's size; stored_1 with the
        // player gives 4 + 4 + 188 = 196, so the thunk should see 0x00FFFE00 - 196 = 0x00FFFD3C.
        uint32_t frame = 4 + 4 * static_cast<uint32_t>(c.records.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].value, c.records[i].value) << "record " << i;
            EXPECT_EQ(seen[i].host, c.records[i].host) << "record " << i;
            EXPECT_EQ(seen[i].size, c.records[i].size) << "record " << i;
            frame += c.records[i].size;
        }
        EXPECT_EQ(a7_seen, 0x00FFFE00u - frame);
        // The helper must give back the stack pointer it found.
        EXPECT_EQ(zn::cpu.a7, 0x00FFFE00u);
    }
}

}  // namespace
