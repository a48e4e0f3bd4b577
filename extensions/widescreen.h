// The 16:9 view.
#pragma once

#include <string>

// Flips the pending view (from the next screen); returns it: 1 = 16:9, 0 = 4:3.
int ws_toggle_view();
// The view's self-check as one JSON object (the exit report's "ws").
std::string ws_report_json();
