// The two rings of the rollback engine, both indexed by tick modulo 128: the
// digest chain of each peer seat with its confirmed watermark, and the input
// history that holds every seat's row of every recent tick and predicts a
// missing one by holding the seat's last input.

#include <cstring>

#include "netplay/rbe_core.h"

namespace {

// A slot holds one tick at a time; a tick 128 later overwrites it, so the stored tick must match.
const RbChainEntry* held(const RbChainEntry* ring, uint32_t tick) {
    const RbChainEntry& entry = ring[tick % RBE_RING];
    return entry.present && entry.tick == tick ? &entry : nullptr;
}

void store(RbChainEntry* ring, uint32_t tick, uint32_t digest) {
    RbChainEntry& entry = ring[tick % RBE_RING];
    entry.tick = tick;
    entry.digest = digest;
    entry.present = 1;
}

// Moves the watermark over every following tick whose two digests are in
// and equal.
void advance(RbDigestChain* c) {
    // An all-ones watermark stops here because the next tick would wrap. With no watermark, the
    // walk starts at tick 0.
    for (;;) {
        if (c->watermark_valid && c->watermark == 0xFFFFFFFFu) return;
        const uint32_t next = c->watermark_valid ? c->watermark + 1 : 0;
        const RbChainEntry* local = held(c->local, next);
        const RbChainEntry* peer = held(c->peer, next);
        if (!local || !peer || local->digest != peer->digest) return;
        c->watermark = next;
        c->watermark_valid = 1;
    }
}

bool seat_in_history(const RbInputHistory* h, int seat) {
    return h && seat >= 0 && static_cast<uint32_t>(seat) < h->seats;
}

}  // namespace

// Advancing after each store lets one arrival carry the watermark over several ticks already held
// on both sides.
void rbe_chain_put_local(RbDigestChain* chain, uint32_t tick, uint32_t digest) {
    if (!chain) return;
    store(chain->local, tick, digest);
    advance(chain);
}

void rbe_chain_put_peer(RbDigestChain* chain, uint32_t tick, uint32_t digest) {
    if (!chain) return;
    store(chain->peer, tick, digest);
    advance(chain);
}

bool rbe_chain_local(const RbDigestChain* chain, uint32_t tick, uint32_t* digest) {
    const RbChainEntry* entry = chain ? held(chain->local, tick) : nullptr;
    if (entry && digest) *digest = entry->digest;
    return entry != nullptr;
}

bool rbe_chain_peer(const RbDigestChain* chain, uint32_t tick, uint32_t* digest) {
    const RbChainEntry* entry = chain ? held(chain->peer, tick) : nullptr;
    if (entry && digest) *digest = entry->digest;
    return entry != nullptr;
}

bool rbe_chain_first_fork(const RbDigestChain* chain, uint32_t* tick, uint32_t* local, uint32_t* peer) {
    // Only the tick right after the watermark is checked; a missing digest on either side is not a
    // fork.
    if (!chain || (chain->watermark_valid && chain->watermark == 0xFFFFFFFFu)) return false;
    const uint32_t next = chain->watermark_valid ? chain->watermark + 1 : 0;
    const RbChainEntry* l = held(chain->local, next);
    const RbChainEntry* p = held(chain->peer, next);
    if (!l || !p || l->digest == p->digest) return false;
    if (tick) *tick = next;
    if (local) *local = l->digest;
    if (peer) *peer = p->digest;
    return true;
}

bool rbe_chain_skip_gap(RbDigestChain* chain) {
    // Jumps a gap only when neither side holds watermark+1 and every later tick both sides hold
    // agrees. For example, watermark 10 with equal ticks 13 and 15 gives 15; any disagreement
    // cancels the jump.
    if (!chain || !chain->watermark_valid || chain->watermark == 0xFFFFFFFFu) return false;
    const uint32_t w = chain->watermark;
    if (held(chain->local, w + 1) || held(chain->peer, w + 1)) return false;
    bool found = false;
    uint32_t highest = w;
    for (uint32_t i = 0; i < RBE_RING; ++i) {
        const RbChainEntry& l = chain->local[i];
        const RbChainEntry& p = chain->peer[i];
        if (!l.present || !p.present || l.tick != p.tick || l.tick <= w) continue;
        if (l.digest != p.digest) return false;
        if (l.tick > highest) highest = l.tick;
        found = true;
    }
    if (!found || highest <= w) return false;
    chain->watermark = highest;
    return true;
}

uint32_t rbe_chain_watermark(const RbDigestChain* chain) {
    // Returns 0 with no watermark, the same as a watermark of 0.
    return chain && chain->watermark_valid ? chain->watermark : 0;
}

bool rbe_chain_confirmed_through(const RbDigestChain* chain, uint32_t tick) {
    return chain && chain->watermark_valid && chain->watermark >= tick;
}

// Forgets both rings and treats tick as confirmed.
void rbe_chain_reset_at(RbDigestChain* chain, uint32_t tick) {
    if (!chain) return;
    std::memset(chain->local, 0, sizeof chain->local);
    std::memset(chain->peer, 0, sizeof chain->peer);
    chain->watermark = tick;
    chain->watermark_valid = 1;
}

// Only local digests past tick are dropped; peer digests stay for comparison with re-simulated
// ones.
void rbe_chain_rewind(RbDigestChain* chain, uint32_t tick) {
    if (!chain) return;
    for (RbChainEntry& entry : chain->local)
        if (entry.present && entry.tick > tick) entry.present = 0;
    if (chain->watermark_valid && chain->watermark > tick) chain->watermark = tick;
}

void rbe_chain_clear(RbDigestChain* chain) {
    if (chain) std::memset(chain, 0, sizeof *chain);
}

void rbe_history_init(RbInputHistory* history, uint32_t seats) {
    if (!history) return;
    std::memset(history, 0, sizeof *history);
    // Seats are clamped to 1..RBE_SEATS_MAX, and neutral buttons default to all ones.
    history->seats = seats < 1 ? 1 : seats > RBE_SEATS_MAX ? RBE_SEATS_MAX : seats;
    for (RbRow& row : history->neutral) row.buttons = 0xFFFF;
}

void rbe_history_set_neutral(RbInputHistory* history, int seat, const RbRow* row) {
    if (!history || !row || seat < 0 || seat >= static_cast<int>(RBE_SEATS_MAX)) return;
    // Only input fields are copied, never tick or flags.
    RbRow& t = history->neutral[seat];
    t.buttons = row->buttons;
    t.axis_x = row->axis_x;
    t.axis_y = row->axis_y;
    t.aux0 = row->aux0;
    t.aux1 = row->aux1;
    t.aux2 = row->aux2;
}

bool rbe_history_put(RbInputHistory* history, int seat, const RbRow* row) {
    if (!row || !row->present || !seat_in_history(history, seat)) return false;
    // The slot is chosen by tick modulo the ring, replacing any older tick; the predicted flag is
    // kept as given.
    RbRow& slot = history->rows[seat][row->tick % RBE_RING];
    slot = *row;
    slot.present = 1;
    return true;
}

bool rbe_history_get(const RbInputHistory* history, int seat, uint32_t tick, RbRow* out) {
    if (!seat_in_history(history, seat)) return false;
    const RbRow& slot = history->rows[seat][tick % RBE_RING];
    if (!slot.present || slot.tick != tick) return false;
    if (out) *out = slot;
    return true;
}

bool rbe_history_predict(RbInputHistory* history, int seat, uint32_t tick, RbRow* out) {
    if (!seat_in_history(history, seat)) return false;
    RbRow prediction = history->neutral[seat];
    const RbRow* ring = history->rows[seat];
    // Looks back up to RBE_LOOKBACK ticks (fewer near tick 0) for the nearest held row and copies
    // its inputs; if none is found, the neutral row is used.
    const uint32_t reach = tick < RBE_LOOKBACK ? tick : RBE_LOOKBACK;
    for (uint32_t back = 1; back <= reach; ++back) {
        const uint32_t t = tick - back;
        const RbRow& slot = ring[t % RBE_RING];
        if (!slot.present || slot.tick != t) continue;
        prediction.buttons = slot.buttons;
        prediction.axis_x = slot.axis_x;
        prediction.axis_y = slot.axis_y;
        prediction.aux0 = slot.aux0;
        prediction.aux1 = slot.aux1;
        prediction.aux2 = slot.aux2;
        break;
    }
    prediction.tick = tick;
    prediction.predicted = 1;
    prediction.present = 1;
    // The prediction replaces whatever the slot held for this tick.
    history->rows[seat][tick % RBE_RING] = prediction;
    ++history->predictions;
    if (out) *out = prediction;
    return true;
}

bool rbe_history_confirm(RbInputHistory* history, int seat, const RbRow* row) {
    if (!row || !row->present || !seat_in_history(history, seat)) return false;
    RbRow& slot = history->rows[seat][row->tick % RBE_RING];
    slot = *row;
    // Unlike rbe_history_put, this always clears predicted.
    slot.predicted = 0;
    slot.present = 1;
    ++history->confirms;
    return true;
}

void rbe_row_to_sample(const RbRow* row, RbSample* out) {
    if (!row || !out) return;
    // Only tick, buttons, axes and the predicted flag carry over; the aux fields do not.
    out->tick = row->tick;
    out->buttons = row->buttons;
    out->axis_x = row->axis_x;
    out->axis_y = row->axis_y;
    out->predicted = row->predicted ? 1 : 0;
}
