// Small helpers shared by every netplay layer.
#pragma once

#include <cstddef>

// A time kept where 0 means "none yet": a clock that reads 0 is stored as 1.
template <typename T>
constexpr T rnet_stamp(T ms) {
    return ms ? ms : 1;
}

// Copies `text` (null reads as empty) into `out` of `room` bytes, cut to fit
// and always terminated; nothing without room.
inline void rnet_copy_text(char* out, size_t room, const char* text) {
    if (!out || room == 0) return;
    size_t n = 0;
    for (; text && text[n] && n + 1 < room; ++n) out[n] = text[n];
    out[n] = 0;
}
