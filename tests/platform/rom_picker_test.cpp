/*
 * Tests rom_pick_file, which fills a caller's buffer with a ROM path and returns whether one was
 * chosen. Each test runs in a temporary directory, and PATH holds only that directory's bin
 * folder, so the only choosers that can be found are the shell scripts that fake_chooser writes
 * there. Each script records its arguments in args.txt and prints pick.txt, which pick_output
 * fills. A test therefore decides the chooser's answer and can also check what the chooser was
 * asked. EnvScope puts back every variable the fixture touched, and a non-empty
 * ZARN2_PICK_ROM_TEST skips the chooser altogether.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvScope {
public:
    void set(const char* name, const std::string& value) {
        // The old value is saved before the change, so the destructor can restore it even when
        // setenv replaces it.
        remember(name);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        remember(name);
        unsetenv(name);
    }
    ~EnvScope() {
        // The walk runs newest first, so a variable changed twice ends at its value from before
        // the first change. For example, if DISPLAY was "x", then set to ":123" and later unset,
        // the newer entry restores ":123" and the older one then restores "x".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
            else unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        // Needed because value is "" both for a variable that was unset and for one that was set
        // to the empty string.
        bool had;
    };
    void remember(const char* name) {
        const char* v = std::getenv(name);
        saved_.push_back({name, v ? v : "", v != nullptr});
    }
    std::vector<Saved> saved_;
};

class RomPicker : public ::testing::Test {
protected:
    zt::TempDir dir;
    EnvScope env;
    char buf[4096];
    void SetUp() override {
        // Removed so that a value inherited from the outer environment cannot skip the chooser.
        env.unset("ZARN2_PICK_ROM_TEST");
        // No X server answers at :123; SDL's dummy driver, asked for by
        // name, stands for a display that shows windows.
        env.set("DISPLAY", ":123");
        env.set("SDL_VIDEODRIVER", "dummy");
        // With only the bin folder on PATH, a chooser that the test did not write is never found.
        // The script still runs, because its interpreter is named by an absolute path.
        env.set("PATH", (dir / "bin").string());
        std::filesystem::create_directories(dir / "bin");
    }
    // A stand-in chooser program (shell built-ins only: PATH holds nothing
    // else): it writes its arguments, one per line, to args.txt, prints the
    // lines of pick.txt and exits with `code`.
    void fake_chooser(const char* name, int code) {
        // The ": >" line empties args.txt on each run. Reading with "IFS= read -r" passes each
        // line of pick.txt through unchanged, with its spaces and backslashes.
        std::string script = "#!/bin/sh\n: > '" + (dir / "args.txt").string() + "'\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + (dir / "args.txt").string() +
                             "'; done\n"
                             "while IFS= read -r l; do printf '%s\\n' \"$l\"; done < '" +
                             (dir / "pick.txt").string() + "'\n"
                             "exit " + std::to_string(code) + "\n";
        auto p = dir.write(std::string("bin/") + name, script);
        // Without the execute bits the script would sit on PATH but could not be run as a chooser.
        chmod(p.c_str(), 0755);
    }
    std::string pick_output(const std::string& path) {
        // The trailing newline lets the script's read loop take the last line. The path is
        // returned unchanged so the test can compare it with the result.
        dir.write("pick.txt", path + "\n");
        return path;
    }
};

TEST_F(RomPicker, TheTestVariableStandsInForTheDialog) {
    env.set("ZARN2_PICK_ROM_TEST", "/roms/game.bin");
    ASSERT_TRUE(rom_pick_file(buf, sizeof buf));
    EXPECT_STREQ(buf, "/roms/game.bin");

    // Six bytes hold "/roms" and its terminating zero, so the test variable's path is cut to fit.
    // A chooser's path is refused instead; see the last test.
    char small[6];
    EXPECT_TRUE(rom_pick_file(small, sizeof small));
    EXPECT_STREQ(small, "/roms") << "cut to the buffer";

    env.set("ZARN2_PICK_ROM_TEST", "");
    // The chooser is installed so that, if it ran, it would leave args.txt behind.
    fake_chooser("zenity", 0);  // must not run
    EXPECT_FALSE(rom_pick_file(buf, sizeof buf));
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "args.txt"));
}

TEST_F(RomPicker, ThePathComesBackVerbatimAndNoShellSeesIt) {
    // A real file whose name a shell would expand or split.
    std::string rom = pick_output((dir / "my rom $(touch pwned) `x`;'q'.bin").string());
    // The file must exist, because a chosen path that names no file makes rom_pick_file fail (see
    // "chosen file missing").
    dir.write(std::filesystem::path(rom).filename().string(), "ROM");
    fake_chooser("zenity", 0);
    ASSERT_TRUE(rom_pick_file(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), rom);
    // If any shell had read the name, $(touch pwned) would have created this file in the working
    // directory or in dir.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // Each line is one argument as zenity received it, so a filter with spaces still arrives as a
    // single argument.
    EXPECT_EQ(zt::read_file(dir / "args.txt"),
              "--file-selection\n"
              "--title=Zarn 2: Vorthane - choose your ROM (USA/Europe)\n"
              "--file-filter=Genesis ROM (*.bin, *.md, *.gen) | *.bin *.md *.gen\n"
              "--file-filter=All files | *\n");
}

TEST_F(RomPicker, CancelMissingFilesAndNoChooserGiveFalse) {
    struct Case {
        const char* what;
        const char* program;  // nullptr: no chooser at all
        int code;
        bool file_exists;
        bool display;
        const char* video_driver;  // SDL_VIDEODRIVER; null: unset
    };
    const Case cases[] = {
        {"cancelled", "zenity", 1, true, true, "dummy"},
        {"chosen file missing", "zenity", 0, false, true, "dummy"},
        {"no chooser installed", nullptr, 0, true, true, "dummy"},
        {"no display", "zenity", 0, true, false, "dummy"},
        // DISPLAY names no server that answers: SDL falls back to a driver
        // that shows nothing, which is no display either.
        {"display unreachable", "zenity", 0, true, true, nullptr},
    };
    for (const Case& c : cases) {
        // The bin folder is rebuilt for each case, so a chooser left by an earlier case cannot
        // answer.
        std::filesystem::remove_all(dir / "bin");
        std::filesystem::create_directories(dir / "bin");
        std::string rom = pick_output((dir / "game.bin").string());
        if (c.file_exists) dir.write("game.bin", "ROM");
        else std::filesystem::remove(rom);
        if (c.program) fake_chooser(c.program, c.code);
        if (c.display) env.set("DISPLAY", ":123");
        else env.unset("DISPLAY");
        if (c.video_driver) env.set("SDL_VIDEODRIVER", c.video_driver);
        else env.unset("SDL_VIDEODRIVER");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(rom_pick_file(buf, sizeof buf)) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(buf, "") << c.what;
        // The message is required only when no chooser can be offered. A cancel or a missing file
        // does not have to print it.
        if (!c.program || !c.display || !c.video_driver) {
            EXPECT_NE(err.find("[native] no file chooser"), std::string::npos) << c.what;
        }
    }
}

TEST_F(RomPicker, KdialogServesWhenZenityIsMissing) {
    std::string rom = pick_output((dir / "game.md").string());
    dir.write("game.md", "ROM");
    // Only kdialog is installed, so it answers when zenity is not found.
    fake_chooser("kdialog", 0);
    ASSERT_TRUE(rom_pick_file(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), rom);
    // kdialog's form: the title is its own argument, "." is the starting folder, and each filter
    // is written "patterns|label".
    EXPECT_EQ(zt::read_file(dir / "args.txt"),
              "--title\nZarn 2: Vorthane - choose your ROM (USA/Europe)\n--getopenfilename\n.\n"
              "*.bin *.md *.gen|Genesis ROM (*.bin, *.md, *.gen)\n*|All files\n");
}

TEST_F(RomPicker, APathLongerThanTheBufferIsRefusedNotCut) {
    std::string rom = pick_output((dir / "game.gen").string());
    dir.write("game.gen", "ROM");
    fake_chooser("zenity", 0);
    // For a path of 30 characters, 30 bytes hold every character but not the terminating zero, one
    // byte less than needed.
    std::vector<char> small(rom.size());  // one byte short of the terminating zero
    testing::internal::CaptureStderr();
    EXPECT_FALSE(rom_pick_file(small.data(), small.size()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(small.data(), "");
    EXPECT_NE(err.find("too long"), std::string::npos) << err;
}

}  // namespace
