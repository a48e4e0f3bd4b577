/*
 * Records the run loop's calls for the tests through the linker's __wrap_/__real_ symbol naming,
 * using each function's mangled name. Each wrapper notes its call and then runs the real function,
 * so the order of events is the order of the calls. The sound wrappers fill queued and pump_muted
 * instead of events. runner_after_frame's wrapper also calls after_frame_hook once the real step
 * has run, which lets a test leave machine_run.
 */
#include "tests/runloop/wrapped_calls.h"

#include "machine/sound/audio_queue.h"

namespace rl {

std::vector<std::string> events;
std::vector<QueuedWrite> queued;
std::vector<bool> pump_muted;
void (*after_frame_hook)(uint64_t) = nullptr;

// Matches by prefix, so count("audio") counts "audio 1" and "audio 2" alike; rfind from position 0
// only tests the start, and an empty prefix counts every event.
int count(const std::string& prefix) {
    int n = 0;
    for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace rl

namespace {
void note(const char* name) { rl::events.push_back(name); }
void note(const char* name, uint64_t value) { rl::events.push_back(std::string(name) + " " + std::to_string(value)); }
}  // namespace

// The real functions and their wrappers, by their mangled names.
#define WRAP0(mangled, name)                                                 \
    extern "C" void __real_##mangled();                                      \
    extern "C" void __wrap_##mangled() {                                     \
        note(name);                                                          \
        __real_##mangled();                                                  \
    }
// Writes the single argument as decimal text after the name; for example, runner_frame_input(3) is
// noted as "input 3".
#define WRAP1(mangled, name)                                                 \
    extern "C" void __real_##mangled(uint64_t);                              \
    extern "C" void __wrap_##mangled(uint64_t a) {                           \
        note(name, a);                                                       \
        __real_##mangled(a);                                                 \
    }

WRAP1(_Z18runner_frame_inputm, "input")
WRAP0(_Z21machine_run_z80_framev, "z80")
WRAP1(_Z18runner_frame_audiom, "audio")
WRAP0(_Z16runner_lag_framev, "lag")
WRAP1(_Z16runner_frame_endm, "end")
WRAP0(_Z19runner_raise_vblankv, "vint")
WRAP0(_Z16ws_before_renderv, "ws_before")
WRAP0(_Z15ws_after_renderv, "ws_after")
WRAP0(_Z17p34_before_renderv, "p34_before")
WRAP0(_Z16p34_after_renderv, "p34_after")
WRAP0(_Z20machine_render_framev, "render")
WRAP0(_Z20runner_after_picturev, "after_picture")

extern "C" void __real__Z17runner_sync_pointmm(uint64_t, uint64_t);
// Both arguments are kept, giving for example "sync 2 2".
extern "C" void __wrap__Z17runner_sync_pointmm(uint64_t sync, uint64_t frame) {
    rl::events.push_back("sync " + std::to_string(sync) + " " + std::to_string(frame));
    __real__Z17runner_sync_pointmm(sync, frame);
}

extern "C" void __real__Z18runner_after_framem(uint64_t);
// The hook runs only after the real step has finished, so a test that jumps out from the hook
// leaves nothing of this frame's step undone.
extern "C" void __wrap__Z18runner_after_framem(uint64_t sync) {
    note("after_frame", sync);
    __real__Z18runner_after_framem(sync);
    if (rl::after_frame_hook) rl::after_frame_hook(sync);
}

extern "C" void __real__Z21present_add_render_usd(double);
extern "C" void __wrap__Z21present_add_render_usd(double us) {
    note("render_us");
    __real__Z21present_add_render_usd(us);
}

extern "C" bool __real__Z16audio_queue_pushjhh(uint32_t, uint8_t, uint8_t);
// The write is recorded before the real push runs, so it is listed even when the push returns
// false.
extern "C" bool __wrap__Z16audio_queue_pushjhh(uint32_t clock, uint8_t port, uint8_t value) {
    rl::queued.push_back({clock, port, value});
    return __real__Z16audio_queue_pushjhh(clock, port, value);
}

extern "C" void __real__Z20audio_queue_push_allPK10TimedWritem(const TimedWrite*, uint64_t);
extern "C" void __wrap__Z20audio_queue_push_allPK10TimedWritem(const TimedWrite* writes, uint64_t n) {
    // Each write of the batch gets one record, in the batch's order; an n of 0 records nothing.
    for (uint64_t i = 0; i < n; i++) rl::queued.push_back({writes[i].clock, writes[i].port, writes[i].value});
    __real__Z20audio_queue_push_allPK10TimedWritem(writes, n);
}

extern "C" void __real__Z16audio_pump_framemb(uint64_t, bool);
extern "C" void __wrap__Z16audio_pump_framemb(uint64_t frame, bool muted) {
    rl::pump_muted.push_back(muted);
    __real__Z16audio_pump_framemb(frame, muted);
}
