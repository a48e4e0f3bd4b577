// Stand-in until the runner's frame hooks and option table land: the pending
// FM write list and the two sample options at their defaults.
#include "runner/frame_hooks.h"

std::vector<TimedWrite> m1_pending_writes;
int32_t opt_sample_retime = 1;
int32_t opt_sample_smooth = 1;
