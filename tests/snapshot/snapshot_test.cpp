/*
 * Tests the state registry, which groups memory ranges and save/load callbacks into named
 * sections, plus extra ranges and load hooks. A snapshot packs the sections back to back in
 * `data`, in the order each name was first registered, and keeps the extras apart. The serialized
 * blob is a 16-byte head (section count, extra byte count), one 16-byte offset/size entry per
 * section, then the extras, then the data. Parsing refuses any count, offset or size that does not
 * fit the blob. Restoring can skip one section by name and then runs the hooks in order; broken
 * snapshots and callbacks end the process with code 5.
 */
#include "runner/state/state_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A small registry: two range sections (one of them later given a second
// range under its name), a callback section between them, two extra ranges
// and two load hooks.
uint32_t alpha[4];
// Registered under "alpha" after beta, so the alpha section is 16 + 3 = 19 bytes, placed right
// after alpha's own 16.
uint8_t alpha_tail[3];
uint16_t beta[2];
uint64_t extra_a;
uint8_t extra_b[5];
uint8_t callback_state[6];
// Each load hook appends its digit, so the string shows how many restores ran the hooks and in
// what order.
std::string hook_calls;

// Follows the save protocol: a null dst asks for the byte count, a short capacity yields 0,
// otherwise the bytes are copied and counted.
uint64_t callback_save(void* dst, uint64_t capacity) {
    if (!dst) return sizeof callback_state;
    if (capacity < sizeof callback_state) return 0;
    std::memcpy(dst, callback_state, sizeof callback_state);
    return sizeof callback_state;
}
// Refuses any length but 6; the fatal test relies on this by shrinking cb's entry to 5 bytes.
int callback_load(const void* src, uint64_t bytes) {
    if (bytes != sizeof callback_state) return 0;
    std::memcpy(callback_state, src, bytes);
    return 1;
}
// A section that saves nothing: its bound is 0 and its load accepts only 0 bytes.
uint64_t empty_save(void*, uint64_t) { return 0; }
int empty_load(const void*, uint64_t bytes) { return bytes == 0; }
// Announces 4 bytes when asked for a bound but returns 0 when asked to save; the fatal test shows
// the registry then reports "its save failed".
uint64_t failing_save(void* dst, uint64_t) { return dst ? 0 : 4; }
int failing_load(const void*, uint64_t) { return 0; }

// Gives every seed distinct values. For seed 1: alpha[2] = 0x01010101 * 3 = 0x03030303, alpha_tail
// = 11, beta = {21, 22}, extra_a = 0x0102030405060708, extra_b = 31, callback_state = 41.
void fill(uint8_t seed) {
    for (int i = 0; i < 4; ++i) alpha[i] = 0x01010101u * (seed + i);
    std::memset(alpha_tail, seed + 10, sizeof alpha_tail);
    beta[0] = seed + 20;
    beta[1] = seed + 21;
    extra_a = 0x0102030405060708ull * seed;
    std::memset(extra_b, seed + 30, sizeof extra_b);
    std::memset(callback_state, seed + 40, sizeof callback_state);
}

class Registry : public testing::Test {
protected:
    // The registry is global, so each test starts from an empty one.
    void SetUp() override {
        state_registry_reset();
        hook_calls.clear();
    }
    // Registers the names in the order alpha, cb, beta, alpha; the repeated alpha adds a range to
    // the existing section instead of creating a fourth.
    static void register_all() {
        state_add_range("alpha", alpha, sizeof alpha);
        state_add_section("cb", callback_save, callback_load);
        state_add_range("beta", beta, sizeof beta);
        state_add_range("alpha", alpha_tail, sizeof alpha_tail);  // joins the first section
        state_add_extra(&extra_a, sizeof extra_a);
        state_add_extra(extra_b, sizeof extra_b);
        state_add_load_hook([] { hook_calls += "1"; });
        state_add_load_hook([] { hook_calls += "2"; });
    }
};

// Reads a little-endian 64-bit value starting at byte `at`.
uint64_t u64_at(const std::vector<uint8_t>& blob, size_t at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(blob[at + i]) << (8 * i);
    return v;
}

TEST_F(Registry, SectionsKeepTheOrderOfTheirFirstRegistration) {
    register_all();
    EXPECT_EQ(state_section_count(), 3u);
    EXPECT_EQ(state_section_names(), (std::vector<std::string>{"alpha", "cb", "beta"}));
    EXPECT_EQ(state_section_index("beta"), 2);
    EXPECT_EQ(state_section_index("Beta"), -1);
    EXPECT_EQ(state_section_index("alph"), -1);
    // Before any snapshot, every section reports 0 bytes, and the argument appears only as
    // "bytes".
    EXPECT_EQ(Snapshot_Json(30), "{\"sections\": [\"alpha\", \"cb\", \"beta\"], "
                                 "\"section_bytes\": {\"alpha\": 0, \"cb\": 0, \"beta\": 0}, \"bytes\": 30");
}

TEST_F(Registry, SnapshotSerialiseParseAndRestoreWithASkippedSection) {
    register_all();
    fill(1);
    Snapshot saved;
    state_snapshot(saved);
    ASSERT_EQ(saved.sections.size(), 3u);
    // Layout: alpha at 0 with 19 bytes, cb at 19 with 6, beta at 25 with 4, 29 in all; the extras
    // are 8 + 5 = 13 bytes.
    EXPECT_EQ(saved.sections[0].offset, 0u);
    EXPECT_EQ(saved.sections[0].size, 19u);
    EXPECT_EQ(saved.sections[1].offset, 19u);
    EXPECT_EQ(saved.sections[1].size, 6u);
    EXPECT_EQ(saved.sections[2].offset, 25u);
    EXPECT_EQ(saved.sections[2].size, 4u);
    EXPECT_EQ(saved.data.size(), 29u);
    EXPECT_EQ(saved.extra.size(), 13u);
    EXPECT_EQ(state_section_sizes(), (std::vector<uint64_t>{19, 6, 4}));
    EXPECT_EQ(Snapshot_Json(7), "{\"sections\": [\"alpha\", \"cb\", \"beta\"], "
                                "\"section_bytes\": {\"alpha\": 19, \"cb\": 6, \"beta\": 4}, \"bytes\": 7");

    std::vector<uint8_t> blob;
    state_serialize(saved, blob);
    // 16 (head) + 48 (three entries) + 13 (extras) + 29 (data) = 106 bytes.
    ASSERT_EQ(blob.size(), 16u + 3 * 16 + 13 + 29);
    EXPECT_EQ(u64_at(blob, 0), 3u);
    EXPECT_EQ(u64_at(blob, 8), 13u);
    // Entry i starts at 16 + 16 * i with its offset first and its size 8 bytes later, so the third
    // size is at 16 + 32 + 8.
    EXPECT_EQ(u64_at(blob, 16 + 16), 19u);  // second entry's offset
    EXPECT_EQ(u64_at(blob, 16 + 40), 4u);   // third entry's size
    // The table ends at 16 + 48 = 64, where the extras begin; the data follows at 77.
    EXPECT_EQ(u64_at(blob, 64), extra_a);   // the extra bytes come first
    EXPECT_EQ(0, std::memcmp(blob.data() + 64 + 13, alpha, sizeof alpha));
    EXPECT_EQ(0, std::memcmp(blob.data() + 64 + 13 + 16, alpha_tail, sizeof alpha_tail));

    Snapshot parsed;
    ASSERT_TRUE(state_parse(blob.data(), blob.size(), parsed));
    // Seed 7 changes every value, so each value that reads as seed 1 afterwards came from the
    // restore; beta stays at 7 + 20 = 27.
    fill(7);
    state_restore(parsed, "beta");
    EXPECT_EQ(alpha[2], 0x03030303u);
    EXPECT_EQ(alpha_tail[1], 11);
    EXPECT_EQ(callback_state[5], 41);
    EXPECT_EQ(beta[0], 27);  // skipped: left as it was
    EXPECT_EQ(extra_a, 0x0102030405060708ull);
    EXPECT_EQ(extra_b[4], 31);
    EXPECT_EQ(hook_calls, "12");

    // A name that matches no section skips nothing, so beta returns to 21 and the hooks run a
    // second time.
    state_restore(parsed, "no such section");
    EXPECT_EQ(beta[0], 21);
    EXPECT_EQ(hook_calls, "1212");

    // A second snapshot of the same shape reuses the snapshot's buffers.
    const uint8_t* data_before = saved.data.data();
    const uint8_t* extra_before = saved.extra.data();
    fill(3);
    state_snapshot(saved);
    EXPECT_EQ(saved.data.data(), data_before);
    EXPECT_EQ(saved.extra.data(), extra_before);
    EXPECT_EQ(saved.data[0], 3);

    // A caller can keep its own snapshot from counting as the latest.
    state_set_section_sizes({1, 2, 3});
    EXPECT_EQ(state_section_sizes(), (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(Registry, ACallbackSectionMayBeEmpty) {
    state_add_section("empty", empty_save, empty_load);
    state_add_range("after", beta, sizeof beta);
    fill(2);
    Snapshot s;
    state_snapshot(s);
    ASSERT_EQ(s.sections.size(), 2u);
    EXPECT_EQ(s.sections[0].size, 0u);
    EXPECT_EQ(s.sections[1].offset, 0u);
    fill(5);
    state_restore(s, nullptr);
    // 23 = seed 2 + 21, restored through a section whose offset is 0 because the empty section
    // before it takes no bytes.
    EXPECT_EQ(beta[1], 23);
}

TEST_F(Registry, AnEmptyRegistryMakesABlobOfItsHeadAndExtras) {
    Snapshot s;
    state_snapshot(s);
    EXPECT_TRUE(s.sections.empty());
    EXPECT_TRUE(s.data.empty());
    std::vector<uint8_t> blob;
    state_serialize(s, blob);
    // With no sections and no extras, both head counts are zero.
    EXPECT_EQ(blob, std::vector<uint8_t>(16, 0));

    state_add_extra(extra_b, sizeof extra_b);
    state_snapshot(s);
    state_serialize(s, blob);
    EXPECT_EQ(blob.size(), 16u + 5);
    EXPECT_EQ(u64_at(blob, 8), 5u);
}

// Blob edge cases: a hand-made blob of a given length with its head and
// table entries written, everything else filler.
struct BlobSpec {
    // n is the section count and e the extra byte count written in the head; entries are (offset,
    // size) pairs; length is the whole blob.
    uint64_t n, e;
    std::vector<std::pair<uint64_t, uint64_t>> entries;
    size_t length;
};

// Fills with 0xAB and writes each field little-endian; a field that runs past `length` is cut
// short, which is how "a table past the end" is built.
std::vector<uint8_t> make_blob(const BlobSpec& spec) {
    std::vector<uint8_t> blob(spec.length, 0xAB);
    auto put = [&](size_t at, uint64_t v) {
        for (int i = 0; i < 8 && at + i < blob.size(); ++i) blob[at + i] = uint8_t(v >> (8 * i));
    };
    put(0, spec.n);
    put(8, spec.e);
    for (size_t i = 0; i < spec.entries.size(); ++i) {
        put(16 + 16 * i, spec.entries[i].first);
        put(24 + 16 * i, spec.entries[i].second);
    }
    return blob;
}

TEST(SnapshotBlob, ParseChecksEveryCountOffsetAndSizeAgainstTheBlob) {
    std::vector<std::pair<uint64_t, uint64_t>> sixty_four(64, {0, 10});
    std::vector<std::pair<uint64_t, uint64_t>> sixty_five(65, {0, 0});
    struct Case {
        const char* what;
        BlobSpec spec;
        bool ok;
    };
    // For example, "an entry ending at the data's end" has 61 bytes: 16 + 32 for head and table, 3
    // extras, 10 data bytes; {4, 6} ends at 10 and is accepted, {4, 7} ends at 11 and is refused.
    // 64 sections are accepted, 65 are not.
    const Case cases[] = {
        {"the bare head", {0, 0, {}, 16}, true},
        {"64 sections in range", {64, 0, sixty_four, 16 + 64 * 16 + 10}, true},
        {"65 sections", {65, 0, sixty_five, 16 + 65 * 16 + 10}, false},
        {"an entry ending at the data's end", {2, 3, {{0, 4}, {4, 6}}, 16 + 32 + 3 + 10}, true},
        {"an entry one byte further", {2, 3, {{0, 4}, {4, 7}}, 16 + 32 + 3 + 10}, false},
        {"an entry past the data", {1, 0, {{11, 0}}, 16 + 16 + 10}, false},
        {"an offset that wraps around", {1, 0, {{~0ull, 2}}, 16 + 16 + 10}, false},
        {"a size that wraps around", {1, 0, {{2, ~0ull}}, 16 + 16 + 10}, false},
        {"extras one byte past the end", {1, 40, {{0, 0}}, 16 + 16 + 39}, false},
        {"extras of 2^64 - 1 bytes", {0, ~0ull, {}, 24}, false},
        {"a table past the end", {4, 0, {{0, 0}}, 16 + 16}, false},
        {"a count near 2^64", {~0ull, 0, {}, 16}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = make_blob(c.spec);
        Snapshot s;
        EXPECT_EQ(state_parse(blob.data(), blob.size(), s), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(s.sections.size(), c.spec.n) << c.what;
            EXPECT_EQ(s.extra.size(), c.spec.e) << c.what;
            // Whatever follows the head, the table and the extras is data.
            EXPECT_EQ(s.data.size(), c.spec.length - 16 - 16 * c.spec.n - c.spec.e) << c.what;
        }
    }
    // Fewer than 16 bytes cannot hold the head, and a null pointer is refused even with a length
    // of 16.
    std::vector<uint8_t> fifteen(15, 0);
    Snapshot s;
    EXPECT_FALSE(state_parse(fifteen.data(), fifteen.size(), s));
    EXPECT_FALSE(state_parse(nullptr, 16, s));
}

TEST_F(Registry, ATruncatedOrCorruptedBlobIsRefused) {
    register_all();
    fill(4);
    Snapshot saved;
    state_snapshot(saved);
    std::vector<uint8_t> blob;
    state_serialize(saved, blob);
    Snapshot s;
    ASSERT_TRUE(state_parse(blob.data(), blob.size(), s));
    // The last section ends exactly at the end: one byte less cuts into it.
    EXPECT_FALSE(state_parse(blob.data(), blob.size() - 1, s));
    std::vector<uint8_t> bad = blob;
    // Raises the extra count from 13 to 255, more than the 42 bytes left after the table.
    bad[8] = 0xFF;  // the extra count
    EXPECT_FALSE(state_parse(bad.data(), bad.size(), s));
    bad = blob;
    // Raises cb's size from 6 to 64, so 19 + 64 runs past the 29 data bytes.
    bad[16 + 16 + 8] = 0x40;  // the second entry's size
    EXPECT_FALSE(state_parse(bad.data(), bad.size(), s));
}

TEST(SnapshotDigest, Sha1HexIsFortyLowerCaseDigits) {
    auto bytes = [](const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); };
    // The digest of an empty input, a one-block input and a two-block input must each be forty
    // lower-case hex digits.
    EXPECT_EQ(Snapshot_Sha1Hex({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Snapshot_Sha1Hex(bytes("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Snapshot_Sha1Hex(bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

// Fatal reports: "[native] state: ..." and exit code 5.  A snapshot that
// does not fit is refused before anything is copied: the exit work below
// shows alpha as it was.
void show_alpha() { std::fprintf(stderr, "alpha[0]=%u\n", alpha[0]); }

TEST_F(Registry, BrokenSnapshotsAndCallbacksAreFatal) {
    // The death tests run in child processes; after its message, each child's atexit handler
    // prints alpha[0], showing how far the restore got.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    register_all();
    fill(1);
    Snapshot good;
    state_snapshot(good);

    struct Case {
        const char* what;
        void (*spoil)(Snapshot&);
        const char* message;
    };
    // Each spoil breaks one check: the section count, beta's range size, the extra size, beta's
    // end (26 + 4 = 30 > 29), and cb's callback, given 5 bytes.
    const Case cases[] = {
        {"a section fewer", [](Snapshot& s) { s.sections.pop_back(); }, "a snapshot of 2 sections for 3"},
        {"a range section of another size",
         [](Snapshot& s) { s.sections[2].size = 3; }, "section beta: a snapshot of 3 bytes for 4"},
        {"extra bytes of another size", [](Snapshot& s) { s.extra.push_back(0); },
         "a snapshot of 14 extra bytes for 13"},
        {"an entry outside the data", [](Snapshot& s) { s.sections[2].offset = 26; },
         "section beta: its 4 bytes at 26 lie outside the snapshot's 29"},
        {"a callback that refuses its bytes", [](Snapshot& s) { s.sections[1].size = 5; },
         "section cb: its load failed"},
    };
    for (const Case& c : cases) {
        Snapshot spoiled = good;
        c.spoil(spoiled);
        std::string pattern = std::string("^\\[native\\] state: ") + c.message + "\nalpha\\[0\\]=";
        // Only the callback's refusal comes after alpha was restored.
        pattern += std::strstr(c.message, "load failed") ? "16843009\n" : "117901063\n";
        EXPECT_EXIT(
            {
                fill(7);
                std::atexit(show_alpha);
                state_restore(spoiled, nullptr);
            },
            testing::ExitedWithCode(5), pattern)
            << c.what;
    }
    // A save that fails while a snapshot is taken is fatal.
    EXPECT_EXIT(
        {
            state_add_section("bad", failing_save, failing_load);
            Snapshot s;
            state_snapshot(s);
        },
        testing::ExitedWithCode(5), "^\\[native\\] state: section bad: its save failed\n");
    // The three sections already registered plus s0 to s60 make 64; re-adding s60 creates nothing,
    // so the next new name would be the 65th.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 61; ++i) state_add_range(("s" + std::to_string(i)).c_str(), beta, 2);
            state_add_range("s60", beta, 2);  // known: not a new section
            state_add_range("one too many", beta, 2);
        },
        testing::ExitedWithCode(5), "^\\[native\\] state: section one too many: the registry holds at most 64");
}

}  // namespace
