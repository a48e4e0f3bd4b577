// Stand-in until the sound chips exist: nothing to reset.
#include "machine/mixer.h"

void mixer_reset() {}
