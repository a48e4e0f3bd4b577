// Stand-in until the extra sound machines exist: none runs or watches the mailbox.
#include "machine/sound_machines.h"

void snd_machines_run() {}
void snd_mailbox_watch(uint8_t*, uint16_t, uint8_t) {}
