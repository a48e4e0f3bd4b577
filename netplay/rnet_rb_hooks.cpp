// The hooks the rollback driver hands the episode core (snapshots, replay of
// one tick, digests, chain confirmation and the row source of the seal) and
// the engine's pacing layer (clock, round trip, episode state, lockstep and
// the admission hold).

#include <cstring>

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_session.h"

namespace {

RbDriver* of(void* context) { return static_cast<RbDriver*>(context); }

// Asks the host to save a snapshot at tick and returns the host's result, or 0 when the host gave
// no snap_save callback.
int core_snap_save(void* c, uint32_t tick) {
    RbDriver* d = of(c);
    return d->callbacks.snap_save ? d->callbacks.snap_save(d->callbacks.context, tick) : 0;
}

// Asks the host to restore the snapshot of tick and returns its result, or 0 when the host gave no
// snap_load callback.
int core_snap_load(void* c, uint32_t tick) {
    RbDriver* d = of(c);
    return d->callbacks.snap_load ? d->callbacks.snap_load(d->callbacks.context, tick) : 0;
}

int core_replay(void* c, uint32_t tick) { return rb_replay_tick(of(c), tick); }

// Index 0 is the host's master digest. Indexes 1 to 3 pick from the four parts digest_parts fills,
// so index 2 returns parts[2]. Any higher index, or a missing callback, yields 0.
uint32_t core_digest(void* c, uint32_t index) {
    RbDriver* d = of(c);
    if (index == 0) return d->callbacks.digest_master ? d->callbacks.digest_master(d->callbacks.context) : 0;
    if (index > 3 || !d->callbacks.digest_parts) return 0;
    uint32_t parts[4] = {};
    d->callbacks.digest_parts(d->callbacks.context, parts);
    return parts[index];
}

// The chain counts as confirmed only if every peer seat in rb_peer_mask (seats 0 to 7) is
// confirmed through tick. An empty peer mask confirms at once.
int core_chain_confirmed(void* c, uint32_t tick) {
    RbDriver* d = of(c);
    const uint32_t peers = rb_peer_mask(d);
    for (int s = 0; s < 8; ++s)
        if ((peers & (1u << s)) && !rbe_chain_confirmed_through(&d->chains[s], tick)) return 0;
    return 1;
}

bool core_row_source(void* c, int seat, uint32_t tick, RbRow* out) { return rb_row_for_seal(of(c), seat, tick, out); }

uint32_t pacing_now(void* c) { return rb_now(of(c)); }

uint32_t pacing_rtt(void* c) { return rnet_rb_rtt_ms(of(c)); }

// The episode counts as busy while sealing, replaying or verifying; the other stages leave the
// pacing layer free.
int pacing_busy(void* c) {
    const uint32_t stage = of(c)->stage;
    return stage == RB_STAGE_SEALING || stage == RB_STAGE_REPLAYING || stage == RB_STAGE_VERIFYING;
}

int pacing_tip_hold(void* c) { return of(c)->stage == RB_STAGE_TIPHOLD; }

int pacing_lockstep(void* c) { return rb_lockstep_active(of(c)) ? 1 : 0; }

// Reports "lockstep_pinned" when the settings pin lockstep; otherwise the lockstep is put down to
// the cooldown after a desync.
const char* pacing_lockstep_name(void* c) {
    return of(c)->settings.lockstep_pinned ? "lockstep_pinned" : "desync_cooldown";
}

int pacing_hold(void* c, uint32_t tick, uint32_t wire, const char** name) {
    return rb_hook_hold(of(c), tick, wire, name);
}

uint32_t pacing_episodes(void* c) { return rnet_rb_episodes(of(c)); }

uint64_t pacing_replayed(void* c) { return of(c)->replayed_ticks; }

// A seat_mask of 0 means no restriction, so every seat is inside it.
bool in_seat_mask(const RbDriver* d, int seat) {
    return d->config.seat_mask == 0 || (d->config.seat_mask & (1u << seat));
}

}  // namespace

RbCoreHooks rb_core_hooks(RbDriver* d) {
    RbCoreHooks h{};
    h.context = d;
    h.snap_save = core_snap_save;
    h.snap_load = core_snap_load;
    h.replay = core_replay;
    h.digest = core_digest;
    h.chain_confirmed = core_chain_confirmed;
    h.row_source = core_row_source;
    return h;  // the equivalence hooks stay empty
}

RbPacingHooks rb_pacing_hooks(RbDriver* d) {
    RbPacingHooks h{};
    h.session = d->config.session;
    // With no input delay in the config, the pacing layer reads and writes the driver's own
    // fallback value.
    h.delay = d->config.input_delay ? d->config.input_delay : &d->delay_fallback;
    h.prediction = &d->settings.prediction;
    h.seat = &d->seat;
    h.pacing_word = d->config.pacing_word;
    h.engaged = &d->pacing_active;
    h.context = d;
    h.now_ms = pacing_now;
    h.rtt = pacing_rtt;
    h.episode_busy = pacing_busy;
    h.tip_hold = pacing_tip_hold;
    h.lockstep = pacing_lockstep;
    h.lockstep_name = pacing_lockstep_name;
    h.spare = nullptr;
    // Both lockstep slots point at the same query.
    h.lockstep_again = pacing_lockstep;
    h.hold = pacing_hold;
    h.episodes = pacing_episodes;
    h.replayed = pacing_replayed;
    return h;
}

void rb_decode_row(const RbDriver* d, int seat, uint32_t tick, const RnetRow* wire, RbRow* out) {
    // Tick and present are set before decode_sample so the host sees them. They are set again
    // afterwards, so whatever the callback writes, the row ends with this tick, predicted 0 and
    // present 1.
    std::memset(out, 0, sizeof *out);
    out->tick = tick;
    out->present = 1;
    d->callbacks.decode_sample(d->callbacks.context, seat, wire, out);
    out->tick = tick;
    out->predicted = 0;
    out->present = 1;
}

bool rb_row_for_seal(RbDriver* d, int seat, uint32_t tick, RbRow* out) {
    // Null pointers and seats outside 0..seats-1 yield no row.
    if (!d || !out || seat < 0 || seat >= d->seats) return false;
    RnetSession* session = rb_session(d);
    const uint32_t wire = rbe_wire_tick(tick);
    // Rows of our seat and of masked seats come from history. On a miss, only our own seat may
    // fall back to the session's published row at the wire tick. That row is then stored in
    // history, so later seals of the tick hit it.
    if (static_cast<uint32_t>(seat) == d->seat || in_seat_mask(d, seat)) {
        if (!rbe_history_get(&d->history, seat, tick, out)) {
            RnetRow row;
            if (static_cast<uint32_t>(seat) != d->seat || !session || !rnet_get_row(session, seat, wire, &row))
                return false;
            rb_decode_row(d, seat, tick, &row, out);
            rb_log(d, "RB local row sealed from published input tick=%u (our tip=%u) slot=%d buttons=%04x\n", tick,
                   rnet_rows_highest(session->local_rows), seat, out->buttons);
            rbe_history_put(&d->history, seat, out);
        }
    } else {
        // A seat outside the mask is sealed as the decode of an empty but valid wire row.
        RnetRow empty{};
        empty.tick = wire;
        empty.valid = 1;
        rb_decode_row(d, seat, tick, &empty, out);
    }
    // The host's sanitize step runs on every row handed out, whether it came from history, from
    // the session or from an empty row.
    if (d->callbacks.sanitize_row) d->callbacks.sanitize_row(d->callbacks.context, seat, out);
    return true;
}

bool rb_have_local_rows(RbDriver* d, uint32_t first, uint32_t last, uint32_t* missing) {
    if (d->seat >= static_cast<uint32_t>(d->seats)) return true;  // an observer has no rows of its own
    if (first > last) return true;
    RbRow row{};
    // The end test comes after each lookup, so a range ending at UINT32_MAX stops instead of
    // wrapping. For first 10 and last 12, the loop checks ticks 10, 11 and 12.
    for (uint32_t t = first;; ++t) {
        if (!rb_row_for_seal(d, static_cast<int>(d->seat), t, &row)) {
            if (missing) *missing = t;
            return false;
        }
        if (t >= last) return true;
    }
}
