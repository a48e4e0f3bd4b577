// Stand-in until the extra sound machines exist: there are none to make.
#include "machine/sound_machines.h"

void snd_machines_init() {}
