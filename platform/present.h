// The game window and the presenter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Starts SDL and makes the window, renderer, controllers and audio device;
// passes the display to options_set_display.  0 on failure (after its message).
int present_open_window(const char* title);
// Forgets the previous picture and the sprite owner marks (high-fps in-between pictures).
void present_reset();
// Opens the present log (null: none); a file that cannot be written ends the program with 2.
void present_open_log(const char* path);
// Searches the first sync point whose picture differs in a flip scan of length `length`.
void present_flip_scan_first(uint64_t length);
// A present log is attached.
bool present_log_active();
// Attaches `file` (or none) as the present log and returns the one attached before.
FILE* present_swap_log(FILE* file);
// The presenter's statistics as one JSON object (flushes the present log first).
std::string present_stats_json();
// Writes the render times as raw 32-bit little-endian microsecond counts; a
// file that cannot be opened only prints its message.
void present_write_render_us(const char* path);
