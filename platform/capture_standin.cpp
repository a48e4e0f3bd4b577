// Stand-in until the input recording and capture exist: nothing is
// recorded, and no bed or solo filter is active.
#include "platform/capture.h"

void capture_open_recording(const std::string&) {}
void capture_bed_filter(uint8_t*, uint16_t, uint8_t) {}
void capture_solo_channel(uint8_t*, uint16_t) {}
