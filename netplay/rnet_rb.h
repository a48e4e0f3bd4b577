// The rollback driver ("rnet_rb"): between the netplay run loop and the
// session.  It decides when a tick may run and with which rows, replays a
// span of past ticks when the seats agree on an episode, and checks that the
// seats still agree on the game state.  It knows nothing of the game: it
// reaches its host only through RbHostCallbacks and the peers only through
// the session.  One plain record; every failure is a return value plus one
// log line.  Run-loop thread only.
#pragma once

#include <cstdint>

#include "netplay/rb_row.h"
#include "netplay/rbe_core.h"
#include "netplay/rnet_wire.h"

struct RnetSession;

// Replay shapes: the whole replay inside one admission, or one replayed tick
// per loop pass.
inline constexpr int32_t RB_REPLAY_INLINE = 0;
inline constexpr int32_t RB_REPLAY_INCREMENTAL = 1;

// Given by the host; the driver keeps a copy.
struct RbDriverConfig {
    RnetSession** session;       // read on every use; must not be null
    uint32_t* seat;              // missing or above 8: 0
    int32_t* seats;              // missing: 2; clamped to 1..8
    uint32_t* input_delay;       // D, shared with the pacing layer; missing: 2
    int32_t* prediction;         // missing or below 2: derived from the delay
    uint32_t pacing_word;        // handed to the pacing layer unchanged
    uint32_t seat_mask;          // seats that take part; 0: every seat below seats
    int32_t replay_shape;        // RB_REPLAY_INCREMENTAL, anything else inline
    const char* part_names[3];   // the three part digests; null: "part0".."part2"
    uint32_t snap_depth;         // snapshots the host's ring holds (reported only)
    const char* log_name;        // prefix of every line; null: "rnet_rb"
    const char* settings_prefix; // environment prefix; null or empty: only "RNET_RB_"
    uint16_t mispredict_mask;    // XOR-ed into a forced misprediction; 0: 64
};

// The host, as 20 slots in this order.  The first argument of every call is
// `context`.  sanitize_row, observe_sample, on_boot_digest and log_line may
// be null; the other values returned by decode_sample, sanitize_row,
// neutral_row, publish, snap_drop_after and resim_begin/resim_end are unused.
struct RbHostCallbacks {
    void* context;
    int (*snap_save)(void* context, uint32_t tick);
    int (*snap_load)(void* context, uint32_t tick);
    int (*snap_has)(void* context, uint32_t tick);
    int (*snap_oldest)(void* context, uint32_t* tick);
    int (*snap_drop_after)(void* context, uint32_t tick);
    int (*publish)(void* context, uint32_t tick, const RbRow* rows, uint32_t count, int replay);
    int (*run_tick)(void* context, uint32_t tick);
    int (*resim_begin)(void* context);
    int (*resim_end)(void* context);
    uint32_t (*digest_master)(void* context);
    void (*digest_parts)(void* context, uint32_t out[4]);
    int (*decode_sample)(void* context, int slot, const RnetRow* wire, RbRow* out);
    int (*sanitize_row)(void* context, int slot, RbRow* row);
    int (*neutral_row)(void* context, int slot, RbRow* out);
    void (*observe_sample)(void* context, int slot, uint32_t tick, const RnetRow* wire);
    void (*on_boot_digest)(void* context, int zero, const uint32_t* digest);
    void (*request_return_to_lobby)(void* context);
    void (*log_line)(void* context, const char* text);
    uint32_t (*now_ms)(void* context);
};

// Driver stages.
enum RbStage : uint32_t {
    RB_STAGE_IDLE = 0,
    RB_STAGE_SEALING = 1,
    RB_STAGE_REPLAYING = 2,
    RB_STAGE_VERIFYING = 3,
    RB_STAGE_TIPHOLD = 4,
};

inline constexpr int RB_OWED_RING = 128;
inline constexpr int RB_BEGIN_RING = 32;
inline constexpr int RB_NACK_RING = 16;
inline constexpr int RB_EARLY_CHUNKS = 16;
inline constexpr int RB_SETTING_NAME_MAX = 95;

// The driver's settings, read at every start.
struct RbSettings {
    int32_t prediction;             // PREDICTION: the prediction depth P
    uint32_t snap_interval;         // SNAP_INTERVAL
    uint32_t episode_timeout_ms;    // EPISODE_TIMEOUT_MS
    uint32_t lockstep_ticks;        // LOCKSTEP_TICKS
    uint8_t lockstep_pinned;        // LOCKSTEP (or an observer seat)
    int32_t force_fork;             // FORCE_FORK
    int32_t force_mispredict;       // FORCE_MISPREDICT
    uint8_t force_boot_fork;        // FORCE_BOOT_FORK
    uint8_t force_mod_mismatch;     // FORCE_MOD_MISMATCH
    uint8_t force_modset_have;      // FORCE_MODSET
    char force_modset[RNET_MODSET_TEXT_MAX + 1];
    uint8_t allow_boot_fork;        // ALLOW_BOOT_FORK
    uint8_t allow_mod_mismatch;     // ALLOW_MOD_MISMATCH
    uint32_t tip_runway;            // TIP_RUNWAY
    // The variables that messages name.
    char lockstep_name[RB_SETTING_NAME_MAX + 1];
    char allow_boot_fork_name[RB_SETTING_NAME_MAX + 1];
    char allow_mod_mismatch_name[RB_SETTING_NAME_MAX + 1];
};

struct RbOwed {
    uint32_t tick;
    int8_t seat;  // -1: nothing owed
};

struct RbNackSent {
    uint32_t epoch, mismatch, load, frontier;
    int32_t seat;
    uint8_t flags;
};

struct RbDeferredFollow {
    uint8_t pending;
    uint32_t epoch, mismatch, load, target;
    int32_t seat;
    uint8_t flags;
    uint32_t start_ms;
};

struct RbEarlyPost {
    uint32_t epoch, target, digest;
};

struct RbEarlyBaseline {
    uint32_t epoch, load;
    uint32_t digests[4];
};

struct RbEarlyChunk {
    uint32_t epoch, load, target, first_index;
    int32_t seat;
    uint32_t count;
    RbRow rows[RNET_SEAL_ROWS_MAX];
};

struct RbForkRecord {
    uint32_t tick;
    uint8_t flag;
    const char* partition;
    uint32_t local, peer;
};

// Quiesce states.
enum RbQuiesceState : uint32_t {
    RB_QUIESCE_NONE = 0,
    RB_QUIESCE_REQUESTED = 1,
    RB_QUIESCE_DONE = 2,
    RB_QUIESCE_TIMED_OUT = 3,
};

struct RbQuiesce {
    uint32_t state;
    uint32_t request_ms;
    uint32_t sim_at_request;
    const char* reason;          // null reads as "host request"
    uint32_t marker_sent_ms;
    uint8_t marker_sent;
    uint8_t promised;            // we promised to open no more episodes
    uint8_t repair_noted;        // the wait for our repairs was logged
    uint32_t all_held_ms;        // 0: not yet
    uint32_t held_mask;          // peers whose marker is held
    uint32_t acked_mask;         // peers that sent a marker with argument 1
    uint32_t corrections_not_opened;
};

// A check of the host's mod-set text: 0 when it can be honoured, else nonzero
// with a reason written (size bytes).  The apply hook changes our settings to
// match, 0 on success.
using RbModsetHook = int (*)(const char* text, char* reason, int size);

struct RbDriver {
    RbDriverConfig config;
    RbHostCallbacks callbacks;
    RbEpisodeCore* core;
    RbInputHistory history;
    RbDigestChain chains[RBE_SEATS_MAX];  // one per peer seat; ours is unused
    int32_t started;
    uint32_t sim;                          // the next tick to run
    RbRow rows[RBE_SEATS_MAX];             // the rows of the tick being admitted
    RbSettings settings;

    // What the configuration reads as, fixed at start.
    uint32_t seat;
    int32_t seats;
    uint32_t delay_fallback;               // D when the configuration gives no delay
    int32_t pacing_active;                 // the pacing layer's engaged flag

    // Tick cycle.
    uint32_t admitted;                     // 0 none, 1 live tick, 2 replayed tick
    uint32_t primed_tick;
    uint8_t primed_valid;
    int32_t forced_seat;                   // FORCE_MISPREDICT's seat, -1 none
    uint32_t forced_last_tick[RBE_SEATS_MAX];
    uint32_t forced_count;
    uint32_t lockstep_end;                 // 0: no lockstep window
    RbOwed owed[RB_OWED_RING];
    RbQuiesce quiesce;

    // Episodes: opening and following.
    uint32_t stage;
    RbEpisode episode;
    uint8_t we_initiated;
    uint32_t responded_mask;
    uint32_t begin_sent_ms;
    uint32_t begin_resends;
    uint32_t begin_seq_seen[RBE_SEATS_MAX];
    uint32_t begin_ring[RB_BEGIN_RING];
    uint32_t begin_ring_count;
    RbNackSent nacks[RB_NACK_RING];
    uint32_t nack_count;
    RbDeferredFollow deferred;
    uint32_t follows_waited;
    uint32_t follows_at_tip;
    uint32_t cooldown_tick;
    RbEarlyPost early_post[RBE_SEATS_MAX];
    uint32_t early_post_mask;
    RbEarlyBaseline early_baseline[RBE_SEATS_MAX];
    uint32_t early_baseline_mask;
    RbEarlyChunk early_chunks[RB_EARLY_CHUNKS];
    uint32_t early_chunk_count;
    uint32_t episodes_opened;
    uint32_t episodes_initiated;
    uint32_t episodes_followed;
    uint32_t episodes_observed;            // ignored as observer
    uint32_t rtt_ms;                       // smoothed episode round trip, 0 unknown
    uint8_t rtt_sampled;                   // the first POST of this verification was timed
    uint32_t seal_sent_ms;                 // our seal rows last sent
    uint32_t seal_resends;

    // Episodes: replay, verification, commit, abort and tip-hold.
    uint32_t stage_ms;
    const char* stage_reason;              // null reads as "cleared"
    uint32_t tiphold_start_tick;
    uint32_t tip_extends;
    uint32_t saved_tip_tick;
    uint8_t tip_saved;
    uint8_t resim_open;
    uint32_t replay_cursor;
    uint32_t replay_digests[RBE_SEAL_ROWS];
    uint64_t replay_digest_mask;
    int32_t replay_fail_seat;              // -1 none, -2 run_tick failed
    uint32_t replay_fail_tick;
    uint64_t replayed_ticks;
    uint32_t baseline[4];
    uint8_t baseline_sent;
    uint32_t baseline_mask;                // peers' BASELINEs received since the last check
    uint32_t peer_baseline[RBE_SEATS_MAX][4];
    uint32_t force_fork_count;
    uint32_t post_digest;
    uint32_t post_mask;
    uint32_t peer_post[RBE_SEATS_MAX];
    uint32_t peer_post_target[RBE_SEATS_MAX];
    uint32_t committed_mask;
    uint32_t post_sent_ms;
    uint32_t verify_start_ms;
    uint32_t post_resends;
    RbForkRecord fork;
    uint32_t forks;
    // Known divergences from a peer that no repair has shown gone yet: per
    // peer seat the newest tick one is known at (bit set in the mask).
    uint32_t divergence_tick[RBE_SEATS_MAX];
    uint32_t divergence_mask;
    uint32_t fork_cap;                     // 0 none: the next load tick must be below it

    // Corrections and the chain watch.
    uint32_t retry_hold_tick;
    uint32_t retry_ms;                     // last retry of a correction that holds the live game
    uint32_t held_for_tick;                // the owed tick the live game waits for, plus one (0: none)
    uint32_t held_since_ms;
    uint32_t late_unapplied[5];            // per stage
    uint32_t chain_fork_tick[RBE_SEATS_MAX];     // 0 = none
    uint32_t chain_fork_ms[RBE_SEATS_MAX];
    uint32_t chain_reported_tick[RBE_SEATS_MAX];
    uint32_t chain_request_ms;
    uint32_t chain_reask_ms[RBE_SEATS_MAX];      // last time a disagreeing digest was asked for again

    // Boot digest, peer identity and mod-set agreement.
    uint32_t build_id;
    uint32_t config_id;
    uint32_t peer_build[RBE_SEATS_MAX];
    uint32_t peer_config[RBE_SEATS_MAX];
    uint32_t identity_mask;
    uint8_t identity_sent;
    uint8_t identity_lacks_ours;
    uint32_t identity_sent_ms;
    char modset_text[RNET_MODSET_TEXT_MAX + 1];
    uint8_t modset_have;
    RbModsetHook modset_check;
    RbModsetHook modset_apply;
    uint32_t modset_start_ms;
    uint8_t modset_resolved;
    uint8_t modset_agreed;
    uint8_t modset_sent;
    uint32_t modset_confirmed_mask;
    uint32_t boot_digest;
    uint8_t boot_taken;
    uint32_t peer_boot[RBE_SEATS_MAX];
    uint32_t peer_boot_mask;
    uint32_t boot_wait_ms;
    uint8_t boot_wait_logged;
    uint8_t boot_done;
    const char* refusal;                   // null: not refused
};

RbDriver* rnet_rb_create();
void rnet_rb_destroy(RbDriver* driver);
void rnet_rb_set_hashes(RbDriver* driver, uint32_t build_id, uint32_t config_id);
void rnet_rb_set_modset(RbDriver* driver, const char* text, RbModsetHook check, RbModsetHook apply);
// 1 started, 0 refused.
int rnet_rb_start(RbDriver* driver, const RbDriverConfig* config, const RbHostCallbacks* callbacks);
void rnet_rb_stop(RbDriver* driver);

uint32_t rnet_rb_tick(const RbDriver* driver);
int rnet_rb_episode_open(const RbDriver* driver);
uint32_t rnet_rb_episodes(const RbDriver* driver);
uint32_t rnet_rb_desyncs(const RbDriver* driver);
uint32_t rnet_rb_quiesce_state(const RbDriver* driver);
const char* rnet_rb_refusal(const RbDriver* driver);
uint32_t rnet_rb_rtt_ms(const RbDriver* driver);

// The driver's own helpers, shared by its parts.
// One log line: "NAME: TEXT" ("rbe: " lines without the name), to log_line
// or stderr.
void rb_log(const RbDriver* driver, const char* format, ...) __attribute__((format(printf, 2, 3)));
const char* rb_stage_name(uint32_t stage);
RnetSession* rb_session(const RbDriver* driver);
uint32_t rb_now(const RbDriver* driver);
uint32_t rb_delay(const RbDriver* driver);
// The peers: seats that take part, less our own.
uint32_t rb_peer_mask(const RbDriver* driver);
// The bit of a message's sender when it is a peer, else 0.
uint32_t rb_sender_bit(const RbDriver* driver, int sender);
bool rb_lockstep_active(const RbDriver* driver);
// Whether the pacing layer must hold admission of the tick, with the reason.
int rb_hook_hold(RbDriver* driver, uint32_t tick, uint32_t wire, const char** name);

// The tick cycle: 0 no tick may run now, 1 the live tick `sim` may run with
// the published rows, 2 one replayed tick of an incremental replay may run.
int rnet_rb_admit(RbDriver* driver);
// After the host ran the admitted tick.
void rnet_rb_after_tick(RbDriver* driver);
// The host asks the driver to quiesce (once).
void rnet_rb_quiesce(RbDriver* driver);
