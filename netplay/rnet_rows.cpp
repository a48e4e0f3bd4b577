// Input rows: the 128-row rings, priming from the sampler, INPUT datagrams
// with redundancy and acknowledgements, accepting received rows, and the
// change of the input delay at an agreed tick.

#include <cstring>

#include "netplay/rnet_session.h"
#include "netplay/rnet_util.h"

namespace {

constexpr uint64_t kSameNewestMs = 8;       // never the same newest tick twice within this
constexpr uint32_t kUnackedReach = 64;      // unacknowledged rows are resent this far back

bool remote_slot(const RnetSession* s, int slot) {
    return slot >= 0 && slot < s->config.slots && slot < 8 && slot != s->config.local_slot;
}

void apply_delay(RnetSession* s, uint8_t delay) {
    s->input_delay = delay;
    s->config.input_delay = delay;
}

}  // namespace

void rnet_rows_clear(RnetRow* ring) {
    if (ring) std::memset(ring, 0, sizeof(RnetRow) * RNET_RING_ROWS);
}

int rnet_rows_get(const RnetRow* ring, uint32_t tick, RnetRow* out) {
    if (!ring) return 0;
    const RnetRow& entry = ring[tick % RNET_RING_ROWS];
    if (!entry.valid || entry.tick != tick) return 0;
    if (out) *out = entry;
    return 1;
}

void rnet_rows_put(RnetRow* ring, const RnetRow* row) {
    if (ring && row && row->valid) ring[row->tick % RNET_RING_ROWS] = *row;
}

uint32_t rnet_rows_highest(const RnetRow* ring) {
    uint32_t highest = 0;
    if (!ring) return 0;
    for (int i = 0; i < RNET_RING_ROWS; ++i)
        if (ring[i].valid && ring[i].tick > highest) highest = ring[i].tick;
    return highest;
}

int rnet_get_row(const RnetSession* s, int slot, uint32_t tick, RnetRow* out) {
    if (!s || slot < 0 || slot >= s->config.slots || slot >= 8) return 0;
    if (slot == s->config.local_slot) return rnet_rows_get(s->local_rows, tick, out);
    return rnet_rows_get(s->slot_rows[slot], tick, out);
}

int rnet_get_remote_row(const RnetSession* s, int slot, uint32_t tick, RnetRow* out) {
    if (!s || !remote_slot(s, slot)) return 0;
    if (rnet_slot_participates(s, slot)) return out ? rnet_rows_get(s->slot_rows[slot], tick, out) : 0;
    // A seat that takes no part counts as present with an empty row.
    if (out) {
        std::memset(out, 0, sizeof *out);
        out->tick = tick;
        out->valid = 1;
    }
    return 1;
}

int rnet_prime_rows(RnetSession* s, uint32_t tick) {
    if (!s || s->state != RNET_STATE_RUNNING || tick != s->session_tick) return 0;
    RnetRow sampled{};
    bool have_sample = false;
    for (uint32_t t = tick; t <= tick + s->input_delay; ++t) {
        if (rnet_rows_get(s->local_rows, t, nullptr)) continue;
        if (!have_sample) {
            s->callbacks.sampler(tick, &sampled, s->callbacks.context);
            if (sampled.length > RNET_ROW_BYTES_MAX) sampled.length = RNET_ROW_BYTES_MAX;
            have_sample = true;
        }
        RnetRow row = sampled;
        row.tick = t;
        row.valid = 1;
        rnet_rows_put(s->local_rows, &row);
    }
    rnet_send_inputs(s);
    return 1;
}

void rnet_fill_neutral_rows(RnetSession* s) {
    if (!s) return;
    for (uint32_t t = 0; t < s->input_delay; ++t) {
        if (rnet_rows_get(s->local_rows, t, nullptr)) continue;
        RnetRow row{};
        row.tick = t;
        row.valid = 1;
        rnet_rows_put(s->local_rows, &row);
    }
}

int rnet_peer_tip(const RnetSession* s, int slot, uint32_t* tip) {
    if (!s || !remote_slot(s, slot) || !rnet_slot_participates(s, slot)) return 0;
    if (tip) *tip = rnet_rows_highest(s->slot_rows[slot]);
    return 1;
}

int64_t rnet_row_age_ms(const RnetSession* s, int slot, uint32_t tick) {
    if (!s || !remote_slot(s, slot)) return -1;
    const RnetArrival& arrival = s->arrivals[slot][tick % RNET_RING_ROWS];
    if (arrival.ms == 0 || arrival.tick != tick) return -1;
    const uint64_t now = rnet_session_now(s);
    return now >= arrival.ms ? static_cast<int64_t>(now - arrival.ms) : 0;
}

void rnet_send_inputs(RnetSession* s) {
    // Rows flow whatever transfer is open: a transfer announced by anyone
    // who can reach the port must not silence the match.
    if (!s || s->is_observer || s->state != RNET_STATE_RUNNING) return;
    const uint64_t now = rnet_session_now(s);
    const uint64_t newest = static_cast<uint64_t>(s->session_tick) + s->input_delay;
    if (s->input_sent_valid && s->input_sent_newest == static_cast<uint32_t>(newest) &&
        now - s->input_sent_ms < kSameNewestMs)
        return;

    const uint64_t redundancy = s->config.input_redundancy ? s->config.input_redundancy : 1;
    const uint64_t window = s->input_delay + 1u > redundancy ? s->input_delay + 1u : redundancy;
    uint64_t first = newest + 1 <= window ? 0 : newest - window + 1;

    // The oldest row some seat still lacks, at most 64 ticks back.
    const int slots = s->config.slots;
    uint64_t unacked = newest + 1;
    if (slots == 2) {
        if (s->peer_ack_tick < newest) unacked = static_cast<uint64_t>(s->peer_ack_tick) + 1;
    } else {
        for (int slot = 0; slot < slots && slot < 8; ++slot) {
            if (slot == s->config.local_slot || !rnet_slot_participates(s, slot)) continue;
            // "None" (-1) lies below every tick: that seat lacks everything.
            const bool none = !s->slot_ack_have[slot] || s->slot_ack[slot] == RNET_NO_TICK;
            const uint64_t wanted = none ? 0 : static_cast<uint64_t>(s->slot_ack[slot]) + 1;
            if (wanted < unacked) unacked = wanted;
        }
    }
    if (newest + 1 > kUnackedReach && unacked + kUnackedReach <= newest) unacked = newest - (kUnackedReach - 1);
    if (unacked < first) first = unacked;

    // What we hold of the others: the peer's newest row (two seats), or every
    // seat's contiguous receive mark.
    const uint32_t ack_tick = rnet_rows_highest(s->slot_rows[(s->config.local_slot + 1) % slots]);
    uint32_t acks[RNET_ACKS_MAX];
    for (int slot = 0; slot < slots && slot < RNET_ACKS_MAX; ++slot)
        acks[slot] = slot == s->config.local_slot ? RNET_NO_TICK : s->recv_mark[slot];

    RnetRow batch[RNET_INPUT_ROWS_MAX];
    uint8_t buffer[RNET_DATAGRAM_MAX];
    bool sent_any = false;
    uint64_t tick = first;
    while (tick <= newest) {
        int count = 0;
        for (; tick <= newest && count < RNET_INPUT_ROWS_MAX; ++tick)
            if (rnet_rows_get(s->local_rows, static_cast<uint32_t>(tick), &batch[count])) ++count;
        if (count == 0) break;
        int length = slots == 2
                         ? rnet_encode_input(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                             s->own_wire_id, s->epoch, ack_tick, batch, count)
                         : rnet_encode_input_acks(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                                  s->own_wire_id, s->epoch, ack_tick, batch, count, slots, acks);
        if (length < 0) break;
        rnet_link_send(&s->link, buffer, length);
        ++s->inputs_sent;
        sent_any = true;
    }
    if (sent_any) {
        s->input_sent_ms = now;
        s->input_sent_newest = static_cast<uint32_t>(newest);
        s->input_sent_valid = 1;
    }
}

void rnet_on_input(RnetSession* s, const RnetMessage* m, int sender_slot) {
    if (!s || !m || m->epoch != s->epoch) return;
    for (int i = 0; i < m->row_count && i < RNET_INPUT_ROWS_MAX; ++i) rnet_receive_row(s, sender_slot, &m->rows[i]);
    // Acknowledgements count only from a seat of the match.
    if (!remote_slot(s, sender_slot) || !rnet_slot_participates(s, sender_slot)) return;
    if (s->config.slots == 2) {
        // -1 says "none": taken as the highest tick it would stop every
        // resend for the rest of the match.
        if (m->ack_tick != RNET_NO_TICK && m->ack_tick > s->peer_ack_tick) s->peer_ack_tick = m->ack_tick;
        return;
    }
    const int local = s->config.local_slot;
    if (m->ack_count != s->config.slots || local >= m->ack_count) return;
    // "None" (-1) counts as below every tick: a first "none" is held, and
    // any real tick later rises above it.
    const uint32_t ack = m->acks[local];
    const bool held = s->slot_ack_have[sender_slot] != 0;
    const bool held_none = held && s->slot_ack[sender_slot] == RNET_NO_TICK;
    if (held && (ack == RNET_NO_TICK || (!held_none && ack <= s->slot_ack[sender_slot]))) return;
    s->slot_ack[sender_slot] = ack;
    s->slot_ack_have[sender_slot] = 1;
}

void rnet_receive_row(RnetSession* s, int slot, const RnetRow* row) {
    if (!s || !row || !remote_slot(s, slot) || row->length > RNET_ROW_BYTES_MAX) return;
    RnetRow* ring = s->slot_rows[slot];
    if (s->state == RNET_STATE_RUNNING) {
        const uint64_t tick = s->session_tick;
        const uint64_t span = s->config.input_redundancy + 8u;
        const uint64_t lo = tick > span ? tick - span : 0;
        const uint64_t hi = tick + s->input_delay + span;
        if (row->tick < lo || row->tick > hi) {
            // Outside the window only a row newer than any held one, not too
            // far behind, is taken.
            if (row->tick > hi || row->tick <= rnet_rows_highest(ring) ||
                (tick > kUnackedReach && row->tick + kUnackedReach < tick))
                return;
        }
    }
    if (rnet_rows_get(ring, row->tick, nullptr)) return;  // the first copy wins
    RnetRow stored{};
    stored.tick = row->tick;
    stored.length = row->length;
    std::memcpy(stored.data, row->data, row->length);
    stored.valid = 1;
    rnet_rows_put(ring, &stored);
    if (s->config.slots >= 3) {
        uint32_t& mark = s->recv_mark[slot];
        for (uint32_t next = mark + 1; rnet_rows_get(ring, next, nullptr); ++next) mark = next;
    }
    s->arrivals[slot][row->tick % RNET_RING_ROWS] = RnetArrival{rnet_stamp(rnet_session_now(s)), row->tick};
}

int rnet_request_delay(RnetSession* s, int delay) {
    if (!s || s->state != RNET_STATE_RUNNING) return 0;
    int wanted = delay & 0xFF;
    if (wanted < RNET_DELAY_MIN) wanted = RNET_DELAY_MIN;
    if (wanted > RNET_DELAY_MAX) wanted = RNET_DELAY_MAX;
    const uint8_t c = static_cast<uint8_t>(wanted);
    if (c == s->input_delay && !s->delay_pending) return 0;
    const uint32_t tick = s->session_tick + 2u * s->input_delay + 8u;
    if (!s->delay_pending) {
        s->delay_pending = 1;
        s->delay_new = c;
        s->delay_tick = tick;
    } else if (s->session_tick >= s->delay_tick || s->delay_new != c) {
        s->delay_new = c;
        s->delay_tick = tick;
    }
    rnet_send_delay_change(s);
    return 1;
}

void rnet_send_delay_change(RnetSession* s) {
    if (!s) return;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    int length = rnet_encode_delay(buffer, sizeof buffer, s->config.magic, s->config.game_id, s->delay_new,
                                   s->delay_tick);
    if (length < 0) return;
    rnet_link_send(&s->link, buffer, length);
    s->delay_sent_ms = rnet_session_now(s);
    s->delay_sent_valid = 1;
}

void rnet_on_delay(RnetSession* s, uint8_t delay, uint32_t tick) {
    // Seats of this system only ask for 2 to 20 ticks; anything else would
    // make priming wrap the 128-row ring over rows it holds.
    if (!s || delay < RNET_DELAY_MIN || delay > RNET_DELAY_MAX) return;
    if (s->state == RNET_STATE_RUNNING && s->session_tick < tick) {
        s->delay_pending = 1;
        s->delay_new = delay;
        s->delay_tick = tick;
        return;
    }
    apply_delay(s, delay);
    s->delay_pending = 0;
}

void rnet_note_tick(RnetSession* s, uint32_t tick) {
    if (!s) return;
    s->session_tick = tick;
    if (s->delay_pending && tick >= s->delay_tick) {
        apply_delay(s, s->delay_new);
        s->delay_pending = 0;
    }
}
