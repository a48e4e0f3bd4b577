// Stand-in until the players-3/4 mode exists: it has nothing to register,
// check or report.
#include "extensions/players34.h"

void p34_register_state() {}
void p34_video_init() {}
void p34_log_frame() {}
std::string p34_stats_json() { return "{}"; }
