// The desktop launcher: ROM choice, options and netplay set-up before the game.
#pragma once

#include <string>
#include <vector>

struct LaunchPlan {
    std::string rom_path;                     // the ROM the game is to play
    std::vector<std::string> netplay_words;   // command-line words, empty for a plain game
};

enum class LauncherRunResult {
    plan,        // play, host or join: the plan is filled
    quit,        // the player quit (or, without SDL, there was no ROM to start)
    no_display,  // no display to show it on (host_display_shown): start-up goes on without it
};

// Runs the launcher until play, host, join or quit.
LauncherRunResult launcher_run(const std::string& rom_path, LaunchPlan& plan);
