#include "runner/harness/output_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "machine/audio/wav_capture.h"
#include "machine/extra_sound/snd_analysis.h"
#include "oslayer/whole_file.h"
#include "platform/capture.h"
#include "platform/present.h"
#include "runner/frames/run_state.h"
#include "runner/harness/exit_report.h"

FILE* run_present_log_held = nullptr;

namespace {

bool exiting = false;
bool ending = false;
bool failed_later = false;
// The files whose failure has been reported: each is reported once, also
// when a later flush (the exit work's) finds it failed again.
std::vector<std::string> reported;

constexpr size_t kRowBuffer = 1 << 20;

// The row buffers of the files now open.
struct RowBuffer {
    FILE* file;
    char* buffer;
};
std::vector<RowBuffer> row_buffers;

// The path an open file was opened at, as the system knows it (a branch run's
// copies included); "descriptor N" when it cannot be had.
std::string path_of(FILE* file) {
    int fd = fileno(file);
    char link[64], target[PATH_MAX + 1];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, PATH_MAX);
    if (n <= 0) return "descriptor " + std::to_string(fd);
    return std::string(target, size_t(n));
}

}  // namespace

std::vector<OutputFileEntry> harness_output_files() {
    run_present_log_held = present_log_active() ? present_swap_log(nullptr) : nullptr;
    return {
        {"sync", &run_sync_csv_file, run_sync_csv_path},
        {"game", &run_game_rows_file, run_game_rows_path},
        {"digest", &run_digest_file, run_digest_path},
        {"probe", &run_probe_file, run_probe_dir + "/probe.csv"},
        {"probe_snap", &run_probe_snap_file, run_probe_dir + "/probe_snap.csv"},
        {"hash", &run_hash_out_file, run_hash_out_path},
        {"present", &run_present_log_held, run_present_log_path},
    };
}

void harness_write_failed(const std::string& path, int error) {
    if (std::find(reported.begin(), reported.end(), path) == reported.end()) {
        reported.push_back(path);
        std::fprintf(stderr, "[native] cannot write %s: %s\n", path.c_str(),
                     error ? std::strerror(error) : "the write failed");
        std::fflush(stderr);
    }
    if (exiting) return;
    if (ending) {
        failed_later = true;
        return;
    }
    std::exit(2);
}

void harness_outputs_exiting() { exiting = true; }

void harness_outputs_ending() { ending = true; }

void harness_output_failed_later() { failed_later = true; }

int harness_exit_code() {
    harness_outputs_ending();
    // The video is whole only once its encoder has finished, the row files,
    // the input recording and the render times once they are flushed and
    // written, and the WAV recording and the song and key-on logs once they
    // are finished and closed: a failure there is known before the code is.
    capture_close_pipe();
    harness_outputs_flush();
    if (!capture_finish_recording()) failed_later = true;
    if (!runner_write_render_times()) failed_later = true;
    if (!audio_wav_finish()) failed_later = true;
    if (!capture_finish_song_log()) failed_later = true;
    if (!snd_keyon_log_finish()) failed_later = true;
    return failed_later ? 2 : 0;
}

void harness_write(FILE* file, const char* text, size_t length) {
    errno = 0;
    if (std::fwrite(text, 1, length, file) != length || std::ferror(file)) {
        int error = errno;
        harness_write_failed(path_of(file), error);
    }
}

void harness_write(FILE* file, const std::string& text) { harness_write(file, text.data(), text.size()); }

void harness_flush(FILE* file) {
    if (!file) return;
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        int error = errno;
        harness_write_failed(path_of(file), error);
    }
}

void harness_row_buffer(FILE* file) {
    char* buffer = static_cast<char*>(std::malloc(kRowBuffer));
    if (!buffer) return;
    if (std::setvbuf(file, buffer, _IOFBF, kRowBuffer) != 0) {
        std::free(buffer);
        return;
    }
    row_buffers.push_back({file, buffer});
}

int harness_close(FILE* file) {
    if (!file) return 0;
    int result = std::fclose(file);
    for (size_t i = 0; i < row_buffers.size(); ++i) {
        if (row_buffers[i].file != file) continue;
        std::free(row_buffers[i].buffer);
        row_buffers.erase(row_buffers.begin() + long(i));
        break;
    }
    return result;
}

void harness_write_file(const std::string& path, const void* data, size_t length) {
    if (int error = os_replace_file(path, data, length)) harness_write_failed(path, error);
}

void harness_outputs_flush() {
    for (FILE* f : {run_sync_csv_file, run_game_rows_file, run_digest_file, run_probe_file, run_probe_snap_file,
                    run_hash_out_file, present_log_file(), run_present_log_held, run_frame_times_file,
                    run_flip_scan_file})
        harness_flush(f);
}
