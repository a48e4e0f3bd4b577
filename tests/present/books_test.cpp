// The presenter's books: picture hashes, present-log and flip-scan rows, the
// search for the first flip that changes a gameplay picture, the render-time
// statistics, and the "present" state with its backup.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "oslayer/whole_file.h"
#include "platform/present.h"
#include "runner/harness/output_files.h"
#include "runner/options/options.h"
#include "tests/present/present_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/json.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pt::PresentTest;

std::string read_back(FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

TEST(PresentHash, FnvOverEachRowsBytesInMemoryOrder) {
    // All black: 286,720 bytes of 00 00 00 FF (blue, green, red, alpha).
    std::vector<uint32_t> black(512 * 224, 0xFF000000u);
    uint64_t expect = 0xCBF29CE484222325ull;
    for (int i = 0; i < 320 * 224 * 4; ++i) {
        expect ^= (i % 4 == 3) ? 0xFFu : 0x00u;
        expect *= 0x100000001B3ull;
    }
    EXPECT_EQ(present_hash_frame(black.data(), 512, 320, 224), expect);
    // Only the rows' first `width` pixels count, not what lies between rows.
    for (int y = 0; y < 224; ++y) std::fill_n(black.begin() + y * 512 + 320, 192, 0x12345678u);
    EXPECT_EQ(present_hash_frame(black.data(), 512, 320, 224), expect);
    EXPECT_EQ(present_hash_frame(black.data(), 512, 0, 224), 0xCBF29CE484222325ull);
    black[5] = 0xFF000001u;
    EXPECT_NE(present_hash_frame(black.data(), 512, 320, 224), expect);
}

TEST_F(PresentTest, LogRowsCountersAndFlipScanRows) {
    FILE* log = std::tmpfile();
    ASSERT_EQ(present_swap_log(log), nullptr);
    present_log_row(7, 7 * 16688.9, 1, 1, 0xABCull);
    present_log_row(8, 125166.75, 0, 0, 0x1234567890ABCDEFull);

    FILE* scan = std::tmpfile();
    present_set_scan(scan, 40);
    present_log_row(41, 684244.9, 1, 1, 0xFFull);
    present_set_scan(nullptr, 0);

    EXPECT_EQ(read_back(log), "7,116822.3,1,1,0000000000000ABC\n8,125166.8,0,0,1234567890ABCDEF\n");
    EXPECT_EQ(read_back(scan), "40,41,684244.9,1,1,00000000000000FF\n");
    std::fclose(scan);
    // The flip-scan row counts nothing; rows outside scans count frames and finals.
    const std::string json = present_stats_json();
    EXPECT_NE(json.find("\"frames\": 2, \"whole\": 1,"), std::string::npos) << json;
}

TEST_F(PresentTest, AnUnwritablePresentLogEndsTheProgramWithTwo) {
    EXPECT_EXIT(present_open_log("/nonexistent-folder/present.csv"), ::testing::ExitedWithCode(2),
                "\\[native\\] cannot write the present log /nonexistent-folder/present.csv");
}

// Its rows are checked as every row file's are: once the buffer has to go
// to a full disk, the run ends with 2 and says which file.
TEST_F(PresentTest, APresentLogRowThatCannotBeWrittenEndsTheProgramWithTwo) {
    EXPECT_EXIT(
        {
            present_open_log("/dev/full");
            for (uint64_t f = 1; f <= 100000; ++f) present_log_row(f, double(f) * 16688.9, 1, 1, f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(2), ::testing::Eq("[native] cannot write /dev/full: No space left on device\n"));
}

TEST_F(PresentTest, OpenedLogStartsWithItsHeader) {
    zt::TempDir dir;
    const std::string path = (dir / "present.csv").string();
    present_open_log(path.c_str());
    present_log_row(1, 16688.9, 1, 0, 0);
    harness_close(present_swap_log(nullptr));
    EXPECT_EQ(zt::read_file(path), "sync,t_us,whole,gameplay,fb_fnv1a64\n1,16688.9,1,0,0000000000000000\n");
}

// The runner's order: before each main frame f runs, the flip run of f
// (frames f to f + L) when f lies in the scan range and no result is known,
// then the main run's row of frame f.
uint64_t run_search(uint64_t lo, uint64_t hi, uint64_t length, uint64_t frames,
                    const std::function<uint64_t(uint64_t flip, uint64_t frame)>& hash,
                    const std::function<int(uint64_t frame)>& gameplay) {
    present_flip_scan_first(length);
    FILE* scan = std::tmpfile();
    for (uint64_t f = 1; f <= frames; ++f) {
        if (f >= lo && f < hi && present_first_diff_sync() == 0) {
            present_set_scan(scan, f);
            for (uint64_t g = f; g <= f + length; ++g) present_log_row(g, 0, 1, gameplay(g), hash(f, g));
            present_set_scan(nullptr, 0);
        }
        present_log_row(f, 0, 1, gameplay(f), hash(0, f));
    }
    std::fclose(scan);
    return present_first_diff_sync();
}

TEST_F(PresentTest, FlipScanFindsTheFirstFlipThatChangesAGameplayPicture) {
    // Flipping at frame F changes the picture from F + 2 on; the baseline
    // is gameplay from frame 20, so the flips of frames 10-19 change only
    // pictures whose flip frame was not gameplay and are passed over.
    auto hash = [](uint64_t flip, uint64_t frame) { return flip && frame >= flip + 2 ? 0xF00 + frame : frame; };
    auto gameplay = [](uint64_t frame) { return frame >= 20 ? 1 : 0; };
    EXPECT_EQ(run_search(10, 60, 4, 80, hash, gameplay), 20u);
}

TEST_F(PresentTest, FlipScanWithoutAnyChangeGivesNoResult) {
    auto same = [](uint64_t, uint64_t frame) { return frame * 3; };
    EXPECT_EQ(run_search(5, 30, 4, 50, same, [](uint64_t) { return 1; }), 0u);
    // A change that only shows after the run's window is not the run's.
    present_books_clear();
    auto late = [](uint64_t flip, uint64_t frame) { return flip && frame > flip + 4 ? 1 : frame * 3; };
    EXPECT_EQ(run_search(5, 30, 4, 50, late, [](uint64_t) { return 1; }), 0u);
}

TEST_F(PresentTest, RenderTimePercentileAndStatisticsJson) {
    struct Case {
        int n;
        size_t index;
    };
    for (const Case& c : {Case{1, 0}, Case{100, 98}, Case{1000, 989}}) {
        present_books_clear();
        std::vector<uint32_t> values(static_cast<size_t>(c.n));
        std::iota(values.begin(), values.end(), 500u);
        std::vector<uint32_t> shuffled = values;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(c.n));
        for (uint32_t v : shuffled) present_add_render_us(v + 0.75);  // truncated
        EXPECT_EQ(present_render_p99(), values[c.index]) << c.n;
    }
    present_books_clear();
    present_add_render_us(-3);  // a negative time counts as 0
    EXPECT_EQ(present_live.render_us, std::vector<uint32_t>{0});

    present_books_clear();
    present_live.counters = {9, 4, 100, 60, 1, 2, 3, 4, 5, 6};
    present_add_render_us(250);
    opt_high_fps = 144;
    const std::string json = present_stats_json();
    EXPECT_EQ(json,
              "{\"hz\": 144, \"frames\": 9, \"whole\": 4, \"sprites\": 100, \"sprites_matched\": 60, "
              "\"render_us_p99\": 250, \"unmatched\": {\"no_owner\": 2, \"new\": 3, \"size\": 4, \"snap\": 5}, "
              "\"fallback_per_logic_frame\": 6}");
    zt::JsonValue tree;
    std::string error;
    EXPECT_TRUE(zt::json_parse(json, &tree, &error)) << error;
    opt_high_fps = 0;
    EXPECT_EQ(present_stats_json().rfind("{\"hz\": 60,", 0), 0u);
}

TEST_F(PresentTest, RenderTimesAreKeptOnlyWhileSomethingUsesThem) {
    opt_high_fps = 0;
    present_add_render_us(100);  // no high_fps, no present log
    FILE* log = std::tmpfile();
    present_swap_log(log);
    present_add_render_us(200);
    FILE* scan = std::tmpfile();
    present_set_scan(scan, 3);
    present_add_render_us(300);  // a flip-scan run's render
    present_set_scan(nullptr, 0);
    std::fclose(scan);
    EXPECT_EQ(present_live.render_us, std::vector<uint32_t>{200});
}

TEST_F(PresentTest, RenderTimeFileIsRawWordsAndAFailureIsReported) {
    zt::TempDir dir;
    present_add_render_us(17);
    present_add_render_us(70000);
    const std::string path = (dir / "render.bin").string();
    ASSERT_TRUE(present_write_render_us(path.c_str()));
    const std::string bytes = zt::read_file(path);
    ASSERT_EQ(bytes.size(), 8u);
    uint32_t words[2];
    std::memcpy(words, bytes.data(), 8);
    EXPECT_EQ(words[0], 17u);
    EXPECT_EQ(words[1], 70000u);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(present_write_render_us(dir.path().c_str()));  // a folder
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[native] cannot write ZARN2_RENDER_US " + dir.path().string() + ": Is a directory\n");
}

// os_replace_file in a child whose files may not grow past `limit`
// bytes: a write past it fails ("File too large") as one onto a disk that
// has filled does.  Its result; -1 when it did not end by itself.
int write_limited(const fs::path& path, const std::string& bytes, uint64_t limit) {
    return zt::run_with_file_size_limit(limit,
                                        [&] { return os_replace_file(path.c_str(), bytes.data(), bytes.size()); });
}

// A file's permissions, in octal.
std::string permissions_of(const fs::path& path) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(fs::status(path).permissions()));
    return text;
}

// A write that fails leaves a good file at the path, or at the end of a
// link at the path, whole and as it was, and no temporary beside it; one
// that succeeds replaces the file, which keeps its permissions, and the
// link stays a link.
TEST(PresentWriteFile, AFailedWriteKeepsTheOlderFileWholeWhereverThePathLeads) {
    const std::string good(200000, 'g'), fresh(300000, 'n');
    for (const bool through_link : {false, true}) {
        SCOPED_TRACE(through_link ? "a link to the file" : "the file at the path");
        zt::TempDir dir;
        const fs::path file = dir.write("good.bmp", good);
        fs::permissions(file, fs::perms(0640));
        const fs::path path = through_link ? dir / "link.bmp" : file;
        if (through_link) fs::create_symlink("good.bmp", path);
        const std::vector<std::string> names = zt::names_in(dir.path());

        const int error = write_limited(path, fresh, 64 * 1024);
        EXPECT_STREQ(std::strerror(error), "File too large");
        EXPECT_TRUE(zt::read_file(file) == good) << "the older file is cut: " << zt::read_file(file).size();
        EXPECT_EQ(fs::is_symlink(path), through_link);
        EXPECT_EQ(zt::names_in(dir.path()), names) << "a file is gone or left";

        ASSERT_EQ(os_replace_file(path.c_str(), fresh.data(), fresh.size()), 0);
        EXPECT_TRUE(zt::read_file(file) == fresh);
        EXPECT_EQ(fs::is_symlink(path), through_link);
        EXPECT_EQ(permissions_of(file), "0640");
        EXPECT_EQ(zt::names_in(dir.path()), names);
    }
}

// The file a link leads to, through a chain of relative and absolute links,
// is the one written; a dangling link's file is made, with the permissions
// a plain create gives, and a link loop is refused with its reason.  A
// link called like a temporary beside the file is the user's: it stays,
// and what it leads to is not written.
TEST(PresentWriteFile, LinksLeadToTheFileWrittenAndAreKept) {
    zt::TempDir dir;
    const mode_t mask = umask(0);
    umask(mask);
    const std::string bytes = "picture";
    const fs::path end = dir.write("sub/end.bin", "older");
    fs::permissions(end, fs::perms(0600));
    fs::create_symlink(end, dir / "sub/middle.bin");
    fs::create_symlink("sub/middle.bin", dir / "first.bin");
    const fs::path outside = dir.write("outside.txt", "not the picture's");
    fs::create_symlink(outside, dir / "sub/end.bin.tmp");
    ASSERT_EQ(os_replace_file((dir / "first.bin").c_str(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(zt::read_file(end), bytes);
    EXPECT_EQ(permissions_of(end), "0600");
    EXPECT_TRUE(fs::is_symlink(dir / "first.bin"));
    EXPECT_TRUE(fs::is_symlink(dir / "sub/middle.bin"));
    EXPECT_EQ(zt::read_file(outside), "not the picture's");
    EXPECT_TRUE(fs::is_symlink(dir / "sub/end.bin.tmp"));

    fs::create_symlink("sub/made.bin", dir / "dangling.bin");
    ASSERT_EQ(os_replace_file((dir / "dangling.bin").c_str(), bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.bin"));
    EXPECT_EQ(zt::read_file(dir / "sub/made.bin"), bytes);
    char plain[8];
    std::snprintf(plain, sizeof plain, "%04o", unsigned(0666 & ~mask));
    EXPECT_EQ(permissions_of(dir / "sub/made.bin"), plain);

    fs::create_symlink("loop.bin", dir / "loop.bin");
    EXPECT_STREQ(std::strerror(os_replace_file((dir / "loop.bin").c_str(), bytes.data(), bytes.size())),
                 "Too many levels of symbolic links");
    EXPECT_EQ(zt::names_in(dir.path()), (std::vector<std::string>{"dangling.bin", "first.bin", "loop.bin",
                                                               "outside.txt", "sub"}));
    EXPECT_EQ(zt::names_in(dir / "sub"),
              (std::vector<std::string>{"end.bin", "end.bin.tmp", "made.bin", "middle.bin"}));
}

// The temporary file is the write's own: a file of the user's called as a
// temporary might be ("NAME.tmp") is never removed or replaced, whether
// the write succeeds or the disk fills, and a name as long as the system
// takes, which can be written in place, can be written whole.
TEST(PresentWriteFile, NoFileButTheOneWrittenIsTouched) {
    zt::TempDir dir;
    const std::string good(200000, 'g'), fresh(300000, 'n');
    const fs::path file = dir.write("shot.bmp", good);
    const fs::path users = dir.write("shot.bmp.tmp", "the user's own");
    const std::vector<std::string> names = zt::names_in(dir.path());
    EXPECT_STREQ(std::strerror(write_limited(file, fresh, 64 * 1024)), "File too large");
    EXPECT_TRUE(zt::read_file(file) == good);
    EXPECT_EQ(zt::read_file(users), "the user's own");
    EXPECT_EQ(zt::names_in(dir.path()), names);
    ASSERT_EQ(os_replace_file(file.c_str(), fresh.data(), fresh.size()), 0);
    EXPECT_TRUE(zt::read_file(file) == fresh);
    EXPECT_EQ(zt::read_file(users), "the user's own");
    EXPECT_EQ(zt::names_in(dir.path()), names);

    const std::string longest(NAME_MAX, 'l');
    ASSERT_EQ(os_replace_file((dir / longest).c_str(), fresh.data(), fresh.size()), 0);
    EXPECT_TRUE(zt::read_file(dir / longest) == fresh);
    EXPECT_EQ(zt::names_in(dir.path()).size(), names.size() + 1);
}

// Two writers of one path at once: each ends with its own whole file in
// place (the later rename wins) or its own reason, never with the other's
// temporary file taken or removed; the path ends whole, nothing is left.
TEST(PresentWriteFile, TwoWritersOfOnePathEachWriteTheirOwnFile) {
    zt::TempDir dir;
    const fs::path path = dir / "render.bin";
    const std::string first(1 << 20, '1'), second(1 << 20, '2');
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> ready{0};
        int results[2] = {-1, -1};
        auto writer = [&](int which, const std::string& bytes) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            results[which] = os_replace_file(path.c_str(), bytes.data(), bytes.size());
        };
        std::thread a(writer, 0, std::cref(first)), b(writer, 1, std::cref(second));
        a.join();
        b.join();
        EXPECT_STREQ(std::strerror(results[0]), std::strerror(0));
        EXPECT_STREQ(std::strerror(results[1]), std::strerror(0));
        const std::string there = zt::read_file(path);
        EXPECT_TRUE(there == first || there == second) << there.size();
        EXPECT_EQ(zt::names_in(dir.path()), (std::vector<std::string>{"render.bin"}));
    }
}

// A presenter state with something in every part.
void fill_state() {
    PresentState& s = present_live;
    s.marks[0] = {{0x1111, 3, 0, 0, 0, 0}, {0, 4, 0, 0x2222, -5, 7}};
    s.marks[2] = {{0x3333, -1, 0, 0, 0, 0}};
    s.owners[1][7] = {0x44, 2, 0, 0x55, 10, -20};
    s.prev_owners[2][159] = {0x66, 1, 0, 0, 3, 4};
    for (size_t i = 0; i < VdpSnapshot::kSize; ++i) {
        s.prev.bytes[i] = static_cast<uint8_t>(i * 7);
        s.cur.bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    s.counters = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    s.lag_frames = 42;
    s.render_us = {5, 6, 7};
    s.gameplay = 1;
}

std::vector<uint8_t> saved_state() {
    std::vector<uint8_t> bytes;
    present_save_state(bytes);
    return bytes;
}

TEST_F(PresentTest, StateRoundTripsAndMalformedBlobsAreRefused) {
    fill_state();
    const std::vector<uint8_t> blob = saved_state();
    ASSERT_EQ(blob.size(), 3 * 8 + 3 * 32 + 2 * 15360 + 2 * 5600 + 80 + 8 + 8 + 3 * 4 + 1u);

    present_live = PresentState{};
    ASSERT_TRUE(present_load_state(blob.data(), blob.size()));
    EXPECT_EQ(saved_state(), blob);
    EXPECT_EQ(present_lag_frames(), 42u);

    // One byte more, the gameplay byte missing, a mark count near 2^64 or
    // one whose size wraps to 0: refused, the live state untouched.
    std::vector<uint8_t> longer = blob;
    longer.push_back(0);
    std::vector<uint8_t> huge = blob, wraps = blob;
    const uint64_t counts[2] = {std::numeric_limits<uint64_t>::max() - 1, uint64_t{1} << 59};
    std::memcpy(huge.data(), &counts[0], 8);
    std::memcpy(wraps.data(), &counts[1], 8);
    present_live.lag_frames = 99;
    const std::vector<uint8_t> before = saved_state();
    for (const auto* bad : {&longer, &huge, &wraps}) {
        EXPECT_FALSE(present_load_state(bad->data(), bad->size()));
        EXPECT_EQ(saved_state(), before);
    }
    EXPECT_FALSE(present_load_state(blob.data(), blob.size() - 1));
    EXPECT_FALSE(present_load_state(nullptr, 0));
    EXPECT_EQ(saved_state(), before);
}

// A mark's slot is -1 or a list entry up to the 160-entry list's sink: a
// crafted one outside would stall the owner pass (or overflow it), so the
// blob is refused whole and the live state stays as it was.
TEST_F(PresentTest, AMarkSlotOutsideTheListsRefusesTheBlob) {
    fill_state();
    const std::vector<uint8_t> blob = saved_state();
    constexpr size_t kFirstSlot = 8 + 8;  // the count, then the first mark's owner key
    for (int32_t slot : {-1, 0, 160, INT32_MIN, -2, 161, INT32_MAX}) {
        SCOPED_TRACE(slot);
        std::vector<uint8_t> crafted = blob;
        std::memcpy(crafted.data() + kFirstSlot, &slot, 4);
        present_live = PresentState{};
        present_live.lag_frames = 99;
        const bool in_range = slot >= -1 && slot <= 160;
        EXPECT_EQ(present_load_state(crafted.data(), crafted.size()), in_range);
        EXPECT_EQ(present_lag_frames(), in_range ? 42u : 99u);
    }
}

TEST_F(PresentTest, ReadVectorsCheckTheCountWithoutOverflow) {
    struct Case {
        uint64_t count;
        size_t extra;  // bytes after the count
        bool ok;
    };
    for (const Case& c : {Case{2, 64, true}, Case{2, 63, false}, Case{0, 0, true}, Case{uint64_t{1} << 59, 0, false},
                          Case{~uint64_t{0}, 32, false}}) {
        std::vector<uint8_t> bytes(8 + c.extra, 0);  // marks of slot 0
        std::memcpy(bytes.data(), &c.count, 8);
        const uint8_t* at = bytes.data();
        std::vector<OwnerMark> marks;
        EXPECT_EQ(present_read_mark_vector(at, bytes.data() + bytes.size(), marks), c.ok) << c.count;
        EXPECT_EQ(at, c.ok ? bytes.data() + 8 + 32 * c.count : bytes.data()) << c.count;
    }
    std::vector<uint8_t> words(8 + 8);
    const uint64_t wrap = uint64_t{1} << 62;  // x 4 = 2^64
    std::memcpy(words.data(), &wrap, 8);
    const uint8_t* at = words.data();
    std::vector<uint32_t> out;
    EXPECT_FALSE(present_read_u32_vector(at, words.data() + words.size(), out));
    const uint8_t short_count[7] = {};
    at = short_count;
    EXPECT_FALSE(present_read_u32_vector(at, short_count + 7, out));
}

TEST_F(PresentTest, BackupAndResetKeepWhatTheyShould) {
    fill_state();
    present_backup();
    const std::vector<uint8_t> before = saved_state();
    present_live.counters.frames = 1000;
    present_count_lag_frame();
    present_restore_backup();
    EXPECT_EQ(saved_state(), before);

    // Reset: the previous snapshot invalid, the marks gone; the counters,
    // lag frames and owner tables stay.
    present_reset();
    EXPECT_FALSE(present_live.prev.valid());
    for (const auto& list : present_live.marks) EXPECT_TRUE(list.empty());
    EXPECT_EQ(present_live.counters.frames, 1u);
    EXPECT_EQ(present_lag_frames(), 42u);
    EXPECT_EQ(present_live.owners[1][7].owner, 0x44u);
    EXPECT_EQ(present_live.prev_owners[2][159].owner, 0x66u);
}

}  // namespace
