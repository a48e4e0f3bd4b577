// The desktop launcher's window: its size, style and the pages drawn each
// frame (Dear ImGui).  launcher_run (frontend/launcher.h) owns the window.
#pragma once

#include <cstdint>

struct LauncherState;
struct ImFont;

// The window's size: 1,100 x 760, or less on a smaller display whose usable
// area is known (20 px narrower and 50 px lower than that area).
void launcher_window_size(bool usable_known, int usable_width, int usable_height, int* width, int* height);
// The launcher's colours and spacing.
void launcher_style();
// The title line's font (null: the default font).
void launcher_set_title_font(ImFont* font);
// Draws one frame of the launcher into the current UI frame.
void launcher_draw(LauncherState& state);
// The players list of the Online page; its closed face says who plays.
void launcher_players_combo(const char* id, int32_t& count);
// The connection list for a game of `players`: ICE only for two players, so
// more players switch it to direct.
void launcher_connection_combo(LauncherState& state, int32_t players);
