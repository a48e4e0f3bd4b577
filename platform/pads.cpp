/*
 * Turns the keyboard and up to kPadSlots game controllers into console pad words, and handles the
 * window's hotkeys and events. pad_poll_input drains SDL's event queue (quit, hotkeys, display
 * changes, device reset, controller plug and unplug), holds the game in pad_wait_for_art while HD
 * art loads, then reads keyboard and controllers into PadWords. Controllers live in pad_slots,
 * filled by pad_open_controllers at start and updated by pad_controller_event; a controller keeps
 * its slot until it is removed. pad_quit ends the process after closing audio and SDL.
 */
#include "platform/pads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hd/hd_renderer.h"
#include "machine/audio/audio_device.h"
#include "platform/host_window.h"
#include "platform/osd.h"
#include "platform/platform_clock.h"
#include "platform/present.h"
#include "runner/harness/output_files.h"
#include "runner/options/options.h"
#include "runner/options/options_display.h"
#include "runner/startup/quit_signals.h"

SDL_GameController* pad_slots[kPadSlots] = {};
// Replaceable keyboard source; it returns a state array indexed by scancode and stores its length.
const uint8_t* (*pad_keyboard_state)(int*) = SDL_GetKeyboardState;

namespace {

// The HD scale F6 turns HD back on to (0: none remembered yet).
int hd_saved_scale = 0;

// The stick counts as pushed beyond this, either way.
constexpr int kStickThreshold = 12000;
// The art wait ends after 60 s even if loading still reports true.
constexpr uint64_t kArtWaitLimitMs = 60000;

struct KeyBit {
    SDL_Scancode key;
    uint16_t bit;
};

// Keys by their position, whatever the layout.
constexpr KeyBit kKeyboardMap[] = {
    {SDL_SCANCODE_UP, kPadUp},     {SDL_SCANCODE_DOWN, kPadDown}, {SDL_SCANCODE_LEFT, kPadLeft},
    {SDL_SCANCODE_RIGHT, kPadRight}, {SDL_SCANCODE_Z, kPadA},     {SDL_SCANCODE_X, kPadB},
    {SDL_SCANCODE_C, kPadC},       {SDL_SCANCODE_RETURN, kPadStart}, {SDL_SCANCODE_A, kPadX},
    {SDL_SCANCODE_S, kPadY},       {SDL_SCANCODE_D, kPadZ},       {SDL_SCANCODE_Q, kPadMode},
};

struct ButtonBit {
    SDL_GameControllerButton button;
    uint16_t bit;
};

// The controller's face buttons in the console pad's positions: the bottom
// button is B, so A sits left of it and C right of it.
constexpr ButtonBit kButtonMap[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    {SDL_CONTROLLER_BUTTON_X, kPadA},
    {SDL_CONTROLLER_BUTTON_A, kPadB},
    {SDL_CONTROLLER_BUTTON_B, kPadC},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadZ},
    {SDL_CONTROLLER_BUTTON_BACK, kPadMode},
};

void toggle_fullscreen() {
    SDL_Window* win = host_window.window;
    if (!win) return;
    // Either fullscreen flag counts as full; entering uses desktop fullscreen, which keeps the
    // desktop's mode.
    bool was_full = (SDL_GetWindowFlags(win) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    SDL_SetWindowFullscreen(win, was_full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    osd_show(was_full ? "WINDOWED" : "FULLSCREEN");
}

void toggle_hd() {
    // Off remembers the scale and on restores it, e.g. off from 2 then on gives 2; with nothing
    // remembered, on gives 4.
    if (opt_hd_textures > 0) {
        hd_saved_scale = opt_hd_textures;
        opt_hd_textures = 0;
        osd_show("LUSTRADE HD: DESLIGADO (ORIGINAL)");
    } else {
        opt_hd_textures = hd_saved_scale > 0 ? hd_saved_scale : 4;
        osd_show("LUSTRADE HD: LIGADO");
    }
}

void toggle_light_glow() {
    bool was_on = hd_light_glow != 0;
    hd_light_glow = was_on ? 0 : 1;
    osd_show(was_on ? "LUZ E BRILHO: DESLIGADOS" : "LUZ E BRILHO: LIGADOS");
}

// pad_quit ends the process, so Escape goes no further; unlisted keys do nothing.
void handle_hotkey(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_ESCAPE: pad_quit();
    case SDL_SCANCODE_F11: toggle_fullscreen(); break;
    case SDL_SCANCODE_F8: hd_arm_snapshot(); break;
    case SDL_SCANCODE_F7: hd_arm_level_dump(); break;
    case SDL_SCANCODE_F9: options_toggle_high_fps(); break;
    case SDL_SCANCODE_F10: options_toggle_widescreen(); break;
    case SDL_SCANCODE_F6: toggle_hd(); break;
    case SDL_SCANCODE_F5: toggle_light_glow(); break;
    default: break;
    }
}

// The window's current display gives its desktop size and rate, or zeros when the display or mode
// cannot be read; presentation is then reset.
void display_changed() {
    int w = 0, h = 0, hz = 0;
    SDL_DisplayMode mode;
    int d = host_window.window ? SDL_GetWindowDisplayIndex(host_window.window) : 0;
    if (d >= 0 && SDL_GetDesktopDisplayMode(d, &mode) == 0) {
        w = mode.w;
        h = mode.h;
        hz = mode.refresh_rate;
    }
    options_set_display(w, h, hz, false);
    present_reset();
}

void handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: pad_quit();
    case SDL_KEYDOWN:
        // Auto-repeats are skipped, so holding a hotkey toggles once.
        if (!e.key.repeat) handle_hotkey(e.key.keysym.scancode);
        break;
    case SDL_RENDER_DEVICE_RESET: host_window.device_reset = 1; break;
    case SDL_WINDOWEVENT:
        // Only while options_high_fps_auto() holds.
        if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && options_high_fps_auto()) display_changed();
        break;
    default: break;
    }
    // Every event also reaches the controller handler, which acts only on controller add and
    // remove.
    pad_controller_event(e);
}

// Slot holding the controller with that joystick instance id, or -1 when none does.
int slot_of_instance(SDL_JoystickID id) {
    for (int i = 0; i < kPadSlots; ++i)
        if (pad_slots[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_slots[i])) == id)
            return i;
    return -1;
}

// Opens the device into the first empty slot; false when no slot is free.
bool open_into_free_slot(int device_index) {
    // Non-controller joysticks, already-open devices and failed opens all report true; false means
    // only that every slot is taken.
    if (!SDL_IsGameController(device_index)) return true;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (slot_of_instance(id) >= 0) return true;
    int slot = -1;
    for (int i = 0; i < kPadSlots && slot < 0; ++i)
        if (!pad_slots[i]) slot = i;
    if (slot < 0) return false;
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) return true;  // the slot stays empty
    pad_slots[slot] = c;
    std::fprintf(stderr, "[native] controller %d: %s (instance %d)\n", slot + 1,
                 SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?",
                 static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))));
    return true;
}

}  // namespace

// Scancodes at or beyond key_count are skipped, so a short state array is never read past its end.
uint16_t pad_from_keyboard(const uint8_t* keys, int key_count) {
    uint16_t bits = 0;
    for (const KeyBit& k : kKeyboardMap)
        if (k.key < key_count && keys[k.key]) bits |= k.bit;
    return bits;
}

// No controller gives 0. The stick and d-pad set the same bits, so both together act as one; e.g.
// x = -20,000 sets kPadLeft, -10,000 sets nothing.
uint16_t pad_from_controller(SDL_GameController* c) {
    if (!c) return 0;
    uint16_t bits = 0;
    for (const ButtonBit& b : kButtonMap)
        if (SDL_GameControllerGetButton(c, b.button)) bits |= b.bit;
    const int x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (y < -kStickThreshold) bits |= kPadUp;
    if (y > kStickThreshold) bits |= kPadDown;
    if (x < -kStickThreshold) bits |= kPadLeft;
    if (x > kStickThreshold) bits |= kPadRight;
    return bits;
}

void pad_controller_added(int device_index) { open_into_free_slot(device_index); }

void pad_open_controllers() {
    // Unlike a hot-plug, devices that find no free slot are skipped one by
    // one (a later one may still be a non-controller joystick).
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_into_free_slot(i);
}

void pad_controller_event(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        pad_controller_added(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // The other controllers keep their slots; nothing moves up.
        for (int i = 0; i < kPadSlots; ++i) {
            // Every slot holding the removed instance is closed and emptied, logged by slot number
            // from 1.
            if (!pad_slots[i] ||
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_slots[i])) != e.cdevice.which)
                continue;
            SDL_GameControllerClose(pad_slots[i]);
            pad_slots[i] = nullptr;
            std::fprintf(stderr, "[native] controller %d removed (instance %d)\n", i + 1,
                         static_cast<int>(e.cdevice.which));
        }
    }
}

// -1 for an out-of-range or empty slot.
int pad_slot_instance(int slot) {
    if (slot < 0 || slot >= kPadSlots || !pad_slots[slot]) return -1;
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_slots[slot]));
}

void pad_close_controllers() {
    for (SDL_GameController*& c : pad_slots) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
}

void (*pad_art_wait_pass)() = nullptr;
void (*pad_before_quit)() = nullptr;

// The optional hook runs before audio and SDL are shut down; std::exit means this never returns.
void pad_quit() {
    if (pad_before_quit) pad_before_quit();
    audio_close();
    SDL_Quit();
    std::exit(harness_exit_code());
}

// Returns at once when nothing is loading; audio is paused for the wait and resumed after, only if
// it was ready.
void pad_wait_for_art(bool (*loading)()) {
    if (!loading()) return;
    const bool audio = host_window.audio_ready != 0;
    if (audio) audio_set_running(0);
    const uint64_t start = platform_clock.ticks_ms();
    while (loading()) {
        uint64_t e = platform_clock.ticks_ms() - start;
        if (e >= kArtWaitLimitMs) break;
        // Only a quit matters while waiting, the window's or a quit signal
        // noted for the run; every other event is dropped.
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) pad_quit();
        if (quit_signal_noted()) pad_quit();
        // For the first 200 ms the last picture is redrawn; after that the loading screen fades in
        // over 250 ms, e.g. at 325 ms the fade is 0.5.
        if (e < 200) {
            present_redraw_last();
        } else {
            osd_loading_fade = std::min(static_cast<float>(e - 200) / 250.0f, 1.0f);
            present_loading_screen();
        }
        if (pad_art_wait_pass) pad_art_wait_pass();
        // The 60 s limit counts from start, so slow passes still end the wait.
        platform_clock.sleep_ms(15);
    }
    std::fprintf(stderr, "[hd] waited %llu ms for the stage's art\n",
                 static_cast<unsigned long long>(platform_clock.ticks_ms() - start));
    if (audio) audio_set_running(1);
}

void pad_poll_input(PadWords* out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
    // Blocks while hd_art_loading() holds, so the keys and buttons read below are those after the
    // wait.
    pad_wait_for_art(hd_art_loading);

    int count = 0;
    const uint8_t* keys = pad_keyboard_state(&count);
    // Keyboard and controller 1 are OR-ed into pad 1; pads 2 to 4 come from their controllers
    // alone, 0 when a slot is empty.
    out->pad[0] = static_cast<uint16_t>(pad_from_keyboard(keys, count) | pad_from_controller(pad_slots[0]));
    for (int i = 1; i < kPadSlots; ++i) out->pad[i] = pad_from_controller(pad_slots[i]);
}
