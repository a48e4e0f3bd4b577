// Sessions and whole matches over loopback for the netplay tests.

#include "tests/netplay/netplay_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "netplay/rnet_ice.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_sim.h"
#include "oslayer/rnet_udp.h"

namespace nt {

namespace {

// The session's sampler: counts each call on the Seat given as context and fills the row from
// sampled_row for that seat's slot, so every other seat can predict the row with expected_row.
void sample(uint32_t tick, RnetRow* row, void* context) {
    Seat* seat = static_cast<Seat*>(context);
    ++seat->samples;
    *row = sampled_row(seat->slot, tick);
}

// Given as the session's hook callback; it does nothing.
void no_hook(void*) {}

// The session clock of a manual-clock seat reads only the Seat's now_ms, which moves only when
// Match::advance moves it, so a test decides when time passes.
uint64_t manual_clock(void* context) { return static_cast<Seat*>(context)->now_ms; }

// The clock of the link simulators of a match on a manual clock.
uint64_t g_ManualSimMs = 0;
// The simulator clock takes no context, so all link simulators of a match read this one global;
// the Match constructor seeds it from seat 0's now_ms and advance moves it in step with the seats.
uint64_t manual_sim_clock() { return g_ManualSimMs; }

// Gives a started session's link its simulator now, on the manual clock,
// before the first datagram is held on the real one.
void simulate_on_manual_clock(RnetSession* session) {
    // sim_made is set whether or not a simulator was made, so a second call does nothing; only a
    // simulator that was made is switched to the manual clock.
    RnetLink& link = session->link;
    if (link.sim_made) return;
    link.sim = rnet_sim_create();
    link.sim_made = 1;
    if (link.sim) link.sim->clock = manual_sim_clock;
}

// Writes the session's ICE signals to this seat's signal files; only IcePair sets signal_files.
void write_signal(const RNetIceSignal* signal, void* context) {
    ice_signal_write(signal, static_cast<Seat*>(context)->signal_files);
}

}  // namespace

// Four bytes that tell the seat and the tick apart: 0x10 plus the slot, the tick's low byte, its
// next byte, then 0xA5. For example, slot 2 at tick 0x0103 gives 12 03 01 A5.
RnetRow sampled_row(int slot, uint32_t tick) {
    RnetRow row{};
    row.tick = tick;
    row.length = 4;
    row.data[0] = static_cast<uint8_t>(0x10 + slot);
    row.data[1] = static_cast<uint8_t>(tick);
    row.data[2] = static_cast<uint8_t>(tick >> 8);
    row.data[3] = 0xA5;
    row.valid = 1;
    return row;
}

// The row a seat should hold for another slot at `tick` is the one sampled `delay` ticks earlier,
// tagged with `tick`; for example, delay 3 at tick 5 gives sampled_row(slot, 2) with tick 5. Ticks
// below the delay give a valid row of length 0.
RnetRow expected_row(int slot, uint32_t tick, uint8_t delay) {
    RnetRow row{};
    if (tick >= delay) row = sampled_row(slot, tick - delay);
    row.tick = tick;
    row.valid = 1;
    return row;
}

// Only the first `length` bytes of data are compared, so bytes past the length never make two rows
// differ.
bool same_row(const RnetRow& a, const RnetRow& b) {
    return a.tick == b.tick && a.length == b.length && a.valid == b.valid &&
           std::memcmp(a.data, b.data, a.length) == 0;
}

// Every field but kind, game id and sender stays zero.
RnetMessage message_of(uint16_t kind, uint8_t sender) {
    RnetMessage m{};
    m.kind = kind;
    m.game_id = RNET_GAME_ID;
    m.sender = sender;
    return m;
}

// Port 0 lets the system pick a free loopback port; non-blocking so take can poll without
// stalling.
LoopbackSocket::LoopbackSocket() {
    fd = rnet_udp_socket();
    sockaddr_in any = zt::loopback(0);
    rnet_udp_bind(fd, &any);
    rnet_udp_nonblocking(fd);
}

LoopbackSocket::~LoopbackSocket() { rnet_udp_close(&fd); }

// The address the socket is actually bound to, with its chosen port.
sockaddr_in LoopbackSocket::address() const {
    sockaddr_in a{};
    rnet_udp_local_address(fd, &a);
    return a;
}

std::string LoopbackSocket::text() const { return zt::address_text(address()); }

// The result of the send is not looked at.
void LoopbackSocket::send(const std::vector<uint8_t>& datagram, const sockaddr_in& to) {
    rnet_udp_sendto(fd, datagram.data(), static_cast<int>(datagram.size()), &to);
}

// Drains every waiting datagram again each millisecond and always waits the whole `ms`, even after
// something has come; sender addresses are not kept.
std::vector<std::vector<uint8_t>> LoopbackSocket::take(int ms) {
    std::vector<std::vector<uint8_t>> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        uint8_t buffer[2048];
        int n;
        while ((n = rnet_udp_recvfrom(fd, buffer, sizeof buffer, nullptr, nullptr)) > 0) got.emplace_back(buffer, buffer + n);
        if (std::chrono::steady_clock::now() >= until) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Datagrams that do not decode with RNET_MAGIC are left out without a trace.
std::vector<RnetMessage> LoopbackSocket::take_messages(int ms) {
    std::vector<RnetMessage> got;
    for (const auto& d : take(ms)) {
        RnetMessage m;
        if (rnet_decode(d.data(), static_cast<int>(d.size()), RNET_MAGIC, &m) == 0) got.push_back(m);
    }
    return got;
}

// Keeps a copy of descriptor 2 and points stderr at /dev/null for the object's lifetime; the
// destructor puts the copy back.
QuietStderr::QuietStderr() : saved(dup(2)) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
}

QuietStderr::~QuietStderr() {
    dup2(saved, 2);
    close(saved);
}

// The blob, ICE state and link all belong to the session, so they are released before it is
// deleted; -1 cancels every blob transfer.
Seat::~Seat() {
    if (!session) return;
    // The program never frees its session; a test frees what it holds.
    rnet_blob_cancel(session, -1);
    rnet_ice_destroy(session->ice);
    rnet_link_close(&session->link);
    delete session;
}

// The callbacks get `this` as their context, so the Seat must stay at the same address while its
// session lives. Returns -1 when the session could not be made.
int Seat::create(const RnetSessionConfig& config, bool manual) {
    manual_clock = manual;
    slot = config.local_slot;
    RnetSessionCallbacks callbacks{};
    callbacks.sampler = sample;
    callbacks.hook = no_hook;
    callbacks.clock = manual ? nt::manual_clock : nullptr;
    callbacks.signal_writer = write_signal;
    callbacks.context = this;
    session = rnet_session_create(&config, &callbacks);
    return session ? 0 : -1;
}

// Fields not set here stay zero.
RnetSessionConfig make_config(uint8_t slots, uint8_t local_slot, uint8_t delay, uint8_t redundancy) {
    RnetSessionConfig config{};
    config.slots = slots;
    config.local_slot = local_slot;
    config.input_delay = delay;
    config.input_redundancy = redundancy;
    config.game_id = RNET_GAME_ID;
    config.magic = RNET_MAGIC;
    return config;
}

// Started over UDP with `peer` as its peer, then put straight into RUNNING at `tick` with no
// handshake, so a test can drive the running state directly and read what it sends from `peer`.
RunningSeat::RunningSeat(RnetSessionConfig config, uint32_t tick) {
    EXPECT_EQ(seat.create(config, true), 0);
    s = seat.session;
    EXPECT_EQ(rnet_start_udp(s, "127.0.0.1:0", peer.text().c_str()), 0);
    s->state = RNET_STATE_RUNNING;
    s->session_tick = tick;
}

// Only INPUT messages are kept of what the peer socket received.
std::vector<RnetMessage> RunningSeat::sent() {
    std::vector<RnetMessage> inputs;
    for (const RnetMessage& m : peer.take_messages())
        if (m.kind == RNET_INPUT) inputs.push_back(m);
    return inputs;
}

// Both ends are inclusive: from 3 to 5 puts the local rows of ticks 3, 4 and 5.
void RunningSeat::hold_local(uint32_t from, uint32_t to) {
    for (uint32_t t = from; t <= to; ++t) {
        RnetRow row = sampled_row(s->config.local_slot, t);
        rnet_rows_put(s->local_rows, &row);
    }
}

// One sampled row for each tick in `ticks`, in the order given, as if sent by `slot`.
RnetMessage RunningSeat::input_from(uint8_t slot, std::vector<uint32_t> ticks, uint32_t ack) {
    RnetMessage m{};
    m.kind = RNET_INPUT;
    m.game_id = RNET_GAME_ID;
    m.sender = slot;
    m.ack_tick = ack;
    for (uint32_t t : ticks) m.rows[m.row_count++] = sampled_row(slot, t);
    return m;
}

// 0 means the link's address could not be read.
uint16_t bound_port(const RnetSession* session) {
    sockaddr_in address{};
    if (rnet_udp_local_address(session->link.socket, &address) != 0) return 0;
    return ntohs(address.sin_port);
}

// The new socket is made, bound and set non-blocking before the old one is closed, so on any
// failure the link keeps its old socket and -1 is returned.
int move_to_new_port(RnetLink& link) {
    RnetSocket moved = rnet_udp_socket();
    const sockaddr_in any = zt::loopback(0);
    if (!rnet_udp_valid(moved) || rnet_udp_bind(moved, &any) != 0 || rnet_udp_nonblocking(moved) != 0) {
        rnet_udp_close(&moved);
        return -1;
    }
    rnet_udp_close(&link.socket);
    link.socket = moved;
    return 0;
}

// One seat per slot, all with the same slot count, delay and redundancy; seat 0 is the host.
Match::Match(const MatchOptions& o) : options(o) {
    for (int slot = 0; slot < o.seats; ++slot) {
        seats.push_back(std::make_unique<Seat>());
        seats.back()->create(make_config(static_cast<uint8_t>(o.seats), static_cast<uint8_t>(slot), o.delay,
                                         o.redundancy),
                             o.manual_clock);
    }
    // The simulators' clock starts where seat 0's session clock does.
    g_ManualSimMs = seats.empty() ? 0 : seats[0]->now_ms;
}

// Runs before any member is destroyed, so the relay stops before the seats and their sessions go.
Match::~Match() {
    if (relay) relay->stop();
}

// The host starts first, with no peer, so it learns its guests, and its port gives the guests
// their target. With a relay each guest gets its own leg to the host and talks to that leg, and
// the relay starts only once all guests are started. It then pumps until every session runs,
// moving a manual clock one millisecond a round; false on a start failure or a timeout.
bool Match::start(int timeout_ms) {
    RnetSession* host = seats[0]->session;
    if (!host) return false;
    int started = options.hub ? rnet_start_hub_host(host, "127.0.0.1:0") : rnet_start_udp(host, "127.0.0.1:0", nullptr);
    if (started != 0) return false;
    if (options.manual_clock) simulate_on_manual_clock(host);
    const sockaddr_in host_address = zt::loopback(bound_port(host));
    if (options.through_relay) {
        // The relay is told the match's seat count.
        options.faults.match_slots = static_cast<uint8_t>(options.seats);
        relay = std::make_unique<zt::UdpRelay>(options.faults);
    }
    for (size_t slot = 1; slot < seats.size(); ++slot) {
        std::string peer = zt::address_text(host_address);
        if (relay) peer = relay->leg_text(relay->add_leg(host_address));
        const int started = options.hub ? rnet_start_hub_guest(seats[slot]->session, "127.0.0.1:0", peer.c_str())
                                        : rnet_start_udp(seats[slot]->session, "127.0.0.1:0", peer.c_str());
        if (started != 0) return false;
        if (options.manual_clock) simulate_on_manual_clock(seats[slot]->session);
    }
    if (relay) relay->start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        bool all = true;
        for (const auto& seat : seats) all = all && rnet_session_running(seat->session);
        if (all) return true;
        if (options.manual_clock) advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Each session is pumped once, in seat order.
void Match::pump() {
    for (const auto& seat : seats) rnet_pump(seat->session);
}

// Seats and simulators move together, so their manual clocks never drift apart.
void Match::advance(uint64_t ms) {
    for (const auto& seat : seats) seat->now_ms += ms;
    g_ManualSimMs += ms;
}

// Sleeps `pump_ms` between rounds until `ms` have passed.
void Match::pump_for(int ms, int pump_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(pump_ms));
    }
}

// Every seat notes the tick before its rows for it are primed.
void Match::tick(uint32_t tick) {
    for (const auto& seat : seats) {
        rnet_note_tick(seat->session, tick);
        rnet_prime_rows(seat->session, tick);
    }
}

// Each tick is checked `check_age` ticks later: with check_age 10, tick 25 checks tick 15 against
// expected_row for every other slot of every seat. Ticks below check_age check nothing. Returns
// the count of missing or wrong rows; the first is described in `first_problem`.
int Match::run(uint32_t first, uint32_t ticks, int tick_ms, uint32_t check_age, std::string* first_problem) {
    int problems = 0;
    // Rows the machine was too slow to carry in time are waited for, the
    // ticks standing still meanwhile, up to a generous deadline; once one
    // never came, later ones are not waited for.
    bool waiting = true;
    // True only when every seat holds a row of every other slot for `tick`.
    const auto held_rows = [&](uint32_t tick) {
        for (const auto& seat : seats)
            for (int other = 0; other < options.seats; ++other)
                if (other != seat->slot && rnet_get_row(seat->session, other, tick, nullptr) != 1) return false;
        return true;
    };
    for (uint32_t t = first; t < first + ticks; ++t) {
        tick(t);
        if (t >= check_age) {
            const uint32_t old = t - check_age;
            // After one wait runs out, waiting stays false for the rest of the run.
            if (waiting) waiting = wait_until([&] { return held_rows(old); }, kRowWaitMs);
            for (const auto& seat : seats) {
                for (int other = 0; other < options.seats; ++other) {
                    if (other == seat->slot) continue;
                    RnetRow row{};
                    const bool held = rnet_get_row(seat->session, other, old, &row) == 1;
                    if (held && same_row(row, expected_row(other, old, options.delay))) continue;
                    // For example, "seat 1 lacks the row of seat 2 at tick 15".
                    if (problems++ == 0 && first_problem)
                        *first_problem = "seat " + std::to_string(seat->slot) + (held ? " holds a wrong" : " lacks the") +
                                         " row of seat " + std::to_string(other) + " at tick " + std::to_string(old);
                }
            }
        }
        // Paced from now, not from a fixed start: a stall of this thread
        // must not run ticks back to back without pumping between them.
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(tick_ms);
        while (std::chrono::steady_clock::now() < next) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return problems;
}

// `done` is checked before each pump, so a condition already true returns at once without pumping.
bool Match::wait_until(const std::function<bool()>& done, int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Looks at every row each seat still holds, of any tick; invalid rows are skipped, so only wrong
// rows count, not missing ones.
int Match::wrong_held_rows(std::string* first_problem) const {
    int wrong = 0;
    for (const auto& seat : seats) {
        for (int other = 0; other < options.seats; ++other) {
            if (other == seat->slot) continue;
            for (const RnetRow& row : seat->session->slot_rows[other]) {
                if (!row.valid || same_row(row, expected_row(other, row.tick, options.delay))) continue;
                if (wrong++ == 0 && first_problem)
                    *first_problem = "seat " + std::to_string(seat->slot) + " holds a wrong row of seat " +
                                     std::to_string(other) + " at tick " + std::to_string(row.tick);
            }
        }
    }
    return wrong;
}

std::vector<RnetSession*> Match::sessions() const {
    std::vector<RnetSession*> out;
    for (const auto& seat : seats) out.push_back(seat->session);
    return out;
}

// sessions[0] is the host and sends the blob; it counts as done once it polls 1. Each guest must
// be handed exactly `bytes`, and the first mismatch fails at once. Each finished blob is released
// so it is not seen again.
bool carry_blob(const std::vector<RnetSession*>& sessions, const std::vector<uint8_t>& bytes, int timeout_ms,
                const std::function<void()>& pump, std::string* problem) {
    RnetSession* host = sessions[0];
    if (rnet_blob_send(host, 2, 0, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0) {
        if (problem) *problem = "the host refused the blob";
        return false;
    }
    std::vector<bool> got(sessions.size(), false);
    got[0] = true;
    bool host_done = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        for (size_t i = 1; i < sessions.size(); ++i) {
            const uint8_t* held = nullptr;
            uint32_t size = 0;
            if (got[i] || rnet_blob_poll(sessions[i], nullptr, nullptr, &held, &size) != 1) continue;
            if (std::vector<uint8_t>(held, held + size) != bytes) {
                if (problem) *problem = "seat " + std::to_string(i) + " was handed different bytes";
                return false;
            }
            got[i] = true;
            rnet_blob_release(sessions[i]);
        }
        if (!host_done && rnet_blob_poll(host, nullptr, nullptr, nullptr, nullptr) == 1) {
            host_done = true;
            rnet_blob_release(host);
        }
        bool all = host_done;
        for (bool g : got) all = all && g;
        if (all) return true;
    }
    if (problem) *problem = "not every seat finished in time";
    return false;
}

// Two seats of a two-slot match on the real clock, each with its own signal files in the shared
// folder; signal_files is set before start, when signals can first be written.
IcePair::IcePair() {
    for (int seat = 0; seat < 2; ++seat) {
        seats[seat].create(make_config(2, static_cast<uint8_t>(seat)), false);
        seats[seat].signal_files = &files[seat];
        ice_signal_open(&files[seat], folder.path().c_str(), seat);
    }
}

IcePair::~IcePair() {
    for (RnetIceSignalFiles& f : files) ice_signal_close(&f);
}

// Seat 0 gathers at once and seat 1 does not; -1 as soon as either fails to start, even if seat 0
// already started.
int IcePair::start(const char* stun_host, uint16_t stun_port) {
    for (int seat = 0; seat < 2; ++seat) {
        RNetIceConfig config{};
        std::snprintf(config.bind_address, sizeof config.bind_address, "127.0.0.1");
        std::snprintf(config.stun_host, sizeof config.stun_host, "%s", stun_host);
        config.stun_port = stun_port;
        config.gather_at_once = seat == 0;
        if (rnet_start_ice(seats[seat].session, &config) != 0) return -1;
    }
    return 0;
}

// Signals the other seat wrote are read before each pump, so they are handled in the same round.
void IcePair::pump() {
    for (int seat = 0; seat < 2; ++seat) {
        ice_signal_read(&files[seat], seats[seat].session);
        rnet_pump(seats[seat].session);
    }
}

// True once both sessions run; false when `timeout_ms` passes first.
bool IcePair::connect(int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        if (rnet_session_running(seats[0].session) && rnet_session_running(seats[1].session)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace nt
