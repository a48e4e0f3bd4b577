// The harness's line files: input scripts (the pads of each frame), branch
// plans (side runs from saved points of this run) and state lists (frames at
// which state files are saved).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// One record of the input script, made by a "WAIT" line: the four pad words
// (PadWords bits) held for `frames` frames.
struct ScriptStep {
    uint16_t pads[4];      // pads 1 to 4 in the PadWords layout, 1 = pressed
    uint64_t frames;
    uint64_t through;      // the running total of frames up to and including this step
};
// The records of the script in force; empty when there is no script.
extern std::vector<ScriptStep> input_script;

// Both sorted by frame; equal frames keep their order in the file.
extern std::vector<BranchPlanEntry> branch_plan;
extern std::vector<StateListEntry> state_list;

// Each reader ends the program with 2 on a file it cannot open or a bad line.
void input_script_read(const std::string& path);
void branch_plan_read(const std::string& path);
void state_list_read(const std::string& path);
// Whether the script gives the pads of that frame.
bool input_script_active(uint64_t frame);
// The four pad words the script gives for a frame, pad 1 in the lowest 16
// bits: those of the first step whose running total reaches the frame, or of
// the last step past the script's end; 0 without a script.
uint64_t input_script_pads(uint64_t frame);
// At the end of a frame of the main run: saves the state files due at the
// current frame.
void state_list_step();
