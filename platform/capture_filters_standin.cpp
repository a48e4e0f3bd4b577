// Stand-in until capture's song filters exist: no bed or solo filter is active.
#include "platform/capture.h"

void capture_bed_filter(uint8_t*, uint16_t, uint8_t) {}
void capture_solo_channel(uint8_t*, uint16_t) {}
