// Stand-in for the option values the VDP reads until the option code lands:
// the defaults with "auto" off.
#include "runner/options.h"

int32_t opt_widescreen = 0;
