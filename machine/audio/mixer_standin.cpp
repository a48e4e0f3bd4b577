// Stand-in until the mixer lands: there is no sound to reset yet.
#include "machine/audio/mixer.h"

void mixer_reset() {}
