// The pacing layer's record and settings, the consumption mode (which wire
// tick a simulation tick plays), the committed input delay D with its floor,
// and the two ways the host proposes a new D to the session: the automatic
// delay from arrival statistics and the adaptive bump after repeated pcap
// freezes.

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/rbe_pacing_internal.h"
#include "netplay/rnet_session.h"
#include "oslayer/rnet_udp.h"

// The layer's one record, shared with the other pacing files; rbe_pacing_reset zeroes it at the
// driver's start and stop.
RbePacingState g_RbePacing;
// The driver's hooks, copied in by rbe_pacing_reset. Every reader below checks a hook for null
// before use and falls back to 0, null or false.
RbPacingHooks g_RbeHooks;

namespace {

// The settings, each read once for the life of the process.
struct PacingSettings {
    // Each setting pairs a value with a `_read` flag. The flag is set on first use, so the
    // environment is read once. rbe_pacing_forget_settings zeroes the whole struct to force a
    // fresh read.
    bool zero_delay_read, zero_delay;
    bool adapt_read, adapt;
    bool auto_read, auto_on;
    bool floor_read;
    int32_t floor;
    bool gap1_read, gap1;
    bool gap1_cap_read, gap1_cap_set;
    int32_t gap1_cap;
    bool timesync_read, timesync;
    bool cross_read, cross;
};

PacingSettings g_RbeSettings;

// The value of an "RBE_" setting, else of its "DEZ_" twin; null when both
// are unset or empty.
const char* env_value(const char* name, const char* twin) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
    char other[96];
    if (!twin) {
        std::snprintf(other, sizeof other, "DEZ_%s", name + 4);
        twin = other;
    }
    v = std::getenv(twin);
    return v && *v ? v : nullptr;
}

// A decimal integer; a value with no digits reads as 0.
int32_t env_int(const char* value) {
    // strtol stops at the first non-digit, so "12x" reads as 12 and "abc" as 0. The clamps matter
    // where long is wider than 32 bits.
    long v = std::strtol(value, nullptr, 10);
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A switch that is on unless its value reads as 0.
bool on_unless_zero(const char* name) {
    // An unset variable leaves the switch on. Any value that reads as 0, including one with no
    // digits, turns it off.
    const char* v = env_value(name, nullptr);
    return !v || env_int(v) != 0;
}

}  // namespace

namespace rbe {

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

// Unlike the on_unless_zero switches, this mode is off when unset. REAL-DELAY is the default, and
// a non-zero value selects ZERO-DELAY.
bool zero_delay() {
    PacingSettings& s = g_RbeSettings;
    if (!s.zero_delay_read) {
        s.zero_delay_read = true;
        const char* v = env_value("RBE_RB_ZERO_DELAY", nullptr);
        s.zero_delay = v && env_int(v) != 0;
        if (s.zero_delay) {
            log("rbe: consumption ZERO-DELAY (legacy: guest tick T plays wire T+D sampled the same admit — no "
                "cushion, permanent pred_depth 1)\n");
        } else {
            log("rbe: consumption REAL-DELAY (§44: guest tick T plays wire T; local sample stored at T+D — D is a "
                "real cushion; RBE_RB_ZERO_DELAY=1 restores legacy)\n");
        }
    }
    return s.zero_delay;
}

bool adapt_delay_on() {
    PacingSettings& s = g_RbeSettings;
    if (!s.adapt_read) {
        s.adapt_read = true;
        s.adapt = on_unless_zero("RBE_RB_ADAPT_DELAY");
    }
    return s.adapt;
}

bool auto_delay_on() {
    PacingSettings& s = g_RbeSettings;
    if (!s.auto_read) {
        s.auto_read = true;
        s.auto_on = on_unless_zero("RBE_RB_AUTO_DELAY");
        if (s.auto_on)
            log("rbe: auto delay ON (§57: D provisioned from arrival misses/lateness, host-proposed; "
                "RBE_RB_AUTO_DELAY=0 off)\n");
    }
    return s.auto_on;
}

int32_t invent_grace_floor() {
    PacingSettings& s = g_RbeSettings;
    if (!s.floor_read) {
        s.floor_read = true;
        const char* v = env_value("RBE_RB_INVENT_GRACE_MS", nullptr);
        // The default is 8 ms when unset; a set value is kept within 0..200 ms.
        s.floor = v ? clamp(env_int(v), 0, 200) : 8;
        log("rbe: invent grace floor=%d ms (minimum stall before hold-last invent; RBE_RB_INVENT_GRACE_MS — actual "
            "per-stall budget scales up from measured/synth RTT, see 'rb invent grace budget' lines; gap=1 uses a "
            "short cap, see §23)\n",
            s.floor);
    }
    return s.floor;
}

bool gap1_invent_on() {
    PacingSettings& s = g_RbeSettings;
    if (!s.gap1_read) {
        s.gap1_read = true;
        s.gap1 = on_unless_zero("RBE_RB_GAP1_INVENT");
        log("rbe: gap1 invent %s (short grace then invent while remote_lead healthy%s)\n", s.gap1 ? "ON" : "OFF",
            s.gap1 ? "" : "; RBE_RB_GAP1_INVENT=0");
    }
    return s.gap1;
}

// The flag says whether RBE_RB_GAP1_GRACE_MS was present at all; a present value is kept within
// 0..40. `*cap` is written even when no cap is set, and is then 0.
bool gap1_flat_cap(int32_t* cap) {
    PacingSettings& s = g_RbeSettings;
    if (!s.gap1_cap_read) {
        s.gap1_cap_read = true;
        const char* v = env_value("RBE_RB_GAP1_GRACE_MS", nullptr);
        s.gap1_cap_set = v != nullptr;
        s.gap1_cap = v ? clamp(env_int(v), 0, 40) : 0;
        if (s.gap1_cap_set) {
            log("rbe: gap1 invent grace cap=%d ms (RBE_RB_GAP1_GRACE_MS override; §28 adaptive split disabled)\n",
                s.gap1_cap);
        } else {
            log("rbe: gap1 invent grace: adaptive §28 split (healthy/advancing tip waits a few ms; stale tip invents "
                "now; RBE_RB_GAP1_GRACE_MS forces a flat cap)\n");
        }
    }
    if (cap) *cap = s.gap1_cap;
    return s.gap1_cap_set;
}

bool timesync_setting_on() {
    PacingSettings& s = g_RbeSettings;
    if (!s.timesync_read) {
        s.timesync_read = true;
        s.timesync = on_unless_zero("RBE_RB_TIMESYNC");
    }
    return s.timesync;
}

bool cross_os_diag_on() {
    PacingSettings& s = g_RbeSettings;
    if (!s.cross_read) {
        s.cross_read = true;
        const char* v = env_value("RBE_CROSS_OS_PACING_DIAG", "DEZ_NETPLAY_CROSS_OS_PACING_DIAG");
        // Only the exact text "1" turns the diagnostics on; "2" or "yes" leave them off.
        s.cross = v && std::strcmp(v, "1") == 0;
    }
    return s.cross;
}

// The process clock is cut to 32 bits, so it wraps. Callers compare times by unsigned difference,
// as within does.
uint32_t now() {
    if (g_RbeHooks.now_ms) return g_RbeHooks.now_ms(g_RbeHooks.context);
    return static_cast<uint32_t>(rnet_clock_ms());
}

int32_t delay() { return g_RbeHooks.delay ? static_cast<int32_t>(*g_RbeHooks.delay) : 0; }

int32_t prediction() { return g_RbeHooks.prediction ? *g_RbeHooks.prediction : 0; }

// Without a seat hook this reads 0, the host seat, so the host-only delay proposals still run.
uint32_t seat() { return g_RbeHooks.seat ? *g_RbeHooks.seat : 0; }

RnetSession* session() { return g_RbeHooks.session ? *g_RbeHooks.session : nullptr; }

bool episode_busy() { return g_RbeHooks.episode_busy && g_RbeHooks.episode_busy(g_RbeHooks.context); }

bool tip_hold() { return g_RbeHooks.tip_hold && g_RbeHooks.tip_hold(g_RbeHooks.context); }

bool lockstep() { return g_RbeHooks.lockstep && g_RbeHooks.lockstep(g_RbeHooks.context); }

uint32_t driver_rtt() { return g_RbeHooks.rtt ? g_RbeHooks.rtt(g_RbeHooks.context) : 0; }

void set_stall(const char* text) {
    std::snprintf(g_RbePacing.stall, sizeof g_RbePacing.stall, "%s", text ? text : "");
}

}  // namespace rbe

void rbe_pacing_reset(const RbPacingHooks* hooks) {
    // Only the record and the hooks are cleared; settings already read survive a reset.
    std::memset(&g_RbePacing, 0, sizeof g_RbePacing);
    if (hooks) {
        g_RbeHooks = *hooks;
    } else {
        std::memset(&g_RbeHooks, 0, sizeof g_RbeHooks);
    }
}

RbePacingState* rbe_pacing_state() { return &g_RbePacing; }

const RbPacingHooks* rbe_pacing_hooks() { return &g_RbeHooks; }

void rbe_pacing_forget_settings() { std::memset(&g_RbeSettings, 0, sizeof g_RbeSettings); }

int rbe_real_delay() { return rbe::zero_delay() ? 0 : 1; }

// In REAL-DELAY the wire tick is the simulation tick itself. In ZERO-DELAY it is tick + D, with D
// held to 0..255. For example, tick 100 with D = 6 gives wire tick 106.
uint32_t rbe_wire_tick(uint32_t tick) {
    if (rbe_real_delay()) return tick;
    int32_t d = rbe::delay();
    if (d < 0) d = 0;
    if (d > 255) d = 255;
    return tick + static_cast<uint32_t>(d);
}

// Adopts the session's delay as D. A session value of 2..4 is raised to 5, but only while the
// driver is engaged in REAL-DELAY mode. A value below 2 is ignored and the current D is kept. For
// example, a session D of 3 commits 5; a session D of 1 changes nothing.
void rbe_commit_delay() {
    RnetSession* s = rbe::session();
    if (!s || !g_RbeHooks.delay) return;
    const uint32_t seen = rnet_input_delay(s);
    uint32_t a = seen;
    const bool engaged = g_RbeHooks.engaged && *g_RbeHooks.engaged;
    if (a >= 2 && a <= 4 && engaged && rbe_real_delay()) {
        a = 5;
        if (!g_RbePacing.floor_logged) {
            g_RbePacing.floor_logged = 1;
            rbe::log("rbe: delay floor %u → %u (rollback min D; lobby seed was undersized)\n", seen, a);
        }
    }
    if (a < 2) return;
    if (a != *g_RbeHooks.delay) {
        rbe::log("rbe: delay committed %d → %u (session)\n", static_cast<int>(*g_RbeHooks.delay), a);
        *g_RbeHooks.delay = a;
    }
}

// Closes a pending miss by adding its lateness, now minus need_ms, to the window. Values of 2000
// ms or more are dropped, which also drops a wrapped difference when need_ms lies after now. Each
// arrival also clears the run of gap-1 grace expiries.
void rbe_note_arrival() {
    RbePacingState& p = g_RbePacing;
    if (p.miss_pending) {
        const uint32_t late = rbe::now() - p.need_ms;
        if (late < 2000) {
            p.late_sum += late;
            if (late > p.late_max) p.late_max = late;
            ++p.late_count;
        }
        p.miss_pending = 0;
    }
    p.gap1_expiries = 0;
}

void rbe_auto_delay(uint32_t now) {
    RbePacingState& p = g_RbePacing;
    RnetSession* s = rbe::session();
    if (!rbe::auto_delay_on() || !s || !rbe_real_delay()) return;
    // The first call only opens the window. Later calls act once per 5 s, snapshot the window's
    // counters and zero them for the next window.
    if (!p.window_ms) {
        p.window_ms = rnet_stamp(now);
        return;
    }
    if (now - p.window_ms < 5000) return;
    p.window_ms = rnet_stamp(now);
    const uint32_t ticks = p.ticks_sampled;
    const int64_t lead_sum = p.lead_sum;
    const uint32_t misses = p.misses, late_sum = p.late_sum, late_count = p.late_count, late_max = p.late_max;
    p.ticks_sampled = 0;
    p.lead_sum = 0;
    p.misses = 0;
    p.late_sum = p.late_count = p.late_max = 0;
    // A window with fewer than 120 sampled ticks proposes nothing and breaks any streak of equal
    // proposals.
    if (ticks < 120) {
        p.streak = 0;
        return;
    }

    const int32_t d = rbe::delay();
    // Transit is estimated in sixteenths of a tick as D minus the average lead minus 1, held to
    // 0..192 and smoothed with weight 1/8. For example, D = 6 with lead_sum 360 over 120 ticks
    // (average 3) gives 96 − 48 − 16 = 32, which is 2 ticks.
    int64_t t = 16 * static_cast<int64_t>(d) - (16 * lead_sum) / ticks - 16;
    if (t < 0) t = 0;
    if (t > 192) t = 192;
    p.transit_est = p.transit_valid ? static_cast<uint32_t>((t + 7 * static_cast<int64_t>(p.transit_est)) / 8)
                                    : static_cast<uint32_t>(t);
    p.transit_valid = 1;
    // Every seat keeps the transit estimate, but only the host (seat 0) goes on to propose a D.
    if (rbe::seat() != 0) return;

    const uint32_t per_mille = static_cast<uint32_t>(static_cast<uint64_t>(misses) * 1000 / ticks);
    const double lead_avg = static_cast<double>(lead_sum) / ticks;
    const uint32_t late_avg = late_count ? late_sum / late_count : 0;
    int32_t proposal = d;
    // At most 20 misses per thousand ticks: D drops by 1, but only when there were no misses and
    // the average lead is at least 3. Above that rate, D rises by the average lateness in tick
    // intervals, rounded up and held to 1..2. For example, 20 ms late with a 17 ms tick gives
    // (20+16)/17 = 2. Misses without any late samples leave D unchanged.
    if (per_mille <= 20) {
        if (per_mille == 0 && lead_avg >= 3.0) proposal = d - 1;
    } else if (late_count) {
        const uint32_t interval = p.tick_ema_ms ? p.tick_ema_ms : 17;
        uint32_t step = (late_avg + interval - 1) / interval;
        if (step < 1) step = 1;
        if (step > 2) step = 2;
        proposal = d + static_cast<int32_t>(step);
    }
    // The proposal is held to 5..16, or 6..16 when pacing_word is non-zero. A D below the floor
    // therefore yields a raise.
    const int32_t lowest = g_RbeHooks.pacing_word ? 6 : 5;
    if (proposal < lowest) proposal = lowest;
    if (proposal > 16) proposal = 16;
    if (proposal == d) {
        p.streak = 0;
        p.last_proposal = proposal;
        return;
    }
    // A streak counts consecutive windows with the same proposal. A decrease needs 3 windows (15
    // s). A raise needs 1, or 2 once any change has been made.
    p.streak = proposal == p.last_proposal ? p.streak + 1 : 1;
    p.last_proposal = proposal;
    const bool decrease = proposal < d;
    const uint32_t needed = decrease ? 3 : p.last_change_ms ? 2 : 1;
    if (p.streak < needed) return;
    // Any change waits 30 s after the last one. A decrease also waits 30 s after a pcap stall. If
    // the session refuses the request, the streak is kept and the next window retries.
    if (rbe::within(now, p.last_change_ms, 30000)) return;
    if (decrease && rbe::within(now, p.last_pcap_stall_ms, 30000)) return;
    if (!rnet_request_delay(s, proposal)) return;
    p.last_change_ms = rnet_stamp(now);
    p.streak = 0;
    rbe::log("rbe: auto delay %d → %d (arrival: miss=%u/%u (%u‰) late avg=%ums max=%ums n=%u lead_avg=%.2f "
             "transit_est=%.2f ticks)\n",
             d, proposal, misses, ticks, per_mille, late_avg, late_max, late_count, lead_avg, p.transit_est / 16.0);
}

void rbe_adaptive_delay_bump(uint32_t now) {
    RbePacingState& p = g_RbePacing;
    RnetSession* s = rbe::session();
    if (!rbe::adapt_delay_on() || !s || rbe::seat() != 0) return;
    // Freezes are counted in a 5 s window opened by the first freeze. A freeze after the window
    // has lapsed starts a new window with a count of 1.
    if (!p.bump_window_ms || now - p.bump_window_ms >= 5000) {
        p.bump_window_ms = rnet_stamp(now);
        p.bump_freezes = 1;
    } else {
        ++p.bump_freezes;
    }
    // The third freeze in one window asks for D + 1, with at least 10 s between bumps and only
    // while D is 15 or less. If the request fails, the count is kept, so the next freeze retries.
    if (p.bump_freezes < 3) return;
    if (rbe::within(now, p.last_bump_ms, 10000)) return;
    const int32_t d = rbe::delay();
    if (d > 15) return;
    const int32_t wanted = d + 1 > 16 ? 16 : d + 1;
    if (!rnet_request_delay(s, wanted)) return;
    p.bump_freezes = 0;
    p.bump_window_ms = 0;
    p.last_bump_ms = rnet_stamp(now);
    rbe::log("rbe: adaptive delay bump %d → %d (pcap freezes in window; P stays %d)\n", d, wanted,
             rbe::prediction());
}
