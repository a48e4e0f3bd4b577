// The harness tools that run stretches of the game from a saved point of the
// same run, put the run back and write what they saw:
//
// - the state probe (--state-probe P:L): at every P-th sync point the whole
//   registry is saved, L frames run (the discarded first pass), the state
//   restored and saved again, and the L frames run once more (the run's own
//   continuation); both passes write "probe.csv" rows, and each probe writes
//   the SHA-1 of its section data before and after the restore to
//   "probe_snap.csv";
// - the flip scan (--flip-scan LO:HI:L): before each frame F from LO to HI - 1
//   the state is saved, frames F to F + L run with pad 1's C button inverted
//   for frames F to F + 7 (their pictures' rows go to "flip_scan.csv"), and
//   the state is restored;
// - branch runs (--branch-plan): at the start frame of each plan entry the
//   run and its output files are put aside, the branch runs to its end frame
//   with its own input script and its own copies of the output files in its
//   folder, and everything is put back.
//
// All of it runs on the main thread between frames, from the after-frame
// step, with machine_run_frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The flip scan and the probe; called with the sync count after every frame
// of the main run, by a branch run at its start and after each of its
// frames, and once after --state-load.
void harness_probe_step(uint64_t sync);

// Runs every branch-plan entry that starts at the current frame.
void branch_run_all();

// Copies the main run's open file `file` (its path `from`) to `to` and
// returns `to` opened for appending with a 1 MiB buffer; none when `file` is
// none.  Ends the program with 2 when the copy cannot be made, and when
// `from` and `to` name one file (the copy would empty its own source).
FILE* branch_copy_output(FILE* file, const std::string& from, const std::string& to);

// The folder that dump files go to: the running branch's folder while a
// branch runs and ZARN2_DUMP_DIR is set, else ZARN2_DUMP_DIR (null when it
// is not set).  A branch's dumps so never overwrite the main run's.
const char* harness_dump_dir();

// The sync point at which the running probe started.
extern uint64_t run_probe_at;
// Bytes of section data of the last probe snapshot (or of the measuring one).
extern uint64_t run_snapshot_bytes;

// The running branch (see run_in_branch and run_branch_done in run_state.h).
extern size_t run_branch_next;           // index of the next branch_plan entry to run
extern uint64_t run_branch_at;           // the frame after which the running branch left the main run
extern int64_t run_branch_start_ns;      // steady clock at the branch's start
extern std::string run_branch_suffix;    // ,"branched_at":F inside the branch's benchmark line
extern FILE* run_branch_log_file;        // the branch's "runner.log"
extern FILE* run_branch_stdout_file;     // the branch's "runner.stdout"
