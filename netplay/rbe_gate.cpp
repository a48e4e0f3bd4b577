// The gate for a missing remote row: when a remote seat's row of the wire
// tick has not arrived, wait (the tick is not admitted this pass) or invent
// it now by holding the seat's last input.  It weighs how far the seat's
// rows reach, how long this row has been awaited, the round trip, the
// prediction limit and the episode state; it keeps the stall text the driver
// reports, the pcap freeze, the per-seat invent grace, the WIRE_HOLE report
// and the invent log.

#include "netplay/rbe_pacing_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

// All gate state lives in the shared global pacing state, so these counters persist across calls
// and seats.
RbePacingState& state() { return g_RbePacing; }

// A zero deadline means none is set. The signed difference keeps the test right across counter
// wrap: now 0xFFFFFFF0 with until 0x10 is still ahead.
bool ahead(uint32_t now, uint32_t until) { return until != 0 && static_cast<int32_t>(until - now) > 0; }

// Returning 1 means the tick waits this pass; the label becomes both the stall text and the
// reason.
int wait(const char* label, const char** reason) {
    rbe::set_stall(label);
    if (reason) *reason = label;
    return 1;
}

// Waiting, with the hole check: a wire tick below the remote tip is a hole
// in what has arrived.
int wait_hole(const char* label, int seat, uint32_t sim, uint32_t wire, const RnetSessionStats* stats,
              const char** reason) {
    wait(label, reason);
    // The hole report then replaces the stall text with "wire_hole".
    if (stats && wire < stats->remote_tip) {
        rbe_wire_hole(seat, sim, wire, stats, label);
        rbe::set_stall("wire_hole");
    }
    return 1;
}

int invent(const char* label, uint32_t sim, uint32_t wire, uint32_t tip, uint32_t now, const char** reason) {
    RbePacingState& p = state();
    // Returning 0 means invent. The label's first letter picks the counter: 'R' for runway empty,
    // 'T' for tip stale, anything else for gap1.
    if (label[0] == 'R') {
        ++p.invent_runway_empty;
    } else if (label[0] == 'T') {
        ++p.invent_tip_stale;
    } else {
        ++p.invent_gap1;
    }
    // Depth is how far the wire runs past the remote tip: tip 10 and wire 12 give depth 2, and
    // depth 3 or more shares one counter.
    const uint32_t depth = tip < wire ? wire - tip : 0;
    if (depth <= 1) {
        ++p.invent_depth1;
    } else if (depth == 2) {
        ++p.invent_depth2;
    } else {
        ++p.invent_depth3;
    }
    const char* burst = nullptr;
    // An invent more than 50 ms after the last log is logged and restarts the burst count. Within
    // 50 ms, only every 16th invent is logged, tagged as a burst.
    if (rbe::within(now, p.invent_log_ms, 50)) {
        if (++p.invent_burst % 16 == 0) burst = " (burst)";
    } else {
        p.invent_burst = 0;
        burst = "";
    }
    if (burst) {
        p.invent_log_ms = rnet_stamp(now);
        rbe::log("rbe: invent sim=%u wire=%u remote_tip=%u D=%d pred_depth=%u remote_lead=%d reason=%s%s\n", sim,
                 wire, tip, rbe::delay(), depth, static_cast<int32_t>(tip - sim), label, burst);
    }
    // The miss that rbe_gate_missing_row counted on first sight of this wire is taken back once,
    // since inventing resolves it.
    if (p.miss_pending) {
        if (p.misses) --p.misses;
        p.miss_pending = 0;
    }
    p.stall[0] = 0;
    if (reason) *reason = label;
    return 0;
}

// Counts something once per wire tick.
void count_once(uint32_t& counter, uint32_t& marked_wire, uint8_t& marked, uint32_t wire) {
    // The marked flag keeps wire 0 from looking already counted on first use.
    if (marked && marked_wire == wire) return;
    marked = 1;
    marked_wire = wire;
    ++counter;
}

}  // namespace

namespace rbe {

void offer_admit_stats(uint32_t now) {
    RbePacingState& p = state();
    // Logs at most once per 5 seconds.
    if (within(now, p.admit_stats_ms, 5000)) return;
    p.admit_stats_ms = rnet_stamp(now);
    log("rbe: admit stats invent_gap1=%u gap2=%u gap3+=%u gap1_grace=%u gap1_case_a=%u gap1_case_b=%u tip_ema=%u "
        "invent_runway_empty=%u invent_tip_stale=%u invent_gap1_legacy=%u cushion_wait=%u pcap_stalls=%u "
        "pcap_enters=%u freeze=%d D=%d P=%d cushion=%d mispredict=%u note_late=%u suppressed_rb=%u "
        "suppressed_off=%u debt_ms=%u debt_added=%u\n",
        p.invent_depth1, p.invent_depth2, p.invent_depth3, p.gap1_graces, p.gap1_case_phase, p.gap1_case_legacy,
        p.tip_ema_ms, p.invent_runway_empty, p.invent_tip_stale, p.invent_gap1, p.cushion_waits, p.pcap_stalls,
        p.freeze_enters, p.frozen, delay(), prediction(), p.cushion_armed, p.mispredicts, p.note_late,
        p.suppressed_rb, p.suppressed_off, p.debt_ms, p.debt_added);
}

}  // namespace rbe

uint32_t rbe_rtt_estimate(uint32_t* raw) {
    const int32_t d = rbe::delay();
    // Baseline is 17 ms per delay tick (4 ticks when the delay is below 1), then bucketed: under
    // 32 gives 8, over 99 gives 24, otherwise a quarter. Delay 3 gives 51, so 12. A driver RTT
    // above 3 that is larger wins.
    const uint32_t f = static_cast<uint32_t>(d < 1 ? 4 : d) * 17;
    uint32_t estimate = f < 32 ? 8 : f > 99 ? 24 : f / 4;
    const uint32_t driver = rbe::driver_rtt();
    if (raw) *raw = driver;
    if (driver > 3 && driver > estimate) estimate = driver;
    return estimate;
}

const char* rbe_stall_text() { return g_RbePacing.stall; }

void rbe_clear_stall_text() { g_RbePacing.stall[0] = 0; }

// Returns 1 while the seat may still wait for this wire and 0 once it should invent. The first
// call for a new wire starts the timer and returns 1.
int rbe_invent_grace(int seat, uint32_t wire, uint32_t cap, bool counts) {
    RbePacingState& p = state();
    const int32_t floor = rbe::invent_grace_floor();
    // Grace is off with no floor, a zero cap, a seat outside 0..7, or while the global off period
    // runs.
    if (floor == 0 || cap == 0 || seat < 0 || seat > 7) return 0;
    const uint32_t now = rbe::now();
    if (p.grace_off_until_ms) {
        if (ahead(now, p.grace_off_until_ms)) return 0;
        p.grace_off_until_ms = 0;
    }
    RbeGraceWait& w = p.grace[seat];
    if (!w.active || w.wire != wire) {
        // Leaving a wire whose wait had not expired breaks the run of expiries.
        if (w.active && !w.expired) p.grace_expiry_run = 0;
        // Consecutive wires 1..250 ms apart feed a 1/4-weight average of the tick interval: old 20
        // and interval 24 give (24+60)/4 = 21.
        if (w.active && wire == w.wire + 1) {
            const uint32_t interval = now - w.begin_ms;
            if (interval >= 1 && interval <= 250)
                p.grace_interval_ms = p.grace_interval_ms ? (interval + 3 * p.grace_interval_ms) / 4 : interval;
        }
        w = RbeGraceWait{1, wire, rnet_stamp(now), 0, 0};
        return 1;
    }

    uint32_t raw = 0;
    const uint32_t rtt = rbe_rtt_estimate(&raw);
    const int32_t d = rbe::delay();
    // The budget is half the delay in ms, clamped to 20..80, no more than the larger of floor and
    // 1.5×RTT, then capped. Delay 3 at 17 ms gives 25; RTT 12 gives 18; with floor 10 the budget
    // is 18, and cap 12 makes it 12.
    const uint32_t tick = p.grace_interval_ms ? p.grace_interval_ms : 17;
    const uint32_t delay_ms = d < 1 ? 0 : tick * static_cast<uint32_t>(d);
    uint32_t half = delay_ms / 2;
    if (half < 20) half = 20;
    if (half > 80) half = 80;
    const uint32_t by_rtt = rtt * 3 / 2;
    const uint32_t least = static_cast<uint32_t>(floor) > by_rtt ? static_cast<uint32_t>(floor) : by_rtt;
    uint32_t budget = half < least ? half : least;
    if (budget > cap) budget = cap;
    if (!w.budget_logged) {
        w.budget_logged = 1;
        rbe::log("rbe: invent grace budget=%u ms (floor=%d rtt=%u rtt_raw=%u tick_ema=%u delay_ms=%u cap=%u) "
                 "slot=%d wire=%u\n",
                 budget, floor, rtt, raw, p.grace_interval_ms, delay_ms, cap, seat, wire);
    }
    // Once the budget runs out, the expiry is reported only once; later calls for this wire return
    // 0 without counting.
    if (now - w.begin_ms < budget) return 1;
    if (w.expired) return 0;
    w.expired = 1;
    // Only counting callers build the run. More than 14 expiries in a row turn grace off for 5
    // seconds.
    if (!counts) return 0;
    if (++p.grace_expiry_run > 14) {
        p.grace_expiry_run = 0;
        p.grace_off_until_ms = rnet_stamp(now + 5000);
        rbe::log("rbe: invent grace OFF 5s (remote input consistently later than %u ms)\n", budget);
    }
    return 0;
}

void rbe_wire_hole(int seat, uint32_t sim, uint32_t wire, const RnetSessionStats* stats, const char* reason) {
    RbePacingState& p = state();
    RnetSession* s = rbe::session();
    const uint32_t tip = stats ? stats->remote_tip : 0;
    // Reports only when the wire is below the remote tip.
    if (!s || wire >= tip) return;
    int64_t first_present = -1;
    uint32_t hole_end = tip;
    // The session holds at most a ring of rows: nothing further on is held.
    const uint32_t last = tip - wire > RNET_RING_ROWS ? wire + RNET_RING_ROWS : tip;
    for (uint32_t t = wire + 1; t <= last; ++t) {
        RnetRow row;
        if (rnet_get_remote_row(s, seat, t, &row)) {
            first_present = t;
            hole_end = t - 1;
            break;
        }
    }
    const int32_t d = rbe::delay();
    // The window is D+1 ticks ending at the tip, or 3 when D is below 2: tip 50 with D 4 gives a
    // low end of 46.
    const int64_t reach = d < 2 ? 3 : static_cast<int64_t>(d) + 1;
    int64_t low = static_cast<int64_t>(tip) - reach + 1;
    if (low < 0) low = 0;
    const uint32_t span = hole_end >= wire ? hole_end - wire + 1 : 1;
    const uint32_t now = rbe::now();
    // Logged at once when the wire or tip changes, otherwise at most once a second.
    if (!p.hole_ms || wire != p.hole_wire || tip != p.hole_tip || now - p.hole_ms >= 1000) {
        p.hole_ms = rnet_stamp(now);
        p.hole_wire = wire;
        p.hole_tip = tip;
        rbe::log("rbe: WIRE_HOLE slot=%d sim=%u need=%u tip=%u hole_end=%u hole_span=%u first_present=%d lead=%d "
                 "red_win_lo≈%u need_in_red_win=%d stall=%s (tip-window retransmit may no longer cover need)\n",
                 seat, sim, wire, tip, hole_end, span, static_cast<int>(first_present),
                 static_cast<int32_t>(tip - sim), static_cast<uint32_t>(low), wire >= low ? 1 : 0,
                 reason && *reason ? reason : "?");
    }
    rbe::set_stall("wire_hole");
}

// Returns 1 to wait or 0 to invent, with the reason set. The checks run in order: lockstep, boot,
// prediction cap, cushion, gap-1 grace, stale tip, and finally runway grace.
int rbe_gate_missing_row(int seat, uint32_t sim, uint32_t wire, const RnetSessionStats* stats, int32_t prediction,
                         const char** reason) {
    RbePacingState& p = state();
    const uint32_t now = rbe::now();
    const uint32_t tip = stats ? stats->remote_tip : 0;
    const int32_t lead = static_cast<int32_t>(tip - sim);

    // First sight of a wire counts one miss and marks it pending, so an invent can undo it.
    if (!p.miss_wire_valid || p.miss_wire != wire) {
        p.miss_wire = wire;
        p.miss_wire_valid = 1;
        ++p.misses;
        ++p.score_miss_need;
        p.miss_pending = 1;
        p.need_ms = rnet_stamp(now);
    }

    // Lockstep never invents; a hook may supply the stall name.
    if (rbe::lockstep()) {
        const char* name = g_RbeHooks.lockstep_name ? g_RbeHooks.lockstep_name(g_RbeHooks.context) : nullptr;
        return wait_hole(name && *name ? name : "lockstep_no_invent", seat, sim, wire, stats, reason);
    }

    const int32_t d = rbe::delay();
    const int64_t d2 = d > 2 ? d : 2;
    // No invent until the remote tip passes the larger of D and 2.
    if (static_cast<int64_t>(tip) <= d2) {
        if (!p.boot_tip_logged) {
            p.boot_tip_logged = 1;
            rbe::log("rbe: boot tip wait sim=%u wire=%u remote_tip=%u D=%d (no invent until peer past delay-prefix "
                     "— rematch dig asymmetry)\n",
                     sim, wire, tip, d);
        }
        return wait("boot_tip_wait", reason);
    }

    // A wire beyond tip plus the prediction limit freezes. The adaptive delay bump and log happen
    // only on entering the freeze; rbe_after_admit leaves it.
    if (static_cast<int64_t>(tip) + prediction < static_cast<int64_t>(wire)) {
        ++p.pcap_stalls;
        p.last_pcap_stall_ms = rnet_stamp(now);
        if (!p.frozen) {
            p.frozen = 1;
            ++p.freeze_enters;
            rbe::log("rbe: pcap FREEZE enter wire=%u remote=%u P=%d gap=%u D=%d\n", wire, tip, prediction, wire - tip,
                     d);
            rbe_adaptive_delay_bump(now);
        }
        rbe::offer_admit_stats(now);
        return wait("pcap_freeze", reason);
    }

    // An armed cushion waits unless an episode is busy.
    if (p.cushion_armed && !rbe::episode_busy())
        return wait_hole("cushion_rebuild", seat, sim, wire, stats, reason);

    // Marks when this wire first got this far; the stale timers below measure from it.
    if (!p.need_wire_valid || p.need_wire != wire) {
        p.need_wire = wire;
        p.need_wire_valid = 1;
        p.need_start_ms = rnet_stamp(now);
    }
    const uint32_t gap = tip < wire ? wire - tip : 0;
    const bool gap1 = rbe::gap1_invent_on();
    const uint32_t driver_rtt = rbe::driver_rtt();

    // At gap 1, the cap is either the flat cap (cut to 6 during a shrink period with a measured
    // RTT) or RTT/2+4 up to 20, and 4 without an RTT. The phase case needs lead ≥1 and a tip age
    // under 1.5 tip averages: age below 25.5 at 17 ms.
    if (gap1 && gap == 1) {
        int32_t cap = 0;
        bool phase = false;
        if (rbe::gap1_flat_cap(&cap)) {
            if (ahead(now, p.gap1_shrink_until_ms)) {
                if (driver_rtt > 3 && cap > 6) cap = 6;
            } else {
                p.gap1_shrink_until_ms = 0;
            }
        } else {
            const int32_t age = rbe_tip_age();
            const uint32_t ema = p.tip_ema_ms ? p.tip_ema_ms : 17;
            phase = lead >= 1 && age >= 0 && 2 * static_cast<uint64_t>(age) < 3 * static_cast<uint64_t>(ema);
            if (phase) {
                ++p.gap1_case_phase;
            } else {
                ++p.gap1_case_legacy;
            }
            cap = driver_rtt ? static_cast<int32_t>(driver_rtt / 2 + 4 < 20 ? driver_rtt / 2 + 4 : 20) : 4;
        }
        // A cap of 0 invents at once. This grace does not count toward turning grace off.
        if (cap > 0) {
            if (rbe_invent_grace(seat, wire, static_cast<uint32_t>(cap), false)) {
                const uint32_t before = p.gap1_graces;
                count_once(p.gap1_graces, p.gap1_grace_wire, p.gap1_grace_wire_valid, wire);
                if (p.gap1_graces != before) rbe::offer_admit_stats(now);
                return wait("gap1_grace", reason);
            }
            // With a measured RTT, every tenth expiry into invent shrinks the cap to 6 ms for one
            // second.
            if (driver_rtt > 3) {
                if (++p.gap1_expiries >= 10) {
                    p.gap1_expiries = 0;
                    p.gap1_shrink_until_ms = rnet_stamp(now + 1000);
                    rbe::log("rbe: gap1 invent grace SHRINK %ums for %ums (stall expired into invent repeatedly; "
                             "trusted RTT only)\n",
                             6u, 1000u);
                }
            } else {
                p.gap1_expiries = 0;
            }
        }
        return invent(phase ? "GAP1_PHASE" : "GAP1_LEGACY", sim, wire, tip, now, reason);
    }

    const uint32_t rtt = rbe_rtt_estimate(nullptr);
    // Without gap-1 invent, a seat whose tip leads sim waits 4×RTT, clamped to 150..400 ms from
    // need start, then invents: RTT 50 gives 200 ms.
    if (!gap1 && lead > 0) {
        uint32_t stale = 4 * rtt > 150 ? 4 * rtt : 150;
        if (stale > 400) stale = 400;
        if (now - p.need_start_ms < stale) {
            count_once(p.cushion_waits, p.cushion_wait_wire, p.cushion_wait_wire_valid, wire);
            if (gap == 1) {
                const uint32_t before = p.gap1_graces;
                count_once(p.gap1_graces, p.gap1_grace_wire, p.gap1_grace_wire_valid, wire);
                if (p.gap1_graces != before) rbe::offer_admit_stats(now);
            }
            return wait_hole("tip_stale_wait", seat, sim, wire, stats, reason);
        }
        return invent("TIP_STALE", sim, wire, tip, now, reason);
    }

    // A deeper gap waits at least the larger of RTT and 40 ms, then a counted 12 ms grace, then
    // invents.
    if (gap >= 2 && now - p.need_start_ms < (rtt > 40 ? rtt : 40)) return wait("depth_stale_wait", reason);
    if (rbe_invent_grace(seat, wire, 12, true)) return wait_hole("runway_grace", seat, sim, wire, stats, reason);
    return invent("RUNWAY_EMPTY", sim, wire, tip, now, reason);
}

void rbe_after_admit(bool invented) {
    RbePacingState& p = state();
    const uint32_t now = rbe::now();
    // Admitting a tick clears the stall and ends any freeze.
    p.stall[0] = 0;
    if (p.frozen) {
        p.frozen = 0;
        rbe::log("rbe: pcap FREEZE exit (remote caught up / invent ok) D=%d enters=%u\n", rbe::delay(),
                 p.freeze_enters);
    }
    if (invented) rbe::offer_admit_stats(now);
    RnetSession* s = rbe::session();
    if (s && rbe::cross_os_diag_on()) {
        RnetSessionStats stats;
        rnet_session_stats(s, &stats);
        rbe::offer_cross_os(now, stats.session_tick, &stats);
    }
}
