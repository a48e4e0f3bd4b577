// The audio pump: once per frame of a live game, after the frame's chip
// writes are queued, it mixes one audio frame (FM and PSG), adds the extra
// sound machines and hands the result to the audio device.  It also starts
// the optional WAV recording of the output (ZARN2_WAV), opening the audio
// device itself when the game runs without a window.
#pragma once

#include <cstdint>

// One frame.  `mute` (a probe pass, a netplay replay, a flip-scan run): the
// sound is made, so the chips stay in step, but neither delivered nor
// recorded, and the extra machines are left out of it.
void audio_pump_frame(uint64_t frame, bool mute);
// Exit work: finishes the WAV file (nothing once the run's end has).
void audio_pump_wav_exit();

// The pump's three steps, in the order it takes them.  Tests may replace
// them to watch what the pump hands from one to the next.
struct AudioPumpSteps {
    void (*mix)(uint32_t frame_clocks, int16_t* fm, uint64_t fm_capacity, uint64_t* fm_frames, int16_t* psg,
                uint64_t psg_capacity, uint64_t* psg_samples);
    void (*add_machines)(int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute);
    void (*deliver)(uint32_t frame, const int16_t* fm, uint64_t fm_frames, const int16_t* psg, uint64_t psg_samples);
};
// mixer_run_frame, snd_machines_mix and audio_deliver.
extern AudioPumpSteps audio_pump_steps;
