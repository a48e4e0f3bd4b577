// Stand-in until the sync-point step counts: the counters stay 0.
#include "runner/sync_rows.h"

uint64_t two_player_frames = 0;
uint64_t two_player_step_frames = 0;
