// The run state: settings start-up takes from the command line and the
// environment, and the flags that steer every frame.  Plain variables, set
// during start-up and read by the frame hooks and the harness.  Every count
// is unsigned; where noted, 0 stands for a word that was not given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

extern uint64_t run_benchmark_frames;   // --benchmark N: windowless run ending after frame N; 0 = none
extern uint32_t run_hash_frames;        // --hash-frames K: a framebuffer hash line every K frames; 0 = never
extern uint64_t run_quit_after;         // --quit-after N: end with 0 after the first frame >= N; 0 = never
extern std::string run_screenshot_path; // --screenshot F: BMP written when --quit-after ends the run
extern uint64_t run_flip_frame;         // --flip N: first of the 8 frames whose pad 1 bit 0x20 is flipped
extern uint64_t run_flip_scan_lo;       // --flip-scan LO:HI:L; run_flip_scan_hi 0 = no flip scan
extern uint64_t run_flip_scan_hi;
extern uint64_t run_flip_scan_len;
extern uint64_t run_probe_period;       // --state-probe P:L; 0 = no probes
extern uint64_t run_probe_len;
extern std::string run_state_skip;      // --state-skip NAME: section left out of probe and state-load restores
extern std::string run_probe_dir;       // --probe-out DIR (default ".")
extern uint32_t run_stack_low;          // ZARN2_STACK_LOW: lowest game-stack address kept in the per-sync CRCs
extern int32_t run_window;              // 1 once the game window is open
extern int64_t run_start_ns;            // steady clock at the end of start-up
extern int64_t run_frame_mark_ns;       // steady clock of the previous frame-times row
extern int32_t run_probe_pass;          // 0 none, 1 the probe's discarded pass, 2 its real continuation
extern bool run_replay;                 // netplay is re-running frames after a rollback
extern uint64_t run_flip_scan_frame;    // frame flipped by the flip-scan run in progress; 0 = none
extern bool run_sync_rows_buffered;     // netplay: per-sync rows held until runner_flush_sync_rows
extern bool run_in_branch;              // a branch of the branch plan is running
extern bool run_branch_done;            // the running branch has reached its last frame
extern bool run_forced_input;           // the next frames take run_forced_pads
extern uint64_t run_forced_pads;
extern uint64_t run_loaded_frame;       // frame of the state file loaded by --state-load; 0 = none
extern std::string run_benchmark_suffix; // appended inside the benchmark line's JSON object
extern uint64_t run_sync_number;        // the last sync number seen

// The harness's open output files (none until start-up opens them).
extern FILE* run_probe_file;            // "probe.csv" in run_probe_dir
extern FILE* run_probe_snap_file;       // "probe_snap.csv" in run_probe_dir
extern FILE* run_digest_file;           // --digest
extern FILE* run_game_rows_file;        // --game-rows
extern FILE* run_flip_scan_file;        // "flip_scan.csv" in run_probe_dir
extern FILE* run_sync_csv_file;         // ZARN2_SYNC_CSV
extern FILE* run_hash_out_file;         // --hash-out; none = stderr
extern FILE* run_frame_times_file;      // ZARN2_FRAME_TIMES

// Paths as given (empty when the file is not written), for the branch runs
// that copy the run's output files.
extern std::string run_sync_csv_path;
extern std::string run_hash_out_path;
extern std::string run_present_log_path;
extern std::string run_game_rows_path;
extern std::string run_digest_path;

// The reflected CRC-32 table of polynomial 0xEDB88320; built by start-up.
extern uint32_t crc32_table[256];
void crc32_build_table();

// The stack-protection guard value that ZARN2_GS_COOKIE asked for (0 = none).
// Linux builds have no stack protector, so nothing uses it as a guard: it is
// kept for the placement record of the state files.
extern uint64_t run_guard_value;
// 1 to 23 hexadecimal digits, the low 48 bits kept; 0 for anything else, for
// a value of 0 and for the platform's "unset" placeholder 0x2B992DDFA232.
uint64_t guard_cookie_parse(const char* text);
