/*
 * Reads the harness's three line files into the shared vectors input_script, branch_plan and
 * state_list, and answers per-frame questions about them. Each reader goes through read_or_refuse,
 * which ends the program with 2 on a file it cannot open, and through refuse_line on a malformed
 * line. Branch-plan and state-list frames are moved to a probe window's start by align_to_probe,
 * and both vectors are stable-sorted by frame, so state_list_step can walk state_list forward with
 * run_state_list_next as frames finish. input_script_pads finds a frame's step by binary search on
 * the running totals that input_script_read stores in each step.
 */
#include "runner/harness/input_script.h"
#include "runner/options/text_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine_block.h"
#include "runner/frames/run_state.h"
#include "runner/state/state_file.h"

std::vector<ScriptStep> input_script;
std::vector<BranchPlanEntry> branch_plan;
std::vector<StateListEntry> state_list;
size_t run_state_list_next = 0;

namespace {

// The newline is added only when the line lacks one, so the message ends in exactly one line end.
[[noreturn]] void refuse_line(const char* what, const std::string& path, const char* why, const std::string& line) {
    // The line is quoted as read, its own line end included.
    std::fprintf(stderr, "[native] %s %s: %s: %s%s", what, path.c_str(), why, line.c_str(),
                 !line.empty() && line.back() == '\n' ? "" : "\n");
    std::exit(2);
}

[[noreturn]] void refuse_open(const char* what, const std::string& path) {
    std::fprintf(stderr, "[native] cannot open the %s %s\n", what, path.c_str());
    std::exit(2);
}

// The file's lines; false when a quit signal gave it up.
bool read_or_refuse(const char* what, const std::string& path, ReaderWait wait, std::vector<std::string>& lines) {
    if (wait == ReaderWait::to_the_end) {
        // read_lines reports only success or failure, so any false here is treated as a file that
        // cannot be opened.
        if (!read_lines(path, lines)) refuse_open(what, path);
        return true;
    }
    switch (read_lines_until_quit(path, lines)) {
    case LinesRead::read: return true;
    // refuse_open does not return, so this case never falls through into given_up.
    case LinesRead::cannot_open: refuse_open(what, path);
    // A given-up file leaves the caller's vector untouched, and the caller adds nothing.
    case LinesRead::given_up: break;
    }
    return false;
}

// Removes any run of trailing CR and LF, so "dir/a.txt\r\n" becomes "dir/a.txt".
std::string strip_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A frame inside a probe window moves back to the probe's start: the frames
// of a window are run by the probe's two passes, which make no after-frame
// step, so nothing could happen at the frame itself.
uint64_t align_to_probe(uint64_t frame) {
    uint64_t p = run_probe_period;
    if (p == 0 || frame % p == 0) return frame;
    // With period 100 and length 10, frame 105 and frame 110 move to 100, while frame 111, frame
    // 200 and frame 5 stay as they are; below is 0 for frame 5, and frames under the first period
    // never move.
    uint64_t below = frame - frame % p;
    if (below != 0 && frame <= below + run_probe_len) return below;
    return frame;
}

// -1 means not read yet, then 0 or 1; input_script_forget_release sets it back to -1.
int release_wanted = -1;  // ZARN2_SCRIPT_RELEASE, looked up on first use

const ScriptStep* step_of(uint64_t frame) {
    if (input_script.empty()) return nullptr;
    // This finds the first step whose running total is at least the frame. WAIT 3 then WAIT 2 give
    // totals 3 and 5, so frames 0 to 3 get step 0, frames 4 and 5 get step 1, and frame 9 is past
    // the end and gets the last step. A WAIT 0 step shares its total with the step before it, so
    // it is picked only as the last step past the end.
    auto it = std::lower_bound(input_script.begin(), input_script.end(), frame,
                               [](const ScriptStep& s, uint64_t f) { return s.through < f; });
    return it == input_script.end() ? &input_script.back() : &*it;
}

}  // namespace

void input_script_read(const std::string& path, ReaderWait wait) {
    std::vector<std::string> lines;
    if (!read_or_refuse("input script", path, wait, lines)) return;
    // The pads start at 0 on each call, even when the call appends to an existing script.
    uint16_t pads[4] = {0, 0, 0, 0};
    // Appended steps continue the running total of the steps already read.
    uint64_t through = input_script.empty() ? 0 : input_script.back().through;
    for (const std::string& line : lines) {
        const char* p = line.c_str();
        while (*p == ' ' || *p == '\t') ++p;
        // '#' marks a comment only as the first character after leading blanks.
        if (*p == '\0' || *p == '\r' || *p == '\n' || *p == '#') continue;
        char word[16];
        unsigned v[4] = {0, 0, 0, 0};
        int got = std::sscanf(p, "%15s %x %x %x %x", word, &v[0], &v[1], &v[2], &v[3]);
        if (got >= 2 && std::strcmp(word, "PADS") == 0) {
            // got counts the word too, so "PADS 10 20" gives got 3 and sets pads 1 and 2, with
            // pads 3 and 4 at 0. Each value is cut to 16 bits.
            for (int i = 0; i < 4; ++i) pads[i] = i + 1 < got ? uint16_t(v[i]) : 0;
            continue;
        }
        unsigned long long count;
        if (std::sscanf(p, "%15s %llu", word, &count) == 2 && std::strcmp(word, "WAIT") == 0) {
            // A script past 2^64 frames holds its running total there.
            through = count > UINT64_MAX - through ? UINT64_MAX : through + count;
            // frames keeps the count as written, even when through was clipped.
            input_script.push_back({{pads[0], pads[1], pads[2], pads[3]}, count, through});
            continue;
        }
        refuse_line("input script", path, "unsupported line", line);
    }
}

bool input_script_active(uint64_t frame) {
    if (input_script.empty()) return false;
    if (release_wanted < 0) release_wanted = std::getenv("ZARN2_SCRIPT_RELEASE") != nullptr;
    // Without a window, or without the variable, the last step's pads hold past the script's end.
    if (release_wanted && run_window) return frame <= input_script.back().through;
    return true;
}

uint64_t input_script_pads(uint64_t frame) {
    const ScriptStep* s = step_of(frame);
    if (!s) return 0;
    // Pads {0x0010, 0, 0, 0x0001} give 0x0001000000000010.
    return uint64_t(s->pads[0]) | uint64_t(s->pads[1]) << 16 | uint64_t(s->pads[2]) << 32 |
           uint64_t(s->pads[3]) << 48;
}

void input_script_forget_release() { release_wanted = -1; }

void branch_plan_read(const std::string& path, ReaderWait wait) {
    std::vector<std::string> lines;
    if (!read_or_refuse("branch plan", path, wait, lines)) return;
    for (const std::string& line : lines) {
        unsigned long long start, end;
        int rest_at = -1;
        // Lines that do not start with two numbers (blank or comment lines included) are skipped
        // silently, unlike in input scripts.
        if (std::sscanf(line.c_str(), "%llu %llu %n", &start, &end, &rest_at) < 2) continue;
        // When %n is not reached the rest is empty, and the space check below then refuses the
        // line.
        if (rest_at < 0) rest_at = int(line.size());
        std::string rest = strip_line_end(line.substr(size_t(rest_at)));
        size_t space = rest.find(' ');
        // The split is at the first space, so the folder has no spaces but the script path may
        // contain them. Alignment only lowers start, so an aligned start stays below end.
        if (start == 0 || end <= start || space == std::string::npos) refuse_line("branch plan", path, "bad line", line);
        branch_plan.push_back({align_to_probe(start), end, rest.substr(0, space), rest.substr(space + 1)});
    }
    // Each read re-sorts the whole vector, entries from earlier reads included.
    std::stable_sort(branch_plan.begin(), branch_plan.end(),
                     [](const BranchPlanEntry& a, const BranchPlanEntry& b) { return a.start_frame < b.start_frame; });
}

void state_list_read(const std::string& path, ReaderWait wait) {
    std::vector<std::string> lines;
    if (!read_or_refuse("state list", path, wait, lines)) return;
    for (const std::string& line : lines) {
        unsigned long long frame;
        int rest_at = -1;
        if (std::sscanf(line.c_str(), "%llu %n", &frame, &rest_at) < 1) continue;
        if (rest_at < 0) rest_at = int(line.size());
        // The path is the rest of the line, which may hold spaces; the format's blank has already
        // consumed the leading whitespace.
        std::string file = strip_line_end(line.substr(size_t(rest_at)));
        if (frame == 0 || file.empty()) refuse_line("state list", path, "bad line", line);
        state_list.push_back({align_to_probe(frame), file});
    }
    std::stable_sort(state_list.begin(), state_list.end(),
                     [](const StateListEntry& a, const StateListEntry& b) { return a.frame < b.frame; });
}

void state_list_step_with(void (*save)(const std::string& path)) {
    // Only an exact match with frame_counter advances the index. This relies on a call at every
    // frame, in order, from before the first entry's frame. Several entries at one frame are all
    // saved here in list order.
    while (run_state_list_next < state_list.size() && state_list[run_state_list_next].frame == frame_counter) {
        const std::string& path = state_list[run_state_list_next].path;
        // The index moves before save runs, so the entry already counts as done while it is being
        // written.
        ++run_state_list_next;
        save(path);
    }
}

void state_list_step() { state_list_step_with(state_file_save); }
