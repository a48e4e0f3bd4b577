#include "runner/frames/frame_hooks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extensions/players34.h"
#include "hd/hd_targets.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/sound/dac_retimer.h"
#include "machine/vdp/vdp_render.h"
#include "platform/audio_pump.h"
#include "platform/capture.h"
#include "platform/host_window.h"
#include "platform/pacing.h"
#include "platform/pads.h"
#include "platform/present.h"
#include "runner/frames/framebuffer.h"
#include "runner/frames/run_state.h"
#include "runner/harness/exit_report.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/input_script.h"
#include "runner/harness/output_files.h"
#include "runner/harness/sync_rows.h"
#include "runner/options/options.h"
#include "runner/startup/crash.h"
#include "runner/startup/quit_signals.h"


namespace {

// A single-player run ends at a frame's end on SIGINT or SIGTERM
// (runner_end_on_quit_signals); a netplay seat ends between its ticks.
bool quit_signals_end_run = false;

// The retimer's output list, reused from frame to frame.
std::vector<TimedWrite> retimed_writes;

// ZARN2_SHOTS: the frames whose picture is written into ZARN2_DUMP_DIR (a
// branch run's into its folder), at paths of at most kShotPathMax characters.
constexpr size_t kShotPathMax = 599;
struct Shots {
    bool read = false;
    std::string folder;
    std::vector<uint64_t> frames;
};
Shots shots;

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool quiet_frame() { return run_probe_pass == 1 || run_replay || run_flip_scan_frame != 0; }

// Unsigned decimal numbers, each followed by one separator character of any
// kind; the walk stops at the end or at a piece that does not begin with a
// digit ("10,20,,30" gives 10 and 20).
std::vector<uint64_t> parse_shot_frames(const char* text) {
    std::vector<uint64_t> frames;
    const char* p = text;
    while (*p >= '0' && *p <= '9') {
        uint64_t n = 0;
        while (*p >= '0' && *p <= '9') n = n * 10 + uint64_t(*p++ - '0');
        frames.push_back(n);
        if (!*p) break;
        ++p;
    }
    return frames;
}

void write_shots(uint64_t frame, int width, int height) {
    if (!shots.read) {
        shots.read = true;
        const char* list = std::getenv("ZARN2_SHOTS");
        const char* folder = std::getenv("ZARN2_DUMP_DIR");
        if (list && folder && *list) {
            shots.folder = folder;
            shots.frames = parse_shot_frames(list);
        }
    }
    for (uint64_t f : shots.frames) {
        if (f != frame) continue;
        // A branch run's pictures go to the branch's own folder.
        const char* folder = run_in_branch ? harness_dump_dir() : shots.folder.c_str();
        char name[32];
        std::snprintf(name, sizeof name, "/f%06llu.bmp", (unsigned long long)frame);
        const std::string path = folder + std::string(name);
        // A picture that cannot be written ends the run like every other
        // dump, and so does a path past the pictures' 599 characters: the
        // picture is never written at a path cut short.
        if (path.size() > kShotPathMax) {
            std::fprintf(stderr, "[native] screenshot %s: the path is longer than %zu characters\n", path.c_str(),
                         kShotPathMax);
            std::exit(2);
        }
        if (!present_save_bmp(path.c_str(), frame_picture.pixels, Framebuffer::kWidth, width, height)) std::exit(2);
    }
}

void write_frame_time(uint64_t frame) {
    if (!run_frame_times_file) return;
    int64_t now = steady_ns();
    char row[64];
    int n = std::snprintf(row, sizeof row, "%llu,%lld\n", (unsigned long long)frame,
                          (long long)((now - run_frame_mark_ns) / 1000));
    harness_write(run_frame_times_file, row, size_t(n));
    run_frame_mark_ns = now;
}

// The benchmark line; inside a branch run it goes to the branch's
// "runner.stdout" and the run goes on.
void benchmark_end(uint64_t frame) {
    uint64_t base = run_in_branch ? run_branch_at : run_loaded_frame;
    int64_t start = run_in_branch ? run_branch_start_ns : run_start_ns;
    double seconds = double(steady_ns() - start) / 1e9;
    uint64_t counted = frame - base;
    double ms_per_frame = counted ? seconds * 1000.0 / double(counted) : 0.0;
    double fps = seconds > 0 ? double(counted) / seconds : 0.0;
    if (!run_in_branch) harness_outputs_flush();
    FILE* out = run_in_branch ? run_branch_stdout_file : stdout;
    const std::string& suffix = run_in_branch ? run_branch_suffix : run_benchmark_suffix;
    if (out) {
        char line[512];
        int n = std::snprintf(line, sizeof line,
                              "KESTRUM_BENCHMARK {\"game\":\"zarn2\",\"frames\":%llu,\"seconds\":%.9f,\"fps\":%.3f,"
                              "\"ms_per_frame\":%.6f,\"requested_frames\":%llu,\"complete\":true,"
                              "\"runner\":\"native\"%s}\n",
                              (unsigned long long)frame, seconds, fps, ms_per_frame,
                              (unsigned long long)run_benchmark_frames, suffix.c_str());
        // The line is the run's result: one that cannot be written (stdout
        // on a full disk, say) ends the run with 2, not as a success.
        harness_write(out, line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
        harness_flush(out);
    }
    if (run_in_branch) {
        runner_write_counters(run_branch_log_file);
        run_branch_done = true;
        return;
    }
    state_list_step();
    if (run_branch_next < branch_plan.size()) branch_run_all();
    std::exit(harness_exit_code());
}

}  // namespace

void (*runner_before_quit_after)() = nullptr;

void runner_end_on_quit_signals() {
    quit_signals_end_run = true;
    quit_signals_catch();
}

void runner_frame_input(uint64_t frame) {
    PadWords pads{};
    if (run_forced_input) {
        pads = PadWords::unpack(run_forced_pads);
    } else {
        bool scripted = input_script_active(frame);
        if (run_window) {
            // With a script the events and hotkeys still run; the pads are dropped.
            PadWords live{};
            pad_poll_input(&live);
            if (!scripted) pads = live;
        }
        if (scripted) pads = PadWords::unpack(input_script_pads(frame));
    }
    if (run_flip_frame != 0 && run_flip_frame <= frame && frame < run_flip_frame + 8) pads.pad[0] ^= kPadC;
    capture_record_pads(frame, pads);
    machine.pad_word[0] = pads.pad[0];
    machine.pad_word[1] = pads.pad[1];
    g_ExtraPadWords[0] = pads.pad[2];
    g_ExtraPadWords[1] = pads.pad[3];
}

uint16_t runner_pad_input(uint64_t frame, int pad) {
    if (input_script_active(frame)) return PadWords::unpack(input_script_pads(frame)).pad[pad & 3];
    if (run_window) {
        PadWords live{};
        pad_poll_input(&live);
        return live.pad[0];
    }
    return 0;
}

void runner_force_input(uint64_t pads) {
    run_forced_pads = pads;
    run_forced_input = true;
}

void runner_set_replay(bool on) { run_replay = on; }

int runner_has_window() { return run_window; }

void runner_shift_pacing(double microseconds) {
    if (run_window) present_shift_clock(microseconds);
}

void runner_sound_write(uint32_t clock, int port, uint8_t value) {
    if (!machine_session_live()) return;
    if (!capture_filter_write(port, &value)) return;
    if (port == 4 || (!opt_sample_retime && !opt_sample_smooth)) {
        audio_queue_push(clock, uint8_t(port), value);
        return;
    }
    if (snd_dac_retime_write(&dac_retimer_m1, "m1", clock, uint8_t(port), value)) return;
    m1_pending_writes.push_back(TimedWrite{clock, uint8_t(port), value, {0, 0}});
}

void runner_frame_audio(uint64_t frame) {
    if (!machine_session_live()) return;
    if (opt_sample_retime || opt_sample_smooth) {
        retimed_writes.clear();
        snd_dac_retime_frame(&dac_retimer_m1, m1_pending_writes.data(), m1_pending_writes.size(), &retimed_writes);
        m1_pending_writes.clear();
        audio_queue_push_all(retimed_writes.data(), retimed_writes.size());
    }
    audio_pump_frame(frame, quiet_frame());
}

void runner_after_picture() {
    if (quiet_frame()) return;
    present_tween_frame(machine_frame(), run_window != 0, &tween_picture, Framebuffer::kWidth);
}

void runner_lag_frame() {
    if (quiet_frame()) return;
    capture_repeat_frame();
    if (!run_window) return;
    if (opt_high_fps != 0 || present_display_pacing_ok())
        present_count_lag_frame();
    else
        present_pace_timer(frame_picture.pixels, Framebuffer::kWidth, vdp_picture_width(), vdp_picture_height());
}

void runner_frame_end(uint64_t frame) {
    crash_frame_check(frame);
    int width = vdp_picture_width();
    int height = vdp_picture_height();
    if (run_flip_scan_frame != 0) {
        present_frame_end(frame, frame_picture.pixels, Framebuffer::kWidth, width, height, false);
        return;
    }
    if (run_probe_pass == 1 || run_replay) return;

    write_shots(frame, width, height);
    hd_frame_captures(frame);
    capture_frame(frame_picture.pixels, Framebuffer::kWidth, width, height);
    write_frame_time(frame);
    if (run_hash_frames != 0 && frame % run_hash_frames == 0) {
        char line[128];
        int n = std::snprintf(line, sizeof line, "[FBHASH] frame=%llu w=%d h=%d hash=0x%016llX\n",
                              (unsigned long long)frame, width, height,
                              (unsigned long long)framebuffer_hash(width, height));
        if (run_hash_out_file) harness_write(run_hash_out_file, line, size_t(n));
        else std::fputs(line, stderr);
    }
    bool presented = present_frame_end(frame, frame_picture.pixels, Framebuffer::kWidth, width, height, run_window != 0);
    if (run_window && !presented) present_pace_timer(frame_picture.pixels, Framebuffer::kWidth, width, height);

    if (run_quit_after != 0 && frame >= run_quit_after) {
        if (runner_before_quit_after) runner_before_quit_after();
        harness_outputs_flush();
        // The screenshot is what the run was asked for: without it the run
        // does not end as a success.
        if (!run_screenshot_path.empty() &&
            !present_save_bmp(run_screenshot_path.c_str(), frame_picture.pixels, Framebuffer::kWidth, width, height))
            std::exit(2);
        std::exit(harness_exit_code());
    }
    if (run_benchmark_frames != 0 && frame >= run_benchmark_frames) benchmark_end(frame);
    // A quit signal ends a single-player run here, with or without a window,
    // as closing its window does.  Not inside a branch run, whose files
    // stand in for the run's own: the run ends at its next frame.
    if (quit_signals_end_run && !run_in_branch && quit_signal_noted()) pad_quit();
}

void runner_after_frame(uint64_t sync) {
    if (!run_in_branch) {
        state_list_step();
        if (!run_in_branch && run_branch_next < branch_plan.size()) branch_run_all();
    }
    harness_probe_step(sync);
}

void runner_select_target(Framebuffer* picture) {
    render_target = picture ? picture : &frame_picture;
    hd_select_target(render_target);
}
