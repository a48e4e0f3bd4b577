// Stand-in until the runner's sound hook lands: chip writes go nowhere.
#include "runner/frame_hooks.h"

void runner_sound_write(uint32_t, int, uint8_t) {}
