// Stand-in until the extra sound machines exist: there are none to make, and
// nothing to report.
#include "machine/sound_machines.h"

void snd_machines_init() {}
std::string snd_stats_json() { return "{}"; }
// "snd2" never runs: its active flag is 0 and nothing follows it.
void snd_digest_snd2(std::vector<uint8_t>& image) { image.push_back(0); }
