// The rollback driver's tick cycle: admission of each tick (the driver's
// whole per-pass work, then the rows of the tick, the snapshot and the
// publication), the after-tick step that records and sends the tick's
// digest, and the quiesce that lets a limited run end with every seat's
// episode ledger balanced and the corrections it owed replayed.

#include <cstring>

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

bool quiescing(const RbDriver* d) { return d->quiesce.state != RB_QUIESCE_NONE; }

int peer_count(const RbDriver* d) { return __builtin_popcount(rb_peer_mask(d)); }

// FORCE_MISPREDICT: every Nth remote row (counted once per seat and tick)
// is invented and corrupted, unless lockstep forbids inventing.
void count_forced_mispredict(RbDriver* d, int seat) {
    const int32_t n = d->settings.force_mispredict;
    if (n <= 0 || !d->boot_done || quiescing(d)) return;
    if (d->forced_last_tick[seat] == d->sim + 1) return;  // ticks are kept plus one: 0 is "none"
    d->forced_last_tick[seat] = d->sim + 1;
    ++d->forced_count;
    if (d->forced_count % static_cast<uint32_t>(n) != 0) return;
    d->forced_seat = seat;
    rb_log(d, "rbe: forced late row slot=%d sim=%u (invent + corrupt)\n", seat, d->sim);
    if (rb_lockstep_active(d)) {
        rb_log(d, "rbe: injected mispredict cancelled slot=%d sim=%u — lockstep forbids invent\n", seat, d->sim);
        d->forced_seat = -1;
    }
}

// The row of our own seat for the tick being admitted.
void local_row(RbDriver* d, RnetSession* session, uint32_t wire, RbRow* out) {
    RnetRow row;
    const int seat = static_cast<int>(d->seat);
    if (rnet_get_row(session, seat, wire, &row)) {
        rb_decode_row(d, seat, d->sim, &row, out);
        if (d->callbacks.observe_sample) d->callbacks.observe_sample(d->callbacks.context, seat, d->sim, &row);
    } else {
        std::memset(out, 0, sizeof *out);
        d->callbacks.neutral_row(d->callbacks.context, seat, out);
        out->tick = d->sim;
        out->predicted = 0;
        out->present = 1;
    }
}

// The rows of every seat for `sim`: false when a remote row must be waited
// for.  `predicted` tells whether one was invented.
bool gather_live_rows(RbDriver* d, RnetSession* session, uint32_t wire, const RnetSessionStats& stats,
                      bool* predicted) {
    *predicted = false;
    const bool several = peer_count(d) > 1;
    for (int s = 0; s < d->seats; ++s) {
        RbRow row{};
        if (static_cast<uint32_t>(s) == d->seat) {
            local_row(d, session, wire, &row);
            rbe_history_put(&d->history, s, &row);
            d->rows[s] = row;
            continue;
        }
        count_forced_mispredict(d, s);
        const bool forced = d->forced_seat == s;
        RnetRow wire_row;
        if (!forced && rnet_get_remote_row(session, s, wire, &wire_row)) {
            rb_decode_row(d, s, d->sim, &wire_row, &row);
            if (d->callbacks.observe_sample) d->callbacks.observe_sample(d->callbacks.context, s, d->sim, &wire_row);
            rbe_history_put(&d->history, s, &row);
            d->rows[s] = row;
            rbe_note_arrival();
            continue;
        }
        RnetSessionStats own = stats;
        if (several) {
            uint32_t tip = 0;
            if (rnet_peer_tip(session, s, &tip)) {
                own.remote_tip = tip;
                own.tip_lead = static_cast<int32_t>(tip - own.session_tick);
            }
        }
        const char* reason = nullptr;
        if (rbe_gate_missing_row(s, d->sim, wire, &own, d->settings.prediction, &reason)) return false;
        rbe_history_predict(&d->history, s, d->sim, &row);
        if (forced) {
            row.buttons ^= d->config.mispredict_mask ? d->config.mispredict_mask : 64;
            d->forced_seat = -1;
        }
        if (d->callbacks.sanitize_row) d->callbacks.sanitize_row(d->callbacks.context, s, &row);
        rbe_history_put(&d->history, s, &row);
        d->rows[s] = row;
        *predicted = true;
    }
    return true;
}

// What a drain still waits for before this seat promises to open no more
// episodes (`promising`), and before it ends: a correction it owes (one a
// cooldown held back when the drain began, say) is replayed first, and a
// divergence it knows of waits for the chains to agree through its tick or
// for the episode that repairs it.  Ending sooner would leave the seats on
// different states, or count a fork as a desync while its repair was on its
// way.  Only while the session runs with its peers, and for at most two
// episode time-outs after the request: what is still open then stays so.
bool drain_waits_for_repair(const RbDriver* d, uint32_t now, bool promising) {
    const uint32_t window = 2 * d->settings.episode_timeout_ms;
    if (now - d->quiesce.request_ms >= window) return false;
    if (promising && rb_owed_count(d) > 0) return true;
    return rnet_rb_desyncs(d) > 0;
}

// One quiesce step; `markers` sends our QUIESCE markers.
void quiesce_step(RbDriver* d, bool markers) {
    RbQuiesce& q = d->quiesce;
    if (q.state != RB_QUIESCE_REQUESTED) return;
    const uint32_t now = rb_now(d);
    const uint32_t peers = rb_peer_mask(d);
    if (now - q.request_ms > 10000) {
        q.state = RB_QUIESCE_TIMED_OUT;
        rb_log(d,
               "RB quiesce TIMED OUT after %u ms at sim=%u — stage=%s, peer markers held %x of %x, acknowledged %x. "
               "The episode ledger is NOT guaranteed to balance: a peer vanished, predates the marker, or an "
               "episode never resolved.\n",
               now - q.request_ms, d->sim, rb_stage_name(d->stage), q.held_mask, peers, q.acked_mask);
        return;
    }
    if (d->stage != RB_STAGE_IDLE || d->deferred.pending) return;
    if (!q.promised && markers && drain_waits_for_repair(d, now, true)) {
        if (!q.repair_noted)
            rb_log(d, "RB drain: repairs first at sim=%u — %u corrections owed, %u divergences open; no promise to "
                      "the peers before they are replayed\n",
                   d->sim, rb_owed_count(d), rnet_rb_desyncs(d));
        q.repair_noted = 1;
        return;
    }
    q.promised = 1;
    RnetSession* session = rb_session(d);
    const bool all_held = (q.held_mask & peers) == peers;
    if (markers && (!q.marker_sent || now - q.marker_sent_ms >= 50)) {
        rnet_send_rb_sync(session, 0, all_held ? 1 : 0, d->sim, 0, static_cast<uint8_t>(d->seat), RB_OP_QUIESCE, 0);
        q.marker_sent = 1;
        q.marker_sent_ms = now;
    }
    if (!all_held) return;
    if (!q.all_held_ms) q.all_held_ms = rnet_stamp(now);
    if (markers) {
        if ((q.acked_mask & peers) != peers && now - q.all_held_ms < 500) return;
        if (drain_waits_for_repair(d, now, false)) return;
        rnet_send_rb_sync(session, 0, 1, d->sim, 0, static_cast<uint8_t>(d->seat), RB_OP_QUIESCE, 0);
    }
    q.state = RB_QUIESCE_DONE;
    rb_log(d,
           "RB quiesced at sim=%u after %u ms (requested at sim=%u: %s) — no episode open here and every peer has "
           "promised to open none. Opened here: %u as initiator, %u as follower; corrections not opened while "
           "draining: %u; still owed: %u; peers acknowledged %x of %x; follows that waited for their load tick: %u, "
           "that took it at our tip: %u; POSTs re-sent: %u, BEGINs re-sent: %u\n",
           d->sim, now - q.request_ms, q.sim_at_request, q.reason ? q.reason : "host request",
           d->episodes_initiated, d->episodes_followed, q.corrections_not_opened, rb_owed_count(d),
           q.acked_mask & peers, peers, d->follows_waited, d->follows_at_tip, d->post_resends, d->begin_resends);
}

// A deferred follow is taken once our tick reaches its load tick, or
// refused when it waited too long.
void deferred_follow_step(RbDriver* d) {
    RbDeferredFollow& f = d->deferred;
    if (!f.pending) return;
    if (d->stage == RB_STAGE_IDLE && d->sim >= f.load) {
        f.pending = 0;
        rb_begin_episode(d, f.mismatch, f.seat, 0, f.load, f.target, f.epoch, f.flags);
        return;
    }
    const uint32_t waited = rb_now(d) - f.start_ms;
    if (waited <= d->settings.episode_timeout_ms / 2) return;
    f.pending = 0;
    rb_log(d,
           "RB follow refused epoch=%u span=%u..%u — our sim=%u did not reach the load tick within %u ms; NACK at "
           "frontier=%u\n",
           f.epoch, f.load, f.target, d->sim, waited, rbe_watermark(d->core));
    rb_nack_at_watermark(d, f.epoch, f.mismatch, f.load, f.seat);
}

// A correction owed so long that running on would put it out of every
// seat's reach holds the live game until an episode replays it (a tip-hold
// gives way to it); the match waits instead of splitting.  So does a fork
// of the digest chains with a peer that no repair episode has mended by
// that age: once the snapshot rings move past it, no episode can.  When
// nothing has mended it after four episode time-outs, the peers cannot or
// will not follow any more (they left, or their states already differ):
// this seat has split from them for good and refuses the match.
bool hold_for_correction(RbDriver* d) {
    uint32_t tick = 0;
    int32_t seat = -1;
    const bool correction = rb_correction_due(d, &tick, &seat);
    if (!correction && !rb_fork_due(d, &tick, &seat)) {
        d->held_for_tick = 0;
        return false;
    }
    const uint32_t now = rb_now(d);
    if (d->held_for_tick != tick + 1) {
        d->held_for_tick = tick + 1;
        d->held_since_ms = rnet_stamp(now);
        if (correction)
            rb_log(d, "RB live tick held at sim=%u — the correction owed at tick=%u slot=%d is %u ticks old; it is "
                      "replayed before the game moves on\n",
                   d->sim, tick, seat, d->sim - tick);
        else
            rb_log(d, "RB live tick held at sim=%u — the chain fork with seat %d at tick=%u is %u ticks old; it is "
                      "repaired before the game moves on\n",
                   d->sim, seat, tick, d->sim - tick);
    } else if (now - d->held_since_ms > 4 * d->settings.episode_timeout_ms) {
        if (correction) {
            rb_log(d, "RB correction at tick=%u slot=%d not replayed after %u ms of waiting — the peers no longer "
                      "follow an episode that reaches it\n",
                   tick, seat, now - d->held_since_ms);
        } else {
            rb_log(d, "RB chain fork with seat %d at tick=%u not repaired after %u ms of waiting — the peers no "
                      "longer follow an episode that reaches it\n",
                   seat, tick, now - d->held_since_ms);
            rb_note_divergence(d, seat, tick);
        }
        rb_refuse(d, "desync_beyond_repair");
        return true;
    }
    if (d->stage == RB_STAGE_TIPHOLD) {
        d->stage_reason = correction ? "a correction is due" : "a chain fork is due";
        rb_release(d);
    }
    return true;
}

void start_quiesce(RbDriver* d, const char* reason) {
    RbQuiesce& q = d->quiesce;
    if (q.state != RB_QUIESCE_NONE) return;
    q.state = RB_QUIESCE_REQUESTED;
    q.request_ms = rb_now(d);
    q.sim_at_request = d->sim;
    q.reason = reason;
    d->forced_seat = -1;
    rb_log(d,
           "RB quiesce requested at sim=%u (%s) — stage=%s; no new episode or local tip-extend opens from here, open "
           "ones finish, peer BEGINs are still followed\n",
           d->sim, reason ? reason : "host request", rb_stage_name(d->stage));
}

}  // namespace

void rb_publish(RbDriver* d, uint32_t tick, int replay) {
    d->callbacks.publish(d->callbacks.context, tick, d->rows, static_cast<uint32_t>(d->seats), replay);
}

void rb_open_lockstep(RbDriver* d, const char* reason) {
    const uint32_t n = d->settings.lockstep_ticks;
    if (n == 0 || d->sim + n <= d->lockstep_end) return;
    d->lockstep_end = d->sim + n;
    rb_log(d, "RB lockstep for %u ticks (through %u) — %s\n", n, d->lockstep_end, reason);
}

void rb_note_divergence(RbDriver* d, int seat, uint32_t tick) {
    const uint32_t peers = rb_peer_mask(d);
    for (int s = 0; s < static_cast<int>(RBE_SEATS_MAX); ++s) {
        const uint32_t bit = 1u << s;
        if (!(peers & bit) || (seat >= 0 && s != seat)) continue;
        // The newest known tick: the chain passes it only once every
        // earlier one is passed too.
        if (!(d->divergence_mask & bit) || tick > d->divergence_tick[s]) d->divergence_tick[s] = tick;
        d->divergence_mask |= bit;
    }
}

void rb_settle_divergences(RbDriver* d) {
    for (int s = 0; s < static_cast<int>(RBE_SEATS_MAX); ++s)
        if ((d->divergence_mask & (1u << s)) && rbe_chain_confirmed_through(&d->chains[s], d->divergence_tick[s]))
            d->divergence_mask &= ~(1u << s);
}

void rb_note_quiesce_marker(RbDriver* d, int sender, uint32_t argument, uint32_t their_sim) {
    const uint32_t bit = rb_sender_bit(d, sender);
    if (!bit) return;
    RbQuiesce& q = d->quiesce;
    if (!(q.held_mask & bit))
        rb_log(d, "RB quiesce: seat %d will open no more episodes (its sim=%u, ours=%u)\n", sender, their_sim, d->sim);
    q.held_mask |= bit;
    if (argument == 1) q.acked_mask |= bit;
    start_quiesce(d, "the peer is draining");
}

int rnet_rb_admit(RbDriver* d) {
    if (!d || !d->started) return 0;
    RnetSession* session = rb_session(d);
    if (!session) return 0;
    if (d->stage == RB_STAGE_REPLAYING) return rb_replay_step(d);

    if (!rnet_session_running(session)) {
        if (d->quiesce.state == RB_QUIESCE_REQUESTED) {
            rb_process_inbox(d);
            quiesce_step(d, false);
        }
        return 0;
    }

    rb_process_inbox(d);
    rb_request_chain(d);
    deferred_follow_step(d);
    rb_modset_step(d);
    rb_send_identity(d);
    rb_check_corrections(d);
    rb_episode_step(d);
    const uint32_t peers = rb_peer_mask(d);
    const bool lone_peer_gone = __builtin_popcount(peers) == 1 && rnet_peer_gone(session, 0);
    quiesce_step(d, !lone_peer_gone);
    rb_chain_watch(d);

    if (d->stage == RB_STAGE_REPLAYING) return rb_replay_step(d);
    if (d->stage == RB_STAGE_SEALING || d->stage == RB_STAGE_VERIFYING) return 0;
    if (d->refusal) return 0;
    if (hold_for_correction(d)) return 0;

    // The pacing layer sees the lowest tip over the peers: a tick runs only
    // as far ahead as the slowest peer allows.
    RnetSessionStats stats;
    rnet_session_stats(session, &stats);
    if (peer_count(d) > 1) {
        bool any = false;
        uint32_t lowest = 0;
        for (int s = 0; s < 8; ++s) {
            uint32_t tip = 0;
            if (!(peers & (1u << s)) || !rnet_peer_tip(session, s, &tip)) continue;
            if (!any || tip < lowest) lowest = tip;
            any = true;
        }
        if (any) {
            stats.remote_tip = lowest;
            stats.tip_lead = static_cast<int32_t>(lowest - stats.session_tick);
        }
    }

    rbe_commit_delay();
    if (!d->primed_valid || d->primed_tick != d->sim) {
        rnet_prime_rows(session, d->sim);
        d->primed_tick = d->sim;
        d->primed_valid = 1;
    }
    const uint32_t wire = rbe_wire_tick(d->sim);
    if (rbe_pace_tick(d->sim, wire, &stats)) return 0;

    bool predicted = false;
    if (!gather_live_rows(d, session, wire, stats, &predicted)) return 0;
    rbe_after_admit(predicted);

    const uint32_t interval = d->settings.snap_interval;
    if (interval <= 1 || d->sim % interval == 0) d->callbacks.snap_save(d->callbacks.context, d->sim);
    rb_publish(d, d->sim, 0);
    d->admitted = 1;
    return 1;
}

void rnet_rb_after_tick(RbDriver* d) {
    if (!d || !d->started) return;
    const uint32_t admitted = d->admitted;
    d->admitted = 0;
    void* ctx = d->callbacks.context;

    if (admitted == 2) {
        if (d->stage != RB_STAGE_REPLAYING) return;
        rb_note_replay_digest(d, d->replay_cursor);
        ++d->replay_cursor;
        ++d->replayed_ticks;
        if (d->replay_cursor > d->episode.target) {
            rb_finish_replay(d);
            rb_enter_verifying(d);
        }
        return;
    }
    if (d->resim_open) return;

    uint32_t digest = d->callbacks.digest_master(ctx);
    if (d->sim == 0 && d->settings.force_boot_fork) {
        digest ^= RB_BOOT_FORK_MASK;
        rb_log(d, "rbe: forced boot fork — publishing %08x for tick 0\n", digest);
    }
    const uint32_t peers = rb_peer_mask(d);
    for (int s = 0; s < 8; ++s)
        if (peers & (1u << s)) rbe_chain_put_local(&d->chains[s], d->sim, digest);

    RnetSession* session = rb_session(d);
    if (session) {
        rnet_send_chain_digest(session, d->sim, digest);
        ++d->sim;
        rnet_note_tick(session, d->sim);
    } else {
        ++d->sim;
    }

    if (d->sim > 129) {
        const uint32_t t = d->sim - 129;
        RbOwed& owed = d->owed[t % RB_OWED_RING];
        if (owed.seat >= 0 && owed.tick == t) {
            rb_log(d,
                   "RB correction LOST tick=%u slot=%d — it aged out of the input history before any episode could "
                   "replay it. This peer ran that tick on input its owner never sent; unless the guest ignored that "
                   "input, the peers now differ.\n",
                   t, owed.seat);
            owed.seat = -1;
        }
    }
    if (d->lockstep_end != 0 && d->sim >= d->lockstep_end) {
        rb_log(d, "RB lockstep released at %u — predicting again\n", d->sim);
        d->lockstep_end = 0;
    }

    rb_send_identity(d);
    bool any = false;
    uint32_t lowest = 0;
    for (int s = 0; s < 8; ++s) {
        if (!(peers & (1u << s))) continue;
        rbe_chain_skip_gap(&d->chains[s]);
        const uint32_t w = rbe_chain_watermark(&d->chains[s]);
        if (!any || w < lowest) lowest = w;
        any = true;
    }
    rb_chain_watch(d);
    rb_settle_divergences(d);
    if (any) rbe_raise_watermark(d->core, lowest);
}

void rnet_rb_quiesce(RbDriver* d) {
    if (!d || !d->started) return;
    start_quiesce(d, nullptr);
}
