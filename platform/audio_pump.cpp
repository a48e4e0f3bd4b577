#include "platform/audio_pump.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "machine/audio/audio_device.h"
#include "machine/audio/wav_capture.h"
#include "machine/sound/mixer.h"
#include "machine/extra_sound/sound_machines.h"
#include "platform/capture.h"
#include "platform/host_window.h"

AudioPumpSteps audio_pump_steps = {mixer_run_frame, snd_machines_mix, audio_deliver};

namespace {

int16_t g_fm[kMixerFmFrames * 2];
int16_t g_psg[kMixerPsgSamples];
bool g_wav_decided = false;

// ZARN2_WAV: recorded from the first frame on.  The recording is made of
// what is delivered, so it needs the device: with a window it is open
// already; without one (--benchmark) the pump opens it here.
void start_wav(const char* path) {
    if (!host_window.audio_ready) {
        SDL_SetMainReady();
        // SIGINT and SIGTERM are the run's own (quit_signals_catch): SDL is
        // not to turn them into quit events, which no window would read.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && audio_open(kAudioInternalRate) == 0) {
            host_window.audio_ready = 1;
            audio_set_running(1);
        }
    }
    if (!host_window.audio_ready || audio_wav_start(path) != 0) {
        std::fprintf(stderr, "[native] ZARN2_WAV: no audio device or can't write %s\n", path);
        return;
    }
    std::atexit(audio_pump_wav_exit);
}

}  // namespace

void audio_pump_frame(uint64_t frame, bool mute) {
    if (!g_wav_decided) {
        g_wav_decided = true;
        const char* path = std::getenv("ZARN2_WAV");
        if (path && *path) start_wav(path);
    }

    uint64_t fm_frames = 0, psg_samples = 0;
    audio_pump_steps.mix(kAudioFrameClocks, g_fm, kMixerFmFrames, &fm_frames, g_psg, kMixerPsgSamples, &psg_samples);
    audio_pump_steps.add_machines(g_fm, fm_frames, g_psg, psg_samples, mute || capture_stem_is_sfx());
    if (host_window.audio_ready && !mute)
        audio_pump_steps.deliver(static_cast<uint32_t>(frame), g_fm, fm_frames, g_psg, psg_samples);
}

void audio_pump_wav_exit() { audio_wav_stop(); }
