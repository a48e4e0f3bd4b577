// The netplay session: the layer between the rollback driver and the link.
// It knows the seats ("slots") of the match, greets them, starts the match at
// a common tick, carries every seat's input rows with acknowledgements and
// redundancy, carries blobs and the driver's episode messages, and says
// goodbye.  One record per process, driven only from the main thread: the
// pump on every pass of the loops, and the driver's query and send calls.
// Log prefix "recomp-net: ".
#pragma once

#include <cstdint>

#include "netplay/rnet_link.h"
#include "netplay/rnet_wire.h"

struct RNetIce;
struct RNetIceSignal;

inline constexpr int RNET_RING_ROWS = 128;
inline constexpr uint32_t RNET_NO_TICK = 0xFFFFFFFFu;  // "-1": no tick
inline constexpr int RNET_RECV_PER_PUMP = 64;
inline constexpr int RNET_RECV_PER_PUMP_TRANSFER = 512;
inline constexpr uint64_t RNET_BLOB_STALL_MS = 5000;
// The input delays seats agree on (greeting, delay change).
inline constexpr int RNET_DELAY_MIN = 2;
inline constexpr int RNET_DELAY_MAX = 20;
inline constexpr int RNET_SYNC_INBOX_PER_PEER = 32;  // RB_SYNC room per pair of other seats

// Session states.
enum RnetSessionState : int32_t {
    RNET_STATE_IDLE = 0,      // before a transport, or waiting for the ICE agent
    RNET_STATE_GREETING = 1,  // greeting the other seats
    RNET_STATE_HEARD = 2,     // a HELLO of this wire version was heard
    RNET_STATE_RUNNING = 3,
};

struct RnetSessionConfig {
    uint8_t slots;              // 2 to 8 (netplay uses the seat count, 2 to 4)
    uint8_t local_slot;         // this seat; equal to slots for an observer
    uint8_t wire_id;            // the sender byte written; 0 = the local slot
    uint8_t input_delay;        // kept up to date with adopted delays
    uint8_t input_redundancy;   // least number of recent ticks resent per INPUT
    uint32_t game_id;
    uint32_t magic;
    uint32_t slot_mask;         // slots that take part; 0 = every slot below slots
};

struct RnetSessionCallbacks {
    // Fills the local row of a tick (required).
    void (*sampler)(uint32_t tick, RnetRow* row, void* context);
    // Required to be present; the session never calls it.
    void (*hook)(void* context);
    // Milliseconds for the session's timers; rnet_clock_ms when absent.
    uint64_t (*clock)(void* context);
    // Receives each local ICE signal (optional).
    void (*signal_writer)(const RNetIceSignal* signal, void* context);
    void* context;
};

// The outgoing blob transfer (at most one at a time).
struct RnetBlobOut {
    int32_t active;
    int32_t complete;
    uint8_t kind;
    uint8_t tag;
    uint32_t id;
    uint32_t size;
    uint32_t checksum;
    uint8_t* bytes;               // the session's own copy
    uint32_t target_mask;
    uint32_t acked[8];
    uint64_t loss_check_ms[8];    // 0 = use the start time
    uint32_t send_position;
    uint64_t last_pump_ms;
    uint64_t last_begin_ms;
    uint64_t last_log_ms;
    uint32_t last_log_acked;
    uint64_t start_ms;
    uint32_t window;
    uint32_t chunks_per_pump;
    uint32_t timeout_ms;
};

// One incoming blob transfer, per sending slot.
struct RnetBlobIn {
    int32_t active;
    int32_t complete;
    uint8_t kind;
    uint8_t tag;
    uint32_t id;
    uint32_t size;
    uint32_t checksum;
    uint32_t contiguous;
    uint8_t* buffer;
    uint64_t last_ack_ms;
    uint64_t start_ms;
    uint64_t progress_ms;     // the last time a new chunk landed (or the start)
    uint8_t chunk_bits[937];  // one bit per 1,120-byte chunk
};

// The last transfer seen from a slot, kept after it is freed.
struct RnetBlobLast {
    uint32_t id;
    uint32_t size;
    uint32_t checksum;
    uint8_t kind;
    uint8_t tag;
    uint8_t delivered;
    uint64_t last_full_ack_ms;
};

struct RnetSyncEntry {
    uint32_t epoch, argument, load_tick, target_tick;
    uint8_t seat, operation, flags, sender;
};
struct RnetSealEntry {
    uint32_t epoch, load_tick, target_tick, first_index;
    uint8_t seat;
    uint16_t count;
    RnetSealRow rows[RNET_SEAL_ROWS_MAX];
    uint8_t sender;
};
struct RnetBaselineEntry {
    uint32_t epoch, load_tick, digest[4];
    uint8_t sender;
};
struct RnetPostEntry {
    uint32_t epoch, target_tick, digest, fourth;
    uint8_t flag, sender;
};
struct RnetChainEntry {
    uint32_t tick, digest;
    uint8_t sender;
};

struct RnetMarkEntry {
    uint32_t watermark;
    uint8_t sender;
};

// A queue of episode messages, oldest first.
template <typename Entry, int Capacity>
struct RnetInbox {
    Entry entries[Capacity];
    uint32_t head;   // index of the oldest
    uint32_t count;
};

struct RnetPeerReport {
    char text[RNET_REPORT_TEXT_MAX + 1];
    uint8_t flag;
};

// When a slot's row of one tick arrived.
struct RnetArrival {
    uint64_t ms;
    uint32_t tick;
};

// What a hub host took from its socket while held inside a frame
// (rnet_keep_heard): the newest datagrams, each already passed on, read by
// the next pump before the socket.
inline constexpr int RNET_HELD_DATAGRAMS = 128;
struct RnetHeldDatagrams {
    uint8_t bytes[RNET_HELD_DATAGRAMS][RNET_DATAGRAM_MAX];
    uint16_t length[RNET_HELD_DATAGRAMS];
    uint32_t first;  // the oldest
    uint32_t count;
};

struct RnetSession {
    RnetSessionConfig config;
    RnetSessionCallbacks callbacks;
    RnetLink link;
    RNetIce* ice;  // the one ICE agent, when the transport is ICE
    int32_t state;
    // Row rings: the local rows, and the rows received from each slot.
    RnetRow local_rows[RNET_RING_ROWS];
    RnetRow slot_rows[8][RNET_RING_ROWS];
    uint8_t ready[8];
    uint8_t start_sent;
    // Input delay and a pending change of it.
    uint8_t input_delay;
    int32_t delay_pending;
    uint8_t delay_new;
    uint32_t delay_tick;
    uint64_t delay_sent_ms;
    uint8_t delay_sent_valid;
    uint32_t session_tick;
    // Acknowledgements: the peer's (two slots), each slot's contiguous
    // receive mark (RNET_NO_TICK = none) and each slot's ack of our rows.
    uint32_t peer_ack_tick;
    uint32_t recv_mark[8];
    uint32_t slot_ack[8];
    uint8_t slot_ack_have[8];
    // The last HELLO, READY and INPUT sent, each time with its valid flag.
    uint64_t hello_sent_ms;
    uint64_t ready_sent_ms;
    uint64_t input_sent_ms;
    uint32_t input_sent_newest;
    uint8_t hello_sent_valid;
    uint8_t ready_sent_valid;
    uint8_t input_sent_valid;
    uint8_t is_host;
    uint8_t is_observer;
    uint8_t is_hub_guest;  // only a hub host gives seat tokens, so only its guests take one
    uint8_t own_wire_id;
    uint64_t last_taken_ms;  // 0 = nothing taken yet
    uint64_t created_ms;
    // The BYEs heard (any, and by slot); those heard while the seats met
    // are dropped when the match starts.
    int32_t bye_seen;
    uint64_t slot_last_ms[8];
    uint32_t bye_mask;
    // Blob transfer.
    RnetBlobOut blob_out;
    RnetBlobIn blob_in[8];
    RnetBlobLast blob_last[8];
    int32_t blob_poll_index;  // 0..7 incoming, 8 outgoing, -1 none
    int32_t blob_busy;        // a transfer is in progress: more datagrams are read per pump
    uint32_t blob_counter;
    uint32_t learned_window;
    uint32_t learned_chunks;
    // Counters.
    uint32_t datagrams_taken;
    uint32_t inputs_sent;
    RnetArrival arrivals[8][RNET_RING_ROWS];
    int32_t peer_filter;  // -1 = every slot
    // Episode inboxes, MODSET text and PEER_REPORT records.
    // RB_SYNC has room for 32 messages per pair of other seats (through a
    // hub every seat hears each peer's chain requests about all of that
    // peer's peers); the rest hold 32.
    RnetInbox<RnetSyncEntry, RNET_SYNC_INBOX_PER_PEER * 7 * 7> inbox_sync;
    RnetInbox<RnetSealEntry, 32> inbox_seal;
    RnetInbox<RnetBaselineEntry, 32> inbox_baseline;
    RnetInbox<RnetPostEntry, 32> inbox_post;
    RnetInbox<RnetChainEntry, 256> inbox_chain;
    RnetInbox<RnetMarkEntry, 32> inbox_mark;
    char modset_text[RNET_MODSET_TEXT_MAX + 1];
    uint8_t modset_have;
    RnetPeerReport reports[8];
    uint32_t report_unread_mask;
    int32_t last_sender;
    uint32_t dropped_messages;
    uint8_t peer_wire_version;  // 0 = none heard yet
    uint16_t epoch;             // the session epoch, 0 for the whole session
    // A seat's silence counts from its last datagram, but never from before
    // `listen_ms`: the start of the match, or the first pump after a pause
    // of this seat's own loop (whatever came meanwhile waits in the socket).
    uint64_t listen_ms;
    uint64_t pump_ms;  // the last pump (0 = none yet)
    RnetHeldDatagrams held;
};

// The session, or null when the arguments do not make one (see the .cpp).
RnetSession* rnet_session_create(const RnetSessionConfig* config, const RnetSessionCallbacks* callbacks);
// Starts a UDP transport: a lan host (no peer) or a lan guest (the host's
// address as peer).  0, or -1.
int rnet_start_udp(RnetSession* session, const char* bind, const char* peer);
// Starts a guest of a hub: a lan guest that also takes the seat token its
// host gives it.  0, or -1.
int rnet_start_hub_guest(RnetSession* session, const char* bind, const char* peer);
// Starts the host of a hub.  0, or -1.
int rnet_start_hub_host(RnetSession* session, const char* bind);
// One pass of the session's work.
void rnet_pump(RnetSession* session);
// While this seat's loop is held inside a frame (waiting for a stage's art):
// a HELLO at most every 250 ms of a running match, so that the other seats
// go on hearing this seat.  Nothing is dispatched: whatever comes meanwhile
// waits for the next pump.  A hub's host also passes the guests' datagrams
// on (they hear each other through it), keeping the newest for that pump.
void rnet_keep_heard(RnetSession* session);
bool rnet_session_running(const RnetSession* session);
uint8_t rnet_input_delay(const RnetSession* session);
// Sends one encoded datagram, adding the session epoch to kinds 20 to 25.
int rnet_send(RnetSession* session, const uint8_t* datagram, int length);
// A BYE three times in a row.  0, or -1.
int rnet_send_bye(RnetSession* session);
// Waits up to `ms` for a datagram on a UDP link (1 when one waits), else
// sleeps that long and gives 0.
int rnet_wait(RnetSession* session, int ms);
// 1 when the other seats are gone: a BYE was seen, or silence reached the limit.
int rnet_peer_gone(RnetSession* session, uint32_t limit_ms);
// The seats of a running match that fell silent: bit s for each other
// participating slot that said no BYE and from which nothing came for at
// least `limit_ms` (counted from the match's start for a slot never heard).
// 0 before the match runs or with a limit of 0.
uint32_t rnet_silent_slots(const RnetSession* session, uint32_t limit_ms);
// The session's clock (the callback's, else rnet_clock_ms).
uint64_t rnet_session_now(const RnetSession* session);

// Internal steps of the pump, exposed for the layers above and the tests.
void rnet_receive_all(RnetSession* session);
void rnet_dispatch(RnetSession* session, const RnetMessage* message, int sender_slot);
void rnet_handshake_step(RnetSession* session);
// Whether slot s takes part in the match.
bool rnet_slot_participates(const RnetSession* session, int slot);

// Row rings.
void rnet_rows_clear(RnetRow* ring);
int rnet_rows_get(const RnetRow* ring, uint32_t tick, RnetRow* out);
void rnet_rows_put(RnetRow* ring, const RnetRow* row);
uint32_t rnet_rows_highest(const RnetRow* ring);

// Input rows (the rollback driver's calls).
int rnet_get_row(const RnetSession* session, int slot, uint32_t tick, RnetRow* out);
int rnet_get_remote_row(const RnetSession* session, int slot, uint32_t tick, RnetRow* out);
int rnet_prime_rows(RnetSession* session, uint32_t tick);
void rnet_fill_neutral_rows(RnetSession* session);
int rnet_peer_tip(const RnetSession* session, int slot, uint32_t* tip);
int64_t rnet_row_age_ms(const RnetSession* session, int slot, uint32_t tick);
int rnet_request_delay(RnetSession* session, int delay);
void rnet_note_tick(RnetSession* session, uint32_t tick);
void rnet_send_inputs(RnetSession* session);
void rnet_receive_row(RnetSession* session, int slot, const RnetRow* row);
// Sends the pending delay change (DELAY with its new delay and tick).
void rnet_send_delay_change(RnetSession* session);
// Applies a received DELAY.
void rnet_on_delay(RnetSession* session, uint8_t delay, uint32_t tick);
// Applies a received INPUT.
void rnet_on_input(RnetSession* session, const RnetMessage* message, int sender_slot);

// The session services that travel beside the rows (blob transfer, episode
// inboxes, MODSET and PEER_REPORT): the pump and the dispatch call these.
void rnet_blob_pump(RnetSession* session);
// Drops every incoming transfer that made no progress for
// RNET_BLOB_STALL_MS (a sender that vanished, or a BEGIN nobody follows up).
void rnet_blob_expire(RnetSession* session);
void rnet_blob_on_begin(RnetSession* session, const RnetMessage* message, int sender_slot);
void rnet_blob_on_chunk(RnetSession* session, const RnetMessage* message, int sender_slot);
void rnet_blob_on_ack(RnetSession* session, const RnetMessage* message, int sender_slot);
void rnet_take_episode_message(RnetSession* session, const RnetMessage* message, int sender_slot);
