// The desktop launcher: ROM choice, options and netplay set-up before the game.
#pragma once

#include <string>
#include <vector>

struct LaunchPlan {
    std::string rom_path;                     // the ROM the game is to play
    std::vector<std::string> netplay_words;   // command-line words, empty for a plain game
};

// Runs the launcher until play, host, join or quit: true with the plan
// filled, false when the player quit.
bool launcher_run(const std::string& rom_path, LaunchPlan& plan);
