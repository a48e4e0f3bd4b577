// Stand-in until the sound chips, the timed write queue and the DAC retimer
// land: the queue keeps nothing, the retimer takes no write and passes the
// frame's writes through unchanged.
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"

struct DacRetimer {
    uint8_t bytes[10344];
};
DacRetimer dac_retimer_m1;

bool audio_queue_push(uint32_t, uint8_t, uint8_t) { return true; }

bool snd_dac_retime_write(DacRetimer*, const char*, uint32_t, uint8_t, uint8_t) { return false; }

void snd_dac_retime_frame(DacRetimer*, const TimedWrite* writes, size_t n, std::vector<TimedWrite>* out) {
    out->insert(out->end(), writes, writes + n);
}
