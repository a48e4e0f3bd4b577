// Stand-in until the extra sound machines land: they do not exist yet.
#include "machine/snd_machines.h"

void snd_machines_run() {}
void snd_mailbox_watch(uint8_t*, uint16_t, uint8_t) {}
