#include "tests/menu/frame_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <thread>

namespace {
// A window that went away before the watch began (SDL makes a window again
// when its renderer needs another visual) is no reason to end the test.
int x_error = 0;
int note_error(Display*, XErrorEvent* e) {
    x_error = e->error_code;
    return 0;
}
}  // namespace

struct FrameWatch::State {
    Display* display = nullptr;
    Damage damage = 0;
    int event_base = 0;
};

FrameWatch::FrameWatch(const std::string& display, unsigned long window) : state_(new State) {
    State& s = *state_;
    s.display = XOpenDisplay(display.c_str());
    if (!s.display) return;
    int error_base = 0;
    if (!XDamageQueryExtension(s.display, &s.event_base, &error_base)) return;
    XSetErrorHandler(note_error);
    x_error = 0;
    // One notification at a time: the next comes once the damage is taken away.
    s.damage = XDamageCreate(s.display, Window(window), XDamageReportNonEmpty);
    XSync(s.display, False);
    if (x_error) s.damage = 0;
}

FrameWatch::~FrameWatch() {
    // The damage object goes with the window or with this connection,
    // whichever ends first: closing the connection is all it needs.
    if (state_->display) XCloseDisplay(state_->display);
}

bool FrameWatch::ok() const { return state_->damage != 0; }

bool FrameWatch::wait(int count, const std::function<bool()>& stop, std::chrono::milliseconds limit) {
    State& s = *state_;
    if (!s.damage) return false;
    // What was drawn before this call does not count: its notices go, then
    // the damage is taken away, so the next notice is a new redraw.
    XSync(s.display, False);
    while (XPending(s.display)) {
        XEvent e;
        XNextEvent(s.display, &e);
    }
    XDamageSubtract(s.display, s.damage, None, None);
    XFlush(s.display);
    const auto give_up = std::chrono::steady_clock::now() + limit;
    int seen = 0;
    while (seen < count) {
        if (stop && stop()) return true;
        if (std::chrono::steady_clock::now() > give_up) return false;
        if (!XPending(s.display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        XEvent e;
        XNextEvent(s.display, &e);
        if (e.type == s.event_base + XDamageNotify) {
            ++seen;
            XDamageSubtract(s.display, s.damage, None, None);
            XFlush(s.display);
        }
    }
    return true;
}

struct TopWindowLog::State {
    Display* display = nullptr;
    int mapped = 0, unmapped = 0;
};

TopWindowLog::TopWindowLog(const std::string& display) : state_(new State) {
    State& s = *state_;
    s.display = XOpenDisplay(display.c_str());
    if (!s.display) return;
    XSelectInput(s.display, DefaultRootWindow(s.display), SubstructureNotifyMask);
    XSync(s.display, False);
}

TopWindowLog::~TopWindowLog() {
    if (state_->display) XCloseDisplay(state_->display);
}

bool TopWindowLog::ok() const { return state_->display != nullptr; }

void TopWindowLog::read() {
    State& s = *state_;
    if (!s.display) return;
    XSync(s.display, False);
    while (XPending(s.display)) {
        XEvent e;
        XNextEvent(s.display, &e);
        if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(s.display)) ++s.mapped;
        if (e.type == UnmapNotify && e.xunmap.event == DefaultRootWindow(s.display)) ++s.unmapped;
    }
}

int TopWindowLog::mapped() {
    read();
    return state_->mapped;
}

int TopWindowLog::unmapped() {
    read();
    return state_->unmapped;
}
