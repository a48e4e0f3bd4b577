// The ICE agent wrapper on libnice: two agents on loopback swap their
// signals and connect, the queues between the library's thread and the main
// thread, the remote signals' rules (early candidates, settling, a restart
// of the other seat), two whole sessions over ICE through real signal
// files, and the STUN server's lookup, which never holds a seat.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netplay/rnet_ice.h"
#include "netplay/rnet_ice_signal.h"
#include "netplay/rnet_services.h"
#include "oslayer/signal_stack.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"
#include "tests/support/thread_stacks.h"
#include "tests/support/wait_until.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// One agent and the signals it emitted (always on the main thread).
struct Agent {
    RNetIce* ice = nullptr;
    std::vector<RNetIceSignal> out;
    size_t delivered = 0;  // signals already handed to the other agent

    explicit Agent(bool gather_at_once, const char* bind = "127.0.0.1") {
        RNetIceConfig config{};
        std::snprintf(config.bind_address, sizeof config.bind_address, "%s", bind);
        config.gather_at_once = gather_at_once ? 1 : 0;
        ice = rnet_ice_create(&config, collect, this);
    }
    ~Agent() { rnet_ice_destroy(ice); }
    static void collect(const RNetIceSignal* signal, void* context) {
        static_cast<Agent*>(context)->out.push_back(*signal);
    }
    int count(int32_t kind) const {
        int n = 0;
        for (const RNetIceSignal& s : out) n += s.kind == kind;
        return n;
    }
    // Hands the signals emitted since the last call to `other`, as the
    // signal files would: 1 becomes 2, 3 becomes 4.
    void deliver_to(Agent& other) {
        for (; delivered < out.size(); ++delivered) {
            RNetIceSignal s = out[delivered];
            if (s.kind == RNET_ICE_LOCAL_DESCRIPTION) s.kind = RNET_ICE_REMOTE_DESCRIPTION;
            if (s.kind == RNET_ICE_LOCAL_CANDIDATE) s.kind = RNET_ICE_REMOTE_CANDIDATE;
            rnet_ice_take_signal(other.ice, &s);
        }
    }
};

bool completed(const Agent& a) { return rnet_ice_state(a.ice) == RNET_ICE_COMPLETED; }

// Drains and swaps signals until both agents complete.
bool connect(Agent& a, Agent& b, int timeout_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < until) {
        rnet_ice_drain(a.ice);
        rnet_ice_drain(b.ice);
        a.deliver_to(b);
        b.deliver_to(a);
        if (completed(a) && completed(b)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The next datagram that reaches `to`, waiting up to 10 s (the agents'
// threads run late on a busy machine).
std::vector<uint8_t> next_datagram(RNetIce* to) {
    uint8_t buffer[RNET_ICE_DATAGRAM_MAX];
    int length = 0;
    if (!zt::wait_until([&] { return rnet_ice_recv(to, buffer, sizeof buffer, &length) == 0; })) return {};
    return {buffer, buffer + length};
}

TEST(NetplayIce, TwoAgentsSwapSignalsConnectAndCarryDatagrams) {
    CaptureStderr();
    Agent host(true), guest(false);
    ASSERT_TRUE(host.ice && guest.ice);
    ASSERT_EQ(rnet_ice_start(host.ice), 0);
    ASSERT_EQ(rnet_ice_start(guest.ice), 0);
    // The host describes itself at once; the guest waits for the host.
    ASSERT_EQ(host.out.size(), 1u);
    EXPECT_EQ(host.out[0].kind, RNET_ICE_LOCAL_DESCRIPTION);
    EXPECT_EQ(host.out[0].marker, 255);
    EXPECT_NE(std::string(host.out[0].text).find("a=ice-ufrag:"), std::string::npos);
    EXPECT_TRUE(guest.out.empty());
    host.deliver_to(guest);
    ASSERT_EQ(guest.count(RNET_ICE_LOCAL_DESCRIPTION), 1);

    ASSERT_TRUE(connect(host, guest));
    for (Agent* a : {&host, &guest}) {
        EXPECT_GE(a->count(RNET_ICE_LOCAL_CANDIDATE), 1);
        EXPECT_EQ(a->count(RNET_ICE_GATHERING_DONE), 1);
        EXPECT_STREQ(std::string(a->out[1].text).substr(0, 12).c_str(), "a=candidate:");
    }

    // Datagrams both ways; a datagram over 2,048 bytes is never queued.
    const std::vector<uint8_t> ping = {'p', 'i', 'n', 'g'}, pong = {'p', 'o', 'n', 'g'};
    ASSERT_EQ(rnet_ice_send(host.ice, ping.data(), 4), 4);
    EXPECT_EQ(next_datagram(guest.ice), ping);
    ASSERT_EQ(rnet_ice_send(guest.ice, pong.data(), 4), 4);
    EXPECT_EQ(next_datagram(host.ice), pong);
    const std::vector<uint8_t> too_big(2049, 1), largest(2048, 2);
    rnet_ice_send(host.ice, too_big.data(), 2049);
    ASSERT_EQ(rnet_ice_send(host.ice, largest.data(), 2048), 2048);
    EXPECT_EQ(next_datagram(guest.ice), largest);
    EXPECT_EQ(rnet_ice_dropped(guest.ice), 0u);

    char kind[16], local[64], remote[64];
    rnet_ice_selected(guest.ice, kind, sizeof kind, local, sizeof local, remote, sizeof remote);
    EXPECT_STREQ(kind, "host");
    EXPECT_EQ(std::string(local).rfind("127.0.0.1:", 0), 0u) << local;
    EXPECT_EQ(std::string(remote).rfind("127.0.0.1:", 0), 0u) << remote;
    rnet_ice_destroy(host.ice);
    rnet_ice_destroy(guest.ice);
    host.ice = guest.ice = nullptr;
    const std::string log = GetCapturedStderr();
    // Each agent logs its pair once, however often its state changes.
    EXPECT_EQ(count_of(log, "rnet_ice: selected candidates\n  local:  a=candidate:"), 2u) << log;
    EXPECT_EQ(count_of(log, "rnet_ice: selected addresses local=127.0.0.1:"), 2u) << log;
}

// The agent's loop thread reports a fault like the main thread: it takes a
// signal stack of its own, given back when the agent is destroyed.
TEST(NetplayIce, TheLoopThreadHasItsOwnSignalStack) {
    CaptureStderr();
    const int before = os_thread_signal_stacks();
    {
        Agent host(true);
        ASSERT_TRUE(host.ice);
        ASSERT_EQ(rnet_ice_start(host.ice), 0);
        EXPECT_EQ(zt::wait_for_signal_stacks(before + 1), before + 1);
    }
    EXPECT_EQ(os_thread_signal_stacks(), before);
    GetCapturedStderr();
}

TEST(NetplayIce, WithoutABindAddressTheAgentsMeetOnThisMachinesAddresses) {
    CaptureStderr();
    Agent host(true, ""), guest(false, "");
    ASSERT_EQ(rnet_ice_start(host.ice), 0);
    ASSERT_EQ(rnet_ice_start(guest.ice), 0);
    host.deliver_to(guest);
    const bool connected = connect(host, guest);
    GetCapturedStderr();
    ASSERT_TRUE(connected);
    const uint8_t byte = 5;
    ASSERT_EQ(rnet_ice_send(guest.ice, &byte, 1), 1);
    EXPECT_EQ(next_datagram(host.ice), std::vector<uint8_t>{5});
}

TEST(NetplayIce, SendingBeforeTheConnectionIsRefused) {
    Agent guest(false);
    const uint8_t byte = 1;
    EXPECT_EQ(rnet_ice_send(guest.ice, &byte, 1), -1);
    char kind[16];
    rnet_ice_selected(guest.ice, kind, sizeof kind, nullptr, 0, nullptr, 0);
    EXPECT_STREQ(kind, "unknown");
}

TEST(NetplayIce, TheDatagramQueueKeepsTheNewest256) {
    Agent agent(false);
    for (int i = 0; i < 257; ++i) {
        const uint8_t d[2] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
        rnet_ice_on_datagram(agent.ice, d, 2);
    }
    EXPECT_EQ(rnet_ice_dropped(agent.ice), 1u);
    const std::vector<uint8_t> too_big(2049, 7);
    rnet_ice_on_datagram(agent.ice, too_big.data(), too_big.size());  // not queued: nothing pushed out
    EXPECT_EQ(rnet_ice_dropped(agent.ice), 1u);
    uint8_t buffer[4];
    int length = 0;
    ASSERT_EQ(rnet_ice_recv(agent.ice, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], 1);  // datagram 0 was pushed out
    for (int i = 2; i < 257; ++i) ASSERT_EQ(rnet_ice_recv(agent.ice, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(buffer[0] | (buffer[1] << 8), 256);
    EXPECT_EQ(rnet_ice_recv(agent.ice, buffer, sizeof buffer, &length), -1);

    // A datagram larger than the reader's buffer is dropped whole, never cut.
    const std::vector<uint8_t> ten(10, 3), two(2, 4);
    rnet_ice_on_datagram(agent.ice, ten.data(), 10);
    rnet_ice_on_datagram(agent.ice, two.data(), 2);
    ASSERT_EQ(rnet_ice_recv(agent.ice, buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(rnet_ice_dropped(agent.ice), 2u);
}

TEST(NetplayIce, ThirtyThreeCandidatesBeforeADrainLoseTheFirst) {
    Agent agent(false);
    for (int i = 1; i <= 33; ++i) rnet_ice_on_candidate(agent.ice, ("a=candidate:" + std::to_string(i)).c_str());
    rnet_ice_on_candidate(agent.ice, "");  // an empty line is no candidate
    rnet_ice_on_gathering_done(agent.ice);
    rnet_ice_drain(agent.ice);
    ASSERT_EQ(agent.out.size(), 33u);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(agent.out[i].kind, RNET_ICE_LOCAL_CANDIDATE);
        EXPECT_EQ(std::string(agent.out[i].text), "a=candidate:" + std::to_string(i + 2));
    }
    EXPECT_EQ(agent.out[32].kind, RNET_ICE_GATHERING_DONE);
    EXPECT_STREQ(agent.out[32].text, "");
    rnet_ice_drain(agent.ice);
    EXPECT_EQ(agent.out.size(), 33u) << "a drain empties the queue and the flag";
}

TEST(NetplayIce, ALongDescriptionIsCutInItsSignal) {
    Agent agent(false);
    const std::string description(3000, 'd');
    rnet_ice_emit(agent.ice, RNET_ICE_LOCAL_DESCRIPTION, description.c_str());
    ASSERT_EQ(agent.out.size(), 1u);
    EXPECT_EQ(std::string(agent.out[0].text), description.substr(0, 2047));
    EXPECT_EQ(agent.out[0].flag, 0);
    EXPECT_EQ(agent.out[0].marker, 255);
}

TEST(NetplayIce, AFailedStateIsReportedAndKept) {
    Agent agent(false);
    CaptureStderr();
    rnet_ice_on_state(agent.ice, 5);
    EXPECT_EQ(GetCapturedStderr(), "rnet_ice: state=FAILED (check STUN/TURN / NAT path)\n");
    EXPECT_EQ(rnet_ice_state(agent.ice), RNET_ICE_FAILED);
    rnet_ice_on_state(agent.ice, 9);  // no state of ours
    EXPECT_EQ(rnet_ice_state(agent.ice), RNET_ICE_DISCONNECTED);
}

TEST(NetplayIce, AnEarlyCandidateGoesToTheAgentAtOnce) {
    Agent guest(false);
    ASSERT_EQ(rnet_ice_start(guest.ice), 0);
    RNetIceSignal s{};
    s.kind = RNET_ICE_REMOTE_CANDIDATE;
    s.marker = 255;
    std::snprintf(s.text, sizeof s.text, "a=candidate:1 1 UDP 2013266431 127.0.0.1 40000 typ host");
    rnet_ice_take_signal(guest.ice, &s);
    EXPECT_EQ(rnet_ice_remote_candidates(guest.ice), 1);
    EXPECT_TRUE(guest.out.empty()) << "a candidate does not start the guest's gathering";
}

TEST(NetplayIce, AgentsThatCannotBeMadeFailTheStart) {
    RNetIceConfig config{};
    std::snprintf(config.bind_address, sizeof config.bind_address, "not an address");
    EXPECT_EQ(rnet_ice_create(&config, nullptr, nullptr), nullptr);
    nt::Seat seat;
    ASSERT_EQ(seat.create(nt::make_config(2, 1), false), 0);
    EXPECT_EQ(rnet_start_ice(seat.session, &config), -1);
    EXPECT_EQ(seat.session->ice, nullptr);
}

TEST(NetplayIce, SettledAgentsIgnoreNewDescriptionsAndUnsettledOnesStartOver) {
    CaptureStderr();
    Agent host(true), guest(false), restarted_host(true);
    ASSERT_EQ(rnet_ice_start(host.ice), 0);
    ASSERT_EQ(rnet_ice_start(guest.ice), 0);
    host.deliver_to(guest);
    ASSERT_TRUE(connect(host, guest));
    const size_t guest_signals = guest.out.size();

    // The host "restarts": a new agent with a new description.  Before
    // settling, the guest makes a new agent, describes itself again and
    // connects to it; its pair is logged again.
    ASSERT_EQ(rnet_ice_start(restarted_host.ice), 0);
    restarted_host.deliver_to(guest);
    EXPECT_EQ(guest.count(RNET_ICE_LOCAL_DESCRIPTION), 2);
    guest.delivered = guest.out.size() - 1;  // from the new description on
    ASSERT_TRUE(connect(restarted_host, guest));
    const uint8_t byte = 9;
    ASSERT_EQ(rnet_ice_send(restarted_host.ice, &byte, 1), 1);
    EXPECT_EQ(next_datagram(guest.ice), std::vector<uint8_t>{9});

    // Settled, the guest ignores the next description and candidate.
    rnet_ice_settle(guest.ice);
    const size_t before = guest.out.size();
    const int candidates = rnet_ice_remote_candidates(guest.ice);
    Agent third(true);
    ASSERT_EQ(rnet_ice_start(third.ice), 0);
    rnet_ice_drain(third.ice);
    third.deliver_to(guest);
    rnet_ice_drain(guest.ice);
    EXPECT_EQ(guest.out.size(), before);
    EXPECT_EQ(rnet_ice_remote_candidates(guest.ice), candidates);
    EXPECT_EQ(rnet_ice_state(guest.ice), RNET_ICE_COMPLETED);
    ASSERT_EQ(rnet_ice_send(restarted_host.ice, &byte, 1), 1);
    EXPECT_EQ(next_datagram(guest.ice), std::vector<uint8_t>{9});
    EXPECT_GT(guest_signals, 0u);
    rnet_ice_destroy(guest.ice);
    guest.ice = nullptr;
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(count_of(log, "rnet_ice: selected candidates"), 4u) << log;  // two per connection
}

TEST(NetplayIceSession, TwoSessionsMeetThroughSignalFilesAndCarryRowsAndABlob) {
    nt::SimEnv no_sim(nullptr, nullptr);
    CaptureStderr();
    nt::IcePair pair;
    ASSERT_EQ(pair.start(), 0);
    RnetSessionStats stats;
    rnet_session_stats(pair.seats[1].session, &stats);
    EXPECT_STREQ(stats.link_text, "pending");
    EXPECT_EQ(pair.seats[0].session->state, RNET_STATE_IDLE);
    const bool connected = pair.connect(15000);
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(connected) << log;
    EXPECT_TRUE(std::filesystem::exists(pair.folder / "sig0.txt"));
    EXPECT_TRUE(std::filesystem::exists(pair.folder / "sig1.txt"));
    rnet_session_stats(pair.seats[1].session, &stats);
    EXPECT_STREQ(stats.link_text, "host");
    EXPECT_EQ(stats.ice_state, RNET_ICE_COMPLETED);
    EXPECT_EQ(std::string(stats.remote_candidate).rfind("127.0.0.1:", 0), 0u);

    // Rows both ways.  They pass through each agent's thread, which a busy
    // machine runs late: at each tick the seats are pumped until each holds
    // the other's row of that tick (sent five ticks before).
    const auto both_hold = [&](uint32_t tick) {
        RnetRow row{};
        return rnet_get_row(pair.seats[0].session, 1, tick, &row) == 1 &&
               rnet_get_row(pair.seats[1].session, 0, tick, &row) == 1;
    };
    for (uint32_t tick = 0; tick < 60; ++tick) {
        for (nt::Seat& seat : pair.seats) {
            rnet_note_tick(seat.session, tick);
            rnet_prime_rows(seat.session, tick);
        }
        pair.pump();
        if (tick < 5) continue;
        ASSERT_TRUE(zt::wait_until([&] {
            pair.pump();
            return both_hold(tick);
        })) << "tick " << tick;
    }
    for (int seat = 0; seat < 2; ++seat) {
        RnetRow row{};
        ASSERT_EQ(rnet_get_row(pair.seats[seat].session, 1 - seat, 40, &row), 1) << seat;
        EXPECT_TRUE(nt::same_row(row, nt::expected_row(1 - seat, 40, 5)));
    }

    // A blob from the host.
    std::vector<uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    CaptureStderr();
    std::string problem;
    const bool carried = nt::carry_blob({pair.seats[0].session, pair.seats[1].session}, bytes, 15000, [&] {
        pair.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }, &problem);
    const std::string blob_log = GetCapturedStderr();
    EXPECT_TRUE(carried) << problem;
    EXPECT_NE(blob_log.find(" (ice)"), std::string::npos);
}

// ---- The STUN server's lookup ------------------------------------------------

namespace stun_lookup {

// A lookup the test steers in place of the resolver: while `held` it waits
// for the test (at most 10 s), then answers `answer` (empty: not found).
// Its clock is the test's too.
std::mutex mutex;
std::condition_variable changed;
bool held = false;
int running = 0;
std::string answer;
std::vector<std::string> asked;
uint64_t now_ms = 5000;

bool lookup(const char* host, char* address, size_t room) {
    std::unique_lock<std::mutex> lock(mutex);
    asked.push_back(host);
    ++running;
    changed.wait_for(lock, std::chrono::seconds(10), [] { return !held; });
    --running;
    changed.notify_all();
    if (answer.empty()) return false;
    std::snprintf(address, room, "%s", answer.c_str());
    return true;
}

uint64_t clock() { return now_ms; }

void release(const std::string& late_answer) {
    std::lock_guard<std::mutex> lock(mutex);
    held = false;
    answer = late_answer;
    changed.notify_all();
}

struct Steered {
    Steered(bool hold, const std::string& first_answer) {
        held = hold;
        answer = first_answer;
        asked.clear();
        g_RnetIceLookup = lookup;
        g_RnetIceClockMs = clock;
    }
    // The lookups are let go and have answered before the next test.
    ~Steered() {
        release("");
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [] { return running == 0; });
        g_RnetIceLookup = rnet_ice_lookup_stun;
        g_RnetIceClockMs = rnet_clock_ms;
    }
};

std::string stun_of(RnetSession* session) {
    char address[64];
    unsigned port = 0;
    if (!rnet_ice_stun_server(session->ice, address, sizeof address, &port)) return "none";
    return std::string(address) + ":" + std::to_string(port);
}

}  // namespace stun_lookup

// The lookup of the STUN server's name runs beside the seat: an answer that
// comes while the seat waits to gather is used, one that fails or never
// comes leaves the agents meeting with their host candidates, and neither
// holds the start.  The clock stands still unless the test moves it, so
// only a lookup that never answers waits for the seat's limit.
TEST(NetplayIceStun, ALookupNeverHoldsTheSeatAndAnAnswerInTimeReachesTheAgent) {
    using namespace stun_lookup;
    nt::SimEnv no_sim(nullptr, nullptr);
    struct Case {
        const char* name;
        bool hold;            // the lookup waits for the test
        const char* answer;   // its answer (when let go before the limit)
        bool limit_passes;    // the clock passes the seat's limit while it waits
        const char* stun;     // the agents' STUN server in the end
        const char* log;      // a line both seats print
    };
    const Case cases[] = {
        {"slow answer", true, "127.0.0.1", false, "127.0.0.1:19302", ""},
        {"not found", false, "", false, "none",
         "rnet_ice: cannot resolve the STUN server stun.example.invalid; gathering host candidates only\n"},
        {"no answer", true, "", true, "none",
         "rnet_ice: no answer for the STUN server stun.example.invalid within 2000 ms; gathering host candidates "
         "only\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steered steered(c.hold, c.answer);
        CaptureStderr();
        nt::IcePair pair;
        ASSERT_EQ(pair.start("stun.example.invalid", 19302), 0);
        bool connected = false;
        if (c.hold) {
            // The start came back while the lookup waits, and the pumps go
            // on; the host gathers nothing yet (its description is a "1 0"
            // line of sig0.txt).
            for (int pass = 0; pass < 50; ++pass) {
                pair.pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(zt::read_file(pair.folder / "sig0.txt").find("1 0 "), std::string::npos);
            EXPECT_FALSE(rnet_session_running(pair.seats[0].session));
            if (c.limit_passes) {
                now_ms += RNET_ICE_STUN_LOOKUP_MS;
                connected = pair.connect(15000);
                release("127.0.0.1");  // too late: nobody takes it
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [] { return running == 0; });
            } else {
                release(c.answer);
            }
        }
        if (!connected) connected = pair.connect(15000);
        pair.pump();
        const std::string log = GetCapturedStderr();
        ASSERT_TRUE(connected) << log;
        EXPECT_EQ(asked, (std::vector<std::string>{"stun.example.invalid", "stun.example.invalid"}));
        for (nt::Seat& seat : pair.seats) EXPECT_EQ(stun_of(seat.session), c.stun);
        if (*c.log) {
            EXPECT_EQ(count_of(log, c.log), 2u) << log;
        } else {
            EXPECT_EQ(log.find("STUN server"), std::string::npos) << log;
        }
    }
}

// With the system's resolver: a name that can never resolve leaves two
// seats on this machine meeting with their host candidates.  The name has
// an empty label, which no DNS query can carry: the resolver refuses it
// without asking anyone (glibc's reads its files and sends nothing), so
// the test stays on this machine.
TEST(NetplayIceStun, AnUnresolvableServerLeavesTwoSeatsMeetingAsWithout) {
    nt::SimEnv no_sim(nullptr, nullptr);
    CaptureStderr();
    nt::IcePair pair;
    ASSERT_EQ(pair.start("stun..invalid", 19302), 0);
    const bool connected = pair.connect(15000);
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(connected) << log;
    EXPECT_EQ(count_of(log, "rnet_ice: cannot resolve the STUN server stun..invalid; gathering host candidates only\n"),
              2u)
        << log;
    for (nt::Seat& seat : pair.seats) EXPECT_EQ(stun_lookup::stun_of(seat.session), "none");
    RnetSessionStats stats;
    rnet_session_stats(pair.seats[1].session, &stats);
    EXPECT_STREQ(stats.link_text, "host");
}

}  // namespace
