// The netplay datagram format.  Every datagram, on every transport, is a
// 14-byte head, a payload laid out by its kind, and a 4-byte FNV-1a-32
// trailer over everything before it; all integers are little-endian and a
// datagram is at most 1,200 bytes.  This is the stateless codec: one encoder
// per kind writing a whole sealed datagram, and one decoder that checks a
// received datagram and unpacks it.  Every seat speaks the same bytes, so
// a change of the layout is a change for every seat at once.  The trailer
// only detects damage: the format has no key, and anyone who knows it can
// write valid datagrams.  What keeps a stranger from speaking for a seat of
// a hub is the seat token: a random secret that the hub host gives each
// guest (SEAT_TOKEN) and that the guest's datagrams then carry before their
// trailer, announced by RNET_KIND_CARRIES_TOKEN in their kind.
#pragma once

#include <cstdint>

inline constexpr uint32_t RNET_MAGIC = 0x524E4554;    // bytes 54 45 4E 52 on the wire
inline constexpr uint32_t RNET_GAME_ID = 0x5A4E3200;  // bytes 00 32 4E 5A on the wire
inline constexpr uint8_t RNET_WIRE_VERSION = 2;
inline constexpr int RNET_DATAGRAM_MAX = 1200;
inline constexpr int RNET_HEADER_BYTES = 14;
inline constexpr int RNET_TRAILER_BYTES = 4;
inline constexpr int RNET_INPUT_ROWS_MAX = 21;
inline constexpr int RNET_ROW_BYTES_MAX = 32;
inline constexpr int RNET_ACKS_MAX = 8;
inline constexpr int RNET_CHUNK_MAX = 1120;
inline constexpr int RNET_SEAL_ROWS_MAX = 24;
inline constexpr int RNET_MODSET_TEXT_MAX = 1023;
inline constexpr int RNET_REPORT_TEXT_MAX = 95;
// A datagram whose kind has this bit carries a seat token (8 bytes) between
// its content and its trailer; the hub host checks it and takes it off
// before it relays or reads the datagram.
inline constexpr uint16_t RNET_KIND_CARRIES_TOKEN = 0x8000;
inline constexpr int RNET_SEAT_TOKEN_BYTES = 8;

enum RnetKind : uint16_t {
    RNET_HELLO = 1,
    RNET_READY = 2,
    RNET_START = 3,
    RNET_INPUT = 4,
    RNET_DELAY = 5,
    RNET_DIGEST = 6,
    RNET_BYE = 7,
    RNET_BLOB_BEGIN = 8,
    RNET_BLOB_CHUNK = 9,
    RNET_BLOB_ACK = 10,
    RNET_BLOB_OFFER = 11,
    RNET_BLOB_ANSWER = 12,
    RNET_NOTE = 13,
    RNET_BLOB_COMPLETE = 14,
    RNET_RB_SYNC = 20,
    RNET_RB_SEAL_ROWS = 21,
    RNET_RB_BASELINE = 22,
    RNET_RB_POST = 23,
    RNET_RB_CHAIN = 24,
    RNET_RB_MARK = 25,
    RNET_MODSET = 26,
    RNET_PEER_REPORT = 27,
    RNET_SEAT_TOKEN = 28,  // the hub host to one guest: that seat's token
};

// The common head, bytes 0 to 13.
struct RnetHeader {
    uint32_t magic;
    uint16_t kind;
    uint32_t game_id;
    uint8_t sender;      // START writes its tick over bytes 10..13 instead
    uint8_t bytes[3];    // per-kind bytes 11..13
};

// One input row: the same record in the session's rings, in an INPUT
// datagram and as handed to the sampler.
struct RnetRow {
    uint32_t tick;
    uint16_t length;  // bytes of data used, at most 32
    uint8_t data[32];
    uint8_t valid;    // 1 = the row is held
};

// One row of a sealed span (RB_SEAL_ROWS), 9 bytes on the wire in this order.
struct RnetSealRow {
    uint16_t buttons;
    uint8_t axis_x;
    uint8_t axis_y;
    uint8_t aux0;
    uint8_t predicted;
    uint8_t present;
    uint8_t aux1;
    uint8_t aux2;
};

// A decoded datagram.  Only the received kind's fields are set; the rest are
// zero.
struct RnetMessage {
    uint16_t kind;
    uint32_t game_id;
    uint8_t sender;  // byte 10 (0 for START and DELAY, which carry no sender)

    // HELLO
    uint8_t hello_slots;
    uint8_t hello_delay;
    uint8_t hello_version;
    // START
    uint32_t start_tick;
    // INPUT
    uint32_t ack_tick;
    uint8_t ack_count;  // 0 when absent, else 3..8
    uint32_t acks[RNET_ACKS_MAX];
    uint8_t row_count;
    RnetRow rows[RNET_INPUT_ROWS_MAX];  // valid stays 0
    // DELAY
    uint8_t delay;
    uint32_t delay_tick;
    // DIGEST
    uint32_t digest_tick;
    uint32_t digest;
    // INPUT bytes 12..13, DIGEST bytes 11..12, or the suffix of kinds 20 to 25
    uint16_t epoch;
    // Blob transfer (8 to 12 and 14)
    uint8_t blob_kind;
    uint8_t blob_tag;
    uint8_t blob_mask;      // BLOB_OFFER
    uint8_t blob_accepted;  // BLOB_ANSWER
    uint32_t blob_id;
    uint32_t blob_size;
    uint32_t blob_checksum;
    uint32_t blob_offset;
    uint32_t blob_acked;
    uint16_t chunk_length;
    uint8_t chunk[RNET_CHUNK_MAX];
    // RB_SYNC
    uint8_t sync_seat;
    uint8_t sync_op;
    uint8_t sync_flags;
    uint32_t sync_epoch;
    uint32_t sync_arg;
    uint32_t sync_load;
    uint32_t sync_target;
    // RB_SEAL_ROWS
    uint8_t seal_seat;
    uint16_t seal_count;
    uint32_t seal_epoch;
    uint32_t seal_load;
    uint32_t seal_target;
    uint32_t seal_first;
    RnetSealRow seal_rows[RNET_SEAL_ROWS_MAX];
    // RB_BASELINE
    uint32_t base_epoch;
    uint32_t base_load;
    uint32_t base_digest[4];
    // RB_POST
    uint8_t post_flag;
    uint32_t post_epoch;
    uint32_t post_target;
    uint32_t post_digest;
    uint32_t post_fourth;
    // RB_CHAIN
    uint32_t chain_tick;
    uint32_t chain_digest;
    // RB_MARK
    uint32_t mark_tick;
    // MODSET and PEER_REPORT
    uint8_t text_flag;
    uint16_t text_length;
    char modset_text[RNET_MODSET_TEXT_MAX + 1];
    char report_text[RNET_REPORT_TEXT_MAX + 1];
    // SEAT_TOKEN (its sender byte names the seat the token is for)
    uint64_t seat_token;
    // NOTE (read, never interpreted)
    uint8_t note_byte11;
    uint32_t note_word12;
    uint16_t note_half16;
    uint8_t note_byte18;
    uint8_t note_byte19;
};

// Encoders: each writes a whole sealed datagram into `buffer` and returns
// its length, or -1 when a field is out of bounds or it would not fit
// `capacity`.  Kinds 20 to 25 come out without the session-epoch suffix.
int rnet_encode_hello(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                      uint8_t slots, uint8_t delay);
int rnet_encode_ready(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender);
int rnet_encode_start(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint32_t start_tick);
int rnet_encode_input(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                      uint16_t epoch, uint32_t ack_tick, const RnetRow* rows, int row_count);
int rnet_encode_input_acks(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint16_t epoch, uint32_t ack_tick, const RnetRow* rows, int row_count,
                           int ack_count, const uint32_t* acks);
int rnet_encode_delay(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t delay,
                      uint32_t tick);
int rnet_encode_bye(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender);
int rnet_encode_blob_begin(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint8_t blob_kind, uint8_t tag, uint32_t id, uint32_t size, uint32_t checksum);
int rnet_encode_blob_chunk(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint32_t id, uint32_t offset, const uint8_t* data, int length);
int rnet_encode_blob_ack(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                         uint32_t id, uint32_t received);
int rnet_encode_blob_offer(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                           uint8_t blob_kind, uint8_t tag, uint8_t mask, uint32_t id, uint32_t size);
int rnet_encode_blob_answer(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                            uint8_t blob_kind, uint8_t tag, int accepted, uint32_t id, uint32_t size);
int rnet_encode_blob_complete(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id,
                              uint8_t sender, uint8_t blob_kind, uint8_t tag, uint32_t id, uint32_t size);
int rnet_encode_rb_sync(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                        uint32_t episode_epoch, uint32_t argument, uint32_t load_tick, uint32_t target_tick,
                        uint8_t seat, uint8_t operation, uint8_t flags);
// Writes at most 24 rows; a longer list is cut to its first 24.
int rnet_encode_rb_seal_rows(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id,
                             uint8_t sender, uint8_t seat, uint32_t episode_epoch, uint32_t load_tick,
                             uint32_t target_tick, uint32_t first_index, const RnetSealRow* rows,
                             int row_count);
int rnet_encode_rb_baseline(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                            uint32_t episode_epoch, uint32_t load_tick, const uint32_t digest[4]);
int rnet_encode_rb_post(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                        uint32_t episode_epoch, uint32_t target_tick, uint32_t digest, uint32_t fourth,
                        int flag);
int rnet_encode_rb_chain(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                         uint32_t tick, uint32_t chain_digest);
int rnet_encode_rb_mark(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                        uint32_t tick_mark);
// The text is taken up to its terminating zero, at most 1,023 bytes.
int rnet_encode_modset(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                       const char* text);
// The reason is taken up to its terminating zero, at most 95 bytes.
int rnet_encode_peer_report(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t sender,
                            uint8_t refusal, const char* text);
// SEAT_TOKEN, 26 bytes: byte 10 the seat it is for, 14..21 the token.
int rnet_encode_seat_token(uint8_t* buffer, int capacity, uint32_t magic, uint32_t game_id, uint8_t seat,
                           uint64_t token);

// Writes the trailer at `end` (the end of the content) and returns the
// content length + 4; -1 when `capacity` (counted from `start`) is smaller.
int rnet_seal(uint8_t* start, uint8_t* end, int capacity);
// True for the kinds that carry the session epoch before their trailer (20 to 25).
bool rnet_kind_has_epoch(uint16_t kind);
// Writes `epoch` over the first two bytes of the old trailer of a sealed
// datagram of `length` bytes and seals again: length + 2, or -1 when the
// length is below 14 or the capacity below length + 2.
int rnet_add_epoch(uint8_t* datagram, int length, int capacity, uint16_t epoch);
// Puts a seat token between the content and the trailer of a sealed
// datagram of `length` bytes, marks its kind and seals again: length + 8,
// or -1 when the length is below 18, the kind is marked already or the
// capacity is below length + 8.
int rnet_add_seat_token(uint8_t* datagram, int length, int capacity, uint64_t token);
// Takes the seat token off a received datagram whose kind is marked: checks
// its trailer, moves the token to `*token`, clears the mark and seals the
// rest again; gives the new length (length - 8).  An unmarked datagram is
// left as it is: its length, `*carried` false.  -1 for a marked datagram
// that is damaged or too short to hold a token.
int rnet_take_seat_token(uint8_t* datagram, int length, uint64_t* token, bool* carried);
// FNV-1a-32 of a byte range (basis 0x811C9DC5, prime 0x01000193).
uint32_t rnet_fnv1a32(const void* data, int length);
// Checks a received datagram against the expected magic and unpacks it:
// 0 accepted, -1 refused.  The game id is left for the receiver to compare.
int rnet_decode(const uint8_t* datagram, int length, uint32_t magic, RnetMessage* out);
