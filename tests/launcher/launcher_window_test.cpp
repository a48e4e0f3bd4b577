// The launcher's real window on a virtual display, driven as a person would:
// mouse clicks and typing made on the X server by xdotool, the clipboard read
// back with xclip, the window closed through its window-manager protocol and
// the process asked to quit with a signal.  The program runs on a thread of
// its own while this one drives it.
//
// Places are in window pixels of the 1,100 x 670 window a 1,280 x 720 display
// gives (ZARN2_DISPLAY_TEST), as the launcher lays its pages out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "frontend/launcher_state.h"
#include "tests/launcher/launcher_program.h"
#include "tests/launcher/x11_close.h"
#include "tests/menu/frame_watch.h"
#include "tests/support/shell.h"

namespace {

using zt::shell;

struct Place {
    int x, y;
};
constexpr Place kBrowseButton{1011, 150};
constexpr Place kPlayTab{45, 82};
constexpr Place kOnlineTab{190, 82};
constexpr Place kJoinRadio{192, 122};
constexpr Place kPlayersCombo{497, 199};   // the first row of the Online page's form
constexpr Place kPlayersItem3{497, 268};   // "3" in its open list
constexpr Place kHostField{497, 279};      // the join page's third row
constexpr Place kSeatCombo{497, 319};      // the fourth row, with three players or more
constexpr Place kSeatItem2{497, 388};      // "Seat 2 (player 3)" in its open list
constexpr Place kCopyButton{989, 356};     // the first address's "Copy"
constexpr Place kQuitButton{826, 636};
constexpr Place kMainButton{986, 636};

class LauncherWindow : public lt::LauncherProgram {
protected:
    void TearDown() override {
        if (runner_.joinable()) runner_.join();
    }

    // Starts the program on its thread (its words prefixed by `wrapper`, a
    // program that runs it) and waits for its window.
    void start(const std::vector<std::string>& wrapper = {}, const std::map<std::string, std::string>& env = {}) {
        // Drawn by the CPU alone, a frame costs little even on a busy
        // machine, so every click is seen within the pause that follows it.
        std::map<std::string, std::string> e = {{"ZARN2_DISPLAY_TEST", "1280,720,60"},
                                                {"SDL_RENDER_DRIVER", "software"},
                                                {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
        e.insert(env.begin(), env.end());
        // The pointer starts where a new display has it, in the middle of
        // the screen over no control.  The window opens under it; left over
        // a button by the test before, the pointer stayed there for the
        // launcher while xdotool moved it, and the clicks went to that button.
        shell(xdo() + "mousemove 640 360");
        zt::RunOptions o = options(e);
        std::vector<std::string> words;
        if (!wrapper.empty()) {
            words.assign(wrapper.begin() + 1, wrapper.end());
            words.push_back(o.program.string());
            o.program = wrapper.front();
        }
        done_ = false;
        window_.clear();
        watch_.reset();
        runner_ = std::thread([this, o, words] {
            result_ = zt::run_program(words, o);
            done_ = true;
        });
        // The launcher draws frame after frame: its window is the one that
        // keeps being redrawn.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done_ && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            window_ = shell(xdo() + "search --onlyvisible --name '^Zarn 2: Vorthane$' | tail -n 1");
            if (window_.empty()) continue;
            watch_ = std::make_unique<FrameWatch>(display_, std::stoul(window_));
            if (watch_->ok() && watch_->wait(2, [this] { return bool(done_); }, std::chrono::seconds(2))) break;
            watch_.reset();
        }
        ASSERT_TRUE(watch_) << "the launcher's window did not appear or is not drawn: " << (done_ ? result_.err : "");
        shell(xdo() + "windowfocus --sync " + window_);
        frames(3);
    }
    // Waits for the program to end.
    const zt::RunResult& finish() {
        runner_.join();
        return result_;
    }
    // Waits until the launcher has drawn a few frames after what was just
    // sent (or has ended): it took the input in, however busy the machine.
    void frames(int count) {
        EXPECT_TRUE(watch_->wait(count, [this] { return bool(done_); }, std::chrono::seconds(20)))
            << "the launcher stopped drawing";
    }

    std::string xdo() const { return "DISPLAY=" + display_ + " xdotool "; }
    void click(Place p) {
        shell(xdo() + "mousemove --window " + window_ + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
              " sleep 0.1 click 1");
        frames(3);
    }
    void type(const std::string& text) {
        shell(xdo() + "type --delay 40 '" + text + "'");
        frames(3);
    }

    std::thread runner_;
    std::atomic<bool> done_{false};
    zt::RunResult result_;
    std::string window_;
    std::unique_ptr<FrameWatch> watch_;
};

TEST_F(LauncherWindow, ClicksAndTypingJoinLikeTheTestScript) {
    const std::string rom = put_rom();
    zt::RunResult scripted = run_script(
        "tab online\nmode join\nfield players 3\nfield seat 2\nfield host 10.0.0.5\npress join\n");
    ASSERT_EQ(scripted.exit_code, 0) << scripted.err;
    const std::string expected = lt::plan_of(scripted.out);
    ASSERT_NE(expected, "");
    std::filesystem::remove(dir_ / "zarn2.ini");

    ASSERT_NO_FATAL_FAILURE(start());
    click(kOnlineTab);
    click(kJoinRadio);
    click(kPlayersCombo);
    click(kPlayersItem3);
    click(kSeatCombo);
    click(kSeatItem2);
    click(kHostField);
    type("10.0.0.5");
    click(kMainButton);
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lt::plan_of(r.out), expected) << r.out;
    EXPECT_NE(ini().find("[netplay]\n# the launcher's online settings, as last used\nmode = join\nplayers = 3\n"
                         "seat = 2\nconnection = direct\nport = 7000\nhost = 10.0.0.5\n"),
              std::string::npos)
        << ini();
}

// After typing, the first click on a tab switches the page (here back to
// Play, whose main button plays instead of joining), though xdotool's
// pointer reaches the tab only with the click.
TEST_F(LauncherWindow, AfterTypingTheFirstClickOnATabSwitches) {
    const std::string rom = put_rom();
    ASSERT_NO_FATAL_FAILURE(start());
    click(kOnlineTab);
    click(kJoinRadio);
    click(kHostField);
    type("10.0.0.5");
    click(kPlayTab);
    click(kMainButton);
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lt::plan_of(r.out), lt::plan_for(rom, "")) << r.out;
}

// Without a ROM the main button does nothing; "Browse..." (its chooser
// answered by ZARN2_PICK_ROM_TEST) brings one that the check accepts.
TEST_F(LauncherWindow, BrowseBringsTheRomThatPlayNeeds) {
    const std::string rom = (dir_ / "roms" / "picked.bin").string();
    std::filesystem::create_directory(dir_ / "roms");
    zt::RomBuilder builder;
    builder.image() = image_;
    builder.write(rom);

    ASSERT_NO_FATAL_FAILURE(start({}, {{"ZARN2_PICK_ROM_TEST", rom}}));
    click(kMainButton);
    click(kBrowseButton);
    click(kMainButton);
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lt::plan_of(r.out), lt::plan_for(rom, "")) << r.out;
    EXPECT_NE(ini().find("[rom]\n# the ROM the game plays when started without one (set when you chose it)\npath = " +
                         rom + "\n"),
              std::string::npos)
        << ini();
}

// The host page's "Copy" puts "address:port" on the clipboard.  As root the
// program runs in a network namespace of its own with one known interface;
// elsewhere it shows this machine's own first address.
TEST_F(LauncherWindow, CopyPutsTheAddressAndPortOnTheClipboard) {
    put_rom();
    std::string expected;
    std::vector<std::string> wrapper;
    if (shell("unshare -n true && echo yes") == "yes") {
        wrapper = {shell("command -v unshare"), "-n", "sh", "-c",
                   "ip link add lan0 type veth peer name lan1 && ip addr add 192.168.77.5/24 dev lan0 && "
                   "ip link set lan1 up && ip link set lan0 up && exec \"$0\""};
        expected = "192.168.77.5:7000";
    } else {
        std::vector<LocalAddress> own = launcher_local_addresses();
        if (own.empty()) GTEST_SKIP() << "no network namespace can be made and this machine lists no address";
        expected = own.front().address + ":7000";
    }
    ASSERT_NO_FATAL_FAILURE(start(wrapper));
    click(kOnlineTab);
    // "Copy" makes the program the clipboard's owner; on a busy machine the
    // page may not be drawn yet when the first click comes, so "Copy" is
    // clicked again (which does no harm) until the owner changes.  The owner
    // then serves the text from its event loop, which xclip waits for.
    const unsigned long before = x11_clipboard_owner(display_);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    unsigned long owner = before;
    while (owner == before && std::chrono::steady_clock::now() < give_up) {
        click(kCopyButton);
        const auto next_click = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while ((owner = x11_clipboard_owner(display_)) == before && std::chrono::steady_clock::now() < next_click)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(owner, before) << "the launcher never took the clipboard";
    if (owner != before) {
        EXPECT_EQ(shell("DISPLAY=" + display_ + " timeout 20 xclip -o -selection clipboard"), expected);
    }
    click(kQuitButton);
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lt::plan_of(r.out), "") << r.out;
    EXPECT_FALSE(ini_exists());
}

// Closing the window and a quit event (SDL turns SIGTERM into one) end the
// launcher like "Quit": nothing is written.
TEST_F(LauncherWindow, ClosingTheWindowOrAQuitEventWritesNothing) {
    put_rom();
    for (int way = 0; way < 2; ++way) {
        ASSERT_NO_FATAL_FAILURE(start());
        click(kOnlineTab);   // a change that is not saved
        if (way == 0) {
            ASSERT_TRUE(x11_close_window(display_, std::stoul(window_)));
        } else {
            const std::string pid = shell(xdo() + "getwindowpid " + window_);
            ASSERT_FALSE(pid.empty());
            kill(pid_t(std::stol(pid)), SIGTERM);
        }
        const zt::RunResult& r = finish();
        EXPECT_EQ(r.exit_code, 0) << way << r.err;
        EXPECT_EQ(lt::plan_of(r.out), "") << way << r.out;
        EXPECT_FALSE(ini_exists()) << way;
        window_.clear();
    }
}

}  // namespace
