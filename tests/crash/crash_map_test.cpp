// Reading the linker map and naming addresses with it.
#include "runner/startup/crash.h"

#include "oslayer/guarded_memory.h"
#include "oslayer/modules.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

// Global, so that the linker map lists them.
__attribute__((noinline)) int map_probe_a(int x) { return x * 3 + 1; }
// noinline keeps each probe a real function with its own address, so describe() can be asked about
// map_probe_a and map_probe_b separately.
__attribute__((noinline)) int map_probe_b(int x) { return x * 5 + 2; }

namespace {

uintptr_t address_of(int (*f)(int)) { return reinterpret_cast<uintptr_t>(f); }

std::string hex(uint64_t v) {
    char text[32];
    // Pads to sixteen hex digits, the same width as the address columns in the map text built
    // below.
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string describe(uintptr_t address) {
    // The buffer has room for a 1,023-character symbol name plus the module name and offset in
    // front of it.
    char text[1400];
    crash_describe_address(address, text, sizeof text);
    return text;
}

// Loads a map of the given text as this program's map.
size_t load_map(const zt::TempDir& dir, const std::string& text) {
    std::string path = dir.write("test.map", text).string();
    // The variable is cleared again straight after loading, so later tests see the default map
    // path.
    setenv("ZARN2_CRASH_MAP", path.c_str(), 1);
    size_t n = crash_load_map();
    unsetenv("ZARN2_CRASH_MAP");
    return n;
}

std::string self_name() {
    std::string path = os_self_path();
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    return path.substr(path.rfind('/') + 1);
}

TEST(CrashMap, SymbolLinesAreReadAndEveryOtherKindOfLineIsNot) {
    zt::TempDir dir;
    uintptr_t a = address_of(map_probe_a), b = address_of(map_probe_b);
    uintptr_t base = os_self_link_base();
    std::string long_name(3000, 'n');
    std::string map =
        "Archive member included to satisfy reference by file (symbol)\n"
        "\n"
        "Linker script and memory map\n"
        "                [!provide]                        PROVIDE (__executable_start = SEGMENT_START (\"text-segment\", 0x400000))\n"
        "                " + hex(base) + "                . = (SEGMENT_START (\"text-segment\", 0x400000) + SIZEOF_HEADERS)\n"
        " .text          " + hex(a) + "       0x2b /tmp/cc.o\n"
        " .text.a_very_long_section_name_that_wraps\n"
        "                " + hex(a) + "       0x10 /tmp/cc.o\n"
        "                " + hex(base) + "                __ehdr_start\n"
        "                " + hex(a) + "                alpha_probe(int)\n"
        "                " + hex(a) + "                beta_probe(int)\n"
        "                " + hex(b) + "                __bss_start = .\n"
        "                " + hex(b) + "                gamma_probe(int)\n"
        "                " + hex(b + 64) + "                " + long_name + "\n";
    // The four counted lines are alpha, beta, gamma and the long name. The provide and assignment
    // lines, the section headers and __ehdr_start are not counted.
    EXPECT_EQ(load_map(dir, map), 4u);

    std::string self = self_name();
    char offset[32];
    // The offset is taken from the link base, not from the runtime load address.
    std::snprintf(offset, sizeof offset, "+0x%llx", static_cast<unsigned long long>(a + 4 - base));
    // Several symbols at one place: the one whose name sorts last.
    EXPECT_EQ(describe(a + 4), self + offset + " (beta_probe(int)+0x4)");
    // The assignment `__bss_start = .` at b is not a symbol, so gamma_probe is named, with a zero
    // offset.
    EXPECT_NE(describe(b).find(" (gamma_probe(int)+0x0)"), std::string::npos) << describe(b);
    // A 3,000-character name kept to 1,023; the rest of its line is a line of its own.
    EXPECT_NE(describe(b + 70).find(" (" + std::string(1023, 'n') + "+0x6)"), std::string::npos);
}

TEST(CrashMap, AddressesOutsideTheProgramGetNoSymbol) {
    zt::TempDir dir;
    ASSERT_EQ(load_map(dir, "                " + hex(address_of(map_probe_a)) + "                alpha_probe(int)\n"), 1u);
    // A function found through dlsym lies in libc, outside this program, so only its module and
    // offset are expected.
    void* libc_function = dlsym(RTLD_DEFAULT, "getenv");
    ASSERT_NE(libc_function, nullptr);
    std::string text = describe(reinterpret_cast<uintptr_t>(libc_function));
    EXPECT_EQ(text.rfind("libc.so.6+0x", 0), 0u) << text;
    EXPECT_EQ(text.find('('), std::string::npos) << text;
    // An address in no loaded module comes back as bare hex.
    EXPECT_EQ(describe(0x10), "0x10");
    // Below the first symbol: module and offset only.
    EXPECT_EQ(describe(os_self_link_base() + 1).find('('), std::string::npos);
}

TEST(CrashMap, NoMapFileLeavesTheTableEmpty) {
    // A missing file loads nothing, and the table from the earlier test no longer names anything
    // either.
    setenv("ZARN2_CRASH_MAP", "/nonexistent/none.map", 1);
    EXPECT_EQ(crash_load_map(), 0u);
    unsetenv("ZARN2_CRASH_MAP");
    EXPECT_EQ(describe(address_of(map_probe_a)).find('('), std::string::npos);
}

TEST(CrashMap, TheMapSitsBesideTheProgramUnlessTheVariableNamesOne) {
    char path[600];
    unsetenv("ZARN2_CRASH_MAP");
    crash_map_path(path, sizeof path);
    EXPECT_EQ(std::string(path), std::string(os_self_path()) + ".map");
    // The build writes it there, and it names this program's functions.
    EXPECT_GT(crash_load_map(), 100u);
    EXPECT_NE(describe(address_of(map_probe_b)).find("(map_probe_b"), std::string::npos)
        << describe(address_of(map_probe_b));

    std::string given(600, 'm');
    setenv("ZARN2_CRASH_MAP", given.c_str(), 1);
    crash_map_path(path, sizeof path);
    // A 600-character value still comes back as only 519 characters, even with a 600-byte buffer.
    EXPECT_EQ(std::string(path), std::string(519, 'm'));
    unsetenv("ZARN2_CRASH_MAP");
}

TEST(CrashMap, ExceptionCodesFollowTheSignalAndItsCause) {
    // The static array gives the guard a fixed address. os_note_guard registers it, so an access
    // error at guard + 8 gives a different code than a plain access error at 0.
    static char guard[64];
    os_note_guard(guard, sizeof guard);
    struct Case {
        int signal, code;
        uintptr_t address;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, 0xC0000005},
        {SIGSEGV, SEGV_ACCERR, reinterpret_cast<uintptr_t>(guard + 8), 0xC00000FD},
        {SIGBUS, BUS_ADRALN, 0, 0x80000002},
        {SIGBUS, BUS_ADRERR, 0, 0xC0000006},
        {SIGILL, ILL_ILLOPN, 0, 0xC000001D},
        {SIGILL, ILL_PRVOPC, 0, 0xC0000096},
        {SIGFPE, FPE_INTDIV, 0, 0xC0000094},
        {SIGFPE, FPE_FLTINV, 0, 0xC0000090},
        {SIGABRT, SI_TKILL, 0, 0x40000015},
    };
    // Each case checks one signal and cause pair, plus an address where that matters. The signal
    // and code are printed when a check fails.
    for (const Case& c : cases)
        EXPECT_EQ(crash_exception_code(c.signal, c.code, c.address), c.expected) << c.signal << "/" << c.code;
}

}  // namespace
