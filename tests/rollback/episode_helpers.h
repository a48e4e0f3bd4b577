// Driving one episode of a SoloSeat as its initiator, the test playing the
// peers (seat 1, and the others of a larger match): their seal rows,
// BASELINE and POST.
#pragma once

#include <cstdint>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/toy_match.h"

namespace rt {

// Opens an episode at `mismatch` (seat 1's row) as initiator: its epoch, 0
// when refused.
inline uint32_t open_episode(SoloSeat& s, uint32_t mismatch) {
    return rb_begin_episode(s.driver, mismatch, 1, 1, 0, 0, 0, 0) ? s.driver->episode.epoch : 0;
}

// Every peer's rows of the open span.
inline void answer_rows(SoloSeat& s) {
    const RbEpisode& e = s.driver->episode;
    for (int peer = 0; peer < s.seats_var; ++peer)
        if (static_cast<uint32_t>(peer) != s.seat_var)
            s.seal(peer, e.epoch, e.load, e.target, static_cast<uint8_t>(peer), 0, s.rows_of(peer, e.load, e.target));
}

// Every peer's POST, equal to ours.
inline void answer_post(SoloSeat& s) {
    const RbEpisode& e = s.driver->episode;
    for (int peer = 0; peer < s.seats_var; ++peer)
        if (static_cast<uint32_t>(peer) != s.seat_var) s.post(peer, e.epoch, e.target, s.driver->post_digest);
}

// Plays the peers until the open episode commits: whether it did.
inline bool run_to_commit(SoloSeat& s) {
    answer_rows(s);
    for (int i = 0; i < 20 && s.driver->stage != RB_STAGE_VERIFYING; ++i) s.pass();
    if (s.driver->stage != RB_STAGE_VERIFYING) return false;
    answer_post(s);
    for (int i = 0; i < 20 && s.driver->stage == RB_STAGE_VERIFYING; ++i) s.pass();
    return s.driver->stage == RB_STAGE_TIPHOLD;
}

}  // namespace rt
