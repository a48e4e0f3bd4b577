// The picture menu in a real window on a virtual display (an accelerated,
// vsynced renderer from Mesa's software GL driver), driven as a person
// would: key presses, clicks and drags made on the X server by xdotool, the
// window closed through its window-manager protocol.  The pack worker talks
// to the tests' HTTPS server; the system's browser is a recording xdg-open.
//
// Most runs use menu_probe (the gate alone, printing the words it leaves);
// the runs that show what start-up does next use zarn2_test.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/hdpack_parts.h"
#include "frontend/ui_imgui.h"
#include "tests/launcher/x11_close.h"
#include "tests/menu/frame_watch.h"
#include "tests/menu/menu_fixture.h"
#include "tests/support/https_server.h"
#include "tests/support/run_program.h"
#include "tests/support/shell.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"
#include "tests/support/zip_builder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A 1,280 x 720 display: the menu's window is 1,191 x 670.
constexpr int kW = 1191, kH = 670;
const std::string kDefaults = "start_char=varko,start_stage=0,lives=0,hd_textures=4,widescreen=0,high_fps=0,ferrox=0";

using zt::shell;

class MenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = zt::use_xvfb();
        ASSERT_FALSE(display_.empty()) << "no virtual display could be started";
        // The pictures, some of them missing: no hero art for Optrel, no
        // portrait for Mindra, no stage picture for Mirrane, no icons.
        fs::create_directories(dir_ / "ui");
        for (const MenuChoice& s : menu_stage_choices) {
            const std::string v = s.value;
            if (v != "mirrane") mt::write_png(ui("stage_" + v + ".png"), 96, 54, 0x3070C0FF);
            mt::write_png(ui("menu_blur_" + v + ".png"), 64, 36, 0x203050FF);
        }
        for (const MenuChoice& h : menu_hero_choices) {
            const std::string v = h.value;
            if (v != "optrel") mt::write_png(ui("char_" + v + ".png"), 60, 90, 0xC08040FF);
            if (v != "mindra") mt::write_png(ui("portrait_" + v + ".png"), 32, 40, 0x806040FF);
        }
        dir_.write("bin/xdg-open", "#!/bin/sh\necho \"$@\" >> \"" + (dir_ / "opened.txt").string() + "\"\n");
        fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
    }
    void TearDown() override {
        if (runner_.joinable()) {
            child_->end();  // a test that failed half-way
            runner_.join();
        }
    }

    std::string ui(const std::string& name) const { return (dir_ / "ui" / name).string(); }
    std::string lang_file() const { return (dir_ / "xdg/zarn2/Zarn2HD/lang.txt").string(); }

    zt::RunOptions options(const std::map<std::string, std::string>& env, const fs::path& program) {
        zt::RunOptions o;
        o.program = program;
        o.cwd = dir_.path();
        o.env = {{"DISPLAY", display_},
                 {"ZARN2_UI_DIR", (dir_ / "ui").string()},
                 {"XDG_DATA_HOME", (dir_ / "xdg").string()},
                 {"PATH", (dir_ / "bin").string() + ":" + std::getenv("PATH")},
                 {"LANG", "en_US.UTF-8"},
                 {"ZARN2_PACK_CHECK", "0"},
                 {"ZARN2_TEST_CA_FILE", zt::test_ca_file().string()},
                 {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto& [k, v] : env) o.env[k] = v;
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
        o.timeout_seconds = 150;  // a busy machine draws slowly; the waits follow its frames
        o.on_err = [this](const std::string& err) {
            std::lock_guard lock(err_mutex_);
            err_so_far_ = err;
        };
        return o;
    }
    // What is left of the running program's time limit.
    std::chrono::milliseconds time_left() const {
        const auto left = run_ends_ - std::chrono::steady_clock::now();
        return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }
    // Waits until `cond` holds, the program has ended or its time limit has
    // passed: a busy machine makes the program slow, not the test wrong.
    // Whether `cond` holds.
    template <typename Cond>
    bool while_running(Cond cond) {
        zt::wait_until([&] { return cond() || done_; }, time_left());
        return cond();
    }

    // Starts a program on a thread of its own and waits for the menu's window.
    void start(const std::vector<std::string>& words, const std::map<std::string, std::string>& env = {},
               const fs::path& program = MENU_PROBE) {
        done_ = false;
        window_.clear();
        {
            std::lock_guard lock(err_mutex_);
            err_so_far_.clear();
        }
        watch_.reset();
        child_ = std::make_unique<zt::RunningChild>();  // the last run has been joined
        zt::RunOptions o = options(env, program);
        o.on_pid = child_->watch();
        run_ends_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(o.timeout_seconds * 1000));
        runner_ = std::thread([this, words, o] {
            result_ = zt::run_program(words, o);
            done_ = true;
        });
        // However long the machine takes to start the program and its GL,
        // the wait goes on while the program lives: the menu's window is the
        // one that is shown and redrawn twice (a window that SDL made again
        // for its renderer would have gone).
        unsigned long watched = 0;
        int drawn = 0;
        while (!done_ && time_left() > 0ms) {
            window_ = shell(xdo() + "search --onlyvisible --name '^Zarn 2 HD$' | tail -n 1");
            if (window_.empty()) {
                std::this_thread::sleep_for(50ms);
                continue;
            }
            if (std::stoul(window_) != watched) {
                watched = std::stoul(window_);
                watch_ = std::make_unique<FrameWatch>(display_, watched);
                drawn = 0;
            }
            if (!watch_->ok()) {
                watched = 0;  // gone before the watch began: look again
                std::this_thread::sleep_for(50ms);
            } else if (watch_->wait(1, [this] { return bool(done_); }, 1s) && !done_ && ++drawn == 2) {
                break;
            }
        }
        ASSERT_FALSE(done_) << "the program ended before its menu was drawn (exit code " << result_.exit_code
                            << ", signal " << result_.term_signal << (result_.timed_out ? ", timed out" : "")
                            << "); its stderr: " << result_.err;
        ASSERT_FALSE(window_.empty()) << "the menu's window did not appear in the run's time; its stderr: "
                                      << err_text();
        ASSERT_TRUE(watch_ && watch_->ok()) << "the display cannot report redraws";
        shell(xdo() + "windowfocus --sync " + window_);
        frames(4);
    }
    const zt::RunResult& finish() {
        runner_.join();
        return result_;
    }
    // Waits until the menu has drawn a few frames after what was just sent
    // (or has ended, though not by its time limit).
    void frames(int count) {
        const bool drawn = watch_->wait(count, [this] { return bool(done_); }, time_left());
        EXPECT_TRUE(drawn && !(done_ && result_.timed_out)) << "the menu stopped drawing";
    }
    // The program is still in its menu after what was just sent.
    bool running() {
        frames(3);
        return !done_;
    }

    std::string xdo() const { return "DISPLAY=" + display_ + " xdotool "; }
    void key(const char* name) {
        shell(xdo() + "key " + name);
        frames(4);
    }
    void move(ImVec2 p) {
        shell(xdo() + "mousemove --window " + window_ + " " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
        frames(2);
    }
    // A press and a release together, as a tap: the menu sees both in one frame.
    void click(ImVec2 p) {
        move(p);
        shell(xdo() + "click 1");
        frames(4);
    }
    // Presses at `from`, moves to `to` in steps, and releases.
    void drag(ImVec2 from, ImVec2 to) {
        move(from);
        shell(xdo() + "mousedown 1");
        frames(2);
        for (int i = 1; i <= 4; ++i) move(ImVec2(from.x + (to.x - from.x) * float(i) / 4.0f, from.y));
        shell(xdo() + "mouseup 1");
        frames(4);
    }

    // The centre of a card's button: which 0 (download, or cancel in mode
    // 1) or 1 (skip, later), for the card as the menu lays it out in a
    // language.
    ImVec2 card_button(int which, int mode, int language, bool update = false) {
        mt::MenuContext ctx(kW, kH);
        menu_language = language;
        ctx.frame(ImVec2(-1, -1), false, [&] {
            if (update)
                menu_update_prompt(kW, kH, "v9");
            else
                menu_pack_prompt(kW, kH, mode, 1, false, 0.0f);
        });
        menu_language = 1;
        const float u = ctx.u, x0 = menu_card.x0 + 4.5f * u, x1 = menu_card.x1 - 4.5f * u;
        const float y = menu_card.y1 - 4.5f * u - 5.0f * u;
        if (mode == 1) return ImVec2((x0 + x1) / 2.0f, y);
        return ImVec2(which == 0 ? x0 + 0.3f * (x1 - x0) : x0 + 0.8f * (x1 - x0), y);
    }

    // Publishes a pack of two parts and its manifest below www/pack.
    void publish(size_t big_part = 4000) {
        std::string manifest = "{\"parts\": [\n";
        const std::vector<std::pair<std::string, std::vector<zt::ZipFile>>> parts = {
            {"core", {{"index.tsv", "tiles\n"}}}, {"stage1", {{"tiles/s1.png", std::string(big_part, 's')}}}};
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string archive = zt::make_zip(parts[i].second);
            const fs::path file = dir_.write("www/pack/" + parts[i].first + ".zip", archive);
            manifest += std::string(i ? ",\n" : "") + "{\"platform\": \"pc\", \"name\": \"" + parts[i].first +
                        "\", \"file\": \"" + parts[i].first + ".zip\", \"sha256\": \"" +
                        hdpack_sha256_file(file.string()) + "\", \"bytes\": " + std::to_string(archive.size()) + "}";
        }
        dir_.write("www/pack/manifest.json", manifest + "\n]}\n");
    }
    std::map<std::string, std::string> pack_env() const {
        return {{"ZARN2_PACK_CHECK", "1"},
                {"ZARN2_PACK_URL", server_.url("/pack")},
                {"ZARN2_HD_DIR", (dir_ / "hdtex").string()}};
    }
    // What the running program has said on its stderr so far.
    std::string err_text() const {
        std::lock_guard lock(err_mutex_);
        return err_so_far_;
    }
    bool said(const std::string& text) const { return err_text().find(text) != std::string::npos; }
    // Waits until the pack worker has said `text` (its phase changes right
    // after) and the menu has drawn a few frames since.
    void wait_for_worker(const std::string& text) {
        ASSERT_TRUE(while_running([&] { return said(text); })) << "the pack worker never said " << text;
        frames(4);
    }
    // Waits until the pack card is up (the check has its part list).
    void wait_for_offer() { wait_for_worker(" to download ("); }
    bool installed() const { return fs::exists(dir_ / "hdtex/index.tsv") && fs::exists(dir_ / "hdtex/tiles/s1.png"); }

    zt::TempDir dir_;
    zt::HttpsServer server_{dir_ / "www"};
    std::string display_, window_;
    std::thread runner_;
    zt::RunResult result_;  // read once done_ is set
    std::atomic<bool> done_{false};
    std::chrono::steady_clock::time_point run_ends_;  // the running program's time limit
    std::unique_ptr<zt::RunningChild> child_;  // the running program, until it has ended
    std::unique_ptr<FrameWatch> watch_;
    const mt::Places places_{kW, kH};
    mutable std::mutex err_mutex_;
    mutable std::string err_so_far_;  // the running program's stderr so far
};

TEST_F(MenuWindow, ReturnPlaysWithTheDefaultsAndKeepsTheOtherWords) {
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu", "--benchmark", "5", "rom.bin", "--mobile-menu"}));
    EXPECT_EQ(shell(xdo() + "getwindowgeometry " + window_ + " | tail -n 1"), "  Geometry: 1191x670");
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out, "[probe] go --benchmark 5 rom.bin --no-launcher --options " + kDefaults + "\n[probe] phase 0\n");
    EXPECT_EQ(r.err, "[menu] play " + kDefaults + "\n");
    EXPECT_FALSE(fs::exists(lang_file()));
}

// The window is shown once and kept: a renderer that made it again would
// show a slow machine's player a window that appears, vanishes and comes
// back.
TEST_F(MenuWindow, TheWindowIsMadeOnce) {
    TopWindowLog log(display_);
    ASSERT_TRUE(log.ok());
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}));
    EXPECT_EQ(log.mapped(), 1);
    EXPECT_EQ(log.unmapped(), 0);
    key("Escape");
    EXPECT_EQ(finish().exit_code, 0);
}

TEST_F(MenuWindow, SkipWordsDryRunAndNoDisplayNeverOpenTheWindow) {
    zt::RunResult r = zt::run_program({"--benchmark", "5"}, options({}, MENU_PROBE));
    EXPECT_EQ(r.out, "[probe] go --benchmark 5\n[probe] phase 0\n");
    r = zt::run_program({"--mobile-menu", "--netplay-json", "x"}, options({{"ZARN2_LAUNCHER_DRYRUN", ""}}, MENU_PROBE));
    EXPECT_EQ(r.out, "[probe] go --mobile-menu --netplay-json x\n[probe] phase 0\n");
    EXPECT_EQ(r.err, "");

    // Without a display SDL would open an offscreen window nobody sees: the
    // menu steps aside instead of waiting there for ever, and start-up goes
    // on without the word that asked for it.
    zt::RunOptions o = options({}, MENU_PROBE);
    o.env.erase("DISPLAY");
    o.unset_env.push_back("DISPLAY");
    o.timeout_seconds = 30;
    r = zt::run_program({"--mobile-menu", "--benchmark", "5", "--mobile-menu"}, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "[probe] go --benchmark 5\n[probe] phase 0\n");
}

TEST_F(MenuWindow, ClicksAndSwipesChooseEveryOption) {
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}));
    click(places_.card(6));                     // Ferrox
    click(places_.hero_arrow(true));            // the last hero to the first
    click(places_.hero_arrow(false));           // and back to Ferrox
    const ImVec2 hero_area(places_.L.cx, 60.0f * places_.u);
    drag(hero_area, ImVec2(hero_area.x + 3.0f * places_.u, hero_area.y));   // too short
    drag(hero_area, ImVec2(hero_area.x + 12.0f * places_.u, hero_area.y));  // to the previous: Mindra
    drag(hero_area, ImVec2(hero_area.x - 12.0f * places_.u, hero_area.y));  // to the next: Ferrox
    click(places_.stage_arrow(true));
    click(places_.stage_arrow(true));
    drag(places_.stage_picture(), ImVec2(places_.stage_picture().x - 12.0f * places_.u, 40.0f * places_.u));
    click(places_.stage_arrow(false));          // Tarnids B1
    click(places_.lives_cell(3));
    click(places_.toggle(false));               // HD off
    click(places_.toggle(true));                // 16:9 on
    click(places_.play());
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.err,
              "[menu] play start_char=ferrox,start_stage=tarnids_b1,lives=inf,hd_textures=0,widescreen=16:9,"
              "high_fps=0,ferrox=1\n");
}

// Escape and the window's close button end the program with 0 before
// anything else of start-up runs (here: the refusal of a bad word).
TEST_F(MenuWindow, EscapeOrCloseEndTheProgramWithNothingApplied) {
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu", "--scene", "99"}, {}, zt::zarn2_test_path()));
    click(places_.card(3));
    key("Escape");
    zt::RunResult r = finish();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");

    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu", "--scene", "99"}, {}, zt::zarn2_test_path()));
    ASSERT_TRUE(x11_close_window(display_, std::stoul(window_)));
    r = finish();
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(lang_file()));
}

// PLAY hands its options to the rest of start-up: --options --json shows
// them as the values in force.  Without pictures start-up goes on as if
// the menu had been skipped.
TEST_F(MenuWindow, PlayReachesTheOptionsAndNoPicturesSkipTheMenu) {
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu", "--options", "--json"}, {}, zt::zarn2_test_path()));
    click(places_.card(6));
    click(places_.lives_cell(1));
    key("KP_Enter");
    zt::RunResult r = finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_NE(r.out.find("\"effective\": {"), std::string::npos) << r.out;
    const std::string effective = r.out.substr(r.out.find("\"effective\": {"));
    for (const char* pair : {"\"start_char\": \"ferrox\"", "\"ferrox\": \"1\"", "\"lives\": \"5\"",
                             "\"hd_textures\": \"4\"", "\"high_fps\": \"0\""})
        EXPECT_NE(effective.find(pair), std::string::npos) << pair << " in " << effective;

    fs::remove_all(dir_ / "ui");
    r = zt::run_program({"--scene", "99"}, options({}, zt::zarn2_test_path()));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err,
              "[menu] no ui/ folder: the mobile menu needs its pictures\n"
              "[native] --scene 99: the game's scenes are 0 to 48\n");
}

TEST_F(MenuWindow, LanguageIsSavedOnlyWhenItChanged) {
    const float m = places_.L.m;
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}));
    click(places_.pill(m));
    click(places_.lang_row(m, 4));  // Deutsch
    click(places_.pill(m));
    click(places_.pill(m));         // closes it again, outside the rows
    click(places_.card(2));         // the menu is closed: this card is chosen
    key("Escape");
    zt::RunResult r = finish();
    EXPECT_EQ(r.out, "[probe] closed --mobile-menu\n[probe] phase 0\n");
    EXPECT_EQ(zt::read_file(lang_file()), "de");

    // The file's language is the starting one; changed and changed back,
    // nothing is written.
    const auto old = fs::file_time_type::clock::now() - 24h;
    fs::last_write_time(lang_file(), old);
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}));
    click(places_.pill(m));
    click(places_.lang_row(m, 1));
    click(places_.pill(m));
    click(places_.lang_row(m, 4));
    key("Return");
    r = finish();
    EXPECT_EQ(r.out.substr(0, 11), "[probe] go ");
    EXPECT_EQ(fs::last_write_time(lang_file()), old);
    EXPECT_EQ(zt::read_file(lang_file()), "de");
    dir_.write("xdg/zarn2/Zarn2HD/lang.txt", "xx");  // unknown: the system's language (English)
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}));
    click(places_.pill(m));
    click(places_.lang_row(m, 1));  // the language in force: nothing changes
    key("Escape");
    finish();
    EXPECT_EQ(zt::read_file(lang_file()), "xx");
}

TEST_F(MenuWindow, PackCardDownloadsThenTheMainScreenPlays) {
    publish();
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, pack_env()));
    ASSERT_NO_FATAL_FAILURE(wait_for_offer());
    key("Return");  // a card is up: no PLAY
    EXPECT_TRUE(running());
    // The language can change on the card; its buttons follow the new texts.
    const float f = std::max(0.03f * kW, 3.5f * places_.u);
    click(places_.pill(f));
    click(places_.lang_row(f, 3));
    click(card_button(0, 0, 3));
    ASSERT_NO_FATAL_FAILURE(wait_for_worker("[hdpack] stage1 installed\n"));
    EXPECT_TRUE(installed());
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out, "[probe] go --no-launcher --options " + kDefaults + "\n[probe] phase 5\n");
    EXPECT_NE(r.err.find("[hdpack] stage1 installed\n"), std::string::npos) << r.err;
    EXPECT_EQ(zt::read_file(lang_file()), "fr");
}

TEST_F(MenuWindow, AutomaticDownload) {
    publish();
    std::map<std::string, std::string> env = pack_env();
    env["ZARN2_PACK_AUTO"] = "";
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, env));
    ASSERT_NO_FATAL_FAILURE(wait_for_worker("[hdpack] stage1 installed\n"));
    EXPECT_TRUE(installed());
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out.substr(r.out.size() - 16), "[probe] phase 5\n");
}

TEST_F(MenuWindow, FailedPartThenSkip) {
    publish();
    server_.set_rule("/pack/stage1.zip", {.status = 404});
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, pack_env()));
    ASSERT_NO_FATAL_FAILURE(wait_for_offer());
    click(card_button(0, 0, 1));
    ASSERT_NO_FATAL_FAILURE(wait_for_worker("[hdpack] download stage1.zip ("));
    key("Return");  // the failed card is up
    EXPECT_TRUE(running());
    click(card_button(1, 2, 1));  // "Play without HD"
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out, "[probe] go --no-launcher --options " + kDefaults + "\n[probe] phase 2\n");
}

TEST_F(MenuWindow, ClosingDuringTheDownloadCancelsAndWaits) {
    publish(400000);
    server_.set_rule("/pack/stage1.zip", {.hold_after = 4000});  // running when Escape comes
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, pack_env()));
    ASSERT_NO_FATAL_FAILURE(wait_for_offer());
    click(card_button(0, 0, 1));
    ASSERT_TRUE(while_running([&] { return server_.requests("/pack/stage1.zip") > 0; }));
    key("Return");  // PLAY cannot be reached while the download card is up
    EXPECT_TRUE(running());
    key("Escape");
    const zt::RunResult& r = finish();
    // The gate returned after the worker stopped: the offer is back.
    EXPECT_EQ(r.out, "[probe] closed --mobile-menu\n[probe] phase 3\n");
    EXPECT_FALSE(fs::exists(dir_ / "hdtex/tiles/s1.png"));
}

TEST_F(MenuWindow, CancelReturnsToTheOffer) {
    publish(400000);
    server_.set_rule("/pack/stage1.zip", {.hold_after = 4000, .times = 1});
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, pack_env()));
    ASSERT_NO_FATAL_FAILURE(wait_for_offer());
    click(card_button(0, 0, 1));
    ASSERT_TRUE(while_running([&] { return server_.requests("/pack/stage1.zip") > 0; }));
    click(card_button(0, 1, 1));  // Cancel
    server_.release_held();       // a transfer that went on would finish now
    frames(4);
    click(card_button(1, 0, 1));  // the offer again: skip it
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out.substr(r.out.size() - 16), "[probe] phase 2\n");
    EXPECT_FALSE(installed());
}

// The player's Cancel also holds for an automatic download: the offer comes
// back and stays, and no second transfer starts in that run.
TEST_F(MenuWindow, CancelStopsTheAutomaticDownloadForTheRun) {
    publish(400000);
    // The transfer is held after its first bytes: however slow the machine,
    // the click comes while it runs.
    server_.set_rule("/pack/stage1.zip", {.hold_after = 4000});
    std::map<std::string, std::string> env = pack_env();
    env["ZARN2_PACK_AUTO"] = "";
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, env));
    ASSERT_TRUE(while_running([&] { return server_.requests("/pack/stage1.zip") > 0; }));
    click(card_button(0, 1, 1));  // Cancel
    server_.release_held();       // a transfer that went on would finish now
    frames(4);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server_.requests("/pack/stage1.zip"), 1);
    click(card_button(1, 0, 1));  // the offer again: skip it
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out.substr(r.out.size() - 16), "[probe] phase 2\n");
    EXPECT_EQ(server_.requests("/pack/stage1.zip"), 1);
    EXPECT_FALSE(installed());
}

TEST_F(MenuWindow, UpdateCardOpensTheReleasePage) {
    dir_.write("www/releases/latest",
               "{\"tag_name\": \"v1.4\", \"html_url\": \"https://code.example/zarn2/releases/v1.4\"}");
    std::map<std::string, std::string> env = {{"MENU_PROBE_RELEASE", server_.url("/releases/latest")},
                                              {"MENU_PROBE_DL", (dir_ / "dl").string()},
                                              {"ZARN2_VERSION_TEST", "0.1"}};
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, env));
    key("Return");
    EXPECT_TRUE(running());
    click(card_button(0, 0, 1, true));
    ASSERT_TRUE(while_running([&] { return fs::exists(dir_ / "opened.txt"); }));
    key("Return");  // the offer is withdrawn: the main screen
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out.substr(0, 11), "[probe] go ");
    EXPECT_EQ(zt::read_file(dir_ / "opened.txt"), "https://code.example/zarn2/releases/v1.4\n");
}

TEST_F(MenuWindow, NoCardWithoutThePackCheck) {
    publish();
    std::map<std::string, std::string> env = pack_env();
    env["ZARN2_PACK_CHECK"] = "0";
    ASSERT_NO_FATAL_FAILURE(start({"--mobile-menu"}, env));
    key("Return");
    const zt::RunResult& r = finish();
    EXPECT_EQ(r.out, "[probe] go --no-launcher --options " + kDefaults + "\n[probe] phase 0\n");
    EXPECT_EQ(server_.requests("/pack/manifest.json"), 0);
}

// Dear ImGui 1.86 has no input queue to trickle: its SDL backend keeps a
// press as "down" for the frame after it even when the release came in the
// same batch of events, so a tap shorter than a frame still clicks.
TEST(MenuBackend, PressAndReleaseInOneFrameStillClick) {
    ASSERT_FALSE(zt::use_xvfb().empty());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("tap", 0, 0, 400, 300, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr);
    ImGuiContext* outer = ImGui::GetCurrentContext();
    ui_create_context();
    ASSERT_TRUE(ui_start_backends(window, renderer));
    menu_init_style(renderer, 300.0f);

    bool clicked = false, seen_down = false;
    auto pass = [&](bool tap) {
        if (tap) {
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event e{};
                e.type = type;
                e.button.windowID = SDL_GetWindowID(window);
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = 200;
                e.button.y = 150;
                SDL_PushEvent(&e);
            }
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) ui_process_event(e);
        ui_new_frame();
        seen_down |= ImGui::GetIO().MouseDown[0];
        menu_begin_surface(400, 300);
        clicked |= menu_primary_button(ImGui::GetWindowDrawList(), "##tap", ImVec2(100, 100), ImVec2(300, 200), "OK",
                                       20.0f, 0.0f, false);
        ImGui::End();
        ui_render(renderer, ImVec4(0, 0, 0, 1));
        SDL_RenderPresent(renderer);
    };
    // The pointer over the button, as the backend reads it each frame.
    SDL_WarpMouseInWindow(window, 200, 150);
    EXPECT_TRUE(zt::wait_until([&] {
        pass(false);
        return ImGui::GetIO().MousePos.x == 200.0f && ImGui::GetIO().MousePos.y == 150.0f;
    }, 60s));
    EXPECT_FALSE(seen_down);
    pass(true);  // press and release in one batch
    EXPECT_TRUE(seen_down);
    pass(false);
    pass(false);
    EXPECT_TRUE(clicked);

    menu_free_glow();
    ui_shutdown();
    ImGui::SetCurrentContext(outer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace
