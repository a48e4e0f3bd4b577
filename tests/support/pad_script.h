// Scripted pads for the character kit: the buttons each player holds from
// a frame on, turned into the pad words of every frame as the game's pad
// update makes them (Pressed and Released from the change, the latch
// keeping presses while their button stays held).
//
//   zt::PadScript script;
//   script.hold(1, 0, kRight).hold(1, 40, kRight | kC).hold(1, 45, 0);
//   for (int frame = 0; frame < 600; ++frame) { script.apply(frame); ... }
#pragma once

#include <cstdint>
#include <vector>

namespace zt {

// The game's button bits (its default layout, Pad_InitMasks).
inline constexpr uint16_t kPadUp = 0x01, kPadDown = 0x02, kPadLeft = 0x04, kPadRight = 0x08;
inline constexpr uint16_t kPadB = 0x10, kPadC = 0x20, kPadA = 0x40;

class PadScript {
public:
    // Player n (1 or 2) holds `buttons` from `frame` on (until a later entry).
    PadScript& hold(int n, int frame, uint16_t buttons);
    // The buttons player n holds in a frame.
    uint16_t held_at(int n, int frame) const;
    // The pad words of players 1 and 2 for a frame, updated from the words
    // they hold now.
    void apply(int frame) const;

private:
    struct Entry {
        int player, frame;
        uint16_t buttons;
    };
    std::vector<Entry> entries_;
};

// The pad update of one frame for player n (1 or 2): the words it holds now.
void press_pads(int n, uint16_t held);

}  // namespace zt
