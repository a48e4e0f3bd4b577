/*
 * Exercises pads.cpp's slot handling with SDL's virtual joysticks. pad_selftest starts SDL's
 * controller and event subsystems, attaches and detaches virtual controllers, pumps the resulting
 * events through pad_controller_event and checks the slots' instance ids after each step. One step
 * also presses a virtual button and reads it back through pad_poll_input. steps_run and
 * steps_passed are shared by all checks and reset at each run; the result is 0 only when they
 * match.
 */
#include "platform/pad_selftest.h"

#include <SDL.h>

#include <cstdio>

#include "platform/pads.h"

namespace {

int steps_run = 0;
int steps_passed = 0;

void count_step(bool ok) {
    ++steps_run;
    if (ok) ++steps_passed;
}

}  // namespace

int pad_selftest_plug() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Six axes and 21 buttons match SDL's counts of game-controller axes and buttons.
    desc.naxes = 6;
    desc.nbuttons = 21;
    desc.name = "zarn2 selftest pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    // Attaching yields a device index; the slots are compared by instance id, so that is returned.
    return SDL_JoystickGetDeviceInstanceID(index);
}

void pad_selftest_unplug(int instance_id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Both tests must hold, since only a virtual joystick can be detached.
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id && SDL_JoystickIsVirtual(i)) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
    }
}

void pad_selftest_pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) pad_controller_event(e);
}

void pad_selftest_check(const char* step, int want1, int want2) {
    int s[kPadSlots];
    for (int i = 0; i < kPadSlots; ++i) s[i] = pad_slot_instance(i);
    bool ok = s[0] == want1 && s[1] == want2 && s[2] == -1 && s[3] == -1;
    count_step(ok);
    std::fprintf(stderr, "[native] pad selftest: %s: slots %d %d %d %d (want %d %d -1 -1) %s\n", step,
                 s[0], s[1], s[2], s[3], want1, want2, ok ? "ok" : "WRONG");
}

int pad_selftest() {
    steps_run = steps_passed = 0;
    // SDL_Init runs here without SDL's own main entry, which SDL_SetMainReady allows.
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "[native] pad selftest: SDL: %s\n", SDL_GetError());
        return 2;
    }
    int a = pad_selftest_plug();
    if (a == -1) {
        std::fprintf(stderr, "[native] pad selftest: no virtual controller: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    // The startup scan opens the first controller; the pump then drains its added event, which
    // must not open it a second time.
    pad_open_controllers();
    pad_selftest_pump();
    pad_selftest_check("one controller before launch", a, -1);

    if (pad_slots[0]) {
        // A of a controller is the console's B.
        SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad_slots[0]), 0, 1);
        PadWords p{};
        pad_poll_input(&p);
        bool ok = p.pad[0] == kPadB && p.pad[1] == 0 && p.pad[2] == 0 && p.pad[3] == 0;
        count_step(ok);
        std::fprintf(stderr,
                     "[native] pad selftest: its A button: pads %04x %04x %04x %04x (want %04x 0 0 0) %s\n",
                     p.pad[0], p.pad[1], p.pad[2], p.pad[3], kPadB, ok ? "ok" : "WRONG");
    }

    pad_selftest_unplug(a);
    pad_selftest_pump();
    pad_selftest_check("unplugged", -1, -1);

    // A fresh attach gets a new instance id, which must land in the now empty slot 1.
    int b = pad_selftest_plug();
    pad_selftest_pump();
    pad_selftest_check("plugged in again", b, -1);

    int c = pad_selftest_plug();
    pad_selftest_pump();
    pad_selftest_check("a second controller", b, c);

    // Removing slot 1's controller must leave c in slot 2; nothing moves up.
    pad_selftest_unplug(b);
    pad_selftest_pump();
    pad_selftest_check("the first unplugged", -1, c);

    // The newcomer fills the first empty slot, slot 1, ahead of c.
    int d = pad_selftest_plug();
    pad_selftest_pump();
    pad_selftest_check("the first plugged in again", d, c);

    std::fprintf(stderr, "[native] pad selftest: %d of %d steps ok\n", steps_passed, steps_run);
    pad_close_controllers();
    SDL_Quit();
    return steps_passed == steps_run ? 0 : 1;
}
