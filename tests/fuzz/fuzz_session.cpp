// A running session fed datagrams from other seats: rows and their
// acknowledgements, delay changes, blobs (beginnings, chunks and
// acknowledgements), the episode inboxes, texts and goodbyes, with the clock
// moving between them.  The program's loop is played around it: the pump,
// the rows noted and primed each tick, the blob polled and released, the
// inboxes drained.  After every datagram the session's records must hold
// what they can hold, and everything it sends must be one well-formed
// datagram of the session.
//
// Input: byte 0 the seats (2 + bits 0-1, at most 4) and this seat (bits
// 2-3, below the seats); then records, each a byte (bit 0: keep the
// datagram's own trailer; bits 1-7: milliseconds the clock moves first), a
// u16 length and the datagram, whose trailer is otherwise written over its
// last four bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Feed {
    fuzz::Reader* input = nullptr;
    std::vector<uint8_t> pending;  // the next datagram, once taken from the input
    bool has_pending = false;
    uint64_t now = 1000;
    uint32_t sent = 0;
};

Feed feed;

uint64_t clock_of(void*) { return feed.now; }
void sample(uint32_t tick, RnetRow* row, void*) {
    std::memset(row, 0, sizeof *row);
    row->tick = tick;
    row->length = 4;
    std::memcpy(row->data, &tick, 4);
}
void no_hook(void*) {}

RnetSession* session_of_send = nullptr;

int take_sent(void*, const uint8_t* data, int length) {
    static RnetMessage m;
    fuzz::check(length >= 18 && length <= RNET_DATAGRAM_MAX, "the session sent a datagram of no datagram's length");
    fuzz::check(rnet_decode(data, length, RNET_MAGIC, &m) == 0, "the session sent a datagram it would refuse");
    fuzz::check(m.game_id == RNET_GAME_ID, "the session sent another game's datagram");
    ++feed.sent;
    return length;
}

// The receive hook hands over the one datagram the loop put ready.
int give(void*, uint8_t* buffer, int capacity) {
    if (!feed.has_pending) return 0;
    feed.has_pending = false;
    const int n = int(feed.pending.size()) < capacity ? int(feed.pending.size()) : capacity;
    if (n > 0) std::memcpy(buffer, feed.pending.data(), size_t(n));
    return n;
}

FUZZ_UNTRACED bool rows_ok(const RnetRow* ring) {
    for (int i = 0; i < RNET_RING_ROWS; ++i)
        if (ring[i].valid && ring[i].length > RNET_ROW_BYTES_MAX) return false;
    return true;
}

FUZZ_UNTRACED void check_records(const RnetSession* s) {
    fuzz::check(rows_ok(s->local_rows), "a local row longer than 32 bytes");
    for (const auto& ring : s->slot_rows) fuzz::check(rows_ok(ring), "a received row longer than 32 bytes");
    fuzz::check(s->inbox_sync.count <= 32 && s->inbox_seal.count <= 32 && s->inbox_baseline.count <= 32 &&
                    s->inbox_post.count <= 32 && s->inbox_chain.count <= 256 && s->inbox_mark.count <= 32,
                "an inbox holds more than its capacity");
    for (const RnetBlobIn& in : s->blob_in) {
        if (!in.active) continue;
        fuzz::check(in.buffer != nullptr && in.size >= 1 && in.size <= 8u * 1024 * 1024,
                    "an incoming blob of no size a blob has");
        fuzz::check(in.contiguous <= in.size, "an incoming blob acknowledged past its size");
    }
    fuzz::check(s->input_delay >= 2 && s->input_delay <= 20, "an input delay outside 2-20");
    fuzz::check(s->modset_text[RNET_MODSET_TEXT_MAX] == 0, "the mod-set text runs past its field");
}

void drain(RnetSession* s) {
    uint8_t kind = 0, tag = 0;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (rnet_blob_poll(s, &kind, &tag, &bytes, &size)) {
        fuzz::check(bytes != nullptr && size >= 1, "a delivered blob without bytes");
        volatile uint8_t last = bytes[size - 1];  // the whole blob is readable
        (void)last;
        rnet_blob_release(s);
    }
    uint32_t a, b, c, d, digests[4];
    uint8_t seat, op, flags;
    while (rnet_pop_rb_sync(s, &a, &b, &c, &d, &seat, &op, &flags) == 1) {
    }
    RbRow rows[RNET_SEAL_ROWS_MAX];
    uint32_t first;
    int count = 0;
    while (rnet_pop_rb_seal_rows(s, &a, &b, &c, &seat, &first, rows, &count) == 1)
        fuzz::check(count >= 0 && count <= RNET_SEAL_ROWS_MAX, "more seal rows than a datagram carries");
    while (rnet_pop_rb_baseline(s, &a, &b, digests) == 1) {
    }
    while (rnet_pop_rb_post(s, &a, &b, &c, &d, &flags) == 1) {
    }
    while (rnet_pop_chain_digest(s, &a, &b) == 1) {
    }
    while (rnet_pop_rb_mark(s, &a) == 1) {
    }
    char text[RNET_MODSET_TEXT_MAX + 1];
    if (rnet_pop_modset(s, text, sizeof text) > 0) fuzz::check(std::memchr(text, 0, sizeof text), "an unended text");
    uint8_t flag;
    char report[RNET_REPORT_TEXT_MAX + 1];
    while (rnet_pop_peer_report(s, &flag, report, sizeof report) > 0) {
    }
}

// A record's head: the clock moves this many milliseconds first, and the
// datagram gets its trailer written.
uint8_t after_ms(int ms) { return uint8_t(ms << 1); }

void write_seeds(const char* folder) {
    uint8_t b[RNET_DATAGRAM_MAX];
    const uint32_t M = RNET_MAGIC, G = RNET_GAME_ID;
    std::vector<uint8_t> rows = {0x04};  // three seats, this one seat 1
    RnetRow r[4] = {};
    for (uint32_t t = 0; t < 4; ++t) {
        r[t].tick = 20 + t;
        r[t].length = 4;
    }
    const uint32_t acks[3] = {22, 21, RNET_NO_TICK};
    for (uint32_t i = 0; i < 3; ++i) {
        int n = rnet_encode_input_acks(b, sizeof b, M, G, 0, 0, 20 + i, r, 4, 3, acks);
        auto rec = fuzz::record(after_ms(16), b, n);
        rows.insert(rows.end(), rec.begin(), rec.end());
        n = rnet_encode_input_acks(b, sizeof b, M, G, 2, 0, 20 + i, r + 1, 3, 3, acks);
        rec = fuzz::record(after_ms(1), b, n);
        rows.insert(rows.end(), rec.begin(), rec.end());
    }
    int n = rnet_encode_delay(b, sizeof b, M, G, 7, 40);
    auto rec = fuzz::record(after_ms(3), b, n);
    rows.insert(rows.end(), rec.begin(), rec.end());
    fuzz::write_seed(folder, "rows", rows);

    // A blob of three chunks from the host to seat 1 of two.
    std::vector<uint8_t> blob(3000);
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 7);
    std::vector<uint8_t> transfer = {0x04};  // two seats, this one seat 1
    n = rnet_encode_blob_begin(b, sizeof b, M, G, 0, 2, 0, 1, uint32_t(blob.size()),
                               rnet_fnv1a32(blob.data(), int(blob.size())));
    rec = fuzz::record(after_ms(1), b, n);
    transfer.insert(transfer.end(), rec.begin(), rec.end());
    for (uint32_t at = 0; at < blob.size(); at += RNET_CHUNK_MAX) {
        const int len = int(std::min<size_t>(RNET_CHUNK_MAX, blob.size() - at));
        n = rnet_encode_blob_chunk(b, sizeof b, M, G, 0, 1, at, blob.data() + at, len);
        rec = fuzz::record(after_ms(2), b, n);
        transfer.insert(transfer.end(), rec.begin(), rec.end());
    }
    fuzz::write_seed(folder, "blob", transfer);

    // Episode messages from seat 1 to the host of two.
    std::vector<uint8_t> episode = {0x00};
    const RnetSealRow seal[2] = {{1, 0, 0, 0, 0, 1, 0, 0}, {2, 0, 0, 0, 0, 1, 0, 0}};
    const uint32_t digest[4] = {1, 2, 3, 4};
    n = rnet_encode_rb_sync(b, sizeof b, M, G, 1, 1, 30, 25, 35, 1, 1, 0);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_rb_seal_rows(b, sizeof b, M, G, 1, 1, 1, 25, 35, 0, seal, 2);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_rb_baseline(b, sizeof b, M, G, 1, 1, 25, digest);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_rb_post(b, sizeof b, M, G, 1, 1, 35, 9, 0, 1);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_rb_chain(b, sizeof b, M, G, 1, 30, 77);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_rb_mark(b, sizeof b, M, G, 1, 28);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_modset(b, sizeof b, M, G, 1, "zarn2-native-netplay-6;lives=5;seed=3;scene=-1");
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_peer_report(b, sizeof b, M, G, 1, 1, "the configuration differs");
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    n = rnet_encode_bye(b, sizeof b, M, G, 1);
    rec = fuzz::record(after_ms(1), b, n);
    episode.insert(episode.end(), rec.begin(), rec.end());
    fuzz::write_seed(folder, "episode", episode);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    return 0;
}

namespace {

// One session for the whole run, made once and put back as it was made
// before every input (a record of some hundred kilobytes made afresh for
// every input would cost more than the input).
RnetSession* session = nullptr;
RnetSession* pristine = nullptr;

RnetSession* fresh_session(uint8_t seats, uint8_t local) {
    if (!session) {
        RnetSessionConfig config{};
        config.slots = 2;
        config.input_delay = 5;
        config.input_redundancy = 3;
        config.game_id = RNET_GAME_ID;
        config.magic = RNET_MAGIC;
        RnetSessionCallbacks callbacks{};
        callbacks.sampler = sample;
        callbacks.hook = no_hook;
        callbacks.clock = clock_of;
        session = rnet_session_create(&config, &callbacks);
        fuzz::check(session != nullptr, "a session of two seats is refused");
        pristine = static_cast<RnetSession*>(operator new(sizeof(RnetSession)));
        std::memcpy(static_cast<void*>(pristine), session, sizeof(RnetSession));
    }
    std::memcpy(static_cast<void*>(session), pristine, sizeof(RnetSession));
    // As rnet_session_create makes a session of these seats.
    session->config.slots = seats;
    session->config.local_slot = local;
    session->is_host = local == 0;
    session->own_wire_id = local;
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Reader input(data, size);
    const uint8_t shape = input.byte();
    const uint8_t seats = uint8_t(2 + (shape & 3) > 4 ? 4 : 2 + (shape & 3));
    const uint8_t local = uint8_t(((shape >> 2) & 3) % seats);
    feed = Feed{};
    feed.input = &input;
    RnetSession* s = fresh_session(seats, local);
    s->link.kind = RNET_LINK_HOOKS;
    s->link.send_hook = take_sent;
    s->link.recv_hook = give;
    // Running at tick 20, its own rows primed as the run loop primes them.
    s->state = RNET_STATE_RUNNING;
    uint32_t tick = 20;
    rnet_fill_neutral_rows(s);
    rnet_note_tick(s, tick);
    rnet_prime_rows(s, tick);

    while (!input.empty()) {
        const uint8_t head = input.byte();
        const std::string_view datagram = input.piece();
        feed.now += head >> 1;
        feed.pending.assign(datagram.begin(), datagram.end());
        if (!(head & 1)) fuzz::seal(feed.pending);
        feed.has_pending = true;
        rnet_pump(s);
        check_records(s);
        drain(s);
        if ((head >> 1) >= 16) {
            ++tick;
            rnet_note_tick(s, tick);
            rnet_prime_rows(s, tick);
        }
    }
    // What the input made is freed: the blobs' buffers and the link's simulator.
    rnet_blob_cancel(s, -1);
    rnet_link_close(&s->link);
    return 0;
}
