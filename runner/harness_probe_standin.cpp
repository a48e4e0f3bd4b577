// Stand-in until probes and flip scans run: nothing to do after a frame.
#include "runner/harness_probe.h"

void harness_probe_step(uint64_t) {}
