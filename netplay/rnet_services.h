// The session's services beside the input rows: the reliable blob transfer
// (one block of bytes from a seat to the others, the sealed match
// configuration in this program), the rollback driver's episode messages
// with their inboxes, the MODSET text and the peers' reports, the peer
// filter and the session's statistics.  Main thread only, like the session.
#pragma once

#include <cstdint>

#include "netplay/rb_row.h"
#include "netplay/rnet_session.h"

inline constexpr uint32_t RNET_BLOB_MAX = 0x800000;  // 8 MiB
inline constexpr int RNET_BLOB_OUTGOING = 8;         // the poll index of the outgoing transfer

// ---- Reliable blob transfer ------------------------------------------------

// Starts the outgoing transfer of `size` bytes (copied).  The host sends
// kinds 0 to 4 and 6, a guest only kind 5 (to the host).  0, or -1 when
// refused.
int rnet_blob_send(RnetSession* session, uint8_t kind, uint8_t tag, const uint8_t* bytes, uint32_t size);
// Hands out a completed transfer: the outgoing one once every target has
// acknowledged every byte, else the verified incoming one of the lowest
// slot.  1, or 0 when none.  The bytes stay the session's until released.
int rnet_blob_poll(RnetSession* session, uint8_t* kind, uint8_t* tag, const uint8_t** bytes, uint32_t* size);
// Frees the transfer last handed out (else the one now complete, else every
// transfer); a released incoming one is marked delivered for its slot.
void rnet_blob_release(RnetSession* session);
// -1 frees every transfer; the local slot frees the outgoing one; another
// slot 0 to 7 frees that slot's incoming one.
void rnet_blob_cancel(RnetSession* session, int slot);
// The slots a transfer of `kind` goes to.
uint32_t rnet_blob_targets(const RnetSession* session, uint8_t kind);

// Internal steps, exposed for the tests.
void rnet_blob_reset_window(RnetSession* session);
uint32_t rnet_blob_acked_min(const RnetSession* session);
uint32_t rnet_blob_done_mask(const RnetSession* session);
void rnet_blob_note_complete(RnetSession* session);
int rnet_blob_ready_index(const RnetSession* session);
void rnet_blob_free_incoming(RnetSession* session, int slot);
void rnet_blob_free_outgoing(RnetSession* session);
void rnet_blob_ack_progress(RnetSession* session, int slot);
void rnet_blob_send_ack(RnetSession* session, uint32_t id, uint32_t count);

// ---- Episode messages, MODSET and PEER_REPORT --------------------------------

// Senders: each needs a running session; 0, or -1.
int rnet_send_rb_sync(RnetSession* session, uint32_t episode_epoch, uint32_t argument, uint32_t load_tick,
                      uint32_t target_tick, uint8_t seat, uint8_t operation, uint8_t flags);
// At most 24 rows are sent; their ticks follow from the first row index.
int rnet_send_rb_seal_rows(RnetSession* session, uint32_t episode_epoch, uint32_t load_tick, uint32_t target_tick,
                           uint8_t seat, uint32_t first_index, const RbRow* rows, int count);
int rnet_send_rb_baseline(RnetSession* session, uint32_t episode_epoch, uint32_t load_tick,
                          const uint32_t digests[4]);
int rnet_send_rb_post(RnetSession* session, uint32_t episode_epoch, uint32_t target_tick, uint32_t digest,
                      uint32_t fourth, uint8_t flag);
int rnet_send_chain_digest(RnetSession* session, uint32_t tick, uint32_t chain_digest);
int rnet_send_rb_mark(RnetSession* session, uint32_t commit_watermark);
int rnet_send_modset(RnetSession* session, const char* text);
int rnet_send_peer_report(RnetSession* session, uint8_t flag, const char* text);

// Pops, oldest first: 1 with every given output filled, 0 when the inbox is
// empty.  Null outputs are skipped.
int rnet_pop_rb_sync(RnetSession* session, uint32_t* episode_epoch, uint32_t* argument, uint32_t* load_tick,
                     uint32_t* target_tick, uint8_t* seat, uint8_t* operation, uint8_t* flags);
// `rows` has room for 24.
int rnet_pop_rb_seal_rows(RnetSession* session, uint32_t* episode_epoch, uint32_t* load_tick,
                          uint32_t* target_tick, uint8_t* seat, uint32_t* first_index, RbRow* rows, int* count);
int rnet_pop_rb_baseline(RnetSession* session, uint32_t* episode_epoch, uint32_t* load_tick, uint32_t digests[4]);
int rnet_pop_rb_post(RnetSession* session, uint32_t* episode_epoch, uint32_t* target_tick, uint32_t* digest,
                     uint32_t* fourth, uint8_t* flag);
int rnet_pop_chain_digest(RnetSession* session, uint32_t* tick, uint32_t* chain_digest);
int rnet_pop_rb_mark(RnetSession* session, uint32_t* commit_watermark);
// The MODSET text with its terminating zero; 0 (the text kept for a call
// with room) when the buffer is missing or too small.
int rnet_pop_modset(RnetSession* session, char* buffer, int size);
// The unread report of the lowest slot: its flag and its text (cut to
// size - 1 characters).
int rnet_pop_peer_report(RnetSession* session, uint8_t* flag, char* buffer, int size);
// The sender slot of the entry last popped (-1 before any, or without a
// session); every pop above sets it but the MODSET's.
int rnet_last_sender(const RnetSession* session);
// Takes blobs and RB_SYNC, RB_BASELINE and RB_POST only from `slot` (-1: from every slot).
void rnet_set_peer_filter(RnetSession* session, int slot);
// Counts one dropped episode message of a full inbox (of `room` entries) and
// reports the first drop and every 64th.
void rnet_note_inbox_overflow(RnetSession* session, const char* name, int room);

// ---- Statistics --------------------------------------------------------------

struct RnetSessionStats {
    uint32_t session_tick;
    uint8_t input_delay;
    uint8_t local_slot;
    uint8_t slots;
    uint32_t running;            // 1 in state 3
    uint32_t bye_seen;
    uint64_t silence_ms;         // since the last datagram taken (0 when none)
    uint32_t remote_tip;         // highest tick held from a remote participating slot
    int32_t tip_lead;            // remote tip - session tick
    uint32_t counters[6];        // always 0 in this system
    uint32_t digest_mismatch[4]; // flag, tick, local, remote: always 0 in this system
    int32_t ice_state;
    char link_text[16];          // "lan", "pending", "failed" or the pair's kind
    char local_candidate[96];    // the selected pair's addresses (ICE only)
    char remote_candidate[96];
    uint32_t ice_drops;
    uint32_t transfer_active;
    uint8_t transfer_kind;
    uint32_t transfer_outgoing;
    uint32_t transfer_size;
    uint32_t transfer_progress;  // outgoing: lowest acknowledged count; incoming: contiguous bytes
    uint32_t datagrams_taken;
    uint32_t inputs_sent;
    uint32_t target_mask;
    uint32_t done_mask;
    uint32_t incoming_mask;
    uint32_t offer_fields[2];    // always 0 in this system
    uint32_t bye_mask;
    int64_t slot_silence_ms[8];  // -1: the local slot, no such slot, or never heard
};

// Zeroes the record and fills it (nothing more without a session).
void rnet_session_stats(const RnetSession* session, RnetSessionStats* out);
