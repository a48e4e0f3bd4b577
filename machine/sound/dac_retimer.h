// The DAC sample retimer as the runner's sound hooks use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/sound/audio_queue.h"

struct DacRetimer;

// Offers one write (port 0-4) to the retimer.  True when the retimer took
// it: a DAC data write now queued for its new time.
bool snd_dac_retime_write(DacRetimer* r, const char* name, uint32_t clock, uint8_t port, uint8_t value);
// Appends the frame's n writes merged with the DAC writes due within the
// frame, in time order, to `out`; then counts the frame.
void snd_dac_retime_frame(DacRetimer* r, const TimedWrite* writes, size_t n, std::vector<TimedWrite>* out);

// The main machine's retimer ("m1").
extern DacRetimer dac_retimer_m1;
