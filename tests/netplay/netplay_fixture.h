// Sessions and whole matches over loopback for the netplay tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netplay/rnet_ice_signal.h"
#include "netplay/rnet_session.h"
#include "oslayer/rnet_udp.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_relay.h"

namespace nt {

// The row that seat `slot` samples at tick `tick`: four bytes naming both.
RnetRow sampled_row(int slot, uint32_t tick);
// The row a seat holds for tick `tick` of seat `slot` once priming ran at
// every tick with delay `delay`: empty below the delay, else the sample of
// tick - delay.
RnetRow expected_row(int slot, uint32_t tick, uint8_t delay);
bool same_row(const RnetRow& a, const RnetRow& b);
// A decoded datagram of `kind` from `sender` with the session's game id and
// every other field zero.
RnetMessage message_of(uint16_t kind, uint8_t sender);

// Sends stderr to /dev/null while it lives (a benchmark's progress lines are
// not part of its figures).
struct QuietStderr {
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    int saved;
};

// A plain UDP socket on 127.0.0.1, standing for another seat or a stranger.
struct LoopbackSocket {
    RnetSocket fd = RNET_INVALID_SOCKET;
    LoopbackSocket();
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    sockaddr_in address() const;
    std::string text() const;  // "127.0.0.1:PORT"
    void send(const std::vector<uint8_t>& datagram, const sockaddr_in& to);
    // Every datagram that arrives within `ms` milliseconds.
    std::vector<std::vector<uint8_t>> take(int ms);
    // The datagrams of the session format waiting after `ms`, decoded.
    std::vector<RnetMessage> take_messages(int ms = 3);
};

// A session with a clock the test sets (when `manual_clock`) and the
// sampler above.  Freed with the seat.
struct Seat {
    RnetSession* session = nullptr;
    uint64_t now_ms = 1000;  // the manual clock
    bool manual_clock = false;
    int slot = 0;
    uint32_t samples = 0;  // sampler calls
    RnetIceSignalFiles* signal_files = nullptr;  // where its ICE signals go, when it has them

    Seat() = default;
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;
    ~Seat();
    // 0, or -1 when the session was refused.
    int create(const RnetSessionConfig& config, bool manual_clock);
};

RnetSessionConfig make_config(uint8_t slots, uint8_t local_slot, uint8_t delay = 5, uint8_t redundancy = 3);

// A running session with a manual clock whose link sends to a socket the
// test reads (its state set to running at `tick` without a handshake).
struct RunningSeat {
    Seat seat;
    LoopbackSocket peer;
    RnetSession* s = nullptr;

    RunningSeat(RnetSessionConfig config, uint32_t tick);
    // The INPUT datagrams sent since the last call.
    std::vector<RnetMessage> sent();
    // Puts the sampled rows of ticks `from` to `to` into the local ring.
    void hold_local(uint32_t from, uint32_t to);
    // An INPUT from `slot` carrying the sampled rows of `ticks`.
    RnetMessage input_from(uint8_t slot, std::vector<uint32_t> ticks, uint32_t ack = 0);
};
// The port a started session's socket is bound to.
uint16_t bound_port(const RnetSession* session);
// Gives a UDP link a new socket on another port of 127.0.0.1, as a router
// that maps a seat anew: 0, or -1 (the link keeps its socket).
int move_to_new_port(RnetLink& link);

struct MatchOptions {
    int seats = 2;
    bool hub = false;            // a hub host relays; else two lan seats
    uint8_t delay = 5;
    uint8_t redundancy = 3;
    bool through_relay = false;  // every seat link through a UdpRelay with `faults`
    zt::RelayFaults faults;
    // Every seat and its link simulator on one clock that only Match::advance
    // moves (one such match at a time: the simulators share the clock).
    bool manual_clock = false;
};

// A whole match on loopback: host at slot 0, guests in the other slots.
class Match {
public:
    explicit Match(const MatchOptions& options);
    ~Match();
    // Starts the transports and pumps until every seat runs or the time
    // runs out; false then.
    bool start(int timeout_ms = 5000);
    // One pass over every seat's pump.
    void pump();
    // Moves the manual clock of every seat and of the simulators on.
    void advance(uint64_t ms);
    // Pumps every `pump_ms` for `ms` milliseconds.
    void pump_for(int ms, int pump_ms = 1);
    // Every seat notes the tick and primes its rows.
    void tick(uint32_t tick);
    // Runs `ticks` ticks of `tick_ms` each from tick `first`, pumping every
    // millisecond; at each tick checks that every seat holds the right row of
    // every other seat for the tick `check_age` ticks back (at most 11, the
    // reach of a session's receive window behind its tick).  A row not there
    // yet is waited for, the ticks standing still, up to kRowWaitMs: a
    // loaded machine delays rows without losing them.  Gives the number of
    // rows missing or wrong then (0 when all arrived).
    int run(uint32_t first, uint32_t ticks, int tick_ms, uint32_t check_age, std::string* first_problem);
    static constexpr int kRowWaitMs = 20000;
    // Pumps every millisecond until `done` holds (true) or `timeout_ms`
    // went by (false).
    bool wait_until(const std::function<bool()>& done, int timeout_ms);
    // Rows held that differ from what their seat sent.
    int wrong_held_rows(std::string* first_problem) const;
    // Every seat's session, the host's first.
    std::vector<RnetSession*> sessions() const;

    std::vector<std::unique_ptr<Seat>> seats;
    std::unique_ptr<zt::UdpRelay> relay;
    MatchOptions options;
};

// Sends `bytes` as a blob of kind 2 from sessions[0] (the host), calling
// `pump` until every other session was handed exactly those bytes and the
// host's transfer is complete, releasing each.  False, with the problem,
// at the deadline or on wrong bytes.
bool carry_blob(const std::vector<RnetSession*>& sessions, const std::vector<uint8_t>& bytes, int timeout_ms,
                const std::function<void()>& pump, std::string* problem);

// Two seats of a two-seat match over ICE on loopback (no STUN server unless
// the start names one), their signals going through "sig0.txt" and
// "sig1.txt" in a folder of their own.
struct IcePair {
    zt::TempDir folder;
    Seat seats[2];
    RnetIceSignalFiles files[2] = {};

    IcePair();
    ~IcePair();
    // Starts both transports (seat 0 gathers at once), each agent with that
    // STUN server (none when empty): 0, or -1.
    int start(const char* stun_host = "", uint16_t stun_port = 0);
    // One pass of each seat: its signals read, its session pumped.
    void pump();
    // Pumps until both sessions run; false at the deadline.
    bool connect(int timeout_ms);
};

}  // namespace nt
