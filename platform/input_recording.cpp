#include "platform/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine_block.h"
#include "oslayer/whole_file.h"
#include "runner/options/options_shared.h"

InputRecording input_recording;

namespace {

// Whether the run's end has written the recording, and whether that went well.
bool recording_finished = false;
bool recording_whole = true;

}  // namespace

void capture_open_recording(const std::string& path) {
    static bool registered = false;
    input_recording.path = path;
    recording_finished = false;
    recording_whole = true;
    input_recording.frames.assign(1, 0);
    if (!registered) {
        registered = true;
        std::atexit(InputRec_Write);
    }
}

void capture_record_pads(uint64_t frame, PadWords pads) {
    std::vector<uint64_t>& v = input_recording.frames;
    if (input_recording.path.empty() || v.empty() || frame == 0) return;
    // A frame recorded again (after a rollback or a state load) replaces
    // everything from it on; frames never recorded repeat the last pads.
    if (v.size() > frame) v.resize(frame);
    while (v.size() < frame) v.push_back(v.back());
    v.push_back(pads.packed());
}

void capture_truncate_recording(uint64_t frame) {
    std::vector<uint64_t>& v = input_recording.frames;
    if (v.size() > frame + 1) v.resize(frame + 1);
}

namespace {

// --scene or the netplay host's start scene, else ZARN2_DEBUG_SCENE when it
// names a scene of the game, else -1.
int recorded_scene() {
    int scene = options_get_scene();
    if (scene >= 0) return scene;
    return options_debug_scene();
}

// Reports a recording that cannot be written, with the system's reason.
bool recording_failed(const std::string& path, int error) {
    std::fprintf(stderr, "[capture] cannot write %s: %s\n", path.c_str(),
                 error ? std::strerror(error) : "the write failed");
    return false;
}

}  // namespace

bool capture_write_recording() {
    const InputRecording& r = input_recording;
    if (r.path.empty() || r.frames.empty()) return true;
    const size_t n = r.frames.size() - 1;
    std::string text = "# zarn2 input recording: " + std::to_string(n) + " runner frames\n";
    text += "# session " + std::to_string(static_cast<unsigned long long>(session_seed)) + "\n";
    text += "# scene " + std::to_string(recorded_scene()) + "\n";
    text += "# options " + options_shared_string() + "\n";
    size_t run = 0;
    for (size_t i = 1; i <= n; ++i) {
        ++run;
        if (i == n || r.frames[i + 1] != r.frames[i]) {
            PadWords p = PadWords::unpack(r.frames[i]);
            char lines[64];
            std::snprintf(lines, sizeof lines, "PADS %X %X %X %X\nWAIT %zu\n", p.pad[0], p.pad[1], p.pad[2],
                          p.pad[3], run);
            text += lines;
            run = 0;
        }
    }
    // Written whole: a write that fails (a full disk) leaves an older
    // recording at the path as it was.
    if (int error = os_replace_file(r.path, text.data(), text.size())) return recording_failed(r.path, error);
    std::fprintf(stderr, "[capture] wrote %s (%zu frames)\n", r.path.c_str(), n);
    return true;
}

bool capture_finish_recording() {
    if (!recording_finished) {
        recording_finished = true;
        recording_whole = capture_write_recording();
    }
    return recording_whole;
}

void InputRec_Write() {
    if (!recording_finished) capture_write_recording();
}
