// Least behaviour of the 16:9 view's bar painter until the view lands: no bars.
#include "extensions/widescreen.h"

void ws_paint_bars(int, uint32_t*, int) {}
