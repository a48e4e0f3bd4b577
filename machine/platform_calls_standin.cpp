// Least-behaviour bodies of the machine operations the platform calls, until
// the run loop and the audio device are in the tree.
#include "machine/audio_device.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"

int audio_open(int) { return -1; }
void audio_set_running(int) {}
void audio_close() {}

int machine_pixels_on() { return no_pixels ? 0 : 1; }
