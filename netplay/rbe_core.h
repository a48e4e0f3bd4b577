// The rollback engine's core records: the digest chains that prove the seats
// agree tick by tick, the input history with hold-last prediction, the
// verdict on whether a late row differs enough to roll back, and the record
// of one open episode with its seal matrix (the rows every seat replays).
// Plain structures and functions; nothing here sends, allocates per call or
// reads the clock.  Log prefix of the engine: "rbe: ".
#pragma once

#include <cstdint>

#include "netplay/rb_row.h"

inline constexpr uint32_t RBE_RING = 128;        // both rings hold tick modulo 128
inline constexpr uint32_t RBE_SEATS_MAX = 8;
inline constexpr uint32_t RBE_SEAL_ROWS = 64;    // rows of the seal matrix
inline constexpr uint32_t RBE_LOOKBACK = 127;    // ticks a prediction looks back

// The comparison form of a row.
struct RbSample {
    uint32_t tick;
    uint16_t buttons;
    int8_t axis_x;
    int8_t axis_y;
    uint8_t predicted;  // 0 or 1
};

// ---- Digest chains -----------------------------------------------------------

struct RbChainEntry {
    uint32_t tick;
    uint32_t digest;
    uint8_t present;
};

// Our digest of every tick beside the one a peer reported, and the latest
// tick through which every tick was seen agreeing.
struct RbDigestChain {
    RbChainEntry local[RBE_RING];
    RbChainEntry peer[RBE_RING];
    uint32_t watermark;
    uint8_t watermark_valid;  // no watermark until the first agreement or a reset
};

void rbe_chain_put_local(RbDigestChain* chain, uint32_t tick, uint32_t digest);
void rbe_chain_put_peer(RbDigestChain* chain, uint32_t tick, uint32_t digest);
bool rbe_chain_local(const RbDigestChain* chain, uint32_t tick, uint32_t* digest);
bool rbe_chain_peer(const RbDigestChain* chain, uint32_t tick, uint32_t* digest);
// The tick just after the watermark when both digests of it are in and differ.
bool rbe_chain_first_fork(const RbDigestChain* chain, uint32_t* tick, uint32_t* local, uint32_t* peer);
// Moves the watermark over ticks neither side holds any more (after a replay
// reset the chain), never across a tick whose two digests differ.
bool rbe_chain_skip_gap(RbDigestChain* chain);
uint32_t rbe_chain_watermark(const RbDigestChain* chain);  // 0 without one
bool rbe_chain_confirmed_through(const RbDigestChain* chain, uint32_t tick);
void rbe_chain_reset_at(RbDigestChain* chain, uint32_t tick);
// Our ticks after `tick` are to be run again: our digests of them are
// forgotten and the watermark, when beyond `tick`, comes back to it, so
// that the new runs are compared with the peer's digests afresh.
void rbe_chain_rewind(RbDigestChain* chain, uint32_t tick);
void rbe_chain_clear(RbDigestChain* chain);

// ---- Input history -----------------------------------------------------------

struct RbInputHistory {
    RbRow rows[RBE_SEATS_MAX][RBE_RING];
    uint32_t seats;        // 1..8
    uint32_t predictions;  // rows made by prediction
    uint32_t confirms;     // true rows stored over used ones
    RbRow neutral[RBE_SEATS_MAX];  // per seat the row of no input (tick unused)
};

void rbe_history_init(RbInputHistory* history, uint32_t seats);
void rbe_history_set_neutral(RbInputHistory* history, int seat, const RbRow* row);
bool rbe_history_put(RbInputHistory* history, int seat, const RbRow* row);
bool rbe_history_get(const RbInputHistory* history, int seat, uint32_t tick, RbRow* out);
// Holds the seat's last row of the previous 127 ticks (its neutral row when
// none); the prediction is stored and returned.
bool rbe_history_predict(RbInputHistory* history, int seat, uint32_t tick, RbRow* out);
bool rbe_history_confirm(RbInputHistory* history, int seat, const RbRow* row);
void rbe_row_to_sample(const RbRow* row, RbSample* out);

// ---- Input-row equivalence ---------------------------------------------------

// Thresholds of the verdict, in this order (see rbe_tolerance_defaults).
struct RbTolerance {
    int32_t not_late_dead_zone;   // 12
    int32_t unused1;              // 14
    int32_t tight_match;          // 3: largest axis difference for verdict 5
    int32_t loose_match;          // 12: largest axis difference for verdict 6
    int32_t late_dead_zone;       // 12
    int32_t direction_min;        // 8: least magnitude for a direction to count
    int32_t unused6;              // 14
    int32_t not_late_x_min;       // 4
    int32_t not_late_max_diff;    // 40
    int32_t large_deflection;     // 56
    int8_t digital_stick;         // 85: a pad direction, not an analog one
};

RbTolerance rbe_tolerance_defaults();

// Optional decisions a host may add (all absent in this program).
struct RbEquivHooks {
    void* context;
    bool (*identical_predicted)(void* context, const RbSample* used, const RbSample* truth);  // 1
    bool (*same_buttons)(void* context, const RbSample* used, const RbSample* truth);         // 3
    bool (*close_analog)(void* context, int32_t dx, int32_t dy, int32_t tight, uint8_t predicted);  // 4
    bool (*veto)(void* context, const RbSample* used, const RbSample* truth);                 // 0
    bool (*predicted_close)(void* context, const RbSample* used, const RbSample* truth);      // 7
    bool (*not_late_equivalent)(void* context, const RbSample* used, const RbSample* truth);  // 8
};

// 0 or 1: the rows differ and a rollback is due; 2 and above: equivalent.
int rbe_row_verdict(const RbSample* used, const RbSample* truth, bool late, const RbTolerance* tolerance,
                    const RbEquivHooks* hooks);
bool rbe_axes_overshoot(const RbSample* used, const RbSample* truth, const RbTolerance* tolerance);
bool rbe_axes_same_direction(int ux, int uy, int tx, int ty, const RbTolerance* tolerance);
bool rbe_axes_differ(const RbSample* a, const RbSample* b, const RbTolerance* tolerance);

// ---- Episode record and seal matrix -------------------------------------------

// One rollback agreed between the seats: replay load..target on sealed rows.
struct RbEpisode {
    uint32_t epoch;     // ((n + 1) * 8) | opener's seat
    uint32_t mismatch;
    uint32_t load;
    uint32_t target;
    int32_t seat;       // the seat whose row or chain disagreed
    uint8_t initiator;
    uint8_t follower;
    uint8_t short_span;
};

// Settings of the core, normalised at creation.
struct RbCoreSettings {
    uint32_t seat;
    uint32_t input_delay;
    uint32_t row_capacity;  // 0 or above 64: 64
    uint32_t seats;         // 0: 2; above 8: 8
    uint32_t tip_runway;    // at most 32
    uint32_t extension;     // 0: 2 with a runway, else 0; 0xFFFFFFFF: 0; at most 8
    uint32_t window;        // short-span window; 0: 16; at most 32
    uint32_t seat_mask;     // 0: every seat below seats
};

// What the core's owner hands it.  Snapshot load, replay and the row source
// are required.
struct RbCoreHooks {
    void* context;
    int (*snap_save)(void* context, uint32_t tick);
    int (*snap_load)(void* context, uint32_t tick);
    int (*replay)(void* context, uint32_t tick);
    uint32_t (*digest)(void* context, uint32_t index);  // 0 master, 1..3 parts
    int (*chain_confirmed)(void* context, uint32_t tick);
    bool (*row_source)(void* context, int seat, uint32_t tick, RbRow* out);
    RbEquivHooks equiv;
};

enum RbCoreStage : uint32_t {
    RBE_STAGE_NONE = 0,
    RBE_STAGE_SEALING = 1,
    RBE_STAGE_SEALED = 2,
    RBE_STAGE_REPLAYING = 3,
    RBE_STAGE_VERIFYING = 4,
    RBE_STAGE_COMMITTED = 5,
    RBE_STAGE_CLOSED = 6,  // 7 counts as closed too
};

struct RbEpisodeCore {
    RbCoreSettings settings;
    RbCoreHooks hooks;
    uint32_t stage;
    RbEpisode episode;
    RbRow* matrix;          // row_capacity x 8 cells, cell (row i, seat s) at i * 8 + s
    uint32_t seal_length;   // rows covered, from the seal base
    uint32_t seal_base;     // tick of row 0: the load tick
    uint8_t open;
    uint64_t seal_mask[RBE_SEATS_MAX];  // bit i of seat s: row i of s is sealed
    uint32_t watermark;     // latest tick agreed by all seats, kept across episodes
};

RbEpisodeCore* rbe_episode_create(const RbCoreSettings* settings, const RbCoreHooks* hooks);
void rbe_episode_free(RbEpisodeCore* core);

void rbe_begin(RbEpisodeCore* core, const RbEpisode* episode);
void rbe_seal_span(RbEpisodeCore* core, uint32_t load, uint32_t target);
void rbe_fill_row(RbEpisodeCore* core, uint32_t tick, uint32_t row, int seat);
bool rbe_seal_chunk(RbEpisodeCore* core, uint32_t epoch, uint32_t load, uint32_t target, int seat,
                    uint32_t first_index, const RbRow* rows, uint32_t count);
bool rbe_rows_complete(const RbEpisodeCore* core);
bool rbe_can_extend(const RbEpisodeCore* core, uint32_t tick);
bool rbe_extend(RbEpisodeCore* core, uint32_t tick);
bool rbe_copy_rows(const RbEpisodeCore* core, int seat, uint32_t first_index, uint32_t n, RbRow* out,
                   uint32_t* copied);
int rbe_sealed_row(const RbEpisodeCore* core, int seat, uint32_t tick, RbRow* out);

uint32_t rbe_watermark(const RbEpisodeCore* core);
void rbe_raise_watermark(RbEpisodeCore* core, uint32_t tick);
void rbe_lower_watermark(RbEpisodeCore* core, uint32_t tick);
void rbe_watermark_to_target(RbEpisodeCore* core);

void rbe_set_stage(RbEpisodeCore* core, uint32_t stage);
bool rbe_commit(RbEpisodeCore* core);
void rbe_close(RbEpisodeCore* core);
void rbe_mark_fork(RbEpisodeCore* core);
void rbe_clear(RbEpisodeCore* core);

bool rbe_is_open(const RbEpisodeCore* core);
uint32_t rbe_seal_base(const RbEpisodeCore* core);
uint32_t rbe_seal_length(const RbEpisodeCore* core);
uint32_t rbe_runway(const RbEpisodeCore* core);
uint32_t rbe_window(const RbEpisodeCore* core);
bool rbe_short_span(uint32_t load, uint32_t target, uint32_t watermark, uint32_t window);
uint32_t rbe_target_for(const RbEpisodeCore* core, uint32_t mismatch, uint32_t tip);

// The verdict on a used row against the true one with the default tolerances
// and the core's hooks.
int rbe_compare_rows(const RbEpisodeCore* core, const RbSample* used, const RbSample* truth, bool late);
