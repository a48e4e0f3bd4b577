// The datagram codec: exact bytes, bounds on both sides, and round trips.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "netplay/rnet_wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Short aliases for the magic and game id that every encoder and the decoder are given.
constexpr uint32_t M = RNET_MAGIC;
constexpr uint32_t G = RNET_GAME_ID;

// Recomputes the 4-byte trailer over everything before it after a hand edit. Without this, the
// decoder would refuse an edited datagram for its trailer rather than for the field under test.
// rnet_seal takes the start, the trailer position and the total length, and returns that length.
void reseal(Bytes& d) {
    ASSERT_GE(d.size(), 4u);
    ASSERT_EQ(rnet_seal(d.data(), d.data() + d.size() - 4, static_cast<int>(d.size())), static_cast<int>(d.size()));
}

// Only the first length bytes of data are filled; the rest stay zero from value-initialisation.
RnetRow row(uint32_t tick, uint16_t length, uint8_t fill) {
    RnetRow r{};
    r.tick = tick;
    r.length = length;
    std::memset(r.data, fill, length);
    return r;
}

// Row i gets tick 1000+i and data bytes equal to i, with ack tick 99. A non-zero acks count
// switches to the encoder that appends acks 1..acks. An encoder failure yields an empty vector.
Bytes input(int rows, uint16_t length, int acks) {
    std::vector<RnetRow> list;
    for (int i = 0; i < rows; ++i) list.push_back(row(1000 + i, length, static_cast<uint8_t>(i)));
    uint32_t ack_values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes d(RNET_DATAGRAM_MAX);
    int n = acks ? rnet_encode_input_acks(d.data(), 1200, M, G, 1, 0, 99, list.data(), rows, acks, ack_values)
                 : rnet_encode_input(d.data(), 1200, M, G, 1, 0, 99, list.data(), rows);
    d.resize(n < 0 ? 0 : n);
    return d;
}

// An INPUT whose header and rows are written by hand, so counts and lengths
// the encoder refuses can be offered to the decoder.
Bytes raw_input(uint8_t count, std::vector<uint16_t> lengths, Bytes tail) {
    // An 18-byte header (magic, kind byte 4, game id, byte 10 set to 1, the row count in byte 11)
    // is followed by rows. Each row is a 6-byte head of tick 1 and a little-endian length, then
    // that many 0xAB bytes; the tail and a 4-byte trailer come last.
    Bytes d(18, 0);
    uint32_t magic = M, game = G;
    std::memcpy(d.data(), &magic, 4);
    d[4] = 4;
    std::memcpy(d.data() + 6, &game, 4);
    d[10] = 1;
    d[11] = count;
    for (uint16_t length : lengths) {
        Bytes head{1, 0, 0, 0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
        d.insert(d.end(), head.begin(), head.end());
        d.insert(d.end(), length, 0xAB);
    }
    d.insert(d.end(), tail.begin(), tail.end());
    d.resize(d.size() + 4);
    reseal(d);
    return d;
}

// The declared count and the number of 4-byte values are separate, so a block whose count
// disagrees with its contents can be built.
Bytes acks_tail(uint8_t count, int values) {
    Bytes t{count};
    t.resize(1 + 4 * values, 0x11);
    return t;
}

// Runs an encoder into a maximum-size buffer and trims it to the returned length. A refusal gives
// an empty vector, which the round-trip check rejects.
Bytes sealed(std::function<int(uint8_t*, int)> encode) {
    Bytes d(RNET_DATAGRAM_MAX);
    int n = encode(d.data(), static_cast<int>(d.size()));
    d.resize(n < 0 ? 0 : n);
    return d;
}

// Produces the 34-byte RB_SYNC that the size cases and the epoch tests start from.
Bytes rb_sync() {
    return sealed([](uint8_t* b, int c) { return rnet_encode_rb_sync(b, c, M, G, 2, 7, 8, 9, 10, 3, 1, 2); });
}

// Inserts filler just before the trailer and reseals, so only the datagram's length differs from a
// valid one.
Bytes with_extra(Bytes d, int extra) {
    d.insert(d.end() - 4, extra, 0x5C);
    reseal(d);
    return d;
}

// The static scratch message lets callers that only want the result skip supplying one; it is
// shared by every such call.
int decode(const Bytes& d, RnetMessage* m = nullptr) {
    static RnetMessage scratch;
    return rnet_decode(d.data(), static_cast<int>(d.size()), M, m ? m : &scratch);
}

TEST(NetplayWire, HeadAndTrailerAreTheWireBytes) {
    Bytes d = sealed([](uint8_t* b, int c) { return rnet_encode_hello(b, c, M, G, 3, 4, 5); });
    // 18 bytes is a 14-byte head and a 4-byte trailer.
    ASSERT_EQ(d.size(), 18u);
    const Bytes head{0x54, 0x45, 0x4E, 0x52, 1, 0, 0x00, 0x32, 0x4E, 0x5A, 3, 4, 5, 2};
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 14), head);
    // FNV-1a-32 of the 14 head bytes, little-endian.
    uint32_t hash = 0x811C9DC5u;
    for (int i = 0; i < 14; ++i) hash = (hash ^ head[i]) * 0x01000193u;
    EXPECT_EQ(hash, rnet_fnv1a32(head.data(), 14));
    // The trailer is read little-endian; the cast on the top byte keeps the shift by 24 out of
    // int's sign bit.
    EXPECT_EQ(d[14] | d[15] << 8 | d[16] << 16 | static_cast<uint32_t>(d[17]) << 24, hash);
    // With no bytes, FNV-1a returns its offset basis unchanged.
    EXPECT_EQ(rnet_fnv1a32("", 0), 0x811C9DC5u);
}

TEST(NetplayWire, DecoderAcceptsAndRefusesByTheFormat) {
    Bytes ready = sealed([](uint8_t* b, int c) { return rnet_encode_ready(b, c, M, G, 1); });
    Bytes flipped_trailer = ready;
    flipped_trailer.back() ^= 0x10;
    Bytes kind0 = ready, kind15 = ready;
    kind0[4] = 0;
    reseal(kind0);
    kind15[4] = 15;
    reseal(kind15);
    Bytes big_chunk(1121, 7);
    // 1120 is the largest chunk accepted, which gives 26 bytes before the data and 4 after, 1150
    // in all.
    Bytes chunk_1120 = sealed([&](uint8_t* b, int c) { return rnet_encode_blob_chunk(b, c, M, G, 1, 5, 0, big_chunk.data(), 1120); });
    Bytes chunk_1121 = chunk_1120;  // length field raised by hand, one more byte of data
    chunk_1121.insert(chunk_1121.end() - 4, 7);
    // 0x0461 is 1121 written little-endian into the length field at bytes 22 and 23, matching the
    // one byte inserted.
    chunk_1121[22] = 0x61;
    chunk_1121[23] = 0x04;
    reseal(chunk_1121);
    Bytes chunk_0 = chunk_1120;
    // The data between offset 26 and the trailer is removed and the length set to 0, so only the
    // zero length is wrong.
    chunk_0.erase(chunk_0.begin() + 26, chunk_0.end() - 4);
    chunk_0[22] = chunk_0[23] = 0;
    reseal(chunk_0);

    struct Case {
        const char* name;
        Bytes datagram;
        int result;
    } cases[] = {
        {"17 bytes", Bytes(ready.begin(), ready.begin() + 17), -1},
        {"trailer one bit off", flipped_trailer, -1},
        {"kind 0", kind0, -1},
        {"kind 15", kind15, -1},
        {"INPUT 0 rows", raw_input(0, {}, {}), -1},
        {"INPUT 22 rows", raw_input(22, std::vector<uint16_t>(22, 0), {}), -1},
        {"INPUT 33-byte row", raw_input(1, {33}, {}), -1},
        {"INPUT 1 byte after rows", raw_input(1, {4}, {3}), -1},
        {"INPUT 21x32 rows, 8 acks", input(21, 32, 8), 0},
        {"INPUT ack count 2", raw_input(1, {4}, acks_tail(2, 2)), -1},
        {"INPUT ack count 9", raw_input(1, {4}, acks_tail(9, 9)), -1},
        {"INPUT 3 acks under count 4", raw_input(1, {4}, acks_tail(4, 3)), -1},
        {"INPUT 3 acks", raw_input(1, {4}, acks_tail(3, 3)), 0},
        {"RB_SYNC 34", rb_sync(), 0},
        {"RB_SYNC 35", with_extra(rb_sync(), 1), -1},
        {"RB_SYNC 36", with_extra(rb_sync(), 2), 0},
        {"RB_SYNC 37", with_extra(rb_sync(), 3), -1},
        {"READY 5 extra bytes", with_extra(ready, 5), 0},
        {"BLOB_CHUNK 1120", chunk_1120, 0},
        {"BLOB_CHUNK 1121", chunk_1121, -1},
        {"BLOB_CHUNK 0", chunk_0, -1},
    };
    // The cases show the rules. 18 bytes is the minimum, and kinds 0 and 15 are out of range.
    // INPUT carries 1 to 21 rows of at most 32 bytes. Any bytes after the rows must form an ack
    // block of 3 to 8 values that match their count. RB_SYNC is 34 bytes or 36 with an epoch,
    // READY tolerates trailing bytes, and a chunk holds 1 to 1120 bytes.
    for (const Case& c : cases) EXPECT_EQ(decode(c.datagram), c.result) << c.name;

    // 853 = 18 header + 21 rows × (6 + 32) + 1 count byte + 8 acks × 4 + 4 trailer.
    EXPECT_EQ(input(21, 32, 8).size(), 853u);
    EXPECT_EQ(chunk_1120.size(), 1150u);
    RnetMessage m;
    ASSERT_EQ(decode(rb_sync(), &m), 0);
    EXPECT_EQ(m.epoch, 0);
    Bytes with_epoch = rb_sync();
    // Adding an epoch to 34 bytes needs 36 bytes of room, so a capacity of 35 is refused.
    ASSERT_EQ(rnet_add_epoch(with_epoch.data(), 34, 35, 0x1234), -1);
    with_epoch.resize(36);
    ASSERT_EQ(rnet_add_epoch(with_epoch.data(), 34, 36, 0x1234), 36);
    ASSERT_EQ(decode(with_epoch, &m), 0);
    EXPECT_EQ(m.epoch, 0x1234);
    // The sync fields still decode once the epoch sits between them and the trailer.
    EXPECT_EQ(m.sync_target, 10u);
}

TEST(NetplayWire, EncodersRefuseWhatTheWireCannotCarry) {
    uint8_t b[1200];
    RnetRow rows[22] = {};
    uint32_t acks[9] = {};
    uint8_t data[1121] = {};
    EXPECT_EQ(rnet_encode_input(b, 1200, M, G, 0, 0, 0, rows, 0), -1);
    EXPECT_EQ(rnet_encode_input(b, 1200, M, G, 0, 0, 0, rows, 22), -1);
    rows[0].length = 33;
    EXPECT_EQ(rnet_encode_input(b, 1200, M, G, 0, 0, 0, rows, 1), -1);
    rows[0].length = 4;
    // 32 = 18 header + 6 row head + 4 data + 4 trailer, so a capacity of 31 is one short.
    EXPECT_EQ(rnet_encode_input(b, 1200, M, G, 0, 0, 0, rows, 1), 32);
    EXPECT_EQ(rnet_encode_input(b, 31, M, G, 0, 0, 0, rows, 1), -1);
    EXPECT_EQ(rnet_encode_input_acks(b, 1200, M, G, 0, 0, 0, rows, 1, 2, acks), -1);
    EXPECT_EQ(rnet_encode_input_acks(b, 1200, M, G, 0, 0, 0, rows, 1, 9, acks), -1);
    EXPECT_EQ(rnet_encode_input_acks(b, 44, M, G, 0, 0, 0, rows, 1, 3, acks), -1);
    // 45 = 32 + 1 count byte + 3 acks × 4.
    EXPECT_EQ(rnet_encode_input_acks(b, 45, M, G, 0, 0, 0, rows, 1, 3, acks), 45);
    EXPECT_EQ(rnet_encode_blob_chunk(b, 1200, M, G, 0, 1, 0, data, 0), -1);
    EXPECT_EQ(rnet_encode_blob_chunk(b, 1200, M, G, 0, 1, 0, data, 1121), -1);
    EXPECT_EQ(rnet_encode_hello(b, 17, M, G, 0, 2, 5), -1);
    EXPECT_EQ(rnet_encode_rb_seal_rows(b, 1200, M, G, 0, 0, 0, 0, 0, 0, nullptr, 1), -1);
    // With no rows, RB_SEAL_ROWS is 34 bytes, and a null row pointer is accepted only when the
    // count is 0.
    EXPECT_EQ(rnet_encode_rb_seal_rows(b, 1200, M, G, 0, 0, 0, 0, 0, 0, nullptr, 0), 34);
    RnetSealRow seal[30] = {};
    EXPECT_EQ(rnet_encode_rb_seal_rows(b, 1200, M, G, 0, 0, 0, 0, 0, 0, seal, 30), 250);
    // Of the 30 rows offered, only 24 are written: 34 + 24 × 9 = 250. The count field at bytes
    // 12–13 records 24.
    EXPECT_EQ(b[12] | b[13] << 8, 24);
    // A trailer at offset 10 needs a length of 14, so the length of 13 is refused.
    EXPECT_EQ(rnet_seal(b, b + 10, 13), -1);
    EXPECT_EQ(rnet_add_epoch(b, 13, 1200, 1), -1);
}

TEST(NetplayWire, AddEpochWritesItUnderANewTrailer) {
    Bytes ready = sealed([](uint8_t* b, int c) { return rnet_encode_ready(b, c, M, G, 1); });
    // The epoch needs 2 bytes beyond READY's 18.
    ready.resize(20);
    ASSERT_EQ(rnet_add_epoch(ready.data(), 18, 20, 0xBEEF), 20);
    // The epoch goes little-endian where the old trailer began, at bytes 14–15. A new trailer over
    // the first 16 bytes follows it.
    EXPECT_EQ(ready[14], 0xEF);
    EXPECT_EQ(ready[15], 0xBE);
    EXPECT_EQ(rnet_fnv1a32(ready.data(), 16),
              ready[16] | ready[17] << 8 | ready[18] << 16 | static_cast<uint32_t>(ready[19]) << 24);
    EXPECT_EQ(decode(ready), 0);
    // Only kinds 20 through 25 carry an epoch suffix.
    EXPECT_TRUE(rnet_kind_has_epoch(20) && rnet_kind_has_epoch(25));
    EXPECT_FALSE(rnet_kind_has_epoch(19) || rnet_kind_has_epoch(26) || rnet_kind_has_epoch(4));
}

TEST(NetplayWire, TextsAreCutToTheirFields) {
    RnetMessage m;
    std::string modset(1024, 'm');
    Bytes d = sealed([&](uint8_t* b, int c) { return rnet_encode_modset(b, c, M, G, 0, modset.c_str()); });
    ASSERT_EQ(decode(d, &m), 0);
    // A 1024-character modset is cut to 1023 characters, and a 200-character report to 95.
    EXPECT_EQ(m.text_length, 1023);
    EXPECT_EQ(std::string(m.modset_text), modset.substr(0, 1023));
    std::string reason(200, 'r');
    d = sealed([&](uint8_t* b, int c) { return rnet_encode_peer_report(b, c, M, G, 2, 1, reason.c_str()); });
    ASSERT_EQ(decode(d, &m), 0);
    EXPECT_EQ(std::string(m.report_text), reason.substr(0, 95));
    EXPECT_EQ(m.text_flag, 1);
    // A text length the field cannot hold is refused.
    d[12] = 96;
    reseal(d);
    EXPECT_EQ(decode(d), -1);
}

// Every encoder's output decodes back to the fields it was given.
TEST(NetplayWire, EveryKindRoundTrips) {
    RnetMessage m;
    // An ASSERT inside the lambda returns only from the lambda, so fields() is skipped when
    // decoding fails.
    auto check = [&](Bytes d, uint16_t kind, std::function<void()> fields) {
        SCOPED_TRACE(kind);
        ASSERT_FALSE(d.empty());
        ASSERT_EQ(decode(d, &m), 0);
        EXPECT_EQ(m.kind, kind);
        EXPECT_EQ(m.game_id, G);
        fields();
    };
    check(sealed([](uint8_t* b, int c) { return rnet_encode_hello(b, c, M, G, 3, 4, 7); }), RNET_HELLO, [&] {
        EXPECT_EQ(m.sender, 3);
        EXPECT_EQ(m.hello_slots, 4);
        EXPECT_EQ(m.hello_delay, 7);
        // The version is not an argument; the hello encoder always writes 2.
        EXPECT_EQ(m.hello_version, 2);
    });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_ready(b, c, M, G, 2); }), RNET_READY,
          [&] { EXPECT_EQ(m.sender, 2); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_start(b, c, M, G, 0x01020304); }), RNET_START, [&] {
        EXPECT_EQ(m.start_tick, 0x01020304u);
        EXPECT_EQ(m.sender, 0);
    });
    check(input(3, 4, 0), RNET_INPUT, [&] {
        EXPECT_EQ(m.row_count, 3);
        EXPECT_EQ(m.ack_tick, 99u);
        EXPECT_EQ(m.ack_count, 0);
        EXPECT_EQ(m.rows[2].tick, 1002u);
        EXPECT_EQ(m.rows[2].length, 4);
        EXPECT_EQ(m.rows[2].data[3], 2);
        // Decoded rows arrive with valid cleared.
        EXPECT_EQ(m.rows[2].valid, 0);
    });
    check(input(2, 0, 4), RNET_INPUT, [&] {
        EXPECT_EQ(m.ack_count, 4);
        EXPECT_EQ(m.acks[3], 4u);
    });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_delay(b, c, M, G, 9, 500); }), RNET_DELAY, [&] {
        EXPECT_EQ(m.delay, 9);
        EXPECT_EQ(m.delay_tick, 500u);
    });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_bye(b, c, M, G, 5); }), RNET_BYE,
          [&] { EXPECT_EQ(m.sender, 5); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_blob_begin(b, c, M, G, 1, 2, 3, 44, 55, 66); }),
          RNET_BLOB_BEGIN, [&] {
              EXPECT_EQ(m.blob_kind, 2);
              EXPECT_EQ(m.blob_tag, 3);
              EXPECT_EQ(m.blob_id, 44u);
              EXPECT_EQ(m.blob_size, 55u);
              EXPECT_EQ(m.blob_checksum, 66u);
          });
    const uint8_t chunk[5] = {9, 8, 7, 6, 5};
    check(sealed([&](uint8_t* b, int c) { return rnet_encode_blob_chunk(b, c, M, G, 1, 44, 1120, chunk, 5); }),
          RNET_BLOB_CHUNK, [&] {
              EXPECT_EQ(m.blob_offset, 1120u);
              EXPECT_EQ(m.chunk_length, 5);
              EXPECT_EQ(m.chunk[4], 5);
          });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_blob_ack(b, c, M, G, 1, 44, 1000); }), RNET_BLOB_ACK,
          [&] { EXPECT_EQ(m.blob_acked, 1000u); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_blob_offer(b, c, M, G, 1, 2, 3, 0x0e, 44, 55); }),
          RNET_BLOB_OFFER, [&] { EXPECT_EQ(m.blob_mask, 0x0e); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_blob_answer(b, c, M, G, 1, 2, 3, 7, 44, 55); }),
          RNET_BLOB_ANSWER, [&] { EXPECT_EQ(m.blob_accepted, 1); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_blob_complete(b, c, M, G, 1, 2, 3, 44, 55); }),
          RNET_BLOB_COMPLETE, [&] { EXPECT_EQ(m.blob_size, 55u); });
    check(rb_sync(), RNET_RB_SYNC, [&] {
        EXPECT_EQ(m.sync_epoch, 7u);
        EXPECT_EQ(m.sync_arg, 8u);
        EXPECT_EQ(m.sync_load, 9u);
        EXPECT_EQ(m.sync_seat, 3);
        EXPECT_EQ(m.sync_op, 1);
        EXPECT_EQ(m.sync_flags, 2);
    });
    RnetSealRow seal[2] = {{0x0FFF, 1, 2, 3, 4, 5, 6, 7}, {0x0001, 9, 9, 9, 0, 1, 0, 0}};
    check(sealed([&](uint8_t* b, int c) { return rnet_encode_rb_seal_rows(b, c, M, G, 1, 2, 3, 4, 5, 6, seal, 2); }),
          RNET_RB_SEAL_ROWS, [&] {
              EXPECT_EQ(m.seal_count, 2);
              EXPECT_EQ(m.seal_first, 6u);
              EXPECT_EQ(m.seal_rows[0].buttons, 0x0FFF);
              EXPECT_EQ(m.seal_rows[0].aux2, 7);
              EXPECT_EQ(m.seal_rows[1].axis_x, 9);
          });
    const uint32_t digest[4] = {11, 12, 13, 14};
    check(sealed([&](uint8_t* b, int c) { return rnet_encode_rb_baseline(b, c, M, G, 1, 5, 6, digest); }),
          RNET_RB_BASELINE, [&] {
              EXPECT_EQ(m.base_epoch, 5u);
              EXPECT_EQ(m.base_load, 6u);
              EXPECT_EQ(m.base_digest[3], 14u);
          });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_rb_post(b, c, M, G, 1, 5, 6, 7, 8, 3); }), RNET_RB_POST,
          [&] {
              EXPECT_EQ(m.post_flag, 1);
              EXPECT_EQ(m.post_fourth, 8u);
          });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_rb_chain(b, c, M, G, 1, 77, 88); }), RNET_RB_CHAIN, [&] {
        EXPECT_EQ(m.chain_tick, 77u);
        EXPECT_EQ(m.chain_digest, 88u);
    });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_rb_mark(b, c, M, G, 1, 99); }), RNET_RB_MARK,
          [&] { EXPECT_EQ(m.mark_tick, 99u); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_modset(b, c, M, G, 0, "pack=1"); }), RNET_MODSET, [&] {
        EXPECT_STREQ(m.modset_text, "pack=1");
        EXPECT_EQ(m.text_length, 6);
    });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_peer_report(b, c, M, G, 2, 0, ""); }), RNET_PEER_REPORT,
          [&] { EXPECT_EQ(m.text_length, 0); });
    check(sealed([](uint8_t* b, int c) { return rnet_encode_seat_token(b, c, M, G, 3, 0x0102030405060708ull); }),
          RNET_SEAT_TOKEN, [&] {
              EXPECT_EQ(m.sender, 3);
              EXPECT_EQ(m.seat_token, 0x0102030405060708ull);
          });

    // DIGEST and NOTE are never written here, but read.
    Bytes digest_kind = sealed([](uint8_t* b, int c) { return rnet_encode_blob_ack(b, c, M, G, 1, 0x0302aa55, 0x0b0a0908); });
    // The BLOB_ACK bytes are relabelled. Bytes 11–12 become epoch 0x1234, and the blob id and
    // acked positions are read back as digest_tick and digest.
    digest_kind[4] = RNET_DIGEST;
    digest_kind[11] = 0x34;
    digest_kind[12] = 0x12;
    reseal(digest_kind);
    check(digest_kind, RNET_DIGEST, [&] {
        EXPECT_EQ(m.epoch, 0x1234);
        EXPECT_EQ(m.digest_tick, 0x0302aa55u);
        EXPECT_EQ(m.digest, 0x0b0a0908u);
    });
    Bytes note = sealed([](uint8_t* b, int c) { return rnet_encode_rb_chain(b, c, M, G, 1, 0x04030201, 0x00000605); });
    // The chain tick is read as note_word12, and the low two bytes of the chain digest as
    // note_half16.
    note[4] = RNET_NOTE;
    reseal(note);
    check(note, RNET_NOTE, [&] {
        EXPECT_EQ(m.note_word12, 0x04030201u);
        EXPECT_EQ(m.note_half16, 0x0605);
    });
}

// A seat token rides between a datagram's content and its trailer, its
// kind marked; taking it off gives back the very datagram it was added to
// (the epoch suffix of kinds 20 to 25 included).  A marked datagram is
// refused by the decoder until the token is off, and a damaged one is
// refused by the taking.
TEST(NetplayWire, SeatTokenRidesBeforeTheTrailerAndComesOffWhole) {
    Bytes sync = rb_sync();
    sync.resize(36);
    // A 36-byte sync with an epoch checks that the token is also removed cleanly past the epoch
    // suffix.
    ASSERT_EQ(rnet_add_epoch(sync.data(), 34, 36, 0x0102), 36);
    RnetRow rows[2] = {row(50, 4, 1), row(51, 4, 2)};
    const Bytes originals[] = {
        sealed([](uint8_t* b, int c) { return rnet_encode_ready(b, c, M, G, 2); }),
        sync,
        sealed([&](uint8_t* b, int c) { return rnet_encode_input(b, c, M, G, 1, 0, 49, rows, 2); }),
    };
    for (const Bytes& original : originals) {
        Bytes d = original;
        const int length = static_cast<int>(d.size());
        d.resize(RNET_DATAGRAM_MAX);
        // The token adds exactly 8 bytes and sets the high bit of byte 5 as the mark.
        ASSERT_EQ(rnet_add_seat_token(d.data(), length, RNET_DATAGRAM_MAX, 0x8877665544332211ull), length + 8);
        d.resize(length + 8);
        EXPECT_EQ(d[5] & 0x80, 0x80);
        // The token is written little-endian starting where the old trailer began, so its low byte
        // 0x11 sits at length-4 and its high byte 0x88 at length+3. The trailer moves to the new
        // end.
        EXPECT_EQ(d[length - 4], 0x11);
        EXPECT_EQ(d[length + 3], 0x88);
        EXPECT_EQ(decode(d), -1);
        Bytes again = d;
        again.resize(RNET_DATAGRAM_MAX);
        EXPECT_EQ(rnet_add_seat_token(again.data(), length + 8, RNET_DATAGRAM_MAX, 1), -1);  // marked already

        Bytes damaged = d;
        // This flips a token byte that the resealed trailer covers, so taking the token must fail.
        damaged[length] ^= 1;
        uint64_t token = 0;
        bool carried = false;
        EXPECT_EQ(rnet_take_seat_token(damaged.data(), length + 8, &token, &carried), -1);
        // Taking returns the original length, and the original trailer is restored below it.
        ASSERT_EQ(rnet_take_seat_token(d.data(), length + 8, &token, &carried), length);
        EXPECT_TRUE(carried);
        EXPECT_EQ(token, 0x8877665544332211ull);
        d.resize(length);
        EXPECT_EQ(d, original);
        EXPECT_EQ(decode(d), 0);
        // Unmarked, nothing is taken.
        EXPECT_EQ(rnet_take_seat_token(d.data(), length, &token, &carried), length);
        EXPECT_FALSE(carried);
        EXPECT_EQ(d, original);
    }
    // A mark on a datagram too short to hold a token.
    Bytes ready = originals[0];
    ready[5] |= 0x80;
    reseal(ready);
    // An 18-byte marked datagram cannot hold 8 token bytes. The null out-pointers are never
    // reached because the length check fails first.
    EXPECT_EQ(rnet_take_seat_token(ready.data(), 18, nullptr, nullptr), -1);
    // No room for the token.
    Bytes full = originals[0];
    // A capacity of 25 is under the 26 bytes that 18 plus the token's 8 need.
    EXPECT_EQ(rnet_add_seat_token(full.data(), 18, 25, 1), -1);
}

}  // namespace
