// Asks a window to close as a window manager's close button does (the
// WM_DELETE_WINDOW message of its WM_PROTOCOLS).
#pragma once

#include <string>

bool x11_close_window(const std::string& display, unsigned long window);
