// Stand-in until probes and flip scans run: nothing to do after a frame.
#include "runner/harness_probe.h"

uint64_t run_probe_at = 0;
uint64_t run_snapshot_bytes = 0;

void harness_probe_step(uint64_t) {}
