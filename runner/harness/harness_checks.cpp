/*
 * Start-up's refusals for harness words that do not fit together. The first seven checks each look
 * at the parsed CommandLine, and where needed at the HarnessContext. They return a fixed refusal
 * line, or null when the words fit. check_branch_starts and check_loaded_frame test frame numbers
 * against the run's length, the branch plan, the state list and the flips. Those two build their
 * line with the offending path or folder and frame, and return an empty string when nothing is
 * wrong. No check depends on another, so the caller chooses their order.
 */
#include "runner/harness/harness_checks.h"

#include <cstdio>

#include "runner/harness/input_script.h"

const char* check_state_skip(const CommandLine& cl) {
    // --state-skip only affects restores, so it needs a run that restores: a probe or a state
    // load.
    if (cl.state_skip && !cl.probe_period && !cl.state_load)
        return "[native] --state-skip needs --state-probe or --state-load\n";
    return nullptr;
}

const char* check_flip_scan(const CommandLine& cl, const HarnessContext& hc) {
    // A zero flip_scan_hi means no flip scan was given, and then nothing is refused.
    if (!cl.flip_scan_hi) return nullptr;
    // high_fps must be exactly 0: any nonzero effective rate refuses the scan.
    if (!cl.present_log || hc.high_fps != 0 || cl.flip_frame || cl.probe_period || hc.netplay)
        return "[native] --flip-scan needs --present-log, high_fps off, and no --flip, --state-probe or --netplay\n";
    return nullptr;
}

const char* check_flip_scan_first(const CommandLine& cl) {
    if (cl.flip_scan_first && !cl.flip_scan_hi) return "[native] --flip-scan-first needs --flip-scan\n";
    return nullptr;
}

const char* check_no_render(const CommandLine& cl, const HarnessContext& hc) {
    if (!cl.no_render) return nullptr;
    // Any nonzero --hash-frames counts as given, so --no-render allows only a benchmark run
    // without hashes, logs, flips, probes, netplay, shots or capture.
    if (!cl.benchmark_frames || cl.hash_frames || cl.present_log || cl.flip_frame || cl.probe_period ||
        hc.netplay || hc.shots || hc.capture)
        return "[native] --no-render needs --benchmark, and no --hash-frames, --present-log, --flip, --flip-scan, "
               "--state-probe, --netplay, ZARN2_SHOTS or ZARN2_CAPTURE\n";
    return nullptr;
}

const char* check_no_pixels(const CommandLine& cl, const HarnessContext& hc) {
    if (!cl.no_pixels) return nullptr;
    // Unlike --no-render, --no-pixels allows --hash-frames, --present-log and --state-probe. It
    // refuses --no-render itself, so the two never come together.
    if (!cl.benchmark_frames || cl.no_render || cl.flip_frame || cl.flip_scan_hi || hc.netplay || hc.shots ||
        hc.capture)
        return "[native] --no-pixels needs --benchmark, and no --no-render, --flip, --flip-scan, --netplay, "
               "ZARN2_SHOTS or ZARN2_CAPTURE\n";
    return nullptr;
}

namespace {

// --benchmark and --input-script, and --hash-out whenever --hash-frames is given.
bool scripted_run(const CommandLine& cl) {
    // Example: --benchmark 1000 --input-script s.txt passes; adding --hash-frames 60 fails unless
    // --hash-out is also given.
    return cl.benchmark_frames && cl.input_script && (!cl.hash_frames || cl.hash_out);
}

}  // namespace

const char* check_branch_plan(const CommandLine& cl, const HarnessContext& hc) {
    if (!cl.branch_plan) return nullptr;
    if (!scripted_run(cl) || cl.flip_frame || cl.flip_scan_hi || hc.netplay)
        return "[native] --branch-plan needs --benchmark and --input-script, --hash-out with --hash-frames, and no "
               "--flip, --flip-scan or --netplay\n";
    return nullptr;
}

const char* check_state_files(const CommandLine& cl, const HarnessContext& hc) {
    if (!cl.state_at && !cl.state_load) return nullptr;
    // --state-load alone may come with --flip or --flip-scan; only --state-at refuses them.
    if (!scripted_run(cl) || hc.netplay || (cl.state_at && (cl.flip_frame || cl.flip_scan_hi)))
        return "[native] --state-at and --state-load need --benchmark and --input-script, --hash-out with "
               "--hash-frames, and no --netplay; --state-at no --flip or --flip-scan\n";
    return nullptr;
}

std::string check_branch_starts(const std::vector<BranchPlanEntry>& plan, uint64_t benchmark_frames) {
    for (const BranchPlanEntry& e : plan) {
        // Strictly later: with a benchmark of 1000 frames, a branch at 1000 passes and one at 1001
        // is refused. Only the first such entry in plan order is reported.
        if (e.start_frame > benchmark_frames) {
            char line[160];
            std::snprintf(line, sizeof line, " branches at %llu, after this run's %llu frames\n",
                          (unsigned long long)e.start_frame, (unsigned long long)benchmark_frames);
            return "[native] branch plan: " + e.folder + line;
        }
    }
    return {};
}

std::string check_loaded_frame(const std::string& path, uint64_t loaded_frame, uint64_t benchmark_frames,
                               const std::vector<BranchPlanEntry>& plan, const std::vector<StateListEntry>& states,
                               uint64_t flip_frame, uint64_t flip_scan_lo, uint64_t flip_scan_hi) {
    char line[200];
    // Example: benchmark 1000 and loaded frame 500 are refused if 500 >= 1000, if the plan's first
    // branch starts at 499 or earlier, or if the first state-list entry is of frame 500 or
    // earlier. A branch starting at 500 passes. Only the front entries are tested.
    if (loaded_frame >= benchmark_frames || (!plan.empty() && plan.front().start_frame < loaded_frame) ||
        (!states.empty() && states.front().frame <= loaded_frame)) {
        std::snprintf(line, sizeof line, " is of frame %llu: past this run's --benchmark, branches or states\n",
                      (unsigned long long)loaded_frame);
        return "[native] " + path + line;
    }
    // With --flip 500, a state of frame 500 is refused and one of frame 499 passes; with a flip
    // scan, its LO frame counts instead.
    if ((flip_frame && flip_frame <= loaded_frame) || (flip_scan_hi && flip_scan_lo <= loaded_frame)) {
        std::snprintf(line, sizeof line, " is of frame %llu: not before this run's first flipped frame %llu\n",
                      (unsigned long long)loaded_frame,
                      (unsigned long long)(flip_frame ? flip_frame : flip_scan_lo));
        return "[native] " + path + line;
    }
    return {};
}
