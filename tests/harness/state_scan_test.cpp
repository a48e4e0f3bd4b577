// The state scan: the classification of pointer-like words on a synthetic
// process view, its listing rules and limit, the switch ZARN2_STATE_SCAN, and
// the view of this process (modules and regions).
#include "runner/state/state_scan.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> words(const std::vector<uint64_t>& list) {
    std::vector<uint8_t> bytes(list.size() * 8);
    std::memcpy(bytes.data(), list.data(), bytes.size());
    return bytes;
}

std::string scan(const ScanWorld& world, const std::vector<uint8_t>& bytes, uint64_t base,
                 const StatePlacement& placement, bool list_low, size_t count = SIZE_MAX) {
    FILE* out = std::tmpfile();
    state_scan_in(world, bytes.data(), count == SIZE_MAX ? bytes.size() : count, base, placement, "stack", list_low, out);
    std::rewind(out);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
    std::fclose(out);
    return text;
}

const StatePlacement kPlacement{1, 0x10000, 0x400000, 0, 0x3D0000001000, 0x3D0000101000, 0x3D0010000000};

ScanWorld synthetic_world() {
    ScanWorld w;
    w.modules = {{0x7f0000000000, 0x1000, "libfoo.so.1"}};
    w.regions = {{0x10000, 0x11000, true, "private"},
                 {0x20000000, 0x20001000, true, "mapped"},
                 {0x500000000, 0x500001000, true, "private"},
                 {0x600000000, 0x600001000, false, "private"},
                 {0x7FFFFFFFF000, 0x800000000000, true, "image"}};
    return w;
}

TEST(StateScan, ClassifiesCountsAndLists) {
    std::vector<uint8_t> bytes = words({
        0xFFFF,            // below the lowest address: passed over
        0x800000000000,    // above the highest: passed over
        0x10000,           // lowest address looked at: private below 4 GiB
        0x7FFFFFFFFFFF,    // highest address looked at: image at 4 GiB or above
        0x400010,          // executable
        0x40FFFF,          // executable's last byte
        0x3D0000000008,    // the fiber's allocation, below its stack
        0x3D0000100FFF,    // the top of its stack
        0x3D001001FFFF,    // the arena's second view, last byte
        0x3D0010020000,    // just past the arena: nothing there, not counted
        0x7f0000000010,    // a module
        0x500000010,       // private at 4 GiB or above
        0x20000010,        // mapped below 4 GiB
        0x600000000,       // not committed: not counted
    });
    bytes.push_back(0xAB);  // a trailing partial word is not looked at
    const uint64_t base = 0x3D00000FF000;
    const std::string summary =
        "[state-scan] stack: 113 bytes; addresses: executable 2, stack 2, arena 1, other modules 1, other memory 2 "
        "(and 2 below 4 GB: ZARN2_STATE_SCAN=2 lists them)\n";
    EXPECT_EQ(scan(synthetic_world(), bytes, base, kPlacement, false),
              "[state-scan] stack: word at 00003d00000ff018 = 00007fffffffffff: image \n"
              "[state-scan] stack: word at 00003d00000ff050 = 00007f0000000010: module libfoo.so.1\n"
              "[state-scan] stack: word at 00003d00000ff058 = 0000000500000010: private \n" +
                  summary);
    EXPECT_EQ(scan(synthetic_world(), bytes, base, kPlacement, true),
              "[state-scan] stack: word at 00003d00000ff010 = 0000000000010000: private \n"
              "[state-scan] stack: word at 00003d00000ff018 = 00007fffffffffff: image \n"
              "[state-scan] stack: word at 00003d00000ff050 = 00007f0000000010: module libfoo.so.1\n"
              "[state-scan] stack: word at 00003d00000ff058 = 0000000500000010: private \n"
              "[state-scan] stack: word at 00003d00000ff060 = 0000000020000010: mapped \n" +
                  summary);
}

TEST(StateScan, ListsAtMost24WordsButCountsAll) {
    std::vector<uint64_t> list(30, 0x500000100);
    std::string text = scan(synthetic_world(), words(list), 0, kPlacement, false);
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 25u);
    EXPECT_NE(text.find("other memory 30 (and 0 below"), std::string::npos);
    // Seven bytes hold no whole word.
    EXPECT_EQ(scan(synthetic_world(), words({0x400010}), 0, kPlacement, false, 7),
              "[state-scan] stack: 7 bytes; addresses: executable 0, stack 0, arena 0, other modules 0, other memory 0 "
              "(and 0 below 4 GB: ZARN2_STATE_SCAN=2 lists them)\n");
}

TEST(StateScan, ViewOfThisProcess) {
    ScanWorld world = scan_world_of_process();
    ASSERT_FALSE(world.modules.empty());
    EXPECT_EQ(world.modules[0].name, "test_harness");
    // A pointer into the C library's data, a private and a shared anonymous
    // mapping, and a no-access reservation.
    void* priv = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* shared = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    void* reserved = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(priv, MAP_FAILED);
    ASSERT_NE(shared, MAP_FAILED);
    ASSERT_NE(reserved, MAP_FAILED);
    std::vector<uint8_t> bytes = words({uint64_t(reinterpret_cast<uintptr_t>(stdout)), uint64_t(uintptr_t(priv)),
                                        uint64_t(uintptr_t(shared)), uint64_t(uintptr_t(reserved))});
    std::string text = scan(scan_world_of_process(), bytes, 0, StatePlacement{}, true);
    EXPECT_NE(text.find(": module libc.so.6\n"), std::string::npos) << text;
    EXPECT_NE(text.find(": private \n"), std::string::npos) << text;
    EXPECT_NE(text.find(": mapped \n"), std::string::npos) << text;
    EXPECT_NE(text.find("other modules 1, other memory 2 (and 0 below"), std::string::npos) << text;
    munmap(priv, 4096);
    munmap(shared, 4096);
    munmap(reserved, 4096);
}

TEST(StateScan, SwitchedByTheEnvironment) {
    // A word into a private mapping below 4 GiB: listed only with "2".
    void* low = mmap(reinterpret_cast<void*>(0x30000000), 4096, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(low, reinterpret_cast<void*>(0x30000000));
    std::vector<uint8_t> bytes = words({0x30000010});
    struct Case {
        const char* value;  // null: unset
        int lines;
    };
    for (const Case& c : {Case{nullptr, 0}, Case{"", 0}, Case{"0", 0}, Case{"0x2", 0}, Case{"1", 1}, Case{"yes", 1},
                          Case{"2", 2}, Case{"20", 2}}) {
        if (c.value) setenv("ZARN2_STATE_SCAN", c.value, 1);
        else unsetenv("ZARN2_STATE_SCAN");
        testing::internal::CaptureStderr();
        state_scan(bytes.data(), bytes.size(), 0, StatePlacement{}, "context");
        std::string err = testing::internal::GetCapturedStderr();
        int lines = 0;
        for (char ch : err) lines += ch == '\n';
        EXPECT_EQ(lines, c.lines) << (c.value ? c.value : "unset") << ": " << err;
    }
    unsetenv("ZARN2_STATE_SCAN");
    munmap(low, 4096);
}

}  // namespace
