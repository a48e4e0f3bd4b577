// The 16:9 view.
#pragma once

// Flips the pending view (from the next screen); returns it: 1 = 16:9, 0 = 4:3.
int ws_toggle_view();
