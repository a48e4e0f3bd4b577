// The program's start-up run as a process: refusals with their exact texts
// and exit codes, the options schema, the ROM search on a program folder of
// its own.  The test program accepts the image named by ZARN2_TEST_ROM_SHA1.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

const char kUsage[] =
    "usage: Zarn2Native ROM [--benchmark N] [--input-script F] [--hash-frames K]\n"
    "  (without ROM: zarn2.ini's [rom] path, the ROM beside the program, or a file picker)\n";
const char kNeedsRom[] =
    "Zarn 2 needs your ROM of the game (USA/Europe). Put it in the game's folder, or start the game with it: drag "
    "the ROM onto the program, or run  Zarn2.exe path\\to\\zarn2.bin  (Linux: ./zarn2 path/to/zarn2.bin).";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A program folder with its own copy of the test program; the synthetic
// cartridge image lies in a folder of its own unless a test puts it beside.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        program = zt::install_program(folder.path());
        image = zt::RomBuilder().game_vectors().image();
        uint8_t d[20];
        sha1_digest(image.data(), image.size(), d);
        digest = sha1_hex(d);
        rom = roms.write("game.bin", std::string(image.begin(), image.end())).string();
    }

    zt::RunResult run(const std::vector<std::string>& words, std::map<std::string, std::string> env = {}) {
        zt::RunOptions o;
        o.program = program;
        o.cwd = folder.path();
        o.env = std::move(env);
        if (!o.env.count("ZARN2_TEST_ROM_SHA1")) o.env["ZARN2_TEST_ROM_SHA1"] = digest;
        // No display: no window or message box can open and wait for a person.
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        o.timeout_seconds = 30;
        return zt::run_program(words, o);
    }

    zt::TempDir folder, roms;
    std::filesystem::path program;
    std::vector<uint8_t> image;
    std::string digest, rom;
};

TEST_F(Startup, RefusalsOfTheCommandLineAndOptions) {
    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    // Without a skip word the picture menu is looked for first; it has no
    // pictures here, and start-up goes on.
    const std::string no_menu = "[menu] no ui/ folder: the mobile menu needs its pictures\n";
    const Case cases[] = {
        {{"--bogus"}, no_menu + "[native] unknown option --bogus\n"},
        {{"a.bin", "b.bin"}, no_menu + "[native] unknown option b.bin\n"},
        {{"--benchmark", "1", "--hash-frames"}, "[native] unknown option --hash-frames\n"},
        {{"--flip-scan", "0:9:3"}, no_menu + "[native] --flip-scan LO:HI:L\n"},
        {{"--state-probe", "4"}, no_menu + "[native] --state-probe P:L\n"},
        {{"--scene", "60"}, no_menu + "[native] --scene 60: the game's scenes are 0 to 48\n"},
        {{"--options", "lives"}, "[native] --options: lives is not K=V\n"},
        {{"--options", "=5"}, "[native] --options: unknown option \n"},
        {{"--options", "lives=100", "--options", "--json"}, "[native] --options: lives=100 is not one of its values\n"},
        {{"--options"}, "[native] unknown option --options\n"},
        {{"--options=lives=5"}, no_menu + "[native] unknown option --options=lives=5\n"},
    };
    for (const Case& c : cases) {
        zt::RunResult r = run(c.words);
        EXPECT_EQ(r.exit_code, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Startup, OptionsSchemaShowsTheOptionsOfThisRun) {
    zt::RunResult r = run({"--options", "lives=inf,high_fps=144", "--options", "--json", "--options", "players=3"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1);
    EXPECT_EQ(r.out.rfind("{\"options\": {\"full_rate_2p\": {\"default\": \"0\", ", 0), 0u);
    EXPECT_TRUE(has(r.out, "\"effective\": {\"full_rate_2p\": \"0\", \"high_fps\": \"144\", \"pacing\": \"timer\", "
                           "\"widescreen\": \"0\", \"widescreen_gameplay\": \"0\", \"lives\": \"inf\""));
    EXPECT_TRUE(has(r.out, "\"players\": \"3\""));
    std::string ini = (std::filesystem::canonical(folder.path()) / "zarn2.ini").string();
    EXPECT_TRUE(has(r.out, ", \"settings_file\": \"" + ini + "\", \"settings_file_found\": false}\n"));
}

TEST_F(Startup, SettingsFileOptionsComeBeforeTheCommandLines) {
    folder.write("zarn2.ini", "[options]\nlives = 20\nplayers = 4\n");
    zt::RunResult r = run({"--options", "players=3", "--options", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"lives\": \"20\", \"ferrox\""));
    EXPECT_TRUE(has(r.out, "\"players\": \"3\", \"music_voices\""));
    EXPECT_TRUE(has(r.out, "\"settings_file_found\": true}"));

    folder.write("zarn2.ini", "[options]\nlives = 100\n");
    r = run({"--options", "--json"});
    EXPECT_EQ(r.exit_code, 2);
    std::string ini = (std::filesystem::canonical(folder.path()) / "zarn2.ini").string();
    EXPECT_EQ(r.err, "[native] " + ini + ": lives=100 is not one of its values\n");
}

TEST_F(Startup, NoRomWithBenchmarkPrintsOnlyTheUsage) {
    zt::RunResult r = run({"--benchmark", "1"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, kUsage);   // no picker and no message box
    EXPECT_EQ(r.out, "");
}

// The refusal is printed once; without a display the message box it would
// also show cannot open, and the text is not printed a second time.
TEST_F(Startup, RefusedRomOnTheCommandLineEndsTheStart) {
    std::string other = roms.write("other.bin", "not a cartridge").string();
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{other, "--benchmark", "1"}, std::vector<std::string>{other, "--no-launcher"}}) {
        zt::RunResult r = run(words);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "[native] " + other + " is not Zarn 2: Vorthane (USA/Europe): SHA-1 "
                                               "c84e02d00eb52d359a4ce198507059176ac4643c, expected " + digest +
                             ". A zipped ROM must be unzipped first; another version of the cartridge is refused.\n");
    }
    zt::RunResult r = run({(roms / "missing.bin").string(), "--benchmark", "1"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "[native] cannot open the ROM " + (roms / "missing.bin").string() + "\n");
}

// The shipped program learns its digest only from the build: no environment
// variable relaxes its check.
TEST_F(Startup, TheShippedProgramIgnoresTheTestDigest) {
    zt::RunOptions o;
    o.env["ZARN2_TEST_ROM_SHA1"] = digest;
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    zt::RunResult r = zt::run_program({rom, "--benchmark", "1"}, o);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, rom + " is not Zarn 2: Vorthane (USA/Europe): SHA-1 " + digest)) << r.err;
}

TEST_F(Startup, AcceptedRomGoesOnPastTheCheck) {
    zt::RunResult r = run({rom, "--benchmark", "1", "--no-render"});
    EXPECT_NE(r.exit_code, 2) << r.err;
    EXPECT_FALSE(has(r.err, "is not Zarn 2")) << r.err;
    EXPECT_FALSE(r.timed_out);
}

// The picture menu asked for by --mobile-menu cannot run here (no pictures,
// no display): start-up goes on as if it had been skipped, the word gone.
TEST_F(Startup, AMenuThatStepsAsideLeavesNoWordBehind) {
    const std::string menu = "[menu] no ui/ folder: the mobile menu needs its pictures\n";
    const zt::RunResult skipped = run({rom, "--benchmark", "1", "--no-render"});
    const zt::RunResult r = run({rom, "--mobile-menu", "--benchmark", "1", "--no-render", "--mobile-menu"});
    EXPECT_FALSE(r.timed_out);
    EXPECT_FALSE(has(r.err, "unknown option")) << r.err;
    EXPECT_EQ(r.err, menu + skipped.err);
    EXPECT_EQ(r.exit_code, skipped.exit_code);
}

TEST_F(Startup, RomBesideTheProgramIsFoundUnderAnyName) {
    folder.write("My Copy.gen", std::string(image.begin(), image.end()));
    zt::RunResult r = run({"--benchmark", "1", "--no-render"});
    EXPECT_NE(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err.find(kUsage), std::string::npos);
}

TEST_F(Startup, AcceptedPickIsSavedAndFoundFirstNextTime) {
    folder.write("zarn2.ini", "# mine\n[launcher]\nshow = 0\n");
    zt::RunResult r = run({}, {{"ZARN2_PICK_ROM_TEST", rom}});
    EXPECT_FALSE(has(r.err, kUsage)) << r.err;
    EXPECT_EQ(zt::read_file(folder / "zarn2.ini"),
              "# mine\n[launcher]\nshow = 0\n\n[rom]\n# the ROM the game plays when started without one (set when "
              "you chose it)\npath = " + rom + "\n");
    r = run({"--benchmark", "1", "--no-render"});
    EXPECT_NE(r.exit_code, 2) << r.err;
}

// A picked ROM whose path holds a line break is played, but its path is
// not written: the settings file stays byte for byte, and the program says
// why.
TEST_F(Startup, APickedPathWithALineBreakIsNotWritten) {
    std::string odd = roms.write("two\nlines.bin", std::string(image.begin(), image.end())).string();
    const std::string before = "# mine\n[launcher]\nshow = 0\n";
    folder.write("zarn2.ini", before);
    zt::RunResult r = run({}, {{"ZARN2_PICK_ROM_TEST", odd}});
    EXPECT_FALSE(has(r.err, kUsage)) << r.err;
    EXPECT_TRUE(has(r.err, "[native] could not write the ROM's path to zarn2.ini: it holds a line break\n")) << r.err;
    EXPECT_EQ(zt::read_file(folder / "zarn2.ini"), before);
}

// Without a ROM and without a display the launcher would open a window
// nobody sees (SDL's offscreen driver) and wait for ever: start-up goes on
// as without it, to the file picker's message and the usage at once.
TEST_F(Startup, NoRomAndNoDisplayGiveTheMessageAtOnce) {
    const zt::RunResult without = run({"--no-launcher"});
    ASSERT_EQ(without.exit_code, 2) << without.err;
    EXPECT_TRUE(has(without.err, "[native] no file chooser without a display: give the ROM's path\n")) << without.err;
    EXPECT_TRUE(has(without.err, kUsage)) << without.err;
    const zt::RunResult r = run({});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2);
    // The same messages (after the picture menu's, which --no-launcher
    // skips, and whatever SDL's video drivers say as they look for a display).
    EXPECT_EQ(r.err.rfind("[menu] no ui/ folder: the mobile menu needs its pictures\n", 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), without.err.size());
    EXPECT_EQ(r.err.substr(r.err.size() - without.err.size()), without.err);
}

// The picker's test hook answers the same refused file every time: the loop
// shows the refusal once and ends as a cancelled picker does.
TEST_F(Startup, RefusedPickEndsLikeACancelledPicker) {
    std::string other = roms.write("other.bin", "not a cartridge").string();
    zt::RunResult r = run({"--no-launcher"}, {{"ZARN2_PICK_ROM_TEST", other}});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, other + " is not Zarn 2")) << r.err;
    EXPECT_TRUE(has(r.err, kNeedsRom)) << r.err;
    EXPECT_TRUE(has(r.err, kUsage));
    EXPECT_FALSE(std::filesystem::exists(folder / "zarn2.ini"));
}

TEST_F(Startup, HarnessPreconditionsAndFiles) {
    folder.write("s.txt", "");
    std::string nowhere = (folder / "no such folder").string();
    struct Case {
        std::vector<std::string> words;
        std::map<std::string, std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {{"--state-skip", "sound"}, {}, "[native] --state-skip needs --state-probe or --state-load\n"},
        {{"--no-pixels", "--flip", "3"}, {},
         "[native] --no-pixels needs --benchmark, and no --no-render, --flip, --flip-scan, --netplay, ZARN2_SHOTS or "
         "ZARN2_CAPTURE\n"},
        {{"--no-render"}, {{"ZARN2_SHOTS", "shots"}},
         "[native] --no-render needs --benchmark, and no --hash-frames, --present-log, --flip, --flip-scan, "
         "--state-probe, --netplay, ZARN2_SHOTS or ZARN2_CAPTURE\n"},
        {{"--flip-scan", "5:6:1"}, {},
         "[native] --flip-scan needs --present-log, high_fps off, and no --flip, --state-probe or --netplay\n"},
        {{"--branch-plan", "plan.txt"}, {},
         "[native] --branch-plan needs --benchmark and --input-script, --hash-out with --hash-frames, and no "
         "--flip, --flip-scan or --netplay\n"},
        {{"--state-at", "states.txt", "--input-script", "s.txt", "--flip", "4"}, {},
         "[native] --state-at and --state-load need --benchmark and --input-script, --hash-out with --hash-frames, "
         "and no --netplay; --state-at no --flip or --flip-scan\n"},
        {{"--digest", nowhere + "/d.csv"}, {}, "[native] cannot write " + nowhere + "/d.csv\n"},
        {{"--state-probe", "4:2", "--probe-out", nowhere}, {},
         "[native] cannot write the probe's files in " + nowhere + "\n"},
        {{}, {{"ZARN2_SYNC_CSV", nowhere + "/s.csv"}}, "[zarn2] cannot open ZARN2_SYNC_CSV " + nowhere + "/s.csv\n"},
        {{"--input-script", nowhere + "/s.txt"}, {}, "[native] cannot open the input script " + nowhere + "/s.txt\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {rom, "--benchmark", "1"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        zt::RunResult r = run(words, c.env);
        EXPECT_EQ(r.exit_code, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    // An empty ZARN2_SHOTS is not given.
    zt::RunResult r = run({rom, "--benchmark", "1", "--no-render"}, {{"ZARN2_SHOTS", ""}});
    EXPECT_NE(r.exit_code, 2) << r.err;
}

TEST_F(Startup, HarnessFilesGetTheirHeaders) {
    folder.write("s.txt", "PADS 0080\n");
    std::filesystem::create_directory(folder / "probes");
    zt::RunResult r = run({rom, "--benchmark", "20", "--input-script", "s.txt", "--state-probe", "4:2", "--probe-out", "probes",
             "--digest", "d.csv", "--game-rows", "g.csv", "--no-pixels"},
            {{"ZARN2_FRAME_TIMES", "t.csv"}});
    EXPECT_NE(r.exit_code, 2) << r.err;
    auto first_line = [&](const char* name) {
        std::string text = zt::read_file(folder / name);
        return text.substr(0, text.find('\n') + 1);
    };
    EXPECT_EQ(first_line("probes/probe.csv"), "at,pass,sync,ram_crc32,vram_crc32,cram_crc32,vsram_crc32,fb_fnv1a64\n");
    EXPECT_EQ(first_line("probes/probe_snap.csv"), "at,saved_sha1,resaved_sha1\n");
    EXPECT_EQ(first_line("d.csv"), "sync,digest\n");
    EXPECT_EQ(first_line("g.csv"), "sync,game_crc32\n");
    EXPECT_EQ(first_line("t.csv"), "frame,us\n");
}

// A start refused after the harness files are open (here --state-at without
// --input-script) still ends through the C library's exit, whose last flush
// writes each file's header from its buffer: every buffer must still be the
// file's then.
TEST_F(Startup, AStartRefusedLateLeavesTheOpenFilesWithTheirHeaders) {
    folder.write("none.txt", "");
    zt::RunResult r = run({rom, "--benchmark", "20", "--present-log", "p.csv", "--digest", "d.csv", "--game-rows",
                           "g.csv", "--state-at", "none.txt"},
                          {{"ZARN2_SYNC_CSV", "s.csv"}});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err,
              "[native] --state-at and --state-load need --benchmark and --input-script, --hash-out with "
              "--hash-frames, and no --netplay; --state-at no --flip or --flip-scan\n");
    const std::pair<const char*, const char*> files[] = {
        {"p.csv", "sync,t_us,whole,gameplay,fb_fnv1a64\n"},
        {"d.csv", "sync,digest\n"},
        {"g.csv", "sync,game_crc32\n"},
        {"s.csv", "sync,frame,ram_crc32,vram_crc32,cram_crc32,vsram_crc32\n"},
    };
    for (const auto& [name, header] : files) EXPECT_EQ(zt::read_file(folder / name), header) << name;
}

}  // namespace
