// Counts the redraws of a window on an X display (the Damage extension), so
// a test that drives a program's window with xdotool can wait until the
// program has drawn frames after what it sent, however slow the machine is.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class FrameWatch {
public:
    FrameWatch(const std::string& display, unsigned long window);
    ~FrameWatch();
    bool ok() const;
    // Waits until the window was redrawn `count` times from now on, or
    // `stop` says there is nothing more to wait for; false when the time
    // ran out first.
    bool wait(int count, const std::function<bool()>& stop,
              std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Counts the windows shown (mapped) and hidden or destroyed (unmapped) at
// the top of an X display, the root window's children, from its making on:
// a test can tell a window shown once from one that was made again.
class TopWindowLog {
public:
    explicit TopWindowLog(const std::string& display);
    ~TopWindowLog();
    bool ok() const;
    // The notices received so far.
    int mapped();
    int unmapped();

private:
    void read();
    struct State;
    std::unique_ptr<State> state_;
};
