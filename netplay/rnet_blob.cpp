// Reliable blob transfer over the unreliable link.  BLOB_BEGIN announces a
// block of up to 8 MiB with its FNV-1a-32 checksum, BLOB_CHUNK datagrams of
// at most 1,120 bytes carry it, and BLOB_ACK datagrams acknowledge the
// contiguous bytes a receiver holds.  The sender goes back to the lowest
// acknowledgement when a target stalls (go-back-N) and paces itself with a
// window; on ICE links the window starts small, grows on progress, halves
// on loss and is remembered for the next transfer.
//
// A blob is delivered byte-exact or not at all: a receiver acknowledges the
// whole size only once the checksum of what it holds matched, a mismatch
// makes it drop everything and acknowledge 0, and the sender takes a lower
// acknowledgement from a target as that target starting over.  Log prefix
// "rnet_state: ".

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/rnet_services.h"
#include "netplay/rnet_util.h"

namespace {

// The chunk grid: every chunk starts at a multiple of this size, and receivers reject any chunk
// off the grid.
constexpr uint32_t kChunk = RNET_CHUNK_MAX;
// Bounds in bytes for the window of bytes in flight past the lowest acknowledgement.
constexpr uint32_t kWindowMin = 32768;
constexpr uint32_t kWindowMax = 262144;
// Bounds on chunks sent per pump; UDP links always use kChunksUdp.
constexpr uint32_t kChunksMin = 16;
constexpr uint32_t kChunksMaxIce = 64;
constexpr uint32_t kChunksUdp = 128;
// Milliseconds of silence from a target before the pump counts it as loss; they are also the
// interval for re-sending BLOB_BEGIN.
constexpr uint32_t kTimeoutIce = 80;
constexpr uint32_t kTimeoutUdp = 40;
constexpr uint64_t kAckEveryMs = 4;          // between progress ACKs on UDP links
// Sets the least gap between full acknowledgements re-sent for a blob that has already been
// delivered.
constexpr uint64_t kDeliveredAckEveryMs = 20;
constexpr uint64_t kLogEveryMs = 500;

bool ice_link(const RnetSession* s) { return s->link.kind == RNET_LINK_HOOKS; }

uint64_t now_ms(const RnetSession* s) { return rnet_session_now(s); }

// blob_busy mirrors this: set while any incoming or outgoing record is active.
bool transfer_exists(const RnetSession* s) {
    if (s->blob_out.active) return true;
    for (const RnetBlobIn& in : s->blob_in)
        if (in.active) return true;
    return false;
}

void recompute_busy(RnetSession* s) { s->blob_busy = transfer_exists(s) ? 1 : 0; }

int popcount(uint32_t mask) { return __builtin_popcount(mask); }

// How a new transfer id relates to the last one of a slot: 0 the same,
// -1 older, 1 newer.  Guest ids carry bit 30 and compare on 24 bits.
int compare_ids(uint32_t fresh, uint32_t last) {
    const bool guests = (fresh & 0x40000000u) && (last & 0x40000000u);
    const uint32_t mask = guests ? 0x00FFFFFFu : 0x3FFFFFFFu;
    // The distance is taken modulo the mask, so ids compare across wrap-around. On 30 bits, fresh
    // = 1 against last = 0x3FFFFFFF gives 2, which is newer; fresh = 5 against last = 10 gives
    // 0x3FFFFFFB, at least half the range, which is older.
    const uint32_t difference = (fresh - last) & mask;
    if (difference == 0) return 0;
    return difference >= (mask >> 1) + 1 ? -1 : 1;
}

void send_begin(RnetSession* s, uint64_t now) {
    const RnetBlobOut& o = s->blob_out;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const int length = rnet_encode_blob_begin(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                              s->own_wire_id, o.kind, o.tag, o.id, o.size, o.checksum);
    if (length > 0) rnet_send(s, buffer, length);
    // Stamped even when encoding failed, so the pump's re-send still waits a full interval.
    s->blob_out.last_begin_ms = now;
}

void send_chunk(RnetSession* s, uint32_t position, uint32_t length) {
    const RnetBlobOut& o = s->blob_out;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const int encoded = rnet_encode_blob_chunk(buffer, sizeof buffer, s->config.magic, s->config.game_id,
                                               s->own_wire_id, o.id, position, o.bytes + position,
                                               static_cast<int>(length));
    if (encoded > 0) rnet_send(s, buffer, encoded);
}

void log_progress(RnetSession* s, uint32_t acked, uint64_t now) {
    RnetBlobOut& o = s->blob_out;
    // Sets elapsed to 1 when the clock has not moved past the start, so the rate never divides by
    // zero. Example: 1,048,576 bytes in 2,000 ms gives 512 KiB/s.
    const uint64_t elapsed = now > o.start_ms ? now - o.start_ms : 1;
    const unsigned rate = static_cast<unsigned>(static_cast<uint64_t>(acked) * 1000u / elapsed / 1024u);
    char targets[64] = "";
    const int target_count = popcount(o.target_mask);
    if (target_count > 1)
        std::snprintf(targets, sizeof targets, " rcv_done=%d/%d mask=0x%02x", popcount(rnet_blob_done_mask(s)),
                      target_count, static_cast<unsigned>(o.target_mask));
    std::fprintf(stderr, "rnet_state: xfer_id=%u op=%u %u/%u acked (%u KiB/s) cwnd=%u chunks=%u to=%ums%s%s\n",
                 static_cast<unsigned>(o.id), static_cast<unsigned>(o.kind), static_cast<unsigned>(acked),
                 static_cast<unsigned>(o.size), rate, static_cast<unsigned>(o.window),
                 static_cast<unsigned>(o.chunks_per_pump), static_cast<unsigned>(o.timeout_ms),
                 ice_link(s) ? " (ice)" : "", targets);
    std::fflush(stderr);
    // These stamps throttle the pump's next log line.
    o.last_log_ms = now;
    o.last_log_acked = acked;
}

bool chunk_received(const RnetBlobIn& in, uint32_t index) { return (in.chunk_bits[index >> 3] >> (index & 7)) & 1u; }

}  // namespace

// Kind 5 always goes to slot 0 alone. Any other kind goes to every participating slot but our own,
// narrowed to peer_filter when that is set.
uint32_t rnet_blob_targets(const RnetSession* s, uint8_t kind) {
    if (!s) return 0;
    if (kind == 5) return 1u;
    uint32_t mask = 0;
    for (int slot = 0; slot < 8; ++slot) {
        if (slot == s->config.local_slot || !rnet_slot_participates(s, slot)) continue;
        if (s->peer_filter >= 0 && slot != s->peer_filter) continue;
        mask |= 1u << slot;
    }
    return mask;
}

// On ICE links this starts from the learned values, clamped: a learned window of 0 starts at
// 32,768 bytes and 16 chunks. UDP links always start at the largest window.
void rnet_blob_reset_window(RnetSession* s) {
    RnetBlobOut& o = s->blob_out;
    if (ice_link(s)) {
        o.window = s->learned_window < kWindowMin   ? kWindowMin
                   : s->learned_window > kWindowMax ? kWindowMax
                                                    : s->learned_window;
        o.chunks_per_pump = s->learned_chunks < kChunksMin      ? kChunksMin
                            : s->learned_chunks > kChunksMaxIce ? kChunksMaxIce
                                                                : s->learned_chunks;
        o.timeout_ms = kTimeoutIce;
    } else {
        o.window = kWindowMax;
        o.chunks_per_pump = kChunksUdp;
        o.timeout_ms = kTimeoutUdp;
    }
}

uint32_t rnet_blob_acked_min(const RnetSession* s) {
    const RnetBlobOut& o = s->blob_out;
    // Starts at the size, so with no targets the minimum counts as fully acknowledged.
    uint32_t lowest = o.size;
    for (int slot = 0; slot < 8; ++slot)
        if ((o.target_mask >> slot) & 1u && o.acked[slot] < lowest) lowest = o.acked[slot];
    return lowest;
}

uint32_t rnet_blob_done_mask(const RnetSession* s) {
    const RnetBlobOut& o = s->blob_out;
    uint32_t done = 0;
    for (int slot = 0; slot < 8; ++slot)
        if ((o.target_mask >> slot) & 1u && o.acked[slot] >= o.size) done |= 1u << slot;
    return done;
}

// Runs only once per transfer, because of the complete flag. On ICE links the learned window and
// chunk count rise to what this transfer reached, so the next one starts there.
void rnet_blob_note_complete(RnetSession* s) {
    RnetBlobOut& o = s->blob_out;
    if (!o.active || o.complete || rnet_blob_acked_min(s) < o.size) return;
    o.complete = 1;
    if (ice_link(s)) {
        if (s->learned_window < o.window) s->learned_window = o.window;
        if (s->learned_chunks < o.chunks_per_pump) s->learned_chunks = o.chunks_per_pump;
    }
    log_progress(s, o.size, now_ms(s));
}

// The outgoing blob is offered first, then incoming ones in slot order.
int rnet_blob_ready_index(const RnetSession* s) {
    if (!s) return -1;
    if (s->blob_out.active && s->blob_out.complete) return RNET_BLOB_OUTGOING;
    for (int slot = 0; slot < 8; ++slot)
        if (s->blob_in[slot].active && s->blob_in[slot].complete) return slot;
    return -1;
}

void rnet_blob_free_incoming(RnetSession* s, int slot) {
    if (!s || slot < 0 || slot >= 8) return;
    RnetBlobIn& in = s->blob_in[slot];
    // The slot is marked delivered only for a verified blob whose id still matches blob_last;
    // later BEGIN or CHUNK messages for that id are then answered with a full acknowledgement
    // instead of a restart.
    if (in.active && in.complete && s->blob_last[slot].id == in.id) s->blob_last[slot].delivered = 1;
    std::free(in.buffer);
    // Zeroing also clears the chunk bitmap and the active and complete flags.
    std::memset(&in, 0, sizeof in);
    if (s->blob_poll_index == slot) s->blob_poll_index = -1;
}

void rnet_blob_free_outgoing(RnetSession* s) {
    if (!s) return;
    std::free(s->blob_out.bytes);
    std::memset(&s->blob_out, 0, sizeof s->blob_out);
    if (s->blob_poll_index == RNET_BLOB_OUTGOING) s->blob_poll_index = -1;
}

void rnet_blob_send_ack(RnetSession* s, uint32_t id, uint32_t count) {
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const int length =
        rnet_encode_blob_ack(buffer, sizeof buffer, s->config.magic, s->config.game_id, s->own_wire_id, id, count);
    if (length > 0) rnet_send(s, buffer, length);
}

void rnet_blob_ack_progress(RnetSession* s, int slot) {
    RnetBlobIn& in = s->blob_in[slot];
    rnet_blob_send_ack(s, in.id, in.contiguous);
    // This stamp throttles progress acknowledgements on UDP links.
    in.last_ack_ms = now_ms(s);
}

// Returns -1 on bad input, when not running, for observers, or while any transfer is active in
// either direction; only one transfer runs at a time.
int rnet_blob_send(RnetSession* s, uint8_t kind, uint8_t tag, const uint8_t* bytes, uint32_t size) {
    if (!bytes || size == 0 || size > RNET_BLOB_MAX) return -1;
    if (!s || s->state != RNET_STATE_RUNNING || s->blob_out.active || s->is_observer) return -1;
    for (const RnetBlobIn& in : s->blob_in)
        if (in.active) return -1;
    // Hosts send every kind but 5; guests send only kind 5.
    if (s->is_host ? kind == 5 : kind != 5) return -1;
    if (kind > 4 && kind != 6 && kind != 5) return -1;
    const uint32_t targets = rnet_blob_targets(s, kind);
    if (targets == 0) return -1;

    // Starts from a zeroed record, so acknowledgements, loss stamps and the complete flag of an
    // earlier transfer do not carry over.
    rnet_blob_free_outgoing(s);
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
    if (!copy) return -1;
    // The blob is copied, so the caller may release its buffer once this returns.
    std::memcpy(copy, bytes, size);

    // The counter skips 0, which receivers reject as an id.
    if (++s->blob_counter == 0) s->blob_counter = 1;
    RnetBlobOut& o = s->blob_out;
    if (kind == 5) {
        // The top byte runs from 64 to 127, so bit 30 is set and bit 31 clear, marking a guest id:
        // slot 1 gives 0x40, slot 0 gives 0x7F. The counter fills the low 24 bits.
        const uint32_t top = (static_cast<uint32_t>(s->config.local_slot) + 63u) % 64u + 64u;
        o.id = top << 24 | (s->blob_counter & 0x00FFFFFFu);
    } else {
        o.id = s->blob_counter;
    }
    o.active = 1;
    s->blob_busy = 1;
    o.kind = kind;
    o.tag = tag;
    o.target_mask = targets;
    o.size = size;
    o.checksum = rnet_fnv1a32(copy, static_cast<int>(size));
    o.bytes = copy;
    o.send_position = 0;
    o.start_ms = now_ms(s);
    rnet_blob_reset_window(s);
    // BLOB_BEGIN and the first burst of chunks leave at once; later bursts come from the caller's
    // pumps.
    send_begin(s, o.start_ms);
    rnet_blob_pump(s);
    return 0;
}

void rnet_blob_pump(RnetSession* s) {
    if (!s) return;
    RnetBlobOut& o = s->blob_out;
    if (!o.active || o.complete) return;
    const bool ice = ice_link(s);
    // A zeroed window is set up again rather than sending nothing.
    if (o.window == 0 || o.chunks_per_pump == 0) rnet_blob_reset_window(s);
    const uint32_t timeout = o.timeout_ms ? o.timeout_ms : (ice ? kTimeoutIce : kTimeoutUdp);
    const uint64_t now = now_ms(s);

    bool someone_silent = false;
    for (int slot = 0; slot < 8; ++slot)
        if ((o.target_mask >> slot) & 1u && o.acked[slot] == 0) someone_silent = true;
    // While any target has acknowledged nothing, BLOB_BEGIN is re-sent every base timeout. This
    // covers a lost BLOB_BEGIN and a target that started over after a checksum failure.
    if (someone_silent && now - o.last_begin_ms >= (ice ? kTimeoutIce : kTimeoutUdp)) send_begin(s, now);

    const uint32_t acked = rnet_blob_acked_min(s);
    if (acked >= o.size) {
        rnet_blob_note_complete(s);
        return;
    }

    bool loss = false;
    // Each target that is still behind is checked at most once per timeout. If its acknowledgement
    // lies below the send position, sending goes back to it. A target stuck at the lowest
    // acknowledgement counts as loss even when nothing had to be rewound.
    for (int slot = 0; slot < 8; ++slot) {
        if (!((o.target_mask >> slot) & 1u)) continue;
        const uint32_t a = o.acked[slot];
        if (a >= o.size) continue;
        const uint64_t last = o.loss_check_ms[slot] ? o.loss_check_ms[slot] : o.start_ms;
        if (now - last < timeout) continue;
        if (a < o.send_position) {
            o.send_position = a;
            loss = true;
        }
        if (a == acked) loss = true;
        o.loss_check_ms[slot] = now;
    }
    if (loss && ice) {
        // Example: a window of 65,536 drops to 32,768, and anything below 16,384 drops to 8,192.
        // 20 chunks drop to 10, and fewer than 8 drop to 4. A timeout of 80 ms grows to 100,
        // capped at 180.
        o.window = o.window < 16384 ? 8192 : o.window / 2;
        o.chunks_per_pump = o.chunks_per_pump < 8 ? 4 : o.chunks_per_pump / 2;
        o.timeout_ms = timeout + 20 > 180 ? 180 : timeout + 20;
        // The learned values only fall here, so the next transfer starts no larger.
        if (s->learned_window > o.window) s->learned_window = o.window;
        if (s->learned_chunks > o.chunks_per_pump) s->learned_chunks = o.chunks_per_pump;
    }

    if (o.send_position < acked) o.send_position = acked;
    // The window is counted from the lowest acknowledgement, in 64 bits so the sum cannot wrap.
    // Example: acked 100,000 with a window of 32,768 lets sending reach 132,768.
    const uint64_t reach = static_cast<uint64_t>(acked) + o.window;
    const uint32_t limit = reach < o.size ? static_cast<uint32_t>(reach) : o.size;
    for (uint32_t sent = 0; sent < o.chunks_per_pump && o.send_position < limit; ++sent) {
        // The last chunk is shorter: with a size of 3,000 it carries 760 bytes from 2,240.
        const uint32_t length = o.size - o.send_position < kChunk ? o.size - o.send_position : kChunk;
        send_chunk(s, o.send_position, length);
        o.send_position += length;
    }
    o.last_pump_ms = now;

    if (o.last_log_ms == 0 || acked != o.last_log_acked || now - o.last_log_ms >= kLogEveryMs)
        log_progress(s, acked, now);
}

void rnet_blob_on_ack(RnetSession* s, const RnetMessage* m, int sender_slot) {
    if (!s || !m) return;
    RnetBlobOut& o = s->blob_out;
    if (!o.active || m->blob_id != o.id || sender_slot < 0 || sender_slot >= 8) return;
    if (!((o.target_mask >> sender_slot) & 1u)) return;
    // Acknowledgements beyond the size are clamped to it.
    const uint32_t a = m->blob_acked < o.size ? m->blob_acked : o.size;
    uint32_t& count = o.acked[sender_slot];
    // Only progress stamps the loss check. Growth on ICE links waits until the slowest target
    // moves: a window of 32,768 grows to 40,960, with 2 more chunks and a timeout 5 ms shorter,
    // never below 40.
    if (a > count) {
        const uint32_t lowest_before = rnet_blob_acked_min(s);
        o.loss_check_ms[sender_slot] = now_ms(s);
        count = a;
        if (rnet_blob_acked_min(s) > lowest_before && ice_link(s)) {
            o.window = o.window + 8192 > kWindowMax ? kWindowMax : o.window + 8192;
            o.chunks_per_pump = o.chunks_per_pump + 2 > kChunksMaxIce ? kChunksMaxIce : o.chunks_per_pump + 2;
            o.timeout_ms = o.timeout_ms < 45 ? 40 : o.timeout_ms - 5;
        }
    } else if (a < count && count < o.size && !o.complete) {
        // The target holds less than it said: it threw away a blob whose
        // checksum failed and starts over.  Its loss check falls back to the
        // start time, so the next pump goes back to what it holds.  (A
        // target that acknowledged everything has verified its copy and
        // never goes back.)
        count = a;
        o.loss_check_ms[sender_slot] = 0;
    }
    rnet_blob_note_complete(s);
}

void rnet_blob_on_begin(RnetSession* s, const RnetMessage* m, int sender_slot) {
    if (!s || !m) return;
    // Begins from ourselves or from slots that do not take part are ignored.
    if (sender_slot == s->own_wire_id || !rnet_slot_participates(s, sender_slot)) return;
    if (m->blob_kind == 5) {
        if (!s->is_host) return;
    } else if (s->is_host || sender_slot != 0) {
        // Every other kind is the host's alone.
        return;
    }
    // Id 0 never comes from rnet_blob_send, so it is rejected.
    if (m->blob_size == 0 || m->blob_size > RNET_BLOB_MAX || m->blob_id == 0) return;

    RnetBlobLast& last = s->blob_last[sender_slot];
    RnetBlobIn& in = s->blob_in[sender_slot];
    const int order = compare_ids(m->blob_id, last.id);
    // A repeated BLOB_BEGIN must match every field recorded for that id. It is answered with a
    // full acknowledgement once delivered, or with current progress while still arriving, and
    // never restarts the transfer.
    if (order == 0) {
        if (m->blob_size != last.size || m->blob_checksum != last.checksum || m->blob_kind != last.kind ||
            m->blob_tag != last.tag)
            return;
        if (last.delivered) {
            rnet_blob_send_ack(s, last.id, last.size);
        } else if (in.active && in.id == m->blob_id) {
            rnet_blob_ack_progress(s, sender_slot);
        }
        return;
    }
    if (order < 0) return;

    // The buffer is allocated before anything is freed, so a failed allocation leaves the current
    // state untouched.
    uint8_t* buffer = static_cast<uint8_t*>(std::calloc(m->blob_size, 1));
    if (!buffer) return;
    // An outgoing transfer whose only target is this sender is dropped in favour of the incoming
    // one.
    if (s->blob_out.active && s->blob_out.target_mask == (1u << sender_slot)) rnet_blob_free_outgoing(s);
    rnet_blob_free_incoming(s, sender_slot);
    in.active = 1;
    in.kind = m->blob_kind;
    in.tag = m->blob_tag;
    in.id = m->blob_id;
    in.size = m->blob_size;
    in.checksum = m->blob_checksum;
    in.buffer = buffer;
    in.contiguous = 0;
    in.start_ms = now_ms(s);
    in.progress_ms = in.start_ms;
    last.id = m->blob_id;
    last.size = m->blob_size;
    last.checksum = m->blob_checksum;
    last.kind = m->blob_kind;
    last.tag = m->blob_tag;
    last.delivered = 0;
    // Cleared so the first duplicate chunk after delivery gets a full acknowledgement at once.
    last.last_full_ack_ms = 0;
    s->blob_busy = 1;
    // An acknowledgement of 0 goes out at once.
    rnet_blob_ack_progress(s, sender_slot);
}

void rnet_blob_on_chunk(RnetSession* s, const RnetMessage* m, int sender_slot) {
    if (!s || !m || sender_slot < 0 || sender_slot >= 8 || sender_slot == s->own_wire_id) return;
    RnetBlobIn& in = s->blob_in[sender_slot];
    const uint64_t now = now_ms(s);
    if (!in.active || in.id != m->blob_id) {
        // The sender missed our last acknowledgement of a blob already taken.
        RnetBlobLast& last = s->blob_last[sender_slot];
        // Full acknowledgements for a delivered blob go out at most once per kDeliveredAckEveryMs.
        if (last.delivered && last.id == m->blob_id &&
            (last.last_full_ack_ms == 0 || now - last.last_full_ack_ms >= kDeliveredAckEveryMs)) {
            rnet_blob_send_ack(s, last.id, last.size);
            last.last_full_ack_ms = rnet_stamp(now);
        }
        return;
    }
    // Only chunks on the sender's grid: each starts at a multiple of 1,120
    // and runs to the next one or to the end, so one bit stands for exactly
    // the bytes of its chunk.
    const uint64_t offset = m->blob_offset;
    const uint32_t length = m->chunk_length;
    if (offset >= in.size || length == 0 || offset + length > in.size) return;
    // Example: with a size of 3,000, the chunks at 0 and 1,120 must carry 1,120 bytes and the one
    // at 2,240 must carry 760.
    const uint32_t expected = in.size - static_cast<uint32_t>(offset) < kChunk ? in.size - static_cast<uint32_t>(offset)
                                                                                : kChunk;
    if (offset % kChunk != 0 || length != expected) return;
    if (in.complete) {
        // Verified bytes are never written again.
        rnet_blob_ack_progress(s, sender_slot);
        return;
    }

    const uint32_t index = static_cast<uint32_t>(offset / kChunk);
    // Only new chunks count as progress, so re-sent duplicates never hold off rnet_blob_expire.
    if (!chunk_received(in, index)) in.progress_ms = now;
    std::memcpy(in.buffer + offset, m->chunk, length);
    in.chunk_bits[index >> 3] |= static_cast<uint8_t>(1u << (index & 7));
    // Moves past every chunk received in a row. With a size of 3,000 and chunks 0 and 2 held, this
    // stops at 1,120; when chunk 1 comes it reaches 2,240, then 3,000, since only 760 bytes
    // remain.
    while (in.contiguous < in.size && chunk_received(in, in.contiguous / kChunk))
        in.contiguous = in.size - in.contiguous < kChunk ? in.size : in.contiguous + kChunk;

    bool checked = false;
    if (in.contiguous == in.size) {
        checked = true;
        if (rnet_fnv1a32(in.buffer, static_cast<int>(in.size)) == in.checksum) {
            in.complete = 1;
        } else {
            std::fprintf(stderr, "rnet_state: xfer_id=%u from slot %d failed its checksum; starting over\n",
                         static_cast<unsigned>(in.id), sender_slot);
            std::fflush(stderr);
            // With the bitmap and count cleared, the next acknowledgement reports 0, and the
            // sender takes that as this target starting over. The buffer is left as it is and gets
            // overwritten.
            std::memset(in.chunk_bits, 0, sizeof in.chunk_bits);
            in.contiguous = 0;
        }
    }
    // ICE links acknowledge every chunk; UDP links do so at most every kAckEveryMs, but always
    // right after a checksum check.
    if (checked || ice_link(s) || now - in.last_ack_ms >= kAckEveryMs) rnet_blob_ack_progress(s, sender_slot);
}

void rnet_blob_expire(RnetSession* s) {
    if (!s) return;
    const uint64_t now = now_ms(s);
    bool dropped = false;
    for (int slot = 0; slot < 8; ++slot) {
        RnetBlobIn& in = s->blob_in[slot];
        // A clock reading earlier than the last progress is skipped. An incomplete blob is dropped
        // without being marked delivered, so a later BLOB_BEGIN can start it again.
        if (!in.active || in.complete || now < in.progress_ms || now - in.progress_ms < RNET_BLOB_STALL_MS) continue;
        std::fprintf(stderr, "rnet_state: xfer_id=%u from slot %d made no progress for %llu ms (%u/%u bytes); dropped\n",
                     static_cast<unsigned>(in.id), slot, static_cast<unsigned long long>(now - in.progress_ms),
                     static_cast<unsigned>(in.contiguous), static_cast<unsigned>(in.size));
        std::fflush(stderr);
        rnet_blob_free_incoming(s, slot);
        dropped = true;
    }
    if (dropped) recompute_busy(s);
}

// The pointer it hands out belongs to the session and stays valid until rnet_blob_release; the
// index is remembered for that call.
int rnet_blob_poll(RnetSession* s, uint8_t* kind, uint8_t* tag, const uint8_t** bytes, uint32_t* size) {
    const int index = rnet_blob_ready_index(s);
    if (index < 0) return 0;
    s->blob_poll_index = index;
    if (index == RNET_BLOB_OUTGOING) {
        const RnetBlobOut& o = s->blob_out;
        if (kind) *kind = o.kind;
        if (tag) *tag = o.tag;
        if (bytes) *bytes = o.bytes;
        if (size) *size = o.size;
    } else {
        const RnetBlobIn& in = s->blob_in[index];
        if (kind) *kind = in.kind;
        if (tag) *tag = in.tag;
        if (bytes) *bytes = in.buffer;
        if (size) *size = in.size;
    }
    return 1;
}

void rnet_blob_release(RnetSession* s) {
    if (!s) return;
    int index = s->blob_poll_index;
    // When the polled record is no longer active, the next ready blob is released instead; when
    // nothing is ready, every transfer is cancelled.
    const bool gone = index < 0 || (index == RNET_BLOB_OUTGOING ? !s->blob_out.active : !s->blob_in[index].active);
    if (gone) index = rnet_blob_ready_index(s);
    if (index < 0) {
        rnet_blob_cancel(s, -1);
    } else if (index == RNET_BLOB_OUTGOING) {
        rnet_blob_free_outgoing(s);
    } else {
        rnet_blob_free_incoming(s, index);
    }
    s->blob_poll_index = -1;
    recompute_busy(s);
}

// -1 cancels everything, our own slot cancels the outgoing blob, and any other slot cancels that
// slot's incoming blob.
void rnet_blob_cancel(RnetSession* s, int slot) {
    if (!s) return;
    if (slot == -1) {
        for (int i = 0; i < 8; ++i) rnet_blob_free_incoming(s, i);
        rnet_blob_free_outgoing(s);
    } else if (slot == s->config.local_slot) {
        rnet_blob_free_outgoing(s);
    } else if (slot >= 0 && slot < 8) {
        rnet_blob_free_incoming(s, slot);
    }
    recompute_busy(s);
}
