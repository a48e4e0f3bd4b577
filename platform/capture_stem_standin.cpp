// Stand-in until capture's stems exist: no stem is chosen, so the whole mix
// is made.
#include "platform/capture.h"

bool capture_stem_is_sfx() { return false; }
