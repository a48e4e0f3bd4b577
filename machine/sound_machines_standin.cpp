// Stand-in until the extra sound machines exist: there are none to make, and
// nothing to report.  Their start-up's one effect on the main machine stays:
// every sound-chip unit takes the chip kind of the option fm_chip.
#include "machine/sound/sound_chip_unit.h"
#include "machine/sound_machines.h"
#include "runner/options.h"

void snd_machines_init() { sound_units_set_ym3438(opt_fm_chip); }
std::string snd_stats_json() { return "{}"; }
// "snd2" never runs: its active flag is 0 and nothing follows it.
void snd_digest_snd2(std::vector<uint8_t>& image) { image.push_back(0); }
