// The audio device and the delivery of each video frame's sound to it.
//
// Delivery mixes the frame's PSG samples (223,721 Hz, master clock / 240)
// with its FM frames (one per 1,008 master clocks, held over the PSG samples
// that fall in them) into stereo s16 frames at the PSG rate, appends them to
// the WAV capture when one runs, and pushes them into the rate bridge.  The
// device thread pulls from the bridge at the device's rate.
//
// The device is the host's (SDL); this header carries no SDL type so the
// rest of the console model stays free of it.  Only audio_device.cpp talks
// to SDL.  Before audio_open the host must have started SDL's audio
// subsystem (the window does; a windowless run starts it itself).
#pragma once

#include <cstdint>

#include "machine/audio/rate_bridge.h"

// The internal rate: the PSG's output rate, master clock / 240.
constexpr int kAudioInternalRate = 223721;
// Frames one delivery can take (the PSG samples of one video frame and more).
constexpr uint64_t kAudioDeliveryFrames = 16384;

struct AudioDevice {
    uint32_t id;                   // the host's device id; 0 = none
    bool running;                  // not paused
    bool callback_active;          // the callback pulls from the bridge (device lock)
    uint64_t last_delivery_ns;     // steady-clock time of the previous delivery; 0 = none
    uint64_t deliveries;           // deliveries made since the device opened
    uint64_t underruns_seen;       // the bridge's underrun count as last seen
    uint32_t underrun_reports;     // underrun events reported
    int device_rate;               // the rate the device granted
};

extern AudioDevice audio_dev;
extern RabState audio_bridge;

// Opens the device (48,000 Hz asked for, s16 stereo, 1,024-frame buffers)
// and the bridge from `internal_rate`.  0 opened and running, -1 failed
// (with an "audio: " line saying why).
int audio_open(int internal_rate);
// Pauses (0) or resumes (1) the device; pausing also empties the bridge.
void audio_set_running(int on);
// Stops the callback, closes the device and frees the bridge.
void audio_close();
// The device thread's callback: `length` bytes of s16 stereo.
void audio_device_callback(void* user, uint8_t* stream, int length);
// The device lock, held by the device thread around every callback.
void audio_device_lock();
void audio_device_unlock();

// One video frame's sound: `fm_frames` stereo FM frames (may be null) and
// `psg_count` PSG samples.
void audio_deliver(uint32_t frame, const int16_t* fm, uint64_t fm_frames,
                   const int16_t* psg, uint64_t psg_count);
// The mixed frames of the last delivery (interleaved left, right).
const int16_t* audio_delivery_frames();
