// The session record, its handshake and its pump.

#include "netplay/rnet_session.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "netplay/rnet_ice.h"
#include "netplay/rnet_util.h"
#include "oslayer/rnet_udp.h"

namespace {

// The interval at which HELLO repeats while the session is greeting.
constexpr uint64_t kHelloEveryMs = 100;
// The interval at which READY repeats while the session is greeting or has heard a peer, until the
// match starts.
constexpr uint64_t kReadyEveryMs = 100;
// The keepalive HELLO interval while running, used by rnet_keep_heard and by the pump during a
// blob transfer.
constexpr uint64_t kKeepaliveEveryMs = 250;
// The interval at which a pending delay change is sent again until it is no longer pending.
constexpr uint64_t kDelayResendMs = 50;
// A pause this long between two pumps (a long frame, a stalled process)
// starts the listening again: the others' datagrams of the pause are
// only now being read.
constexpr uint64_t kListenPauseMs = 1000;

// Lines printed once per process, whatever the session.
bool g_DelayMismatchPrinted = false;

// A message never sent is due at once. Otherwise it is due when the elapsed time reaches the
// interval; for example, a last send at 1000 with now 1100 and an interval of 100 is due.
bool due(uint8_t valid, uint64_t last_ms, uint64_t now, uint64_t every) {
    return !valid || now - last_ms >= every;
}

void send_hello(RnetSession* s, uint64_t now) {
    uint8_t buffer[RNET_DATAGRAM_MAX];
    int length = rnet_encode_hello(buffer, sizeof buffer, s->config.magic, s->config.game_id, s->own_wire_id,
                                   s->config.slots, s->input_delay);
    if (length < 0) return;
    rnet_link_send(&s->link, buffer, length);
    // The send time is stamped only after a successful encode, so an encoding failure leaves HELLO
    // due at the next step.
    s->hello_sent_ms = now;
    s->hello_sent_valid = 1;
}

void send_ready(RnetSession* s, uint64_t now) {
    uint8_t buffer[RNET_DATAGRAM_MAX];
    int length = rnet_encode_ready(buffer, sizeof buffer, s->config.magic, s->config.game_id, s->own_wire_id);
    if (length < 0) return;
    rnet_link_send(&s->link, buffer, length);
    s->ready_sent_ms = now;
    s->ready_sent_valid = 1;
}

int send_start(RnetSession* s) {
    uint8_t buffer[RNET_DATAGRAM_MAX];
    // START is encoded with sender 0, and receivers take START as coming from slot 0 whatever its
    // sender field holds.
    int length = rnet_encode_start(buffer, sizeof buffer, s->config.magic, s->config.game_id, 0);
    // Returning -1 leaves start_sent unset in rnet_handshake_step, so the next step tries again.
    if (length < 0) return -1;
    rnet_link_send(&s->link, buffer, length);
    return 0;
}

bool transfer_running(const RnetSession* s) {
    // A transfer counts as running while any slot in either direction is active, complete or not.
    if (s->blob_out.active) return true;
    for (const RnetBlobIn& in : s->blob_in)
        if (in.active) return true;
    return false;
}

bool incoming_unfinished(const RnetSession* s) {
    // True while an incoming transfer is still missing bytes; the pump keeps receiving until none
    // is.
    for (const RnetBlobIn& in : s->blob_in)
        if (in.active && !in.complete) return true;
    return false;
}

void on_hello(RnetSession* s, const RnetMessage* m, int sender_slot) {
    // A HELLO for a different seat count is ignored without any print.
    if (m->hello_slots != s->config.slots) return;
    if (m->hello_version != RNET_WIRE_VERSION) {
        // Printed once per session, because the remembered version becomes nonzero. A peer
        // claiming version 0 is stored as 255 so that this guard still closes.
        if (s->peer_wire_version == 0) {
            std::fprintf(stderr,
                         "recomp-net: peer slot %u speaks wire version %u, this build %u \u2014 not linking "
                         "(update both to the same build)\n",
                         static_cast<unsigned>(m->sender), static_cast<unsigned>(m->hello_version),
                         static_cast<unsigned>(RNET_WIRE_VERSION));
            std::fflush(stderr);
            s->peer_wire_version = m->hello_version ? m->hello_version : 255;
        }
        // A mismatched version never moves the state to HEARD.
        return;
    }
    if (s->state == RNET_STATE_GREETING) s->state = RNET_STATE_HEARD;
    // A guest takes the host's input delay while the match has not moved yet.
    if (s->config.local_slot == 0 || sender_slot != 0) return;
    const uint8_t delay = m->hello_delay;
    // Delays out of range or equal to the current one are ignored, so repeated HELLOs do not
    // refill the rows each time.
    if (delay < RNET_DELAY_MIN || delay > RNET_DELAY_MAX || delay == s->input_delay) return;
    const bool running = s->state == RNET_STATE_RUNNING;
    // Once the running match has moved past tick 0, the delay is kept and the mismatch is printed
    // once per process.
    if (running && s->session_tick != 0) {
        if (!g_DelayMismatchPrinted) {
            g_DelayMismatchPrinted = true;
            std::fprintf(stderr, "recomp-net: HELLO delay mismatch local=%u peer=%u after RUNNING \u2014 not adopting\n",
                         static_cast<unsigned>(s->input_delay), static_cast<unsigned>(delay));
            std::fflush(stderr);
        }
        return;
    }
    s->input_delay = delay;
    s->config.input_delay = delay;
    // Before the match runs, the rows are refilled for the new delay. When running at tick 0 the
    // rows are kept. Inputs are resent in both cases.
    if (!running) rnet_fill_neutral_rows(s);
    rnet_send_inputs(s);
}

void on_ready(RnetSession* s, int sender_slot) {
    if (sender_slot < 0 || sender_slot >= s->config.slots) return;
    s->ready[sender_slot] = 1;
    // A guest whose START was lost keeps sending READY: answer it again.
    if (s->is_host && s->start_sent && s->state == RNET_STATE_RUNNING && rnet_slot_participates(s, sender_slot))
        send_start(s);
}

// A seat that says goodbye while the seats meet is forgotten, as if it never
// came: the match starts only once it is READY again (a restarted program,
// through a hub from another address too), and the hub host lets its slot
// go for that.
void forget_slot(RnetSession* s, int slot) {
    // Bounds the slot, so a BYE with sender -1 or beyond the seats forgets nothing.
    if (slot < 0 || slot >= s->config.slots || slot >= 8) return;
    s->ready[slot] = 0;
    s->slot_last_ms[slot] = 0;
    // Frees the slot on the link, so that the seat can come back from another address.
    rnet_link_release_slot(&s->link, slot);
}

void start_running(RnetSession* s, uint32_t tick) {
    // The goodbyes heard while the seats met were for seats forgotten then:
    // the match starts with the seats that are there.
    s->bye_seen = 0;
    s->bye_mask = 0;
    s->session_tick = tick;
    s->state = RNET_STATE_RUNNING;
    // Restarts the silence clock at the match's start, so rnet_silent_slots does not count the
    // time the seats spent meeting.
    s->listen_ms = rnet_stamp(rnet_session_now(s));
    rnet_fill_neutral_rows(s);
    rnet_send_inputs(s);
}

}  // namespace

uint64_t rnet_session_now(const RnetSession* s) {
    // A clock callback, when set, replaces the process clock for every timing in the session.
    if (s && s->callbacks.clock) return s->callbacks.clock(s->callbacks.context);
    return rnet_clock_ms();
}

bool rnet_slot_participates(const RnetSession* s, int slot) {
    if (!s || slot < 0 || slot >= s->config.slots || slot >= 8) return false;
    // A slot_mask of 0 means every seat below the seat count takes part.
    return s->config.slot_mask == 0 || (s->config.slot_mask >> slot) & 1u;
}

RnetSession* rnet_session_create(const RnetSessionConfig* config, const RnetSessionCallbacks* callbacks) {
    // The sampler and the hook are required; the clock callback is optional.
    if (!config || !callbacks || !callbacks->sampler || !callbacks->hook) return nullptr;
    if (config->slots < 2 || config->slots > 8) return nullptr;
    // A local slot equal to the seat count makes an observer. A local slot above the seat count is
    // refused.
    if (config->local_slot > config->slots) return nullptr;
    // An observer's wire id must not be a seat's id. For example, an observer in a four-seat match
    // with wire_id 2 is refused. A wire_id of 0 makes the observer use its local slot, which
    // equals the seat count.
    if (config->local_slot == config->slots && config->wire_id != 0 && config->wire_id < config->slots)
        return nullptr;
    RnetSession* s = new (std::nothrow) RnetSession;
    if (!s) return nullptr;
    // Zeroing starts every counter, flag, inbox and ring at empty. The fields with nonzero
    // defaults are set after this.
    std::memset(s, 0, sizeof *s);
    s->config = *config;
    s->callbacks = *callbacks;
    rnet_link_init(&s->link);
    s->state = RNET_STATE_IDLE;
    rnet_rows_clear(s->local_rows);
    for (RnetRow* ring : s->slot_rows) rnet_rows_clear(ring);
    s->input_delay = config->input_delay;
    // Every slot starts with no tick received.
    for (uint32_t& mark : s->recv_mark) mark = RNET_NO_TICK;
    s->is_observer = config->local_slot >= config->slots;
    s->is_host = config->local_slot == 0 && !s->is_observer;
    s->own_wire_id = config->wire_id ? config->wire_id : config->local_slot;
    s->created_ms = rnet_session_now(s);
    s->blob_poll_index = -1;
    s->peer_filter = -1;
    s->last_sender = -1;
    return s;
}

int rnet_start_udp(RnetSession* s, const char* bind, const char* peer) {
    if (!s || rnet_link_open_lan(&s->link, bind, peer) != 0) return -1;
    // Clearing the stamp makes HELLO due at the first handshake step.
    s->state = RNET_STATE_GREETING;
    s->hello_sent_valid = 0;
    return 0;
}

int rnet_start_hub_guest(RnetSession* s, const char* bind, const char* peer) {
    if (rnet_start_udp(s, bind, peer) != 0) return -1;
    // Only hub guests adopt seat tokens in rnet_dispatch; a LAN guest refuses them.
    s->is_hub_guest = 1;
    return 0;
}

int rnet_start_hub_host(RnetSession* s, const char* bind) {
    if (!s) return -1;
    uint32_t guests = 0;
    for (int slot = 0; slot < 8; ++slot)
        if (slot != s->config.local_slot && rnet_slot_participates(s, slot)) guests |= 1u << slot;
    if (rnet_link_open_hub_host(&s->link, bind, s->config.magic, s->config.game_id, guests, s->config.slots) != 0)
        return -1;
    s->state = RNET_STATE_GREETING;
    s->hello_sent_valid = 0;
    return 0;
}

bool rnet_session_running(const RnetSession* s) { return s && s->state == RNET_STATE_RUNNING; }

uint8_t rnet_input_delay(const RnetSession* s) { return s ? s->input_delay : 0; }

void rnet_pump(RnetSession* s) {
    if (!s) return;
    const uint64_t started = rnet_stamp(rnet_session_now(s));
    // A gap of a second or more since the last pump restarts the listening. For example, pumps at
    // 5000 and 6200 give listen_ms 6200, and silence is then measured from that point. A clock
    // that reads earlier than the last pump skips the check.
    if (s->pump_ms != 0 && started >= s->pump_ms && started - s->pump_ms >= kListenPauseMs) s->listen_ms = started;
    s->pump_ms = started;
    if (s->ice) {
        rnet_ice_drain(s->ice);
        if (rnet_ice_state(s->ice) == RNET_ICE_COMPLETED) {
            rnet_ice_settle(s->ice);
            // A completed ICE link moves an idle session into greeting; other states are left as
            // they are.
            if (s->state == RNET_STATE_IDLE) s->state = RNET_STATE_GREETING;
        }
    }
    // Receiving before the handshake step lets that step see the READY and START messages taken in
    // this pump.
    rnet_receive_all(s);
    rnet_handshake_step(s);
    rnet_blob_expire(s);
    // Up to four further rounds alternate blob sending with receiving while any transfer is
    // active.
    for (int round = 0; round < 4 && transfer_running(s); ++round) {
        rnet_blob_pump(s);
        // With no outgoing transfer waiting for acknowledgements, the loop stops once every
        // incoming transfer is complete. Otherwise it receives more chunks or acks before the next
        // round.
        if (!s->blob_out.active || s->blob_out.complete) {
            if (!incoming_unfinished(s)) break;
            rnet_receive_all(s);
        } else {
            rnet_receive_all(s);
        }
    }
    const uint64_t now = rnet_session_now(s);
    // A keepalive HELLO goes out while a transfer keeps the session busy.
    if (s->state == RNET_STATE_RUNNING && s->blob_busy &&
        due(s->hello_sent_valid, s->hello_sent_ms, now, kKeepaliveEveryMs))
        send_hello(s, now);
    rnet_send_inputs(s);
    // A pending delay change is sent again every 50 ms until it is no longer pending.
    if (s->state == RNET_STATE_RUNNING && s->delay_pending &&
        due(s->delay_sent_valid, s->delay_sent_ms, now, kDelayResendMs))
        rnet_send_delay_change(s);
}

void rnet_keep_heard(RnetSession* s) {
    if (!s || s->state != RNET_STATE_RUNNING || s->link.kind == RNET_LINK_CLOSED) return;
    const uint64_t now = rnet_session_now(s);
    if (due(s->hello_sent_valid, s->hello_sent_ms, now, kKeepaliveEveryMs)) send_hello(s, now);
    // Only a hub host reads ahead here, storing whole datagrams undecoded for rnet_receive_all to
    // replay.
    if (!s->link.hub_host) return;
    RnetHeldDatagrams& held = s->held;
    for (int i = 0; i < RNET_RECV_PER_PUMP_TRANSFER; ++i) {
        uint8_t buffer[RNET_DATAGRAM_MAX];
        const int length = rnet_link_recv(&s->link, buffer, sizeof buffer);
        if (length <= 0) break;
        // A full ring drops its oldest datagram to make room for the new one.
        if (held.count == RNET_HELD_DATAGRAMS) {
            held.first = (held.first + 1) % RNET_HELD_DATAGRAMS;
            --held.count;  // the oldest gives way
        }
        const uint32_t at = (held.first + held.count++) % RNET_HELD_DATAGRAMS;
        std::memcpy(held.bytes[at], buffer, static_cast<size_t>(length));
        held.length[at] = static_cast<uint16_t>(length);
    }
}

void rnet_receive_all(RnetSession* s) {
    if (!s) return;
    // A busy blob transfer allows more datagrams per call.
    const int limit = s->blob_busy ? RNET_RECV_PER_PUMP_TRANSFER : RNET_RECV_PER_PUMP;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    RnetMessage message;
    for (int i = 0; i < limit; ++i) {
        int length = 0;
        RnetHeldDatagrams& held = s->held;
        // Held datagrams are replayed before the link is read, so they keep their order ahead of
        // newer arrivals.
        if (held.count > 0) {
            length = held.length[held.first];
            std::memcpy(buffer, held.bytes[held.first], static_cast<size_t>(length));
            held.first = (held.first + 1) % RNET_HELD_DATAGRAMS;
            --held.count;
        } else {
            length = rnet_link_recv(&s->link, buffer, sizeof buffer);
        }
        if (length <= 0) break;
        // Undecodable datagrams and datagrams for another game are skipped, but they still count
        // toward the limit.
        if (rnet_decode(buffer, length, s->config.magic, &message) != 0) continue;
        if (message.game_id != s->config.game_id) continue;
        int sender_slot = message.sender;
        // START is taken as slot 0's. DELAY has no slot, so it stamps no slot's time and reaches
        // rnet_dispatch as -1.
        if (message.kind == RNET_START) sender_slot = 0;
        if (message.kind == RNET_DELAY) sender_slot = -1;
        rnet_link_learn_peer(&s->link);
        const uint64_t now = rnet_stamp(rnet_session_now(s));
        s->last_taken_ms = now;
        // Our own datagrams echoed by a hub do not stamp our own slot.
        if (sender_slot >= 0 && sender_slot < 8 && sender_slot != s->own_wire_id) s->slot_last_ms[sender_slot] = now;
        ++s->datagrams_taken;
        rnet_dispatch(s, &message, sender_slot);
    }
}

void rnet_dispatch(RnetSession* s, const RnetMessage* m, int sender_slot) {
    if (!s || !m) return;
    // The game check is repeated for callers that reach this function without going through
    // rnet_receive_all.
    if (m->game_id != s->config.game_id) return;
    // An epoch-carrying message from another epoch is dropped before any handler sees it.
    if (rnet_kind_has_epoch(m->kind) && m->epoch != s->epoch) return;
    switch (m->kind) {
    case RNET_HELLO:
        on_hello(s, m, sender_slot);
        break;
    case RNET_READY:
        on_ready(s, sender_slot);
        break;
    case RNET_START:
        // Only a guest (or an observer) enters the match through START; the
        // host starts it itself once every seat is READY.
        if (s->state != RNET_STATE_RUNNING && !s->is_host) start_running(s, m->start_tick);
        break;
    case RNET_INPUT:
        if (m->epoch == s->epoch) rnet_on_input(s, m, sender_slot);
        break;
    case RNET_DELAY:
        rnet_on_delay(s, m->delay, m->delay_tick);
        break;
    case RNET_BYE:
        if (sender_slot == s->own_wire_id) break;  // our own, echoed by a hub
        s->bye_seen = 1;
        // A BYE without a valid slot still sets bye_seen but sets no bit.
        if (sender_slot >= 0 && sender_slot < 8) s->bye_mask |= 1u << sender_slot;
        if (s->state != RNET_STATE_RUNNING) forget_slot(s, sender_slot);
        break;
    case RNET_BLOB_BEGIN:
    case RNET_BLOB_CHUNK:
    case RNET_BLOB_ACK:
        // The peer filter applies to every blob message, including acks for our own outgoing
        // transfer.
        if (s->peer_filter >= 0 && sender_slot != s->peer_filter) break;
        if (m->kind == RNET_BLOB_BEGIN) rnet_blob_on_begin(s, m, sender_slot);
        if (m->kind == RNET_BLOB_CHUNK) rnet_blob_on_chunk(s, m, sender_slot);
        if (m->kind == RNET_BLOB_ACK) rnet_blob_on_ack(s, m, sender_slot);
        break;
    case RNET_RB_SYNC: case RNET_RB_SEAL_ROWS: case RNET_RB_BASELINE: case RNET_RB_POST:
    case RNET_RB_CHAIN: case RNET_RB_MARK: case RNET_MODSET: case RNET_PEER_REPORT:
        rnet_take_episode_message(s, m, sender_slot);
        break;
    case RNET_SEAT_TOKEN:
        // The hub host gives each guest its token, to the guest's address
        // alone; a guest's link takes datagrams only from the host.  A lan
        // host gives none and takes none off: a token that reaches a lan
        // guest comes from someone else, and is refused and counted.
        if (s->is_host || m->sender != s->own_wire_id) break;
        if (s->is_hub_guest) rnet_link_adopt_seat_token(&s->link, m->seat_token);
        else ++s->link.hub_refused;
        break;
    default:  // DIGEST and NOTE have no effect; offers, answers and completions are never sent here
        break;
    }
}

void rnet_handshake_step(RnetSession* s) {
    if (!s) return;
    const uint64_t now = rnet_session_now(s);
    // HELLO repeats only while greeting. After a HELLO is heard, only READY repeats.
    if (s->state == RNET_STATE_GREETING && due(s->hello_sent_valid, s->hello_sent_ms, now, kHelloEveryMs))
        send_hello(s, now);
    if (s->state != RNET_STATE_GREETING && s->state != RNET_STATE_HEARD) return;
    if (due(s->ready_sent_valid, s->ready_sent_ms, now, kReadyEveryMs)) send_ready(s, now);
    // An observer never marks a seat ready, since it has none.
    if (!s->is_observer) s->ready[s->config.local_slot] = 1;
    for (int slot = 0; slot < s->config.slots && slot < 8; ++slot) {
        // Slots that do not take part are marked ready, so they never hold back the start.
        if (!rnet_slot_participates(s, slot)) {
            s->ready[slot] = 1;
        } else if (!s->ready[slot]) {
            // The first participating seat that is not ready ends the step, and readiness is
            // checked again at the next step.
            return;
        }
    }
    // A guest starts only when START arrives in rnet_dispatch. start_sent stops the host from
    // starting twice.
    if (s->is_host && !s->start_sent) {
        if (send_start(s) != 0) return;
        s->start_sent = 1;
        start_running(s, 0);
    }
}

int rnet_send(RnetSession* s, const uint8_t* datagram, int length) {
    if (!s || !datagram || length <= 0) return -1;
    // The kind is read little-endian from bytes 4 and 5. Shorter datagrams and kinds without an
    // epoch are sent unchanged.
    if (length > 13 && rnet_kind_has_epoch(static_cast<uint16_t>(datagram[4] | (datagram[5] << 8)))) {
        uint8_t buffer[RNET_DATAGRAM_MAX];
        if (length > RNET_DATAGRAM_MAX) return -1;
        // The epoch is added to a copy, because the caller's datagram is const.
        std::memcpy(buffer, datagram, static_cast<size_t>(length));
        int sealed = rnet_add_epoch(buffer, length, sizeof buffer, s->epoch);
        if (sealed < 0) return -1;
        return rnet_link_send(&s->link, buffer, sealed);
    }
    return rnet_link_send(&s->link, datagram, length);
}

int rnet_send_bye(RnetSession* s) {
    if (!s || s->link.kind == RNET_LINK_CLOSED) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    int length = rnet_encode_bye(buffer, sizeof buffer, s->config.magic, s->config.game_id, s->own_wire_id);
    if (length < 0) return -1;
    // Three identical copies are sent. A receiver handles a repeated BYE the same way, since it
    // only sets flags and forgets the slot again.
    for (int i = 0; i < 3; ++i) rnet_link_send(&s->link, buffer, length);
    return 0;
}

int rnet_wait(RnetSession* s, int ms) {
    if (ms < 0) ms = 0;
    if (s && s->link.kind == RNET_LINK_UDP && rnet_udp_valid(s->link.socket))
        return rnet_udp_poll(s->link.socket, ms) == 1 ? 1 : 0;
    // Links other than UDP sleep for the whole time and report 0.
    if (ms > 0) rnet_sleep_us(static_cast<uint32_t>(ms) * 1000u);
    return 0;
}

int rnet_peer_gone(RnetSession* s, uint32_t limit_ms) {
    if (!s) return 0;
    if (s->bye_seen) return 1;
    if (limit_ms == 0) return 0;
    const uint64_t now = rnet_session_now(s);
    // Once anything has been heard, the test is simply silence since the last datagram.
    if (s->last_taken_ms != 0) return now >= s->last_taken_ms && now - s->last_taken_ms >= limit_ms ? 1 : 0;
    if (s->state == RNET_STATE_GREETING || s->state == RNET_STATE_RUNNING) {
        // A session that has heard nothing waits 60 times the limit, at least 90 s, counted from
        // its creation. For example, a limit of 1000 gives 60000, raised to 90000; a limit of 2000
        // gives 120000.
        uint64_t threshold = 60ull * limit_ms;
        if (threshold < 90000) threshold = 90000;
        return now >= s->created_ms && now - s->created_ms > threshold ? 1 : 0;
    }
    return 0;
}

uint32_t rnet_silent_slots(const RnetSession* s, uint32_t limit_ms) {
    if (!s || limit_ms == 0 || s->state != RNET_STATE_RUNNING) return 0;
    const uint64_t now = rnet_session_now(s);
    uint32_t silent = 0;
    for (int slot = 0; slot < s->config.slots && slot < 8; ++slot) {
        // Our own slot, non-participating slots and seats that said goodbye are never reported as
        // silent.
        if (slot == s->config.local_slot || slot == s->own_wire_id || !rnet_slot_participates(s, slot)) continue;
        if ((s->bye_mask >> slot) & 1u) continue;  // it said goodbye: gone, but not silent
        // Silence counts from the later of the slot's last datagram and the listening start. For
        // example, listen_ms 10000, a slot never heard, now 13000 and a limit of 3000 mark that
        // slot silent.
        const uint64_t heard = s->slot_last_ms[slot] > s->listen_ms ? s->slot_last_ms[slot] : s->listen_ms;
        if (now >= heard && now - heard >= limit_ms) silent |= 1u << slot;
    }
    return silent;
}
