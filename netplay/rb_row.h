// The rollback engine's input row: one seat's input of one tick as the
// rollback driver keeps it, seals it into episodes and hands it to the host.
#pragma once

#include <cstdint>

struct RbRow {
    uint32_t tick;
    uint16_t buttons;   // button bits (the pad word's bits 0 to 11 in this program)
    int8_t axis_x;      // analog axes (0 in this program)
    int8_t axis_y;
    uint8_t predicted;  // 1 = made by prediction (or injected), not received
    uint8_t present;    // 1 = the row holds data
    uint8_t aux0;       // further per-row bytes, carried unchanged
    uint8_t aux1;
    uint8_t aux2;
};
