/*
 * Implements the mixtest helpers: one temp file per process receives the mixer's applied-write
 * log, and read_new_lines parses only the lines added since its last call, starting from a saved
 * offset, into Applied records. mix_frame runs one frame into the static buffers, then collects
 * that frame's lines. fresh_mixer drains the queue, resets the mixer and skips past any leftover
 * log lines.
 */
#include "tests/machine_mixer/mixer_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "machine/sound/audio_queue.h"
#include "tests/support/temp_dir.h"

namespace mixtest {

int16_t fm_out[kMixerFmFrames * 2];
int16_t psg_out[kMixerPsgSamples];

namespace {

std::unique_ptr<zt::TempDir> g_dir;
std::string g_path;
// Byte offset of the log already consumed; each read resumes there.
std::streamoff g_offset = 0;

std::vector<Applied> read_new_lines() {
    std::vector<Applied> out;
    if (g_path.empty()) return out;
    std::ifstream in(g_path);
    // The offset stays unchanged, so nothing written later is skipped.
    if (!in) return out;  // the mixer opens it on its first frame
    in.seekg(g_offset);
    std::string line;
    while (std::getline(in, line)) {
        unsigned long f;
        Applied a{};
        // The frame number f is parsed but not kept; a line matching neither format fails the test
        // and is skipped.
        if (std::sscanf(line.c_str(), "f=%lu APP PSG $%X cyc=%u pi=%u", &f, &a.value, &a.t, &a.arrival) == 4) {
            a.psg = true;
            a.port = 4;
        } else if (std::sscanf(line.c_str(), "f=%lu APP FM  p%u $%X cyc=%u pi=%u", &f, &a.port, &a.value, &a.t,
                               &a.arrival) != 5) {
            ADD_FAILURE_AT(__FILE__, __LINE__);
            continue;
        }
        out.push_back(a);
    }
    // Clearing the end-of-file flag lets seekg and tellg work, so the offset moves to the file's
    // current end.
    in.clear();
    in.seekg(0, std::ios::end);
    g_offset = in.tellg();
    return out;
}

// Every test of the program may be the first to run a mixer frame, so the
// log is set up before any of them.
class AppliedLogEnvironment : public testing::Environment {
    void SetUp() override { use_applied_log(); }
};
// Registered during static initialisation, so the log path is set before any test runs a frame.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new AppliedLogEnvironment);

}  // namespace

Applied fm(unsigned port, unsigned value, uint32_t t, uint32_t arrival) { return {false, port, value, t, arrival}; }
Applied psg(unsigned value, uint32_t t, uint32_t arrival) { return {true, 4, value, t, arrival}; }

void PrintTo(const Applied& a, std::ostream* os) { *os << to_string({a}); }

std::string to_string(const std::vector<Applied>& writes) {
    std::ostringstream s;
    for (const Applied& a : writes) {
        if (a.psg)
            s << "PSG";
        else
            s << "p" << a.port;
        s << " $" << std::hex << a.value << std::dec << " @" << a.t << " #" << a.arrival << "; ";
    }
    return s.str();
}

void use_applied_log() {
    // Only the first call makes the file; later calls keep the same path.
    if (g_dir) return;
    g_dir = std::make_unique<zt::TempDir>();
    g_path = (*g_dir / "applied.log").string();
    setenv("GENESIS_AUDIO_APPLIEDDUMP", g_path.c_str(), 1);
}

void fresh_mixer() {
    TimedWrite w;
    while (audio_queue_pop(&w)) {
    }
    mixer_reset();
    // Discards log lines left by earlier frames, so the next mix_frame returns only its own
    // writes.
    read_new_lines();
}

Frame mix_frame(uint32_t clocks) {
    Frame f;
    mixer_run_frame(clocks, fm_out, kMixerFmFrames, &f.fm_frames, psg_out, kMixerPsgSamples, &f.psg_samples);
    f.applied = read_new_lines();
    return f;
}

}  // namespace mixtest
