// The rollback driver's episode messages (senders and the inboxes the
// session keeps them in until the driver pops them), the MODSET text, the
// peers' reports, the peer filter and the session's statistics.  What the
// messages mean is the driver's; the session only carries them.

#include <cstdio>
#include <cstring>

#include "netplay/rnet_ice.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_util.h"

namespace {

// The default room of an episode inbox, which push_or_report passes as `room`. An inbox with a
// larger capacity still holds only this many entries unless a larger room is passed, as the
// RB_SYNC inbox does.
constexpr int kEpisodeInbox = 32;

// `room`: the entries this session keeps (at most the capacity).
template <typename Entry, int Capacity>
Entry* inbox_push(RnetInbox<Entry, Capacity>& box, int room = Capacity) {
    // The limit is the smaller of `room` and the ring's capacity, so a room above the capacity
    // cannot overrun the array. A full inbox returns null, and the caller decides whether that
    // counts as a drop.
    if (box.count >= static_cast<uint32_t>(room < Capacity ? room : Capacity)) return nullptr;
    // The free slot lies `count` places after the oldest entry, wrapping around. For example, with
    // a capacity of 32, head 30 and count 5, the free slot is slot 3. The slot is returned
    // unfilled for the caller to write.
    Entry* entry = &box.entries[(box.head + box.count) % Capacity];
    ++box.count;
    return entry;
}

template <typename Entry, int Capacity>
void inbox_drop_oldest(RnetInbox<Entry, Capacity>& box) {
    if (box.count == 0) return;
    // Advancing the head discards the oldest entry in place. An empty inbox returns early above,
    // so count never underflows.
    box.head = (box.head + 1) % Capacity;
    --box.count;
}

template <typename Entry, int Capacity>
bool inbox_pop(RnetInbox<Entry, Capacity>& box, Entry* out) {
    // The oldest entry is copied out before its slot is freed, so the caller's copy stays valid
    // when a later push reuses the slot.
    if (box.count == 0) return false;
    *out = box.entries[box.head];
    box.head = (box.head + 1) % Capacity;
    --box.count;
    return true;
}

template <typename T>
void put(T* out, T value) {
    // Lets every pop accept null for outputs it does not want.
    if (out) *out = value;
}

// A filter of -1 lets every sender through. Any other value passes only the messages of that one
// slot.
bool filtered_out(const RnetSession* s, int sender_slot) { return s->peer_filter >= 0 && sender_slot != s->peer_filter; }

// A full episode inbox: the message is dropped and reported.
template <typename Entry, int Capacity>
Entry* push_or_report(RnetSession* s, RnetInbox<Entry, Capacity>& box, const char* name, int room = kEpisodeInbox) {
    Entry* entry = inbox_push(box, room);
    // The new message is lost, not the oldest one, and the drop is counted and possibly printed.
    if (!entry) rnet_note_inbox_overflow(s, name, room);
    return entry;
}

// The RB_SYNC inbox's room: 32 for two seats, 32 x (seats - 1)^2 for more.
// Every seat asks each of its peers for up to eight missing chain digests
// every 50 ms, and a hub passes every request to every seat: with four
// seats a seat hears up to 72 requests in 50 ms besides the markers and
// the episodes' messages, and a seat that the machine leaves unscheduled
// for a moment must not drop an episode's BEGIN or COMMITTED for them.
int sync_room(const RnetSession* s) {
    // The seat count is clamped to 8, and a lone seat counts as one peer, so the room is never
    // zero. Four seats give three peers and nine times the per-peer room; eight seats give 49
    // times it. inbox_push still caps the result at the inbox's capacity.
    const int slots = s->config.slots > 8 ? 8 : s->config.slots;
    const int others = slots > 1 ? slots - 1 : 1;
    return RNET_SYNC_INBOX_PER_PEER * others * others;
}

// A null session or any state other than RUNNING refuses every sender below.
bool can_send(const RnetSession* s) { return s && s->state == RNET_STATE_RUNNING; }

int send_episode(RnetSession* s, const uint8_t* buffer, int length) {
    // A negative length is the encoder's failure, and nothing is sent. rnet_send adds the
    // session's epoch to kinds that carry one. Its result is not checked, so a 0 return means the
    // message was encoded and handed on, not that it was delivered.
    if (length < 0) return -1;
    rnet_send(s, buffer, length);
    return 0;
}

}  // namespace

void rnet_note_inbox_overflow(RnetSession* s, const char* name, int room) {
    if (!s) return;
    ++s->dropped_messages;
    // Prints on the 1st, 64th, 128th and later multiples of 64. The counter is shared by every
    // inbox, so the printed name is that of whichever message landed on those counts.
    if (s->dropped_messages != 1 && s->dropped_messages % 64 != 0) return;
    std::fprintf(stderr,
                 "recomp_net: %s dropped -- episode-control queue full (%d entries, %u dropped this session); the "
                 "host is not draining rb_* messages between pumps\n",
                 name, room, static_cast<unsigned>(s->dropped_messages));
    std::fflush(stderr);
}

void rnet_take_episode_message(RnetSession* s, const RnetMessage* m, int sender_slot) {
    if (!s || !m) return;
    // Our own messages echoed by a hub, and senders that are no slot at all
    // (the driver keeps per-slot state by sender).
    if (sender_slot == s->own_wire_id || sender_slot < 0 || sender_slot >= 8) return;
    const uint8_t sender = static_cast<uint8_t>(sender_slot);
    switch (m->kind) {
    case RNET_RB_SYNC: {
        // RB_SYNC, RB_BASELINE and RB_POST honour the peer filter. SEAL_ROWS, CHAIN, MARK, MODSET
        // and reports are taken from every slot.
        if (filtered_out(s, sender_slot)) return;
        // The room grows with the seat count, as worked out in sync_room.
        RnetSyncEntry* e = push_or_report(s, s->inbox_sync, "RB_SYNC", sync_room(s));
        if (!e) return;
        *e = RnetSyncEntry{m->sync_epoch, m->sync_arg, m->sync_load, m->sync_target,
                           m->sync_seat,  m->sync_op,  m->sync_flags, sender};
        return;
    }
    case RNET_RB_SEAL_ROWS: {
        RnetSealEntry* e = push_or_report(s, s->inbox_seal, "RB_SEAL_ROWS");
        if (!e) return;
        // Zeroing first leaves the rows past `count` at zero, so an entry never carries rows left
        // from an older message that used the same slot.
        std::memset(e, 0, sizeof *e);
        e->epoch = m->seal_epoch;
        e->load_tick = m->seal_load;
        e->target_tick = m->seal_target;
        e->first_index = m->seal_first;
        e->seat = m->seal_seat;
        // Clamping keeps the copy below within e->rows, whatever count the datagram claims.
        e->count = m->seal_count > RNET_SEAL_ROWS_MAX ? RNET_SEAL_ROWS_MAX : m->seal_count;
        std::memcpy(e->rows, m->seal_rows, sizeof(RnetSealRow) * e->count);
        e->sender = sender;
        return;
    }
    case RNET_RB_BASELINE: {
        if (filtered_out(s, sender_slot)) return;
        RnetBaselineEntry* e = push_or_report(s, s->inbox_baseline, "RB_BASELINE");
        if (!e) return;
        e->epoch = m->base_epoch;
        e->load_tick = m->base_load;
        std::memcpy(e->digest, m->base_digest, sizeof e->digest);
        e->sender = sender;
        return;
    }
    case RNET_RB_POST: {
        if (filtered_out(s, sender_slot)) return;
        RnetPostEntry* e = push_or_report(s, s->inbox_post, "RB_POST");
        if (!e) return;
        *e = RnetPostEntry{m->post_epoch, m->post_target, m->post_digest, m->post_fourth, m->post_flag, sender};
        return;
    }
    case RNET_RB_CHAIN: {
        // Chain digests keep the newest ones. At 256 the oldest entry gives way before the push,
        // so this inbox never reports a drop.
        if (s->inbox_chain.count >= 256) inbox_drop_oldest(s->inbox_chain);
        *inbox_push(s->inbox_chain) = RnetChainEntry{m->chain_tick, m->chain_digest, sender};
        return;
    }
    case RNET_RB_MARK: {
        // A full mark inbox drops the new marker silently, without counting it in
        // dropped_messages.
        RnetMarkEntry* e = inbox_push(s->inbox_mark);
        if (e) *e = RnetMarkEntry{m->mark_tick, sender};
        return;
    }
    case RNET_MODSET:
        // Only one MODSET text is held. A newer one overwrites an unpopped one, and modset_have
        // tells the pop that text is waiting.
        rnet_copy_text(s->modset_text, sizeof s->modset_text, m->modset_text);
        s->modset_have = 1;
        return;
    case RNET_PEER_REPORT:
        // Each sender has one report slot. A newer report replaces an unread one, and its bit in
        // report_unread_mask stays set until it is popped.
        rnet_copy_text(s->reports[sender].text, sizeof s->reports[sender].text, m->report_text);
        s->reports[sender].flag = m->text_flag;
        s->report_unread_mask |= 1u << sender;
        return;
    default:
        return;
    }
}

// ---- Senders -----------------------------------------------------------------

int rnet_send_rb_sync(RnetSession* s, uint32_t episode_epoch, uint32_t argument, uint32_t load_tick,
                      uint32_t target_tick, uint8_t seat, uint8_t operation, uint8_t flags) {
    if (!can_send(s)) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    return send_episode(s, buffer,
                        rnet_encode_rb_sync(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                            s->own_wire_id, episode_epoch, argument, load_tick, target_tick, seat,
                                            operation, flags));
}

int rnet_send_rb_seal_rows(RnetSession* s, uint32_t episode_epoch, uint32_t load_tick, uint32_t target_tick,
                           uint8_t seat, uint32_t first_index, const RbRow* rows, int count) {
    if (!can_send(s) || count < 0 || (count > 0 && !rows)) return -1;
    // Rows past the maximum are dropped and the call still returns 0. The receiver sees only the
    // count that was sent.
    if (count > RNET_SEAL_ROWS_MAX) count = RNET_SEAL_ROWS_MAX;
    RnetSealRow packed[RNET_SEAL_ROWS_MAX];
    for (int i = 0; i < count; ++i) {
        const RbRow& r = rows[i];
        // Axes travel as their byte patterns. For example, an axis_x of -5 is sent as 251, and the
        // pop casts it back to -5. The row's own index is not sent; the pop rebuilds it from
        // first_index.
        packed[i] = RnetSealRow{r.buttons,     static_cast<uint8_t>(r.axis_x), static_cast<uint8_t>(r.axis_y),
                                r.aux0,        r.predicted,
                                r.present,     r.aux1,
                                r.aux2};
    }
    uint8_t buffer[RNET_DATAGRAM_MAX];
    return send_episode(s, buffer,
                        rnet_encode_rb_seal_rows(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                                 s->own_wire_id, seat, episode_epoch, load_tick, target_tick,
                                                 first_index, packed, count));
}

int rnet_send_rb_baseline(RnetSession* s, uint32_t episode_epoch, uint32_t load_tick, const uint32_t digests[4]) {
    if (!can_send(s) || !digests) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    return send_episode(s, buffer,
                        rnet_encode_rb_baseline(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                                s->own_wire_id, episode_epoch, load_tick, digests));
}

int rnet_send_rb_post(RnetSession* s, uint32_t episode_epoch, uint32_t target_tick, uint32_t digest,
                      uint32_t fourth, uint8_t flag) {
    if (!can_send(s)) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    return send_episode(s, buffer,
                        rnet_encode_rb_post(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                            s->own_wire_id, episode_epoch, target_tick, digest, fourth,
                                            flag ? 1 : 0));
}

int rnet_send_chain_digest(RnetSession* s, uint32_t tick, uint32_t chain_digest) {
    if (!can_send(s)) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    return send_episode(s, buffer,
                        rnet_encode_rb_chain(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                             s->own_wire_id, tick, chain_digest));
}

int rnet_send_rb_mark(RnetSession* s, uint32_t commit_watermark) {
    if (!can_send(s)) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    return send_episode(s, buffer,
                        rnet_encode_rb_mark(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                            s->own_wire_id, commit_watermark));
}

int rnet_send_modset(RnetSession* s, const char* text) {
    if (!can_send(s) || !text) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const int length =
        rnet_encode_modset(buffer, sizeof buffer, s->config.magic, s->config.game_id, s->own_wire_id, text);
    if (length < 0) return -1;
    rnet_link_send(&s->link, buffer, length);
    return 0;
}

int rnet_send_peer_report(RnetSession* s, uint8_t flag, const char* text) {
    if (!can_send(s)) return -1;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const int length = rnet_encode_peer_report(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                               s->own_wire_id, flag, text ? text : "");
    if (length < 0) return -1;
    rnet_link_send(&s->link, buffer, length);
    return 0;
}

// ---- Pops --------------------------------------------------------------------

int rnet_pop_rb_sync(RnetSession* s, uint32_t* episode_epoch, uint32_t* argument, uint32_t* load_tick,
                     uint32_t* target_tick, uint8_t* seat, uint8_t* operation, uint8_t* flags) {
    RnetSyncEntry e;
    if (!s || !inbox_pop(s->inbox_sync, &e)) return 0;
    put(episode_epoch, e.epoch);
    put(argument, e.argument);
    put(load_tick, e.load_tick);
    put(target_tick, e.target_tick);
    put(seat, e.seat);
    put(operation, e.operation);
    put(flags, e.flags);
    // Records the sender for rnet_last_sender. Every entry pop does this, and the MODSET pop does
    // not.
    s->last_sender = e.sender;
    return 1;
}

int rnet_pop_rb_seal_rows(RnetSession* s, uint32_t* episode_epoch, uint32_t* load_tick, uint32_t* target_tick,
                          uint8_t* seat, uint32_t* first_index, RbRow* rows, int* count) {
    if (!s || s->inbox_seal.count == 0) return 0;
    // The entry is read in place rather than copied as in the other pops. It is freed only at the
    // end, after the rows have been filled from it.
    const RnetSealEntry& e = s->inbox_seal.entries[s->inbox_seal.head];
    put(episode_epoch, e.epoch);
    put(load_tick, e.load_tick);
    put(target_tick, e.target_tick);
    put(seat, e.seat);
    put(first_index, e.first_index);
    // The count is reported even when `rows` is null, and the entry is consumed either way. A null
    // `rows` therefore discards the entry's rows.
    put(count, static_cast<int>(e.count));
    for (int i = 0; rows && i < e.count; ++i) {
        const RnetSealRow& w = e.rows[i];
        // Each row's index is first_index plus its position. For example, first_index 100 with
        // three rows gives indices 100, 101 and 102.
        rows[i] = RbRow{e.first_index + static_cast<uint32_t>(i),
                        w.buttons,
                        static_cast<int8_t>(w.axis_x),
                        static_cast<int8_t>(w.axis_y),
                        w.predicted,
                        w.present,
                        w.aux0,
                        w.aux1,
                        w.aux2};
    }
    s->last_sender = e.sender;
    inbox_drop_oldest(s->inbox_seal);
    return 1;
}

int rnet_pop_rb_baseline(RnetSession* s, uint32_t* episode_epoch, uint32_t* load_tick, uint32_t digests[4]) {
    RnetBaselineEntry e;
    if (!s || !inbox_pop(s->inbox_baseline, &e)) return 0;
    put(episode_epoch, e.epoch);
    put(load_tick, e.load_tick);
    // All four digest words are copied, or none when `digests` is null; the entry is consumed in
    // both cases.
    if (digests) std::memcpy(digests, e.digest, sizeof e.digest);
    s->last_sender = e.sender;
    return 1;
}

int rnet_pop_rb_post(RnetSession* s, uint32_t* episode_epoch, uint32_t* target_tick, uint32_t* digest,
                     uint32_t* fourth, uint8_t* flag) {
    RnetPostEntry e;
    if (!s || !inbox_pop(s->inbox_post, &e)) return 0;
    put(episode_epoch, e.epoch);
    put(target_tick, e.target_tick);
    put(digest, e.digest);
    put(fourth, e.fourth);
    put(flag, e.flag);
    s->last_sender = e.sender;
    return 1;
}

int rnet_pop_chain_digest(RnetSession* s, uint32_t* tick, uint32_t* chain_digest) {
    RnetChainEntry e;
    if (!s || !inbox_pop(s->inbox_chain, &e)) return 0;
    put(tick, e.tick);
    put(chain_digest, e.digest);
    s->last_sender = e.sender;
    return 1;
}

int rnet_pop_rb_mark(RnetSession* s, uint32_t* commit_watermark) {
    RnetMarkEntry e;
    if (!s || !inbox_pop(s->inbox_mark, &e)) return 0;
    put(commit_watermark, e.watermark);
    s->last_sender = e.sender;
    return 1;
}

int rnet_pop_modset(RnetSession* s, char* buffer, int size) {
    if (!s || !s->modset_have) return 0;
    const size_t length = std::strlen(s->modset_text);
    // A buffer without room leaves the text for a call that has it.
    if (!buffer || size <= 0 || length + 1 > static_cast<size_t>(size)) return 0;
    std::memcpy(buffer, s->modset_text, length + 1);
    s->modset_have = 0;
    // With modset_have cleared, later calls return 0 until a new MODSET arrives.
    s->modset_text[0] = 0;
    return 1;
}

int rnet_pop_peer_report(RnetSession* s, uint8_t* flag, char* buffer, int size) {
    if (!s || s->report_unread_mask == 0) return 0;
    // Slots are popped from the lowest up. For example, a mask of 0b1010 pops slot 1 and then slot
    // 3.
    const int slot = __builtin_ctz(s->report_unread_mask);
    // The bit is cleared before the copy, so the report counts as read even with a null buffer or
    // a size of 0. The text stays in reports until the same sender replaces it.
    s->report_unread_mask &= ~(1u << slot);
    put(flag, s->reports[slot].flag);
    if (buffer && size > 0) rnet_copy_text(buffer, static_cast<size_t>(size), s->reports[slot].text);
    s->last_sender = slot;
    return 1;
}

int rnet_last_sender(const RnetSession* s) { return s ? s->last_sender : -1; }

void rnet_set_peer_filter(RnetSession* s, int slot) {
    // Any negative slot becomes -1, which both filtered_out and rnet_dispatch read as "no filter".
    if (s) s->peer_filter = slot < 0 ? -1 : slot;
}

// ---- Statistics --------------------------------------------------------------

void rnet_session_stats(const RnetSession* s, RnetSessionStats* out) {
    if (!out) return;
    // Zeroing first keeps the fields this function does not fill at 0, and a null session yields
    // an all-zero record.
    std::memset(out, 0, sizeof *out);
    if (!s) return;
    const uint64_t now = rnet_session_now(s);
    out->session_tick = s->session_tick;
    out->input_delay = s->input_delay;
    out->local_slot = s->config.local_slot;
    out->slots = s->config.slots;
    out->running = s->state == RNET_STATE_RUNNING;
    out->bye_seen = s->bye_seen ? 1 : 0;
    // The silence is measured only once a datagram has been taken. A clock that reads earlier than
    // the stamp gives 0 rather than a wrapped value.
    if (s->last_taken_ms) out->silence_ms = now >= s->last_taken_ms ? now - s->last_taken_ms : 0;

    bool any_remote = false;
    for (int slot = 0; slot < 8; ++slot) {
        uint32_t tip = 0;
        // Slots with no tip are skipped, and remote_tip keeps the highest tip seen.
        if (!rnet_peer_tip(s, slot, &tip)) continue;
        any_remote = true;
        if (tip > out->remote_tip) out->remote_tip = tip;
    }
    // The difference is taken unsigned and then cast. A remote tip of 105 and a session tick of
    // 100 give 5; 98 and 100 wrap to 0xFFFFFFFE, which reads as -2. With no remote tip the lead
    // stays 0.
    if (any_remote) out->tip_lead = static_cast<int32_t>(out->remote_tip - s->session_tick);

    if (s->ice) {
        out->ice_state = rnet_ice_state(s->ice);
        char kind[16] = "";
        rnet_ice_selected(s->ice, kind, sizeof kind, out->local_candidate, sizeof out->local_candidate,
                          out->remote_candidate, sizeof out->remote_candidate);
        const bool linked = out->ice_state == RNET_ICE_CONNECTED || out->ice_state == RNET_ICE_COMPLETED;
        if (out->ice_state == RNET_ICE_FAILED) {
            rnet_copy_text(out->link_text, sizeof out->link_text, "failed");
        } else if (linked || std::strcmp(kind, "unknown") != 0) {
            rnet_copy_text(out->link_text, sizeof out->link_text, kind);
        } else {
            rnet_copy_text(out->link_text, sizeof out->link_text, "pending");
        }
        out->ice_drops = rnet_ice_dropped(s->ice);
    } else {
        rnet_copy_text(out->link_text, sizeof out->link_text, "lan");
    }

    const RnetBlobOut& o = s->blob_out;
    for (int slot = 0; slot < 8; ++slot)
        if (s->blob_in[slot].active) out->incoming_mask |= 1u << slot;
    // Any active transfer in either direction sets this field, including one already complete but
    // not yet released.
    out->transfer_active = o.active || out->incoming_mask;
    // An outgoing transfer takes precedence in the detail fields, while incoming_mask still lists
    // every active incoming slot.
    if (o.active) {
        out->transfer_kind = o.kind;
        out->transfer_outgoing = 1;
        out->transfer_size = o.size;
        out->transfer_progress = rnet_blob_acked_min(s);
        out->target_mask = o.target_mask;
        out->done_mask = rnet_blob_done_mask(s);
    } else if (out->incoming_mask) {
        // Only the lowest active incoming slot is described in the detail fields.
        const RnetBlobIn& in = s->blob_in[__builtin_ctz(out->incoming_mask)];
        out->transfer_kind = in.kind;
        out->transfer_size = in.size;
        out->transfer_progress = in.contiguous;
    }
    out->datagrams_taken = s->datagrams_taken;
    out->inputs_sent = s->inputs_sent;
    out->bye_mask = s->bye_mask;
    for (int slot = 0; slot < 8; ++slot) {
        // -1 marks the local slot, slots beyond the seat count, and slots never heard. A clock
        // that reads earlier than the stamp gives 0.
        const bool silent = slot == s->config.local_slot || slot >= s->config.slots || s->slot_last_ms[slot] == 0;
        out->slot_silence_ms[slot] =
            silent ? -1 : static_cast<int64_t>(now >= s->slot_last_ms[slot] ? now - s->slot_last_ms[slot] : 0);
    }
}
