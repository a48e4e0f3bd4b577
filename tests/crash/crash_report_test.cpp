// The crash report as a faulting program prints it.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the probe with mode as its only argument and the given environment; the 30 s bound is well
// above the slow-end mode's 6 s, so timed_out marks only a hang.
zt::RunResult run_probe(const std::string& mode, std::map<std::string, std::string> env = {}) {
    zt::RunOptions o;
    o.program = CRASH_PROBE;
    o.env = std::move(env);
    o.timeout_seconds = 30;
    return zt::run_program({mode}, o);
}

// Keeps only text that a newline ends, so a last piece without one is dropped: "a\nb" gives {"a"},
// and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// The search resumes one past each match, so overlapping matches count: "aaa" holds "aa" twice.
int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// "[crash]  #N module+0xoffset (symbol+0xdistance)"
const std::regex kNamedCaller(R"(\[crash\]  #\d+ crash_probe\+0x[0-9a-f]+ \((.+)\+0x[0-9a-f]+\))");

// regex_match must fit the whole line, so it returns the symbol only for a caller line in the
// probe's own module with a symbol, and an empty string otherwise.
std::string caller_symbol(const std::string& line) {
    std::smatch m;
    return std::regex_match(line, m, kNamedCaller) ? m[1].str() : "";
}

// The probe faults three calls deep, so the first three caller lines are fixed.
TEST(CrashReport, ANullWriteIsReportedOnceWithNamedCallersThenKillsTheProcess) {
    zt::RunResult r = run_probe("null-write");
    EXPECT_EQ(r.term_signal, SIGSEGV) << r.err;
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 5u) << r.err;
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(\[crash\] exception C0000005 at crash_probe\+0x[0-9a-f]+ \(probe_fault_null_write\(int\)\+0x[0-9a-f]+\))")))
        << lines[0];
    EXPECT_EQ(caller_symbol(lines[1]), "probe_middle(int)") << lines[1];
    EXPECT_EQ(caller_symbol(lines[2]), "probe_outer()") << lines[2];
    EXPECT_EQ(caller_symbol(lines[3]), "main") << lines[3];
    // rfind with position 0 tests for a prefix; line i must start "#i ", so callers are numbered
    // in order from 1 and nothing else is printed to stderr.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("[crash]  #" + std::to_string(i) + " ", 0), 0u) << lines[i];
    // One header shows the report ran once, although the handler sees the fault and then the
    // process dies by the same signal.
    EXPECT_EQ(count_of(r.err, "[crash] exception"), 1);
}

TEST(CrashReport, WithoutTheMapAddressesAreModuleAndOffsetOnly) {
    // A map path that cannot be opened leaves every address as module plus offset.
    zt::RunResult r = run_probe("null-write", {{"ZARN2_CRASH_MAP", "/nonexistent/crash_probe.map"}});
    EXPECT_EQ(r.term_signal, SIGSEGV);
    std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 4u) << r.err;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[crash\] exception C0000005 at crash_probe\+0x[0-9a-f]+)")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\[crash\]  #1 crash_probe\+0x[0-9a-f]+)"))) << lines[1];
    // No parenthesis anywhere on stderr means neither a symbol nor a complaint about the missing
    // map was printed.
    EXPECT_EQ(r.err.find('('), std::string::npos) << r.err;  // no symbol, no complaint
}

TEST(CrashReport, EachKindOfFaultGetsItsCodeAndItsCaller) {
    struct Case {
        const char* mode;
        int signal;
        const char* code;
        const char* caller;  // a named caller line that must appear
    };
    const Case cases[] = {
        {"abort", SIGABRT, "40000015", "probe_call_abort()"},
        {"call-null", SIGSEGV, "C0000005", "probe_call_null()"},
        {"fiber-overflow", SIGSEGV, "C00000FD", "probe_recurse_forever(unsigned long)"},
        {"two-threads", SIGSEGV, "C0000005", "probe_thread(void*)"},
        // Without a signal stack of its own, a thread that ran out of stack
        // would die unreported.
        {"thread-overflow", SIGSEGV, "C0000005", "probe_recurse_forever(unsigned long)"},
    };
    for (const Case& c : cases) {
        zt::RunResult r = run_probe(c.mode);
        EXPECT_EQ(r.term_signal, c.signal) << c.mode << "\n" << r.err;
        EXPECT_EQ(count_of(r.err, "[crash] exception"), 1) << c.mode << "\n" << r.err;
        EXPECT_EQ(count_of(r.err, std::string("[crash] exception ") + c.code + " at "), 1) << c.mode << "\n" << r.err;
        bool named = false;
        // Any line may name the caller, so inlining or extra frames above it do not matter.
        for (const std::string& line : lines_of(r.err)) named |= caller_symbol(line) == c.caller;
#ifdef ZARN2_SANITIZE
        // The undefined-behaviour sanitizer checks a callee's type before a
        // call through a pointer: the null call faults in its caller itself.
        if (std::string(c.mode) == "call-null")
            named = r.err.find(std::string(" (") + c.caller + "+0x") < r.err.find('\n');
#endif
        EXPECT_TRUE(named) << c.mode << "\n" << r.err;
    }
}

// A second thread that faults while the first reports waits for the
// report and the work before the sudden end (the encoder's end, up to
// 10 s), here 6 s, rather than ending the process in the middle of it.
TEST(CrashReport, ASecondFaultingThreadLetsTheWorkBeforeTheEndFinish) {
    zt::RunResult r = run_probe("two-threads-slow-end");
    // No timeout and one header show that the second faulting thread neither hung the process nor
    // printed a second report.
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, SIGSEGV) << r.err;
    EXPECT_EQ(count_of(r.err, "[crash] exception C0000005 at "), 1) << r.err;
    // The done line appears exactly once, so the hook ran to its end before the process was
    // killed.
    EXPECT_EQ(count_of(r.err, "[probe] the work before the end is done\n"), 1) << r.err;
}

TEST(CrashReport, ADeepStackPrintsExactly31Callers) {
    for (const char* mode : {"deep", "fiber-overflow"}) {
        zt::RunResult r = run_probe(mode);
        std::vector<std::string> lines = lines_of(r.err);
        // 32 lines are the header plus callers #1 to #31; the walk stops there both for 40 nested
        // calls and for endless recursion.
        ASSERT_EQ(lines.size(), 32u) << mode << "\n" << r.err;
        EXPECT_EQ(lines[31].rfind("[crash]  #31 ", 0), 0u) << lines[31];
    }
}

TEST(CrashReport, AWalkThatMeetsAnUnreadableStackStopsWithANote) {
    zt::RunResult r = run_probe("bad-stack");
    EXPECT_EQ(r.term_signal, SIGSEGV);
    std::vector<std::string> lines = lines_of(r.err);
    // Only the faulting place, still named, and the note: no caller can be read once both stack
    // registers point at 0x1000.
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_NE(lines[0].find("(probe_bad_stack()+0x"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "[crash]  (the stack walk stopped: unreadable stack)");
}

TEST(CrashReport, TheFrameHookFaultsOnlyAtItsFrame) {
    struct Case {
        const char* value;
        int fires_at;  // 0: never
    };
    // Leading spaces and a plus sign are accepted and trailing text after the digits is ignored
    // ("5frames" fires at 5); zero, negatives, non-numbers, empty and 11 (past the ten frames run)
    // never fire.
    const Case cases[] = {{"3", 3}, {"  +7", 7}, {"5frames", 5}, {"0", 0}, {"-1", 0}, {"abc", 0}, {"", 0}, {"11", 0}};
    for (const Case& c : cases) {
        zt::RunResult r = run_probe("frames", {{"ZARN2_CRASH_FRAME", c.value}});
        if (!c.fires_at) {
            EXPECT_EQ(r.exit_code, 0) << c.value << "\n" << r.err;
            EXPECT_EQ(count_of(r.err, "[crash]"), 0) << c.value;
            EXPECT_EQ(count_of(r.err, " done\n"), 10) << c.value;
            continue;
        }
        EXPECT_EQ(r.term_signal, SIGSEGV) << c.value;
        std::string said = "[crash] ZARN2_CRASH_FRAME=" + std::to_string(c.fires_at) + ": faulting on purpose\n";
        size_t at = r.err.find(said);
        ASSERT_NE(at, std::string::npos) << r.err;
        // The notice must be followed directly by the exception header, with nothing printed
        // between them.
        EXPECT_EQ(r.err.find("[crash] exception C0000005 at crash_probe+0x"), at + said.size()) << r.err;
        // The frames before the firing one finish, so "3" leaves two done lines.
        EXPECT_EQ(count_of(r.err, " done\n"), c.fires_at - 1) << c.value;
    }
}

}  // namespace
