// The fixture game's program (tests/fixture_game) on a synthetic cartridge
// image that lies in a folder of the test's own, and the options of its runs.
#pragma once

#include <cstdint>
#include <string>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace window_run {

struct FixtureProgram {
    zt::TempDir dir;
    std::string rom_path, sha1;

    FixtureProgram() {
        zt::RomBuilder rom;
        rom.game_vectors().stack_pointer(0xFFFFFE00);
        uint8_t d[20];
        sha1_digest(rom.image().data(), rom.image().size(), d);
        sha1 = sha1_hex(d);
        rom_path = rom.write(dir / "game.bin").string();
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    // A run in the folder, without any display when `display` is empty; else
    // on that display, taken for a plain 60 Hz 5:4 one (no high-fps or 16:9
    // "auto" choices), with pictures read back through the software renderer.
    zt::RunOptions options(const std::string& display = "", const char* audio_driver = "dummy") const {
        zt::RunOptions o;
        o.program = zt::zarn2_fixture_path();
        o.cwd = dir.path();
        o.env = {{"ZARN2_TEST_ROM_SHA1", sha1}, {"SDL_AUDIODRIVER", audio_driver}};
        if (display.empty()) {
            o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        } else {
            o.env["DISPLAY"] = display;
            o.env["SDL_RENDER_DRIVER"] = "software";
            o.env["ZARN2_DISPLAY_TEST"] = "1280,1024,60";
            o.unset_env = {"WAYLAND_DISPLAY"};
        }
        return o;
    }
};

}  // namespace window_run
