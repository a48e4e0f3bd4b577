// The effective option values and the option operations that the rest of the
// program reads and calls.  The values are plain integers written only by the
// option code (and opt_hd_textures by the F6 hotkey).
#pragma once

#include <string>

extern int opt_high_fps;        // presentation rate in Hz, 0 = off
extern int opt_pacing_display;  // 1 for pacing "display" (and "auto"), 0 for "timer"
extern int opt_widescreen;      // 1 while the 16:9 view is on
extern int opt_hd_textures;     // HD scale 2, 3 or 4; 0 = off

// Takes the display the window opened on (size told) or moved to, resolves
// the "auto" options from it and logs one line.
void options_set_display(int width, int height, int refresh_rate, bool size_told);
// The high_fps text is exactly "auto".
bool options_high_fps_auto();
// The F9 and F10 hotkeys.
void options_toggle_high_fps();
void options_toggle_widescreen();
// Every option that is not seat-local as "name=value", joined by ",".
std::string options_shared_string();
// The start scene of --scene or the netplay host; -1 for none.
int options_get_scene();
