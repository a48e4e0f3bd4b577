// The rollback driver's record, its settings, its start and stop, its log and
// its small queries.

#include "netplay/rnet_rb.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

// Size of a settings variable name buffer with its terminator. setting_value copies a whole buffer
// of this size into `variable`, so every name field passed there must hold at least this many
// bytes.
constexpr uint32_t kSettingMax = RB_SETTING_NAME_MAX + 1;

// The value of a setting: "PREFIX_NAME" when the prefix is given and that
// variable is set, else "RNET_RB_NAME".  The variable tried last goes to
// `variable`.  Null when unset or empty.
const char* setting_value(const RbDriver* d, const char* name, char* variable) {
    char tried[kSettingMax];
    const char* prefix = d->config.settings_prefix;
    // The prefixed variable wins only when it is set and non-empty. With prefix "GAME" and name
    // "PREDICTION", GAME_PREDICTION is tried first, then RNET_RB_PREDICTION.
    if (prefix && *prefix) {
        std::snprintf(tried, sizeof tried, "%s_%s", prefix, name);
        const char* v = std::getenv(tried);
        if (v && *v) {
            if (variable) std::memcpy(variable, tried, sizeof tried);
            return v;
        }
    }
    // `variable` gets the RNET_RB_ name even when that variable is unset, so a log line can name
    // the variable a user would set.
    std::snprintf(tried, sizeof tried, "RNET_RB_%s", name);
    if (variable) std::memcpy(variable, tried, sizeof tried);
    const char* v = std::getenv(tried);
    return v && *v ? v : nullptr;
}

// A decimal integer consumed whole within lo..hi, else the default.
int64_t setting_int(const RbDriver* d, const char* name, int64_t fallback, int64_t lo, int64_t hi,
                    char* variable = nullptr) {
    const char* v = setting_value(d, name, variable);
    if (!v) return fallback;
    // errno is cleared first so a stale value cannot reject a good number; strtoll sets it on
    // overflow. Trailing text ("12ms"), no digits, or a value outside lo..hi all give the
    // fallback; for example "40" for PREDICTION (1..32) gives the configured value.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    if (errno || end == v || *end != 0 || n < lo || n > hi) return fallback;
    return n;
}

// FORCE_FORK and FORCE_MISPREDICT: a plain integer conversion, negative as 0.
int32_t setting_count(const RbDriver* d, const char* name) {
    const char* v = setting_value(d, name, nullptr);
    if (!v) return 0;
    // atoi takes a leading number and ignores the rest: "3x" gives 3, and non-numeric text gives
    // 0, which leaves the feature off.
    const int n = std::atoi(v);
    return n < 0 ? 0 : n;
}

void read_settings(RbDriver* d) {
    RbSettings& s = d->settings;
    const RbDriverConfig& c = d->config;
    // The default prediction window is the input delay plus 4, clamped to 6..16. Delay 3 gives 7,
    // delay 14 gives 16, and no input delay pointer gives 6.
    int32_t derived = 6;
    if (c.input_delay) {
        derived = static_cast<int32_t>(rb_delay(d)) + 4;
        if (derived < 6) derived = 6;
        if (derived > 16) derived = 16;
    }
    // A configured prediction is used only when it is at least 2; the environment value, within
    // 1..32, overrides either.
    const int32_t configured = c.prediction && *c.prediction >= 2 ? *c.prediction : derived;
    s.prediction = static_cast<int32_t>(setting_int(d, "PREDICTION", configured, 1, 32));
    s.snap_interval = static_cast<uint32_t>(setting_int(d, "SNAP_INTERVAL", 1, 1, 16));
    s.episode_timeout_ms = static_cast<uint32_t>(setting_int(d, "EPISODE_TIMEOUT_MS", 2000, 100, 30000));
    s.lockstep_ticks = static_cast<uint32_t>(setting_int(d, "LOCKSTEP_TICKS", 60, 0, 600));
    // Any LOCKSTEP value not starting with '0' pins lockstep. A seat at or past the seat count is
    // an observer and is pinned too, with "observer" replacing the variable name so the log shows
    // why.
    const char* lockstep = setting_value(d, "LOCKSTEP", s.lockstep_name);
    if (lockstep && lockstep[0] != '0') {
        s.lockstep_pinned = 1;
    } else if (d->seat >= static_cast<uint32_t>(d->seats)) {
        s.lockstep_pinned = 1;
        std::snprintf(s.lockstep_name, sizeof s.lockstep_name, "observer");
    }
    if (s.lockstep_pinned) rb_log(d, "rbe: LOCKSTEP pinned on — remote input is never predicted (%s)\n", s.lockstep_name);
    s.force_fork = setting_count(d, "FORCE_FORK");
    if (s.force_fork > 0) rb_log(d, "rbe: FORCE FORK every %d baseline exchange (validation only)\n", s.force_fork);
    s.force_mispredict = setting_count(d, "FORCE_MISPREDICT");
    if (s.force_mispredict > 0)
        rb_log(d, "rbe: FORCE MISPREDICT every %d remote row (validation only)\n", s.force_mispredict);
    // Forced and allowed switches take only 0 or 1; any other text falls back to 0.
    s.force_boot_fork = static_cast<uint8_t>(setting_int(d, "FORCE_BOOT_FORK", 0, 0, 1));
    s.force_mod_mismatch = static_cast<uint8_t>(setting_int(d, "FORCE_MOD_MISMATCH", 0, 0, 1));
    if (const char* text = setting_value(d, "FORCE_MODSET", nullptr)) {
        // A text past the mod set's length is not taken, as a setting out
        // of its range is not: a cut one is no text anyone gave.
        if (std::strlen(text) < sizeof s.force_modset) {
            s.force_modset_have = 1;
            std::snprintf(s.force_modset, sizeof s.force_modset, "%s", text);
        } else {
            rb_log(d, "rbe: FORCE_MODSET not taken: longer than %d characters\n", RNET_MODSET_TEXT_MAX);
        }
    }
    // The variable names are kept so later refusal messages can tell the user which variable
    // allows the mismatch.
    s.allow_boot_fork = static_cast<uint8_t>(setting_int(d, "ALLOW_BOOT_FORK", 0, 0, 1, s.allow_boot_fork_name));
    s.allow_mod_mismatch =
        static_cast<uint8_t>(setting_int(d, "ALLOW_MOD_MISMATCH", 0, 0, 1, s.allow_mod_mismatch_name));
    // The runway feeds the core settings built in rnet_rb_start.
    s.tip_runway = static_cast<uint32_t>(setting_int(d, "TIP_RUNWAY", 12, 0, 32));
}

// The first required host callback that is missing, or null.
const char* missing_callback(const RbHostCallbacks& h, bool incremental) {
    // Checks run in a fixed order and the first missing callback is named. run_tick is not
    // required when replay is incremental.
    if (!h.snap_save) return "snap_save";
    if (!h.snap_load) return "snap_load";
    if (!h.snap_has) return "snap_has";
    if (!h.snap_oldest) return "snap_oldest";
    if (!h.snap_drop_after) return "snap_drop_after";
    if (!h.publish) return "publish";
    if (!h.run_tick && !incremental) return "run_tick (required by RNET_RB_REPLAY_INLINE)";
    if (!h.resim_begin) return "resim_begin";
    if (!h.resim_end) return "resim_end";
    if (!h.digest_master) return "digest_master";
    if (!h.digest_parts) return "digest_parts";
    if (!h.decode_sample) return "decode_sample";
    if (!h.neutral_row) return "neutral_row";
    if (!h.request_return_to_lobby) return "request_return_to_lobby";
    if (!h.now_ms) return "now_ms";
    return nullptr;
}

// The record cleared for a start, keeping the identities and the mod set.
void clear_for_start(RbDriver* d) {
    // Identities and the mod set come from rnet_rb_set_hashes and rnet_rb_set_modset before a
    // start, so they are saved across the memset and put back.
    const uint32_t build = d->build_id, config = d->config_id;
    const RbModsetHook check = d->modset_check, apply = d->modset_apply;
    const uint8_t have = d->modset_have;
    char text[sizeof d->modset_text];
    std::memcpy(text, d->modset_text, sizeof text);
    std::memset(d, 0, sizeof *d);
    d->build_id = build;
    d->config_id = config;
    d->modset_check = check;
    d->modset_apply = apply;
    d->modset_have = have;
    std::memcpy(d->modset_text, text, sizeof text);
    // -1 marks "no seat", because 0 is a real seat; a zeroed record would name seat 0.
    d->forced_seat = -1;
    d->replay_fail_seat = -1;
    for (RbOwed& o : d->owed) o.seat = -1;
}

}  // namespace

// ---- Helpers ------------------------------------------------------------------

void rb_log(const RbDriver* d, const char* format, ...) {
    // Text past the buffer is cut by vsnprintf. A message not starting with "rbe: " gets "NAME: "
    // in front, using log_name or "rnet_rb". For example, "RB start…" becomes "game: RB start…".
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char line[4096];
    const char* out = text;
    if (std::strncmp(text, "rbe: ", 5) != 0) {
        const char* name = d && d->config.log_name ? d->config.log_name : "rnet_rb";
        int used = std::snprintf(line, sizeof line, "%s: ", name);
        // The prefix length is clamped so room and the copy stay inside `line` even if snprintf
        // failed or truncated.
        if (used < 0) used = 0;
        if (used > static_cast<int>(sizeof line) - 1) used = sizeof line - 1;
        const size_t room = sizeof line - 1 - used;
        const size_t length = std::strlen(text) < room ? std::strlen(text) : room;
        std::memcpy(line + used, text, length);
        line[used + length] = 0;
        out = line;
    }
    // A host log callback takes the line instead of stderr; it then receives the prefixed text.
    if (d && d->callbacks.log_line) {
        d->callbacks.log_line(d->callbacks.context, out);
        return;
    }
    std::fputs(out, stderr);
    std::fflush(stderr);
}

const char* rb_stage_name(uint32_t stage) {
    switch (stage) {
    case RB_STAGE_IDLE: return "idle";
    case RB_STAGE_SEALING: return "sealing";
    case RB_STAGE_REPLAYING: return "replaying";
    case RB_STAGE_VERIFYING: return "verifying";
    case RB_STAGE_TIPHOLD: return "tiphold";
    default: return "?";
    }
}

// The session is read through the configured pointer on every call, so it follows whatever session
// that variable holds now, and null when it holds none.
RnetSession* rb_session(const RbDriver* d) { return d && d->config.session ? *d->config.session : nullptr; }

uint32_t rb_now(const RbDriver* d) {
    return d && d->callbacks.now_ms ? d->callbacks.now_ms(d->callbacks.context) : 0;
}

// With no configured delay the delay is 2; a negative one reads as 0.
uint32_t rb_delay(const RbDriver* d) {
    if (!d || !d->config.input_delay) return 2;
    const int32_t v = static_cast<int32_t>(*d->config.input_delay);
    return v < 0 ? 0 : static_cast<uint32_t>(v);
}

// Seats are clamped to 1..8, and a seat mask of 0 means every seat. The own seat is then removed:
// 3 seats, seat 1, no mask gives 0b111 then 0b101.
uint32_t rb_peer_mask(const RbDriver* d) {
    if (!d) return 0;
    int32_t n = d->seats;
    if (n < 1) n = 1;
    if (n > 8) n = 8;
    const uint32_t all = (1u << n) - 1;
    uint32_t mask = d->config.seat_mask ? d->config.seat_mask & all : all;
    if (d->seat < static_cast<uint32_t>(n)) mask &= ~(1u << d->seat);
    return mask;
}

// A message counts only when its sender's seat is a peer of this match.
uint32_t rb_sender_bit(const RbDriver* d, int sender) {
    // The range check comes before the shift, so a bad sender index cannot shift past 31.
    if (sender < 0 || sender > 7) return 0;
    return rb_peer_mask(d) & (1u << sender);
}

bool rb_lockstep_active(const RbDriver* d) {
    // Lockstep holds while pinned, or until the simulated tick reaches lockstep_end; a
    // lockstep_end of 0 means no timed lockstep.
    return d && (d->settings.lockstep_pinned || (d->lockstep_end != 0 && d->lockstep_end > d->sim));
}

int rb_hook_hold(RbDriver* d, uint32_t tick, uint32_t, const char** name) {
    const char* reason = nullptr;
    // Precedence is mod set wait, then the boot digest check on tick 1 only, then a refusal. The
    // first reason found is reported through `name` and makes the result 1.
    if (d->modset_have && !d->modset_resolved && d->stage == RB_STAGE_IDLE) {
        reason = "modset_wait";
    } else if (tick == 1 && d->stage == RB_STAGE_IDLE && rb_boot_digest_check(d)) {
        reason = "boot_digest_wait";
    } else if (d->refusal) {
        reason = "refused";
    }
    if (name) *name = reason;
    return reason ? 1 : 0;
}

// ---- Life cycle ---------------------------------------------------------------

RbDriver* rnet_rb_create() {
    // calloc leaves every field zero except the -1 seat sentinels set below, matching what
    // clear_for_start leaves.
    auto* d = static_cast<RbDriver*>(std::calloc(1, sizeof(RbDriver)));
    if (!d) return nullptr;
    d->forced_seat = -1;
    d->replay_fail_seat = -1;
    for (RbOwed& o : d->owed) o.seat = -1;
    return d;
}

void rnet_rb_destroy(RbDriver* d) {
    if (!d) return;
    // Stopping first closes an open resimulation with the host and resets pacing before the memory
    // goes.
    rnet_rb_stop(d);
    std::free(d);
}

void rnet_rb_set_hashes(RbDriver* d, uint32_t build_id, uint32_t config_id) {
    if (!d) return;
    d->build_id = build_id;
    d->config_id = config_id;
}

void rnet_rb_set_modset(RbDriver* d, const char* text, RbModsetHook check, RbModsetHook apply) {
    if (!d) return;
    // A null text means no mod set. An empty string still counts as one, and the text is cut to
    // the field's size.
    d->modset_have = text != nullptr;
    std::snprintf(d->modset_text, sizeof d->modset_text, "%s", text ? text : "");
    d->modset_check = check;
    d->modset_apply = apply;
}

int rnet_rb_start(RbDriver* d, const RbDriverConfig* config, const RbHostCallbacks* callbacks) {
    if (!d) return 0;
    rnet_rb_stop(d);
    clear_for_start(d);
    if (!config || !callbacks) {
        // No config or host means no log callback or name, so the message goes straight to stderr.
        std::fprintf(stderr, "rnet_rb: driver start with no %s — refused\n", config ? "host" : "config");
        std::fflush(stderr);
        return 0;
    }
    d->config = *config;
    d->callbacks = *callbacks;
    if (const char* missing = missing_callback(d->callbacks, config->replay_shape == RB_REPLAY_INCREMENTAL)) {
        rb_log(d,
               "RB start refused — host callback %s is missing. A driver with a hole in its host would run a "
               "rollback path that cannot work, with no error.\n",
               missing);
        // The host table is cleared, so later logging falls back to stderr and rnet_rb_stop calls
        // no host hook.
        std::memset(&d->callbacks, 0, sizeof d->callbacks);
        return 0;
    }
    if (!config->session) {
        rb_log(d, "RB start with no session binding — cfg.session is NULL, so there is no wire to run an episode "
                  "over.\n");
        return 0;
    }

    // A seat pointer value up to 8 is taken, otherwise seat 0. A seat at or past the seat count is
    // treated as an observer by read_settings.
    d->seat = config->seat && *config->seat <= 8 ? *config->seat : 0;
    int32_t seats = config->seats ? *config->seats : 2;
    d->seats = seats < 1 ? 1 : seats > 8 ? 8 : seats;
    d->delay_fallback = 2;
    // Settings are read after seat and seats are set, because the observer check and the derived
    // prediction use them.
    read_settings(d);

    const uint32_t runway = d->settings.tip_runway;
    // The seventh value is the runway raised to at least 16: runway 12 gives 16, and 20 gives 20.
    const RbCoreSettings core_settings{d->seat,     rb_delay(d),       0, static_cast<uint32_t>(d->seats),
                                       runway,      0,                 runway > 16 ? runway : 16,
                                       config->seat_mask};
    const RbCoreHooks core_hooks = rb_core_hooks(d);
    d->core = rbe_episode_create(&core_settings, &core_hooks);
    if (!d->core) {
        rb_log(d, "RB start refused — rollback session rejected slot=%u slots=%u\n", d->seat,
               static_cast<uint32_t>(d->seats));
        return 0;
    }

    // Each seat's history starts with its neutral row at tick 0, present and not predicted. It is
    // stored both as the neutral fill and as tick 0's entry, so the first tick has a base row for
    // every seat.
    rbe_history_init(&d->history, static_cast<uint32_t>(d->seats));
    for (RbDigestChain& chain : d->chains) rbe_chain_clear(&chain);
    for (int s = 0; s < d->seats; ++s) {
        RbRow row{};
        d->callbacks.neutral_row(d->callbacks.context, s, &row);
        row.tick = 0;
        row.predicted = 0;
        row.present = 1;
        rbe_history_set_neutral(&d->history, s, &row);
        rbe_history_put(&d->history, s, &row);
    }

    const RbPacingHooks pacing = rb_pacing_hooks(d);
    rbe_pacing_reset(&pacing);
    d->pacing_active = 1;

    // Exactly one peer bit narrows the session's filter to that seat: peers 0b100 give 2, while
    // 0b101 gives -1, no filter. The nonzero test keeps ctz away from 0.
    if (RnetSession* session = rb_session(d)) {
        const uint32_t peers = rb_peer_mask(d);
        int filter = -1;
        if (peers && (peers & (peers - 1)) == 0) filter = __builtin_ctz(peers);
        rnet_set_peer_filter(session, filter);
    }

    d->started = 1;
    d->sim = 0;
    d->stage = RB_STAGE_IDLE;
    const uint32_t interval = d->settings.snap_interval;
    // The reach is the snapshot interval times depth; interval 1 and depth 8 reach 8 ticks back.
    rb_log(d,
           "ROLLBACK start slot=%d slots=%d D=%d P=%d snap_interval=%u snap_depth=%u (reach %u ticks) "
           "tip_runway=%u\n",
           static_cast<int>(d->seat), d->seats, static_cast<int>(rb_delay(d)), d->settings.prediction, interval,
           config->snap_depth, interval * config->snap_depth, runway);
    if (config->replay_shape == RB_REPLAY_INCREMENTAL)
        rb_log(d, "RB replay shape: incremental (one replayed tick per host iteration)\n");
    return 1;
}

// The call may be repeated: an open resimulation is closed with the host before the core is freed.
// Pacing is reset only after a start, and the history, chains and episode count are left as they
// are.
void rnet_rb_stop(RbDriver* d) {
    if (!d) return;
    if (d->resim_open && d->callbacks.resim_end) d->callbacks.resim_end(d->callbacks.context);
    rbe_episode_free(d->core);
    d->core = nullptr;
    if (d->started) rbe_pacing_reset(nullptr);
    d->started = 0;
    d->sim = 0;
    d->stage = RB_STAGE_IDLE;
    d->resim_open = 0;
    d->admitted = 0;
    d->post_mask = 0;
    d->committed_mask = 0;
    d->fork.flag = 0;
    d->forks = 0;
    d->divergence_mask = 0;
    d->replayed_ticks = 0;
}

// ---- Queries ------------------------------------------------------------------

uint32_t rnet_rb_tick(const RbDriver* d) { return d ? d->sim : 0; }

int rnet_rb_episode_open(const RbDriver* d) { return d && d->stage != RB_STAGE_IDLE ? 1 : 0; }

uint32_t rnet_rb_episodes(const RbDriver* d) { return d ? d->episodes_opened : 0; }

// The peers from which a known divergence (a baseline or POST fork, a tip
// not restored, a two-seat chain stall) has not been repaired since: a
// divergence counts until the digest chain with that peer agrees through
// its tick.
uint32_t rnet_rb_desyncs(const RbDriver* d) {
    // The result counts peers, not ticks. A peer's divergence bit stays set, but stops counting
    // once its chain is confirmed through the recorded divergence tick.
    if (!d) return 0;
    uint32_t open = 0;
    for (int s = 0; s < static_cast<int>(RBE_SEATS_MAX); ++s)
        if ((d->divergence_mask & (1u << s)) && !rbe_chain_confirmed_through(&d->chains[s], d->divergence_tick[s]))
            ++open;
    return open;
}

uint32_t rnet_rb_quiesce_state(const RbDriver* d) { return d ? d->quiesce.state : 0; }

const char* rnet_rb_refusal(const RbDriver* d) { return d ? d->refusal : nullptr; }

uint32_t rnet_rb_rtt_ms(const RbDriver* d) { return d ? d->rtt_ms : 0; }
