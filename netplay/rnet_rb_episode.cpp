// Rollback episodes: opening one as initiator or following a peer's, the
// episode-control messages and what a seat does on receiving each, the
// sealing of our rows, and the early buffers that hold messages arriving
// before their BEGIN.

#include <cstring>

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

// An epoch packs the initiator's seat in its low three bits and the sequence above them. For
// example, epoch 26 is seat 2, sequence 3; rb_begin_episode builds it as (episodes_initiated + 1)
// * 8 | seat, so sequences start at 1.
uint32_t epoch_seat(uint32_t epoch) { return epoch & 7; }
uint32_t epoch_seq(uint32_t epoch) { return epoch >> 3; }

// Any stage other than IDLE counts as an open episode, including TIPHOLD.
bool episode_open(const RbDriver* d) { return d->stage != RB_STAGE_IDLE; }

uint32_t watermark(const RbDriver* d) { return rbe_watermark(d->core); }

// Returns 0 when the host reports no snapshot. It is used only in log lines.
uint32_t oldest_snapshot(const RbDriver* d) {
    uint32_t oldest = 0;
    if (!d->callbacks.snap_oldest(d->callbacks.context, &oldest)) return 0;
    return oldest;
}

// A message of an episode not open here is worth holding while its BEGIN
// may still come: a peer's epoch that we wait to follow or that is newer
// than every BEGIN seen from its seat.
bool still_relevant(const RbDriver* d, uint32_t epoch) {
    const uint32_t seat = epoch_seat(epoch);
    // Our own epochs are never held early: we opened them, so no BEGIN of theirs is awaited.
    if (seat == d->seat) return false;
    if (d->deferred.pending && d->deferred.epoch == epoch) return true;
    // Only a strictly newer sequence counts; an epoch whose BEGIN was already seen from that seat
    // is no longer awaited.
    return epoch_seq(epoch) > d->begin_seq_seen[seat];
}

// Whether a message of `epoch` belongs with the open episode rather than
// the early buffers.
bool belongs_open(const RbDriver* d, uint32_t epoch) {
    // Messages that are no longer relevant also take the open path, where callers drop them unless
    // they match the open epoch.
    return epoch_seat(epoch) == d->seat || (episode_open(d) && epoch == d->episode.epoch) ||
           !still_relevant(d, epoch);
}

bool begin_seen(const RbDriver* d, uint32_t epoch) {
    // Only the last 32 BEGIN epochs are remembered. A repeat older than that is treated as new,
    // and the sequence check in on_begin then refuses it.
    const uint32_t held = d->begin_ring_count < RB_BEGIN_RING ? d->begin_ring_count : RB_BEGIN_RING;
    for (uint32_t i = 0; i < held; ++i)
        if (d->begin_ring[i] == epoch) return true;
    return false;
}

void remember_begin(RbDriver* d, uint32_t epoch) {
    // Once 32 epochs are held, the ring overwrites the oldest entry.
    d->begin_ring[d->begin_ring_count % RB_BEGIN_RING] = epoch;
    ++d->begin_ring_count;
}

// Sends again every NACK we sent for `epoch`: whether any was.
bool resend_nacks(RbDriver* d, uint32_t epoch) {
    RnetSession* session = rb_session(d);
    // Only the last 16 NACKs are kept for resending.
    const uint32_t held = d->nack_count < RB_NACK_RING ? d->nack_count : RB_NACK_RING;
    bool any = false;
    for (uint32_t i = 0; i < held; ++i) {
        const RbNackSent& n = d->nacks[i];
        if (n.epoch != epoch) continue;
        rnet_send_rb_sync(session, n.epoch, n.mismatch, n.load, n.frontier, static_cast<uint8_t>(n.seat), RB_OP_NACK,
                          n.flags);
        any = true;
    }
    return any;
}

void send_begin(RbDriver* d, uint8_t flags) {
    const RbEpisode& e = d->episode;
    // The BEGIN carries the mismatch tick in the argument field and our target in the target
    // field.
    rnet_send_rb_sync(rb_session(d), e.epoch, e.mismatch, e.load, e.target, static_cast<uint8_t>(e.seat),
                      RB_OP_BEGIN, flags);
}

// The early buffers' entries of the epoch we now follow are taken; the
// others stay while still relevant.
void take_early(RbDriver* d) {
    const uint32_t epoch = d->episode.epoch;
    for (int s = 0; s < static_cast<int>(RBE_SEATS_MAX); ++s) {
        const uint32_t bit = 1u << s;
        if (d->early_post_mask & bit) {
            const RbEarlyPost& p = d->early_post[s];
            // A buffered POST of this epoch is adopted as though it had just arrived, and it
            // counts as the seat's answer.
            if (p.epoch == epoch) {
                d->early_post_mask &= ~bit;
                d->peer_post[s] = p.digest;
                d->peer_post_target[s] = p.target;
                d->post_mask |= bit;
                d->responded_mask |= bit;
                rb_log(d, "RB POST epoch=%u taken from the early buffer\n", epoch);
            } else if (!still_relevant(d, p.epoch)) {
                d->early_post_mask &= ~bit;
            }
        }
        if (d->early_baseline_mask & bit) {
            const RbEarlyBaseline& b = d->early_baseline[s];
            // A buffered BASELINE is adopted only if its load tick matches too. A baseline of a
            // different load cannot be compared with ours.
            if (b.epoch == epoch && b.load == d->episode.load) {
                d->early_baseline_mask &= ~bit;
                std::memcpy(d->peer_baseline[s], b.digests, sizeof b.digests);
                d->baseline_mask |= bit;
                d->responded_mask |= bit;
                rb_log(d, "RB BASELINE epoch=%u taken from the early buffer\n", epoch);
            } else if (!still_relevant(d, b.epoch)) {
                d->early_baseline_mask &= ~bit;
            }
        }
    }
    uint32_t taken = 0, kept = 0;
    // The chunks are compacted in place, keeping their order. Chunks of the followed epoch are fed
    // to the core, stale ones are discarded, and those still relevant move down.
    for (uint32_t i = 0; i < d->early_chunk_count; ++i) {
        const RbEarlyChunk& c = d->early_chunks[i];
        if (c.epoch == epoch) {
            rbe_seal_chunk(d->core, c.epoch, c.load, c.target, c.seat, c.first_index, c.rows, c.count);
            ++taken;
        } else if (still_relevant(d, c.epoch)) {
            if (kept != i) d->early_chunks[kept] = c;
            ++kept;
        }
    }
    d->early_chunk_count = kept;
    if (taken) rb_log(d, "RB SEAL_ROWS epoch=%u: %u chunk(s) taken from the early buffer\n", epoch, taken);
}

void hold_early_chunk(RbDriver* d, uint32_t epoch, uint32_t load, uint32_t target, int seat, uint32_t first,
                      const RbRow* rows, uint32_t count) {
    // When the buffer is full, the oldest chunk (index 0) is dropped and the rest shift down one
    // slot to make room.
    if (d->early_chunk_count >= RB_EARLY_CHUNKS) {
        rb_log(d, "RB SEAL_ROWS epoch=%u held early, but the buffer is full (%u chunks) — the oldest (epoch=%u) is "
                  "dropped\n",
               epoch, d->early_chunk_count, d->early_chunks[0].epoch);
        std::memmove(d->early_chunks, d->early_chunks + 1, sizeof(RbEarlyChunk) * (RB_EARLY_CHUNKS - 1));
        d->early_chunk_count = RB_EARLY_CHUNKS - 1;
    }
    RbEarlyChunk& c = d->early_chunks[d->early_chunk_count++];
    c.epoch = epoch;
    c.load = load;
    c.target = target;
    c.first_index = first;
    c.seat = seat;
    // A chunk holds at most RNET_SEAL_ROWS_MAX rows; any extra rows are cut off.
    c.count = count > static_cast<uint32_t>(RNET_SEAL_ROWS_MAX) ? RNET_SEAL_ROWS_MAX : count;
    std::memcpy(c.rows, rows, sizeof(RbRow) * c.count);
}

// A tip-extending BEGIN of a peer.
void on_tip_extend_begin(RbDriver* d, int sender, uint32_t epoch, uint32_t tick, uint32_t load, uint32_t target,
                         int32_t seat) {
    const bool ours = episode_open(d) && d->episode.epoch == epoch;
    // A tip-extend is applied only to the same epoch and only once replay is done (VERIFYING or
    // TIPHOLD). The new tip is the larger of the peer's tick and target.
    if (ours && (d->stage == RB_STAGE_VERIFYING || d->stage == RB_STAGE_TIPHOLD)) {
        if (!rb_tip_extend(d, tick > target ? tick : target, seat, false))
            rb_abort(d, 0, "cannot follow peer tip-extend");
        return;
    }
    RbDeferredFollow& f = d->deferred;
    // A deferred follow of this epoch just adopts the larger target, and is followed with it
    // later.
    if (f.pending && f.epoch == epoch && target > f.target) {
        rb_log(d, "RB follow deferred epoch=%u tip-extended %u→%u while we wait for load=%u\n", epoch, f.target,
               target, f.load);
        f.target = target;
        return;
    }
    (void)sender;
    rb_log(d, "RB tip-extend declined epoch=%u target=%u — we are %s%s\n", epoch, target, rb_stage_name(d->stage),
           episode_open(d) && d->episode.epoch != epoch ? " on another epoch" : "");
    // Any other case is refused at our watermark. This NACK is sent directly and not recorded, so
    // resend_nacks never repeats it.
    rnet_send_rb_sync(rb_session(d), epoch, tick, load, watermark(d), static_cast<uint8_t>(seat), RB_OP_NACK, 0);
}

void on_begin(RbDriver* d, uint32_t epoch, uint32_t mismatch, uint32_t load, uint32_t target, int32_t seat,
              uint8_t flags) {
    // For a duplicate BEGIN, only the NACKs we sent for it are repeated. If we accepted it,
    // nothing was recorded and nothing is sent.
    if (begin_seen(d, epoch)) {
        resend_nacks(d, epoch);
        return;
    }
    remember_begin(d, epoch);
    const uint32_t w = epoch_seat(epoch), seq = epoch_seq(epoch);
    // BEGINs from one seat must arrive in sequence order. An older one arriving after a newer one
    // is refused.
    if (seq > d->begin_seq_seen[w]) {
        d->begin_seq_seen[w] = seq;
    } else if (seq < d->begin_seq_seen[w]) {
        rb_log(d, "RB follow refused epoch=%u — it arrived after a newer BEGIN from seat %u; NACK at frontier=%u\n",
               epoch, w, watermark(d));
        rb_nack_at_watermark(d, epoch, mismatch, load, seat);
        return;
    }
    if (episode_open(d)) {
        const uint32_t ours = d->episode.epoch;
        const uint32_t y = epoch_seat(ours);
        // Lower seats win. We keep our episode against a BEGIN from a higher seat, or from the
        // same seat when its sequence is not newer. For example, while following epoch 10 (seat 2,
        // sequence 1), epoch 17 (seat 1) makes us yield, and epoch 18 (seat 2, sequence 2) means
        // seat 2 has moved on.
        if (w >= y && (d->we_initiated || w != y || epoch_seq(ours) >= seq)) {
            rb_log(d, "RB follow refused epoch=%u — busy in %s (ours epoch=%u); NACK at frontier=%u\n", epoch,
                   rb_stage_name(d->stage), ours, watermark(d));
            rb_nack_at_watermark(d, epoch, mismatch, load, seat);
            return;
        }
        if (w == y) {
            rb_log(d, "RB follow released epoch=%u in %s — seat %d has opened epoch=%u, so it is over there\n", ours,
                   rb_stage_name(d->stage), static_cast<int>(w), epoch);
            d->stage_reason = "its initiator opened the next episode";
        } else {
            if (d->episode.follower)
                rb_log(d, "RB follow switched epoch=%u → epoch=%u — the lower seat's episode wins, and seat %d will "
                          "yield to it too\n",
                       ours, epoch, static_cast<int>(y));
            d->stage_reason = "yielded to a peer BEGIN";
        }
        rb_release(d);
    }
    RbDeferredFollow& f = d->deferred;
    if (f.pending) {
        if (f.epoch == epoch) return;
        const uint32_t fw = epoch_seat(f.epoch);
        // A deferred follow is kept by the same rule as an open episode: a BEGIN from a higher
        // seat, or a not-newer one from the same seat, is refused. Otherwise the deferred epoch is
        // NACKed and dropped.
        if (w > fw || (w == fw && seq <= epoch_seq(f.epoch))) {
            rb_log(d, "RB follow refused epoch=%u — busy waiting to follow epoch=%u (its seat is lower); NACK at "
                      "frontier=%u\n",
                   epoch, f.epoch, watermark(d));
            rb_nack_at_watermark(d, epoch, mismatch, load, seat);
            return;
        }
        rb_log(d, "RB follow refused epoch=%u span=%u..%u — superseded by epoch=%u before we reached its load tick; "
                  "NACK at frontier=%u\n",
               f.epoch, f.load, f.target, epoch, watermark(d));
        rb_nack_at_watermark(d, f.epoch, f.mismatch, f.load, f.seat);
        f.pending = 0;
    }
    // A follow is deferred only while idle, with a nonzero mismatch, and before sim reaches the
    // load tick, whose snapshot cannot exist yet. A zero mismatch falls through to
    // rb_begin_episode, which refuses it.
    if (d->sim < load && mismatch != 0 && d->stage == RB_STAGE_IDLE) {
        f.pending = 1;
        f.epoch = epoch;
        f.mismatch = mismatch;
        f.load = load;
        f.target = target;
        f.seat = seat;
        f.flags = flags;
        f.start_ms = rb_now(d);
        ++d->follows_waited;
        rb_log(d, "RB follow deferred epoch=%u span=%u..%u — our sim=%u has not reached the load tick; following "
                  "when it does\n",
               epoch, load, target, d->sim);
        return;
    }
    rb_begin_episode(d, mismatch, seat, 0, load, target, epoch, flags);
}

void on_abort(RbDriver* d, uint32_t epoch, uint32_t klass) {
    RbDeferredFollow& f = d->deferred;
    if (f.pending && f.epoch == epoch) {
        rb_log(d, "RB follow refused epoch=%u span=%u..%u — its initiator aborted it (class %u) before we reached its "
                  "load tick\n",
               epoch, f.load, f.target, klass);
        f.pending = 0;
        return;
    }
    if (!episode_open(d) || d->episode.epoch != epoch) return;
    rb_log(d, "RB episode dropped by peer epoch=%u load=%u target=%u class=%u (peer aborted)\n", epoch,
           d->episode.load, d->episode.target, klass);
    d->stage_reason = "peer aborted";
    rb_release(d);
    // An abort of nonzero class holds off our own episodes for RB_COOLDOWN_TICKS. Class 0 leaves
    // no cooldown. The cooldown only gates episodes we initiate, and a due correction or fork
    // overrides it.
    d->cooldown_tick = klass != 0 ? d->sim + RB_COOLDOWN_TICKS : d->sim;
}

// A peer refused our episode.  When it refused because it owes a
// correction before our load tick, it would refuse every episode of ours
// that starts where this one did, and while it waits for its own episode
// the seats that follow ours refuse that one: each seat's episode starves
// the other's.  Ours is opened again at once from the tick it owes, so that
// one replay carries both corrections.
void on_nack(RbDriver* d, int sender, uint32_t frontier, uint8_t flags) {
    const RbEpisode e = d->episode;
    // We widen only as initiator, only when the peer flagged an earlier debt, and only when its
    // owed tick (frontier + 1) is strictly before our load. With load 100, frontier 97 widens
    // (owed tick 98), while frontier 99 does not.
    const bool widen = d->we_initiated && (flags & RB_NACK_OWES_EARLIER) && frontier + 1 < e.load;
    // The episode was copied above, so its load and seat stay at hand after rb_abort. The
    // watermark is lowered to the peer's frontier before the abort.
    rbe_lower_watermark(d->core, frontier);
    rb_abort(d, 0, "peer NACK");
    if (!widen) return;
    rb_log(d, "RB episode widened: seat %d owes a correction at tick=%u, before our load=%u — opened again from it\n",
           sender, frontier + 1, e.load);
    rb_set_owed(d, frontier + 1, e.seat);
    // Clearing the cooldown and the retry throttles lets the widened correction open on the next
    // pass instead of waiting.
    d->cooldown_tick = d->sim;
    d->retry_hold_tick = 0;
    d->retry_ms = 0;
}

void on_chain_request(RbDriver* d, int sender, uint32_t tick, uint8_t seat) {
    // We answer only requests about our own seat, from a peer, for a tick we have already run.
    if (seat != d->seat || !rb_sender_bit(d, sender) || tick >= d->sim) return;
    const uint32_t peers = rb_peer_mask(d);
    if (!peers) return;
    uint32_t digest = 0;
    if (!rbe_chain_local(&d->chains[__builtin_ctz(peers)], tick, &digest)) return;
    rnet_send_chain_digest(rb_session(d), tick, digest);
}

void process_sync(RbDriver* d, RnetSession* session) {
    uint32_t epoch, argument, load, target;
    uint8_t seat_byte, op, flags;
    while (rnet_pop_rb_sync(session, &epoch, &argument, &load, &target, &seat_byte, &op, &flags)) {
        const int sender = rnet_last_sender(session);
        if (!rb_sender_bit(d, sender)) continue;  // not a peer of this match
        const int32_t seat = seat_byte;
        switch (op) {
        case RB_OP_NACK:
            if (episode_open(d) && d->episode.epoch == epoch) on_nack(d, sender, target, flags);
            break;
        case RB_OP_BEGIN:
            // An observer seat (seat >= seats) counts each episode but follows none.
            if (d->seat >= static_cast<uint32_t>(d->seats)) {
                ++d->episodes_observed;
                if (!(flags & RB_BEGIN_TIP_EXTEND))
                    rb_log(d, "RB observer ignores episode epoch=%u (seat %d) — lockstep, nothing to correct\n",
                           epoch, seat);
            } else if (flags & RB_BEGIN_TIP_EXTEND) {
                on_tip_extend_begin(d, sender, epoch, argument, load, target, seat);
            } else {
                on_begin(d, epoch, argument, load, target, seat, flags);
            }
            break;
        case RB_OP_ABORT:
            on_abort(d, epoch, argument);
            break;
        case RB_OP_COMMITTED:
            // COMMITTED counts only while we hold the tip of the same epoch. The episode is
            // released once every peer has committed.
            if (d->stage == RB_STAGE_TIPHOLD && d->episode.epoch == epoch) {
                d->committed_mask |= rb_sender_bit(d, sender);
                const uint32_t peers = rb_peer_mask(d);
                if ((d->committed_mask & peers) == peers) {
                    d->stage_reason = "every peer committed";
                    rb_release(d);
                }
            }
            break;
        case RB_OP_IDENTITY:
            rb_on_identity(d, sender, argument, load, target);
            break;
        case RB_OP_QUIESCE:
            rb_note_quiesce_marker(d, sender, argument, load);
            break;
        case RB_OP_CHAIN_REQUEST:
            on_chain_request(d, sender, argument, seat_byte);
            break;
        default:
            break;  // an operation this build does not know
        }
    }
}

void process_seal_rows(RbDriver* d, RnetSession* session) {
    uint32_t epoch, load, target, first;
    uint8_t seat_byte;
    RbRow rows[RNET_SEAL_ROWS_MAX];
    int count = 0;
    while (rnet_pop_rb_seal_rows(session, &epoch, &load, &target, &seat_byte, &first, rows, &count)) {
        const int sender = rnet_last_sender(session);
        const uint32_t bit = rb_sender_bit(d, sender);
        // The seat byte is range-checked before it indexes anything, and the count is clamped to
        // the buffer. Rows are sanitized before they are sealed or buffered, so early rows get the
        // same treatment.
        if (!bit || seat_byte >= RBE_SEATS_MAX) continue;
        const int seat = seat_byte;
        if (count < 0) count = 0;
        if (count > RNET_SEAL_ROWS_MAX) count = RNET_SEAL_ROWS_MAX;
        if (d->callbacks.sanitize_row)
            for (int i = 0; i < count; ++i) d->callbacks.sanitize_row(d->callbacks.context, seat, &rows[i]);
        if (episode_open(d) && d->episode.epoch == epoch) {
            rbe_seal_chunk(d->core, epoch, load, target, seat, first, rows, static_cast<uint32_t>(count));
            // Rows of an epoch that is neither open nor still relevant are dropped silently.
            d->responded_mask |= bit;
        } else if (still_relevant(d, epoch)) {
            hold_early_chunk(d, epoch, load, target, seat, first, rows, static_cast<uint32_t>(count));
        }
    }
}

// What the seats exchanged about one episode: answers, digests, masks.
void clear_exchange(RbDriver* d) {
    d->responded_mask = 0;
    d->post_digest = 0;
    d->post_mask = 0;
    d->committed_mask = 0;
    d->baseline_sent = 0;
    d->baseline_mask = 0;
    d->tip_extends = 0;
    // This clears only per-episode answers. Counters and the early buffers survive, so
    // rb_begin_episode can clear first and then take early messages.
    d->replay_digest_mask = 0;
}

}  // namespace

void rb_clear_episode_state(RbDriver* d) {
    clear_exchange(d);
    d->we_initiated = 0;
    std::memset(&d->episode, 0, sizeof d->episode);
    // Seat -1 marks no episode slot, as it does for owed entries.
    d->episode.seat = -1;
}

void rb_send_nack(RbDriver* d, uint32_t epoch, uint32_t mismatch, uint32_t load, uint32_t frontier, int32_t seat,
                  uint8_t flags) {
    // The NACK is recorded in a 16-entry ring so that a duplicate BEGIN can repeat it.
    d->nacks[d->nack_count % RB_NACK_RING] = RbNackSent{epoch, mismatch, load, frontier, seat, flags};
    ++d->nack_count;
    rnet_send_rb_sync(rb_session(d), epoch, mismatch, load, frontier, static_cast<uint8_t>(seat), RB_OP_NACK, flags);
}

void rb_nack_at_watermark(RbDriver* d, uint32_t epoch, uint32_t mismatch, uint32_t load, int32_t seat) {
    rb_send_nack(d, epoch, mismatch, load, watermark(d), seat);
}

void rb_send_seal_rows(RbDriver* d) {
    RnetSession* session = rb_session(d);
    // Only participating seats with an open seal send rows.
    if (!session || d->seat >= static_cast<uint32_t>(d->seats) || !rbe_is_open(d->core)) return;
    const RbEpisode& e = d->episode;
    RbRow rows[RNET_SEAL_ROWS_MAX];
    // Rows go out in chunks of RNET_SEAL_ROWS_MAX; with a chunk size of N they start at 0, N, 2N
    // and so on. Sending stops at the first copy that fails or copies nothing.
    for (uint32_t first = 0; first < rbe_seal_length(d->core); first += RNET_SEAL_ROWS_MAX) {
        uint32_t copied = 0;
        if (!rbe_copy_rows(d->core, static_cast<int>(d->seat), first, RNET_SEAL_ROWS_MAX, rows, &copied) || !copied)
            break;
        rnet_send_rb_seal_rows(session, e.epoch, e.load, e.target, static_cast<uint8_t>(d->seat), first, rows,
                               static_cast<int>(copied));
    }
    // The time is stamped even if nothing went out, which restarts the resend interval.
    d->seal_sent_ms = rb_now(d);
}

void rb_resend_begin(RbDriver* d) {
    if (!d->we_initiated || !rb_session(d)) return;
    const uint32_t peers = rb_peer_mask(d);
    // BEGIN is resent only by the initiator, and only until every peer has answered in any way:
    // rows, baseline, post or NACK handling.
    if ((d->responded_mask & peers) == peers) return;
    const uint32_t now = rb_now(d);
    // The resend interval is the smoothed round trip with a 50 ms floor. For example, a 30 ms
    // round trip gives 50 ms and a 120 ms one gives 120 ms.
    const uint32_t interval = d->rtt_ms > 50 ? d->rtt_ms : 50;
    if (now - d->begin_sent_ms < interval) return;
    send_begin(d, d->episode.short_span ? RB_BEGIN_SHORT_SPAN : 0);
    d->begin_sent_ms = now;
    ++d->begin_resends;
}

// Our seal rows go out again until every peer's POST of our target is held:
// a peer can only POST once it has sealed every seat's rows, and a lost
// chunk is otherwise never sent again.
void rb_resend_seal_rows(RbDriver* d) {
    const uint32_t peers = rb_peer_mask(d);
    uint32_t posted = 0;
    for (int s = 0; s < 8; ++s)
        if ((d->post_mask & (1u << s)) && d->peer_post_target[s] == d->episode.target) posted |= 1u << s;
    if ((posted & peers) == peers) return;
    const uint32_t interval = d->rtt_ms > 50 ? d->rtt_ms : 50;
    if (rb_now(d) - d->seal_sent_ms < interval) return;
    rb_send_seal_rows(d);
    ++d->seal_resends;
}

void rb_on_baseline(RbDriver* d, int sender, uint32_t epoch, uint32_t load, const uint32_t digests[4]) {
    const uint32_t bit = rb_sender_bit(d, sender);
    if (!bit) {
        rb_log(d, "RB BASELINE from seat %d ignored — that seat takes no part in this match\n", sender);
        return;
    }
    if (belongs_open(d, epoch)) {
        // A baseline of another epoch or load tick is dropped here, because belongs_open sent it
        // down this path as stale or our own.
        if (!episode_open(d) || d->episode.epoch != epoch || d->episode.load != load) return;
        std::memcpy(d->peer_baseline[sender], digests, sizeof d->peer_baseline[sender]);
        d->baseline_mask |= bit;
        d->responded_mask |= bit;
        rb_check_baseline(d);
        return;
    }
    // Each seat has one early slot, so a newer early baseline overwrites the older one.
    RbEarlyBaseline& b = d->early_baseline[sender];
    b.epoch = epoch;
    b.load = load;
    std::memcpy(b.digests, digests, sizeof b.digests);
    d->early_baseline_mask |= bit;
    rb_log(d, "RB BASELINE epoch=%u arrived before its BEGIN — held for it\n", epoch);
}

void rb_on_post(RbDriver* d, int sender, uint32_t epoch, uint32_t target, uint32_t digest) {
    const uint32_t bit = rb_sender_bit(d, sender);
    if (!bit) {
        rb_log(d, "RB POST from seat %d ignored — that seat takes no part in this match\n", sender);
        return;
    }
    if (belongs_open(d, epoch)) {
        if (!episode_open(d) || d->episode.epoch != epoch) return;
        // Only the first POST after verification starts is timed. The round trip smooths as one
        // quarter new and three quarters old, and samples over 1000 ms are ignored. For example,
        // rtt 80 and elapsed 120 give (120 + 240) / 4 = 90.
        if (d->stage == RB_STAGE_VERIFYING && !d->rtt_sampled) {
            d->rtt_sampled = 1;
            const uint32_t elapsed = rb_now(d) - d->verify_start_ms;
            if (elapsed <= 1000) d->rtt_ms = d->rtt_ms == 0 ? elapsed : (elapsed + 3 * d->rtt_ms) / 4;
        }
        d->peer_post[sender] = digest;
        d->peer_post_target[sender] = target;
        d->post_mask |= bit;
        d->responded_mask |= bit;
        return;
    }
    d->early_post[sender] = RbEarlyPost{epoch, target, digest};
    d->early_post_mask |= bit;
    rb_log(d, "RB POST epoch=%u arrived before its BEGIN — held for it\n", epoch);
}

void rb_process_inbox(RbDriver* d) {
    RnetSession* session = rb_session(d);
    if (!session) return;
    // Sync messages are handled first, so a BEGIN opens its episode before the rows, baselines and
    // posts from the same pass are sorted between the open episode and the early buffers.
    process_sync(d, session);
    process_seal_rows(d, session);

    uint32_t epoch, load, target, digest, fourth, digests[4];
    uint8_t flag;
    while (rnet_pop_rb_baseline(session, &epoch, &load, digests))
        rb_on_baseline(d, rnet_last_sender(session), epoch, load, digests);
    while (rnet_pop_rb_post(session, &epoch, &target, &digest, &fourth, &flag))
        rb_on_post(d, rnet_last_sender(session), epoch, target, digest);
    uint32_t mark;
    while (rnet_pop_rb_mark(session, &mark))
        if (rb_sender_bit(d, rnet_last_sender(session))) rbe_raise_watermark(d->core, mark);
    uint32_t tick;
    while (rnet_pop_chain_digest(session, &tick, &digest)) {
        const int sender = rnet_last_sender(session);
        if (rb_sender_bit(d, sender)) rbe_chain_put_peer(&d->chains[sender], tick, digest);
    }
}

int rb_begin_episode(RbDriver* d, uint32_t mismatch, int32_t seat, int initiator, uint32_t load, uint32_t target,
                     uint32_t epoch, uint8_t flags) {
    // Returns 1 once the episode is open and sealing, and 0 on any refusal. Only a follower's
    // refusals are logged here, or NACKed below.
    if (!d->core || d->stage != RB_STAGE_IDLE) {
        if (!initiator)
            rb_log(d, "RB follow refused epoch=%u — busy in %s when the BEGIN reached rb_begin_episode\n", epoch,
                   rb_stage_name(d->stage));
        return 0;
    }
    if (initiator) {
        // While in cooldown, an initiator opens nothing unless a correction or a fork is due.
        if (d->sim < d->cooldown_tick && !rb_correction_due(d, nullptr, nullptr) && !rb_fork_due(d, nullptr, nullptr))
            return 0;
        // After we promised to drain, no initiated episode opens. Each one skipped is counted.
        if (rb_drain_promised(d)) {
            ++d->quiesce.corrections_not_opened;
            rb_log(d, "RB drain: correction not opened mismatch=%u slot=%d — draining, so no new episode opens (%u so "
                      "far)\n",
                   mismatch, seat, d->quiesce.corrections_not_opened);
            return 0;
        }
    }
    if (mismatch == 0) {
        if (!initiator) rb_log(d, "RB follow refused epoch=%u — BEGIN carried no mismatch tick\n", epoch);
        return 0;
    }
    void* ctx = d->callbacks.context;
    if (!initiator) {
        // When a follower's load tick is our live tip and no snapshot exists, the current state is
        // that tick, so it is saved now; this is not done while a resim is open.
        if (!d->callbacks.snap_has(ctx, load) && load == d->sim && !d->resim_open && d->callbacks.snap_save(ctx, load)) {
            ++d->follows_at_tip;
            rb_log(d, "RB follow at our live tip epoch=%u load=%u — the load snapshot is the live state; taken now\n",
                   epoch, load);
        }
        if (!d->callbacks.snap_has(ctx, load)) {
            rb_log(d, "RB follow refused epoch=%u span=%u..%u — no snapshot at load tick (ring oldest=%u, our sim=%u)\n",
                   epoch, load, target, oldest_snapshot(d), d->sim);
            rb_nack_at_watermark(d, epoch, mismatch, load, seat);
            return 0;
        }
        uint32_t owed_tick = 0;
        int32_t owed_seat = -1;
        if (rb_oldest_owed(d, load, &owed_tick, &owed_seat)) {
            // The NACK's frontier is one before the owed tick, flagged so the initiator can widen
            // (see on_nack). For example, owing tick 98 gives frontier 97.
            const uint32_t frontier = owed_tick ? owed_tick - 1 : 0;
            rb_log(d, "RB follow refused epoch=%u span=%u..%u — we owe a correction at tick=%u slot=%d before it; NACK "
                      "at frontier=%u\n",
                   epoch, load, target, owed_tick, owed_seat, frontier);
            rb_send_nack(d, epoch, mismatch, load, frontier, seat, RB_NACK_OWES_EARLIER);
            return 0;
        }
        uint32_t missing = 0;
        // Our local rows must cover the span through the later of target and mismatch.
        if (!rb_have_local_rows(d, load, target > mismatch ? target : mismatch, &missing)) {
            rb_log(d, "RB follow refused epoch=%u span=%u..%u — no local row at tick=%u (our sim=%u); NACK at "
                      "frontier=%u\n",
                   epoch, load, target, missing, d->sim, watermark(d));
            rb_nack_at_watermark(d, epoch, mismatch, load, seat);
            return 0;
        }
    } else {
        // The initiator picks its own load tick. Its target is the later of the mismatch and the
        // last tick run. For example, with sim 120 and mismatch 110 the target is 119.
        if (!rb_find_load_snapshot(d, mismatch, &load)) {
            rb_log(d, "RB episode refused at mismatch=%u — no snapshot in reach (ring oldest=%u, confirmed through=%u, "
                      "fork_cap=%u)\n",
                   mismatch, oldest_snapshot(d), watermark(d), d->fork_cap);
            // The mispredict depth noted is how far back the mismatch lies from sim.
            rbe_note_mispredict(d->sim - mismatch);
            return 0;
        }
        const uint32_t last_run = d->sim ? d->sim - 1 : 0;
        target = mismatch > last_run ? mismatch : last_run;
    }
    // The span target - load + 1 must fit within RBE_SEAL_ROWS seal rows. A target below load
    // passes here and is left to the core.
    if (!(target < load || target - load < RBE_SEAL_ROWS)) {
        rb_log(d, "RB episode refused — span %u..%u exceeds the 64-row seal mask (fork_cap=%u)\n", load, target,
               d->fork_cap);
        return 0;
    }

    RbEpisode& e = d->episode;
    // The initiator mints a new epoch from its next sequence and its seat. For example, seat 1's
    // third episode is (2 + 1) * 8 | 1 = 25.
    if (initiator) epoch = ((d->episodes_initiated + 1) * 8) | (d->seat & 7);
    e.seat = seat;
    e.initiator = initiator ? 1 : 0;
    e.follower = initiator ? 0 : 1;
    e.epoch = epoch;
    e.mismatch = mismatch;
    e.load = load;
    e.target = target;
    // The initiator decides the short span and sends it as a flag, and the follower takes that
    // flag as given.
    e.short_span = initiator ? (rbe_short_span(load, target, watermark(d), rbe_window(d->core)) ? 1 : 0)
                             : (flags & RB_BEGIN_SHORT_SPAN ? 1 : 0);

    rbe_begin(d->core, &e);
    rbe_seal_span(d->core, load, target);
    // If the core did not open the seal, the episode is released and nothing is sent.
    if (!rbe_is_open(d->core)) {
        rb_log(d, "RB %s refused epoch=%u span=%u..%u slot=%d — engine would not seal the span\n",
               initiator ? "episode" : "follow", epoch, load, target, seat);
        rb_release(d);
        return 0;
    }

    RnetSession* session = rb_session(d);
    if (initiator && session) send_begin(d, e.short_span ? RB_BEGIN_SHORT_SPAN : 0);
    d->begin_sent_ms = rb_now(d);
    // The exchange is cleared after the BEGIN goes out but before take_early, so answers held in
    // the early buffers survive into the new episode.
    clear_exchange(d);
    // Both sides send their rows at once. A follower never sends BEGIN; its rows and its later
    // POST are its answer.
    rb_send_seal_rows(d);
    d->we_initiated = initiator ? 1 : 0;
    rb_set_stage(d, RB_STAGE_SEALING);
    ++d->episodes_opened;
    if (initiator) {
        ++d->episodes_initiated;
    } else {
        ++d->episodes_followed;
        take_early(d);
    }
    rb_log(d, "rbe: RESIM episode #%u %s slot=%d mismatch=%u load=%u target=%u (rewind %u frames, replay %u) "
              "epoch=%u\n",
           d->episodes_opened, initiator ? "initiator" : "follower", seat, mismatch, load, target,
           d->sim >= load ? d->sim - load : 0, target >= load ? target - load + 1 : 0, epoch);
    return 1;
}
