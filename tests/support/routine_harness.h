// Running recompiled routines in a test program, outside the run loop.
//
//   zt::reset_game_memory();                       // game_memory.h
//   zt::load_rom(zt::RomBuilder().lng(0x210, ...)); // synthetic cartridge
//   zt::use_routines({ZN_ROUTINE_MODULE(engine), &my_fixture_module});
//   zt::FrameWaitStub waits;                      // frame waits return at once
//   Obj_Spawn(...);                               // a wrapper, called directly
//   call_native(0x15DA38, records, 2);            // or through its address
//
// Fixture routines are ordinary module lists (runtime/routine_list.h) at
// addresses the test chooses; a module of hand-made RoutineRows works too
// (for example a thunk that records the ArgRecords it receives).
#pragma once

#include <functional>
#include <cstdint>
#include <initializer_list>

#include "runtime/routine_table.h"

namespace zt {

// Makes the given modules the program's routine tables (replacing the game's
// own list and any set installed before).
void use_routines(std::initializer_list<const zn::RoutineModule*> modules);

// A routine address whose stored-address calls a fixture answers.
struct ThunkOverride {
    uint32_t address;
    zn::DispatchThunk thunk;
};

// Makes the game's own modules (game/routine_modules.cpp) the routine
// tables, with the dispatch thunks of the given addresses replaced, plus
// extra fixture modules.  The routines keep their wrappers and bodies, so
// direct calls and zn::fn_value work as in the game; only calls through a
// stored address (call_native) reach the fixture thunk.  An address that no
// game module lists is fatal for the test.
void use_game_routines(std::initializer_list<ThunkOverride> overrides,
                       std::initializer_list<const zn::RoutineModule*> extra = {});

// While it lives, the frame-wait routines' wait (the machine's
// machine_wait_vblank) is replaced: each wait is counted and runs the given
// callback, then returns at once.
class FrameWaitStub {
public:
    explicit FrameWaitStub(std::function<void()> on_wait = {});
    ~FrameWaitStub();
    FrameWaitStub(const FrameWaitStub&) = delete;
    FrameWaitStub& operator=(const FrameWaitStub&) = delete;

    int waits() const { return waits_; }

private:
    static void wait();
    std::function<void()> on_wait_;
    int waits_ = 0;
    zn::FrameWaitFn previous_;
    FrameWaitStub* outer_;
};

}  // namespace zt
