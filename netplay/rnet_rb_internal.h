// What the rollback driver's files share beyond rnet_rb.h: the hook tables it
// hands the episode core and the pacing layer, the row helpers behind them,
// and the steps of the tick cycle, the episodes, the corrections and the
// agreement checks that call one another.  Run-loop thread only.
#pragma once

#include <cstdint>

#include "netplay/rbe_core.h"
#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb.h"
#include "netplay/rnet_util.h"

RbCoreHooks rb_core_hooks(RbDriver* driver);
RbPacingHooks rb_pacing_hooks(RbDriver* driver);

// RB_SYNC operations.
enum RbSyncOp : uint8_t {
    RB_OP_NACK = 0,
    RB_OP_BEGIN = 1,
    RB_OP_ABORT = 2,
    RB_OP_COMMITTED = 3,
    RB_OP_IDENTITY = 4,
    RB_OP_QUIESCE = 5,
    RB_OP_CHAIN_REQUEST = 6,
};

// Flags of a BEGIN.
inline constexpr uint8_t RB_BEGIN_SHORT_SPAN = 1;
inline constexpr uint8_t RB_BEGIN_TIP_EXTEND = 2;

// Flags of a NACK: the refusing seat owes a correction before the load
// tick (its frontier is the tick before it), so an episode that starts no
// later than that tick would be followed.
inline constexpr uint8_t RB_NACK_OWES_EARLIER = 1;

// Ticks no episode is opened by us after an abort.
inline constexpr uint32_t RB_COOLDOWN_TICKS = 30;
// The wait of the mod-set agreement and of the boot digest.
inline constexpr uint32_t RB_AGREEMENT_WAIT_MS = 4000;

// ---- Rows ---------------------------------------------------------------------

// A row of `tick` from a wire row: tick and flags set before and after the
// host's decode_sample (predicted 0, present 1).
void rb_decode_row(const RbDriver* driver, int seat, uint32_t tick, const RnetRow* wire, RbRow* out);
// The episode core's row source: the row of (seat, tick) to seal.
bool rb_row_for_seal(RbDriver* driver, int seat, uint32_t tick, RbRow* out);
// Whether our rows of first..last can all be had; the first missing tick.
bool rb_have_local_rows(RbDriver* driver, uint32_t first, uint32_t last, uint32_t* missing);

// ---- Tick cycle -----------------------------------------------------------------

void rb_publish(RbDriver* driver, uint32_t tick, int replay);
// Opens (or lengthens) the lockstep window after a fork.
void rb_open_lockstep(RbDriver* driver, const char* reason);
// A divergence from the peer `seat` (-1: from every peer) known at `tick`:
// it counts as a desync until the digest chain with that peer agrees
// through the tick (digests compared equal, or an episode committed past it
// on equal POSTs).
void rb_note_divergence(RbDriver* driver, int seat, uint32_t tick);
// Forgets the divergences the chains now show repaired.
void rb_settle_divergences(RbDriver* driver);
// A peer's QUIESCE marker (its argument and its sim).
void rb_note_quiesce_marker(RbDriver* driver, int sender, uint32_t argument, uint32_t their_sim);
// Whether this seat has promised its peers, in a drain, to open no more
// episodes.  Until then a drain still lets it replay the corrections it
// owes and repair its chain forks, so that the seats end on one state.  A
// drain that ended (or timed out) opens nothing either way.
inline bool rb_drain_promised(const RbDriver* driver) {
    const RbQuiesce& q = driver->quiesce;
    return q.state == RB_QUIESCE_REQUESTED ? q.promised != 0 : q.state != RB_QUIESCE_NONE;
}

// ---- Episodes: opening, following, messages ----------------------------------------

int rb_begin_episode(RbDriver* driver, uint32_t mismatch, int32_t seat, int initiator, uint32_t load,
                     uint32_t target, uint32_t epoch, uint8_t flags);
void rb_process_inbox(RbDriver* driver);
void rb_send_nack(RbDriver* driver, uint32_t epoch, uint32_t mismatch, uint32_t load, uint32_t frontier,
                  int32_t seat, uint8_t flags = 0);
void rb_nack_at_watermark(RbDriver* driver, uint32_t epoch, uint32_t mismatch, uint32_t load, int32_t seat);
void rb_send_seal_rows(RbDriver* driver);
void rb_resend_begin(RbDriver* driver);
void rb_resend_seal_rows(RbDriver* driver);
void rb_on_baseline(RbDriver* driver, int sender, uint32_t epoch, uint32_t load, const uint32_t digests[4]);
void rb_on_post(RbDriver* driver, int sender, uint32_t epoch, uint32_t target, uint32_t digest);
// Clears what belongs to one open episode (masks, digests, the record).
void rb_clear_episode_state(RbDriver* driver);

// ---- Episodes: replay, verification, commit, abort, tip-hold ----------------------

void rb_episode_step(RbDriver* driver);
int rb_replay_span(RbDriver* driver);
// The sealed rows of `tick` into the driver's rows; false (with the
// replay-failure seat and tick) when one is missing.
bool rb_gather_sealed_rows(RbDriver* driver, uint32_t tick);
// Replays one tick of the span on its sealed rows: 1 ran, 0 failed.
int rb_replay_tick(RbDriver* driver, uint32_t tick);
int rb_replay_step(RbDriver* driver);
void rb_note_replay_digest(RbDriver* driver, uint32_t tick);
void rb_finish_replay(RbDriver* driver);
void rb_enter_verifying(RbDriver* driver);
void rb_resend_post(RbDriver* driver);
void rb_commit(RbDriver* driver);
void rb_abort(RbDriver* driver, uint32_t klass, const char* text);
void rb_release(RbDriver* driver);
void rb_set_stage(RbDriver* driver, uint32_t stage);
bool rb_tip_extend(RbDriver* driver, uint32_t tick, int32_t seat, bool local);
void rb_check_baseline(RbDriver* driver);
bool rb_find_load_snapshot(RbDriver* driver, uint32_t tick, uint32_t* load);

// ---- Corrections and the chain watch ------------------------------------------------

void rb_check_corrections(RbDriver* driver);
void rb_chain_watch(RbDriver* driver);
void rb_request_chain(RbDriver* driver);
void rb_clear_owed(RbDriver* driver, uint32_t first, uint32_t last);
// Marks a correction of `seat` owed at `tick`.
void rb_set_owed(RbDriver* driver, uint32_t tick, int32_t seat);
// The oldest owed correction of the last 128 ticks below `end`: its tick
// and seat.
bool rb_oldest_owed(const RbDriver* driver, uint32_t end, uint32_t* tick, int32_t* seat);
uint32_t rb_owed_count(const RbDriver* driver);
// The oldest owed correction when it has grown so old that the live game
// must wait for its replay (so that every seat can still replay it): its
// tick and seat.  Never once a drain is promised.
bool rb_correction_due(const RbDriver* driver, uint32_t* tick, int32_t* seat);
// The oldest fork of the digest chains with a peer (two or more peers,
// where a repair episode can mend it) that has grown as old as a due
// correction: its tick and the peer's seat.  Never once a drain is promised.
bool rb_fork_due(const RbDriver* driver, uint32_t* tick, int32_t* seat);

// ---- Boot digest, identity, mod set ---------------------------------------------------

void rb_modset_step(RbDriver* driver);
void rb_send_identity(RbDriver* driver);
void rb_on_identity(RbDriver* driver, int sender, uint32_t build, uint32_t config, uint32_t mask);
int rb_boot_digest_check(RbDriver* driver);
// Refuses the match (once): no tick is admitted any more.
void rb_refuse(RbDriver* driver, const char* reason);
// Our configuration identity as sent and compared (altered under
// FORCE_MOD_MISMATCH).
uint32_t rb_config_identity(const RbDriver* driver);

// The fixed masks of the validation switches, the same on every seat.
inline constexpr uint32_t RB_BOOT_FORK_MASK = 0xB007F0C5u;
inline constexpr uint32_t RB_MOD_MISMATCH_MASK = 0x4D0D5E7Bu;
