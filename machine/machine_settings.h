// The settings the console model reads: the effective values of the user
// options that change what it does.  The program fills them at start-up and
// again whenever an option changes while it runs (the runner's effective
// option values of these names are these very fields); the model itself
// never writes them.  Main thread (and the game fiber while the main thread
// waits) only.
#pragma once

#include <cstdint>

struct MachineSettings {
    int32_t players = 2;        // 2, 3 or 4
    int32_t high_fps = 0;       // presentation rate in Hz, 0 = off
    int32_t widescreen = 0;     // 1: 16:9 view
    int32_t music_voices = 2;   // 2 full, 1 with the game's arrangement, 0 one chip set
    int32_t sample_retime = 1;  // 1: DAC samples at a steady rate
    int32_t sample_smooth = 1;  // 1: DAC samples joined by straight lines
    int32_t fm_chip = 0;        // 0 YM2612, 1 YM3438
};

extern MachineSettings machine_settings;
