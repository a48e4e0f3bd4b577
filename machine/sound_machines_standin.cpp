// Stand-in until the extra sound machines exist: there are none to make, and
// nothing to report.
#include "machine/sound_machines.h"

void snd_machines_init() {}
std::string snd_stats_json() { return "{}"; }
