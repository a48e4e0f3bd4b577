// The mode for three or four players.
#pragma once

#include <string>

// Registers the players-3/4 statistics and value with the snapshot registry.
void p34_register_state();
// Registers section "p34video" and, with more than two players, the VDP's per-line sprite hook.
void p34_video_init();
// The mode's per-sync checks and statistics; called first at every sync point.
void p34_log_frame();
// The mode's statistics as one JSON object (the exit report's "mp").
std::string p34_stats_json();
