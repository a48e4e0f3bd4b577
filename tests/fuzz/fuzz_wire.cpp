// The netplay datagram decoder.  A datagram it accepts is written again by
// the encoder of its kind from the decoded fields; that datagram decodes to
// the same message, and when the original was written as this system's
// encoders write (its length and the bytes it leaves unused), it is the
// original byte for byte.  The input's last four bytes are replaced by the
// trailer of the rest, so that the fuzzer reaches past the checksum; an
// input whose first byte is odd keeps its own trailer.  A datagram marked
// as carrying a seat token has it taken off first, as the hub host does.
#include <cstring>
#include <vector>

#include "netplay/rnet_wire.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint32_t kMagic = RNET_MAGIC;
constexpr uint32_t kGame = RNET_GAME_ID;

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The kinds this system never sends (DIGEST, NOTE): the head, the fields
// (`content` bytes in all) and the trailer.
uint8_t* start_unsent(uint8_t* b, uint16_t kind, const RnetMessage& m, int content) {
    std::memset(b, 0, size_t(content));
    put32(b, kMagic);
    b[4] = uint8_t(kind);
    put32(b + 6, m.game_id);
    b[10] = m.sender;
    return b;
}

int encode_digest(uint8_t* b, const RnetMessage& m) {
    start_unsent(b, RNET_DIGEST, m, 22);
    b[11] = uint8_t(m.epoch);
    b[12] = uint8_t(m.epoch >> 8);
    put32(b + 14, m.digest_tick);
    put32(b + 18, m.digest);
    return rnet_seal(b, b + 22, RNET_DATAGRAM_MAX);
}

int encode_note(uint8_t* b, const RnetMessage& m) {
    start_unsent(b, RNET_NOTE, m, 20);
    b[11] = m.note_byte11;
    put32(b + 12, m.note_word12);
    b[16] = uint8_t(m.note_half16);
    b[17] = uint8_t(m.note_half16 >> 8);
    b[18] = m.note_byte18;
    b[19] = m.note_byte19;
    return rnet_seal(b, b + 20, RNET_DATAGRAM_MAX);
}

// The message written again; -1 when its kind's encoder refuses it.
int encode(uint8_t* b, const RnetMessage& m) {
    const int cap = RNET_DATAGRAM_MAX;
    const uint32_t g = m.game_id;
    int n = -1;
    switch (m.kind) {
    case RNET_HELLO: {
        n = rnet_encode_hello(b, cap, kMagic, g, m.sender, m.hello_slots, m.hello_delay);
        if (n > 0) {
            b[13] = m.hello_version;  // the encoder writes this build's version
            n = rnet_seal(b, b + n - 4, cap);
        }
        break;
    }
    case RNET_READY: n = rnet_encode_ready(b, cap, kMagic, g, m.sender); break;
    case RNET_START: n = rnet_encode_start(b, cap, kMagic, g, m.start_tick); break;
    case RNET_INPUT:
        n = m.ack_count ? rnet_encode_input_acks(b, cap, kMagic, g, m.sender, m.epoch, m.ack_tick, m.rows,
                                                 m.row_count, m.ack_count, m.acks)
                        : rnet_encode_input(b, cap, kMagic, g, m.sender, m.epoch, m.ack_tick, m.rows, m.row_count);
        break;
    case RNET_DELAY: n = rnet_encode_delay(b, cap, kMagic, g, m.delay, m.delay_tick); break;
    case RNET_DIGEST: n = encode_digest(b, m); break;
    case RNET_BYE: n = rnet_encode_bye(b, cap, kMagic, g, m.sender); break;
    case RNET_BLOB_BEGIN:
        n = rnet_encode_blob_begin(b, cap, kMagic, g, m.sender, m.blob_kind, m.blob_tag, m.blob_id, m.blob_size,
                                   m.blob_checksum);
        break;
    case RNET_BLOB_CHUNK:
        n = rnet_encode_blob_chunk(b, cap, kMagic, g, m.sender, m.blob_id, m.blob_offset, m.chunk, m.chunk_length);
        break;
    case RNET_BLOB_ACK: n = rnet_encode_blob_ack(b, cap, kMagic, g, m.sender, m.blob_id, m.blob_acked); break;
    case RNET_BLOB_OFFER:
        n = rnet_encode_blob_offer(b, cap, kMagic, g, m.sender, m.blob_kind, m.blob_tag, m.blob_mask, m.blob_id,
                                   m.blob_size);
        break;
    case RNET_BLOB_ANSWER: {
        n = rnet_encode_blob_answer(b, cap, kMagic, g, m.sender, m.blob_kind, m.blob_tag, m.blob_accepted,
                                    m.blob_id, m.blob_size);
        if (n > 0) {
            b[13] = m.blob_accepted;  // the encoder writes any yes as 1
            n = rnet_seal(b, b + n - 4, cap);
        }
        break;
    }
    case RNET_NOTE: n = encode_note(b, m); break;
    case RNET_BLOB_COMPLETE:
        n = rnet_encode_blob_complete(b, cap, kMagic, g, m.sender, m.blob_kind, m.blob_tag, m.blob_id, m.blob_size);
        break;
    case RNET_RB_SYNC:
        n = rnet_encode_rb_sync(b, cap, kMagic, g, m.sender, m.sync_epoch, m.sync_arg, m.sync_load, m.sync_target,
                                m.sync_seat, m.sync_op, m.sync_flags);
        break;
    case RNET_RB_SEAL_ROWS:
        n = rnet_encode_rb_seal_rows(b, cap, kMagic, g, m.sender, m.seal_seat, m.seal_epoch, m.seal_load,
                                     m.seal_target, m.seal_first, m.seal_rows, m.seal_count);
        break;
    case RNET_RB_BASELINE:
        n = rnet_encode_rb_baseline(b, cap, kMagic, g, m.sender, m.base_epoch, m.base_load, m.base_digest);
        break;
    case RNET_RB_POST: {
        n = rnet_encode_rb_post(b, cap, kMagic, g, m.sender, m.post_epoch, m.post_target, m.post_digest,
                                m.post_fourth, m.post_flag);
        if (n > 0) {
            b[11] = m.post_flag;  // the encoder writes any flag as 1
            n = rnet_seal(b, b + n - 4, cap);
        }
        break;
    }
    case RNET_RB_CHAIN: n = rnet_encode_rb_chain(b, cap, kMagic, g, m.sender, m.chain_tick, m.chain_digest); break;
    case RNET_RB_MARK: n = rnet_encode_rb_mark(b, cap, kMagic, g, m.sender, m.mark_tick); break;
    case RNET_MODSET: {
        n = rnet_encode_modset(b, cap, kMagic, g, m.sender, m.modset_text);
        if (n > 0) {
            b[11] = m.text_flag;  // read, though the senders write 0
            n = rnet_seal(b, b + n - 4, cap);
        }
        // A text with a NUL inside comes out cut at it.
        if (n > 0 && m.text_length != n - 18) n = -2;
        break;
    }
    case RNET_PEER_REPORT:
        n = rnet_encode_peer_report(b, cap, kMagic, g, m.sender, m.text_flag, m.report_text);
        if (n > 0 && m.text_length != n - 18) n = -2;
        break;
    case RNET_SEAT_TOKEN: n = rnet_encode_seat_token(b, cap, kMagic, g, m.sender, m.seat_token); break;
    default: break;
    }
    if (n > 0 && rnet_kind_has_epoch(m.kind) && m.epoch) n = rnet_add_epoch(b, n, cap, m.epoch);
    return n;
}

std::vector<std::vector<uint8_t>> seeds() {
    std::vector<std::vector<uint8_t>> out;
    uint8_t b[RNET_DATAGRAM_MAX];
    auto keep = [&](int n) {
        if (n > 0) out.emplace_back(b, b + n);
    };
    keep(rnet_encode_hello(b, sizeof b, kMagic, kGame, 1, 2, 5));
    keep(rnet_encode_ready(b, sizeof b, kMagic, kGame, 1));
    keep(rnet_encode_start(b, sizeof b, kMagic, kGame, 0));
    RnetRow rows[3] = {};
    for (int i = 0; i < 3; ++i) {
        rows[i].tick = 100u + uint32_t(i);
        rows[i].length = 4;
        rows[i].data[0] = uint8_t(i);
    }
    keep(rnet_encode_input(b, sizeof b, kMagic, kGame, 1, 0, 99, rows, 3));
    const uint32_t acks[4] = {101, 102, 0xFFFFFFFFu, 90};
    keep(rnet_encode_input_acks(b, sizeof b, kMagic, kGame, 2, 1, 99, rows, 2, 4, acks));
    keep(rnet_encode_delay(b, sizeof b, kMagic, kGame, 7, 300));
    keep(rnet_encode_bye(b, sizeof b, kMagic, kGame, 1));
    keep(rnet_encode_blob_begin(b, sizeof b, kMagic, kGame, 0, 2, 0, 5, 3000, 0x12345678));
    const uint8_t chunk[40] = {1, 2, 3};
    keep(rnet_encode_blob_chunk(b, sizeof b, kMagic, kGame, 0, 5, 1120, chunk, sizeof chunk));
    keep(rnet_encode_blob_ack(b, sizeof b, kMagic, kGame, 1, 5, 2240));
    keep(rnet_encode_blob_offer(b, sizeof b, kMagic, kGame, 1, 2, 1, 4, 6, 100));
    keep(rnet_encode_blob_answer(b, sizeof b, kMagic, kGame, 1, 2, 1, 1, 6, 100));
    keep(rnet_encode_blob_complete(b, sizeof b, kMagic, kGame, 1, 2, 1, 6, 100));
    keep(rnet_encode_rb_sync(b, sizeof b, kMagic, kGame, 1, 3, 120, 110, 130, 1, 1, 2));
    const RnetSealRow seal[2] = {{0x10, 1, 2, 3, 0, 1, 4, 5}, {0x20, 0, 0, 0, 1, 1, 0, 0}};
    keep(rnet_encode_rb_seal_rows(b, sizeof b, kMagic, kGame, 1, 1, 3, 110, 130, 0, seal, 2));
    const uint32_t digest[4] = {1, 2, 3, 4};
    keep(rnet_encode_rb_baseline(b, sizeof b, kMagic, kGame, 1, 3, 110, digest));
    keep(rnet_encode_rb_post(b, sizeof b, kMagic, kGame, 1, 3, 130, 77, 0, 1));
    const int chain = rnet_encode_rb_chain(b, sizeof b, kMagic, kGame, 1, 130, 0xABCD);
    keep(rnet_add_epoch(b, chain, sizeof b, 9));
    keep(rnet_encode_rb_mark(b, sizeof b, kMagic, kGame, 1, 128));
    keep(rnet_encode_modset(b, sizeof b, kMagic, kGame, 0, "zarn2-native-netplay-6;lives=5;seed=1;scene=-1"));
    keep(rnet_encode_peer_report(b, sizeof b, kMagic, kGame, 1, 1, "the configuration differs"));
    keep(rnet_encode_seat_token(b, sizeof b, kMagic, kGame, 2, 0x0123456789ABCDEFull));
    const int ready = rnet_encode_ready(b, sizeof b, kMagic, kGame, 1);
    keep(rnet_add_seat_token(b, ready, sizeof b, 0x0123456789ABCDEFull));
    RnetMessage m{};
    m.game_id = kGame;
    m.sender = 1;
    m.epoch = 2;
    m.digest_tick = 40;
    m.digest = 41;
    keep(encode_digest(b, m));
    m.note_word12 = 7;
    keep(encode_note(b, m));
    // The first byte chooses whether the trailer is recomputed: even.
    for (auto& s : out) s.insert(s.begin(), 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = fuzz::seed_folder()) {
        int i = 0;
        for (const auto& s : seeds()) fuzz::write_seed(folder, "kind" + std::to_string(i++), s);
        std::exit(0);
    }
    return 0;
}

// Bytes of a kind that the decoder does not read (the senders write 0).
bool unread(uint16_t kind, int offset) {
    switch (kind) {
    case RNET_READY: case RNET_BYE: case RNET_DELAY: case RNET_BLOB_ACK: case RNET_SEAT_TOKEN:
        return offset >= 11 && offset <= 13;
    case RNET_DIGEST: case RNET_BLOB_BEGIN: case RNET_BLOB_COMPLETE: return offset == 13;
    case RNET_BLOB_CHUNK: return (offset >= 11 && offset <= 13) || offset == 24 || offset == 25;
    case RNET_RB_BASELINE: case RNET_RB_CHAIN: case RNET_RB_MARK: return offset == 11;
    default: return false;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > RNET_DATAGRAM_MAX + 1) return 0;
    std::vector<uint8_t> d(data + 1, data + size);
    if (!(data[0] & 1)) fuzz::seal(d);
    static RnetMessage first, again;
    // A datagram marked as carrying a seat token (as a hub guest sends it):
    // the hub host takes the token off, and what is left goes on as any
    // other datagram.  Put back, the token gives the same bytes.
    uint64_t token = 0;
    bool carried = false;
    const std::vector<uint8_t> marked = d;
    const int plain = rnet_take_seat_token(d.data(), int(d.size()), &token, &carried);
    if (plain < 0) return 0;
    if (carried) {
        fuzz::check(plain == int(marked.size()) - RNET_SEAT_TOKEN_BYTES, "a taken token leaves another length");
        d.resize(size_t(plain));
        std::vector<uint8_t> back = d;
        back.resize(marked.size());
        fuzz::check(rnet_add_seat_token(back.data(), plain, int(back.size()), token) == int(marked.size()) &&
                        back == marked,
                    "a token put back gives other bytes");
    }
    if (rnet_decode(d.data(), int(d.size()), kMagic, &first) != 0) return 0;
    uint8_t b[RNET_DATAGRAM_MAX];
    const int n = encode(b, first);
    // Every field the decoder took fits its kind's encoder (a text with a
    // NUL inside aside, which the encoders cut there).
    fuzz::check(n != -1, "an accepted datagram's fields do not encode");
    if (n < 0) return 0;
    fuzz::check(rnet_decode(b, n, kMagic, &again) == 0, "a re-encoded datagram is refused");
    fuzz::check(std::memcmp(&first, &again, sizeof first) == 0, "a re-encoded datagram decodes otherwise");
    // Of the same length, it is the same datagram but for bytes the decoder
    // does not read (and so the trailer).
    if (size_t(n) == d.size()) {
        for (int i = 0; i < n - RNET_TRAILER_BYTES; ++i)
            fuzz::check(b[i] == d[size_t(i)] || unread(first.kind, i), "a re-encoded datagram differs in a field");
    }
    return 0;
}
