/*
 * Runs the harness's side trips between frames: flip scans, state probes and branch runs. Each one
 * snapshots the machine, drives extra frames through machine_run_frame and restores from its
 * snapshot. harness_probe_step takes the sync number, measures the snapshot size once, then tries
 * a flip scan and a probe. branch_run_all, at a frame where the plan's next branch starts, swaps
 * each open output file for a per-branch copy, runs the branch until run_branch_done, then puts
 * the files and the saved run state back. run_probe_pass, run_flip_scan_frame and run_in_branch
 * tell the frame hooks which kind of frame is running.
 */
#include "runner/harness/harness_probe.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "extensions/widescreen.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/state/export_image.h"
#include "platform/present.h"
#include "runner/frames/run_state.h"
#include "runner/harness/input_script.h"
#include "runner/harness/output_files.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"

// Sync number of the most recent probe.
uint64_t run_probe_at = 0;
// Size of one full snapshot, measured on the first step and again by each probe; it is passed to
// Snapshot_Json in the counters line.
uint64_t run_snapshot_bytes = 0;

// Index into branch_plan of the next entry to run; entries are taken in plan order only.
size_t run_branch_next = 0;
uint64_t run_branch_at = 0;
int64_t run_branch_start_ns = 0;
std::string run_branch_suffix;
// The branch folder's runner.log and runner.stdout, null outside a branch.
FILE* run_branch_log_file = nullptr;
FILE* run_branch_stdout_file = nullptr;

namespace {

// Size of the static buffer branch_copy_output copies through.
constexpr size_t kCopyPiece = 65536;

// Live for the whole run, so their buffers are reused.
Snapshot probe_snapshot, probe_resnapshot, flip_scan_snapshot;

// The running branch's folder (dump files go there).
std::string run_branch_folder;

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A branch failure ends the whole process with code 2 once its line is on stderr.
[[noreturn]] void branch_fail(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::exit(2);
}

void run_frames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) machine_run_frame();
}

void flip_scan_step() {
    // run_flip_scan_frame is nonzero while a scan's own frames run, so no scan starts inside
    // another.
    if (run_flip_scan_hi == 0 || run_flip_scan_frame != 0) return;
    uint64_t flip = machine_frame() + 1;  // the frame about to run
    // A scan also stops once present_first_diff_sync returns a nonzero value.
    if (flip < run_flip_scan_lo || flip >= run_flip_scan_hi || present_first_diff_sync() != 0) return;
    state_snapshot(flip_scan_snapshot);
    // Example: with LO 100, HI 110 and L 5, before frame 100 runs the state is saved, frames 100
    // to 105 run with frame 100 flipped, and the state returns to just before frame 100.
    run_flip_scan_frame = run_flip_frame = flip;
    present_set_scan(run_flip_scan_file, flip);
    run_frames(run_flip_scan_len + 1);  // frames F to F + L
    present_set_scan(nullptr, 0);
    run_flip_scan_frame = run_flip_frame = 0;
    // No section is skipped here, so the whole machine returns to its state before the scan.
    state_restore(flip_scan_snapshot, nullptr);
}

void probe_step(uint64_t sync) {
    uint64_t period = run_probe_period, length = run_probe_len;
    if (period == 0 || sync % period != 0) return;
    // S + L past the run's end, without wrap-around for a huge L.
    if (run_benchmark_frames != 0 && (length > run_benchmark_frames || sync > run_benchmark_frames - length)) return;

    state_snapshot(probe_snapshot);
    run_snapshot_bytes = probe_snapshot.data.size();
    std::string saved = Snapshot_Sha1Hex(probe_snapshot.data);

    run_probe_at = sync;
    run_probe_pass = 1;  // discarded: quiet frames, probe rows only
    run_frames(length);
    // The restore leaves out the --state-skip section. The hash of the state after the restore
    // goes next to the hash taken before the discarded pass, so probe_snap.csv shows whether the
    // restore reproduced the saved state.
    state_restore(probe_snapshot, run_state_skip.empty() ? nullptr : run_state_skip.c_str());
    state_snapshot(probe_resnapshot);
    std::string resaved = Snapshot_Sha1Hex(probe_resnapshot.data);
    if (run_probe_snap_file)
        harness_write(run_probe_snap_file, std::to_string(sync) + "," + saved + "," + resaved + "\n");

    run_probe_pass = 2;  // the run's own continuation
    run_frames(length);
    run_probe_pass = 0;
}

// The six row files a branch gets its own copies of.
struct BranchSlot {
    FILE** file;
    const std::string* path;
    const char* branch_name;
};

std::string probe_path, probe_snap_path;

// The path ZARN2_FRAME_TIMES opened (the frame-times file is copied into a
// branch as "frame_times.csv", so a branch's frame times never go into the
// main run's file).
std::string frame_times_path() {
    // Read from the environment on each call; empty when the variable is unset.
    const char* path = std::getenv("ZARN2_FRAME_TIMES");
    return path ? path : "";
}

// Closes a branch's copy (its rows flushed and checked, its row buffer
// given back) unless it is the main run's own file.
void close_copy(FILE* copy, FILE* main_file) {
    // A slot still holding the main run's own handle is left open.
    if (!copy || copy == main_file) return;
    harness_flush(copy);
    harness_close(copy);
}

FILE* open_branch_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    return f;
}

}  // namespace

void harness_probe_step(uint64_t sync) {
    if (run_snapshot_bytes == 0) {
        Snapshot measure;
        state_snapshot(measure);
        run_snapshot_bytes = measure.data.size();
    }
    flip_scan_step();
    probe_step(sync);
}

FILE* branch_copy_output(FILE* file, const std::string& from, const std::string& to) {
    if (!file) return nullptr;
    harness_flush(file);
    // Opening `to` for writing would empty the very file the copy reads.
    struct stat source, target;
    // Equal device and inode mean one file, even when it is reached by another path.
    if (::fstat(fileno(file), &source) == 0 && ::stat(to.c_str(), &target) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino)
        branch_fail("[native] --branch-plan: cannot copy " + from + " to " + to + ": they are one file\n");

    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
    if (!in || !out) {
        if (in) std::fclose(in);
        branch_fail("[native] --branch-plan: cannot copy " + from + " to " + to + "\n");
    }
    static uint8_t piece[kCopyPiece];
    bool written = true;
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, in)) > 0) written = written && std::fwrite(piece, 1, n, out) == n;
    bool read_error = std::ferror(in) != 0;
    std::fclose(in);
    // fclose's result counts too, since buffered data may fail only when it is flushed at close.
    written = std::fclose(out) == 0 && written;
    if (read_error) branch_fail("[native] --branch-plan: cannot copy " + from + " to " + to + "\n");
    if (!written) branch_fail("[native] --branch-plan: cannot write " + to + "\n");

    // Reopened for appending, so the branch's rows follow the main run's rows copied so far.
    FILE* appended = std::fopen(to.c_str(), "ab");
    if (!appended) branch_fail("[native] --branch-plan: cannot write " + to + "\n");
    harness_row_buffer(appended);
    return appended;
}

const char* harness_dump_dir() {
    const char* dir = std::getenv("ZARN2_DUMP_DIR");
    // A branch's dumps go to its folder only when ZARN2_DUMP_DIR is set at all.
    if (dir && run_in_branch) return run_branch_folder.c_str();
    return dir;
}

void branch_run_all() {
    const uint64_t start = machine_frame();
    if (run_branch_next >= branch_plan.size() || branch_plan[run_branch_next].start_frame != start) return;

    // Put the run aside.  This snapshot must not count as the latest one.
    std::vector<uint64_t> sizes = state_section_sizes();
    Snapshot aside;
    state_snapshot(aside);
    state_set_section_sizes(sizes);
    present_backup();
    ws_backup_report(1);
    export_keep_stats(1);
    zn::keep_slow_counters(1);
    // Values a branch changes, kept to be put back after each branch.
    const uint64_t peak = machine_fiber_stack_peak();
    const uint64_t benchmark_frames = run_benchmark_frames;
    const uint64_t snapshot_bytes = run_snapshot_bytes;
    const std::vector<ScriptStep> script = input_script;

    probe_path = run_probe_dir + "/probe.csv";
    probe_snap_path = run_probe_dir + "/probe_snap.csv";
    const std::string times_path = frame_times_path();
    const BranchSlot slots[] = {
        {&run_sync_csv_file, &run_sync_csv_path, "sync.csv"},
        {&run_game_rows_file, &run_game_rows_path, "game.csv"},
        {&run_digest_file, &run_digest_path, "digest.csv"},
        {&run_probe_file, &probe_path, "probe.csv"},
        {&run_probe_snap_file, &probe_snap_path, "probe_snap.csv"},
        {&run_hash_out_file, &run_hash_out_path, "fbhash.log"},
        {&run_frame_times_file, &times_path, "frame_times.csv"},
    };
    constexpr size_t kSlots = sizeof slots / sizeof slots[0];
    FILE* main_files[kSlots];
    // main_files keeps the main run's handles. A null one gets no copy, so a branch writes only
    // the files the main run writes.
    for (size_t i = 0; i < kSlots; ++i) main_files[i] = *slots[i].file;

    while (run_branch_next < branch_plan.size() && branch_plan[run_branch_next].start_frame == start) {
        const BranchPlanEntry entry = branch_plan[run_branch_next++];
        const std::string folder = entry.folder + "/";

        for (size_t i = 0; i < kSlots; ++i)
            if (main_files[i]) *slots[i].file = branch_copy_output(main_files[i], *slots[i].path, folder + slots[i].branch_name);
        // present_swap_log(nullptr) takes the main present log out, and the branch's copy is then
        // swapped in.
        FILE* main_present = present_log_active() ? present_swap_log(nullptr) : nullptr;
        if (main_present) present_swap_log(branch_copy_output(main_present, run_present_log_path, folder + "present.csv"));
        run_branch_log_file = open_branch_file(folder + "runner.log");
        run_branch_stdout_file = open_branch_file(folder + "runner.stdout");
        if (!run_branch_log_file || !run_branch_stdout_file)
            branch_fail("[native] --branch-plan: cannot write in " + entry.folder + "\n");

        input_script.clear();
        input_script_read(entry.script_path);
        // Each branch reads its own script and ends at its own end_frame.
        run_benchmark_frames = entry.end_frame;
        run_branch_at = start;
        run_branch_suffix = ",\"branched_at\":" + std::to_string(start);
        run_branch_folder = entry.folder;
        run_in_branch = true;
        run_branch_done = false;
        run_branch_start_ns = steady_ns();

        // One step runs before the branch's first frame, then one after each frame until the
        // branch is done, so no step follows its last frame.
        harness_probe_step(sync_counter);
        while (!run_branch_done) {
            machine_run_frame();
            if (!run_branch_done) harness_probe_step(sync_counter);
        }
        run_in_branch = false;
        std::fprintf(stderr, "[branch] %s: frames %llu-%llu\n", entry.folder.c_str(), (unsigned long long)start + 1,
                     (unsigned long long)entry.end_frame);

        // Put the files back.
        for (size_t i = 0; i < kSlots; ++i) {
            // close_copy leaves a slot alone that still holds the main handle, and each slot then
            // gets its main handle back.
            close_copy(*slots[i].file, main_files[i]);
            *slots[i].file = main_files[i];
        }
        // Swapping the main log back returns the branch's copy, which is then closed.
        if (main_present) close_copy(present_swap_log(main_present), main_present);
        for (FILE** f : {&run_branch_log_file, &run_branch_stdout_file}) {
            // Passing null as the main file makes close_copy close both branch logs.
            close_copy(*f, nullptr);
            *f = nullptr;
        }

        // Put the run back.
        input_script = script;
        run_benchmark_frames = benchmark_frames;
        // The whole state returns to the aside snapshot, then the recorded section sizes are set
        // back as before.
        state_restore(aside, nullptr);
        state_set_section_sizes(sizes);
        run_snapshot_bytes = snapshot_bytes;
        present_restore_backup();
        ws_backup_report(0);
        export_keep_stats(0);
        zn::keep_slow_counters(0);
        machine_fiber_stack_paint(peak);
    }
}
