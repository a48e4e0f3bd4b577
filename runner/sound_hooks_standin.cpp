// Stand-in until the runner's frame hooks land: the main machine's pending
// FM write list.
#include "runner/frame_hooks.h"

std::vector<TimedWrite> m1_pending_writes;
