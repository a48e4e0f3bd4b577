// The netplay datagram codec: encoders, sealing and the checking decoder.

#include "netplay/rnet_wire.h"

#include <cstring>

namespace {

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t get32(const uint8_t* p) { return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16); }

// Starts a datagram whose content (without the trailer) is `content` bytes:
// checks the room for content and trailer, zeroes the content and writes the
// head.  False when it does not fit.
bool begin(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint16_t kind, int content) {
    // `content` excludes the trailer, so the room test adds it: a 14-byte content needs a capacity
    // of at least 18.
    if (!buffer || capacity < content + RNET_TRAILER_BYTES) return false;
    // Only the content is zeroed, so every per-kind byte an encoder leaves alone goes out as 0;
    // the trailer bytes are left for the seal to write.
    std::memset(buffer, 0, static_cast<size_t>(content));
    // Head layout: magic at 0..3, kind at 4..5, game id at 6..9; byte 10 onward is per kind.
    put32(buffer, magic);
    put16(buffer + 4, kind);
    put32(buffer + 6, game_id);
    return true;
}

// Seals content that ends `content` bytes into the buffer and gives content + 4, or -1 when the
// capacity counted from the buffer's start is too small.
int seal_at(uint8_t* buffer, int content, int capacity) { return rnet_seal(buffer, buffer + content, capacity); }

// A kind whose bytes 10..13 are sender, three per-kind bytes, and whose body
// is one more 32-bit words from 14 (the blob kinds and the simple ones).
int encode_head(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint16_t kind, int content,
                uint8_t b10, uint8_t b11, uint8_t b12, uint8_t b13) {
    // After begin accepts, bytes 10..13 go over the zeroed head; callers may then overwrite 12..13
    // or 12..15 with wider fields.
    if (!begin(buffer, capacity, magic, game_id, kind, content)) return -1;
    buffer[10] = b10;
    buffer[11] = b11;
    buffer[12] = b12;
    buffer[13] = b13;
    // Gives the content length, not a sealed length, so the caller still fills the body and calls
    // seal_at.
    return content;
}

// Copies a text up to its zero, at most `limit` bytes; gives its length.
int text_length(const char* text, int limit) {
    // Counts the bytes before the first zero without copying them, stopping at `limit`; a null
    // text counts as 0 and encodes as empty. For "abc" with limit 95 the result is 3; for a
    // 2,000-byte text with limit 1,023 it is 1,023, and the rest is not sent.
    if (!text) return 0;
    int n = 0;
    while (n < limit && text[n]) ++n;
    return n;
}

int encode_text(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint16_t kind,
                uint8_t sender, uint8_t flag, const char* text, int limit) {
    // Layout: byte 11 the flag, 12..13 the byte count, the text from 14 with no zero on the wire;
    // a 3-byte text gives content 17 and a 21-byte datagram.
    int n = text_length(text, limit);
    if (encode_head(buffer, capacity, magic, game_id, kind, 14 + n, sender, flag, 0, 0) < 0) return -1;
    // Overwrites the two zero bytes that encode_head put at 12..13.
    put16(buffer + 12, static_cast<uint32_t>(n));
    if (n) std::memcpy(buffer + 14, text, static_cast<size_t>(n));
    return seal_at(buffer, 14 + n, capacity);
}

// The least room (bytes from offset 10 up to the trailer) of each kind.
int minimum_room(uint16_t kind) {
    // Room is counted from byte 10 to the trailer, and rnet_decode refuses when `end - 10` is
    // below it, so each fixed read in the decoder stays inside the content. RB_MARK's 6 covers its
    // tick at 12..15, and BLOB_CHUNK's 16 covers its head up to byte 25. Any other kind, including
    // one whose token bit is still set, gets -1.
    switch (kind) {
    case RNET_HELLO: case RNET_READY: case RNET_START: case RNET_BYE:
    case RNET_MODSET: case RNET_PEER_REPORT:
        return 4;
    case RNET_RB_MARK:
        return 6;
    case RNET_INPUT: case RNET_DELAY:
        return 8;
    case RNET_NOTE: case RNET_RB_CHAIN:
        return 10;
    case RNET_DIGEST: case RNET_BLOB_ACK: case RNET_BLOB_OFFER: case RNET_BLOB_ANSWER:
    case RNET_BLOB_COMPLETE: case RNET_SEAT_TOKEN:
        return 12;
    case RNET_BLOB_BEGIN: case RNET_BLOB_CHUNK:
        return 16;
    case RNET_RB_POST:
        return 18;
    case RNET_RB_SYNC: case RNET_RB_SEAL_ROWS:
        return 20;
    case RNET_RB_BASELINE:
        return 26;
    default:
        return -1;  // no such kind
    }
}

// Unpacks an INPUT's rows and acknowledgements; false when malformed.
bool decode_input(const uint8_t* d, int end, RnetMessage* m) {
    // The head is sender 10, row count 11, epoch 12..13 and ack tick 14..17; minimum_room(INPUT)
    // of 8 has already made sure these 18 bytes exist.
    m->sender = d[10];
    m->row_count = d[11];
    m->epoch = get16(d + 12);
    m->ack_tick = get32(d + 14);
    // Zero rows or more than 21 are refused, the same bounds the encoder keeps, and this keeps the
    // loop inside m->rows.
    if (m->row_count < 1 || m->row_count > RNET_INPUT_ROWS_MAX) return false;
    int at = 18;
    for (int i = 0; i < m->row_count; ++i) {
        // Each row is a 6-byte prefix (tick, length) and then `length` data bytes. The prefix and
        // the data are each checked against `end` before they are read, and a length over 32 is
        // refused before the memcpy into the 32-byte row.
        if (end - at < 6) return false;
        RnetRow& row = m->rows[i];
        row.tick = get32(d + at);
        row.length = get16(d + at + 4);
        at += 6;
        if (row.length > RNET_ROW_BYTES_MAX || row.length > end - at) return false;
        std::memcpy(row.data, d + at, row.length);
        at += row.length;
    }
    // Rows that end exactly at the trailer mean no acknowledgements; ack_count stays 0 from the
    // memset in rnet_decode.
    if (at == end) return true;
    int count = d[at++];
    // Otherwise one count byte and exactly `count` 32-bit acks must fill the rest: with 3 acks, 13
    // bytes follow the rows. A count below 3 or above 8, or any byte left over or missing, refuses
    // the datagram.
    if (count < 3 || count > RNET_ACKS_MAX || end - at != count * 4) return false;
    m->ack_count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) m->acks[i] = get32(d + at + 4 * i);
    return true;
}

}  // namespace

// Each byte is XORed in and the hash is then multiplied by the prime modulo 2^32; a length of 0 or
// below gives the basis unchanged.
uint32_t rnet_fnv1a32(const void* data, int length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t hash = 0x811C9DC5u;
    for (int i = 0; i < length; ++i) {
        hash ^= p[i];
        hash *= 0x01000193u;
    }
    return hash;
}

int rnet_seal(uint8_t* start, uint8_t* end, int capacity) {
    // Null pointers and a reversed range are refused before the pointers are subtracted.
    if (!start || !end || end < start) return -1;
    long content = end - start;
    // `capacity` counts from `start`, so a 14-byte content needs 18. The hash covers only the
    // content and is stored little-endian right after it.
    if (capacity < content + RNET_TRAILER_BYTES) return -1;
    put32(end, rnet_fnv1a32(start, static_cast<int>(content)));
    return static_cast<int>(content) + RNET_TRAILER_BYTES;
}

// Relies on kinds 20 to 25 being contiguous in RnetKind; MODSET at 26 falls outside.
bool rnet_kind_has_epoch(uint16_t kind) { return kind >= RNET_RB_SYNC && kind <= RNET_RB_MARK; }

int rnet_add_epoch(uint8_t* datagram, int length, int capacity, uint16_t epoch) {
    // The two epoch bytes go where the old trailer began and a new trailer follows them, so the
    // result is length + 2. A 20-byte RB_MARK grows its content from 16 to 18 and becomes 22
    // bytes, which rnet_decode reads as extra == 2 after `last` = 16. The old trailer is not
    // checked here.
    if (!datagram || length < RNET_HEADER_BYTES || capacity < length + 2) return -1;
    put16(datagram + length - RNET_TRAILER_BYTES, epoch);
    return rnet_seal(datagram, datagram + length - RNET_TRAILER_BYTES + 2, capacity);
}

int rnet_add_seat_token(uint8_t* datagram, int length, int capacity, uint64_t token) {
    // The kind is read from the sealed datagram; a kind already marked is refused, so a datagram
    // never carries two tokens.
    if (!datagram || length < 18 || capacity < length + RNET_SEAT_TOKEN_BYTES) return -1;
    const uint16_t kind = get16(datagram + 4);
    if (kind & RNET_KIND_CARRIES_TOKEN) return -1;
    put16(datagram + 4, kind | RNET_KIND_CARRIES_TOKEN);
    // The token goes where the old trailer began, low word first, and the new trailer follows it:
    // a 22-byte datagram becomes 30.
    uint8_t* at = datagram + length - RNET_TRAILER_BYTES;
    put32(at, static_cast<uint32_t>(token));
    put32(at + 4, static_cast<uint32_t>(token >> 32));
    return rnet_seal(datagram, at + RNET_SEAT_TOKEN_BYTES, capacity);
}

int rnet_take_seat_token(uint8_t* datagram, int length, uint64_t* token, bool* carried) {
    // `*carried` is cleared first so that every early return reports false.
    if (carried) *carried = false;
    // A datagram that is too short or unmarked passes through with its length unchanged, and
    // rnet_decode judges it later.
    if (!datagram || length < RNET_HEADER_BYTES) return length;
    const uint16_t kind = get16(datagram + 4);
    if (!(kind & RNET_KIND_CARRIES_TOKEN)) return length;
    // 26 is the least a marked datagram can be: the 18-byte minimum datagram plus the 8-byte
    // token.
    if (length < 18 + RNET_SEAT_TOKEN_BYTES) return -1;
    const int end = length - RNET_TRAILER_BYTES;
    // The trailer over content and token is checked before anything is taken, so a damaged
    // datagram never yields a token.
    if (rnet_fnv1a32(datagram, end) != get32(datagram + end)) return -1;
    const uint8_t* at = datagram + end - RNET_SEAT_TOKEN_BYTES;
    if (token) *token = get32(at) | static_cast<uint64_t>(get32(at + 4)) << 32;
    if (carried) *carried = true;
    // The mark is cleared before the new seal so that the shorter datagram hashes as an ordinary
    // one. The capacity passed is the old length, which always holds the result 8 bytes shorter.
    put16(datagram + 4, kind & ~RNET_KIND_CARRIES_TOKEN);
    return rnet_seal(datagram, datagram + end - RNET_SEAT_TOKEN_BYTES, length);
}

int rnet_encode_seat_token(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t seat,
                           uint64_t token) {
    // Byte 10 carries the seat the token is for; the token is split into a low word at 14..17 and
    // a high word at 18..21.
    if (encode_head(buffer, capacity, magic, game_id, RNET_SEAT_TOKEN, 22, seat, 0, 0, 0) < 0) return -1;
    put32(buffer + 14, static_cast<uint32_t>(token));
    put32(buffer + 18, static_cast<uint32_t>(token >> 32));
    return seal_at(buffer, 22, capacity);
}

int rnet_encode_hello(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                      uint8_t slots, uint8_t delay) {
    // Byte 13 always carries RNET_WIRE_VERSION, which the decoder hands back as hello_version for
    // the receiver to compare.
    if (encode_head(buffer, capacity, magic, game_id, RNET_HELLO, 14, sender, slots, delay,
                    RNET_WIRE_VERSION) < 0)
        return -1;
    return seal_at(buffer, 14, capacity);
}

int rnet_encode_ready(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender) {
    if (encode_head(buffer, capacity, magic, game_id, RNET_READY, 14, sender, 0, 0, 0) < 0) return -1;
    return seal_at(buffer, 14, capacity);
}

int rnet_encode_start(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint32_t start_tick) {
    // START calls begin directly because its tick fills bytes 10..13, where other kinds put sender
    // and per-kind bytes; this is why rnet_decode reports sender 0 for it.
    if (!begin(buffer, capacity, magic, game_id, RNET_START, 14)) return -1;
    put32(buffer + 10, start_tick);
    return seal_at(buffer, 14, capacity);
}

int rnet_encode_input(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                      uint16_t epoch, uint32_t ack_tick, const RnetRow* rows, int row_count) {
    // The count is bounded to 1..21 here, the same bounds decode_input refuses outside of.
    if (!rows || row_count < 1 || row_count > RNET_INPUT_ROWS_MAX) return -1;
    if (!begin(buffer, capacity, magic, game_id, RNET_INPUT, 18)) return -1;
    buffer[10] = sender;
    buffer[11] = static_cast<uint8_t>(row_count);
    put16(buffer + 12, epoch);
    put32(buffer + 14, ack_tick);
    int at = 18;
    for (int i = 0; i < row_count; ++i) {
        const RnetRow& row = rows[i];
        if (row.length > RNET_ROW_BYTES_MAX) return -1;
        // Room is checked again for each row because begin only covered the 18-byte head: two rows
        // of 4 data bytes make a 38-byte content, and the datagram needs a capacity of 42.
        if (capacity < at + 6 + row.length + RNET_TRAILER_BYTES) return -1;
        put32(buffer + at, row.tick);
        put16(buffer + at + 4, row.length);
        std::memcpy(buffer + at + 6, row.data, row.length);
        at += 6 + row.length;
    }
    return seal_at(buffer, at, capacity);
}

int rnet_encode_input_acks(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint16_t epoch, uint32_t ack_tick, const RnetRow* rows, int row_count,
                           int ack_count, const uint32_t* acks) {
    // Fewer than three acks are refused here as decode_input refuses them.
    if (ack_count < 3 || ack_count > RNET_ACKS_MAX || !acks) return -1;
    int length = rnet_encode_input(buffer, capacity, magic, game_id, sender, epoch, ack_tick, rows, row_count);
    if (length < 0) return -1;
    // The acknowledgements take the trailer's place and the datagram is sealed again.
    int at = length - RNET_TRAILER_BYTES;
    // Example: a 42-byte INPUT gives at = 38; three acks add 13 bytes, for a content of 51 and a
    // sealed length of 55.
    if (capacity < at + 1 + 4 * ack_count + RNET_TRAILER_BYTES) return -1;
    buffer[at++] = static_cast<uint8_t>(ack_count);
    for (int i = 0; i < ack_count; ++i, at += 4) put32(buffer + at, acks[i]);
    return seal_at(buffer, at, capacity);
}

int rnet_encode_delay(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t delay,
                      uint32_t tick) {
    // Byte 10 holds the delay and 11..13 stay zero; the tick follows at 14..17.
    if (encode_head(buffer, capacity, magic, game_id, RNET_DELAY, 18, delay, 0, 0, 0) < 0) return -1;
    put32(buffer + 14, tick);
    return seal_at(buffer, 18, capacity);
}

int rnet_encode_bye(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender) {
    if (encode_head(buffer, capacity, magic, game_id, RNET_BYE, 14, sender, 0, 0, 0) < 0) return -1;
    return seal_at(buffer, 14, capacity);
}

int rnet_encode_blob_begin(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint8_t blob_kind, uint8_t tag, uint32_t id, uint32_t size, uint32_t checksum) {
    // The checksum is written as given; nothing here computes it.
    if (encode_head(buffer, capacity, magic, game_id, RNET_BLOB_BEGIN, 26, sender, blob_kind, tag, 0) < 0)
        return -1;
    put32(buffer + 14, id);
    put32(buffer + 18, size);
    put32(buffer + 22, checksum);
    return seal_at(buffer, 26, capacity);
}

int rnet_encode_blob_chunk(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint32_t id, uint32_t offset, const uint8_t* data, int length) {
    // The chunk is 1..1,120 bytes; with the 26-byte head and the trailer, the largest chunk
    // datagram is 1,150 bytes.
    if (!data || length < 1 || length > RNET_CHUNK_MAX) return -1;
    if (encode_head(buffer, capacity, magic, game_id, RNET_BLOB_CHUNK, 26 + length, sender, 0, 0, 0) < 0)
        return -1;
    put32(buffer + 14, id);
    put32(buffer + 18, offset);
    // Two bytes are enough for the length, since 1,120 fits in 16 bits.
    put16(buffer + 22, static_cast<uint32_t>(length));
    std::memcpy(buffer + 26, data, static_cast<size_t>(length));
    return seal_at(buffer, 26 + length, capacity);
}

namespace {

// Shared layout of the four short blob kinds: per-kind bytes 11..13, the id at 14..17 and one
// 32-bit value at 18..21, 26 bytes once sealed.
int encode_blob_short(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint16_t kind,
                      uint8_t sender, uint8_t b11, uint8_t b12, uint8_t b13, uint32_t id, uint32_t value) {
    if (encode_head(buffer, capacity, magic, game_id, kind, 22, sender, b11, b12, b13) < 0) return -1;
    put32(buffer + 14, id);
    put32(buffer + 18, value);
    return seal_at(buffer, 22, capacity);
}

}  // namespace

int rnet_encode_blob_ack(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                         uint32_t id, uint32_t received) {
    // For ACK the value word is the received count, which the decoder returns as blob_acked.
    return encode_blob_short(buffer, capacity, magic, game_id, RNET_BLOB_ACK, sender, 0, 0, 0, id, received);
}

int rnet_encode_blob_offer(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint8_t blob_kind, uint8_t tag, uint8_t mask, uint32_t id, uint32_t size) {
    return encode_blob_short(buffer, capacity, magic, game_id, RNET_BLOB_OFFER, sender, blob_kind, tag, mask,
                             id, size);
}

int rnet_encode_blob_answer(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                            uint8_t blob_kind, uint8_t tag, int accepted, uint32_t id, uint32_t size) {
    // Any nonzero `accepted` goes out as 1 in byte 13.
    return encode_blob_short(buffer, capacity, magic, game_id, RNET_BLOB_ANSWER, sender, blob_kind, tag,
                             accepted ? 1 : 0, id, size);
}

int rnet_encode_blob_complete(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id,
                              uint8_t sender, uint8_t blob_kind, uint8_t tag, uint32_t id, uint32_t size) {
    return encode_blob_short(buffer, capacity, magic, game_id, RNET_BLOB_COMPLETE, sender, blob_kind, tag, 0,
                             id, size);
}

int rnet_encode_rb_sync(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                        uint32_t episode_epoch, uint32_t argument, uint32_t load_tick, uint32_t target_tick,
                        uint8_t seat, uint8_t operation, uint8_t flags) {
    // Seat, operation and flags fill bytes 11..13, and four words from 14 make a 30-byte content.
    if (encode_head(buffer, capacity, magic, game_id, RNET_RB_SYNC, 30, sender, seat, operation, flags) < 0)
        return -1;
    put32(buffer + 14, episode_epoch);
    put32(buffer + 18, argument);
    put32(buffer + 22, load_tick);
    put32(buffer + 26, target_tick);
    return seal_at(buffer, 30, capacity);
}

int rnet_encode_rb_seal_rows(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id,
                             uint8_t sender, uint8_t seat, uint32_t episode_epoch, uint32_t load_tick,
                             uint32_t target_tick, uint32_t first_index, const RnetSealRow* rows,
                             int row_count) {
    // Negative counts are refused; null rows matter only when at least one row is asked for, so a
    // zero-row span encodes as its 30-byte head alone.
    if (row_count < 0 || (row_count > 0 && !rows)) return -1;
    // Example: 30 rows are cut to 24, for a content of 30 + 9 * 24 = 246. The count written at
    // 12..13 is the cut one, so the receiver sees 24.
    int count = row_count > RNET_SEAL_ROWS_MAX ? RNET_SEAL_ROWS_MAX : row_count;
    int content = 30 + 9 * count;
    if (encode_head(buffer, capacity, magic, game_id, RNET_RB_SEAL_ROWS, content, sender, seat, 0, 0) < 0)
        return -1;
    put16(buffer + 12, static_cast<uint32_t>(count));
    put32(buffer + 14, episode_epoch);
    put32(buffer + 18, load_tick);
    put32(buffer + 22, target_tick);
    put32(buffer + 26, first_index);
    for (int i = 0; i < count; ++i) {
        // Each row packs into 9 bytes in struct order, buttons little-endian first; the decoder
        // reads them back in the same order.
        uint8_t* p = buffer + 30 + 9 * i;
        const RnetSealRow& r = rows[i];
        put16(p, r.buttons);
        p[2] = r.axis_x;
        p[3] = r.axis_y;
        p[4] = r.aux0;
        p[5] = r.predicted;
        p[6] = r.present;
        p[7] = r.aux1;
        p[8] = r.aux2;
    }
    return seal_at(buffer, content, capacity);
}

int rnet_encode_rb_baseline(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                            uint32_t episode_epoch, uint32_t load_tick, const uint32_t digest[4]) {
    if (!digest) return -1;
    // Byte 11 is the only per-kind byte left, since the epoch word overwrites 12..15; the four
    // digest words fill 20..35.
    if (encode_head(buffer, capacity, magic, game_id, RNET_RB_BASELINE, 36, sender, 0, 0, 0) < 0) return -1;
    put32(buffer + 12, episode_epoch);
    put32(buffer + 16, load_tick);
    for (int i = 0; i < 4; ++i) put32(buffer + 20 + 4 * i, digest[i]);
    return seal_at(buffer, 36, capacity);
}

int rnet_encode_rb_post(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                        uint32_t episode_epoch, uint32_t target_tick, uint32_t digest, uint32_t fourth,
                        int flag) {
    // Any nonzero flag goes out as 1 in byte 11; the four words follow from 12.
    if (encode_head(buffer, capacity, magic, game_id, RNET_RB_POST, 28, sender, flag ? 1 : 0, 0, 0) < 0)
        return -1;
    put32(buffer + 12, episode_epoch);
    put32(buffer + 16, target_tick);
    put32(buffer + 20, digest);
    put32(buffer + 24, fourth);
    return seal_at(buffer, 28, capacity);
}

int rnet_encode_rb_chain(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                         uint32_t tick, uint32_t chain_digest) {
    // Byte 11 stays zero and the words start at 12, as for RB_MARK.
    if (encode_head(buffer, capacity, magic, game_id, RNET_RB_CHAIN, 20, sender, 0, 0, 0) < 0) return -1;
    put32(buffer + 12, tick);
    put32(buffer + 16, chain_digest);
    return seal_at(buffer, 20, capacity);
}

int rnet_encode_rb_mark(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                        uint32_t tick_mark) {
    if (encode_head(buffer, capacity, magic, game_id, RNET_RB_MARK, 16, sender, 0, 0, 0) < 0) return -1;
    put32(buffer + 12, tick_mark);
    return seal_at(buffer, 16, capacity);
}

int rnet_encode_modset(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                       const char* text) {
    // A null text becomes an empty MODSET.
    return encode_text(buffer, capacity, magic, game_id, RNET_MODSET, sender, 0, text, RNET_MODSET_TEXT_MAX);
}

int rnet_encode_peer_report(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                            uint8_t refusal, const char* text) {
    // The refusal byte lands at 11 and comes back from the decoder as text_flag.
    return encode_text(buffer, capacity, magic, game_id, RNET_PEER_REPORT, sender, refusal, text,
                       RNET_REPORT_TEXT_MAX);
}

int rnet_decode(const uint8_t* d, int length, uint32_t magic, RnetMessage* m) {
    // 18 bytes is the least a datagram can be: the 14-byte head and the trailer.
    if (!d || !m || length < 18) return -1;
    if (get32(d) != magic) return -1;
    const int end = length - RNET_TRAILER_BYTES;  // offset of the trailer
    // The hash must match before the kind or any field is trusted.
    if (rnet_fnv1a32(d, end) != get32(d + end)) return -1;
    const uint16_t kind = get16(d + 4);
    const int minimum = minimum_room(kind);
    // An unknown kind gives -1 from minimum_room, and a known kind shorter than its room is
    // refused.
    if (minimum < 0 || end - 10 < minimum) return -1;

    // Zeroing the whole message is what leaves the other kinds' fields at 0 and keeps both text
    // buffers terminated.
    std::memset(m, 0, sizeof *m);
    RnetHeader head{get32(d), kind, get32(d + 6), d[10], {d[11], d[12], d[13]}};
    m->kind = head.kind;
    m->game_id = head.game_id;
    m->sender = head.sender;
    int last = 0;  // offset after the last field, for the epoch suffix of kinds 20 to 25

    switch (kind) {
    case RNET_HELLO:
        m->hello_slots = head.bytes[0];
        m->hello_delay = head.bytes[1];
        m->hello_version = head.bytes[2];
        break;
    case RNET_READY:
    case RNET_BYE:
        break;
    case RNET_START:
        // START has no sender byte, so sender is forced to 0 while 10..13 are read as the tick.
        m->sender = 0;
        m->start_tick = get32(d + 10);
        break;
    case RNET_INPUT:
        if (!decode_input(d, end, m)) return -1;
        break;
    case RNET_DELAY:
        // DELAY keeps its delay in byte 10, so sender is forced to 0 here too.
        m->sender = 0;
        m->delay = d[10];
        m->delay_tick = get32(d + 14);
        break;
    case RNET_DIGEST:
        // The DIGEST epoch is read from 11..12; byte 13 is not read.
        m->epoch = get16(d + 11);
        m->digest_tick = get32(d + 14);
        m->digest = get32(d + 18);
        break;
    case RNET_BLOB_BEGIN:
        m->blob_kind = d[11];
        m->blob_tag = d[12];
        m->blob_id = get32(d + 14);
        m->blob_size = get32(d + 18);
        m->blob_checksum = get32(d + 22);
        break;
    case RNET_BLOB_CHUNK:
        m->blob_id = get32(d + 14);
        m->blob_offset = get32(d + 18);
        m->chunk_length = get16(d + 22);
        // The chunk must be 1..1,120 bytes and must fit between byte 26 and the trailer before it
        // is copied into m->chunk.
        if (m->chunk_length < 1 || m->chunk_length > RNET_CHUNK_MAX || m->chunk_length > end - 26) return -1;
        std::memcpy(m->chunk, d + 26, m->chunk_length);
        break;
    case RNET_BLOB_ACK:
        m->blob_id = get32(d + 14);
        m->blob_acked = get32(d + 18);
        break;
    case RNET_BLOB_OFFER:
    case RNET_BLOB_ANSWER:
    case RNET_BLOB_COMPLETE:
        m->blob_kind = d[11];
        m->blob_tag = d[12];
        // The three kinds share one layout; only byte 13 goes to a different field for each.
        if (kind == RNET_BLOB_OFFER) m->blob_mask = d[13];
        if (kind == RNET_BLOB_ANSWER) m->blob_accepted = d[13];
        m->blob_id = get32(d + 14);
        m->blob_size = get32(d + 18);
        break;
    case RNET_NOTE:
        // NOTE's fields are copied raw from bytes 11..19; its room of 10 covers byte 19.
        m->note_byte11 = d[11];
        m->note_word12 = get32(d + 12);
        m->note_half16 = get16(d + 16);
        m->note_byte18 = d[18];
        m->note_byte19 = d[19];
        break;
    case RNET_RB_SYNC:
        m->sync_seat = d[11];
        m->sync_op = d[12];
        m->sync_flags = d[13];
        m->sync_epoch = get32(d + 14);
        m->sync_arg = get32(d + 18);
        m->sync_load = get32(d + 22);
        m->sync_target = get32(d + 26);
        // `last` marks where the fixed fields end, so the check after the switch can tell an epoch
        // suffix from stray bytes.
        last = 30;
        break;
    case RNET_RB_SEAL_ROWS:
        m->seal_seat = d[11];
        m->seal_count = get16(d + 12);
        m->seal_epoch = get32(d + 14);
        m->seal_load = get32(d + 18);
        m->seal_target = get32(d + 22);
        m->seal_first = get32(d + 26);
        // No more than 24 rows are taken, so they fit m->seal_rows, and 9 bytes per row must fit
        // before the trailer; bytes after the rows are judged as the epoch suffix below.
        if (m->seal_count > RNET_SEAL_ROWS_MAX || m->seal_count * 9 > end - 30) return -1;
        for (int i = 0; i < m->seal_count; ++i) {
            const uint8_t* p = d + 30 + 9 * i;
            m->seal_rows[i] = RnetSealRow{get16(p), p[2], p[3], p[4], p[5], p[6], p[7], p[8]};
        }
        last = 30 + 9 * m->seal_count;
        break;
    case RNET_RB_BASELINE:
        m->base_epoch = get32(d + 12);
        m->base_load = get32(d + 16);
        for (int i = 0; i < 4; ++i) m->base_digest[i] = get32(d + 20 + 4 * i);
        last = 36;
        break;
    case RNET_RB_POST:
        m->post_flag = d[11];
        m->post_epoch = get32(d + 12);
        m->post_target = get32(d + 16);
        m->post_digest = get32(d + 20);
        m->post_fourth = get32(d + 24);
        last = 28;
        break;
    case RNET_RB_CHAIN:
        m->chain_tick = get32(d + 12);
        m->chain_digest = get32(d + 16);
        last = 20;
        break;
    case RNET_RB_MARK:
        m->mark_tick = get32(d + 12);
        last = 16;
        break;
    case RNET_MODSET:
    case RNET_PEER_REPORT: {
        // The length is bounded by its kind's limit, and each text array is limit + 1 bytes, so
        // the zero written at text_length stays inside it.
        const int limit = kind == RNET_MODSET ? RNET_MODSET_TEXT_MAX : RNET_REPORT_TEXT_MAX;
        m->text_flag = d[11];
        m->text_length = get16(d + 12);
        if (m->text_length > limit || m->text_length > end - 14) return -1;
        char* text = kind == RNET_MODSET ? m->modset_text : m->report_text;
        std::memcpy(text, d + 14, m->text_length);
        text[m->text_length] = 0;
        break;
    }
    case RNET_SEAT_TOKEN:
        // The token is put back together with the low word first, as the encoder split it.
        m->seat_token = get32(d + 14) | static_cast<uint64_t>(get32(d + 18)) << 32;
        break;
    default:
        return -1;
    }

    // For kinds 20 to 25, exactly 0 or 2 bytes may follow the fixed fields; 2 bytes give the epoch
    // and any other count refuses. RB_SEAL_ROWS with 2 rows has last = 48: sealed it is 52 bytes
    // with extra 0, and with the epoch added it is 54 bytes with extra 2.
    if (rnet_kind_has_epoch(kind)) {
        const int extra = end - last;
        if (extra == 2) {
            m->epoch = get16(d + last);
        } else if (extra != 0) {
            return -1;
        }
    }
    // 0 means accepted; the game id is only copied, and the caller compares it.
    return 0;
}
