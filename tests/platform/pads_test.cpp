/*
 * Drives the input layer with a fake keyboard table and SDL virtual controllers. It checks how
 * keys, buttons and the left stick become the four pad words, how controllers keep their slots
 * across hot-plug, and what the hotkeys change. Each test starts SDL with the dummy driver, swaps
 * pad_keyboard_state for an all-zero key table and clears osd_message; TearDown puts the real
 * keyboard back, closes the controllers and quits SDL. Pushed events reach the code only when
 * pad_poll_input drains the queue on the next poll. Quits run as death tests, and the art wait
 * runs on a fake clock.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hd/hd_renderer.h"
#include "platform/dialogs.h"
#include "platform/host_window.h"
#include "platform/osd.h"
#include "platform/pad_selftest.h"
#include "platform/pads.h"
#include "runner/options/options.h"
#include "runner/startup/quit_signals.h"
#include "tests/platform/fake_clock.h"

namespace {

// Indexed by scancode like SDL's own keyboard state, with nonzero meaning held. Tests set entries
// and then poll to see the pad bits.
uint8_t fake_keys[SDL_NUM_SCANCODES];
const uint8_t* fake_keyboard(int* count) {
    *count = SDL_NUM_SCANCODES;
    return fake_keys;
}

// Controllers here are SDL's virtual joysticks; events are pushed into SDL's
// queue as the window would deliver them.
class Pads : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The table is global, so a key left held by an earlier test would otherwise press bits
        // here.
        std::fill(std::begin(fake_keys), std::end(fake_keys), 0);
        pad_keyboard_state = fake_keyboard;
        osd_message = {};
    }
    void TearDown() override {
        pad_keyboard_state = SDL_GetKeyboardState;
        // Controllers are closed while SDL is still up, since their handles come from the
        // game-controller subsystem that SDL_Quit shuts down.
        pad_close_controllers();
        SDL_Quit();
    }
    static PadWords poll() {
        PadWords p{};
        pad_poll_input(&p);
        return p;
    }
    static SDL_Joystick* joystick_in_slot(int slot) {
        // Gives the joystick under a slot's controller, so its virtual buttons and axes can be
        // set.
        return SDL_GameControllerGetJoystick(pad_slots[slot]);
    }
    static void key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        // SDL marks the events a held key sends after the first as repeats; the hotkey tests use
        // this flag.
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
};

TEST_F(Pads, KeyboardMapsByPosition) {
    struct Case {
        SDL_Scancode key;
        uint16_t bit;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, 0x001},   {SDL_SCANCODE_DOWN, 0x002}, {SDL_SCANCODE_LEFT, 0x004},
        {SDL_SCANCODE_RIGHT, 0x008}, {SDL_SCANCODE_X, 0x010},   {SDL_SCANCODE_C, 0x020},
        {SDL_SCANCODE_Z, 0x040},    {SDL_SCANCODE_RETURN, 0x080}, {SDL_SCANCODE_A, 0x100},
        {SDL_SCANCODE_S, 0x200},    {SDL_SCANCODE_D, 0x400},   {SDL_SCANCODE_Q, 0x800},
    };
    uint16_t all = 0;
    // Keys are pressed one at a time, and each must set exactly one bit of pad 0 and nothing in
    // the other pads. All twelve together cover 0x0FFF.
    for (const Case& c : cases) {
        fake_keys[c.key] = 1;
        PadWords p = poll();
        EXPECT_EQ(p.pad[0], c.bit) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(p.pad[1] | p.pad[2] | p.pad[3], 0);
        fake_keys[c.key] = 0;
        all |= c.bit;
    }
    EXPECT_EQ(all, 0x0FFF);
    // These three keys press nothing.
    fake_keys[SDL_SCANCODE_W] = fake_keys[SDL_SCANCODE_SPACE] = fake_keys[SDL_SCANCODE_F1] = 1;
    EXPECT_EQ(poll().pad[0], 0) << "other keys press nothing";
}

TEST_F(Pads, ControllerButtonsAndStickMapToThePadBits) {
    // Plugs a virtual controller and returns its instance id, which is negative on failure.
    // pad_open_controllers then places it in slot 0.
    int id = pad_selftest_plug();
    ASSERT_GE(id, 0) << SDL_GetError();
    pad_open_controllers();
    ASSERT_EQ(pad_slot_instance(0), id);
    SDL_Joystick* j = joystick_in_slot(0);

    struct Button {
        SDL_GameControllerButton button;
        uint16_t bit;
    };
    const Button buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x001},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x002},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x004}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x008},
        {SDL_CONTROLLER_BUTTON_A, 0x010},         {SDL_CONTROLLER_BUTTON_B, 0x020},
        {SDL_CONTROLLER_BUTTON_X, 0x040},         {SDL_CONTROLLER_BUTTON_START, 0x080},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100}, {SDL_CONTROLLER_BUTTON_Y, 0x200},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x400}, {SDL_CONTROLLER_BUTTON_BACK, 0x800},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0},
    };
    for (const Button& b : buttons) {
        // A virtual game controller's buttons are numbered in SDL's order.
        SDL_JoystickSetVirtualButton(j, b.button, 1);
        EXPECT_EQ(poll().pad[0], b.bit) << SDL_GameControllerGetStringForButton(b.button);
        SDL_JoystickSetVirtualButton(j, b.button, 0);
    }

    // The left stick counts only beyond 12,000 either way.
    struct Stick {
        int x, y;
        uint16_t bits;
    };
    // A push counts only beyond 12,000 either way, so 12,000 presses nothing and 12,001 does.
    // Positive x is right and positive y is down. The corner (32767, -32768) gives right 0x008
    // plus up 0x001, which is 0x009.
    const Stick sticks[] = {
        {12000, 0, 0},       {-12000, 0, 0},     {0, 12000, 0},   {0, -12000, 0},
        {12001, 0, 0x008},   {-12001, 0, 0x004}, {0, 12001, 0x002}, {0, -12001, 0x001},
        {32767, -32768, 0x009}, {-32768, 32767, 0x006},
    };
    for (const Stick& s : sticks) {
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(s.x));
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(s.y));
        EXPECT_EQ(poll().pad[0], s.bits) << s.x << "," << s.y;
    }

    // The keyboard and controller 1 both feed pad 1.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
    fake_keys[SDL_SCANCODE_LEFT] = 1;
    // Keyboard left and stick right are ORed, not cancelled, so both bits come back. A null
    // controller adds no bits.
    EXPECT_EQ(poll().pad[0], kPadLeft | kPadRight);
    EXPECT_EQ(pad_from_controller(nullptr), 0);
}

TEST_F(Pads, ControllersKeepTheirSlotsAcrossHotPlug) {
    int first = pad_selftest_plug(), second = pad_selftest_plug();
    pad_open_controllers();
    // Both controllers were placed by pad_open_controllers, and their queued added events must not
    // give them a second slot.
    poll();  // their added events find them in their slots already
    EXPECT_EQ(pad_slot_instance(0), first);
    EXPECT_EQ(pad_slot_instance(1), second);

    // Each slot feeds its own pad.
    SDL_JoystickSetVirtualButton(joystick_in_slot(1), SDL_CONTROLLER_BUTTON_START, 1);
    // The controller in slot 1 feeds pad index 1, and pad 0 stays clear.
    PadWords p = poll();
    EXPECT_EQ(p.pad[0], 0);
    EXPECT_EQ(p.pad[1], kPadStart);

    testing::internal::CaptureStderr();
    // Unplugging frees slot 0 without moving the second controller up. The next plug takes the
    // lowest free slot. Messages on stderr number slots from 1.
    pad_selftest_unplug(first);
    poll();
    EXPECT_EQ(pad_slot_instance(0), -1);
    EXPECT_EQ(pad_slot_instance(1), second) << "nothing moves up";
    int third = pad_selftest_plug();
    poll();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pad_slot_instance(0), third);
    EXPECT_EQ(pad_slot_instance(1), second);
    EXPECT_NE(err.find("[native] controller 1 removed (instance " + std::to_string(first) + ")"),
              std::string::npos) << err;
    EXPECT_NE(err.find("[native] controller 1: zarn2 selftest pad (instance " + std::to_string(third) + ")"),
              std::string::npos) << err;
}

TEST_F(Pads, AFifthControllerWaitsForItsOwnAddedEvent) {
    std::vector<int> ids;
    // Five controllers are plugged but only four slots exist, so the fifth stays unplaced.
    for (int i = 0; i < 5; ++i) ids.push_back(pad_selftest_plug());
    pad_open_controllers();
    poll();
    for (int s = 0; s < 4; ++s) EXPECT_EQ(pad_slot_instance(s), ids[s]);

    // A slot frees, but the fifth's added event came while all were taken.
    pad_selftest_unplug(ids[2]);
    // Slot 2 is free now, yet the fifth controller is not moved in: only an added event that comes
    // while a slot is free fills it.
    poll();
    for (int s = 0; s < 4; ++s) EXPECT_EQ(pad_slot_instance(s), s == 2 ? -1 : ids[s]);

    // A sixth plugged now takes the free slot.
    int sixth = pad_selftest_plug();
    poll();
    EXPECT_EQ(pad_slot_instance(2), sixth);
    // Four pads from four slots.
    SDL_JoystickSetVirtualButton(joystick_in_slot(3), SDL_CONTROLLER_BUTTON_A, 1);
    // The A button of slot 3's controller sets kPadB in pad index 3, the same bit the A button
    // gave in the table above.
    EXPECT_EQ(poll().pad[3], kPadB);
}

TEST_F(Pads, HotkeysActOncePerPressAndSayWhatTheyDid) {
    // F6 from 0 with no scale remembered turns HD on at 4.
    opt_hd_textures = 0;
    // Each toggle leaves its own message in osd_message. F6 turns HD on at scale 4 when it starts
    // from 0 and no scale is remembered.
    key(SDL_SCANCODE_F6);
    poll();
    EXPECT_EQ(opt_hd_textures, 4);
    EXPECT_STREQ(osd_message.text, "LUSTRADE HD: LIGADO");

    // A held key repeats: only its first press acts.
    opt_hd_textures = 2;
    // One press and two repeats act only once, turning scale 2 off while remembering it; the next
    // press restores 2.
    key(SDL_SCANCODE_F6);
    key(SDL_SCANCODE_F6, true);
    key(SDL_SCANCODE_F6, true);
    poll();
    EXPECT_EQ(opt_hd_textures, 0);
    EXPECT_STREQ(osd_message.text, "LUSTRADE HD: DESLIGADO (ORIGINAL)");
    key(SDL_SCANCODE_F6);
    poll();
    EXPECT_EQ(opt_hd_textures, 2) << "the remembered scale";

    // F5 flips hd_light_glow between 1 and 0, with a message for each state.
    hd_light_glow = 1;
    key(SDL_SCANCODE_F5);
    poll();
    EXPECT_EQ(hd_light_glow, 0);
    EXPECT_STREQ(osd_message.text, "LUZ E BRILHO: DESLIGADOS");
    key(SDL_SCANCODE_F5);
    poll();
    EXPECT_EQ(hd_light_glow, 1);
    EXPECT_STREQ(osd_message.text, "LUZ E BRILHO: LIGADOS");
    // The option is global, so it is set back to 0 for the tests that follow.
    opt_hd_textures = 0;
}

TEST_F(Pads, F9AndF10ToggleTheDisplayOptionsWithTheirMessages) {
    // With no display rate known, F9 turns high fps on at 144, a repeat changes nothing, and the
    // next press turns it off.
    opt_high_fps = 0;
    key(SDL_SCANCODE_F9);
    poll();
    EXPECT_EQ(opt_high_fps, 144) << "no display rate known: 144";
    EXPECT_STREQ(osd_message.text, "HIGH FPS: 144");
    key(SDL_SCANCODE_F9, true);
    poll();
    EXPECT_EQ(opt_high_fps, 144) << "a repeat does nothing";
    key(SDL_SCANCODE_F9);
    poll();
    EXPECT_EQ(opt_high_fps, 0);
    EXPECT_STREQ(osd_message.text, "HIGH FPS: OFF");

    opt_widescreen = 0;
    key(SDL_SCANCODE_F10);
    poll();
    EXPECT_STREQ(osd_message.text, "16:9 FROM THE NEXT SCREEN");
    key(SDL_SCANCODE_F10);
    poll();
    EXPECT_STREQ(osd_message.text, "4:3 FROM THE NEXT SCREEN");
    // opt_widescreen stays 0 through both presses; only the messages show the switch to 16:9 and
    // back.
    EXPECT_EQ(opt_widescreen, 0) << "the view changes at the next screen, not here";
}

TEST_F(Pads, RenderDeviceResetAsksForANewRenderer) {
    // The flag is cleared before and after, since host_window is global.
    host_window.device_reset = 0;
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    poll();
    EXPECT_EQ(host_window.device_reset, 1);
    host_window.device_reset = 0;
}

TEST_F(Pads, EscapeAndClosingTheWindowEndTheProgramWithZero) {
    // The threadsafe style runs each death test in a freshly started copy of the test program
    // instead of forking the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            key(SDL_SCANCODE_ESCAPE);
            poll();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            poll();
        },
        testing::ExitedWithCode(0), "");
}

// The stage's art stays "loading" until the made-up clock reaches this.
uint64_t art_ready_ms = 0;
// platform_clock follows the fake clock in these tests, so the art counts as loading until the
// clock passes art_ready_ms.
bool art_loading() { return platform_clock.ticks_ms() < art_ready_ms; }

TEST_F(Pads, TheArtWaitHoldsUntilTheArtIsThereButNoLongerThanAMinute) {
    fake_clock::Use clock{0};
    testing::internal::CaptureStderr();
    art_ready_ms = 500;
    pad_wait_for_art(art_loading);
    // The wait ends less than 20 ms after the art is ready.
    EXPECT_GE(platform_clock.ticks_ms(), 500u);
    EXPECT_LT(platform_clock.ticks_ms(), 520u);
    EXPECT_FLOAT_EQ(osd_loading_fade, 1.0f) << "(500 - 200) / 250, capped at 1";

    fake_clock::now = 0;
    // Art that never gets ready makes the wait give up at 60,000 ms.
    art_ready_ms = ~0ull;
    pad_wait_for_art(art_loading);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(platform_clock.ticks_ms(), 60000u);
    EXPECT_LT(platform_clock.ticks_ms(), 60020u);
    // The wait reports its progress on stderr, and these lines are matched only by their start.
    EXPECT_NE(err.find("[hd] waited 5"), std::string::npos) << err;
    EXPECT_NE(err.find("[hd] waited 600"), std::string::npos) << err;
}

// The hook a layer above sets runs on every pass of the wait, on the
// wait's clock, and never when no art is loading.
std::vector<uint64_t> pass_times;
// Records the clock time of each pass of the wait.
void note_pass() { pass_times.push_back(platform_clock.ticks_ms()); }

TEST_F(Pads, TheArtWaitCallsItsPassHookThroughoutTheWait) {
    fake_clock::Use clock{0};
    pad_art_wait_pass = note_pass;
    testing::internal::CaptureStderr();
    pass_times.clear();
    art_ready_ms = 0;
    // When the art is already there, the wait makes no pass, so the hook never runs.
    pad_wait_for_art(art_loading);
    EXPECT_TRUE(pass_times.empty());

    art_ready_ms = 6000;
    pad_wait_for_art(art_loading);
    testing::internal::GetCapturedStderr();
    // The hook is global, so it is cleared before any later wait can call it.
    pad_art_wait_pass = nullptr;
    ASSERT_FALSE(pass_times.empty());
    // Passes run from the first 20 ms up to the end at 6,000 ms, never more than 20 ms apart.
    EXPECT_LT(pass_times.front(), 20u);
    EXPECT_GE(pass_times.back(), 5980u);
    for (size_t i = 1; i < pass_times.size(); ++i)
        EXPECT_LE(pass_times[i] - pass_times[i - 1], 20u) << "pass " << i;
}

TEST_F(Pads, ClosingTheWindowDuringTheArtWaitEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The close is queued before the wait starts, so the wait's own event handling has to end the
    // program with 0.
    EXPECT_EXIT(
        {
            fake_clock::Use clock{0};
            art_ready_ms = ~0ull;
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            pad_wait_for_art(art_loading);
        },
        testing::ExitedWithCode(0), "");
}

// A layer above hears of every quit before the program ends: Esc, a closed
// window, and a closed window or a quit signal the run noted while the game
// waits for art.
void say_farewell() { std::fputs("farewell from the layer above\n", stderr); }

// Each case runs in its own child process. The child sets pad_before_quit, and the expected stderr
// text shows the hook ran before the exit with code 0.
TEST_F(Pads, EveryQuitCallsTheQuitHookFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Quit { escape, closed_window, signal };
    struct Case {
        const char* name;
        Quit quit;
        bool art_wait;   // while the stage's art loads
    };
    const Case cases[] = {{"Esc", Quit::escape, false},
                          {"closed window", Quit::closed_window, false},
                          {"closed during the art wait", Quit::closed_window, true},
                          {"SIGTERM during the art wait", Quit::signal, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                pad_before_quit = say_farewell;
                if (c.quit == Quit::escape) {
                    key(SDL_SCANCODE_ESCAPE);
                } else if (c.quit == Quit::closed_window) {
                    SDL_Event e{};
                    e.type = SDL_QUIT;
                    SDL_PushEvent(&e);
                } else {
                    // Handlers must be installed before raise; under SIGTERM's default action the
                    // child would die by the signal instead of exiting with 0.
                    quit_signals_catch();
                    raise(SIGTERM);
                }
                if (c.art_wait) {
                    fake_clock::Use clock{0};
                    art_ready_ms = ~0ull;
                    // The signal is noted and acted on inside the art wait, which here never
                    // finishes on its own.
                    pad_wait_for_art(art_loading);
                } else {
                    poll();
                }
            },
            testing::ExitedWithCode(0), "farewell from the layer above");
    }
}

TEST_F(Pads, TheMessageBoxFallsBackToStderr) {
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    host_message_box("the ROM was refused");
    std::string err = testing::internal::GetCapturedStderr();
    // DISPLAY is restored only if it was set before, so a run without a display stays without one.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(err.find("[native] the ROM was refused\n"), std::string::npos) << err;
}

}  // namespace
