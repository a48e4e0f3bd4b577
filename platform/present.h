// The game window and the presenter.
#pragma once

#include <cstdint>

// Starts SDL and makes the window, renderer, controllers and audio device;
// passes the display to options_set_display.  0 on failure (after its message).
int present_open_window(const char* title);
// Forgets the previous picture and the sprite owner marks (high-fps in-between pictures).
void present_reset();
// Opens the present log (null: none); a file that cannot be written ends the program with 2.
void present_open_log(const char* path);
// Searches the first sync point whose picture differs in a flip scan of length `length`.
void present_flip_scan_first(uint64_t length);
