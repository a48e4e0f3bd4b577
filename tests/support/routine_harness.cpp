/*
 * Installs the routine tables that a test's direct and stored-address calls reach. use_routines
 * hands over a given list. use_game_routines copies each game module's rows, swaps the thunk of
 * every row whose address an override names, and reports overrides that match nothing. It then
 * puts fixture modules after the game's. FrameWaitStub replaces the frame wait while it lives and
 * nests through the `active` pointer.
 */
#include "tests/support/routine_harness.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/routine_modules.h"
#include "runtime/routine_list.h"

namespace zt {

void use_routines(std::initializer_list<const zn::RoutineModule*> modules) {
    // routines_use takes a pointer and a count, so the initializer list is copied into a vector
    // first.
    std::vector<const zn::RoutineModule*> list(modules);
    zn::routines_use(list.data(), list.size());
}

void use_game_routines(std::initializer_list<ThunkOverride> overrides,
                       std::initializer_list<const zn::RoutineModule*> extra) {
    // Copies of the game's modules with the thunks replaced; kept until the
    // next call, as the tables are built from them.
    static std::vector<std::vector<zn::RoutineRow>> rows;
    static std::vector<zn::RoutineModule> copies;
    size_t count = 0;
    const zn::RoutineModule* const* game = zn::game_routine_modules(&count);
    // assign drops the previous call's rows and copies. They must not be needed once this call's
    // routines_use has run.
    rows.assign(count, {});
    copies.assign(count, {});
    std::vector<bool> used(overrides.size(), false);
    for (size_t m = 0; m < count; ++m) {
        rows[m].assign(game[m]->routines, game[m]->routines + game[m]->routine_count);
        for (zn::RoutineRow& row : rows[m]) {
            size_t i = 0;
            // Every override is checked against every row. If two overrides name the same address,
            // the later one's thunk is the one kept, and both are marked used.
            for (const ThunkOverride& o : overrides) {
                if (o.address == row.address) {
                    row.thunk = o.thunk;
                    used[i] = true;
                }
                ++i;
            }
        }
        copies[m] = *game[m];
        copies[m].routines = rows[m].data();
    }
    size_t i = 0;
    for (const ThunkOverride& o : overrides) {
        // An unmatched address is reported in hex as a non-fatal failure, and the tables are still
        // installed below.
        if (!used[i++]) ADD_FAILURE() << "no game routine at $" << std::hex << o.address << " to answer";
    }
    std::vector<const zn::RoutineModule*> list;
    for (const zn::RoutineModule& m : copies) list.push_back(&m);
    list.insert(list.end(), extra.begin(), extra.end());
    zn::routines_use(list.data(), list.size());
}

namespace {
// The innermost live stub, which the shared static wait forwards to.
FrameWaitStub* active = nullptr;
}

// The constructor saves the previous wait function and the outer stub. The destructor restores
// both, so nested stubs must end in reverse order of creation.
FrameWaitStub::FrameWaitStub(std::function<void()> on_wait)
    : on_wait_(std::move(on_wait)), previous_(zn::set_frame_wait(&FrameWaitStub::wait)), outer_(active) {
    active = this;
}

FrameWaitStub::~FrameWaitStub() {
    active = outer_;
    zn::set_frame_wait(previous_);
}

// wait is static so that it can be installed as a plain function pointer. Each wait counts against
// the innermost stub only.
void FrameWaitStub::wait() {
    FrameWaitStub* stub = active;
    ++stub->waits_;
    if (stub->on_wait_) stub->on_wait_();
}

}  // namespace zt
