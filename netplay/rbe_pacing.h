// The rollback engine's pacing layer (log prefix "rbe: "): process-wide
// state and rules that the rollback driver's admission consults on every
// loop pass.  It maps a simulation tick to the wire tick whose rows it plays,
// commits the input delay D from the session (raised to its floor), proposes
// a new D from arrival statistics and repeated stalls, decides whether a
// missing remote row is waited for or invented, paces the ticks (time-sync
// debt, the cushion after a commit) and prints the pacing diagnostics.
// Every time comes from the driver's now_ms hook; nothing here allocates.
// Settings are read from the environment once, at first use, for the life of
// the process.  Main thread only.
#pragma once

#include <cstdint>

struct RnetSession;
struct RnetSessionStats;

// What the driver hands the pacing layer at its start.
struct RbPacingHooks {
    RnetSession** session;
    uint32_t* delay;        // D, the engine's input delay in ticks
    int32_t* prediction;    // P, the driver's prediction depth
    uint32_t* seat;         // our seat; 0 is the host
    uint32_t pacing_word;   // 0 in this program
    int32_t* engaged;       // the driver's flag, 1 while it runs
    void* context;          // first argument of every hook
    uint32_t (*now_ms)(void* context);
    uint32_t (*rtt)(void* context);            // episode round trip, 0 unknown
    int (*episode_busy)(void* context);        // sealing, replaying or verifying
    int (*tip_hold)(void* context);
    int (*lockstep)(void* context);
    const char* (*lockstep_name)(void* context);
    void (*spare)(void* context);              // always null
    int (*lockstep_again)(void* context);
    int (*hold)(void* context, uint32_t tick, uint32_t wire, const char** name);
    uint32_t (*episodes)(void* context);
    uint64_t (*replayed)(void* context);
};

inline constexpr int RBE_STALL_TEXT_MAX = 79;

// Waiting for one wire tick of one seat, with its grace.
struct RbeGraceWait {
    uint8_t active;
    uint32_t wire;
    uint32_t begin_ms;
    uint8_t expired;
    uint8_t budget_logged;
};

// Running statistics of a signed figure.
struct RbeStat {
    int64_t sum;
    int32_t min;
    int32_t max;
    uint32_t count;
};

// The layer's one process-wide record, cleared with the hooks at the
// driver's start and stop.  Times are milliseconds of now_ms; 0 is "unset"
// (a time of 0 is stored as 1).
struct RbePacingState {
    // Arrival window of the automatic delay.
    uint32_t ticks_sampled;
    int64_t lead_sum;
    uint32_t misses;
    uint32_t late_sum;
    uint32_t late_max;
    uint32_t late_count;
    uint8_t miss_pending;
    uint32_t need_ms;             // when the pending wire tick was first needed
    uint32_t window_ms;           // when the window was last taken
    // Transit estimate, in sixteenths of a tick.
    uint32_t transit_est;
    uint8_t transit_valid;
    // Automatic delay.
    int32_t last_proposal;
    uint32_t streak;
    uint32_t last_change_ms;
    // Adaptive bump.
    uint32_t bump_window_ms;
    uint32_t bump_freezes;
    uint32_t last_bump_ms;
    uint32_t last_pcap_stall_ms;
    // Once-only lines.
    uint8_t floor_logged;
    uint8_t boot_tip_logged;
    uint8_t timesync_logged;

    // The gate.
    char stall[RBE_STALL_TEXT_MAX + 1];
    uint32_t miss_wire;
    uint8_t miss_wire_valid;
    uint32_t need_wire;
    uint8_t need_wire_valid;
    uint32_t need_start_ms;
    uint8_t frozen;
    uint32_t freeze_enters;
    uint32_t pcap_stalls;
    RbeGraceWait grace[8];
    uint32_t grace_interval_ms;   // average between consecutive awaited wire ticks
    uint32_t grace_expiry_run;
    uint32_t grace_off_until_ms;
    uint32_t gap1_expiries;
    uint32_t gap1_shrink_until_ms;
    uint32_t invent_depth1;
    uint32_t invent_depth2;
    uint32_t invent_depth3;
    uint32_t gap1_graces;
    uint32_t gap1_case_phase;
    uint32_t gap1_case_legacy;
    uint32_t invent_runway_empty;
    uint32_t invent_tip_stale;
    uint32_t invent_gap1;
    uint32_t cushion_waits;
    uint32_t gap1_grace_wire;
    uint8_t gap1_grace_wire_valid;
    uint32_t cushion_wait_wire;
    uint8_t cushion_wait_wire_valid;
    uint32_t hole_wire;
    uint32_t hole_tip;
    uint32_t hole_ms;
    uint32_t invent_log_ms;
    uint32_t invent_burst;
    uint32_t admit_stats_ms;

    // Tick pacing: tip tracking.
    uint8_t tip_seen;
    uint32_t last_tip;
    uint32_t tip_ms;
    uint32_t tip_ema_ms;
    // Time sync.
    uint32_t ts_wire;
    uint8_t ts_wire_valid;
    uint32_t ts_wire_ms;
    uint32_t tick_ema_ms;         // the tick interval estimate, 0 unknown
    uint32_t debt_ms;
    uint32_t due_ms;
    uint32_t neg_lead_run;
    uint32_t suppressed_until_ms;
    uint32_t at_cap_run;
    uint32_t note_late;
    uint32_t debt_added;
    uint32_t suppressed_rb;
    uint32_t suppressed_off;
    // Mispredicts.
    uint32_t mispredicts;
    uint64_t mispredict_age_sum;
    uint32_t mispredict_age_max;
    // Cushion.
    uint8_t cushion_armed;
    uint32_t cushion_arm_ms;
    uint32_t cushion_keep_ms;
    // Diagnostics.
    RbeStat phase_lead;
    RbeStat score_lead;
    RbeStat score_slack;
    uint8_t score_started;
    uint32_t score_start_ms;
    uint32_t score_episodes;
    uint64_t score_replayed;
    uint32_t score_gap1;
    uint32_t score_tip_stale;
    uint32_t score_miss_need;
    uint32_t score_sim;
    uint8_t score_sim_valid;
    uint32_t runway_ms;
    uint32_t phase_ms;
    uint32_t cross_ms;
    uint32_t cross_debt_added;
    uint32_t cross_depth1;
    uint32_t cross_depth2;
    uint32_t cross_depth3;
    uint32_t cross_gap1_graces;
    uint32_t cross_tip_stale;
    uint32_t cross_runway_empty;
    uint32_t cross_cushion_waits;
};

// Clears the state and takes the hooks; null clears the hooks too.
void rbe_pacing_reset(const RbPacingHooks* hooks);

// ---- Settings, consumption and the input delay ----------------------------------

// 1 in REAL-DELAY (tick T plays wire tick T), 0 in ZERO-DELAY (T plays T + D).
int rbe_real_delay();
uint32_t rbe_wire_tick(uint32_t tick);
// Takes the session's input delay as D (raised to 5 when it is 2..4).
void rbe_commit_delay();
// On entry into a pcap freeze: the host asks for D + 1 after repeated freezes.
void rbe_adaptive_delay_bump(uint32_t now);
// The host's delay proposal from the arrival statistics, every 5 s.
void rbe_auto_delay(uint32_t now);
// A needed remote row is present.
void rbe_note_arrival();

// ---- The gate for a missing remote row ------------------------------------------

// 1 wait, 0 invent; the reason label in `reason`.
int rbe_gate_missing_row(int seat, uint32_t sim, uint32_t wire, const RnetSessionStats* stats, int32_t prediction,
                         const char** reason);
// 1 keep waiting, 0 invent now.
int rbe_invent_grace(int seat, uint32_t wire, uint32_t cap, bool counts);
// The round-trip estimate (ms) and, in `raw`, the driver's own figure.
uint32_t rbe_rtt_estimate(uint32_t* raw);
const char* rbe_stall_text();
void rbe_clear_stall_text();
void rbe_after_admit(bool invented);
void rbe_wire_hole(int seat, uint32_t sim, uint32_t wire, const RnetSessionStats* stats, const char* reason);

// ---- Tick pacing, cushion and diagnostics ---------------------------------------

// 1 hold the tick this pass, 0 go on.
int rbe_pace_tick(uint32_t sim, uint32_t wire, const RnetSessionStats* stats);
void rbe_arm_cushion();
void rbe_note_mispredict(uint32_t age);
void rbe_note_late(uint32_t age);
bool rbe_timesync_enabled();
// Ms since the remote tip last advanced, -1 before any tip was seen.
int32_t rbe_tip_age();
void rbe_cross_os_diag(uint32_t now, uint32_t sim, const RnetSessionStats* stats);
void rbe_scorecard(uint32_t now, uint32_t sim, uint32_t wire, const RnetSessionStats* stats);
void rbe_scorecard_reset();

// ---- For the tests only -----------------------------------------------------------

// The layer's state, to set up and inspect a case.
RbePacingState* rbe_pacing_state();
// The hooks the layer holds.
const RbPacingHooks* rbe_pacing_hooks();
// Forgets the settings read so far, so the next use reads the environment
// again.  The program never calls it.
void rbe_pacing_forget_settings();
