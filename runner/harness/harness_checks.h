// What the harness words need of each other, checked at start-up after the
// ROM is loaded and the window is open.  Each check returns its refusal line
// (with its line end), or null / empty when the words fit together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/startup/command_line.h"

struct BranchPlanEntry;
struct StateListEntry;

// What the checks need beyond the words.
struct HarnessContext {
    bool netplay = false;    // a netplay transport was given
    bool shots = false;      // ZARN2_SHOTS set to a non-empty text
    bool capture = false;    // ZARN2_CAPTURE set to a non-empty text
    int32_t high_fps = 0;    // the effective high_fps rate
};

const char* check_state_skip(const CommandLine& cl);
const char* check_flip_scan(const CommandLine& cl, const HarnessContext& hc);
const char* check_flip_scan_first(const CommandLine& cl);
const char* check_no_render(const CommandLine& cl, const HarnessContext& hc);
const char* check_no_pixels(const CommandLine& cl, const HarnessContext& hc);
const char* check_branch_plan(const CommandLine& cl, const HarnessContext& hc);
const char* check_state_files(const CommandLine& cl, const HarnessContext& hc);

// The first branch that starts after the run's last frame (one starting
// exactly at it is run at the final frame).
std::string check_branch_starts(const std::vector<BranchPlanEntry>& plan, uint64_t benchmark_frames);

// A state loaded with --state-load must be of a frame before the run's end,
// its branches and its states, and before its first flipped frame.
std::string check_loaded_frame(const std::string& path, uint64_t loaded_frame, uint64_t benchmark_frames,
                               const std::vector<BranchPlanEntry>& plan, const std::vector<StateListEntry>& states,
                               uint64_t flip_frame, uint64_t flip_scan_lo, uint64_t flip_scan_hi);
