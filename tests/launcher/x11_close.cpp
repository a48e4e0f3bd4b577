// Xlib kept out of the test sources: its macros clash with GoogleTest's names.
#include "tests/launcher/x11_close.h"

#include <X11/Xlib.h>

// Each call opens and closes its own connection to the display. XCloseDisplay flushes the queued
// event to the server first. True only means XSendEvent accepted the event, not that the window
// closed.
bool x11_close_window(const std::string& display, unsigned long window) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    // WM_DELETE_WINDOW in the first long of a WM_PROTOCOLS message is the close request a window
    // manager's close button sends; format 32 makes the data longs.
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(d, Window(window), False, NoEventMask, &e) != 0;
    XCloseDisplay(d);
    return sent;
}

unsigned long x11_clipboard_owner(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 0;
    const Window owner = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
    XCloseDisplay(d);
    return owner;
}
