// The test program (zarn2_test) installed in a folder of its own, so that its
// "zarn2.ini" lies beside it, with a synthetic cartridge image it accepts,
// started on a virtual display with the launcher showing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace lt {

class LauncherProgram : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = zt::use_xvfb();
        ASSERT_FALSE(display_.empty()) << "no virtual display could be started";
        program_ = zt::install_program(dir_.path());
        zt::RomBuilder rom;
        rom.game_vectors();
        uint8_t d[20];
        sha1_digest(rom.image().data(), rom.image().size(), d);
        digest_ = sha1_hex(d);
        image_ = rom.image();
    }

    // Puts the accepted image beside the program, where the ROM search finds it.
    std::string put_rom() {
        std::string path = (dir_ / "game.bin").string();
        zt::RomBuilder rom;
        rom.image() = image_;
        rom.write(path);
        return path;
    }

    zt::RunOptions options(const std::map<std::string, std::string>& env = {}) const {
        zt::RunOptions o;
        o.program = program_;
        o.cwd = dir_.path();
        o.env = {{"ZARN2_TEST_ROM_SHA1", digest_}, {"ZARN2_LAUNCHER_DRYRUN", "1"}, {"DISPLAY", display_},
                 {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto& [k, v] : env) o.env[k] = v;
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"};
        o.timeout_seconds = 30;
        return o;
    }

    // Runs the launcher with a test script.
    zt::RunResult run_script(const std::string& script, const std::map<std::string, std::string>& env = {},
                             const std::vector<std::string>& words = {}) {
        std::map<std::string, std::string> e = env;
        e["ZARN2_LAUNCHER_TEST"] = dir_.write("script.txt", script).string();
        return zt::run_program(words, options(e));
    }

    std::string ini() const { return zt::read_file(dir_ / "zarn2.ini"); }
    bool ini_exists() const { return std::filesystem::exists(dir_ / "zarn2.ini"); }

    zt::TempDir dir_;
    std::string display_, digest_;
    std::filesystem::path program_;
    std::vector<uint8_t> image_;
};

// The dry run's plan line, without the options that follow the words.
inline std::string plan_of(const std::string& out) {
    const size_t at = out.find("[launcher] plan {");
    if (at == std::string::npos) return "";
    const size_t end = out.find("], \"options\"", at);
    return out.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

// The words part of a plan for a ROM.
inline std::string plan_for(const std::string& rom, const std::string& words) {
    return "[launcher] plan {\"rom\": \"" + rom + "\", \"netplay\": [" + words + "]";
}

}  // namespace lt
