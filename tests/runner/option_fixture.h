// Puts the option module back to its start: every option at its default, no
// display known, no start scene.
#pragma once

#include "runner/options/options.h"
#include "runner/options/options_display.h"
#include "runner/options/options_shared.h"

inline void reset_options() {
    for (OptionRecord& r : options_table) r.value = r.values[0];
    opt_display_hz = 0;
    opt_display_wide = 0;
    opt_high_fps_last = 0;
    opt_scene = -1;
    options_apply();
}
