// The netplay mode's own pieces behind netplay_options.h: the settings the
// words fill, the host callbacks that let the rollback driver save, load and
// drop snapshots of the whole registry, force the pads and replay frames
// silently, the sealed match configuration, and the pacing arithmetic of the
// run loop.  Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "netplay/rnet_ice.h"
#include "netplay/rnet_rb.h"
#include "netplay/rnet_session.h"

// ---- Settings (filled by netplay_parse_option) ------------------------------

struct NetplayOptions {
    uint8_t active = 0;
    std::string transport = "lan";
    std::string bind;
    std::string peer;
    std::string result_json;
    std::string ice_signal_dir;
    int32_t seat = 0;
    int32_t seats = 2;
    int32_t input_delay = 5;
    uint32_t game_id = 0x5A4E3200;
    std::string sealed;
};
extern NetplayOptions g_NetplayOptions;

inline constexpr const char* kNetplayProtocol = "zarn2-native-netplay-6";

// "[netplay] MESSAGE" on stderr and exit code 6.
[[noreturn]] void netplay_fail(const char* message);
// The seat leaves on a quit signal (SIGINT or SIGTERM, noted from start-up
// on): its farewell to the seats met and the rows every seat's rows
// confirm, then code 0, or 2 when a file, the capture or the input
// recording failed.
[[noreturn]] void netplay_leave_match();
void netplay_print_capabilities();

// ---- Clocks ---------------------------------------------------------------------

// The steady clock in microseconds.
double netplay_now_us();
// The same monotonic clock in whole milliseconds (the session's clock too).
uint32_t netplay_now_ms();

// ---- Run state -------------------------------------------------------------------

struct NetplayStats {
    uint32_t replay_flag = 0;
    uint32_t replays = 0;
    uint32_t replayed_ticks = 0;
    uint32_t longest_replay = 0;
    uint32_t current_replay = 0;
    uint64_t late_frames = 0;
    uint64_t frames = 0;
    double replay_tick_us_total = 0;
    double replay_tick_us_max = 0;
    double snapshot_save_us_total = 0;
    double snapshot_saves = 0;
};

struct SnapRing;

struct NetplayRun {
    RnetSession* session = nullptr;
    RbDriver* driver = nullptr;
    SnapRing* ring = nullptr;
    uint32_t seat = 0;
    int32_t seats = 2;
    uint32_t input_delay = 5;
    int32_t prediction = 0;
    NetplayStats stats;
};
extern NetplayRun g_NetplayRun;

// ---- Snapshot ring -----------------------------------------------------------------

// Saves one snapshot into a new heap block (size out), or loads one.
struct SnapCodec {
    void* context;
    int (*save)(void* context, uint32_t tick, uint8_t** blob, uint64_t* size);
    int (*load)(void* context, uint32_t tick, const uint8_t* blob, uint64_t size);
};

struct SnapEntry {
    uint32_t used;
    uint32_t tick;
    uint8_t* blob;
    uint64_t size;
};

struct SnapRing {
    SnapEntry* entries;
    uint32_t capacity;
    uint32_t count;
    uint32_t next;
};

// n = 0 means 40; more than 512 is cut to 512.  Null when memory runs out.
SnapRing* snap_ring_create(uint32_t n);
void snap_ring_destroy(SnapRing* ring);
uint32_t snap_ring_count(const SnapRing* ring);
int snap_ring_save(SnapRing* ring, uint32_t tick, const SnapCodec* codec);
int snap_ring_load(SnapRing* ring, uint32_t tick, const SnapCodec* codec);
int snap_ring_has(const SnapRing* ring, uint32_t tick);
int snap_ring_drop_after(SnapRing* ring, uint32_t tick);
uint32_t snap_ring_oldest(const SnapRing* ring);

// The codec over the whole snapshot registry.
const SnapCodec* netplay_snapshot_codec();

// ---- Host callbacks and the session's sampler ------------------------------------

// The 20 slots as this program fills them (null context; they work on
// g_NetplayRun).
RbHostCallbacks netplay_host_callbacks();
void netplay_sample_local_row(uint32_t tick, RnetRow* row, void* context);
void netplay_session_noop(void* context);

// ---- Sealed configuration and match start ------------------------------------------

std::string sealed_config_build();
// True after applying the host's text; false (nothing changed) when it cannot
// be taken: another protocol, options the options layer refuses, a start
// scene outside the game's table.
bool sealed_config_adopt(const std::string& text);
int sealed_config_check(const char* text, char* reason, int size);
// Runs until the text was delivered (host) or taken (guest); ends the
// process with code 6 on failure, after a goodbye to the seats met (they
// forget this seat), and as a quit signal ends a match
// (netplay_leave_match) once one was noted: the other seats may never come.
void sealed_config_exchange();
// The clock the exchange measures its 60 s with (tests replace it).
extern double (*g_SealedClockUs)();
void netplay_start_transport();
// The STUN server of the "ice" transport: ZARN2_STUN_SERVER of the
// environment (set, even empty), else the build's setting (a public server
// unless the build names another); "HOST" or "HOST:PORT" (port 19302 when
// none).  Empty: host candidates only.
std::string netplay_stun_server();
// This seat's ICE configuration: that STUN server, no bind address or port,
// gathering at once on seat 0.  Ends the process with code 6 when the
// server is no HOST or HOST:PORT.
RNetIceConfig netplay_ice_config();

// ---- Run loop arithmetic --------------------------------------------------------------

inline constexpr double kNetplayTickUs = 16688.9;
inline constexpr double kNetplayRestartUs = 66755.6;
inline constexpr double kNetplayLateUs = 33377.8;

struct NetplayPace {
    double next = 0;        // the next tick's scheduled time (0: none yet)
    double hold_start = 0;  // 0: no hold open
    double prev_end = 0;    // end of the previous admitted tick (0: none)
    uint32_t refused = 0;   // refused admissions since the last admitted tick
};

// A refused admission at `now`: opens the hold unless one is open.
void pace_refused(NetplayPace& pace, double now);
// An admitted tick at `now`: closes the hold and returns its length; without
// a window the schedule moves later by it (with one the caller moves the
// presenter's clock).
double pace_admitted(NetplayPace& pace, double now, bool window);
// The admitted tick ended at `end`: the schedule moves one tick on, or
// restarts at `end` when the tick ended more than 66,755.6 µs after it.
void pace_tick_end(NetplayPace& pace, double end);
// Whether the frame of `tick` counts (no limit, or tick <= limit), and
// whether it was late; counts it in `stats`.  Returns true when it was late.
bool pace_count_frame(NetplayPace& pace, NetplayStats& stats, uint32_t tick, uint64_t limit, double end);

// With a limit L: quiesce once the tick is >= L + 60, no episode is open
// and every other seat's tip (-1 = unknown) is >= L + 30.
bool netplay_quiesce_due(uint32_t tick, uint64_t limit, bool episode_open, const int64_t* tips, int count);
// The frame after which an unlimited run's input recording is cut: the tick
// lowered to every known tip, less 60 (0 when that is not above 60).
uint64_t netplay_trim_frame(uint32_t tick, const int64_t* tips, int count);
// Whether ZARN2_NP_F10's list holds the pair seat:tick.
bool netplay_f10_matches(const char* list, int seat, long tick);
// The result JSON line; a match that ended before its time says why in an
// "ended" member.
std::string netplay_result_json(const char* options_json, const std::string& ended = {});
// Writes the result JSON line as the file at path, whole (os_replace_file:
// a write that fails leaves an older file at path as it was); false, with
// "[netplay] cannot write the result JSON PATH: REASON" on stderr, when it
// cannot be written.
bool netplay_write_result(const std::string& path, const std::string& line);

// A seat from which nothing came for this long is gone: every seat of a live
// match sends at least every few milliseconds while its loop runs, and the
// longest stall of a match through a bad network (with every seat sending
// all along) stays near 3 s.
inline constexpr uint32_t kNetplaySeatSilenceMs = 5000;
// The exit code of a match that ended because another seat was gone.
inline constexpr int kNetplaySeatGoneExit = 9;
// Why the match ends when the seats of `silent` stopped answering and those
// of `left` said goodbye while it ran: "seat 2 stopped answering (nothing
// heard for 5 s)", "seats 0 and 2 ...", "seat 1 left the match", both joined
// by "; ".
std::string netplay_gone_reason(uint32_t silent, uint32_t left, uint32_t limit_ms);
