// Stand-in until the desktop launcher exists: it says so and plays the ROM it
// was given (or none, so that the ROM search runs), without netplay.
#include <cstdio>

#include "frontend/launcher.h"

bool launcher_run(const std::string& rom_path, LaunchPlan& plan) {
    std::fputs("[launcher] the desktop launcher is not built yet: starting without it\n", stderr);
    plan.rom_path = rom_path;
    plan.netplay_words.clear();
    return true;
}
