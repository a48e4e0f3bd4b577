// The engine timers: each object does its per-frame work through a timer
// that calls a routine with an argument (normally the object) every n
// frames.  The level loop runs all timers once per frame.  Starting and
// removing a timer take effect at the end of a pass, so the list is never
// restructured while it is walked; new timers go to the front of the list,
// so the newest runs first.
#include "extensions/players34.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/scopes.h"
#include "platform/present.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

uint8_t* timer_at(uint32_t n) { return g_Timers + kTimerBytes * n; }
int32_t state_of(const uint8_t* timer) { return m68k::sx16(zn::load16(timer + kTimerState)); }
void set_state(uint8_t* timer, int32_t state) { zn::store16(timer + kTimerState, static_cast<uint32_t>(state)); }

}  // namespace

void Timer_InitAll_body() {
    for (uint32_t n = 0; n < kTimerCount; ++n) set_state(timer_at(n), kTimerFree);
    zn::store32(g_TimerList, 0);
}

// The first free timer, held, at the front of the list; 0 when all 30 are in use.
uint8_t* Timer_Add_body(zn::RoutineCell* routine, uint16_t period, uint8_t* argument, uint8_t flag) {
    uint8_t* timer = nullptr;
    for (uint32_t n = 0; n < kTimerCount && !timer; ++n)
        if (state_of(timer_at(n)) == kTimerFree) timer = timer_at(n);
    if (!timer) return nullptr;
    zn::store32(timer + kTimerRoutine, zn::load32(routine->bytes));
    zn::store16(timer + kTimerPeriod, period);
    zn::store_addr32(timer + kTimerArgument, argument);
    zn::store8(timer + kTimerFlag, flag);
    set_state(timer, kTimerHeld);
    uint8_t* first = zn::load_ptr(g_TimerList);
    if (first) zn::store_addr32(first + kTimerPrev, timer);
    zn::store_addr32(timer + kTimerNext, first);
    zn::store32(timer + kTimerPrev, 0);
    zn::store_addr32(g_TimerList, timer);
    return timer;
}

// Start, hold and remove ignore a timer of 0.  A started timer fires in the
// pass after the current one, whatever count it had left.
void Timer_Start_body(uint8_t* timer) {
    if (timer) set_state(timer, kTimerStarting);
}

void Timer_Hold_body(uint8_t* timer) {
    if (timer) set_state(timer, kTimerHeld);
}

void Timer_Remove_body(uint8_t* timer) {
    if (timer) set_state(timer, kTimerRemoved);
}

// One frame of every timer: the running ones count down and fire at 0 (and
// count their period again), each inside the players-3/4 context of its
// argument's owner; then the timers removed during the pass leave the list
// and the ones started during it begin.
void Timer_RunAll_body() {
    for (uint8_t* timer = zn::load_ptr(g_TimerList); timer; timer = zn::load_ptr(timer + kTimerNext)) {
        int32_t state = state_of(timer);
        if (state > 0) set_state(timer, --state);
        if (state != 0) continue;
        zn::copy16(timer + kTimerState, timer + kTimerPeriod);
        zn::store_addr32(g_TimerCurrent, timer);
        present_mark_object(timer);
        uint8_t* argument = zn::load_ptr(timer + kTimerArgument);
        PlayerContextScope scope(P34_PlayerOfObject(argument));
        call_routine(zn::load32(timer + kTimerRoutine), zn::load32(timer + kTimerArgument), timer);
    }
    for (uint8_t* timer = zn::load_ptr(g_TimerList); timer;) {
        uint8_t* next = zn::load_ptr(timer + kTimerNext);
        const int32_t state = state_of(timer);
        if (state == kTimerRemoved) {
            uint8_t* prev = zn::load_ptr(timer + kTimerPrev);
            if (next) zn::store_addr32(next + kTimerPrev, prev);
            zn::store_addr32(prev ? prev + kTimerNext : g_TimerList, next);
            set_state(timer, kTimerFree);
        } else if (state == kTimerStarting) {
            set_state(timer, 0);
        }
        timer = next;
    }
}
