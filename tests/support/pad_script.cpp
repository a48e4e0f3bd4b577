/*
 * Turns scripted held buttons into the game's per-frame pad words: held_at finds the latest entry
 * at or before a frame, and press_pads derives Pressed, Released and the latch from the change.
 */
#include "tests/support/pad_script.h"

#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace zt {

PadScript& PadScript::hold(int n, int frame, uint16_t buttons) {
    entries_.push_back({n, frame, buttons});
    return *this;
}

uint16_t PadScript::held_at(int n, int frame) const {
    uint16_t held = 0;
    int from = -1;
    for (const Entry& e : entries_)
        if (e.player == n && e.frame <= frame && e.frame >= from) {
            held = e.buttons;
            from = e.frame;
        }
    return held;
}

void PadScript::apply(int frame) const {
    for (int n : {1, 2}) press_pads(n, held_at(n, frame));
}

void press_pads(int n, uint16_t now) {
    const bool one = n == 1;
    uint8_t* held = one ? g_Pad1Held : g_Pad2Held;
    // Read before the store below: 0x08 held, then 0x28, gives Pressed 0x20.
    const uint16_t before = zn::load16(held);
    const uint16_t pressed = now & ~before;
    zn::store16(one ? g_Pad1Pressed : g_Pad2Pressed, pressed);
    zn::store16(one ? g_Pad1Released : g_Pad2Released, before & ~now);
    zn::store16(held, now);
    uint8_t* latch = one ? g_Pad1Latch : g_Pad2Latch;
    zn::store16(latch, (zn::load16(latch) | pressed) & now);
}

}  // namespace zt
