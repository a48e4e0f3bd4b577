// Stand-in for the hardware-sprite capture until it is built: nothing is
// captured.
#include "hd/hd_steps.h"

void hd_hw_capture() {}
