// A virtual X display for tests that need a real window.
#pragma once

#include <string>

namespace zt {

// Starts one Xvfb (1280 x 720 x 24) for this test process on a free display,
// the first time it is called, and points DISPLAY at it; the server is ended
// when the process exits.  Returns the display name (":N"), or an empty
// string when no server could be started (the reason is printed).
std::string use_xvfb();

}  // namespace zt
