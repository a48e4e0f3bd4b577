#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

zt::RunOptions shell() {
    zt::RunOptions o;
    o.program = "/bin/sh";
    return o;
}

TEST(RunProgram, CapturesExitCodeAndBothStreams) {
    auto r = zt::run_program({"-c", "echo out; echo err >&2; exit 7"}, shell());
    EXPECT_EQ(r.exit_code, 7);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_FALSE(r.timed_out);
}

TEST(RunProgram, PassesEnvironmentAndDropsInheritedGameVariables) {
    setenv("ZARN2_INHERITED", "1", 1);
    auto o = shell();
    o.env["ZARN2_GIVEN"] = "yes";
    auto r = zt::run_program({"-c", "echo ${ZARN2_INHERITED:-none} $ZARN2_GIVEN"}, o);
    unsetenv("ZARN2_INHERITED");
    EXPECT_EQ(r.out, "none yes\n");
}

// No program a test starts asks a STUN server out there: the variable that
// names one is empty unless the test gives it, or keeps the inherited one.
TEST(RunProgram, GivesTheProgramAnEmptyStunServerUnlessTheTestNamesOne) {
    struct Case {
        const char* inherited;  // null: not set in this process
        bool clean;
        const char* given;      // null: not in the options
        const char* seen;
    };
    const Case cases[] = {
        {nullptr, true, nullptr, "[]"},         {"stun.a", true, nullptr, "[]"},
        {nullptr, false, nullptr, "[]"},        {"stun.a", false, nullptr, "[stun.a]"},
        {"stun.a", true, "stun.b", "[stun.b]"}, {nullptr, true, "", "[]"},
    };
    for (const Case& c : cases) {
        if (c.inherited) setenv("ZARN2_STUN_SERVER", c.inherited, 1);
        auto o = shell();
        o.clean_zarn_env = c.clean;
        if (c.given) o.env["ZARN2_STUN_SERVER"] = c.given;
        auto r = zt::run_program({"-c", "echo \"[${ZARN2_STUN_SERVER-unset}]\""}, o);
        unsetenv("ZARN2_STUN_SERVER");
        EXPECT_EQ(r.out, std::string(c.seen) + "\n") << (c.inherited ? c.inherited : "-") << " " << c.clean;
    }
}

TEST(RunProgram, KillsAChildThatOutlivesItsTimeLimit) {
    auto o = shell();
    o.timeout_seconds = 0.3;
    auto r = zt::run_program({"-c", "sleep 30"}, o);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.term_signal, SIGKILL);
}

// A file the test holds open without close-on-exec (a script another
// thread is writing, say) is not open in the program: held there, starting
// that script would fail with "Text file busy" for as long as it runs.
TEST(RunProgram, StartsTheProgramWithNoOtherDescriptorOfTheTest) {
    zt::TempDir dir;
    const int held = open((dir / "script").c_str(), O_WRONLY | O_CREAT, 0700);
    ASSERT_GE(held, 3);
    const std::string fd = "/proc/$$/fd/";
    auto r = zt::run_program({"-c", "for n in 0 1 2 " + std::to_string(held) + "; do [ -e " + fd +
                                        "$n ] && printf \"%s \" $n; done"},
                             shell());
    close(held);
    EXPECT_EQ(r.out, "0 1 2 ");
}

TEST(RomBuilder, PutsBigEndianValuesAndVectors) {
    zt::TempDir dir;
    auto path = zt::RomBuilder().game_vectors().word(0x200, 0x4EF9).write(dir / "rom.bin");
    std::string bytes = zt::read_file(path);
    ASSERT_EQ(bytes.size(), zt::RomBuilder::kSize);
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(at(4), 0x00); EXPECT_EQ(at(5), 0x1F); EXPECT_EQ(at(6), 0x43); EXPECT_EQ(at(7), 0xAE);
    EXPECT_EQ(at(0x78), 0x00); EXPECT_EQ(at(0x7B), 0x60);
    EXPECT_EQ(at(0x200), 0x4E); EXPECT_EQ(at(0x201), 0xF9);
    EXPECT_THROW(zt::RomBuilder().byte(zt::RomBuilder::kSize, 1), std::out_of_range);
}

}  // namespace
