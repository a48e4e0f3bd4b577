// The harness's line files: input scripts (the pads of each frame), branch
// plans (side runs from saved points of this run) and state lists (frames at
// which state files are saved).  All read once (a branch's script when the
// branch starts), on the main thread.
//
// Input script: "PADS" lines of one to four hexadecimal pad words (pads 1 to
// 4; missing ones 0) set the current pads, "WAIT" lines of a decimal frame
// count hold them for that many frames; blank lines and lines beginning with
// "#" are skipped.  Frames count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One "WAIT" line: the pads then in force, held for `frames` frames.
struct ScriptStep {
    uint16_t pads[4];      // pads 1 to 4 in the PadWords layout, 1 = pressed
    uint64_t frames;
    uint64_t through;      // the running total of frames up to and including this step
};

struct BranchPlanEntry {
    uint64_t start_frame;      // the branch leaves the main run after this frame (>= 1)
    uint64_t end_frame;        // the last frame the branch runs (> start_frame)
    std::string folder;        // where the branch's output files go
    std::string script_path;   // the branch's input script
};

struct StateListEntry {
    uint64_t frame;            // >= 1
    std::string path;          // the runner state file to save
};

// The script in force; empty when there is none.  A branch run replaces it by
// its own and puts the main run's back afterwards.
extern std::vector<ScriptStep> input_script;
// Both sorted by frame; equal frames keep their order in the file.
extern std::vector<BranchPlanEntry> branch_plan;
extern std::vector<StateListEntry> state_list;
// The next state-list entry to save.
extern size_t run_state_list_next;

// How a reader waits for a file that holds it (a FIFO or a pipe whose writer
// has not come, or is slow).
enum class ReaderWait {
    to_the_end,  // for as long as the writer takes (a branch's script)
    until_quit,  // start-up's: until a quit signal is noted, which gives the
                 // file up with nothing of it taken (the run then ends at its
                 // first frame's end)
};

// Each reader ends the program with 2 on a file it cannot open or a bad line.
// input_script_read appends to input_script (a caller replacing the script
// empties it first).  Lines are read whole, whatever their length.
void input_script_read(const std::string& path, ReaderWait wait = ReaderWait::to_the_end);
void branch_plan_read(const std::string& path, ReaderWait wait = ReaderWait::to_the_end);
void state_list_read(const std::string& path, ReaderWait wait = ReaderWait::to_the_end);

// Whether the script gives the pads of this frame.  With ZARN2_SCRIPT_RELEASE
// in the environment and a window, only until the script has run out (the
// live pads then take over); otherwise its last pads hold for ever.
bool input_script_active(uint64_t frame);
// The four pad words the script gives for a frame, pad 1 in the lowest 16
// bits: those of the first step whose running total reaches the frame, or of
// the last step past the script's end; 0 without a script.
uint64_t input_script_pads(uint64_t frame);

// At the end of a frame of the main run: saves the state files listed for
// the frame just finished (machine frame counter), in list order.
void state_list_step();
// The same with the given writer of a state file (state_list_step uses
// state_file_save).
void state_list_step_with(void (*save)(const std::string& path));

// Tests only: forget the once-read ZARN2_SCRIPT_RELEASE.
void input_script_forget_release();
