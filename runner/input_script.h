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

// Both sorted by frame; equal frames keep their order in the file.
extern std::vector<BranchPlanEntry> branch_plan;
extern std::vector<StateListEntry> state_list;

// Each reader ends the program with 2 on a file it cannot open or a bad line.
void input_script_read(const std::string& path);
void branch_plan_read(const std::string& path);
void state_list_read(const std::string& path);
