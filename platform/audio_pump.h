// The audio pump: once per frame, the mixer's audio frame delivered to the
// audio device.
#pragma once

#include <cstdint>

// Mixes one audio frame and, unless muted, delivers it to the audio device.
void audio_pump_frame(uint64_t frame, bool muted);
