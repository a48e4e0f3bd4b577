// Live input: the window's event pump with its hotkeys, the wait for a
// stage's HD art, the keyboard and up to four game controllers read into the
// four pad words of a frame.
#pragma once

#include <cstdint>

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

// One frame's pads, 1 = pressed.  Bits 12-15 are always 0.
enum PadBit : uint16_t {
    kPadUp = 1u << 0,
    kPadDown = 1u << 1,
    kPadLeft = 1u << 2,
    kPadRight = 1u << 3,
    kPadB = 1u << 4,
    kPadC = 1u << 5,
    kPadA = 1u << 6,
    kPadStart = 1u << 7,
    kPadX = 1u << 8,
    kPadY = 1u << 9,
    kPadZ = 1u << 10,
    kPadMode = 1u << 11,
};

struct PadWords {
    uint16_t pad[4];  // pads 1 to 4

    // Pad 1 in bits 0-15 ... pad 4 in bits 48-63.
    uint64_t packed() const {
        return uint64_t(pad[0]) | uint64_t(pad[1]) << 16 | uint64_t(pad[2]) << 32 |
               uint64_t(pad[3]) << 48;
    }
    static PadWords unpack(uint64_t v) {
        return {{uint16_t(v), uint16_t(v >> 16), uint16_t(v >> 32), uint16_t(v >> 48)}};
    }
};

// Controller slots 1 to 4 (index 0 to 3): slot n feeds pad n.
constexpr int kPadSlots = 4;
extern SDL_GameController* pad_slots[kPadSlots];

// Where pad 1's keyboard state comes from (SDL_GetKeyboardState by default;
// replaceable for tests).
extern const uint8_t* (*pad_keyboard_state)(int* key_count);

// Pumps events (hotkeys, hot-plug, device reset, display change), waits for
// pending HD art and reads keyboard and controllers.  Ends the process on
// Esc or a closed window (pad_quit).
void pad_poll_input(PadWords* out);
// One controller's pad word (0 for none).
uint16_t pad_from_controller(SDL_GameController* controller);
// Pad 1's bits from the keyboard state (indexed by SDL scancode).
uint16_t pad_from_keyboard(const uint8_t* keys, int key_count);
// Opens every controller present into free slots.
void pad_open_controllers();
// Opens a newly added controller into the first free slot.
void pad_controller_added(int device_index);
// Handles controller-added and controller-removed events; ignores others.
void pad_controller_event(const SDL_Event& event);
// The instance id in a slot (0-based), -1 when empty.
int pad_slot_instance(int slot);
// Closes and empties every slot.
void pad_close_controllers();
// Holds the game while `loading` says the stage's art is still loading: the
// last picture, then the loading screen; at most 60 s.  Calls
// `pad_art_wait_pass` (when set) on each pass of the wait.  A closed window
// or a quit signal the run noted (quit_signal_noted) ends the wait and the
// program (pad_quit).
void pad_wait_for_art(bool (*loading)());
// Called on each pass of the art wait (null: nothing): a layer above that
// must keep talking to others while the game is held sets it.  It runs
// inside a frame.
extern void (*pad_art_wait_pass)();
// Called as the window's quit (closed, Esc, pad_quit) begins, before the
// sound device closes (null: nothing): a layer above that must tell others
// it leaves sets it.  It may run inside a frame.
extern void (*pad_before_quit)();
// Ends the program as a closed window does: pad_before_quit, the audio
// device closed, SDL shut down, then the run's code (harness_exit_code: 0,
// or 2 when an output that finishes with the run failed, each finished
// first) and the exit work.  A quit signal ends a run, with a window or
// without, through it too.
[[noreturn]] void pad_quit();
