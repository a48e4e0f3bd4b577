// Stand-in until the sound statistics land: nothing is counted.
#include "machine/snd_analysis.h"

void snd_m1_chip_write(const uint8_t*, int, uint8_t, uint32_t) {}
void snd_m1_ram_write(const uint8_t*, uint16_t, uint8_t) {}
