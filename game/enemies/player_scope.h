// Extra players' contexts around a call: the routines that read or hurt
// player 3 or 4 do it inside that player's context (P34_Enter ...
// P34_Leave), but enter only when no other extra player's context is in,
// that is when P34State's active word is 0 or that player.
//
//   { ExtraPlayerScope scope(P34_PlayerOfObject(player));
//     call_routine(class_routine(player, kClassTakeDamage), ...); }
//
// Player numbers other than 3 and 4 (players 1 and 2, 0 for none) have no
// context and enter nothing.  The scope leaves on every path out.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/frame_data.h"
#include "runtime/mem_helpers.h"

// P34State's active word: the extra player whose context is in, else 0.
inline uint16_t p34_active_player() { return static_cast<uint16_t>(zn::load16(zn::host(kP34SpriteListSel))); }

class ExtraPlayerScope {
public:
    explicit ExtraPlayerScope(uint32_t n) {
        const uint16_t active = p34_active_player();
        if ((n == 3 || n == 4) && (active == 0 || active == n)) {
            entered_ = static_cast<int>(n);
            P34_Enter(entered_);
        }
    }
    ~ExtraPlayerScope() {
        if (entered_) P34_Leave(entered_);
    }
    ExtraPlayerScope(const ExtraPlayerScope&) = delete;
    ExtraPlayerScope& operator=(const ExtraPlayerScope&) = delete;

    bool entered() const { return entered_ != 0; }

private:
    int entered_ = 0;
};
