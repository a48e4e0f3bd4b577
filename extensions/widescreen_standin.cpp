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

void ws_before_render() {}
void ws_after_render() {}
void ws_paint_bars(int, uint32_t*, int) {}
int ws_current_shift() { return 0; }
int ws_gameplay_margin() { return 0; }
int ws_current_margin() { return 0; }
// No screen is wide: the view reaches no further than the 4:3 picture.
int ws_left_extent() { return 0; }
int ws_right_extent() { return 0; }
int ws_activation_reach() { return 0; }

std::string ws_report_json() { return "{}"; }

// The report texts stay empty, as no screen is ever checked.
namespace {
std::string report[3], report_backup[3];
}

void ws_exchange_report(std::string* texts, int direction) {
    for (int i = 0; i < 3; ++i) {
        if (direction) texts[i] = report[i];
        else report[i] = texts[i];
    }
}

void ws_backup_report(int flag) {
    for (int i = 0; i < 3; ++i) {
        if (flag) report_backup[i] = report[i];
        else report[i] = report_backup[i];
    }
}

// No view values, counters or hook to register yet.
void ws_register_state() {}
// No player select is ever seen: the flag is 0.
void ws_digest_append(std::vector<uint8_t>& image) { image.push_back(0); }
