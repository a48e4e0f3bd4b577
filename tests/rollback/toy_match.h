// A toy game behind the rollback driver's host callbacks, and matches of two
// to four such seats, each with its own driver and session, over loopback.
//
// The toy's state is a running FNV-1a hash: every tick it runs (live, or
// replayed through run_tick) folds in the tick and the rows published for
// it, so any difference in any seat's input shows in the state.  Snapshots
// keep the state by tick in a ring of 64 that evicts its lowest tick; the
// digest parts are fixed functions of the state; switches make run_tick,
// snap_save or snap_load fail on a chosen tick.  A seat's input is a
// function of seat, tick and a seed that changes every few ticks, decoded
// from the rows the test sessions sample (which name their seat and tick).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb.h"
#include "tests/netplay/netplay_fixture.h"

namespace rt {

// Seat `seat`'s buttons at tick `tick`: constant for runs of `period` ticks.
uint16_t toy_input(int seat, uint32_t tick, uint32_t period);
// The four digests (master and three parts) of a toy state.
void toy_digests(uint32_t state, uint32_t out[4]);

struct ToyGame {
    // The clock: the match's manual clock when set, else the netplay clock.
    const uint64_t* clock = nullptr;
    uint32_t period = 6;               // ticks one input is held
    uint32_t state = 0x811C9DC5u;
    RbRow published[8] = {};
    uint32_t published_tick = 0;
    uint32_t published_count = 0;
    int published_replay = 0;
    std::map<uint32_t, uint32_t> snaps;  // tick -> state, at most 64
    std::vector<uint32_t> after;         // state after each tick, as last run
    std::vector<std::string> lines;
    bool echo = false;                   // also print every line
    int64_t fail_run_tick = -1;          // run_tick of this tick fails
    int64_t fail_snap_save = -1;
    int64_t fail_snap_load = -1;
    int run_ticks = 0;                   // replayed through run_tick
    int live_ticks = 0;
    int resim_begins = 0;
    int resim_ends = 0;
    int lobby_requests = 0;
    int boot_digests = 0;
    std::vector<uint32_t> saves;         // every snap_save asked

    RbHostCallbacks callbacks();
    // Runs the published tick (live, or one replayed tick of an incremental
    // replay) the way run_tick does.
    void run_published();
    uint32_t now() const;
    int count(const std::string& text) const;
};

// The pacing layer's record belongs to the process: a seat keeps its own
// and puts it in place around each call into its driver.
struct PacingSlot {
    RbePacingState state{};
    RbPacingHooks hooks{};
    bool set = false;
    void enter();
    void leave();
};

struct ToyMatchOptions {
    int seats = 2;
    uint8_t session_delay = 5;
    bool manual_clock = true;        // false: real time (the relay's delays are real)
    bool through_relay = false;
    zt::RelayFaults faults;
    int32_t replay_shape = RB_REPLAY_INLINE;
    uint32_t period = 6;
    uint32_t tick_ms = 0;            // the run loop's pace (0: a tick whenever admitted)
    const char* modset = nullptr;    // every seat's mod-set text (checked against its own)
    std::vector<std::string> seat_modsets;  // per seat, overriding modset
    uint32_t build_id = 0;
    std::vector<uint32_t> seat_builds;      // per seat, overriding build_id
    uint32_t config_id = 0;
    bool echo = false;
    // One seat of the match in this process (the others run elsewhere):
    // its slot, and for a guest the address it sends to.
    int only_slot = -1;
    std::string peer;
    // Called just before seat `slot`'s driver starts (to set its settings).
    std::function<void(int slot)> before_start;
};

// A toy game with its driver over a session, and the variables the
// driver's configuration points at (as the run loop's are).
struct ToyDriver {
    RnetSession* session = nullptr;
    ToyGame game;
    RbDriver* driver = nullptr;
    uint32_t seat_var = 0;
    int32_t seats_var = 2;
    uint32_t delay_var = 5;
    int32_t prediction_var = 0;
    RbDriverConfig config{};
    RbHostCallbacks callbacks{};

    ToyDriver() = default;
    ToyDriver(const ToyDriver&) = delete;
    ToyDriver& operator=(const ToyDriver&) = delete;
    ~ToyDriver();
    // Seat `seat` of `seats`: the configuration as the run loop fills it
    // and the toy game as the host; the driver is made, not started.
    void prepare(uint32_t seat, int32_t seats, uint32_t delay, int32_t replay_shape);
    // 1 started, 0 refused.
    int start() { return rnet_rb_start(driver, &config, &callbacks); }
};

struct ToySeat : ToyDriver {
    nt::Seat net;
    PacingSlot pacing;
    std::string modset;
    bool stopped = false;            // quiesced and said BYE
    bool quiesce_asked = false;
    uint32_t tick_ms = 0;
    uint64_t next_due = 0;

    ~ToySeat();
    // One pass of the run loop: pump, admit, run the admitted tick.  The
    // result of the admission.
    int pass();
};

// The mod-set check of toy seat `seat` (0..7): the host's text must equal
// that seat's own text, as the program's check compares it with its sealed
// configuration.
RbModsetHook toy_modset_check(int seat);
void set_toy_modset(int seat, const std::string& text);

class ToyMatch {
public:
    explicit ToyMatch(const ToyMatchOptions& options);
    ~ToyMatch();
    // Starts the transports, shakes hands and starts every driver: false
    // when something did not come up.
    bool start(int timeout_ms = 5000);
    // The two halves of start(): the transports (after which the host's
    // port is known), then the handshake and the drivers.
    bool open_transports();
    bool finish_start(int timeout_ms);
    uint16_t host_port() const;
    // The manual clock moves by `ms` (nothing in real time).
    void advance(uint32_t ms);
    uint64_t now() const { return clock_; }
    // One pass of every seat that runs; the number of ticks admitted.
    int pass();
    // Passes (1 ms apart) until `done` holds or `limit_ms` of the match's
    // clock went by: whether it held.
    bool run_until(const std::function<bool()>& done, uint32_t limit_ms);
    // A limited run as the program makes it: every seat plays until tick
    // `limit` + 60, then quiesces; true when every seat ended its drain.
    bool play_limited(uint32_t limit, uint32_t limit_ms);
    // Seats whose state after tick `tick` differs from seat 0's, as text.
    std::string state_differences(uint32_t tick) const;
    // The lowest tick over the seats, and whether no seat has an episode open.
    uint32_t lowest_tick() const;
    bool all_idle() const;

    std::vector<std::unique_ptr<ToySeat>> seats;
    std::unique_ptr<zt::UdpRelay> relay;
    ToyMatchOptions options;

private:
    uint64_t clock_ = 1000;
};

// One toy seat whose peers are played by the test: its session runs over
// loopback towards a socket the test reads, with a clock the test moves;
// the test gives the peers' rows and episode messages and reads what the
// seat sends.
struct SoloOptions {
    uint8_t slots = 2;
    uint8_t local = 0;
    uint8_t session_delay = 5;
    int32_t replay_shape = RB_REPLAY_INLINE;
    uint32_t period = 6;
    bool boot_done = true;     // tick 1 not held by the boot-digest check
};

struct SoloSeat : ToyDriver {
    explicit SoloSeat(const SoloOptions& options = {});
    ~SoloSeat();
    SoloSeat(const SoloSeat&) = delete;
    SoloSeat& operator=(const SoloSeat&) = delete;

    void advance(uint32_t ms);
    // One pass of the run loop (the admitted tick run): admission's result.
    int pass();
    // Passes 1 ms apart, every peer's rows given `lead` ticks ahead, until
    // the tick reaches `tick`: whether it did within `limit_ms`.
    bool play_to(uint32_t tick, uint32_t lead = 3, uint32_t limit_ms = 5000);
    // Seat `slot`'s sampled rows of ticks from..to into the session (the
    // withheld row left out).
    void give_rows(int slot, uint32_t from, uint32_t to);
    // Seat 1's row of this tick is not given until released.
    int64_t withheld = -1;
    void release_withheld();
    uint32_t sim() const { return rnet_rb_tick(driver); }

    // Episode messages as the session takes them from `sender`.
    void sync(int sender, uint32_t epoch, uint32_t argument, uint32_t load, uint32_t target, uint8_t seat,
              uint8_t op, uint8_t flags = 0);
    void seal(int sender, uint32_t epoch, uint32_t load, uint32_t target, uint8_t seat, uint32_t first,
              const std::vector<RbRow>& rows);
    void baseline(int sender, uint32_t epoch, uint32_t load, const uint32_t digests[4]);
    void post(int sender, uint32_t epoch, uint32_t target, uint32_t digest);
    void chain(int sender, uint32_t tick, uint32_t digest);
    void mark(int sender, uint32_t watermark);
    // Peer `seat`'s true rows of load..target, as it seals them (the rows
    // give_rows hands the session decode to the same buttons).
    std::vector<RbRow> rows_of(int seat, uint32_t load, uint32_t target) const;

    // Datagrams the seat sent since the last call (INPUT left out).
    std::vector<RnetMessage> sent();
    // Of those, RB_SYNC with operation `op`.
    std::vector<RnetMessage> sent_sync(uint8_t op);

    uint64_t clock = 1000;
    nt::RunningSeat seat;
    int started = 0;
};

}  // namespace rt
