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
