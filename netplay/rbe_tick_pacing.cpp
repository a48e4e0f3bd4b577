// Tick pacing: before the driver's admission looks at rows it asks whether
// the tick may run at all this pass.  A tick is held while the driver's own
// hold says so, and while time sync pays off pacing debt: a seat that keeps
// running ahead of the others (negative remote lead) or whose predictions
// land late slows itself by at most 6 ms per wire tick.  The pacing also
// decides when the cushion each commit demands is rebuilt, and drives the
// runway, phase, cross-OS and scorecard lines and the automatic delay.

#include "netplay/rbe_pacing_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

RbePacingState& state() { return g_RbePacing; }

// Uses the signed difference so a clock wrap still orders times correctly. An `until` of 0 means
// unset and is never ahead.
bool ahead(uint32_t now, uint32_t until) { return until != 0 && static_cast<int32_t>(until - now) > 0; }

void stat_add(RbeStat& s, int32_t v) {
    // The first sample sets both min and max, whatever their stored values.
    if (s.count == 0 || v < s.min) s.min = v;
    if (s.count == 0 || v > s.max) s.max = v;
    s.sum += v;
    ++s.count;
}

double stat_avg(const RbeStat& s) { return s.count ? static_cast<double>(s.sum) / s.count : 0.0; }

uint32_t tip_of(const RnetSessionStats* stats) { return stats ? stats->remote_tip : 0; }

// Records the current counters as a baseline, so the next scorecard line reports only what
// happened since.
void start_scorecard(uint32_t now) {
    RbePacingState& p = state();
    p.score_started = 1;
    p.score_start_ms = rnet_stamp(now);
    p.score_episodes = g_RbeHooks.episodes ? g_RbeHooks.episodes(g_RbeHooks.context) : 0;
    p.score_replayed = g_RbeHooks.replayed ? g_RbeHooks.replayed(g_RbeHooks.context) : 0;
    p.score_gap1 = p.invent_gap1;
    p.score_tip_stale = p.invent_tip_stale;
    p.score_miss_need = 0;
    p.score_lead = RbeStat{};
    p.score_slack = RbeStat{};
}

// The lead of the cushion rebuild after a commit.
void cushion_step(uint32_t now, int32_t lead) {
    RbePacingState& p = state();
    const int32_t d = rbe::delay();
    const int32_t pred = rbe::prediction();
    const int32_t b = d > 0 ? d : 0;
    // b is the lowest lead of a full cushion (D, at least 0). c is the highest: the larger of D+P
    // (D+4 when P < 1) and b+2. The achievable lead is D minus the rounded transit in ticks, minus
    // 1, and at least 1. It is used only when transit is known and the result is at most D−1;
    // otherwise it is D−1. For example, D = 6, P = 2 and transit_est = 32 give b = 6, c = 8 and
    // achievable = 3.
    const int32_t c = d + (pred < 1 ? 4 : pred) > b + 2 ? d + (pred < 1 ? 4 : pred) : b + 2;
    const int32_t r = d - static_cast<int32_t>((p.transit_est + 8) / 16);
    const int32_t a = r >= 2 ? r - 1 : 1;
    const int32_t achievable = p.transit_valid && a <= d - 1 ? a : d - 1;
    // A lead of b..c disarms at once. A lead below achievable stays armed. A lead from achievable
    // up to b disarms once 400 ms have passed since arming. A lead above c stays armed and is
    // reported at most once a second.
    if (b <= lead && lead <= c) {
        p.cushion_armed = 0;
        rbe::log("rbe: cushion rebuilt FULL remote_lead=%d D=%d\n", lead, d);
    } else if (lead < achievable) {
        // still armed: the lead has not come back yet
    } else if (lead < b) {
        const uint32_t held = now - p.cushion_arm_ms;
        if (held > 399) {
            p.cushion_armed = 0;
            rbe::log("rbe: cushion rebuilt ACH remote_lead=%d achievable=%d D=%d transit_est=%.2f held=%ums\n", lead,
                     achievable, d, p.transit_valid ? p.transit_est / 16.0 : 0.0, held);
        }
    } else if (!rbe::within(now, p.cushion_keep_ms, 1000)) {
        p.cushion_keep_ms = rnet_stamp(now);
        rbe::log("rbe: cushion KEEP (absurd lead=%d > %d — not a rebuilt cushion; refuse invent)\n", lead, c);
    }
}

}  // namespace

namespace rbe {

void offer_cross_os(uint32_t now, uint32_t sim, const RnetSessionStats* stats) {
    RbePacingState& p = state();
    // The line prints at most once a second. Its counts are the differences from the cross_*
    // snapshots, which are updated only after printing. A negative tip age, meaning no tip seen
    // yet, prints as 0.
    if (!cross_os_diag_on() || within(now, p.cross_ms, 1000)) return;
    p.cross_ms = rnet_stamp(now);
    const uint32_t tip = tip_of(stats);
    const int32_t age = rbe_tip_age();
    log("rbe: cross_os_pacing platform=%s slot=%d sim=%u hr=%u remote_lead=%d D=%d P=%d tip_ema=%u tip_age=%u "
        "debt_ms=%u d_debt_added=%u d_invent_gap1=%u gap2=%u gap3+=%u grace=%u tip_stale=%u runway=%u "
        "cushion_wait=%u stall=%s freeze=%d cushion=%d\n",
        "linux", static_cast<int>(seat()), sim, tip, static_cast<int32_t>(tip - sim), delay(), prediction(),
        p.tip_ema_ms, age < 0 ? 0u : static_cast<uint32_t>(age), p.debt_ms, p.debt_added - p.cross_debt_added,
        p.invent_depth1 - p.cross_depth1, p.invent_depth2 - p.cross_depth2, p.invent_depth3 - p.cross_depth3,
        p.gap1_graces - p.cross_gap1_graces, p.invent_tip_stale - p.cross_tip_stale,
        p.invent_runway_empty - p.cross_runway_empty, p.cushion_waits - p.cross_cushion_waits,
        p.stall[0] ? p.stall : "-", p.frozen, p.cushion_armed);
    p.cross_debt_added = p.debt_added;
    p.cross_depth1 = p.invent_depth1;
    p.cross_depth2 = p.invent_depth2;
    p.cross_depth3 = p.invent_depth3;
    p.cross_gap1_graces = p.gap1_graces;
    p.cross_tip_stale = p.invent_tip_stale;
    p.cross_runway_empty = p.invent_runway_empty;
    p.cross_cushion_waits = p.cushion_waits;
}

}  // namespace rbe

bool rbe_timesync_enabled() {
    // Time sync counts as on only when the setting is on and no 10 s suppression from
    // rbe_note_late is in force.
    return rbe::timesync_setting_on() && !ahead(rbe::now(), state().suppressed_until_ms);
}

int32_t rbe_tip_age() {
    const RbePacingState& p = state();
    if (!p.tip_seen) return -1;
    return static_cast<int32_t>(rbe::now() - p.tip_ms);
}

void rbe_cross_os_diag(uint32_t now, uint32_t sim, const RnetSessionStats* stats) {
    rbe::offer_cross_os(now, sim, stats);
}

// Returns 1 to hold the tick this pass. Either the driver's hold hook or an unpaid time-sync slice
// can hold it. Otherwise it updates the statistics, prints the periodic lines, runs the automatic
// delay and the scorecard, and steps the cushion.
int rbe_pace_tick(uint32_t sim, uint32_t wire, const RnetSessionStats* stats) {
    RbePacingState& p = state();
    const uint32_t now = rbe::now();
    const uint32_t tip = tip_of(stats);
    const int32_t lead = static_cast<int32_t>(tip - sim);

    if (!p.tip_seen) {
        p.tip_seen = 1;
        p.last_tip = tip;
        p.tip_ms = rnet_stamp(now);
    } else if (tip != p.last_tip) {
        const uint32_t interval = now - p.tip_ms;
        // Intervals between tip advances outside 1..250 ms are ignored. The rest feed a smoothed
        // interval with weight 1/4.
        if (interval >= 1 && interval <= 250) p.tip_ema_ms = p.tip_ema_ms ? (interval + 3 * p.tip_ema_ms) / 4 : interval;
        p.last_tip = tip;
        p.tip_ms = rnet_stamp(now);
    }

    if (g_RbeHooks.hold) {
        const char* name = nullptr;
        // A held tick returns before any time-sync, statistics or delay work, so none of it
        // advances while the hold lasts.
        if (g_RbeHooks.hold(g_RbeHooks.context, sim, wire, &name)) {
            rbe::set_stall(name && *name ? name : "pre_admit_hold");
            rbe::offer_cross_os(now, sim, stats);
            return 1;
        }
    }

    const bool busy = rbe::episode_busy();
    if (!busy && rbe::timesync_setting_on()) {
        if (!p.ts_wire_valid || wire != p.ts_wire) {
            // The tick interval is measured only across consecutive wire ticks, with weight 1/8. A
            // jump of several ticks just restarts the timing.
            if (p.ts_wire_valid && wire == p.ts_wire + 1) {
                const uint32_t interval = now - p.ts_wire_ms;
                if (interval >= 1 && interval <= 250)
                    p.tick_ema_ms = p.tick_ema_ms ? (interval + 7 * p.tick_ema_ms) / 8 : interval;
            }
            p.ts_wire = wire;
            p.ts_wire_valid = 1;
            p.ts_wire_ms = rnet_stamp(now);
            if (p.debt_ms) {
                const uint32_t before = p.debt_ms;
                // Each new wire tick pays at most 6 ms of debt by holding until due_ms. For
                // example, a debt of 14 ms is paid as 6, 6 and 2 over three wire ticks. The line
                // prints the first time and whenever the debt reaches 0.
                const uint32_t slice = p.debt_ms < 6 ? p.debt_ms : 6;
                p.debt_ms -= slice;
                p.due_ms = rnet_stamp(now + slice);
                if (!p.timesync_logged || p.debt_ms == 0) {
                    p.timesync_logged = 1;
                    rbe::log("rbe: timesync pacing (debt=%u ms tick=%u ms — shaving <=6 ms/tick)\n", before,
                             p.tick_ema_ms);
                }
            }
        }
        if (ahead(now, p.due_ms)) {
            rbe::set_stall("timesync_pace");
            rbe::offer_cross_os(now, sim, stats);
            return 1;
        }
        p.due_ms = 0;
    }

    stat_add(p.phase_lead, lead);

    if (rbe_timesync_enabled() && !busy && !rbe::tip_hold() && !rbe::lockstep() && lead < 0) {
        ++p.neg_lead_run;
        // Counts consecutive unheld passes with a negative lead. Debt is added at the 8th pass and
        // every 4th after it. The step is 8 ms when the tick is unknown, 12 above 25 ms, half the
        // tick from 8 ms, else 4. The cap is 3 ticks, or 50 ms when the tick is unknown. For
        // example, a 16 ms tick adds 8 up to 48. debt_added counts the full step even when the cap
        // cuts it.
        if (p.neg_lead_run >= 8 && (p.neg_lead_run - 8) % 4 == 0) {
            const uint32_t t = p.tick_ema_ms;
            const uint32_t step = t == 0 ? 8 : t > 25 ? 12 : t >= 8 ? t / 2 : 4;
            const uint32_t cap = t ? 3 * t : 50;
            p.debt_ms = p.debt_ms + step < cap ? p.debt_ms + step : cap;
            p.debt_added += step;
        }
    } else {
        p.neg_lead_run = 0;
    }

    if (!rbe::within(now, p.runway_ms, 1000)) {
        p.runway_ms = rnet_stamp(now);
        uint32_t raw = 0;
        const uint32_t rtt = rbe_rtt_estimate(&raw);
        // pred_depth is how far the wire tick is past the remote tip, or 0 when the tip has
        // reached it.
        rbe::log("rbe: runway sim=%u wire=%u remote_tip=%u D=%d P=%d pred_depth=%u remote_lead=%d runway_rem=%d "
                 "cushion=%d rtt=%u rtt_raw=%u\n",
                 sim, wire, tip, rbe::delay(), rbe::prediction(), tip < wire ? wire - tip : 0, lead, lead,
                 p.cushion_armed, rtt, raw);
    }
    if (!rbe::within(now, p.phase_ms, 1000)) {
        p.phase_ms = rnet_stamp(now);
        const RbeStat& s = p.phase_lead;
        rbe::log("rbe: phase ctrl slot=%d sim=%u lead=%d lead_avg=%d lead_min=%d lead_max=%d debt_ms=%u "
                 "debt_added=%u mispredict=%u mispredict_age_avg=%u mispredict_age_max=%u note_late=%u "
                 "suppressed_rb=%u suppressed_off=%u D=%d\n",
                 static_cast<int>(rbe::seat()), sim, lead, static_cast<int32_t>(s.count ? s.sum / s.count : 0),
                 s.min, s.max, p.debt_ms, p.debt_added, p.mispredicts,
                 static_cast<uint32_t>(p.mispredicts ? p.mispredict_age_sum / p.mispredicts : 0),
                 p.mispredict_age_max, p.note_late, p.suppressed_rb, p.suppressed_off, rbe::delay());
        // The phase statistics cover only the second since the last phase line.
        p.phase_lead = RbeStat{};
    }

    rbe::offer_cross_os(now, sim, stats);
    // The scorecard samples leads into the window that rbe_auto_delay takes. The window it samples
    // now is consumed at a later 5 s boundary.
    rbe_auto_delay(now);
    rbe_scorecard(now, sim, wire, stats);

    if (p.cushion_armed && !busy) cushion_step(now, lead);
    return 0;
}

// Zeroes the at-cap run. A cushion already armed keeps its first arm time, so its 400 ms hold is
// not restarted.
void rbe_arm_cushion() {
    RbePacingState& p = state();
    p.at_cap_run = 0;
    if (!p.cushion_armed) {
        p.cushion_armed = 1;
        p.cushion_arm_ms = rnet_stamp(rbe::now());
    }
}

void rbe_note_mispredict(uint32_t age) {
    RbePacingState& p = state();
    ++p.mispredicts;
    p.mispredict_age_sum += age;
    if (age > p.mispredict_age_max) p.mispredict_age_max = age;
    // A mispredict also counts as a late prediction for time sync.
    rbe_note_late(age);
}

void rbe_note_late(uint32_t age) {
    RbePacingState& p = state();
    if (!rbe::timesync_setting_on()) return;
    if (rbe::episode_busy() || rbe::tip_hold()) {
        ++p.suppressed_rb;
        return;
    }
    const uint32_t now = rbe::now();
    if (p.suppressed_until_ms) {
        if (ahead(now, p.suppressed_until_ms)) {
            ++p.suppressed_off;
            return;
        }
        p.suppressed_until_ms = 0;
    }
    const uint32_t t = p.tick_ema_ms;
    // The debt step is 5/4 of a tick (20 ms when unknown). It grows by a quarter step for each
    // tick of age past D, with D at least 2. For example, a 16 ms tick, D = 6 and age 8 give 20 +
    // 2·20/4 = 30, capped at 48.
    uint32_t step = t ? 5 * t / 4 : 20;
    const uint32_t cap = t ? 3 * t : 50;
    const int32_t d = rbe::delay();
    const uint32_t g = d < 1 ? 2 : static_cast<uint32_t>(d);
    if (age > g) step += (age - g) * step / 4;
    // After 18 consecutive late notes while the debt sits at its cap, time sync is switched off
    // for 10 s and its debt is dropped. Notes during that time only count as suppressed_off.
    if (p.debt_ms >= cap) {
        if (++p.at_cap_run >= 18) {
            p.at_cap_run = 0;
            p.suppressed_until_ms = rnet_stamp(now + 10000);
            p.debt_ms = 0;
            rbe::log("rbe: timesync OFF 10s (mispredicts keep landing at the pacing cap — transit latency, not "
                     "phase skew)\n");
            return;
        }
    } else {
        p.at_cap_run = 0;
    }
    p.debt_ms = p.debt_ms + step < cap ? p.debt_ms + step : cap;
    ++p.note_late;
    p.debt_added += step;
}

void rbe_scorecard(uint32_t now, uint32_t sim, uint32_t wire, const RnetSessionStats* stats) {
    RbePacingState& p = state();
    if (!p.score_started) start_scorecard(now);
    const uint32_t tip = tip_of(stats);
    // Each simulation tick is sampled once, however many passes it takes. Leads within ±31 feed
    // the automatic-delay window only outside episodes and tip holds, but every lead enters the
    // scorecard.
    if (!p.score_sim_valid || sim != p.score_sim) {
        p.score_sim = sim;
        p.score_sim_valid = 1;
        const int32_t lead = static_cast<int32_t>(tip - sim);
        if (!rbe::episode_busy() && !rbe::tip_hold() && lead >= -31 && lead <= 31) {
            ++p.ticks_sampled;
            p.lead_sum += lead;
        }
        stat_add(p.score_lead, lead);
        if (RnetSession* s = rbe::session()) {
            // Slack is the age of each other seat's row for this wire tick over 8 seats; a
            // negative age is skipped.
            for (int seat = 0; seat < 8; ++seat) {
                if (static_cast<uint32_t>(seat) == rbe::seat()) continue;
                const int64_t age = rnet_row_age_ms(s, seat, wire);
                if (age >= 0) stat_add(p.score_slack, static_cast<int32_t>(age > INT32_MAX ? INT32_MAX : age));
            }
        }
    }
    // Every 30 s the scorecard prints its deltas and restarts from new baselines.
    if (now - p.score_start_ms < 30000) return;
    const uint32_t episodes = g_RbeHooks.episodes ? g_RbeHooks.episodes(g_RbeHooks.context) : 0;
    const uint64_t replayed = g_RbeHooks.replayed ? g_RbeHooks.replayed(g_RbeHooks.context) : 0;
    const uint32_t ep = episodes - p.score_episodes;
    const RbeStat& lead = p.score_lead;
    const RbeStat& slack = p.score_slack;
    rbe::log("rbe: scorecard dt=%.1fs ep=+%u depth_avg=%.1f gap1=+%u tip_stale=+%u miss_need=%u lead avg=%.2f "
             "min=%d max=%d slack avg=%.0fms min=%u max=%u n=%u transit_est=%.2f D=%d cushion=%d\n",
             (now - p.score_start_ms) / 1000.0, ep,
             ep ? static_cast<double>(replayed - p.score_replayed) / ep : 0.0, p.invent_gap1 - p.score_gap1,
             p.invent_tip_stale - p.score_tip_stale, p.score_miss_need, stat_avg(lead), lead.count ? lead.min : 0,
             lead.count ? lead.max : 0, stat_avg(slack), static_cast<uint32_t>(slack.count ? slack.min : 0),
             static_cast<uint32_t>(slack.count ? slack.max : 0), slack.count,
             p.transit_valid ? p.transit_est / 16.0 : -1.0, rbe::delay(), p.cushion_armed);
    start_scorecard(now);
}

// The next rbe_scorecard call then starts a fresh 30 s period.
void rbe_scorecard_reset() { state().score_started = 0; }
