// The after-frame step of the harness: state probes and flip scans.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

void harness_probe_step(uint64_t sync);

// Runs every branch-plan entry that starts at the current frame.
void branch_run_all();

// The running branch (see run_in_branch and run_branch_done in run_state.h).
extern size_t run_branch_next;           // index of the next branch_plan entry to run
extern uint64_t run_branch_at;           // the frame after which the running branch left the main run
extern int64_t run_branch_start_ns;      // steady clock at the branch's start
extern std::string run_branch_suffix;    // ,"branched_at":F inside the branch's benchmark line
extern FILE* run_branch_log_file;        // the branch's "runner.log"
extern FILE* run_branch_stdout_file;     // the branch's "runner.stdout"
// The sync point at which the running probe started.
extern uint64_t run_probe_at;
// Bytes of section data of the last probe snapshot (or of the measuring one).
extern uint64_t run_snapshot_bytes;
