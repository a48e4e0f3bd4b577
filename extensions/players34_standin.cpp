// Stand-in until the players-3/4 mode exists: it has nothing to register.
#include "extensions/players34.h"

void p34_register_state() {}
void p34_video_init() {}
