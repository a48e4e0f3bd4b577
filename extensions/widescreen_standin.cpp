// Stand-in until the 16:9 view exists: the pending view flips, but no screen
// ever takes it up, there are no side bars to paint and nothing to report.
#include "extensions/widescreen.h"
#include "runner/options.h"

namespace {
int pending = -1;
}

int ws_toggle_view() {
    pending = (pending < 0 ? opt_widescreen : pending) ? 0 : 1;
    return pending;
}

void ws_before_render() {}
void ws_after_render() {}
void ws_paint_bars(int, uint32_t*, int) {}

std::string ws_report_json() { return "{}"; }
