#include "tests/support/routine_harness.h"

#include <vector>

#include "runtime/routine_list.h"

namespace zt {

void use_routines(std::initializer_list<const zn::RoutineModule*> modules) {
    std::vector<const zn::RoutineModule*> list(modules);
    zn::routines_use(list.data(), list.size());
}

namespace {
FrameWaitStub* active = nullptr;
}

FrameWaitStub::FrameWaitStub(std::function<void()> on_wait)
    : on_wait_(std::move(on_wait)), previous_(zn::set_frame_wait(&FrameWaitStub::wait)), outer_(active) {
    active = this;
}

FrameWaitStub::~FrameWaitStub() {
    active = outer_;
    zn::set_frame_wait(previous_);
}

void FrameWaitStub::wait() {
    FrameWaitStub* stub = active;
    ++stub->waits_;
    if (stub->on_wait_) stub->on_wait_();
}

}  // namespace zt
