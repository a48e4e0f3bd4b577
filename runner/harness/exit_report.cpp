/*
 * Builds and writes the exit report's counters line. counter_members gathers each member as ready
 * JSON text from the runner, the game memory export, presentation, the 16:9 view, the players-3/4
 * mode and the sound machines. counters_line joins those members into one object.
 * runner_write_counters flushes the per-sync row files first, so the line comes after their rows.
 * runner_exit_report marks the outputs as exiting, flushes them, writes the line to stderr and
 * then writes the render-time file.
 */
#include "runner/harness/exit_report.h"

#include <cstdlib>

#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/fiber_stack.h"
#include "machine/machine_block.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/state/export_image.h"
#include "platform/present.h"
#include "runner/frames/run_state.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/output_files.h"
#include "runner/harness/sync_rows.h"
#include "runner/options/options.h"
#include "runner/options/options_startup.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"

namespace {

// A text made by a writer with snprintf rules, however long it turns out.
template <typename Writer>
std::string snprintf_text(Writer write) {
    // Tries 256 bytes first. Under snprintf rules the writer returns the full length it wanted, so
    // a result of 300 leads to a second call with 301 bytes (room for the terminator), and the
    // text is then cut to the 300 characters written.
    std::string text(256, '\0');
    int n = write(text.data(), int(text.size()));
    // A negative result becomes the JSON literal null, so the joined line stays valid JSON.
    if (n < 0) return "null";
    if (size_t(n) >= text.size()) {
        text.assign(size_t(n) + 1, '\0');
        n = write(text.data(), int(text.size()));
        if (n < 0) return "null";
    }
    text.resize(size_t(n));
    return text;
}

std::string decimal(unsigned long long value) { return std::to_string(value); }

// A JSON object with one more member at its end.
std::string with_member(const std::string& object, const char* key, const std::string& value) {
    // Example: with_member("{\"a\": 1}", "b", "2") gives {"a": 1, "b": 2}; for "{ }" no comma is
    // added, giving { "b": 2}. Text with no '}' is returned unchanged.
    size_t close = object.find_last_of('}');
    if (close == std::string::npos) return object;
    size_t open = object.find('{');
    bool empty = object.find_first_not_of(" \t\r\n", open + 1) == close;
    return object.substr(0, close) + (empty ? "" : ", ") + "\"" + key + "\": " + value + object.substr(close);
}

}  // namespace

CounterMembers counter_members() {
    CounterMembers m;
    m.sync_points = run_sync_number;
    m.stack_low = run_stack_low & 0xFFFFFF;
    m.exported = snprintf_text(export_json);
    m.memory = snprintf_text(zn::memory_json);
    std::string extras;
    // Presentation figures appear only with high_fps on or a present log active, and 16:9 figures
    // only with widescreen on. Each extra starts with ", " so that it follows frame_tick_waits
    // inside the object.
    if (opt_high_fps != 0 || present_log_active()) extras += ", \"present\": " + present_stats_json();
    if (opt_widescreen != 0) extras += ", \"ws\": " + ws_report_json();
    m.enhance = "{\"two_player_frames\": " + decimal(two_player_frames) +
                ", \"two_player_step_frames\": " + decimal(two_player_step_frames) +
                ", \"frame_tick_waits\": " + decimal(frame_tick_waits) + extras + "}";
    // The "}" added here closes the object that Snapshot_Json's text leaves open, after the fiber
    // stack peak has been put inside it.
    m.state = Snapshot_Json(run_snapshot_bytes) + ", \"fiber_stack_peak\": " + decimal(machine_fiber_stack_peak()) + "}";
    m.session = session_live ? "true" : "false";
    m.mp = p34_stats_json();
    m.sound = snd_stats_json();
    // Sound that the chips' buffers, the write queue or the DAC retimer had
    // to let go is reported here rather than lost without a trace; a run
    // that lost nothing has the sound machines' figures alone.
    if (sound_chip_losses()) m.sound = with_member(m.sound, "losses", sound_chip_stats_json());
    m.options = options_effective_json();
    return m;
}

std::string counters_line(const CounterMembers& m) {
    // dispatch_misses, interp_instructions and stub_hits are always written as 0, and a7_min as
    // null; the members appear in this fixed order.
    return "[zarn2] counters {\"dispatch_misses\": 0, \"interp_instructions\": 0, \"stub_hits\": 0, \"sync_points\": " +
           decimal(m.sync_points) + ", \"a7_min\": null, \"stack_low\": " + decimal(m.stack_low) +
           ", \"exported\": " + m.exported + ", \"memory\": " + m.memory + ", \"options\": " + m.options +
           ", \"enhance\": " + m.enhance + ", \"state\": " + m.state + ", \"session\": " + m.session +
           ", \"mp\": " + m.mp + ", \"sound\": " + m.sound + "}\n";
}

void runner_write_counters(FILE* file) {
    // Flushing these four row files first puts every row written so far into its file ahead of the
    // counters line.
    for (FILE* f : {run_sync_csv_file, run_digest_file, run_probe_file, run_probe_snap_file}) harness_flush(f);
    std::string line = counters_line(counter_members());
    // stderr gets a direct write and flush; any other file goes through harness_write and
    // harness_flush.
    if (file == stderr) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);
    } else {
        harness_write(file, line);
        harness_flush(file);
    }
}

void runner_exit_report() {
    // The exit code can no longer change: a file that fails now is only reported.
    harness_outputs_exiting();
    harness_outputs_flush();
    runner_write_counters(stderr);
    runner_write_render_times();
}

bool runner_write_render_times() {
    static bool written = false;
    // The static flag lets only the first call do any work; every later call returns true.
    if (written) return true;
    written = true;
    const char* path = std::getenv("ZARN2_RENDER_US");
    // An unset or empty ZARN2_RENDER_US counts as success, with nothing written.
    return !path || !*path || present_write_render_us(path);
}
