// The sync-point step: its rows and their exact formats, the checksums
// against independent implementations (zlib's crc32, a plain FNV-1a), the
// game stack area read as zeros, probe passes, flip-scan runs, rows held for
// netplay, the dump files and the failures of harness files.
#include "runner/harness/sync_rows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"
#include "runner/frames/framebuffer.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/output_files.h"
#include "runner/frames/run_state.h"
#include "runtime/arena.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/game_memory.h"
#include "tests/support/temp_dir.h"

namespace {

// Prints one number through a printf format into a 32-byte buffer. The formats used here
// ("%016llx", "%08x", "%016llX") fix the width and the case, so the text is exactly the column a
// row should hold.
std::string hex(const char* format, unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// zlib's crc32 is the reference. The third argument carries a running CRC, so calls nest to
// continue one CRC over several pieces; 0 starts a fresh one.
uint32_t zcrc(const uint8_t* p, size_t n, uint32_t crc = 0) { return uint32_t(crc32(crc, p, uInt(n))); }

// A reference FNV-1a 64: one byte at a time, xor first and multiply second, starting from the
// usual basis. It checks fnv1a64_update and the picture hashes.
uint64_t plain_fnv(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// What the rows should hold for the current game memory, computed apart from
// the code under test from the export image.
struct Expected {
    uint32_t ram, vram, cram, vsram, game;
};

// The image is split as the rows read it: RAM at 0..0xFFFF, VRAM at 0x10000..0x1FFFF, 128 bytes at
// 0x20000 and 80 at 0x20080. The defaults [0xAF1A, 0xC518) are the area that SetUp's run_stack_low
// of 0xFFAF1A selects.
Expected expected(uint32_t stack_first = 0xAF1A, uint32_t stack_end = 0xC518) {
    // It is static, so every call shares one buffer; the RAM and VRAM used below are copied out of
    // it.
    static uint8_t image[kExportImageSize];
    export_image(image);
    std::vector<uint8_t> ram(image, image + 0x10000), vram(image + 0x10000, image + 0x20000);
    // The stack area is zeroed before any CRC, so changes inside it must leave e.ram and e.game
    // unchanged.
    std::fill(ram.begin() + stack_first, ram.begin() + stack_end, 0);
    Expected e;
    e.ram = zcrc(ram.data(), ram.size());
    e.vram = zcrc(vram.data(), vram.size());
    e.cram = zcrc(image + 0x20000, 128);
    e.vsram = zcrc(image + 0x20080, 80);
    // This runs after e.ram and e.vram are taken, so only e.game sees the volatile ranges cleared.
    machine_clear_volatile(ram.data(), vram.data());
    // The innermost call runs first: the RAM CRC seeds VRAM, then the 128 bytes, then the 80. This
    // order is the continuation the Checksums test checks piece by piece.
    e.game = zcrc(image + 0x20080, 80, zcrc(image + 0x20000, 128, zcrc(vram.data(), vram.size(), zcrc(ram.data(), ram.size()))));
    return e;
}

// Globals outlive a test, so SetUp resets each one the sync point reads: no probe pass, no flip
// scan, rows not held, no held rows, counters at 0. Each row file is opened by the test that needs
// it.
class SyncRows : public ::testing::Test {
protected:
    void SetUp() override {
        zt::reset_game_memory();
        // Because 7 is odd, i * 7 + 3 hits every byte value once per 256 addresses. Only one byte
        // in 256 is zero, so zeroing the stack area changes the RAM CRC.
        for (uint32_t i = 0; i < zn::kRamSize; ++i) zn::ram_base[i] = uint8_t(i * 7 + 3);
        // Not in the level loop, one player.
        zn::ram_base[0xC942] = zn::ram_base[0xC920] = zn::ram_base[0xC922] = 0;
        run_probe_pass = 0;
        run_probe_at = 0;
        run_flip_scan_frame = 0;
        run_sync_rows_buffered = false;
        // GameStackAreaIsReadAsZeros checks that this value makes stack_area cover 0xAF1A up to
        // 0xC518: 0xC518 - 0xAF1A = 5630 bytes.
        run_stack_low = 0xFFAF1A;
        no_pixels = 0;
        digest_rows.clear();
        sync_csv_rows.clear();
        two_player_frames = two_player_step_frames = 0;
        // The environment is cleared here and again in TearDown, so a dump list set by one test
        // never reaches another in the same process.
        for (const char* v : {"ZARN2_SYNC_DUMP", "ZARN2_GAME_DUMP", "ZARN2_DUMP_DIR"}) unsetenv(v);
    }
    // Closing and nulling every slot keeps the next test's open and null checks from meeting a
    // stale FILE.
    void TearDown() override {
        for (FILE** slot : {&run_digest_file, &run_game_rows_file, &run_sync_csv_file, &run_probe_file}) {
            if (*slot) std::fclose(*slot);
            *slot = nullptr;
        }
        for (const char* v : {"ZARN2_SYNC_DUMP", "ZARN2_GAME_DUMP", "ZARN2_DUMP_DIR"}) unsetenv(v);
    }

    // "w" truncates, so each test reads only the rows it wrote itself.
    void open_rows() {
        run_digest_file = std::fopen((dir / "digest").c_str(), "w");
        run_game_rows_file = std::fopen((dir / "game").c_str(), "w");
        run_sync_csv_file = std::fopen((dir / "sync").c_str(), "w");
        run_probe_file = std::fopen((dir / "probe").c_str(), "w");
    }
    // Rows stay in stdio buffers until flushed. Without flushing every open stream first, the file
    // read here could be short or empty.
    std::string rows(const char* name) {
        for (FILE* f : {run_digest_file, run_game_rows_file, run_sync_csv_file, run_probe_file})
            if (f) std::fflush(f);
        return zt::read_file(dir / name);
    }

    zt::TempDir dir;
};

TEST(Checksums, MatchIndependentImplementations) {
    // 4099 = 4096 + 3, which leaves a 3-byte tail past any 4- or 8-byte stride. Neighbouring bytes
    // differ by 131 or 132, never 0 mod 256.
    std::vector<uint8_t> data(4099);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131 + (i >> 5));
    const char* check = "123456789";
    // The first value is CRC-32's well-known check value for "123456789". With seed 0 and empty
    // input the result stays 0.
    EXPECT_EQ(crc32_update(0, check, 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, "", 0), 0u);
    EXPECT_EQ(crc32_update(0, data.data(), data.size()), zcrc(data.data(), data.size()));
    // Continued over pieces, as the game CRC runs over its four parts.
    EXPECT_EQ(crc32_update(crc32_update(0, data.data(), 1001), data.data() + 1001, data.size() - 1001),
              zcrc(data.data(), data.size()));

    struct Vector {
        std::string text;
        uint64_t hash;
    };
    // Known FNV-1a 64 vectors come first. The 4099-byte buffer against plain_fnv then checks
    // longer input.
    for (const Vector& v : {Vector{"", 0xcbf29ce484222325ull}, Vector{"a", 0xaf63dc4c8601ec8cull},
                            Vector{"foobar", 0x85944171f73967e8ull}})
        EXPECT_EQ(fnv1a64_update(kFnv64Basis, v.text.data(), v.text.size()), v.hash) << v.text;
    EXPECT_EQ(fnv1a64_update(kFnv64Basis, data.data(), data.size()), plain_fnv(data));
}

// Called with (7, 9), the rows are "7,<16 hex digest>", "7,<8 hex game CRC>" and
// "7,9,<ram>,<vram>,<cram>,<vsram>", all lowercase. With run_probe_pass at 0 the probe file stays
// empty.
TEST_F(SyncRows, RowFormatsOfOneSyncPoint) {
    open_rows();
    Expected e = expected();
    runner_sync_point(7, 9);
    EXPECT_EQ(run_sync_number, 7u);
    EXPECT_EQ(rows("digest"), "7," + hex("%016llx", machine_digest()) + "\n");
    EXPECT_EQ(rows("game"), "7," + hex("%08x", e.game) + "\n");
    EXPECT_EQ(rows("sync"), "7,9," + hex("%08x", e.ram) + "," + hex("%08x", e.vram) + "," + hex("%08x", e.cram) +
                                "," + hex("%08x", e.vsram) + "\n");
    EXPECT_EQ(rows("probe"), "");
}

TEST_F(SyncRows, GameStackAreaIsReadAsZeros) {
    // 0xC518 - 0xAF1A = 0x15FE = 5630.
    EXPECT_EQ(stack_area(0xFFAF1A).end - stack_area(0xFFAF1A).first, 5630u);
    struct Case {
        uint32_t stack_low;
        bool left_out;
    };
    // The 24-bit and 32-bit forms of 0xAF1A both leave the area out. A stack low at the area's
    // end, above it, or far below it leaves those bytes in, so the two states differ.
    const Case cases[] = {{0xFFAF1A, true}, {0xFFFFAF1A, true}, {0xFFC518, false}, {0xFFC600, false}, {0x1000, false}};
    for (const Case& c : cases) {
        run_stack_low = c.stack_low;
        // Two states differing only inside the default stack area: its first
        // and last bytes.
        auto crcs = [&](uint8_t inside) {
            // 0xAF1A and 0xC517 are the first and last bytes of the default area.
            zn::ram_base[0xAF1A] = inside;
            zn::ram_base[0xC517] = inside;
            // Reopening with "w" truncates the files, so each call of crcs reads only its own sync
            // row "1,1,…" and its own game row.
            if (run_sync_csv_file) std::fclose(run_sync_csv_file);
            if (run_game_rows_file) std::fclose(run_game_rows_file);
            run_sync_csv_file = std::fopen((dir / "sync").c_str(), "w");
            run_game_rows_file = std::fopen((dir / "game").c_str(), "w");
            runner_sync_point(1, 1);
            // Skipping the 4 characters "1,1," leaves the 8 hex digits of the RAM CRC.
            return rows("sync").substr(4, 8) + rows("game");
        };
        EXPECT_EQ(crcs(0x11) == crcs(0x22), c.left_out) << std::hex << c.stack_low;
    }
    // Just outside the area, a difference always shows.
    run_stack_low = 0xFFAF1A;
    open_rows();
    // Row 1 is the base state. Row 2 flips the byte just below the area, and row 3 (with that byte
    // restored) flips 0xC518, the first byte after it. Both must change the RAM CRC.
    runner_sync_point(1, 1);
    zn::ram_base[0xAF19] ^= 1;
    runner_sync_point(2, 2);
    zn::ram_base[0xAF19] ^= 1;
    zn::ram_base[0xC518] ^= 1;
    runner_sync_point(3, 3);
    std::string sync = rows("sync");
    // find + 5 skips the newline and "2,2," to reach row 2's RAM column.
    EXPECT_NE(sync.substr(4, 8), sync.substr(sync.find("\n2,") + 5, 8));
    EXPECT_NE(sync.substr(4, 8), sync.substr(sync.find("\n3,") + 5, 8));
}

TEST_F(SyncRows, ProbePassesAndFlipScanRuns) {
    // The whole framebuffer is filled, but only the 320 x 224 picture is hashed, row by row. It
    // becomes the probe row's last column in uppercase hex.
    for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i) frame_picture.pixels[i] = 0x01020304u * i;
    // A 40-cell mode: the picture is 320 x 224.
    machine.vdp.regs[12] = 0x81;
    ASSERT_EQ(vdp_picture_width(), 320);
    ASSERT_EQ(vdp_picture_height(), 224);
    std::vector<uint8_t> shown;
    for (int y = 0; y < 224; ++y) {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(frame_picture.row(y));
        shown.insert(shown.end(), row, row + 320 * 4);
    }
    std::string picture = hex("%016llX", plain_fnv(shown));
    open_rows();
    Expected e = expected();
    std::string crcs = hex("%08x", e.ram) + "," + hex("%08x", e.vram) + "," + hex("%08x", e.cram) + "," +
                       hex("%08x", e.vsram);

    // The probe's first pass writes its probe row and nothing else.
    run_probe_at = 100;
    // A probe row is "<run_probe_at>,<pass>,<sync>,<ram>,<vram>,<cram>,<vsram>,<picture>". For
    // example, "100,1,101,…" comes from run_probe_at 100, pass 1 and sync 101.
    run_probe_pass = 1;
    runner_sync_point(101, 101);
    EXPECT_EQ(rows("probe"), "100,1,101," + crcs + "," + picture + "\n");
    EXPECT_EQ(rows("digest") + rows("game") + rows("sync"), "");

    // The second pass is the run itself: every row.
    run_probe_pass = 2;
    runner_sync_point(101, 101);
    // The probe file is not reopened, so pass 2's row follows pass 1's.
    EXPECT_EQ(rows("probe"), "100,1,101," + crcs + "," + picture + "\n100,2,101," + crcs + "," + picture + "\n");
    EXPECT_NE(rows("digest"), "");
    EXPECT_NE(rows("game"), "");
    EXPECT_EQ(rows("sync"), "101,101," + crcs + "\n");

    // Without pixels the picture column is 0.
    no_pixels = 1;
    // The probe file still holds the earlier rows, so the no-pixels row is looked for with find
    // rather than compared whole.
    runner_sync_point(102, 102);
    EXPECT_NE(rows("probe").find("100,2,102," + crcs + ",0000000000000000\n"), std::string::npos);
    no_pixels = 0;

    machine.vdp.regs[12] = 0;

    // A flip-scan run writes no row of any kind; the counters still move.
    run_probe_pass = 0;
    // Concatenating all four files before and after proves that nothing was appended to any of
    // them.
    std::string before = rows("probe") + rows("digest") + rows("game") + rows("sync");
    // With these byte values, both counters advance, as the CountersFollowTheGameBytes table
    // predicts for a nonzero first byte, 2 and a nonzero step.
    zn::ram_base[0xC942] = 1;
    zn::ram_base[0xC920] = 2;
    zn::ram_base[0xC922] = 1;
    run_flip_scan_frame = 50;
    runner_sync_point(103, 103);
    run_flip_scan_frame = 0;
    EXPECT_EQ(rows("probe") + rows("digest") + rows("game") + rows("sync"), before);
    EXPECT_EQ(two_player_frames, 1u);
    EXPECT_EQ(two_player_step_frames, 1u);
}

TEST_F(SyncRows, CountersFollowTheGameBytes) {
    struct Case {
        uint8_t in_level, alive, step;
        uint64_t frames, step_frames;
    };
    // Columns are in_level, alive, step, then the expected counts. In the cases shown, in_level 0
    // counts nothing; alive 2 counts a frame; a nonzero step counts a step frame; alive 1 or 3
    // counts no frame.
    const Case cases[] = {{0, 2, 1, 0, 0}, {1, 2, 0, 1, 0}, {1, 1, 1, 0, 1}, {1, 3, 0, 0, 0}, {5, 2, 9, 1, 1}};
    for (const Case& c : cases) {
        two_player_frames = two_player_step_frames = 0;
        zn::ram_base[0xC942] = c.in_level;
        zn::ram_base[0xC920] = c.alive;
        zn::ram_base[0xC922] = c.step;
        runner_sync_point(1, 1);
        EXPECT_EQ(two_player_frames, c.frames) << int(c.in_level) << int(c.alive) << int(c.step);
        EXPECT_EQ(two_player_step_frames, c.step_frames) << int(c.in_level) << int(c.alive) << int(c.step);
    }
}

// Held rows are keyed by sync number. A rerun of 3 and 4 replaces their rows instead of adding
// rows, and the flush writes them in number order.
TEST_F(SyncRows, RowsHeldForNetplayKeepOnePerSyncNumber) {
    open_rows();
    run_sync_rows_buffered = true;
    for (uint64_t s = 1; s <= 5; ++s) runner_sync_point(s, s);
    // A rollback runs sync points 3 and 4 again from another state.
    zn::ram_base[0x100] ^= 0xFF;
    // This digest is taken after the flip and before the rerun, so it is what the held row 3 must
    // end up holding.
    std::string digest3 = "3," + hex("%016llx", machine_digest()) + "\n";
    runner_sync_point(3, 3);
    runner_sync_point(4, 4);
    EXPECT_EQ(rows("digest") + rows("sync") + rows("game"), "");

    runner_flush_sync_rows(7);  // sync points 6 and 7 have no rows
    EXPECT_FALSE(run_sync_rows_buffered);
    std::string digest = rows("digest"), sync = rows("sync");
    std::vector<std::string> lines;
    // Each line keeps its '\n', so lines[2] compares whole against digest3.
    for (size_t at = 0, nl; (nl = digest.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(digest.substr(at, nl - at + 1));
    ASSERT_EQ(lines.size(), 5u);
    // Comparing two characters works only because the sync numbers 1..5 have one digit.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i].substr(0, 2), std::to_string(i + 1) + ",");
    EXPECT_EQ(lines[2], digest3);
    EXPECT_EQ(std::count(sync.begin(), sync.end(), '\n'), 5);
    // Game rows are never held: none were written.
    EXPECT_EQ(rows("game"), "");
}

// number_list_next moves p past one number and its separators. It returns false where no number
// follows. Traced: "10,20,,30" stops at the empty field and never reaches 30; "x1" gives nothing;
// ' ', ';' and ',' all separate.
TEST(NumberLists, WalkStopsWhereNoNumberIsRead) {
    struct Case {
        const char* text;
        std::vector<uint64_t> numbers;
    };
    const Case cases[] = {{"10,20,,30", {10, 20}}, {"5,9", {5, 9}},  {" 7; 8", {7, 8}}, {"", {}},
                          {"x1", {}},              {"3", {3}},       {"1,2,", {1, 2}},   {"4 5", {4, 5}}};
    for (const Case& c : cases) {
        std::vector<uint64_t> got;
        uint64_t n;
        for (const char* p = c.text; number_list_next(&p, &n);) got.push_back(n);
        EXPECT_EQ(got, c.numbers) << c.text;
    }
}

TEST_F(SyncRows, DumpFiles) {
    std::string folder = (dir / "dumps").string();
    std::filesystem::create_directory(folder);
    setenv("ZARN2_DUMP_DIR", folder.c_str(), 1);
    // Sync dumps are taken at 5 and 9, a game dump only at 9. Files are named s or g plus six
    // zero-padded digits, as .ram and .vram, in ZARN2_DUMP_DIR.
    setenv("ZARN2_SYNC_DUMP", "5,9", 1);
    setenv("ZARN2_GAME_DUMP", "9", 1);
    run_game_rows_file = std::fopen((dir / "game").c_str(), "w");
    for (uint64_t s = 4; s <= 9; ++s) runner_sync_point(s, s);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"g000009.ram", "g000009.vram", "s000005.ram", "s000005.vram",
                                               "s000009.ram", "s000009.vram"}));
    // The sync dump's RAM has its stack area zeroed; the game dump's also its
    // volatile ranges.
    std::string ram = zt::read_file(folder + "/s000005.ram");
    ASSERT_EQ(ram.size(), 0x10000u);
    // The two bytes on each side of the area's bounds: 0xAF19 and 0xC518 are kept, while 0xAF1A
    // and 0xC517 become zero.
    EXPECT_EQ(uint8_t(ram[0xAF19]), zn::ram_base[0xAF19]);
    EXPECT_EQ(ram[0xAF1A], 0);
    EXPECT_EQ(ram[0xC517], 0);
    EXPECT_EQ(uint8_t(ram[0xC518]), zn::ram_base[0xC518]);
    EXPECT_EQ(zt::read_file(folder + "/s000005.vram").size(), 0x10000u);
    std::string game = zt::read_file(folder + "/g000009.ram");
    // SetUp's pattern puts 3 at both 0xE300 and 0x100. A zero at 0xE300 therefore shows that the
    // volatile clearing ran, and 0x100 shows that other bytes are kept.
    EXPECT_EQ(game[0xE300], 0);
    EXPECT_EQ(uint8_t(game[0x100]), zn::ram_base[0x100]);

    // A dump that cannot be written ends the run instead of passing unseen.
    setenv("ZARN2_DUMP_DIR", (dir / "missing").c_str(), 1);
    // The message names the full path of the first dump attempted, s000005.ram, followed by the
    // system's reason.
    std::string path = (dir / "missing" / "s000005.ram").string();
    // The death test runs in a child process, so exit code 2 ends only that child.
    EXPECT_EXIT(runner_sync_point(5, 5), testing::ExitedWithCode(2),
                zt::literal("[native] cannot write " + path + ": No such file or directory\n"));
}

// A dump is written whole: one whose write fails (a full disk) ends the run
// with the reason and leaves the older dump at its path as it was.
TEST_F(SyncRows, ADumpThatFailsKeepsTheOlderDumpWhole) {
    // The older file is 20000 bytes, and the 0x10000-byte RAM dump exceeds the 32768-byte limit.
    // The write fails with "File too large" after part of the data could have fitted.
    const std::string folder = (dir / "dumps").string();
    const std::string older(20000, 'o');
    const std::string path = dir.write("dumps/s000005.ram", older).string();
    setenv("ZARN2_DUMP_DIR", folder.c_str(), 1);
    setenv("ZARN2_SYNC_DUMP", "5", 1);
    // The limit is set inside the child, so the parent's later reads and writes are not affected.
    EXPECT_EXIT(
        {
            zt::limit_file_size(32768);
            runner_sync_point(5, 5);
        },
        testing::ExitedWithCode(2), zt::literal("[native] cannot write " + path + ": File too large\n"));
    // The older contents are compared whole. The folder listing then shows that no partial or
    // extra file was left beside it.
    EXPECT_TRUE(zt::read_file(path) == older) << zt::read_file(path).size();
    EXPECT_EQ(zt::names_in(folder), std::vector<std::string>{"s000005.ram"});
}

TEST_F(SyncRows, RowFileThatCannotBeWrittenEndsTheRun) {
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    run_digest_file = std::fopen("/dev/full", "w");
    // Unbuffered, the row write itself fails inside runner_sync_point, so the exit comes from that
    // call.
    std::setvbuf(run_digest_file, nullptr, _IONBF, 0);
    EXPECT_EXIT(runner_sync_point(1, 1), testing::ExitedWithCode(2),
                zt::literal("[native] cannot write /dev/full: No space left on device\n"));
    // Buffered rows fail when flushed: the run's end flushes every file.
    // (The death test's own flush before it forks may meet the error first,
    // leaving only the stream's error flag: the reason can then be unknown.)
    std::fclose(run_digest_file);
    // Buffered again, the row waits in the stream and runner_sync_point returns normally. The
    // flush at the run's end then meets the error.
    run_digest_file = std::fopen("/dev/full", "w");
    runner_sync_point(1, 1);
    EXPECT_EXIT(harness_outputs_flush(), testing::ExitedWithCode(2),
                "^" + zt::literal("[native] cannot write /dev/full: "));
}

// framebuffer_hash(w, h) equals plain FNV-1a over the first w * 4 bytes of each of the first h
// rows. A height of 1000 hashes as 480.
TEST(FramebufferHash, VisibleRectangleOnly) {
    no_pixels = 0;
    for (int i = 0; i < Framebuffer::kWidth * Framebuffer::kHeight; ++i) frame_picture.pixels[i] = uint32_t(i) * 2654435761u;
    auto plain = [](int w, int h) {
        std::vector<uint8_t> bytes;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(frame_picture.row(y));
            bytes.insert(bytes.end(), row, row + w * 4);
        }
        return plain_fnv(bytes);
    };
    EXPECT_EQ(framebuffer_hash(256, 224), plain(256, 224));
    EXPECT_EQ(framebuffer_hash(512, 480), plain(512, 480));
    EXPECT_EQ(framebuffer_hash(512, 1000), plain(512, 480));
    // Pixels outside the picture do not count.
    uint64_t before = framebuffer_hash(320, 224);
    // Row 0 at column 320 and row 224 at column 0 lie just outside the 320 x 224 rectangle.
    frame_picture.row(0)[320] ^= 1;
    frame_picture.row(224)[0] ^= 1;
    EXPECT_EQ(framebuffer_hash(320, 224), before);
    no_pixels = 1;
    // With no_pixels set, the hash is 0. This is the zero picture column the probe rows show.
    EXPECT_EQ(framebuffer_hash(320, 224), 0u);
    no_pixels = 0;
}

}  // namespace
