// Stand-in until the 16:9 view exists: the pending view flips, but no screen
// ever takes it up, there are no side bars to paint, nothing to report, save
// or digest.
#include "extensions/widescreen.h"
#include "runner/options.h"

namespace {
int pending = -1;
}

int ws_toggle_view() {
    pending = (pending < 0 ? opt_widescreen : pending) ? 0 : 1;
    return pending;
}

void ws_paint_bars(int, uint32_t*, int) {}

std::string ws_report_json() { return "{}"; }

// No view values, counters or hook to register yet.
void ws_register_state() {}
// No player select is ever seen: the flag is 0.
void ws_digest_append(std::vector<uint8_t>& image) { image.push_back(0); }
