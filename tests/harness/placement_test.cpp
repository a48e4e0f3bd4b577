// The placement record of the state files: the running executable's
// identity and place, the guard-value hash, and the reasons two records
// differ, in their order.
#include "runner/state/exe_identity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <string>
#include <vector>

#include "runner/frames/run_state.h"

namespace {

int a_function_of_this_program() { return 7; }

TEST(Placement, RecordOfThisProcess) {
    StatePlacement p = state_placement_make(0x3D0000010000, 0x3D0000110000, 0x3D0010000000);
    // The executable's image holds this program's code and data.
    uint64_t code = reinterpret_cast<uintptr_t>(&a_function_of_this_program);
    uint64_t data = reinterpret_cast<uintptr_t>(&run_guard_value);
    EXPECT_GE(code, p.load_address);
    EXPECT_LT(code - p.load_address, p.image_size);
    EXPECT_LT(data - p.load_address, p.image_size);
    // Linked with a build id, not position-independent: both fixed.
    EXPECT_NE(p.link_stamp, 0u);
    StatePlacement again = state_placement_make(0x3D0000010000, 0x3D0000110000, 0x3D0010000000);
    EXPECT_EQ(std::memcmp(&p, &again, sizeof p), 0);
    EXPECT_EQ(p.fiber_stack_low, 0x3D0000010000u);
    EXPECT_EQ(p.fiber_stack_high, 0x3D0000110000u);
    EXPECT_EQ(p.arena, 0x3D0010000000u);
    EXPECT_EQ(state_placement_mismatch(p, again), nullptr);
}

// The build id is found among a segment's notes; a note whose sizes run
// past the segment (sizes near 4 GiB included, which must not wrap when
// rounded up) ends the search without reading past it.
TEST(Placement, BuildIdNotesAreReadWithinTheirSegment) {
    auto note = [](uint32_t name_size, uint32_t desc_size, uint32_t type, const std::string& name,
                   const std::string& desc) {
        std::vector<uint8_t> bytes(12);
        std::memcpy(bytes.data(), &name_size, 4);
        std::memcpy(bytes.data() + 4, &desc_size, 4);
        std::memcpy(bytes.data() + 8, &type, 4);
        for (const std::string& part : {name, desc}) {
            bytes.insert(bytes.end(), part.begin(), part.end());
            while (bytes.size() % 4) bytes.push_back(0);
        }
        return bytes;
    };
    std::vector<uint8_t> notes = note(4, 4, 1, std::string("ABI", 4), "abcd");  // another note first
    std::vector<uint8_t> id = note(4, 8, NT_GNU_BUILD_ID, std::string("GNU", 4), "01234567");
    notes.insert(notes.end(), id.begin(), id.end());
    uint32_t hash = 0;
    ASSERT_TRUE(build_id_hash(notes.data(), notes.size(), &hash));
    EXPECT_NE(hash, 0u);
    EXPECT_FALSE(build_id_hash(notes.data(), notes.size() - 1, &hash));

    for (uint32_t huge : {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = note(4, huge, NT_GNU_BUILD_ID, std::string("GNU", 4), "01234567");
        EXPECT_FALSE(build_id_hash(bad.data(), bad.size(), &hash)) << huge;
        bad = note(huge, 8, NT_GNU_BUILD_ID, std::string("GNU", 4), "01234567");
        EXPECT_FALSE(build_id_hash(bad.data(), bad.size(), &hash)) << huge;
    }
}

TEST(Placement, GuardHashIsFnvOfTheValuesBytes) {
    uint64_t saved = run_guard_value;
    // FNV-1a 64 of the eight bytes 00 .. 00 and EF CD AB 00 00 00 00 00.
    run_guard_value = 0;
    EXPECT_EQ(state_placement_make(0, 0, 0).guard_hash, 0xa8c7f832281a39c5ull);
    run_guard_value = 0xABCDEF;
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : {0xEF, 0xCD, 0xAB, 0, 0, 0, 0, 0}) h = (h ^ b) * 0x100000001b3ull;
    EXPECT_EQ(state_placement_make(0, 0, 0).guard_hash, h);
    run_guard_value = saved;
}

TEST(Placement, MismatchReasonsInTheirOrder) {
    const StatePlacement base{0x11223344, 0x1000, 0x400000, 0x55, 0x3D0000010000, 0x3D0000110000, 0x3D0010000000};
    struct Case {
        void (*change)(StatePlacement&);
        const char* reason;
    };
    const Case cases[] = {
        {[](StatePlacement& p) { p.link_stamp ^= 1; }, "another executable saved it"},
        {[](StatePlacement& p) { p.image_size += 4096; }, "another executable saved it"},
        {[](StatePlacement& p) { p.load_address += 0x1000; },
         "the executable is loaded elsewhere (a runner copy with DYNAMICBASE cleared: zarn2check.py fixed_base)"},
        {[](StatePlacement& p) { p.guard_hash ^= 1; }, "another /GS cookie (ZARN2_GS_COOKIE: the same in both processes)"},
        {[](StatePlacement& p) { p.fiber_stack_low += 16; }, "the game's fiber stack is elsewhere"},
        {[](StatePlacement& p) { p.fiber_stack_high += 16; }, "the game's fiber stack is elsewhere"},
        {[](StatePlacement& p) { p.arena = 0x7f0000000000; }, "the arena is elsewhere"},
        // The first difference wins: load address before arena.
        {[](StatePlacement& p) { p.load_address = 0; p.arena = 0; },
         "the executable is loaded elsewhere (a runner copy with DYNAMICBASE cleared: zarn2check.py fixed_base)"},
        // A file cut right after its magic reads as an all-zero record.
        {[](StatePlacement& p) { p = StatePlacement{}; }, "another executable saved it"},
    };
    for (const Case& c : cases) {
        StatePlacement saved = base;
        c.change(saved);
        const char* reason = state_placement_mismatch(saved, base);
        ASSERT_NE(reason, nullptr) << c.reason;
        EXPECT_STREQ(reason, c.reason);
    }
}

}  // namespace
