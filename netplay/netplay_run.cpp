// The netplay run loop: the start of a match (checks, session and transport,
// the sealed configuration, the rollback driver with this program's host
// callbacks), the paced tick loop, and the end of a limited run with its
// drain, result JSON and exit codes.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/run_loop.h"
#include "machine/z80/z80_bus.h"
#include "netplay/netplay_internal.h"
#include "netplay/netplay_options.h"
#include "netplay/rnet_ice_signal.h"
#include "netplay/rnet_services.h"
#include "oslayer/whole_file.h"
#include "platform/capture.h"
#include "platform/pads.h"
#include "runner/frames/frame_hooks.h"
#include "runner/harness/output_files.h"
#include "runner/options/options_display.h"
#include "runner/options/options_startup.h"
#include "runner/startup/quit_signals.h"

// ---- Pacing arithmetic ----------------------------------------------------------------

void pace_refused(NetplayPace& pace, double now) {
    if (pace.hold_start == 0) pace.hold_start = now;
    pace.refused += 1;
}

double pace_admitted(NetplayPace& pace, double now, bool window) {
    const double hold = pace.hold_start != 0 ? now - pace.hold_start : 0;
    pace.hold_start = 0;
    if (hold > 0 && pace.next != 0 && !window) pace.next += hold;
    return hold;
}

void pace_tick_end(NetplayPace& pace, double end) {
    if (pace.next == 0) pace.next = end;
    pace.next += kNetplayTickUs;
    if (end > pace.next + kNetplayRestartUs) pace.next = end;
}

bool pace_count_frame(NetplayPace& pace, NetplayStats& stats, uint32_t tick, uint64_t limit, double end) {
    bool late = false;
    if (limit == 0 || tick <= limit) {
        stats.frames += 1;
        if (pace.prev_end != 0 && end > pace.prev_end + kNetplayLateUs) {
            stats.late_frames += 1;
            late = true;
        }
    }
    pace.prev_end = end;
    pace.refused = 0;
    return late;
}

bool netplay_quiesce_due(uint32_t tick, uint64_t limit, bool episode_open, const int64_t* tips, int count) {
    if (limit == 0 || tick < limit + 60 || episode_open) return false;
    for (int i = 0; i < count; ++i)
        if (tips[i] < 0 || uint64_t(tips[i]) < limit + 30) return false;
    return true;
}

uint64_t netplay_trim_frame(uint32_t tick, const int64_t* tips, int count) {
    int64_t t = tick;
    for (int i = 0; i < count; ++i)
        if (tips[i] >= 0 && tips[i] < t) t = tips[i];
    return t > 60 ? uint64_t(t - 60) : 0;
}

bool netplay_f10_matches(const char* list, int seat, long tick) {
    const char* p = list;
    while (p && *p) {
        char* end = nullptr;
        const long s = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;  // not a pair: its separator is skipped
            continue;
        }
        p = end;
        if (*p != ':') {
            if (*p) ++p;
            continue;
        }
        const long t = std::strtol(p + 1, &end, 10);
        const bool pair = end != p + 1;
        p = end;
        if (pair && s == seat && t == tick) return true;
        if (*p) ++p;
    }
    return false;
}

std::string netplay_result_json(const char* options_json, const std::string& ended) {
    const NetplayRun& r = g_NetplayRun;
    const NetplayStats& s = r.stats;
    char head[64], tail[640];
    std::snprintf(head, sizeof head, "{\"seat\": %d, \"options\": ", g_NetplayOptions.seat);
    std::snprintf(tail, sizeof tail,
                  ", \"rollbacks\": %u, \"max_rollback\": %u, \"replayed_ticks\": %u, \"late_frames\": %llu, "
                  "\"frames\": %llu, \"episodes\": %u, \"desyncs\": %u, \"rtt_ms\": %u, \"replay_tick_us\": %.0f, "
                  "\"replay_tick_us_max\": %.0f, \"snapshot_save_us\": %.0f, \"transport\": \"%s\", \"seal\": \"",
                  s.replays, s.longest_replay, s.replayed_ticks, static_cast<unsigned long long>(s.late_frames),
                  static_cast<unsigned long long>(s.frames), rnet_rb_episodes(r.driver), rnet_rb_desyncs(r.driver),
                  rnet_rb_rtt_ms(r.driver), s.replayed_ticks ? s.replay_tick_us_total / s.replayed_ticks : 0.0,
                  s.replay_tick_us_max, s.snapshot_saves > 0 ? s.snapshot_save_us_total / s.snapshot_saves : 0.0,
                  g_NetplayOptions.transport.c_str());
    const std::string why = ended.empty() ? "" : ", \"ended\": \"" + ended + "\"";
    return head + std::string(options_json) + tail + g_NetplayOptions.sealed + "\"" + why + "}\n";
}

bool netplay_write_result(const std::string& path, const std::string& line) {
    if (int error = os_replace_file(path, line.data(), line.size())) {
        std::fprintf(stderr, "[netplay] cannot write the result JSON %s: %s\n", path.c_str(), std::strerror(error));
        std::fflush(stderr);
        return false;
    }
    return true;
}

namespace {

// "seat 2", "seats 0 and 2", "seats 0, 1 and 3".
std::string seat_list(uint32_t seats) {
    std::string numbers;
    int count = 0;
    const int total = __builtin_popcount(seats);
    for (int seat = 0; seat < 32; ++seat) {
        if (!((seats >> seat) & 1u)) continue;
        if (count > 0) numbers += count + 1 == total ? " and " : ", ";
        numbers += std::to_string(seat);
        ++count;
    }
    return (total == 1 ? "seat " : "seats ") + numbers;
}

}  // namespace

std::string netplay_gone_reason(uint32_t silent, uint32_t left, uint32_t limit_ms) {
    std::string reason;
    if (silent) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g s", limit_ms / 1000.0);
        reason = seat_list(silent) + " stopped answering (nothing heard for " + seconds + ")";
    }
    if (left) reason += (reason.empty() ? "" : "; ") + seat_list(left) + " left the match";
    return reason;
}

namespace {

// The other seats' newest rows (-1 when none is known), in seat order.
int other_tips(int64_t* tips) {
    int n = 0;
    for (int seat = 0; seat < g_NetplayRun.seats; ++seat) {
        if (seat == static_cast<int>(g_NetplayRun.seat)) continue;
        uint32_t tip = 0;
        tips[n++] = g_NetplayRun.session && rnet_peer_tip(g_NetplayRun.session, seat, &tip) ? int64_t(tip) : -1;
    }
    return n;
}

// The last tick every seat's rows confirm, seen from `tick`: 60 ticks below
// the lowest of it and every other seat's newest row.
uint64_t confirmed_cut(uint32_t tick) {
    int64_t tips[4];
    const int n = other_tips(tips);
    return netplay_trim_frame(tick, tips, n);
}

// An unlimited run's exit work cuts the input recording there.
void trim_recording_at_exit() {
    if (!g_NetplayRun.session || !g_NetplayRun.driver) return;
    capture_truncate_recording(confirmed_cut(rnet_rb_tick(g_NetplayRun.driver)));
}

// A match that ends before its limit keeps what every seat's rows confirm:
// the held rows and the input recording up to the confirmed cut.
void keep_confirmed_rows(uint32_t tick) {
    const uint64_t cut = confirmed_cut(tick);
    runner_flush_sync_rows(cut);
    capture_truncate_recording(cut);
}

// The result JSON's path must be writable before the match begins: an
// existing file we may write, and a place the write at the end may take (a
// folder we may write in where a link at the path ends, or a device or pipe
// we may write).  0, or the reason.  Nothing is created here.
int result_path_fault(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return errno;
    return os_replace_file_allowed(path);
}

// Writes the result JSON (with why the match ended early, when it did);
// false (with the reason printed) when it fails.
bool write_result_json(const std::string& ended = {}) {
    const std::string& path = g_NetplayOptions.result_json;
    if (path.empty()) return true;
    return netplay_write_result(path, netplay_result_json(options_effective_json().c_str(), ended));
}

uint32_t fnv1a32(const std::string& text) {
    return rnet_fnv1a32(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

// No transfer belongs to a running match (the configuration went before it):
// whatever completes is taken and dropped, so that its record is freed.
void drop_finished_blobs(RnetSession* session) {
    uint8_t kind = 0;
    uint32_t size = 0;
    while (rnet_blob_poll(session, &kind, nullptr, nullptr, &size) == 1) {
        std::fprintf(stderr, "[netplay] a transfer of kind %u (%u bytes) arrived during the match; dropped\n",
                     static_cast<unsigned>(kind), static_cast<unsigned>(size));
        std::fflush(stderr);
        rnet_blob_release(session);
    }
}

// The other seats that said goodbye while the match runs.
uint32_t seats_left(const RnetSession* session) {
    const NetplayRun& r = g_NetplayRun;
    return session->bye_mask & ((1u << r.seats) - 1u) & ~(1u << r.seat);
}

// Ends the match because other seats are gone: says which, keeps the rows
// and the input recording that every seat's rows confirm (up to 60 ticks
// below the lowest of our tick and every other seat's newest row, as an
// unlimited run's exit work does), writes the result JSON with the reason,
// and ends the program with its own code.  No goodbye is sent: the seats
// still here see the same silence and say so themselves.
[[noreturn]] void end_with_seats_gone(uint32_t silent, uint32_t left) {
    NetplayRun& r = g_NetplayRun;
    // Every seat that fell silent with the first is named: through the hub a
    // host that vanished takes every other seat with it.
    if (silent) silent |= rnet_silent_slots(r.session, kNetplaySeatSilenceMs / 2);
    const std::string reason = netplay_gone_reason(silent, left, kNetplaySeatSilenceMs);
    const uint32_t tick = rnet_rb_tick(r.driver);
    std::fprintf(stderr, "[netplay] %s; the match ends at sim %u\n", reason.c_str(), tick);
    std::fflush(stderr);
    harness_outputs_ending();
    keep_confirmed_rows(tick);
    write_result_json(reason);
    harness_exit_code();  // a video capture is finished as at any other end
    std::exit(kNetplaySeatGoneExit);
}

// A seat that leaves a running match of its own accord (its window closed,
// Esc, SIGINT, SIGTERM or --quit-after) says goodbye first, so that the
// others end the match at once, saying this seat left, instead of waiting
// out its silence; then it keeps the rows every seat's rows confirm, as a
// seat whose others are gone does.  One that leaves while the seats meet
// says goodbye too: the others forget it rather than start the match with
// it.  A row file that fails from here on ends nothing at once: the end
// goes on in order and its code is 2.  Once only: the rows are written
// once.
void leave_in_order() {
    static bool left = false;
    if (left) return;
    left = true;
    harness_outputs_ending();
    NetplayRun& r = g_NetplayRun;
    rnet_send_bye(r.session);  // nothing before the transport started
    if (r.driver) keep_confirmed_rows(rnet_rb_tick(r.driver));
}

}  // namespace

// As a closed window ends the match: the farewell and the rows first, then
// the code and the exit work; no result JSON.  Before the rollback driver
// starts there are no rows yet.
[[noreturn]] void netplay_leave_match() {
    leave_in_order();
    if (runner_has_window()) pad_quit();
    std::exit(harness_exit_code());
}

namespace {

// A seat held inside a frame by the wait for a stage's art reads nothing
// (the rollback driver may be mid-tick), but still says it is here: the
// others would otherwise end the match on its silence.  A quit signal ends
// the wait and the match there (pad_wait_for_art's pad_quit, which leaves
// in order through pad_before_quit).  Each pass lets the video capture wait
// afresh.
void keep_heard_while_held() {
    rnet_keep_heard(g_NetplayRun.session);
    capture_seat_answered();
}

void start_match() {
    NetplayOptions& o = g_NetplayOptions;
    NetplayRun& r = g_NetplayRun;
    if (o.seats < 2 || o.seats > 4 || o.seat < 0 || o.seat >= o.seats)
        netplay_fail("--seat I --seats N: 0 <= I < N, 2 <= N <= 4");
    if (o.transport != "ice" && (o.bind.empty() || (o.seat != 0 && o.peer.empty())))
        netplay_fail("--bind HOST:PORT (and --peer HOST:PORT for a guest)");
    if (int fault = o.result_json.empty() ? 0 : result_path_fault(o.result_json)) {
        std::fprintf(stderr, "[netplay] cannot write the result JSON %s: %s\n", o.result_json.c_str(),
                     std::strerror(fault));
        std::fflush(stderr);
        std::exit(2);
    }

    // The others give up on a seat that answers nothing for 5 s: the video
    // capture waits for its encoder 2 s at most between two of the seat's
    // network passes.  The encoder starts while the seats meet, so that its
    // start-up is not waited for within a frame: here on the host, and on
    // any seat whose canvas width ZARN2_CAPTURE_W sets; on a guest whose
    // 16:9 view may come with the host's configuration, once that has been
    // taken.
    capture_in_match();
    capture_start_early(o.seat == 0);
    machine_make_fiber();
    if (!machine_session_live()) {
        machine_start_session(0);
        machine_reset_sound();
    }

    RnetSessionConfig config{};
    config.slots = static_cast<uint8_t>(o.seats);
    config.local_slot = static_cast<uint8_t>(o.seat);
    config.input_delay = static_cast<uint8_t>(o.input_delay);
    config.input_redundancy = 3;
    config.game_id = o.game_id;
    config.magic = 0x524E4554;
    RnetSessionCallbacks callbacks{};
    callbacks.sampler = netplay_sample_local_row;
    callbacks.hook = netplay_session_noop;
    if (o.transport == "ice") {
        // Checked before the signal file is opened: without a folder its
        // path would fall to the root of the file system.
        if (o.seats != 2 || o.ice_signal_dir.empty()) netplay_fail("ice: two seats and --ice-signal-dir DIR");
        if (ice_signal_open(&g_IceSignalFiles, o.ice_signal_dir.c_str(), o.seat) != 0)
            netplay_fail("cannot write the ICE signals");
        callbacks.signal_writer = ice_signal_write;
    }
    r.session = rnet_session_create(&config, &callbacks);
    if (!r.session) netplay_fail("cannot make the session");
    netplay_start_transport();

    r.seat = static_cast<uint32_t>(o.seat);
    r.seats = o.seats;
    r.input_delay = static_cast<uint32_t>(o.input_delay);
    o.sealed = sealed_config_build();
    sealed_config_exchange();
    capture_start_early(true);
    std::fprintf(stderr, "[netplay] seat %d of %d (%s), sealed: %s\n", o.seat, o.seats, o.transport.c_str(),
                 o.sealed.c_str());
    std::fflush(stderr);
    setenv("RBE_RB_AUTO_DELAY", "0", 0);

    r.driver = rnet_rb_create();
    if (!r.driver) netplay_fail("the rollback driver didn't start");
    rnet_rb_set_hashes(r.driver, fnv1a32(kNetplayProtocol), fnv1a32(o.sealed));
    rnet_rb_set_modset(r.driver, o.sealed.c_str(), sealed_config_check, nullptr);
    r.ring = snap_ring_create(64);
    if (!r.ring) netplay_fail("the rollback driver didn't start");

    RbDriverConfig dc{};
    dc.session = &r.session;
    dc.seat = &r.seat;
    dc.seats = &r.seats;
    dc.input_delay = &r.input_delay;
    dc.prediction = &r.prediction;
    dc.replay_shape = RB_REPLAY_INLINE;
    dc.part_names[0] = "ram";
    dc.part_names[1] = "vdp";
    dc.part_names[2] = "machine";
    dc.snap_depth = 64;
    dc.log_name = "zarn2_netplay";
    dc.settings_prefix = "ZARN2_RB";
    dc.mispredict_mask = 0x00B0;
    const RbHostCallbacks host = netplay_host_callbacks();
    if (!rnet_rb_start(r.driver, &dc, &host)) netplay_fail("the rollback driver didn't start");
    pad_art_wait_pass = keep_heard_while_held;
    pad_before_quit = leave_in_order;
    runner_before_quit_after = leave_in_order;
    // SIGINT and SIGTERM, noted since start-up opened its first file, end
    // the match in order, with or without a window: the loop leaves at its
    // next pass.
}

}  // namespace

void netplay_run(uint64_t limit) {
    start_match();
    NetplayRun& r = g_NetplayRun;
    const bool window = runner_has_window() != 0;
    const bool late_log = std::getenv("ZARN2_NP_LATE") != nullptr;
    const char* f10 = std::getenv("ZARN2_NP_F10");
    long f10_pressed = -1;  // the last tick whose key press was made
    if (limit == 0) std::atexit(trim_recording_at_exit);

    NetplayPace pace;
    double admit_ms = 0, tick_ms = 0, hold_ms = 0;
    uint32_t replays_before = 0;
    bool quiesce_asked = false;
    for (;;) {
        if (quit_signal_noted()) netplay_leave_match();
        ice_signal_read(&g_IceSignalFiles, r.session);
        rnet_pump(r.session);
        capture_seat_answered();
        drop_finished_blobs(r.session);
        // A seat gone while the match runs ends it (a drain under way ends
        // by itself, by its own time-out at the latest).
        if (rnet_rb_quiesce_state(r.driver) != RB_QUIESCE_REQUESTED) {
            const uint32_t silent = rnet_silent_slots(r.session, kNetplaySeatSilenceMs);
            const uint32_t left = seats_left(r.session);
            if (silent || left) end_with_seats_gone(silent, left);
        }
        const double now = netplay_now_us();
        if (!window && pace.next != 0 && pace.next > now) {
            rnet_wait(r.session, pace.next - now > 1500 ? 1 : 0);
            continue;
        }
        const double admit_start = late_log ? netplay_now_us() : 0;
        const int admitted = rnet_rb_admit(r.driver);
        if (late_log) admit_ms += (netplay_now_us() - admit_start) / 1000.0;
        if (admitted == 1) {
            const double hold = pace_admitted(pace, now, window);
            if (hold > 0 && pace.next != 0 && window) runner_shift_pacing(hold);
            // A press is made once: a tick an episode leaves to be run live
            // again does not press the key a second time.
            const long live_tick = static_cast<long>(rnet_rb_tick(r.driver));
            if (f10 && live_tick > f10_pressed && netplay_f10_matches(f10, static_cast<int>(r.seat), live_tick)) {
                f10_pressed = live_tick;
                std::fprintf(stderr, "[netplay] F10 before tick %ld\n", live_tick);
                std::fflush(stderr);
                options_toggle_widescreen();
            }
            const double frame_start = netplay_now_us();
            machine_run_frame();
            rnet_rb_after_tick(r.driver);
            const uint32_t tick = rnet_rb_tick(r.driver);
            const double end = netplay_now_us();
            tick_ms = (end - frame_start) / 1000.0;
            hold_ms = hold / 1000.0;
            pace_tick_end(pace, end);
            const double prev_end = pace.prev_end;
            const uint32_t refused = pace.refused;
            if (pace_count_frame(pace, r.stats, tick, limit, end) && late_log) {
                std::fprintf(stderr,
                             "[netplay] late tick %llu: gap %.1f ms; since the frame before %u empty polls, %u replay "
                             "ticks, admit %.1f ms, tick %.1f ms, hold %.1f ms\n",
                             static_cast<unsigned long long>(tick), (end - prev_end) / 1000.0, refused,
                             r.stats.replayed_ticks - replays_before, admit_ms, tick_ms, hold_ms);
                std::fflush(stderr);
            }
            replays_before = r.stats.replayed_ticks;
            admit_ms = 0;
        } else {
            pace_refused(pace, now);
            rnet_wait(r.session, 1);
        }
        if (limit != 0) {
            if (!quiesce_asked) {
                int64_t tips[4];
                const int n = other_tips(tips);
                if (netplay_quiesce_due(rnet_rb_tick(r.driver), limit, rnet_rb_episode_open(r.driver) != 0, tips, n)) {
                    rnet_rb_quiesce(r.driver);
                    quiesce_asked = true;
                }
            }
            const uint32_t state = rnet_rb_quiesce_state(r.driver);
            if (state == RB_QUIESCE_DONE || state == RB_QUIESCE_TIMED_OUT) break;
        }
    }

    const uint32_t tick = rnet_rb_tick(r.driver);
    if (tick < limit) {
        std::fprintf(stderr, "[netplay] drained at sim %u, before %llu\n", tick, static_cast<unsigned long long>(limit));
        std::fflush(stderr);
        std::exit(8);
    }
    // A file that fails from here on is counted, so the farewell still goes
    // out; harness_exit_code flushes the rows and writes the recording
    // before it chooses the code.
    harness_outputs_ending();
    runner_flush_sync_rows(limit);
    capture_truncate_recording(limit);
    const bool written = write_result_json();
    rnet_send_bye(r.session);
    if (!written) std::exit(2);
    const NetplayStats& s = r.stats;
    std::fprintf(stderr, "[netplay] done: %llu frames, %u replays (%u ticks, longest %u), %llu late; drain %s\n",
                 static_cast<unsigned long long>(s.frames), s.replays, s.replayed_ticks, s.longest_replay,
                 static_cast<unsigned long long>(s.late_frames),
                 rnet_rb_quiesce_state(r.driver) == RB_QUIESCE_DONE ? "complete" : "timed out");
    std::fflush(stderr);
    // A video capture, a row file or the recording that failed fails the run.
    std::exit(harness_exit_code());
}
