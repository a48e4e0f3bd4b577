// Stand-in until the extra sound machines exist: none runs, so none adds
// anything to the frame's sound.
#include "machine/sound_machines.h"

void snd_machines_mix(int16_t*, uint64_t, int16_t*, uint64_t, int) {}
