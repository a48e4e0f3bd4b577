/*
 * Tests how the options code reads and rewrites zarn2.ini in a fresh temporary program folder.
 * Reading splits [section] headers and key = value lines into sections kept in memory. Pairs under
 * [options] are checked against each option's allowed values. A refused value ends the program
 * with code 2, or, through options_ini_load, comes back as the message. Writing replaces every
 * block of one section with a single block at the end of the file and leaves the other lines
 * alone; memory changes only when the file was written.
 */
#include "runner/options/settings_file.h"

#include <gtest/gtest.h>

#include <string>

#include "option_fixture.h"
#include "runner/options/options_startup.h"
#include "tests/support/temp_dir.h"

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Options are global, so each test starts from the defaults whatever the test before it
        // set.
        reset_options();
        // The settings file is looked for in this folder, which is why it must be set before any
        // read or write.
        options_set_program_dir(dir.path().string());
    }
    void write(const std::string& text) { dir.write("zarn2.ini", text); }
    std::string file() { return zt::read_file(dir / "zarn2.ini"); }
    // Returns "(none)" for a missing section or key, which tells a present but empty value apart
    // from an absent one.
    std::string get(const char* section, const char* key) { return options_ini_get(section, key, "(none)"); }

    zt::TempDir dir;
};

TEST_F(SettingsFile, MissingFileLeavesDefaultsAndIsNotFound) {
    options_ini_read();
    EXPECT_FALSE(options_ini_found());
    EXPECT_TRUE(options_ini_sections().empty());
    EXPECT_EQ(options_ini_rom_path(), "");
}

TEST_F(SettingsFile, ReadsSectionsPairsAndComments) {
    // Each line tests one rule: comments, a pair before any header, a CRLF header, blanks around
    // key and value, an empty value, a line without '=', a header differing only in case, an empty
    // header, a repeated [rom] and a header without its ']'.
    write("# comment\n"
          "orphan = before any section\n"
          "; another comment\n"
          "[options]\r\n"
          "lives=inf\n"
          "  players   =   3  \n"
          "\n"
          "[rom]\n"
          "path = C:\\roms\\a=b.bin\n"
          "[launcher]\n"
          "show =\n"
          "no equals sign here\n"
          "[Options]\n"
          "lives = nonsense\n"
          "[]\n"
          "lost = 1\n"
          "[rom]\n"
          "path = later.bin\n"
          "[netplay\n"
          "host = x;y#z\n");
    options_ini_read();
    // options_apply copies the read values into opt_lives and opt_players, with inf giving -1.
    options_apply();
    EXPECT_TRUE(options_ini_found());
    EXPECT_EQ(opt_lives, -1);
    EXPECT_EQ(opt_players, 3);
    // The second [rom] block's path replaces the first's.
    EXPECT_EQ(options_ini_rom_path(), "later.bin");
    EXPECT_EQ(get("rom", "path"), "later.bin");
    EXPECT_EQ(get("launcher", "show"), "");   // present but empty: not the default
    EXPECT_EQ(get("Options", "lives"), "nonsense");   // another section, never checked
    EXPECT_EQ(get("netpla", "host"), "x;y#z");        // the last character is not checked to be "]"
    // Pairs under the empty header [] and before any header are kept in no section.
    EXPECT_EQ(get("", "lost"), "(none)");
    EXPECT_EQ(get("", "orphan"), "(none)");
    EXPECT_EQ(options_ini_sections().size(), 5u);  // options, rom, launcher, Options, netpla
}

// A readable file counts as found even when it yields no section.
TEST_F(SettingsFile, OnlyCommentsStillCountsAsFound) {
    write("# nothing\n\n; here\nkey = before sections\n");
    options_ini_read();
    EXPECT_TRUE(options_ini_found());
    EXPECT_TRUE(options_ini_sections().empty());
}

TEST_F(SettingsFile, NumericRangesAndListedValuesUnderOptions) {
    // Each value sits at an edge of what is allowed: lives takes 0 to 99 or inf, high_fps 61 to
    // 1000, as the refusals of 100, 60 and 1001 below show.
    for (const char* text : {"lives = 42\n", "lives = 99\n", "lives = 0\n", "lives = inf\n", "high_fps = 61\n",
                             "high_fps = 1000\n"}) {
        write(std::string("[options]\n") + text);
        options_ini_read();
        // Each read starts over, so the section holds only this pass's one pair.
        EXPECT_EQ(options_ini_sections().at("options").size(), 1u) << text;
    }
}

TEST_F(SettingsFile, RefusesUnknownOptionsAndValuesNotAllowed) {
    struct Case {
        const char* pair;
        std::string message;
    };
    std::string path = options_ini_path;
    // An empty key reads as an unknown option with an empty name, and option names are matched
    // with their case.
    const Case cases[] = {
        {"lives = 100", "[native] " + path + ": lives=100 is not one of its values\n"},
        {"lives = 5x", "[native] " + path + ": lives=5x is not one of its values\n"},
        {"lives =", "[native] " + path + ": lives= is not one of its values\n"},
        {"high_fps = 60", "[native] " + path + ": high_fps=60 is not one of its values\n"},
        {"high_fps = 1001", "[native] " + path + ": high_fps=1001 is not one of its values\n"},
        {"=x", "[native] " + path + ": unknown option \n"},
        {"Lives = 5", "[native] " + path + ": unknown option Lives\n"},
    };
    for (const Case& c : cases) {
        write(std::string("[options]\n") + c.pair + "\n");
        // The read runs in a child process, because a refused file prints the message on standard
        // error and exits with code 2.
        EXPECT_EXIT(options_ini_read(), testing::ExitedWithCode(2), testing::Eq(c.message)) << c.pair;
    }
}

// Read without ending the program, a refused file gives the message and sets
// none of its options, not even those before the refused pair.
TEST_F(SettingsFile, ARefusedFileSetsNoneOfItsOptions) {
    // ferrox and the first lives pair are valid and come before the refused pair, yet neither is
    // applied.
    write("[options]\nferrox = 1\nlives = 5\nlives = 100\n");
    const std::string ferrox = options_find("ferrox")->value, lives = options_find("lives")->value;
    // options_ini_load returns the message instead of ending the program.
    EXPECT_EQ(options_ini_load(), "[native] " + options_ini_path + ": lives=100 is not one of its values\n");
    EXPECT_EQ(options_find("ferrox")->value, ferrox);
    EXPECT_EQ(options_find("lives")->value, lives);
    write("[options]\nferrox = 1\nlives = 5\n");
    // An empty result means every pair was applied.
    EXPECT_EQ(options_ini_load(), "");
    EXPECT_EQ(options_find("ferrox")->value, "1");
    EXPECT_EQ(options_find("lives")->value, "5");
}

TEST_F(SettingsFile, RewritingASectionMovesItToTheEndAndKeepsTheRest) {
    write("[rom]\npath = a\n\n[launcher]\nshow = 0\n");
    options_ini_read();
    // Saving the ROM path rewrites [rom] with a comment line above the pair and returns whether
    // the file was written.
    ASSERT_TRUE(options_save_rom_path("b"));
    EXPECT_EQ(file(),
              "[launcher]\nshow = 0\n\n[rom]\n"
              "# the ROM the game plays when started without one (set when you chose it)\npath = b\n");
    // The cached path and the sections follow the write without a new read.
    EXPECT_EQ(options_ini_rom_path(), "b");
    EXPECT_EQ(get("rom", "path"), "b");
}

TEST_F(SettingsFile, RewriteDropsEveryBlockOfTheSectionAndKeepsComments) {
    write("# my notes\n[rom]\npath = a\n# about rom\n[netplay]\r\nhost = h\r\n; keep me\n[rom]\npath = c\n\n\n");
    options_ini_read();
    // With nullptr, no comment line is written above the pairs.
    ASSERT_TRUE(options_ini_write("rom", {{"path", "d"}}, nullptr));
    // Both [rom] blocks go, along with the comment inside the first. The comments outside stay,
    // CRLF becomes LF, and the trailing blank lines give way to one blank line before the new
    // block.
    EXPECT_EQ(file(), "# my notes\n[netplay]\nhost = h\n; keep me\n\n[rom]\npath = d\n");
}

TEST_F(SettingsFile, WritingIntoAMissingFileStartsWithTheHeader) {
    // A new file starts with the header and no blank line, and pairs are written in the given
    // order, duplicates included.
    ASSERT_TRUE(options_ini_write("launcher", {{"show", "0"}, {"show", "1"}}, ""));
    EXPECT_EQ(file(), "[launcher]\nshow = 0\nshow = 1\n");
    EXPECT_TRUE(options_ini_found());
    EXPECT_EQ(get("launcher", "show"), "1");   // a key given twice keeps the later value
}

TEST_F(SettingsFile, SavingDefaultOptionsRemovesTheSection) {
    write("[rom]\npath = a\n[options]\nlives = inf\n");
    options_ini_read();
    reset_options();
    // With every option at its default, saving drops the [options] section from the file.
    ASSERT_TRUE(options_save());
    EXPECT_EQ(file(), "[rom]\npath = a\n");
    // The section stays known but empty, so at() still finds it.
    EXPECT_EQ(options_ini_sections().at("options").size(), 0u);

    options_set_checked("players", "4", "--options");
    options_set_checked("pacing", "auto", "--options");
    ASSERT_TRUE(options_save());
    // Only the two changed options are written, and not in the order they were set.
    EXPECT_EQ(file(),
              "[rom]\npath = a\n\n[options]\n# changed from the defaults (the launcher writes this section; the "
              "README lists every option)\npacing = auto\nplayers = 4\n");
}

// A line longer than any buffer, or one with odd bytes, stays one line: it is
// neither cut into pieces that read as pairs nor lost when another section is
// rewritten.
TEST_F(SettingsFile, LongAndOddLinesStayWhole) {
    std::string long_value(10000, 'v');
    // The length argument keeps the NUL byte, giving 21 bytes.
    std::string odd("junk\0with nul [x] = y", 21);
    write("[launcher]\nnote = " + long_value + "[rom]path=zzz\n" + odd + "\nshow = 0\n");
    options_ini_read();
    // The header-like text is part of the note's value, so no [rom] path is read.
    EXPECT_EQ(get("launcher", "note"), long_value + "[rom]path=zzz");
    EXPECT_EQ(get("launcher", "show"), "0");
    EXPECT_EQ(options_ini_rom_path(), "");
    ASSERT_TRUE(options_save_rom_path("p"));
    // Both odd lines come back byte for byte, with [rom] appended after them.
    std::string expected = "[launcher]\nnote = " + long_value + "[rom]path=zzz\n" + odd +
                           "\nshow = 0\n\n[rom]\n# the ROM the game plays when started without one (set when you "
                           "chose it)\npath = p\n";
    EXPECT_EQ(file(), expected);
}

TEST_F(SettingsFile, AFailedWriteChangesNothing) {
    write("[rom]\npath = a\n");
    options_ini_read();
    // A program folder that does not exist makes the write fail.
    options_set_program_dir((dir / "no such folder").string());
    EXPECT_FALSE(options_save_rom_path("b"));
    EXPECT_EQ(options_ini_rom_path(), "a");
    EXPECT_EQ(get("rom", "path"), "a");
}

// A line break inside a value (a ROM path picked with one in its name)
// would end the pair's line early and let the rest read as a section of its
// own: such an entry is refused, and the file stays byte for byte.
TEST_F(SettingsFile, ALineBreakInsideAnEntryIsNeverWritten) {
    const std::string before = "# mine\r\n[rom]\npath = a\n";
    write(before);
    options_ini_read();
    struct Case {
        const char* section;
        SettingsEntries entries;
    };
    // A line break in a value, a key or a section name refuses the whole write, even when an
    // earlier pair is fine.
    const Case cases[] = {
        {"rom", {{"path", "/roms/x\n[options]\nlives = 1000.bin"}}},
        {"rom", {{"path", "/roms/carriage\rreturn.bin"}}},
        {"netplay", {{"mode", "host"}, {"host\n", "h"}}},
        {"net\nplay", {{"mode", "host"}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(options_ini_write(c.section, c.entries, nullptr)) << c.section;
        // The CRLF first line is still there, so the file was not rewritten at all.
        EXPECT_EQ(file(), before);
    }
    EXPECT_FALSE(options_save_rom_path("/roms/x\n[options]\nlives = 1000.bin"));
    EXPECT_EQ(file(), before);
    EXPECT_EQ(options_ini_rom_path(), "a");
    EXPECT_EQ(get("rom", "path"), "a");
    // A refused write adds no section in memory.
    EXPECT_EQ(get("netplay", "mode"), "(none)");
}

TEST_F(SettingsFile, ALinkedFileIsWrittenWhereItPoints) {
    dir.write("real/settings.ini", "[launcher]\nshow = 0\n");
    std::filesystem::create_symlink(dir / "real/settings.ini", dir / "zarn2.ini");
    ASSERT_TRUE(options_save_rom_path("x"));
    // The write goes through to the link's target rather than replacing the link with a plain
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zarn2.ini"));
    EXPECT_EQ(zt::read_file(dir / "real/settings.ini"),
              "[launcher]\nshow = 0\n\n[rom]\n# the ROM the game plays when started without one (set when you "
              "chose it)\npath = x\n");
}

}  // namespace
