// How a seat finds that a rollback is due: a predicted remote row whose true
// row arrives later and differs (a correction, owed until an episode replays
// its tick), and the digest chains of the seats disagreeing past the
// confirmed watermark (the chain watch).  Also the request for chain
// digests that never arrived.

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

constexpr uint32_t kLostSpanMax = RBE_SEAL_ROWS;
constexpr int kChainRequestsPerPeer = 8;
constexpr uint32_t kDueRetryMs = 100;  // retries of a correction the live game waits for

bool owed_at(const RbDriver* d, uint32_t tick, int32_t* seat) {
    const RbOwed& o = d->owed[tick % RB_OWED_RING];
    if (o.seat < 0 || o.tick != tick) return false;
    if (seat) *seat = o.seat;
    return true;
}

void clear_owed_at(RbDriver* d, uint32_t tick) { d->owed[tick % RB_OWED_RING].seat = -1; }

uint32_t oldest_snapshot(const RbDriver* d) {
    uint32_t oldest = 0;
    return d->callbacks.snap_oldest(d->callbacks.context, &oldest) ? oldest : 0;
}

// How old an owed correction may grow before the live game waits for its
// replay: the span from its tick to our last tick must fit the seal rows
// and every seat's snapshot ring, and a peer runs up to the prediction
// depth and the input delay ahead of us (its ring reaches that much less
// far back from our view).
uint32_t due_age(const RbDriver* d) {
    uint32_t reach = d->config.snap_depth ? d->config.snap_depth * d->settings.snap_interval : RBE_SEAL_ROWS;
    if (reach > RBE_SEAL_ROWS) reach = RBE_SEAL_ROWS;
    const uint32_t ahead = static_cast<uint32_t>(d->settings.prediction) + rb_delay(d) + 2;
    return reach > ahead + 8 ? reach - ahead : 8;
}

// Step 1: a correction still owed is opened again, or declared lost when
// no episode can replay it any more.  True when it acted.  One that holds
// the live game is retried on a timer instead of after the cooldown, which
// counts ticks that do not come while the game waits.
bool retry_owed(RbDriver* d) {
    if (d->stage != RB_STAGE_IDLE || rb_drain_promised(d) || d->deferred.pending) return false;
    const bool due = rb_correction_due(d, nullptr, nullptr);
    const uint32_t now = rb_now(d);
    if (due ? d->retry_ms && now - d->retry_ms < kDueRetryMs : d->sim < d->cooldown_tick || d->sim < d->retry_hold_tick)
        return false;
    uint32_t t = 0;
    int32_t s = -1;
    if (!rb_oldest_owed(d, d->sim, &t, &s)) return false;
    uint32_t load = 0;
    if (rb_find_load_snapshot(d, t, &load)) {
        if (d->sim - t <= kLostSpanMax) {
            rb_log(d, "RB correction retried tick=%u slot=%d — the episode that should have applied it did not "
                      "commit\n",
                   t, s);
            if (!rb_begin_episode(d, t, s, 1, 0, 0, 0, 0)) {
                d->retry_hold_tick = d->sim + RB_COOLDOWN_TICKS;
                d->retry_ms = rnet_stamp(now);
            }
            return true;
        }
        rb_log(d, "RB correction LOST tick=%u slot=%d — replaying it now would re-run %u..%u, more than the %u-row "
                  "seal mask carries. This peer ran that tick on input its owner never sent; unless the guest ignored "
                  "that input, the peers now differ.\n",
               t, s, t, d->sim - 1, kLostSpanMax);
    } else {
        rb_log(d, "RB correction LOST tick=%u slot=%d — no snapshot reaches it any more (ring oldest=%u). This peer "
                  "ran that tick on input its owner never sent; unless the guest ignored that input, the peers now "
                  "differ.\n",
               t, s, oldest_snapshot(d));
    }
    clear_owed_at(d, t);
    return true;
}

// A real misprediction of seat s at tick t (its true row now stored).
void mispredicted(RbDriver* d, int s, uint32_t t, const RbRow& used, const RbRow& truth) {
    rbe_note_mispredict(d->sim - t);
    rb_set_owed(d, t, s);
    if (d->stage != RB_STAGE_IDLE) {
        const RbEpisode& e = d->episode;
        if (t >= e.load && t <= e.target) return;
        if (d->stage == RB_STAGE_TIPHOLD && rb_tip_extend(d, t, s, true)) return;
        const uint32_t n = ++d->late_unapplied[d->stage < 5 ? d->stage : 0];
        rb_log(d, "RB late wire UNAPPLIED stage=%s tick=%u slot=%d sim=%u span=%u..%u pub=%04x wire=%04x (n=%u)\n",
               rb_stage_name(d->stage), t, s, d->sim, e.load, e.target, used.buttons, truth.buttons, n);
        return;
    }
    if (d->sim < d->cooldown_tick) {
        rb_log(d, "RB correction deferred tick=%u slot=%d — cooldown until %u, re-opened after it\n", t, s,
               d->cooldown_tick);
        return;
    }
    if (d->deferred.pending) {
        rb_log(d, "RB correction deferred tick=%u slot=%d — following epoch=%u first, re-opened after it\n", t, s,
               d->deferred.epoch);
        return;
    }
    rb_begin_episode(d, t, s, 1, 0, 0, 0, 0);
}

// The newest tick of the chain that both sides reported, with both digests.
bool newest_common(const RbDigestChain& chain, uint32_t* tick, uint32_t* local, uint32_t* peer) {
    bool found = false;
    for (uint32_t i = 0; i < RBE_RING; ++i) {
        const RbChainEntry& l = chain.local[i];
        const RbChainEntry& p = chain.peer[i];
        if (!l.present || !p.present || l.tick != p.tick || (found && l.tick <= *tick)) continue;
        *tick = l.tick;
        *local = l.digest;
        *peer = p.digest;
        found = true;
    }
    return found;
}

// A fork with peer `s` at `tick` that no episode can reach any more (no
// snapshot at or before it, or a replay from there would not fit the seal
// rows) while the newest tick both sides reported still differs: the
// seats have split for good, and a rollback cannot bring them together.
// (A difference that has since gone, as when the game overwrote the one
// input it ran wrongly, is no split.)
bool split_beyond_repair(RbDriver* d, int s, uint32_t tick) {
    uint32_t load = 0;
    const bool reachable = rb_find_load_snapshot(d, tick, &load) && d->sim - load <= RBE_SEAL_ROWS;
    uint32_t newest = 0, local = 0, peer = 0;
    if (reachable || !newest_common(d->chains[s], &newest, &local, &peer) || local == peer) return false;
    rb_log(d, "RB split beyond repair from seat %d: its digests differ from tick=%u (snapshots from %u, sim=%u) "
              "through tick=%u (local=%08x peer=%08x) — no rollback can bring the seats together again\n",
           s, tick, oldest_snapshot(d), d->sim, newest, local, peer);
    return true;
}

// How long a chain disagreement may stand before it counts: long enough
// for the digests of a rollback the peer made to arrive.
uint32_t chain_settle_ms(const RbDriver* d) { return 2 * d->rtt_ms + 250 > 300 ? 2 * d->rtt_ms + 250 : 300; }

// Whether the disagreement the chain watch holds with peer `s` has stood
// for the settle time and was not asked about again within it.
bool reask_due(const RbDriver* d, int s, uint32_t now) {
    uint32_t tick = 0;
    if (!d->chain_fork_tick[s] || !rbe_chain_first_fork(&d->chains[s], &tick, nullptr, nullptr) ||
        tick != d->chain_fork_tick[s])
        return false;
    const uint32_t settle = chain_settle_ms(d);
    if (now - d->chain_fork_ms[s] < settle) return false;
    return !d->chain_reask_ms[s] || now - d->chain_reask_ms[s] >= settle;
}

}  // namespace

bool rb_oldest_owed(const RbDriver* d, uint32_t end, uint32_t* tick, int32_t* seat) {
    if (end > d->sim) end = d->sim;
    const uint32_t from = d->sim > RB_OWED_RING ? d->sim - RB_OWED_RING : 0;
    for (uint32_t t = from; t < end; ++t) {
        if (owed_at(d, t, seat)) {
            *tick = t;
            return true;
        }
    }
    return false;
}

bool rb_correction_due(const RbDriver* d, uint32_t* tick, int32_t* seat) {
    if (rb_drain_promised(d)) return false;
    uint32_t t = 0;
    int32_t s = -1;
    if (!rb_oldest_owed(d, d->sim, &t, &s) || d->sim - t < due_age(d)) return false;
    if (tick) *tick = t;
    if (seat) *seat = s;
    return true;
}

bool rb_fork_due(const RbDriver* d, uint32_t* tick, int32_t* seat) {
    if (rb_drain_promised(d)) return false;
    const uint32_t peers = rb_peer_mask(d);
    if (__builtin_popcount(peers) < 2) return false;
    bool found = false;
    uint32_t oldest = 0;
    int32_t oldest_seat = -1;
    for (int s = 0; s < static_cast<int>(RBE_SEATS_MAX); ++s) {
        uint32_t t = 0, local = 0, peer = 0;
        if (!(peers & (1u << s)) || !rbe_chain_first_fork(&d->chains[s], &t, &local, &peer)) continue;
        if (t >= d->sim || d->sim - t < due_age(d) || (found && t >= oldest)) continue;
        oldest = t;
        oldest_seat = s;
        found = true;
    }
    if (!found) return false;
    if (tick) *tick = oldest;
    if (seat) *seat = oldest_seat;
    return true;
}

void rb_set_owed(RbDriver* d, uint32_t tick, int32_t seat) {
    d->owed[tick % RB_OWED_RING] = RbOwed{tick, static_cast<int8_t>(seat)};
}

uint32_t rb_owed_count(const RbDriver* d) {
    uint32_t n = 0;
    const uint32_t from = d->sim > RB_OWED_RING ? d->sim - RB_OWED_RING : 0;
    for (uint32_t t = from; t < d->sim; ++t)
        if (owed_at(d, t, nullptr)) ++n;
    return n;
}

void rb_clear_owed(RbDriver* d, uint32_t first, uint32_t last) {
    if (last < first || last - first >= RB_OWED_RING) return;
    for (uint32_t t = first;; ++t) {
        if (owed_at(d, t, nullptr)) clear_owed_at(d, t);
        if (t == last) break;
    }
}

void rb_check_corrections(RbDriver* d) {
    RnetSession* session = rb_session(d);
    if (!session) return;
    if (retry_owed(d)) return;

    // From the first tick after what every peer's chain confirms: the
    // core's watermark also rises with a peer's commit (RB_MARK) over ticks
    // this seat may have run on predictions it never replayed.
    uint32_t first = 0;
    bool any = false;
    for (int s = 0; s < static_cast<int>(RBE_SEATS_MAX); ++s) {
        if (!(rb_peer_mask(d) & (1u << s))) continue;
        const RbDigestChain& chain = d->chains[s];
        const uint32_t next = chain.watermark_valid ? chain.watermark + 1 : 0;
        if (!any || next < first) first = next;
        any = true;
    }
    if (d->sim > RB_OWED_RING && first < d->sim - RB_OWED_RING) first = d->sim - RB_OWED_RING;
    for (int s = 0; s < d->seats; ++s) {
        if (static_cast<uint32_t>(s) == d->seat) continue;
        for (uint32_t t = first; t < d->sim; ++t) {
            RbRow used{};
            if (!rbe_history_get(&d->history, s, t, &used) || !used.predicted) continue;
            RnetRow wire;
            if (!rnet_get_remote_row(session, s, rbe_wire_tick(t), &wire)) continue;
            RbRow truth{};
            rb_decode_row(d, s, t, &wire, &truth);
            const bool same = used.buttons == truth.buttons && used.axis_x == truth.axis_x &&
                              used.axis_y == truth.axis_y;
            rbe_history_confirm(&d->history, s, &truth);
            if (same) continue;
            RbSample used_sample{}, true_sample{};
            rbe_row_to_sample(&used, &used_sample);
            rbe_row_to_sample(&truth, &true_sample);
            if (rbe_compare_rows(d->core, &used_sample, &true_sample, true) >= 2) continue;
            mispredicted(d, s, t, used, truth);
            return;
        }
    }
}

void rb_chain_watch(RbDriver* d) {
    if (d->stage != RB_STAGE_IDLE || !d->core) return;
    uint32_t owed_tick = 0;
    int32_t owed_seat = -1;
    const bool owed = rb_oldest_owed(d, d->sim, &owed_tick, &owed_seat);
    const uint32_t settle = chain_settle_ms(d);
    const uint32_t now = rb_now(d);
    const uint32_t peers = rb_peer_mask(d);
    const bool lone = __builtin_popcount(peers) == 1;
    for (int s = 0; s < 8; ++s) {
        if (!(peers & (1u << s))) continue;
        uint32_t tick = 0, local = 0, peer = 0;
        if (!rbe_chain_first_fork(&d->chains[s], &tick, &local, &peer) || (owed && owed_tick <= tick)) {
            d->chain_fork_tick[s] = 0;
            continue;
        }
        if (tick != d->chain_fork_tick[s]) {
            d->chain_fork_tick[s] = tick;
            d->chain_fork_ms[s] = now;
            continue;
        }
        const uint32_t unresolved = now - d->chain_fork_ms[s];
        if (unresolved < settle) continue;
        if (split_beyond_repair(d, s, tick)) {
            rb_note_divergence(d, s, tick);
            rb_refuse(d, "desync_beyond_repair");
            return;
        }
        if (lone) {
            if (d->chain_reported_tick[s] == tick) continue;
            d->chain_reported_tick[s] = tick;
            rb_log(d, "RB chain stall tick=%u local=%08x peer=%08x — unresolved for %ums (settle %ums). The confirmed "
                      "watermark cannot advance past this tick. ADVISORY: not acted on.\n",
                   tick, local, peer, unresolved, settle);
            rb_note_divergence(d, s, tick);
            continue;
        }
        if (rb_begin_episode(d, tick, s, 1, 0, 0, 0, 0)) {
            rb_log(d, "RB chain repair tick=%u local=%08x peer=%08x seat=%d after %ums\n", tick, local, peer, s,
                   unresolved);
            rb_set_owed(d, tick, s);
            d->chain_fork_tick[s] = 0;
            return;
        }
        d->chain_fork_ms[s] = now;
    }
}

// Missing chain digests of our peers are asked for: with a single peer too
// (the boot digest and the watermark need them), and up to eight missing
// ticks per peer at a time, so that the watermark keeps up when digests are
// lost faster than one per round trip.
//
// So are digests that disagree with ours, once the chain watch has seen
// the first of them stand for the settle time, and again every settle time
// while it stands: a digest the peer sent before it rolled back can reach
// us after the one it sent since (the network delays and duplicates
// datagrams), and it would stand as a fork for good.  The peer answers
// with its current digest of the tick, which replaces a stale one and
// leaves a real fork as it is.
void rb_request_chain(RbDriver* d) {
    RnetSession* session = rb_session(d);
    if (!session || (d->stage != RB_STAGE_IDLE && d->stage != RB_STAGE_TIPHOLD)) return;
    const uint32_t peers = rb_peer_mask(d);
    if (!peers) return;
    const uint32_t now = rb_now(d);
    if (d->chain_request_ms && now - d->chain_request_ms < 50) return;
    bool sent = false;
    for (int s = 0; s < 8; ++s) {
        if (!(peers & (1u << s))) continue;
        const RbDigestChain& chain = d->chains[s];
        const uint32_t first = chain.watermark_valid ? chain.watermark + 1 : 0;
        const bool reask = reask_due(d, s, now);
        int asked = 0;
        for (uint32_t t = first; t < d->sim && t - first < RBE_RING && asked < kChainRequestsPerPeer; ++t) {
            uint32_t local = 0, peer = 0;
            if (!rbe_chain_local(&chain, t, &local)) continue;
            if (rbe_chain_peer(&chain, t, &peer) && (!reask || peer == local)) continue;
            rnet_send_rb_sync(session, 0, t, 0, 0, static_cast<uint8_t>(s), RB_OP_CHAIN_REQUEST, 0);
            ++asked;
            sent = true;
        }
        if (reask) d->chain_reask_ms[s] = rnet_stamp(now);
    }
    if (sent) d->chain_request_ms = rnet_stamp(now);
}
