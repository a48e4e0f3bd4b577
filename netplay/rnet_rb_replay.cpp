// Rollback episodes once the rows are sealed: the replay of the span from
// the load snapshot (inline, or one tick per loop pass), the baseline and
// POST checks that prove every seat loaded and reached the same state, the
// commit with its tip-hold, tip-extends, aborts and releases, and the
// per-pass episode step.

#include <cstdio>
#include <cstring>

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

// Resend spacing is the measured round trip with a 50 ms floor: an rtt of 30 gives 50, and an rtt
// of 120 gives 120.
uint32_t resend_interval(const RbDriver* d) { return d->rtt_ms > 50 ? d->rtt_ms : 50; }

// The part index must be 0..2, because the fallback table has three entries. A null configured
// name falls back to "part0", "part1" or "part2".
const char* part_name(const RbDriver* d, int part) {
    static const char* const fallback[3] = {"part0", "part1", "part2"};
    const char* name = d->config.part_names[part];
    return name ? name : fallback[part];
}

// Idempotent through resim_open, so resim_end fires at most once for each resim_begin, even when a
// failed replay and a later abort both call it.
void end_resim(RbDriver* d) {
    if (!d->resim_open) return;
    d->resim_open = 0;
    d->callbacks.resim_end(d->callbacks.context);
}

// A seat of -2 means run_tick failed, as recorded by rb_replay_tick. Any other value is the seat
// whose sealed row was missing, as recorded by rb_gather_sealed_rows. snprintf truncates the
// message to 200 bytes.
void replay_failed(RbDriver* d) {
    char text[200];
    const RbEpisode& e = d->episode;
    if (d->replay_fail_seat == -2) {
        std::snprintf(text, sizeof text, "host run_tick failed mid-replay at tick=%u (span %u..%u)", d->replay_fail_tick,
                      e.load, e.target);
    } else {
        std::snprintf(text, sizeof text,
                      "sealed row missing mid-replay: slot=%d tick=%u (span %u..%u, seal_base=%u span_len=%u)",
                      d->replay_fail_seat, d->replay_fail_tick, e.load, e.target, rbe_seal_base(d->core),
                      rbe_seal_length(d->core));
    }
    rb_abort(d, 1, text);
}

// An interval of 0 or 1 saves every tick. With an interval of 4, ticks 0, 4 and 8 are saved and
// tick 5 is not.
bool snapshot_due(const RbDriver* d, uint32_t tick) {
    const uint32_t interval = d->settings.snap_interval;
    return interval <= 1 || tick % interval == 0;
}

// Once every row is in, the core is marked sealed and the replay runs. Only an inline replay
// returns 1. An incremental one reaches verifying later, from rnet_rb_after_tick.
void step_sealing(RbDriver* d, uint32_t now) {
    if (rbe_rows_complete(d->core)) {
        rbe_set_stage(d->core, RBE_STAGE_SEALED);
        if (rb_replay_span(d) == 1) rb_enter_verifying(d);
        return;
    }
    // stage_ms is stamped by rb_set_stage, so the timeout counts from entry into this stage.
    // Unsigned subtraction keeps the difference right across a wrap of the millisecond clock.
    if (now - d->stage_ms > d->settings.episode_timeout_ms) {
        rb_abort(d, 1, "timed out waiting for peer seal rows");
        return;
    }
    rb_resend_begin(d);
    rb_resend_seal_rows(d);
}

void step_verifying(RbDriver* d, uint32_t now) {
    // A POST naming an older target is dropped first, for example one sent before a tip-extend
    // raised the target. Only POSTs for the current span count toward completion.
    const uint32_t peers = rb_peer_mask(d);
    for (int s = 0; s < 8; ++s)
        if ((d->post_mask & (1u << s)) && d->peer_post_target[s] != d->episode.target) d->post_mask &= ~(1u << s);
    if ((d->post_mask & peers) == peers) {
        for (int s = 0; s < 8; ++s) {
            // The first peer whose digest differs ends the episode. At most one fork is recorded
            // per pass.
            if (!(peers & (1u << s)) || d->peer_post[s] == d->post_digest) continue;
            ++d->forks;
            rb_note_divergence(d, s, d->episode.target);
            d->fork = RbForkRecord{d->episode.target, 1, "post", d->post_digest, d->peer_post[s]};
            rb_log(d, "RB POST FORK tick=%u local=%08x peer=%08x\n", d->episode.target, d->post_digest,
                   d->peer_post[s]);
            rbe_set_stage(d->core, RBE_STAGE_VERIFYING);
            rb_open_lockstep(d, "post fork");
            rb_abort(d, 1, "post digest fork");
            return;
        }
        // Every peer's POST matched ours, so the span is committed.
        rb_commit(d);
        return;
    }
    if (now - d->stage_ms > d->settings.episode_timeout_ms) {
        rb_abort(d, 1, "timed out waiting for peer POST");
        return;
    }
    rb_resend_begin(d);
    rb_resend_post(d);
    rb_resend_seal_rows(d);
}

void step_tiphold(RbDriver* d, uint32_t now) {
    // The hold releases once sim passes target plus the runway. With a target of 100 and a runway
    // of 20, sim 121 releases and sim 120 still holds.
    if (d->sim > d->episode.target + d->settings.tip_runway) {
        d->stage_reason = "runway spent";
        rb_release(d);
        return;
    }
    if (now - d->stage_ms > d->settings.episode_timeout_ms) {
        rb_log(d, "RB tip-hold expired epoch=%u target=%u sim=%u — releasing\n", d->episode.epoch, d->episode.target,
               d->sim);
        d->stage_reason = "watchdog expired";
        rb_release(d);
        return;
    }
    // POST is re-sent while holding, throttled by resend_interval.
    rb_resend_post(d);
}

}  // namespace

void rb_episode_step(RbDriver* d) {
    const uint32_t now = rb_now(d);
    switch (d->stage) {
    case RB_STAGE_SEALING: step_sealing(d, now); break;
    case RB_STAGE_VERIFYING: step_verifying(d, now); break;
    case RB_STAGE_TIPHOLD: step_tiphold(d, now); break;
    // Idle and replaying do nothing here. Rows for an incremental replay are prepared by
    // rb_replay_step.
    default: break;
    }
}

// Fills d->rows seat by seat. At the first seat without a sealed row it records that seat and tick
// for replay_failed and returns false. The optional sanitize callback runs on each row before it
// is stored.
bool rb_gather_sealed_rows(RbDriver* d, uint32_t tick) {
    for (int s = 0; s < d->seats; ++s) {
        RbRow row{};
        if (!rbe_sealed_row(d->core, s, tick, &row)) {
            d->replay_fail_seat = s;
            d->replay_fail_tick = tick;
            return false;
        }
        if (d->callbacks.sanitize_row) d->callbacks.sanitize_row(d->callbacks.context, s, &row);
        d->rows[s] = row;
    }
    return true;
}

void rb_note_replay_digest(RbDriver* d, uint32_t tick) {
    const uint32_t load = d->episode.load;
    // Only ticks within RBE_SEAL_ROWS of the load have a slot, with one mask bit per offset. With
    // load 200, tick 203 uses slot 3 and bit 3.
    if (tick < load || tick - load >= RBE_SEAL_ROWS) return;
    d->replay_digests[tick - load] = d->callbacks.digest_master(d->callbacks.context);
    d->replay_digest_mask |= 1ull << (tick - load);
}

int rb_replay_tick(RbDriver* d, uint32_t tick) {
    if (!d || !rb_gather_sealed_rows(d, tick)) return 0;
    void* ctx = d->callbacks.context;
    // Rows are published with the replay flag before run_tick. A missing run_tick callback counts
    // as a failure, just like a false return.
    rb_publish(d, tick, 1);
    if (!d->callbacks.run_tick || !d->callbacks.run_tick(ctx, tick)) {
        d->replay_fail_seat = -2;
        d->replay_fail_tick = tick;
        return 0;
    }
    rb_note_replay_digest(d, tick);
    ++d->replayed_ticks;
    return 1;
}

// The live tip is saved before the load so that rb_abort can return to it. The baseline digests
// are then sent and checked against peers already heard from. Returns 1 only when an inline replay
// ran through the target.
int rb_replay_span(RbDriver* d) {
    void* ctx = d->callbacks.context;
    d->saved_tip_tick = d->sim;
    // Class 3 is used for snapshot failures.
    if (!d->callbacks.snap_save(ctx, d->sim)) {
        rb_abort(d, 3, "could not save the live tip before the baseline load");
        return 0;
    }
    if (!d->callbacks.snap_load(ctx, d->episode.load)) {
        rb_abort(d, 3, "no snapshot at load tick");
        return 0;
    }
    // tip_saved is set only after the load succeeds, so an abort before this point does not reload
    // the tip.
    d->tip_saved = 1;
    d->replay_digest_mask = 0;
    if (RnetSession* session = rb_session(d)) {
        d->callbacks.digest_parts(ctx, d->baseline);
        d->baseline_sent = 1;
        rnet_send_rb_baseline(session, d->episode.epoch, d->episode.load, d->baseline);
        rb_check_baseline(d);
    }
    if (d->stage == RB_STAGE_IDLE) return 0;  // the baseline check aborted
    rbe_set_stage(d->core, RBE_STAGE_REPLAYING);
    d->resim_open = 1;
    d->callbacks.resim_begin(ctx);

    // The incremental shape only positions the cursor here. rnet_rb_admit then calls
    // rb_replay_step once per pass.
    if (d->config.replay_shape == RB_REPLAY_INCREMENTAL) {
        d->replay_cursor = d->episode.load;
        rb_set_stage(d, RB_STAGE_REPLAYING);
        return 0;
    }
    // Runs load through target inclusive, breaking after the target runs. With load 10 and target
    // 13, ticks 10 to 13 replay. Each snapshot is saved before its tick runs, as live admission
    // does.
    for (uint32_t t = d->episode.load;; ++t) {
        if (snapshot_due(d, t)) d->callbacks.snap_save(ctx, t);
        if (!rb_replay_tick(d, t)) {
            end_resim(d);
            replay_failed(d);
            return 0;
        }
        if (t >= d->episode.target) break;
    }
    rb_finish_replay(d);
    return 1;
}

// Prepares one tick but does not run it. The return value 2 and admitted = 2 tell
// rnet_rb_after_tick to record the digest and advance the cursor once the host has run the tick.
int rb_replay_step(RbDriver* d) {
    const uint32_t t = d->replay_cursor;
    if (snapshot_due(d, t)) d->callbacks.snap_save(d->callbacks.context, t);
    if (!rb_gather_sealed_rows(d, t)) {
        end_resim(d);
        replay_failed(d);
        return 0;
    }
    rb_publish(d, t, 1);
    d->admitted = 2;
    return 2;
}

// Puts each recorded replay digest into every peer's chain and sends it. Then it confirms peers'
// sealed rows into the history and clears owed corrections in the span. Finally it resumes the
// live tick just past the target.
void rb_finish_replay(RbDriver* d) {
    d->tip_saved = 0;
    RnetSession* session = rb_session(d);
    const uint32_t peers = rb_peer_mask(d);
    const RbEpisode& e = d->episode;
    for (uint32_t i = 0; i < RBE_SEAL_ROWS; ++i) {
        if (!(d->replay_digest_mask & (1ull << i))) continue;
        const uint32_t tick = e.load + i;
        for (int s = 0; s < 8; ++s)
            if (peers & (1u << s)) rbe_chain_put_local(&d->chains[s], tick, d->replay_digests[i]);
        if (session) rnet_send_chain_digest(session, tick, d->replay_digests[i]);
    }
    d->replay_digest_mask = 0;
    // The span now stands on the sealed rows, every one its owner's: the
    // history takes them, so that no prediction of the span is taken for
    // a correction still due.
    for (uint32_t t = e.load; t <= e.target && t - e.load < RBE_SEAL_ROWS; ++t) {
        for (int s = 0; s < d->seats; ++s) {
            RbRow row{};
            if (static_cast<uint32_t>(s) != d->seat && rbe_sealed_row(d->core, s, t, &row) && row.present &&
                !row.predicted)
                rbe_history_confirm(&d->history, s, &row);
        }
    }
    // Owed entries are cleared only when the whole span fits in the owed ring.
    if (e.target >= e.load && e.target - e.load < RB_OWED_RING) rb_clear_owed(d, e.load, e.target);
    end_resim(d);
    // Snapshots after the target belong to the run before the replay, so later loads must not use
    // them.
    d->callbacks.snap_drop_after(d->callbacks.context, e.target);
    // With a target of 130, the next live tick is 131.
    d->sim = e.target + 1;
    if (session) rnet_note_tick(session, d->sim);
    // The ticks after the target run again, maybe on other rows: whatever
    // the chains (and so the core's watermark) agreed of their earlier run
    // no longer holds.  Without this a re-run that went wrong would lie
    // below the watermark, where neither the correction scan nor the chain
    // watch looks.
    rbe_lower_watermark(d->core, e.target);
    for (RbDigestChain& chain : d->chains) rbe_chain_rewind(&chain, e.target);
}

void rb_enter_verifying(RbDriver* d) {
    // The POST digest is the state reached after the target tick.
    const uint32_t digest = d->callbacks.digest_master(d->callbacks.context);
    rbe_set_stage(d->core, RBE_STAGE_VERIFYING);
    d->post_digest = digest;
    rnet_send_rb_post(rb_session(d), d->episode.epoch, d->episode.target, digest, 0, 1);
    const uint32_t now = rb_now(d);
    d->verify_start_ms = now;
    // Stamping the send time makes rb_resend_post wait a full interval before the first resend.
    d->post_sent_ms = now;
    d->rtt_sampled = 0;
    rb_set_stage(d, RB_STAGE_VERIFYING);
}

void rb_resend_post(RbDriver* d) {
    const uint32_t now = rb_now(d);
    if (now - d->post_sent_ms < resend_interval(d)) return;
    rnet_send_rb_post(rb_session(d), d->episode.epoch, d->episode.target, d->post_digest, 0, 1);
    d->post_sent_ms = now;
    // post_resends is reported in the quiesce summary.
    ++d->post_resends;
}

// Compares only the peers whose baseline arrived since the last check, and clears baseline_mask so
// each arrival is compared once. Entry 0 alone decides a fork. Entries 1..3 only name the first
// partition that differs, or "other" when none does.
void rb_check_baseline(RbDriver* d) {
    if (!d->baseline_sent) return;
    const uint32_t received = d->baseline_mask & rb_peer_mask(d);
    d->baseline_mask = 0;
    for (int s = 0; s < 8; ++s) {
        if (!(received & (1u << s))) continue;
        const uint32_t* peer = d->peer_baseline[s];
        bool fork = false;
        // With force_fork set to N, every Nth compared peer is ruled a fork even though the
        // digests agree. With N = 3 that is the third compared peer, the sixth, and so on.
        if (d->settings.force_fork >= 1) {
            ++d->force_fork_count;
            if (d->force_fork_count % static_cast<uint32_t>(d->settings.force_fork) == 0) {
                rb_log(d, "rbe: forced fork verdict at load=%u (digests actually agree)\n", d->episode.load);
                fork = true;
            }
        }
        if (!fork && d->baseline[0] != peer[0]) fork = true;
        if (!fork) continue;
        const char* partition = "other";
        for (int part = 0; part < 3; ++part) {
            if (d->baseline[part + 1] != peer[part + 1]) {
                partition = part_name(d, part);
                break;
            }
        }
        const uint32_t load = d->episode.load;
        d->fork = RbForkRecord{load, 1, partition, d->baseline[0], peer[0]};
        ++d->forks;
        rb_note_divergence(d, s, load);
        // The cap only moves down. A cap of 500 and a fork at load 300 leave a cap of 300, so
        // rb_find_load_snapshot then picks a load below 300.
        if (d->fork_cap == 0 || d->fork_cap > load) {
            d->fork_cap = load;
            rb_log(d, "RB fork cap — next load must be < %u\n", load);
        }
        rb_log(d, "RB BASELINE FORK tick=%u partition=%s local=%08x peer=%08x\n", load, partition, d->baseline[0],
               peer[0]);
        rb_open_lockstep(d, "baseline fork");
        rb_abort(d, 1, "baseline digest fork");
        return;
    }
}

void rb_commit(RbDriver* d) {
    // The episode is copied because rb_release clears the episode state before the COMMITTED sync
    // below reads it.
    const RbEpisode e = d->episode;
    rbe_raise_watermark(d->core, e.target);
    if (d->fork_cap) {
        rb_log(d, "RB fork cap lifted (episode %u committed through %u)\n", e.epoch, e.target);
        d->fork_cap = 0;
    }
    for (RbDigestChain& chain : d->chains) rbe_chain_reset_at(&chain, e.target);
    rbe_arm_cushion();
    // When the core refuses the tip-hold, the episode is closed and released at once instead.
    if (rbe_commit(d->core)) {
        rb_log(d, "RB committed epoch=%u span=%u..%u — tip-hold for %u ticks\n", e.epoch, e.load, e.target,
               d->settings.tip_runway);
        d->committed_mask = 0;
        rb_set_stage(d, RB_STAGE_TIPHOLD);
    } else {
        rb_log(d, "RB committed epoch=%u span=%u..%u — no tip-hold (the core refused it); cleared\n", e.epoch, e.load,
               e.target);
        rbe_close(d->core);
        rb_release(d);
    }
    if (RnetSession* session = rb_session(d)) {
        rnet_send_rb_sync(session, e.epoch, e.mismatch, e.load, e.target, static_cast<uint8_t>(e.seat),
                          RB_OP_COMMITTED, 0);
        rnet_send_rb_mark(session, rbe_watermark(d->core));
    }
}

// Sends ABORT with d->sim in the load position. It reloads the saved tip if a replay had already
// loaded the baseline. Failing that reload, a divergence is noted against every peer through seat
// -1. A cooldown of RB_COOLDOWN_TICKS then follows.
void rb_abort(RbDriver* d, uint32_t klass, const char* text) {
    const RbEpisode& e = d->episode;
    rb_log(d, "RB abort epoch=%u load=%u target=%u class=%u — %s\n", e.epoch, e.load, e.target, klass, text);
    if (RnetSession* session = rb_session(d))
        rnet_send_rb_sync(session, e.epoch, klass, d->sim, 0, static_cast<uint8_t>(e.seat), RB_OP_ABORT, 0);
    if (d->tip_saved) {
        d->tip_saved = 0;
        end_resim(d);
        if (d->callbacks.snap_load(d->callbacks.context, d->saved_tip_tick)) {
            rb_log(d, "RB tip restored after the episode ended mid-replay (tick %u) — the baseline load is undone\n",
                   d->saved_tip_tick);
        } else {
            rb_log(d, "RB tip NOT restored — no snapshot at tick %u. The engine is on the load tick's state while "
                      "sim=%u, and this peer has diverged\n",
                   d->saved_tip_tick, d->sim);
            rb_note_divergence(d, -1, d->sim);
        }
    }
    d->stage_reason = "aborted";
    rb_set_stage(d, RB_STAGE_IDLE);
    rb_clear_episode_state(d);
    rbe_clear(d->core);
    d->cooldown_tick = d->sim + RB_COOLDOWN_TICKS;
}

// Unlike rb_abort, this sends nothing, restores no tip and sets no cooldown.
void rb_release(RbDriver* d) {
    rb_set_stage(d, RB_STAGE_IDLE);
    rb_clear_episode_state(d);
    rbe_clear(d->core);
}

// Callers set stage_reason just before calling. It is used in the tip-hold log and then cleared.
// stage_ms restarts the timeouts of every stage.
void rb_set_stage(RbDriver* d, uint32_t stage) {
    if (d->stage == RB_STAGE_TIPHOLD && stage != RB_STAGE_TIPHOLD) {
        // Guards against sim lying below the start tick, which would otherwise wrap the unsigned
        // difference.
        const uint32_t held = d->sim >= d->tiphold_start_tick ? d->sim - d->tiphold_start_tick : 0;
        rb_log(d, "RB tip-hold ended epoch=%u held=%u ticks (runway %u) — %s\n", d->episode.epoch, held,
               d->settings.tip_runway, d->stage_reason ? d->stage_reason : "cleared");
    }
    if (d->stage != RB_STAGE_TIPHOLD && stage == RB_STAGE_TIPHOLD) d->tiphold_start_tick = d->sim;
    d->stage_reason = nullptr;
    d->stage = stage;
    d->stage_ms = rb_now(d);
}

// Allowed only while verifying or tip-holding, with at most 4 per episode. The load snapshot and
// local rows must cover the new span. The target never shrinks: for episode 100..120, tick 125
// gives 100..125, while tick 110 keeps 120 but still reseals. POST and baseline state are reset
// because the longer span is sealed and replayed again from the same load.
bool rb_tip_extend(RbDriver* d, uint32_t tick, int32_t seat, bool local) {
    if (d->stage != RB_STAGE_VERIFYING && d->stage != RB_STAGE_TIPHOLD) return false;
    RbEpisode& e = d->episode;
    if (local && rb_drain_promised(d)) {
        rb_log(d, "RB tip-extend refused epoch=%u tick=%u — draining, so no new work opens\n", e.epoch, tick);
        return false;
    }
    if (d->tip_extends >= 4) {
        rb_log(d, "RB tip-extend refused epoch=%u tick=%u — %u already spent on this episode; let it commit so a fresh "
                  "one covers it\n",
               e.epoch, tick, d->tip_extends);
        return false;
    }
    if (!d->callbacks.snap_has(d->callbacks.context, e.load)) {
        rb_log(d, "RB tip-extend refused epoch=%u — load snapshot %u has aged out of the ring\n", e.epoch, e.load);
        return false;
    }
    const uint32_t target = tick > e.target ? tick : e.target;
    uint32_t missing = 0;
    if (!rb_have_local_rows(d, e.load, target, &missing)) {
        rb_log(d, "RB tip-extend refused epoch=%u span=%u..%u — no local row at tick=%u\n", e.epoch, e.load, target,
               missing);
        return false;
    }
    if (!rbe_can_extend(d->core, target) || !rbe_extend(d->core, target)) return false;
    ++d->tip_extends;
    rb_log(d, "RB tip-extend epoch=%u %u→%u tick=%u slot=%d (#%u, %s)\n", e.epoch, e.target, target, tick, seat,
           d->tip_extends, local ? "local" : "from peer");
    // Only a local extend broadcasts BEGIN, flagged as a tip-extend.
    if (local)
        rnet_send_rb_sync(rb_session(d), e.epoch, tick, e.load, target, static_cast<uint8_t>(seat), RB_OP_BEGIN,
                          RB_BEGIN_TIP_EXTEND | (e.short_span ? RB_BEGIN_SHORT_SPAN : 0));
    e.target = target;
    d->post_digest = 0;
    d->post_mask = 0;
    d->committed_mask = 0;
    d->baseline_sent = 0;
    d->baseline_mask = 0;
    rbe_set_stage(d->core, RBE_STAGE_SEALING);
    rb_send_seal_rows(d);
    d->stage_reason = local ? "tip-extend (local)" : "tip-extend (from peer)";
    rb_set_stage(d, RB_STAGE_SEALING);
    return true;
}

// Finds the newest snapshot at or below the tick, no older than the oldest one held. With the
// oldest at 90, a cap of 120 and tick 150, the search starts at 119. A cap at or below the oldest
// snapshot is lifted, since no load under it remains. Stopping at the oldest snapshot keeps t from
// wrapping below 0.
bool rb_find_load_snapshot(RbDriver* d, uint32_t tick, uint32_t* load) {
    void* ctx = d->callbacks.context;
    uint32_t oldest = 0;
    if (!d->callbacks.snap_oldest(ctx, &oldest)) return false;
    if (d->fork_cap) {
        if (oldest >= d->fork_cap) {
            rb_log(d, "RB fork cap %u aged out (oldest snap %u) — lifted\n", d->fork_cap, oldest);
            d->fork_cap = 0;
        } else if (tick >= d->fork_cap) {
            tick = d->fork_cap - 1;
        }
    }
    if (tick < oldest) return false;
    for (uint32_t t = tick;; --t) {
        if (d->callbacks.snap_has(ctx, t)) {
            *load = t;
            return true;
        }
        if (t == oldest) return false;
    }
}
