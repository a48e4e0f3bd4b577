// Stand-in until probes, flip scans and branch runs exist: nothing to do
// after a frame, and no branch ever runs.
#include "runner/harness_probe.h"

size_t run_branch_next = 0;
uint64_t run_branch_at = 0;
int64_t run_branch_start_ns = 0;
std::string run_branch_suffix;
FILE* run_branch_log_file = nullptr;
FILE* run_branch_stdout_file = nullptr;
uint64_t run_probe_at = 0;
uint64_t run_snapshot_bytes = 0;

void harness_probe_step(uint64_t) {}
void branch_run_all() {}
