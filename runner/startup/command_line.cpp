/*
 * Reads the runner's words once, left to right, into a CommandLine and stops at the first refused
 * word, returning its message. A word that takes a value consumes the word after it. The twelve
 * path words share one branch through a pointer to the field they fill. command_line_apply then
 * copies the parsed values into the run-state globals and may open the input recording. It copies
 * an optional field only when that field was given.
 */
#include "runner/startup/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/netplay_options.h"
#include "platform/capture.h"
#include "runner/frames/run_state.h"
#include "runner/options/options_shared.h"

namespace {

// Unsigned decimal the way the C library reads it: leading blanks skipped,
// reading stops at the first non-digit, no digits gives 0.
uint64_t decimal(const char* text) { return std::strtoull(text, nullptr, 10); }

// Reads exactly `count` unsigned decimals separated by ':' and nothing else
// (no sign, no spaces, no trailing text, none past 64 bits).
bool unsigned_fields(const char* text, unsigned long long* out, int count) {
    // For "10:20:5" with count 3 this gives 10, 20 and 5. "10:20" fails at the missing ':', and
    // "10:20:5x" fails at the final check.
    for (int n = 0; n < count; ++n) {
        if (n > 0 && *text++ != ':') return false;
        if (*text < '0' || *text > '9') return false;
        unsigned long long v = 0;
        for (; *text >= '0' && *text <= '9'; ++text) {
            unsigned digit = unsigned(*text - '0');
            // v * 10 + digit fits in 64 bits exactly when v is at most (max - digit) / 10. For v =
            // 1844674407370955161 and digit 6 the limit is 1844674407370955160, so the value is
            // refused.
            if (v > (~0ull - digit) / 10) return false;
            v = v * 10 + digit;
        }
        out[n] = v;
    }
    return *text == '\0';
}


}  // namespace

std::string command_line_parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        const char* w = argv[i];
        // Words match only exactly, so a prefix or a "--word=value" form is not recognised.
        auto is = [w](const char* word) { return std::strcmp(w, word) == 0; };
        // A word that takes a value takes the next word as it stands; given
        // last, it falls through to the netplay parser and the unknown-word rule.
        bool has_value = i + 1 < argc;
        const char* value = has_value ? argv[i + 1] : nullptr;
        // Stays null for every word other than the path words. A path word given last has no
        // value, so it skips this branch and reaches the later rules.
        std::optional<std::string>* file = nullptr;
        if (is("--input-script")) file = &cl.input_script;
        else if (is("--hash-out")) file = &cl.hash_out;
        else if (is("--branch-plan")) file = &cl.branch_plan;
        else if (is("--state-at")) file = &cl.state_at;
        else if (is("--state-load")) file = &cl.state_load;
        else if (is("--screenshot")) file = &cl.screenshot;
        else if (is("--present-log")) file = &cl.present_log;
        else if (is("--record-inputs")) file = &cl.record_inputs;
        else if (is("--digest")) file = &cl.digest;
        else if (is("--game-rows")) file = &cl.game_rows;
        else if (is("--probe-out")) file = &cl.probe_out;
        else if (is("--state-skip")) file = &cl.state_skip;

        if (file && has_value) {
            *file = std::string(value);
            ++i;
        } else if (is("--benchmark") && has_value) {
            // The value is not validated: text without leading digits becomes 0.
            cl.benchmark_frames = decimal(value);
            ++i;
        } else if (is("--hash-frames") && has_value) {
            cl.hash_frames = uint32_t(decimal(value));
            ++i;
        } else if (is("--quit-after") && has_value) {
            cl.quit_after = decimal(value);
            ++i;
        } else if (is("--flip") && has_value) {
            cl.flip_frame = decimal(value);
            ++i;
        } else if (is("--session") && has_value) {
            cl.session_seed = decimal(value);
            ++i;
        } else if (is("--scene") && has_value) {
            long scene = std::strtol(value, nullptr, 10);
            // Only -1 or a scene from 0 to kSceneCount - 1 is accepted. For example, with 10
            // scenes, "10" is refused with the message naming 0 to 9.
            if (scene != -1 && !(scene >= 0 && scene < kSceneCount)) {
                char line[200];
                std::snprintf(line, sizeof line, "[native] --scene %ld: the game's scenes are 0 to %d\n", scene,
                              kSceneCount - 1);
                return line;
            }
            cl.scene = int32_t(scene);
            ++i;
        } else if (is("--flip-scan") && has_value) {
            unsigned long long f[3];
            if (!unsigned_fields(value, f, 3)) return "[native] --flip-scan LO:HI:L\n";
            unsigned long long lo = f[0], hi = f[1], len = f[2];
            // lo must be at least 1, hi must be above lo and len must be at least 1; "5:5:1" is
            // refused.
            if (lo < 1 || hi <= lo || len < 1)
                return "[native] --flip-scan LO:HI:L\n";
            cl.flip_scan_lo = lo;
            cl.flip_scan_hi = hi;
            cl.flip_scan_len = len;
            ++i;
        } else if (is("--state-probe") && has_value) {
            unsigned long long f[2];
            if (!unsigned_fields(value, f, 2)) return "[native] --state-probe P:L\n";
            unsigned long long period = f[0], len = f[1];
            if (period < 1 || len < 1)
                return "[native] --state-probe P:L\n";
            cl.probe_period = period;
            cl.probe_len = len;
            ++i;
        } else if (is("--fresh-evidence")) {
            // accepted and ignored
        } else if (is("--no-render")) {
            cl.no_render = true;
        } else if (is("--no-pixels")) {
            cl.no_pixels = true;
        } else if (is("--flip-scan-first")) {
            cl.flip_scan_first = true;
        } else if (is("--launcher")) {
            cl.launcher = LauncherChoice::show;
        } else if (is("--no-launcher")) {
            cl.launcher = LauncherChoice::never;
        } else if (netplay_parse_option(argc, argv, i)) {
            // the index now stands on the last word netplay took
        } else if (w[0] != '-' && !cl.rom_path) {
            cl.rom_path = std::string(w);
        } else {
            return "[native] unknown option " + std::string(w) + "\n";
        }
    }
    // An empty string means that every word was taken.
    return {};
}

void command_line_apply(const CommandLine& cl) {
    run_benchmark_frames = cl.benchmark_frames;
    run_hash_frames = cl.hash_frames;
    run_quit_after = cl.quit_after;
    // An absent optional field leaves the run-state value as it already was.
    if (cl.screenshot) run_screenshot_path = *cl.screenshot;
    run_flip_frame = cl.flip_frame;
    run_flip_scan_lo = cl.flip_scan_lo;
    run_flip_scan_hi = cl.flip_scan_hi;
    run_flip_scan_len = cl.flip_scan_len;
    run_probe_period = cl.probe_period;
    run_probe_len = cl.probe_len;
    if (cl.probe_out) run_probe_dir = *cl.probe_out;
    if (cl.state_skip) run_state_skip = *cl.state_skip;
    if (cl.scene) options_set_scene(*cl.scene);
    // Opens the recording here, so apply has an effect beyond setting values and is meant to run
    // once.
    if (cl.record_inputs) capture_open_recording(*cl.record_inputs);
}
