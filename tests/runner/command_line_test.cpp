/*
 * Tests the command-line parser, the guard cookie parser, the harness checks that make each word
 * need its companions, the checks on branch plans and loaded states, and the launcher's decision
 * and dry-run line. Each case builds an argv from plain words with a program name in front. It
 * then compares the refusal text, or the filled CommandLine, with the expected one. An empty
 * refusal string means the parser took the words; the harness checks instead return null when they
 * accept.
 */
#include "runner/startup/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/launcher.h"
#include "option_fixture.h"
#include "runner/harness/harness_checks.h"
#include "runner/harness/input_script.h"
#include "runner/frames/run_state.h"
#include "runner/startup/startup.h"

namespace {

struct Parsed {
    CommandLine cl;
    std::string refusal;
};

// Puts "zarn2" in front as argv[0] and ends argv with a null entry, so argc counts the program
// name: {"a.bin"} gives argc 2. argv points into this local copy of words, which lives until the
// parse has returned.
Parsed parse(std::vector<std::string> words) {
    words.insert(words.begin(), "zarn2");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Parsed p;
    p.refusal = command_line_parse(int(words.size()), argv.data(), p.cl);
    return p;
}

TEST(CommandLine, RefusesBadWordsAtOnce) {
    struct Case {
        std::vector<std::string> words;
        const char* refusal;
    };
    // Each case expects one exact refusal text, newline included. The first flip-scan cases cover
    // LO equal to HI, a LO of 0, a length of 0 and a missing field; the state-probe ones cover a P
    // of 0, a missing field and an L of 0.
    const Case cases[] = {
        {{"--flip-scan", "5:5:3"}, "[native] --flip-scan LO:HI:L\n"},
        {{"--flip-scan", "0:9:3"}, "[native] --flip-scan LO:HI:L\n"},
        {{"--flip-scan", "5:6:0"}, "[native] --flip-scan LO:HI:L\n"},
        {{"--flip-scan", "5:6"}, "[native] --flip-scan LO:HI:L\n"},
        {{"--state-probe", "0:10"}, "[native] --state-probe P:L\n"},
        {{"--state-probe", "4"}, "[native] --state-probe P:L\n"},
        {{"--state-probe", "4:0"}, "[native] --state-probe P:L\n"},
        // Unsigned decimals only: no sign, no trailing text, nothing past 64 bits.
        {{"--flip-scan", "1:-1:5"}, "[native] --flip-scan LO:HI:L\n"},
        {{"--flip-scan", "1:9:5x"}, "[native] --flip-scan LO:HI:L\n"},
        {{"--state-probe", "4:18446744073709551616"}, "[native] --state-probe P:L\n"},
        {{"--state-probe", "+4:2"}, "[native] --state-probe P:L\n"},
        {{"--hash-frames"}, "[native] unknown option --hash-frames\n"},
        {{"a.bin", "b.bin"}, "[native] unknown option b.bin\n"},
        {{"--bogus", "a.bin"}, "[native] unknown option --bogus\n"},
        {{"-"}, "[native] unknown option -\n"},
        {{"--options"}, "[native] unknown option --options\n"},
        {{"--scene", "49"}, "[native] --scene 49: the game's scenes are 0 to 48\n"},
        {{"--scene", "-2"}, "[native] --scene -2: the game's scenes are 0 to 48\n"},
        // the first refusal wins; later words are not looked at
        {{"--state-probe", "0:1", "--bogus"}, "[native] --state-probe P:L\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.words).refusal, c.refusal) << c.words[0];
}

TEST(CommandLine, TakesValuesAsTheyStand) {
    // Words that look like options are still taken as values where an option expects one:
    // --hash-frames takes abc, and --input-script takes --weird.
    Parsed p = parse({"--benchmark", " 12x", "--hash-frames", "abc", "--input-script", "--weird", "rom.bin",
                      "--flip-scan", "5:6:1", "--state-probe", "4:2", "--session", "0", "--scene", "9",
                      "--digest", "d1.csv", "--digest", "d2.csv", "--launcher", "--no-launcher", "--fresh-evidence",
                      "--no-render", "--no-pixels", "--flip-scan-first", "--probe-out", "out", "--state-skip",
                      "sound", "--quit-after", "7", "--flip", "300"});
    ASSERT_EQ(p.refusal, "");
    const CommandLine& cl = p.cl;
    EXPECT_EQ(cl.benchmark_frames, 12u);   // leading blanks skipped, stops at the first non-digit
    EXPECT_EQ(cl.hash_frames, 0u);          // no digits: 0
    EXPECT_EQ(cl.input_script, "--weird");
    EXPECT_EQ(cl.rom_path, "rom.bin");
    EXPECT_EQ(cl.flip_scan_lo, 5u);
    EXPECT_EQ(cl.flip_scan_hi, 6u);
    EXPECT_EQ(cl.flip_scan_len, 1u);
    EXPECT_EQ(cl.probe_period, 4u);
    EXPECT_EQ(cl.probe_len, 2u);
    EXPECT_EQ(cl.session_seed, 0u);         // a seed given as 0 still counts
    EXPECT_EQ(cl.scene, 9);
    EXPECT_EQ(cl.digest, "d2.csv");         // the later one
    // --no-launcher comes after --launcher, and the later of the two stands.
    EXPECT_EQ(cl.launcher, LauncherChoice::never);
    EXPECT_TRUE(cl.no_render && cl.no_pixels && cl.flip_scan_first);
    EXPECT_EQ(cl.probe_out, "out");
    EXPECT_EQ(cl.state_skip, "sound");
    EXPECT_EQ(cl.quit_after, 7u);
    EXPECT_EQ(cl.flip_frame, 300u);
    // No --hash-out word was given, so hash_out holds no value even though --hash-frames was.
    EXPECT_FALSE(cl.hash_out.has_value());
}

TEST(CommandLine, GuardCookieKeepsLowFortyEightBitsOfHexText) {
    struct Case {
        const char* text;
        uint64_t value;
    };
    // Each hex digit holds 4 bits, so the kept 48 bits are the last twelve digits; for example,
    // "12345678901234567890123" keeps 234567890123.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"0x1234", 0},                          // x is no hexadecimal digit
        {"ABCDEF", 0xABCDEF},
        {"abcdef", 0xABCDEF},
        {"1000000000000", 0},                   // only its low 48 bits, which are 0
        {"123456789abcdef01", 0x6789ABCDEF01},   // digits before the last sixteen shifted out
        {"12345678901234567890123", 0x234567890123},
        {"123456789012345678901234", 0},        // 24 characters
        {"12B992DDFA232", 0},                   // the platform's "unset" placeholder
        {"12B992DDFA233", 0x2B992DDFA233},
        {"00", 0},
    };
    // A null text is printed as (unset) so that a failing case can still be named.
    for (const Case& c : cases) EXPECT_EQ(guard_cookie_parse(c.text), c.value) << (c.text ? c.text : "(unset)");
}

// ---- harness preconditions ----

CommandLine words(std::vector<std::string> w) {
    // The parse must take the words; a refusal fails the calling test, but the fields are still
    // returned so the check below runs.
    Parsed p = parse(std::move(w));
    EXPECT_EQ(p.refusal, "");
    return p.cl;
}

TEST(HarnessChecks, EachWordNeedsItsCompanions) {
    // Each context differs from none in one setting: netplay on, shots on, or high_fps at 144.
    HarnessContext none;
    HarnessContext net;
    net.netplay = true;
    HarnessContext shots;
    shots.shots = true;
    HarnessContext fast;
    fast.high_fps = 144;

    using Check = const char* (*)(const CommandLine&, const HarnessContext&);
    // check_state_skip and check_flip_scan_first take no context, so these lambdas wrap them to
    // fit the common Check type; lambdas that capture nothing convert to plain function pointers.
    Check state_skip = [](const CommandLine& cl, const HarnessContext&) { return check_state_skip(cl); };
    Check flip_first = [](const CommandLine& cl, const HarnessContext&) { return check_flip_scan_first(cl); };
    struct Case {
        Check check;
        std::vector<std::string> words;
        HarnessContext context;
        bool refused;
    };
    // Read each group as one check: a case is accepted once it has its companions, and then one
    // more word or context makes it refuse again. For example, adding --flip 3 makes --flip-scan
    // refuse, while --flip 0 does not.
    const Case cases[] = {
        {state_skip, {"--state-skip", "x"}, none, true},
        {state_skip, {"--state-skip", "x", "--state-probe", "4:2"}, none, false},
        {state_skip, {"--state-skip", "x", "--state-load", "s"}, none, false},
        {check_flip_scan, {"--flip-scan", "5:6:1"}, none, true},
        {check_flip_scan, {"--flip-scan", "5:6:1", "--present-log", "p"}, none, false},
        {check_flip_scan, {"--flip-scan", "5:6:1", "--present-log", "p"}, fast, true},
        {check_flip_scan, {"--flip-scan", "5:6:1", "--present-log", "p"}, net, true},
        {check_flip_scan, {"--flip-scan", "5:6:1", "--present-log", "p", "--flip", "3"}, none, true},
        {check_flip_scan, {"--flip-scan", "5:6:1", "--present-log", "p", "--flip", "0"}, none, false},
        {check_flip_scan, {"--flip-scan", "5:6:1", "--present-log", "p", "--state-probe", "1:1"}, none, true},
        {flip_first, {"--flip-scan-first"}, none, true},
        {flip_first, {"--flip-scan-first", "--flip-scan", "5:6:1"}, none, false},
        {check_no_render, {"--no-render"}, none, true},
        {check_no_render, {"--no-render", "--benchmark", "0"}, none, true},
        {check_no_render, {"--no-render", "--benchmark", "5"}, none, false},
        {check_no_render, {"--no-render", "--benchmark", "5"}, shots, true},
        {check_no_render, {"--no-render", "--benchmark", "5", "--hash-frames", "1"}, none, true},
        {check_no_render, {"--no-render", "--benchmark", "5", "--hash-frames", "0"}, none, false},
        {check_no_render, {"--no-render", "--benchmark", "5", "--present-log", "p"}, none, true},
        {check_no_render, {"--no-render", "--benchmark", "5", "--state-probe", "1:1"}, none, true},
        {check_no_pixels, {"--no-pixels", "--benchmark", "5"}, none, false},
        {check_no_pixels, {"--no-pixels", "--benchmark", "5", "--no-render"}, none, true},
        {check_no_pixels, {"--no-pixels", "--benchmark", "5", "--flip-scan", "1:2:1"}, none, true},
        {check_no_pixels, {"--no-pixels", "--benchmark", "5", "--hash-frames", "1"}, none, false},
        {check_no_pixels, {"--no-pixels", "--benchmark", "5"}, net, true},
        {check_branch_plan, {"--branch-plan", "b", "--benchmark", "5", "--input-script", "s"}, none, false},
        {check_branch_plan, {"--branch-plan", "b", "--benchmark", "5"}, none, true},
        {check_branch_plan, {"--branch-plan", "b", "--benchmark", "5", "--input-script", "s", "--hash-frames", "2"},
         none, true},
        {check_branch_plan,
         {"--branch-plan", "b", "--benchmark", "5", "--input-script", "s", "--hash-frames", "2", "--hash-out", "h"},
         none, false},
        {check_branch_plan, {"--branch-plan", "b", "--benchmark", "5", "--input-script", "s", "--flip", "2"}, none,
         true},
        {check_state_files, {"--state-load", "f", "--benchmark", "5", "--input-script", "s"}, none, false},
        {check_state_files, {"--state-load", "f", "--benchmark", "5", "--input-script", "s", "--flip", "9"}, none,
         false},
        {check_state_files, {"--state-at", "f", "--benchmark", "5", "--input-script", "s", "--flip", "9"}, none,
         true},
        {check_state_files, {"--state-at", "f", "--benchmark", "5", "--input-script", "s"}, net, true},
        {check_state_files, {"--state-at", "f", "--input-script", "s"}, none, true},
    };
    for (const Case& c : cases) {
        // Only the check's answer is judged here, because words() has already failed the test if
        // the parse itself refused.
        const char* refusal = c.check(words(c.words), c.context);
        // Only null or not null is compared; the first word and the word count name the failing
        // case.
        EXPECT_EQ(refusal != nullptr, c.refused) << c.words[0] << " " << c.words.size();
    }
    // Each refusal names everything it needs.
    EXPECT_STREQ(check_no_render(words({"--no-render"}), none),
                 "[native] --no-render needs --benchmark, and no --hash-frames, --present-log, --flip, --flip-scan, "
                 "--state-probe, --netplay, ZARN2_SHOTS or ZARN2_CAPTURE\n");
    EXPECT_STREQ(check_state_skip(words({"--state-skip", "x"})),
                 "[native] --state-skip needs --state-probe or --state-load\n");
}

TEST(HarnessChecks, BranchesMayStartAtTheLastFrameButNotAfterIt) {
    std::vector<BranchPlanEntry> plan = {{10, 20, "a", "s"}, {100, 120, "late", "s"}};
    // A branch may start at the run's last frame: a start at 100 is taken for a 100-frame run and
    // refused for 99 frames.
    EXPECT_EQ(check_branch_starts(plan, 100), "");
    EXPECT_EQ(check_branch_starts(plan, 99), "[native] branch plan: late branches at 100, after this run's 99 frames\n");
}

TEST(HarnessChecks, ALoadedStateMustComeBeforeEverythingThisRunDoes) {
    std::vector<BranchPlanEntry> no_plan;
    std::vector<StateListEntry> no_states;
    const std::string past = "[native] s.zst is of frame 50: past this run's --benchmark, branches or states\n";
    // The loaded frame must lie below the --benchmark count and every listed state's frame. A
    // branch that starts at the loaded frame itself is taken, but one at 49 is refused.
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, no_plan, no_states, 0, 0, 0), "");
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 50, no_plan, no_states, 0, 0, 0), past);
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, {{49, 60, "b", "s"}}, no_states, 0, 0, 0), past);
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, {{50, 60, "b", "s"}}, no_states, 0, 0, 0), "");
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, no_plan, {{50, "x"}}, 0, 0, 0), past);
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, no_plan, {{51, "x"}}, 0, 0, 0), "");
    // A first flipped frame equal to the loaded frame 50 is refused, while 51 is taken.
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, no_plan, no_states, 50, 0, 0),
              "[native] s.zst is of frame 50: not before this run's first flipped frame 50\n");
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, no_plan, no_states, 51, 0, 0), "");
    // With 40 and 60 as the last two values, the refusal names 40, which the loaded frame 50 is
    // not before.
    EXPECT_EQ(check_loaded_frame("s.zst", 50, 100, no_plan, no_states, 0, 40, 60),
              "[native] s.zst is of frame 50: not before this run's first flipped frame 40\n");
}

// ---- the launcher decision and its dry-run line ----

TEST(Launcher, ShownOnlyWhenNothingElseSaysWhatToPlay) {
    struct Case {
        std::vector<std::string> words;
        bool netplay;
        const char* show_setting;
        bool shown;
    };
    // In these cases an empty show setting acts like "1", and --launcher overrides "0". Of two
    // launcher words, the later one wins. A lone rom, an input script or netplay hides the
    // launcher, and so does --benchmark 5 even with --launcher; --benchmark 0 does not hide it.
    const Case cases[] = {
        {{}, false, "1", true},
        {{}, false, "", true},
        {{}, false, "0", false},
        {{"rom.bin"}, false, "1", false},
        {{"rom.bin", "--launcher"}, false, "0", true},
        {{"--input-script", "s"}, false, "1", false},
        {{}, true, "1", false},
        {{"--launcher", "--no-launcher"}, false, "1", false},
        {{"--no-launcher", "--launcher"}, false, "0", true},
        {{"--launcher", "--benchmark", "5"}, false, "1", false},
        {{"--benchmark", "0"}, false, "1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher_wanted(words(c.words), c.netplay, c.show_setting), c.shown)
            << c.words.size() << " words, show=" << c.show_setting;
}

TEST(Launcher, DryRunPlanQuotesEveryText) {
    // Options are reset first so that the options part of the line comes from the defaults; only
    // the text before "options" and the closing braces are compared.
    reset_options();
    LaunchPlan plan{"C:\\roms\\\"odd\".bin", {"--netplay", "lan", "--peer", "a\"b"}};
    std::string line = launcher_plan_line(plan);
    EXPECT_EQ(line.substr(0, line.find("\"options\"")),
              "[launcher] plan {\"rom\": \"C:\\\\roms\\\\\\\"odd\\\".bin\", \"netplay\": [\"--netplay\", \"lan\", "
              "\"--peer\", \"a\\\"b\"], ");
    EXPECT_EQ(line.substr(line.size() - 3), "}}\n");
    // An empty rom path is still written, as an empty quoted string.
    EXPECT_EQ(launcher_plan_line({"", {}}).substr(0, 40), "[launcher] plan {\"rom\": \"\", \"netplay\": [");
}

}  // namespace
