// What the window tests ask of the X server directly: a window asked to
// close as a window manager's close button does (the WM_DELETE_WINDOW
// message of its WM_PROTOCOLS), and the owner of the clipboard.
#pragma once

#include <string>

bool x11_close_window(const std::string& display, unsigned long window);
// The window that owns the CLIPBOARD selection now, or 0 when none does
// (or the display cannot be opened).
unsigned long x11_clipboard_owner(const std::string& display);
