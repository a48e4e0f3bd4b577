// A seat that falls silent: which slots a running session counts as silent,
// from when, and in a whole match through the link simulator when a guest
// or the hub's host stops for good, and a guest held inside a frame that keeps
// itself heard.  Every clock here is one the test moves.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "netplay/rnet_session.h"
#include "oslayer/rnet_udp.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"

namespace {

constexpr uint32_t kLimit = 5000;

// A guest of a four-seat hub (slot 1) whose link hears the host's socket
// that the test plays: every other seat's datagrams come from there.
struct HubGuest {
    nt::SimEnv no_sim{nullptr, nullptr};
    nt::Seat seat;
    nt::LoopbackSocket host;
    RnetSession* s = nullptr;

    HubGuest() {
        EXPECT_EQ(seat.create(nt::make_config(4, 1), true), 0);
        s = seat.session;
        EXPECT_EQ(rnet_start_udp(s, "127.0.0.1:0", host.text().c_str()), 0);
    }
    void start() {
        RnetMessage start = nt::message_of(RNET_START, 0);
        rnet_dispatch(s, &start, 0);
        ASSERT_TRUE(rnet_session_running(s));
    }
    // A datagram from `slot`, pumped until the session has taken it.
    void hear(uint8_t slot, bool bye = false) {
        uint8_t d[RNET_DATAGRAM_MAX];
        const int n = bye ? rnet_encode_bye(d, sizeof d, RNET_MAGIC, RNET_GAME_ID, slot)
                          : rnet_encode_ready(d, sizeof d, RNET_MAGIC, RNET_GAME_ID, slot);
        host.send(std::vector<uint8_t>(d, d + n), zt::loopback(nt::bound_port(s)));
        const uint32_t taken = s->datagrams_taken;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s->datagrams_taken == taken && std::chrono::steady_clock::now() < until) {
            rnet_pump(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(s->datagrams_taken, taken) << "slot " << int(slot) << " was not heard";
    }
    // Moves the clock on by `ms` in steps of half a second, pumping at each.
    void pass(uint64_t ms) {
        for (uint64_t done = 0; done < ms;) {
            const uint64_t step = ms - done < 500 ? ms - done : 500;
            seat.now_ms += step;
            done += step;
            rnet_pump(s);
        }
    }
};

TEST(NetplaySilence, ASlotIsSilentFromItsLastDatagramOrTheStartButNeverAfterABye) {
    HubGuest guest;
    guest.seat.now_ms += 60000;
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0u);  // not running yet: nothing counts
    guest.start();
    const uint64_t started = guest.seat.now_ms;
    // Never heard: counted from the start of the match.
    guest.seat.now_ms = started + kLimit - 1;
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0u);
    guest.seat.now_ms = started + kLimit;
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0b1101u);
    EXPECT_EQ(rnet_silent_slots(guest.s, 0), 0u);

    // Heard from: counted from the last datagram; a slot that said goodbye
    // left, and its silence is not counted.
    guest.hear(0);
    guest.hear(2);
    guest.hear(3, true);
    const uint64_t heard = guest.seat.now_ms;
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0u);
    guest.pass(2500);
    guest.hear(0);
    guest.pass(kLimit - 2500 - 1);
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0u);
    guest.pass(1);
    EXPECT_EQ(guest.seat.now_ms, heard + kLimit);
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0b0100u);
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit / 2), 0b0101u);
    EXPECT_EQ(guest.s->bye_mask, 0b1000u);

    // A pause of this seat's own loop (its datagrams wait unread meanwhile)
    // gives every slot the whole limit again from the pump after it.
    guest.seat.now_ms += 20000;
    rnet_pump(guest.s);
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0u);
    guest.pass(kLimit - 1);
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0u);
    guest.pass(1);
    EXPECT_EQ(rnet_silent_slots(guest.s, kLimit), 0b0101u);
}

// A four-seat hub match through the link simulator (40 ms +- 20 ms, 10 %
// lost) on a clock the test moves, 4 ms a pass: rows flow for 200 ticks,
// then a guest stops for good, then the host.
class SilentMatch : public testing::Test {
protected:
    static constexpr uint64_t kStepMs = 4;  // a tick is four passes

    void SetUp() override {
        nt::MatchOptions o;
        o.seats = 4;
        o.hub = true;
        o.manual_clock = true;
        match = std::make_unique<nt::Match>(o);
        testing::internal::CaptureStderr();  // the simulators' banners
        const bool started = match->start(60000);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started);
        live.assign(4, true);
    }

    uint64_t now() const { return match->seats[0]->now_ms; }

    // One pass: the clock moves, every live seat pumps, and at every fourth
    // pass notes the next tick.  A seat held inside a frame only keeps itself
    // heard, and the others wait for its rows: no tick moves meanwhile.  The
    // real pause lets loopback deliver.
    void pass() {
        match->advance(kStepMs);
        for (int s = 0; s < 4; ++s) {
            if (s == held) rnet_keep_heard(match->seats[s]->session);
            else if (live[s]) rnet_pump(match->seats[s]->session);
        }
        if (held < 0 && ++passes % 4 == 0) {
            ++tick;
            for (int s = 0; s < 4; ++s) {
                if (!live[s]) continue;
                rnet_note_tick(match->seats[s]->session, tick);
                rnet_prime_rows(match->seats[s]->session, tick);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

    // The seat's program ends: nothing more is sent or read.
    void stop(int seat) {
        live[seat] = false;
        rnet_link_close(&match->seats[seat]->session->link);
    }

    // Runs passes until `seat` reports silent slots beyond `known`, at most
    // for twice the limit on the clock: the clock then, and the slots silent
    // for half the limit then (those that fell silent with the first).
    std::pair<uint64_t, uint32_t> until_silent(int seat, uint32_t known) {
        RnetSession* session = match->seats[seat]->session;
        const uint64_t end = now() + 2 * kLimit;
        while (now() < end) {
            if (rnet_silent_slots(session, kLimit) & ~known) return {now(), rnet_silent_slots(session, kLimit / 2)};
            pass();
        }
        return {now(), 0};
    }

    nt::SimEnv sim{"40", "10", "20", "77"};
    std::unique_ptr<nt::Match> match;
    std::vector<bool> live;
    int held = -1;  // the seat held inside a frame (waiting for its art), -1 none
    uint32_t tick = 0;
    uint64_t passes = 0;
};

TEST_F(SilentMatch, AGuestThatStopsIsNamedByEverySeatAtTheLimitAndTheHostByItsGuests) {
    for (int i = 0; i < 200 * 4; ++i) {
        pass();
        for (int s = 0; s < 4; ++s)
            ASSERT_EQ(rnet_silent_slots(match->seats[s]->session, kLimit), 0u) << "seat " << s << " at tick " << tick;
    }
    std::string problem;
    EXPECT_EQ(match->wrong_held_rows(&problem), 0) << problem;

    // Guest 2 stops: its last datagrams reach the others within the
    // simulator's 60 ms, so each names it at the limit after that, and only
    // it (the others keep talking through the simulator's losses).
    stop(2);
    const uint64_t guest_stopped = now();
    for (int s : {0, 1, 3}) {
        SCOPED_TRACE(s);
        const auto [at, silent] = until_silent(s, 0);
        EXPECT_EQ(silent, 0b0100u);
        EXPECT_GE(at, guest_stopped + kLimit - 200);
        EXPECT_LE(at, guest_stopped + kLimit + 100);
    }

    // The host stops: a guest hears every seat through it, so each guest
    // names the host and the other guest too.
    stop(0);
    const uint64_t host_stopped = now();
    const auto [at1, silent1] = until_silent(1, 0b0100);
    const auto [at3, silent3] = until_silent(3, 0b0100);
    EXPECT_EQ(silent1, 0b1101u);
    EXPECT_EQ(silent3, 0b0111u);
    for (uint64_t at : {at1, at3}) {
        EXPECT_GE(at, host_stopped + kLimit - 200);
        EXPECT_LE(at, host_stopped + kLimit + 100);
    }
}

// A seat held inside a frame for twice the limit (its stage's art loads from
// a slow disk) keeps itself heard: no seat names it, nor, when it is the
// hub's host, any seat whose datagrams it passes on; once it runs again the
// rows flow as before.  A guest is held first, then the host.
TEST_F(SilentMatch, ASeatHeldWaitingForItsArtIsNotTakenAsGone) {
    for (int i = 0; i < 50 * 4; ++i) pass();
    // The held seat's simulator queue fills with what it does not read.
    testing::internal::CaptureStderr();
    for (int seat : {2, 0}) {
        SCOPED_TRACE(seat);
        held = seat;
        const uint64_t held_from = now();
        while (now() < held_from + 2 * kLimit) {
            pass();
            for (int s = 0; s < 4; ++s) {
                if (s == seat) continue;  // the held seat asks nothing until it runs again
                ASSERT_EQ(rnet_silent_slots(match->seats[s]->session, kLimit), 0u)
                    << "seat " << s << " " << now() - held_from << " ms into the wait";
            }
        }
        held = -1;
        const uint32_t resumed = tick;
        for (int i = 0; i < 100 * 4; ++i) {
            pass();
            for (int s = 0; s < 4; ++s)
                ASSERT_EQ(rnet_silent_slots(match->seats[s]->session, kLimit), 0u) << "seat " << s << " at tick " << tick;
        }
        const int other = seat == 0 ? 1 : 0;
        uint32_t tip = 0;
        ASSERT_TRUE(rnet_peer_tip(match->seats[other]->session, seat, &tip));
        EXPECT_GE(tip, resumed + 90) << "the held seat's rows flow again";
    }
    testing::internal::GetCapturedStderr();
    std::string problem;
    EXPECT_EQ(match->wrong_held_rows(&problem), 0) << problem;
}

}  // namespace
