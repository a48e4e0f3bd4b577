#include "runner/startup/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "extensions/players34.h"
#include "frontend/launcher.h"
#include "frontend/menu.h"
#include "game/engine/levels.h"
#include "hd/hd_targets.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/sound/mixer.h"
#include "netplay/netplay_options.h"
#include "oslayer/whole_file.h"
#include "platform/pad_selftest.h"
#include "platform/pads.h"
#include "platform/present.h"
#include "runner/frames/frame_hooks.h"
#include "runner/frames/framebuffer.h"
#include "runner/frames/run_state.h"
#include "runner/harness/exit_report.h"
#include "runner/harness/harness_checks.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/input_script.h"
#include "runner/harness/output_files.h"
#include "runner/harness/sync_rows.h"
#include "runner/options/options.h"
#include "runner/options/options_startup.h"
#include "runner/options/settings_file.h"
#include "runner/startup/command_line.h"
#include "runner/startup/crash.h"
#include "runner/startup/outside_files.h"
#include "runner/startup/quit_signals.h"
#include "runner/startup/rom.h"
#include "runner/state/state_file.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"

const char kUsageText[] =
    "usage: Zarn2Native ROM [--benchmark N] [--input-script F] [--hash-frames K]\n"
    "  (without ROM: zarn2.ini's [rom] path, the ROM beside the program, or a file picker)\n";

namespace {

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool env_given(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Prints a refusal line; the caller returns 2.
int refuse(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    return 2;
}

// A harness output file: opened for writing, with a 1 MiB buffer when asked,
// and its header line.  Null when it cannot be opened.  A FIFO that no one
// reads holds start-up until its reader comes; a quit signal that comes
// first ends the run there, in order, with the files opened before it whole
// (the run cannot go on without a file it was asked to write).
FILE* open_output(const std::string& path, const char* header, bool big_buffer) {
    bool given_up = false;
    FILE* f = outside_open_output(path, given_up);
    if (given_up) pad_quit();
    if (!f) return nullptr;
    if (big_buffer) harness_row_buffer(f);
    if (header) std::fputs(header, f);
    return f;
}

// The launcher's word list lives until the process ends, like argv.
std::vector<std::string> launcher_words;
std::vector<char*> launcher_argv;

// Step 7: the desktop launcher.  Returns -1 to go on, else the exit code.
int run_launcher(int argc, char** argv, CommandLine& cl) {
    if (!launcher_wanted(cl, netplay_active(), options_ini_get("launcher", "show", "1"))) return -1;

    std::string rom = cl.rom_path ? *cl.rom_path : rom_find(false);
    LaunchPlan plan;
    switch (launcher_run(rom, plan)) {
    case LauncherRunResult::quit: return 0;
    case LauncherRunResult::no_display: return -1;
    case LauncherRunResult::plan: break;
    }
    if (std::getenv("ZARN2_LAUNCHER_DRYRUN")) {
        std::fputs(launcher_plan_line(plan).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (plan.rom_path.empty()) cl.rom_path.reset();
    else cl.rom_path = plan.rom_path;
    launcher_words.assign(1, argc > 0 ? argv[0] : "zarn2");
    launcher_words.insert(launcher_words.end(), plan.netplay_words.begin(), plan.netplay_words.end());
    for (std::string& w : launcher_words) launcher_argv.push_back(w.data());
    launcher_argv.push_back(nullptr);
    int count = int(launcher_words.size());
    for (int i = 1; i < count; ++i) {
        if (!netplay_parse_option(count, launcher_argv.data(), i)) {
            std::fprintf(stderr, "[native] launcher: bad argument %s\n", launcher_argv[i]);
            return 2;
        }
    }
    return -1;
}

// Step 11: the harness's preconditions and output files, in order.
int open_harness(const CommandLine& cl, const HarnessContext& hc) {
    if (const char* no = check_state_skip(cl)) return refuse(no);
    if (cl.probe_period) {
        run_probe_file = open_output(run_probe_dir + "/probe.csv",
                                     "at,pass,sync,ram_crc32,vram_crc32,cram_crc32,vsram_crc32,fb_fnv1a64\n", false);
        run_probe_snap_file = open_output(run_probe_dir + "/probe_snap.csv", "at,saved_sha1,resaved_sha1\n", false);
        if (!run_probe_file || !run_probe_snap_file)
            return refuse("[native] cannot write the probe's files in " + run_probe_dir + "\n");
    }
    if (cl.digest && !(run_digest_file = open_output(*cl.digest, "sync,digest\n", true)))
        return refuse("[native] cannot write " + *cl.digest + "\n");
    if (cl.game_rows && !(run_game_rows_file = open_output(*cl.game_rows, "sync,game_crc32\n", true)))
        return refuse("[native] cannot write " + *cl.game_rows + "\n");
    if (cl.input_script) input_script_read(*cl.input_script, ReaderWait::until_quit);
    present_open_log(cl.present_log ? cl.present_log->c_str() : nullptr);
    if (const char* no = check_flip_scan(cl, hc)) return refuse(no);
    if (cl.flip_scan_hi) {
        run_flip_scan_file =
            open_output(run_probe_dir + "/flip_scan.csv", "flip,sync,t_us,whole,gameplay,fb_fnv1a64\n", true);
        if (!run_flip_scan_file) return refuse("[native] cannot write flip_scan.csv in " + run_probe_dir + "\n");
    }
    if (const char* no = check_flip_scan_first(cl)) return refuse(no);
    if (cl.flip_scan_first) present_flip_scan_first(run_flip_scan_len);
    if (const char* no = check_no_render(cl, hc)) return refuse(no);
    if (cl.no_render) machine_set_no_render();
    if (const char* no = check_no_pixels(cl, hc)) return refuse(no);
    if (cl.no_pixels) machine_set_no_pixels();
    return -1;
}

void set_six_button_pads() {
    machine.pad_type[0] = 1;
    machine.pad_type[1] = 1;
}

}  // namespace

bool launcher_wanted(const CommandLine& cl, bool netplay, const std::string& settings_show) {
    if (cl.launcher == LauncherChoice::never || cl.benchmark_frames != 0) return false;
    if (cl.launcher == LauncherChoice::show) return true;
    return !cl.rom_path && !netplay && !cl.input_script && settings_show != "0";
}

std::string launcher_plan_line(const LaunchPlan& plan) {
    // Every text is quoted as JSON: a path may hold quotes and backslashes.
    std::string words;
    for (const std::string& w : plan.netplay_words) words += (words.empty() ? "" : ", ") + json_quote(w);
    return "[launcher] plan {\"rom\": " + json_quote(plan.rom_path) + ", \"netplay\": [" + words +
           "], \"options\": " + options_effective_json() + "}\n";
}

int startup_main(int argc, char** argv) {
    // Every file the program writes may meet a file-size limit: such a
    // write fails with its reason, as on a full disk.
    os_fail_writes_past_size_limit();
    // 1-4: picture menu, crash handler, options, HD slot 0.
    if (!menu_gate(argc, argv)) return 0;
    crash_install();
    options_startup(argc, argv);
    hd_bind_framebuffer(&frame_picture);

    // 5: the command line.
    CommandLine cl;
    std::string refusal = command_line_parse(argc, argv, cl);
    if (!refusal.empty()) return refuse(refusal);
    command_line_apply(cl);

    // 6: the pad self-test runs instead of the game.
    if (const char* selftest = std::getenv("ZARN2_PAD_SELFTEST"); selftest && *selftest && std::strcmp(selftest, "0"))
        return pad_selftest();

    // 7: the launcher.
    if (int code = run_launcher(argc, argv, cl); code >= 0) return code;

    // 8-9: find, check and load the ROM.
    if (!cl.rom_path) {
        std::string found = rom_find(run_benchmark_frames == 0);
        if (found.empty()) {
            std::fputs(kUsageText, stderr);
            return 2;
        }
        cl.rom_path = found;
    }
    {
        std::vector<uint8_t> bytes;
        std::string rom_refusal = rom_load(*cl.rom_path, &bytes);
        if (!rom_refusal.empty()) rom_refuse(rom_refusal, run_benchmark_frames == 0);
        rom_fill_image(bytes);
    }

    // 10: window and session.
    if (run_benchmark_frames == 0) {
        if (!present_open_window("Zarn 2: Vorthane")) return 3;
        run_window = 1;
        machine_start_session(cl.session_seed ? *cl.session_seed : uint64_t(steady_ns()));
        mixer_reset();
    } else if (cl.session_seed) {
        machine_start_session(*cl.session_seed);
        mixer_reset();
    }

    // 11: harness checks and files.
    HarnessContext hc;
    hc.netplay = netplay_active();
    hc.shots = env_given("ZARN2_SHOTS");
    hc.capture = env_given("ZARN2_CAPTURE");
    hc.high_fps = opt_high_fps;
    // From the state file's read and the first output file on, SIGINT and
    // SIGTERM are noted instead of ending the program with its files cut: a
    // single-player run ends at the end of its first frame that can end it
    // (runner_end_on_quit_signals below), a netplay seat leaves while its
    // match is set up or at its loop's next pass.  Start-up's own waits on
    // the files it is given (a FIFO whose other end has not come) look for
    // a noted signal: the input script, the branch plan and the state list
    // are then given up, and the run goes on to its first frame's end; an
    // output file or the state file given up ends the run where it is
    // (outside_files.h).  Before this point nothing of the run's is open,
    // and a signal ends the program at once (the launcher, a file picker
    // and the ROM's load come before).
    quit_signals_catch();
    // The state file is read once, here: a FIFO or a pipe gives its bytes to
    // one read only, and these bytes are both checked now and loaded at
    // step 24.  A quit signal that gives the read up (a FIFO whose writer
    // has not come) ends the run here, in order, before any file of it is
    // open.  A state file's output files are copied into this run's files
    // when it loads; opening one of them here would empty it first.
    StateFileBytes state_file;
    if (cl.state_load) {
        state_file = state_file_read(*cl.state_load);
        if (state_file.read == OutsideRead::given_up) pad_quit();
        const char* sync_csv = std::getenv("ZARN2_SYNC_CSV");
        std::vector<std::string> outputs = {cl.digest.value_or(""), cl.game_rows.value_or(""),
                                            cl.hash_out.value_or(""), cl.present_log.value_or(""),
                                            sync_csv ? sync_csv : ""};
        if (cl.probe_period) {
            outputs.push_back(run_probe_dir + "/probe.csv");
            outputs.push_back(run_probe_dir + "/probe_snap.csv");
        }
        std::string clash = state_file_output_clash(state_file, outputs);
        if (!clash.empty()) state_file_refuse(*cl.state_load, clash);
    }
    if (int code = open_harness(cl, hc); code >= 0) return code;

    // 12-13: CRC table, game-stack bound, sync CSV and hash-out files.
    crc32_build_table();
    if (const char* low = std::getenv("ZARN2_STACK_LOW"); low && *low)
        run_stack_low = uint32_t(std::strtoul(low, nullptr, 0));
    if (const char* sync_csv = std::getenv("ZARN2_SYNC_CSV"); sync_csv && *sync_csv) {
        run_sync_csv_file =
            open_output(sync_csv, "sync,frame,ram_crc32,vram_crc32,cram_crc32,vsram_crc32\n", true);
        if (!run_sync_csv_file) return refuse("[zarn2] cannot open ZARN2_SYNC_CSV " + std::string(sync_csv) + "\n");
        run_sync_csv_path = sync_csv;
    }
    if (cl.hash_out) {
        if (!(run_hash_out_file = open_output(*cl.hash_out, nullptr, true)))
            return refuse("[native] cannot write " + *cl.hash_out + "\n");
        run_hash_out_path = *cl.hash_out;
    }

    // 14-15: branch plan, state list and state load.
    if (cl.branch_plan) {
        if (const char* no = check_branch_plan(cl, hc)) return refuse(no);
        branch_plan_read(*cl.branch_plan, ReaderWait::until_quit);
        if (std::string late = check_branch_starts(branch_plan, run_benchmark_frames); !late.empty())
            return refuse(late);
    }
    if (const char* no = check_state_files(cl, hc)) return refuse(no);
    if (cl.state_at) state_list_read(*cl.state_at, ReaderWait::until_quit);

    // 16-17: kept paths, exit report.
    run_present_log_path = cl.present_log.value_or("");
    run_game_rows_path = cl.game_rows.value_or("");
    run_digest_path = cl.digest.value_or("");
    std::atexit(runner_exit_report);

    // 18-20: game memory, pads, clocks.
    zn::map_arena();
    set_six_button_pads();
    run_start_ns = run_frame_mark_ns = steady_ns();
    if (const char* times = std::getenv("ZARN2_FRAME_TIMES"); times && *times) {
        // A frame-times file that cannot be written is refused like every
        // other harness file, rather than left silently unwritten.
        run_frame_times_file = open_output(times, "frame,us\n", false);
        if (!run_frame_times_file) return refuse("[native] cannot write " + std::string(times) + "\n");
    }

    // 21: state registration, in snapshot order.
    machine_register_state();
    p34_register_state();
    levels_register_state();
    snd_machines_init();
    p34_video_init();
    state_add_extra(&run_sync_number, 8);
    state_add_extra(&two_player_frames, 8);
    state_add_extra(&two_player_step_frames, 8);

    // 22: machine reset.
    machine_reset();
    set_six_button_pads();

    // 23: netplay takes over.
    if (netplay_active()) {
        uint64_t limit = run_benchmark_frames;
        run_benchmark_frames = 0;
        run_sync_rows_buffered = true;
        netplay_run(limit);
    }

    // A single-player run: SIGINT and SIGTERM end it in order, as its
    // window's close does, a signal noted since step 11 at its first frame's
    // end.
    runner_end_on_quit_signals();

    // 24: start from a state file.
    if (cl.state_load) {
        machine_make_fiber();
        // The bytes read at step 11, taken here (and given back once loaded).
        state_file_load(*cl.state_load, std::move(state_file));
        std::string early = check_loaded_frame(*cl.state_load, run_loaded_frame, run_benchmark_frames, branch_plan,
                                               state_list, run_flip_frame, run_flip_scan_lo, run_flip_scan_hi);
        if (!early.empty()) return refuse(early);
        // Branches planned at the loaded frame leave from here, as they left
        // the saving run right after the state was saved.
        if (run_branch_next < branch_plan.size()) branch_run_all();
        harness_probe_step(run_sync_number);
        machine_run();
    }

    // 25: the run loop.
    machine_start();
}
