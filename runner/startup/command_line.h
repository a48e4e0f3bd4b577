// The runner's command-line words.  Parsing is separate from start-up's
// other steps so that the words can be checked alone; command_line_apply then
// puts them into the run state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class LauncherChoice { unset, show, never };

struct CommandLine {
    uint64_t benchmark_frames = 0;
    uint32_t hash_frames = 0;
    uint64_t quit_after = 0;
    uint64_t flip_frame = 0;
    uint64_t flip_scan_lo = 0, flip_scan_hi = 0, flip_scan_len = 0;
    bool flip_scan_first = false;
    uint64_t probe_period = 0, probe_len = 0;
    std::optional<uint64_t> session_seed;
    std::optional<int32_t> scene;
    std::optional<std::string> rom_path;
    std::optional<std::string> input_script, hash_out, branch_plan, state_at, state_load, screenshot,
        present_log, record_inputs, digest, game_rows, probe_out, state_skip;
    bool no_render = false;
    bool no_pixels = false;
    LauncherChoice launcher = LauncherChoice::unset;
};

// Words 1 to argc - 1.  A word the runner does not know is offered to the
// netplay parser (which may consume values after it).  Returns the refusal
// line (with its line end), or empty when every word was taken.
std::string command_line_parse(int argc, char** argv, CommandLine& cl);

// Puts the parsed words into the run state (the harness files are opened later).
void command_line_apply(const CommandLine& cl);
