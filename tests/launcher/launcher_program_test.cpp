// The whole program with the launcher driven by its test script
// (ZARN2_LAUNCHER_TEST) under the dry run (ZARN2_LAUNCHER_DRYRUN): the plan
// it prints, the settings file it writes (or leaves alone), its pictures and
// the roads without SDL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/launcher/launcher_program.h"

namespace {

using lt::LauncherProgram;
using lt::plan_for;
using lt::plan_of;

// Substring test used wherever the program's output or error stream may carry other lines around
// the expected text.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The exact comment the program writes above `show` in the [launcher] section; the tests compare
// whole files, so any change to that wording must be copied here.
const char kLauncherComment[] =
    "# show = 0: the game starts without the launcher (start it with --launcher to see it again)\n";
// The exact comment written above `path` in the [rom] section, compared as part of whole-file
// expectations below.
const char kRomComment[] = "# the ROM the game plays when started without one (set when you chose it)\n";

// The guest joins seat 2 of a three-player game, so the plan uses the hub mode with three seats.
TEST_F(LauncherProgram, AGuestScriptPrintsItsPlanAndSavesTheSettings) {
    const std::string rom = put_rom();
    // An existing file with a user comment and a [rom] section: the comment stays first while
    // [rom] is rewritten after the launcher's other sections.
    dir_.write("zarn2.ini", "# kept\n[rom]\npath = " + rom + "\n");
    // The guest binds the port plus its seat (7000 + 2 = 7002), and the host gets the default port
    // 7000 appended because none was typed.
    zt::RunResult r = run_script(
        "tab online\nmode join\nfield players 3\nfield seat 2\nfield host 10.0.0.5\npress join\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // plan_of cuts the plan before the options list, so changed options don't disturb the
    // comparison.
    EXPECT_EQ(plan_of(r.out), plan_for(rom, "\"--netplay\", \"hub\", \"--seat\", \"2\", \"--seats\", \"3\", "
                                            "\"--bind\", \"0.0.0.0:7002\", \"--peer\", \"10.0.0.5:7000\""))
        << r.out;
    // No option differs from its default, so no [options] section is written; an empty folder is
    // still saved as `folder = `.
    EXPECT_EQ(ini(), std::string("# kept\n[launcher]\n") + kLauncherComment + "show = 1\n\n" +
                         "[netplay]\n# the launcher's online settings, as last used\nmode = join\nplayers = 3\n"
                         "seat = 2\nconnection = direct\nport = 7000\nhost = 10.0.0.5\nfolder = \n\n[rom]\n" +
                         kRomComment + "path = " + rom + "\n");
}

// Hosting three: ICE is switched to direct by the Online page, the game's
// `players` option is raised and saved with the rest.
TEST_F(LauncherProgram, HostingThreeGoesDirectAndRaisesThePlayersOption) {
    const std::string rom = put_rom();
    // ICE is chosen before the Online tab is drawn, so the page's correction for three players
    // turns it to direct before the press.
    zt::RunResult r = run_script("field connection ice\nfield players 3\nshow 0\ntab online\npress host\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The host always takes seat 0 and gets no peer; the saved `seat = 1` below is the record's
    // guest seat, not this one.
    EXPECT_EQ(plan_of(r.out), plan_for(rom, "\"--netplay\", \"hub\", \"--seat\", \"0\", \"--seats\", \"3\", "
                                            "\"--bind\", \"0.0.0.0:7000\""))
        << r.out;
    // Hosting three raises the `players` option, which then appears in the plan's options list.
    EXPECT_TRUE(has(r.out, "\"players\": \"3\"")) << r.out;
    // The raised option puts an [options] section first, ahead of [launcher], [netplay] and [rom].
    EXPECT_EQ(ini(), std::string("[options]\n# changed from the defaults (the launcher writes this section; the "
                                 "README lists every option)\nplayers = 3\n\n[launcher]\n") +
                         kLauncherComment + "show = 0\n\n" +
                         "[netplay]\n# the launcher's online settings, as last used\nmode = host\nplayers = 3\n"
                         "seat = 1\nconnection = direct\nport = 7000\nhost = \nfolder = \n\n[rom]\n" +
                         kRomComment + "path = " + rom + "\n");
}

TEST_F(LauncherProgram, AJoinCountLoweredBelowTheSeatResetsIt) {
    const std::string rom = put_rom();
    // Seat 3 of 4 is chosen first; lowering the count to 2 pushes the seat back to 1, giving lan
    // mode and bind port 7001.
    zt::RunResult r = run_script(
        "tab online\nmode join\nfield players 4\nfield seat 3\nfield host 10.0.0.5\nfield players 2\npress join\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(plan_of(r.out), plan_for(rom, "\"--netplay\", \"lan\", \"--seat\", \"1\", \"--seats\", \"2\", "
                                            "\"--bind\", \"0.0.0.0:7001\", \"--peer\", \"10.0.0.5:7000\""))
        << r.out;
}

// A refused press keeps the launcher open; the script then runs out.
TEST_F(LauncherProgram, RefusedPressesLeaveTheLauncherOpenAndWriteNothing) {
    // No ROM lies beside the program yet, so the press is refused and the script runs out with no
    // plan and no settings file.
    zt::RunResult r = run_script("press play\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "[launcher] test script ended without a press\n")) << r.err;
    EXPECT_EQ(plan_of(r.out), "");
    EXPECT_FALSE(ini_exists());

    put_rom();
    // Joining at seat 1 on port 65535 would bind 65536 and is refused; with the port then emptied,
    // hosting is refused too.
    r = run_script("tab online\nfield port 65535\nmode join\nfield host h\npress join\nfield port \npress host\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "[launcher] test script ended without a press\n")) << r.err;
    EXPECT_EQ(plan_of(r.out), "");
    EXPECT_FALSE(ini_exists());
}

TEST_F(LauncherProgram, ScreenshotsRefusalsAndQuit) {
    // The display test value gives a usable area of 1280 x 700. The line with a leading space is
    // not a command, so never.bmp is not written, and `press quit` ends the run before `press
    // play`.
    zt::RunResult r = run_script("shot out.bmp\nset lives 200\n shot never.bmp\npress quit\npress play\n",
                                 {{"ZARN2_DISPLAY_TEST", "1280,700,60"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The whole error stream is this one refusal, so the screenshot and the quit print nothing
    // there.
    EXPECT_EQ(r.err, "[launcher] test: lives=200 refused\n");
    EXPECT_EQ(plan_of(r.out), "");
    EXPECT_FALSE(ini_exists());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "never.bmp"));

    // One picture of the first frame: the whole 1,100 x 650 window (the
    // usable height 700 less 50), in the launcher's background colour where
    // nothing is drawn.
    const std::string bmp = zt::read_file(dir_ / "out.bmp");
    // 54 bytes is the BMP file header (14) plus the info header (40), so a smaller file holds no
    // pixels.
    ASSERT_GT(bmp.size(), 54u);
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    // Reads a little-endian 32-bit field; each char goes through uint8_t so high bytes are not
    // sign-extended.
    auto le32 = [&bmp](size_t at) {
        return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
               uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24;
    };
    // In the BMP header, offset 18 holds the width, 22 the height (negative for top-down rows), 28
    // the bits per pixel and 10 the start of the pixel data.
    EXPECT_EQ(le32(18), 1100u);
    EXPECT_EQ(std::abs(int32_t(le32(22))), 650);
    ASSERT_EQ(uint8_t(bmp[28]), 32);
    // At 32 bits per pixel, rows need no padding, so the data is exactly width × height × 4 bytes.
    ASSERT_GE(bmp.size(), le32(10) + 1100u * 650u * 4u);
    // A pixel in the middle of the empty page: (550, 420) from the top.
    const bool bottom_up = int32_t(le32(22)) > 0;
    // Bottom-up files store the last row first: row 420 from the top is stored at 649 − 420 = 229.
    const size_t row = bottom_up ? 649 - 420 : 420;
    const size_t at = le32(10) + (row * 1100 + 550) * 4;
    // The pixel's bytes are stored as blue, green, red.
    EXPECT_EQ(uint8_t(bmp[at]), 46);       // blue
    EXPECT_EQ(uint8_t(bmp[at + 1]), 26);   // green
    EXPECT_EQ(uint8_t(bmp[at + 2]), 26);   // red
}

TEST_F(LauncherProgram, AnUnreadableScriptEndsWithTwo) {
    const std::string missing = (dir_ / "missing.txt").string();
    // No script can be read, so the program stops with exit code 2 before the launcher opens.
    zt::RunResult r = zt::run_program({}, options({{"ZARN2_LAUNCHER_TEST", missing}}));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "[launcher] cannot read " + missing + "\n");
}

// The settings file cannot be replaced (a folder stands in its place): the
// game starts all the same.
TEST_F(LauncherProgram, ASettingsFileThatCannotBeWrittenStillStartsTheGame) {
    const std::string rom = put_rom();
    // A folder where the settings file should be makes the write fail.
    std::filesystem::create_directory(dir_ / "zarn2.ini");
    zt::RunResult r = run_script("press play\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "[launcher] could not write zarn2.ini beside the program\n")) << r.err;
    // Play still yields a plan with the ROM and no netplay words.
    EXPECT_EQ(plan_of(r.out), plan_for(rom, ""));
}

TEST_F(LauncherProgram, WithoutSdlTheGameStartsWithTheRomItWasGiven) {
    const std::map<std::string, std::string> no_video = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    // SDL cannot start, so the launcher is skipped; with no ROM found, nothing is planned.
    zt::RunResult r = zt::run_program({}, options(no_video));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(r.err, "[launcher] SDL: ")) << r.err;
    EXPECT_TRUE(has(r.err, "; starting the game without it\n[launcher] no ROM\n")) << r.err;
    EXPECT_EQ(plan_of(r.out), "");

    // Now the ROM search beside the program finds game.bin, so the game is planned with it, and no
    // settings file is written because the launcher never ran.
    const std::string rom = put_rom();
    r = zt::run_program({}, options(no_video));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "; starting the game without it\n")) << r.err;
    EXPECT_FALSE(has(r.err, "no ROM")) << r.err;
    EXPECT_EQ(plan_of(r.out), plan_for(rom, ""));
    EXPECT_FALSE(ini_exists());
}

}  // namespace
