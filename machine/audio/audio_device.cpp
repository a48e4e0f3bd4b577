// The host's audio device (SDL).  This is the console model's only file that
// talks to SDL: opening, pausing and closing the device, its lock, and the
// callback through which the device thread pulls from the rate bridge.
#include "machine/audio/audio_device.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "oslayer/signal_stack.h"

AudioDevice audio_dev;
RabState audio_bridge;

namespace {

constexpr int kDeviceRate = 48000;
constexpr int kDeviceBufferFrames = 1024;

}  // namespace

void audio_device_lock() {
    if (audio_dev.id) SDL_LockAudioDevice(audio_dev.id);
}

void audio_device_unlock() {
    if (audio_dev.id) SDL_UnlockAudioDevice(audio_dev.id);
}

void audio_device_callback(void*, uint8_t* stream, int length) {
    // The device's thread is SDL's: it gets its signal stack at its first call.
    os_thread_signal_stack(kSignalStackBytes);
    // SDL holds the device lock around this call.
    if (audio_dev.callback_active)
        rab_pull(&audio_bridge, reinterpret_cast<int16_t*>(stream), length / 4);
    else
        std::memset(stream, 0, static_cast<size_t>(length));
}

int audio_open(int internal_rate) {
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kDeviceRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = audio_device_callback;
    SDL_AudioSpec have;
    SDL_zero(have);
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        std::fprintf(stderr, "audio: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        return -1;
    }
    // The device starts paused, so the callback does not run before the
    // bridge exists.
    RabConfig cfg = rab_default_config(internal_rate, have.freq);
    if (rab_init(&audio_bridge, &cfg) != RAB_OK) {
        std::fprintf(stderr, "audio: rab_init (DRC bridge) failed\n");
        SDL_CloseAudioDevice(id);
        return -1;
    }
    audio_dev.id = id;
    audio_dev.device_rate = have.freq;
    audio_dev.callback_active = true;
    audio_dev.running = true;
    audio_dev.underruns_seen = 0;
    audio_dev.underrun_reports = 0;
    audio_dev.deliveries = 0;
    audio_dev.last_delivery_ns = 0;
    SDL_PauseAudioDevice(id, 0);
    std::fprintf(stderr, "[audio] DRC bridge: %d Hz internal -> %d Hz device (preroll %.0f ms, conceal %s)\n",
                 internal_rate, have.freq, cfg.preroll_ms, cfg.conceal ? "on" : "off");
    return 0;
}

void audio_set_running(int on) {
    bool want = on != 0;
    if (!audio_dev.id || audio_dev.running == want) return;
    if (!want) {
        SDL_PauseAudioDevice(audio_dev.id, 1);
        SDL_LockAudioDevice(audio_dev.id);
        rab_reset(&audio_bridge);
        audio_dev.last_delivery_ns = 0;
        audio_dev.underruns_seen = 0;
        SDL_UnlockAudioDevice(audio_dev.id);
        audio_dev.running = false;
    } else {
        audio_dev.running = true;
        SDL_PauseAudioDevice(audio_dev.id, 0);
    }
}

void audio_close() {
    if (!audio_dev.id) return;
    SDL_LockAudioDevice(audio_dev.id);
    audio_dev.callback_active = false;
    SDL_UnlockAudioDevice(audio_dev.id);
    SDL_CloseAudioDevice(audio_dev.id);
    audio_dev.id = 0;
    rab_free(&audio_bridge);
    audio_dev.running = false;
}
