// The module kit: scopes that undo on every path out.
//
// Extra players' contexts.  Players 3 and 4 run the game's player-2 code
// with their own copies of player 2's variables swapped in (P34_Enter ...
// P34_Leave, extensions/players34.h).  Two rules decide whether a piece of
// code enters a context, one scope for each:
//
//   ExtraPlayerScope scope(P34_PlayerOfObject(player));
//     The game's routines that read or hurt a player: enter player n's
//     context (n 3 or 4) only when no extra player's context is in, or n's
//     own is (then it nests); otherwise run in the context that is in.
//
//   PlayerContextScope scope(P34_PlayerOfObject(owner));
//     The engine's dispatch of an owner's routines (timers, draw list, hit
//     routines) and the engine's own player-n code: enter the context of
//     any nonzero player number (0: none, nothing entered).  Another extra
//     player's context being in is then a fault that P34_Enter reports.
//
// ExtraPlayerScope takes any player number: players 1 and 2 (and 0 for
// none) have no context and enter nothing.
//
// Stack records.  A record the cartridge builds on its stack (a placement
// handed to a spawn slot, a temporary sprite record, a routine's contact
// list) is carved below A7 so that the routines it is handed to see a game
// address they can store and pass on; the bytes stay in work RAM after the
// scope, as the cartridge's frame leaves them.
//
//   StackRecord placement(16);
//   zn::store16(placement.host() + 6, lifetime);
//   spawn_object(cls, x, y, placement.host());
#pragma once

#include <cstdint>
#include <type_traits>

#include "extensions/players34.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_data.h"
#include "runner/options/options.h"
#include "runtime/cpu_context.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace kit {

// P34State's active word: the extra player whose context is in, else 0.
inline uint16_t p34_active_player() { return static_cast<uint16_t>(zn::load16(zn::host(kP34SpriteListSel))); }

// Leaves the context it entered (if any) when it goes out of scope.
class ContextScopeBase {
public:
    ContextScopeBase(const ContextScopeBase&) = delete;
    ContextScopeBase& operator=(const ContextScopeBase&) = delete;
    ~ContextScopeBase() {
        if (entered_) P34_Leave(entered_);
    }
    bool entered() const { return entered_ != 0; }

protected:
    explicit ContextScopeBase(int n) : entered_(n) {
        if (entered_) P34_Enter(entered_);
    }

private:
    int entered_;
};

class ExtraPlayerScope : public ContextScopeBase {
public:
    explicit ExtraPlayerScope(uint32_t n) : ContextScopeBase(enters(n) ? static_cast<int>(n) : 0) {}

private:
    static bool enters(uint32_t n) {
        if (n != 3 && n != 4) return false;
        const uint16_t active = p34_active_player();
        return active == 0 || active == n;
    }
};

class PlayerContextScope : public ContextScopeBase {
public:
    explicit PlayerContextScope(uint32_t n) : ContextScopeBase(static_cast<int>(n)) {}
};

class StackRecord {
public:
    explicit StackRecord(uint32_t bytes) : saved_a7_(zn::a7_get()), address_(zn::a7_alloc(bytes)) {}
    ~StackRecord() { zn::a7_set(saved_a7_); }
    StackRecord(const StackRecord&) = delete;
    StackRecord& operator=(const StackRecord&) = delete;

    uint32_t address() const { return address_; }
    uint8_t* host() const { return zn::host(address_); }

private:
    uint32_t saved_a7_;
    uint32_t address_;
};

// The first player, in the order the game's loops over players take them
// (player 1, player 2, then the extra players 3 up to the option `players`,
// each looked at inside an ExtraPlayerScope), for which `test(record)`
// answers true; null when none does.  Players are given whatever their
// state: the test decides.  With a test that answers false it visits them all.
template <class Test>
uint8_t* first_player_where(Test test) {
    for (uint8_t* player : {g_Player1.host(), g_Player2.host()})
        if (test(player)) return player;
    for (int n = 3; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        uint8_t* player = P34_PlayerRecord(n);
        if (test(player)) return player;
    }
    return nullptr;
}

namespace detail {

// `visit` with the record, or with the record and the player's number.
template <class Visit>
void visit_player(Visit& visit, uint8_t* player, int number) {
    if constexpr (std::is_invocable_v<Visit&, uint8_t*, int>)
        visit(player, number);
    else
        visit(player);
}

}  // namespace detail

// Runs `visit` on every player in play (state bits 14-15 = 2), in the
// same order and scopes as first_player_where.  `visit` takes the record,
// or the record and the player's number (1 to 4).
template <class Visit>
void each_player_in_play(Visit visit) {
    int number = 0;
    first_player_where([&](uint8_t* player) {
        ++number;
        if (obj_in_play(player)) detail::visit_player(visit, player, number);
        return false;
    });
}

// The same walk over the players in play, with their records read
// directly: no extra player's context is entered, whichever is in.  For
// the game's loops that only look at the records themselves (positions,
// segments, sprite flags, draw nodes) and never at player 2's variables.
template <class Visit>
void each_player_in_play_directly(Visit visit) {
    for (int number = 1; number <= 2 || number <= opt_players; ++number) {
        uint8_t* player = P34_PlayerRecord(number);
        if (obj_in_play(player)) detail::visit_player(visit, player, number);
    }
}

// Whether a player in play passes `test`, in the same walk; the walk ends
// at the first that does.
template <class Test>
bool any_player_in_play(Test test) {
    return first_player_where([&](uint8_t* player) { return obj_in_play(player) && test(player); }) != nullptr;
}

}  // namespace kit
