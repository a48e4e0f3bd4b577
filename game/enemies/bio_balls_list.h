// The shared ball list of the BioBalls owners and its sine table, as the
// owner's routines and the arrangements read them.
#pragma once

#include <cstdint>

#include "game/enemies/bio_calls.h"

namespace bio {

inline uint8_t* chain(const uint8_t* owner) { return zn::load_ptr(owner + kBallsChain); }
inline int16_t ball_count(const uint8_t* list) { return s16(list + kBallsCount); }
inline uint8_t* ball(uint8_t* list, int32_t i) { return list + kBallsFirst + kBallBytes * i; }
// x and y both negative: the ball is unset and ends the chain.
inline bool unset(const uint8_t* b) { return s16(b + kBallX) < 0 && s16(b + kBallY) < 0; }
inline void put_ball(uint8_t* b, int32_t x, int32_t y) {
    put16(b + kBallX, x);
    put16(b + kBallY, y);
}

// The owner's pixel point.

inline uint16_t mode(const uint8_t* owner) { return zn::load16(owner + kBallsMode); }
inline void set_mode(uint8_t* owner, uint16_t bits) { zn::or16(owner + kBallsMode, bits); }
inline void clear_mode(uint8_t* owner, uint16_t bits) { zn::and16(owner + kBallsMode, static_cast<uint16_t>(~bits)); }

inline int16_t clamp_step(int32_t d) {
    return static_cast<int16_t>(d < -kBallStep ? -kBallStep : d > kBallStep ? kBallStep : d);
}

// S(a) for an angle in 256ths of a turn, 16.16: the table holds the first
// half turn.
inline int32_t sine(uint32_t a) {
    const int32_t v = s32(g_BioBallsSine + 4 * (a & 127));
    return (a & 128) ? -v : v;
}
inline int32_t cosine(uint32_t a) { return sine(a + 64); }

// The path and layout tables: 8-byte entries, ended by an x of 1000 or more.
inline bool table_end(const uint8_t* p) { return s16(p) >= kPathEnd; }

}  // namespace bio
