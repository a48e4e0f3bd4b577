// The mode for three or four players.
#pragma once

// Registers the players-3/4 statistics and value with the snapshot registry.
void p34_register_state();
// Registers section "p34video" and, with more than two players, the VDP's per-line sprite hook.
void p34_video_init();
