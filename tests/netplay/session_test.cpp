// The session record, its handshake and its timers, driven by crafted
// datagrams and a clock the test sets.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netplay/rnet_session.h"
#include "oslayer/rnet_udp.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"
#include "tests/support/slowdown.h"
#include "tests/support/udp_relay.h"
#include "tests/support/wait_until.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The other end of a session's link.
struct Peer : nt::LoopbackSocket {
    // Drains the decoded messages the loopback socket has received, so each call sees only what
    // arrived since the previous one. Tests call it once and discard the result to clear earlier
    // traffic before they count.
    std::vector<RnetMessage> take() { return take_messages(); }
    // Adds 0 or 1 per message through the bool comparison, giving how many messages of one kind
    // are in the list.
    static int count(const std::vector<RnetMessage>& list, uint16_t kind) {
        int n = 0;
        for (const RnetMessage& m : list) n += m.kind == kind;
        return n;
    }
};

// The version defaults to 2. The GreetingTimers test shows that this build prints itself as
// version 2, so only an explicit version 3 is refused there.
RnetMessage hello(uint8_t sender, uint8_t slots, uint8_t delay, uint8_t version = 2) {
    RnetMessage m = nt::message_of(RNET_HELLO, sender);
    m.hello_slots = slots;
    m.hello_delay = delay;
    m.hello_version = version;
    return m;
}

RnetMessage simple(uint16_t kind, uint8_t sender) { return nt::message_of(kind, sender); }

// A session with a manual clock whose link sends to `peer`.
struct Started {
    nt::SimEnv no_sim{nullptr, nullptr};
    nt::Seat seat;
    Peer peer;
    RnetSession* s = nullptr;
    // Port 0 lets the system pick the local port. The EXPECTs do not stop the test, so a failed
    // create leaves `s` at whatever `seat.session` holds.
    explicit Started(RnetSessionConfig config) {
        EXPECT_EQ(seat.create(config, true), 0);
        s = seat.session;
        EXPECT_EQ(rnet_start_udp(s, "127.0.0.1:0", peer.text().c_str()), 0);
    }
};

// Each case gives the slot count, the local slot, the wire id and whether creation succeeds. Slot
// counts 1 and 9 fail, and 2 to 8 pass. A local slot above the count fails, but one equal to it (4
// of 4) makes an observer. An observer takes wire id 6 but not 2, which is inside the playing
// slots, and it also takes wire id 0.
TEST(NetplaySession, CreationChecksTheSeats) {
    struct Case {
        uint8_t slots, local, wire;
        bool made;
    } cases[] = {{2, 0, 0, true}, {8, 7, 0, true}, {9, 0, 0, false}, {1, 0, 0, false},
                 {4, 5, 0, false}, {4, 4, 6, true}, {4, 4, 2, false}, {4, 4, 0, true}};
    for (const Case& c : cases) {
        RnetSessionConfig config = nt::make_config(c.slots, c.local);
        config.wire_id = c.wire;
        nt::Seat seat;
        EXPECT_EQ(seat.create(config, true) == 0, c.made) << int(c.slots) << " " << int(c.local) << " " << int(c.wire);
    }
    nt::Seat observer;
    RnetSessionConfig config = nt::make_config(4, 4);
    config.wire_id = 6;
    ASSERT_EQ(observer.create(config, true), 0);
    EXPECT_EQ(observer.session->own_wire_id, 6);
    EXPECT_TRUE(observer.session->is_observer);
    EXPECT_FALSE(observer.session->is_host);
    EXPECT_EQ(observer.session->state, RNET_STATE_IDLE);

    // These callbacks set only `hook`, so create refuses even a valid two-slot config. A null
    // config is refused the same way, and starting UDP on a null session returns -1.
    RnetSessionCallbacks no_sampler{};
    no_sampler.hook = [](void*) {};
    RnetSessionConfig two = nt::make_config(2, 0);
    EXPECT_EQ(rnet_session_create(&two, &no_sampler), nullptr);
    EXPECT_EQ(rnet_session_create(nullptr, &no_sampler), nullptr);
    EXPECT_EQ(rnet_start_udp(nullptr, ":0", nullptr), -1);
}

TEST(NetplaySession, HostStartsWhenEveryTakingPartSeatIsReady) {
    Started all(nt::make_config(3, 0));
    // The first step moves from IDLE to GREETING. READY from slot 1 alone is not enough with three
    // slots taking part.
    rnet_handshake_step(all.s);
    EXPECT_EQ(all.s->state, RNET_STATE_GREETING);
    RnetMessage r1 = simple(RNET_READY, 1);
    rnet_dispatch(all.s, &r1, 1);
    rnet_handshake_step(all.s);
    EXPECT_FALSE(rnet_session_running(all.s));
    RnetMessage r2 = simple(RNET_READY, 2);
    rnet_dispatch(all.s, &r2, 2);
    // Clears the greeting traffic so the count below sees only what this step sends.
    all.peer.take();
    rnet_handshake_step(all.s);
    EXPECT_TRUE(rnet_session_running(all.s));
    auto sent = all.peer.take();
    EXPECT_EQ(Peer::count(sent, RNET_START), 1);
    EXPECT_GE(Peer::count(sent, RNET_INPUT), 1);  // the neutral rows go out at once
    // A later READY (a guest whose START was lost) is answered again.
    rnet_dispatch(all.s, &r1, 1);
    EXPECT_EQ(Peer::count(all.peer.take(), RNET_START), 1);

    RnetSessionConfig masked = nt::make_config(3, 0);
    // With only slots 0 and 1 taking part, READY from slot 1 is all the host waits for.
    masked.slot_mask = 0b011;  // slot 2 takes no part
    Started some(masked);
    rnet_dispatch(some.s, &r1, 1);
    rnet_handshake_step(some.s);
    EXPECT_TRUE(rnet_session_running(some.s));
}

TEST(NetplaySession, GreetingTimersAndHelloRules) {
    // The third argument is the input delay: `rnet_input_delay` reports 5 until a host HELLO is
    // adopted.
    Started guest(nt::make_config(2, 1, 5));
    rnet_handshake_step(guest.s);
    auto sent = guest.peer.take();
    EXPECT_EQ(Peer::count(sent, RNET_HELLO), 1);
    EXPECT_EQ(Peer::count(sent, RNET_READY), 1);
    // HELLO and READY are resent every 100 ms. At 99 ms nothing goes out, and at 100 ms both go
    // out again.
    guest.seat.now_ms += 99;
    rnet_handshake_step(guest.s);
    EXPECT_TRUE(guest.peer.take().empty());
    guest.seat.now_ms += 1;
    rnet_handshake_step(guest.s);
    EXPECT_EQ(guest.peer.take().size(), 2u);

    RnetMessage other_count = hello(0, 3, 8);
    // A HELLO with a different slot count (3 against 2) is ignored: the state and the delay both
    // stay.
    rnet_dispatch(guest.s, &other_count, 0);
    EXPECT_EQ(guest.s->state, RNET_STATE_GREETING);
    EXPECT_EQ(rnet_input_delay(guest.s), 5);

    // Two HELLOs with version 3 produce exactly one line, and the state stays GREETING.
    CaptureStderr();
    RnetMessage newer = hello(0, 2, 8, 3);
    rnet_dispatch(guest.s, &newer, 0);
    rnet_dispatch(guest.s, &newer, 0);
    const std::string said = GetCapturedStderr();
    EXPECT_EQ(said, "recomp-net: peer slot 0 speaks wire version 3, this build 2 \xE2\x80\x94 not linking (update both to the same build)\n");
    EXPECT_EQ(guest.s->state, RNET_STATE_GREETING);

    // The host's delay is taken while greeting, with empty rows below it.
    RnetMessage host_hello = hello(0, 2, 8);
    rnet_dispatch(guest.s, &host_hello, 0);
    EXPECT_EQ(guest.s->state, RNET_STATE_HEARD);
    EXPECT_EQ(rnet_input_delay(guest.s), 8);
    EXPECT_EQ(guest.s->config.input_delay, 8);
    RnetRow row;
    // Tick 7 is below the adopted delay of 8, so the row is present but empty.
    EXPECT_EQ(rnet_get_row(guest.s, 1, 7, &row), 1);
    EXPECT_EQ(row.length, 0);
    // Not from a guest seat.
    RnetMessage guest_hello = hello(1, 2, 12);
    Started host(nt::make_config(2, 0, 5));
    // The host's own delay of 5 stands against the guest's 12.
    rnet_dispatch(host.s, &guest_hello, 1);
    EXPECT_EQ(rnet_input_delay(host.s), 5);

    // Once running past tick 0 the own delay stays, and the line comes once.
    RnetMessage start = simple(RNET_START, 0);
    rnet_dispatch(guest.s, &start, 0);
    ASSERT_TRUE(rnet_session_running(guest.s));
    // Noting tick 3 takes the guest past tick 0, after which a HELLO delay change is only
    // reported.
    rnet_note_tick(guest.s, 3);
    RnetMessage changed = hello(0, 2, 6);
    CaptureStderr();
    rnet_dispatch(guest.s, &changed, 0);
    rnet_dispatch(guest.s, &changed, 0);
    EXPECT_EQ(GetCapturedStderr(), "recomp-net: HELLO delay mismatch local=8 peer=6 after RUNNING \xE2\x80\x94 not adopting\n");
    EXPECT_EQ(rnet_input_delay(guest.s), 8);

    // The host never takes START from anyone: it starts the match itself.
    rnet_dispatch(host.s, &start, 0);
    EXPECT_FALSE(rnet_session_running(host.s));
}

TEST(NetplaySession, ByeAndSilence) {
    Started guest(nt::make_config(3, 1));
    // A BYE that carries the session's own slot (1) is ignored, so `bye_seen` stays false and the
    // peer is not gone.
    RnetMessage echo = simple(RNET_BYE, 1);
    rnet_dispatch(guest.s, &echo, 1);
    EXPECT_FALSE(guest.s->bye_seen);
    EXPECT_EQ(rnet_peer_gone(guest.s, 1000), 0);
    RnetMessage bye = simple(RNET_BYE, 2);
    // A BYE from slot 2 sets bit 2 of `bye_mask`. `rnet_peer_gone` then reports 1 even with a
    // limit of 0.
    rnet_dispatch(guest.s, &bye, 2);
    EXPECT_EQ(guest.s->bye_mask, 0b100u);
    EXPECT_EQ(rnet_peer_gone(guest.s, 0), 1);

    // Nothing ever heard: at least 90 s, whatever the limit.
    Started quiet(nt::make_config(2, 1));
    const uint64_t created = quiet.seat.now_ms;
    // Traced against the creation time: 30 000 ms and 90 000 ms with a 1000 ms limit give 0, and
    // 90 001 ms gives 1. A limit of 0 turns the check off. At 180 001 ms a 3000 ms limit also
    // gives 1, past both bounds.
    quiet.seat.now_ms = created + 30000;
    EXPECT_EQ(rnet_peer_gone(quiet.s, 1000), 0);
    quiet.seat.now_ms = created + 90000;
    EXPECT_EQ(rnet_peer_gone(quiet.s, 1000), 0);
    quiet.seat.now_ms = created + 90001;
    EXPECT_EQ(rnet_peer_gone(quiet.s, 1000), 1);
    EXPECT_EQ(rnet_peer_gone(quiet.s, 0), 0);
    quiet.seat.now_ms = created + 180001;
    EXPECT_EQ(rnet_peer_gone(quiet.s, 3000), 1);

    EXPECT_EQ(rnet_send_bye(quiet.s), 0);
    // One BYE call puts three BYE datagrams on the wire. A session whose link was never started
    // returns -1.
    EXPECT_EQ(Peer::count(quiet.peer.take(), RNET_BYE), 3);
    nt::Seat unlinked;
    unlinked.create(nt::make_config(2, 0), true);
    EXPECT_EQ(rnet_send_bye(unlinked.session), -1);
}

// A seat that says goodbye while the seats of a hub meet is forgotten by
// every seat, as if it never came: the host does not start the match when
// the last other seat comes, and the same seat started again (from another
// port: the one that left still holds its own) is met, after which the
// match starts with no goodbye on record.
TEST(NetplaySession, ASeatThatLeavesWhileTheSeatsMeetIsForgottenAndMayComeAgain) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::Seat host;
    ASSERT_EQ(host.create(nt::make_config(4, 0), false), 0);
    ASSERT_EQ(rnet_start_hub_host(host.session, "127.0.0.1:0"), 0);
    const std::string host_text = "127.0.0.1:" + std::to_string(nt::bound_port(host.session));
    std::vector<std::unique_ptr<nt::Seat>> guests;  // those still pumped
    const auto add_guest = [&](uint8_t slot) {
        guests.push_back(std::make_unique<nt::Seat>());
        ASSERT_EQ(guests.back()->create(nt::make_config(4, slot), false), 0);
        ASSERT_EQ(rnet_start_hub_guest(guests.back()->session, "127.0.0.1:0", host_text.c_str()), 0);
    };
    // Each poll pumps the host and every seat still in `guests`, then checks `done`, for at most
    // 10 s times the slowdown factor. Seats moved out of `guests` are no longer pumped.
    const auto pumped_until = [&](const std::function<bool()>& done) {
        return zt::wait_until([&] {
            rnet_pump(host.session);
            for (const auto& guest : guests) rnet_pump(guest->session);
            return done();
        }, std::chrono::seconds(10 * zt::kSlowdown));
    };
    add_guest(1);
    add_guest(2);
    RnetSession* h = host.session;
    RnetSession* two = guests[1]->session;
    // Seat 2 seeing seat 1 as ready shows that guests hear one another through the hub.
    ASSERT_TRUE(pumped_until([&] { return h->ready[1] && h->ready[2] && two->ready[1]; }));

    // The leaving seat is kept alive, so its socket stays open, but it is no longer pumped after
    // its BYE.
    std::unique_ptr<nt::Seat> left = std::move(guests[0]);
    guests.erase(guests.begin());
    ASSERT_EQ(rnet_send_bye(left->session), 0);
    // The BYE must clear seat 1's ready flag both at the host and at the other guest.
    ASSERT_TRUE(pumped_until([&] { return !h->ready[1] && !two->ready[1]; }));
    add_guest(3);
    ASSERT_TRUE(pumped_until([&] { return h->ready[3] != 0; }));
    // Every other seat is READY: without seat 1 the match would start here.
    EXPECT_FALSE(rnet_session_running(h));
    for (const auto& guest : guests) EXPECT_FALSE(rnet_session_running(guest->session));

    add_guest(1);
    EXPECT_TRUE(pumped_until([&] {
        bool all = rnet_session_running(h);
        for (const auto& guest : guests) all = all && rnet_session_running(guest->session);
        return all;
    }));
    EXPECT_EQ(h->link.hub_refused_claims, 0u);
    // After the erase and the two additions, `guests` holds seats 2, 3 and the new 1. The loop
    // therefore checks the host, seat 2, seat 3 and the new seat 1.
    for (RnetSession* s : {h, two, guests[1]->session, guests[2]->session}) {
        EXPECT_EQ(s->bye_mask, 0u) << "seat " << int(s->config.local_slot);
        EXPECT_FALSE(s->bye_seen) << "seat " << int(s->config.local_slot);
    }
}

TEST(NetplaySession, SilenceAfterDatagramsCountsFromTheLastOne) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::Seat host, guest;
    host.create(nt::make_config(2, 0), true);
    guest.create(nt::make_config(2, 1), true);
    ASSERT_EQ(rnet_start_udp(host.session, "127.0.0.1:0", nullptr), 0);
    const std::string host_text = "127.0.0.1:" + std::to_string(nt::bound_port(host.session));
    ASSERT_EQ(rnet_start_udp(guest.session, "127.0.0.1:0", host_text.c_str()), 0);
    // The guest's pump sends its greeting. The short real sleep lets loopback deliver it before
    // the host pumps and stamps both times with its clock.
    rnet_pump(guest.session);
    rnet_sleep_us(3000);
    rnet_pump(host.session);
    EXPECT_EQ(host.session->last_taken_ms, host.now_ms);
    EXPECT_EQ(host.session->slot_last_ms[1], host.now_ms);
    EXPECT_TRUE(host.session->link.peer_known);
    // Silence counts from the last datagram and is reached at exactly the limit: 999 ms is not
    // gone, and 1000 ms is. No 90 s floor applies once something was heard.
    host.now_ms += 999;
    EXPECT_EQ(rnet_peer_gone(host.session, 1000), 0);
    host.now_ms += 1;
    EXPECT_EQ(rnet_peer_gone(host.session, 1000), 1);
}

TEST(NetplaySession, WaitAndSend) {
    Started guest(nt::make_config(2, 1));
    const auto before = std::chrono::steady_clock::now();
    // With nothing arriving, the wait runs out its 15 ms and returns 0.
    EXPECT_EQ(rnet_wait(guest.s, 15), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(14));
    // A datagram waiting ends the wait at once, long before its minute
    // (however busy the machine).
    sockaddr_in to = zt::loopback(nt::bound_port(guest.s));
    uint8_t d[18];
    // An 18-byte READY is sent from the peer's socket to the session's bound port, so the wait
    // below finds it pending.
    rnet_encode_ready(d, 18, RNET_MAGIC, RNET_GAME_ID, 0);
    rnet_udp_sendto(guest.peer.fd, d, 18, &to);
    const auto ready_at = std::chrono::steady_clock::now();
    EXPECT_EQ(rnet_wait(guest.s, 60000), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - ready_at, std::chrono::seconds(30));
    nt::Seat unlinked;
    unlinked.create(nt::make_config(2, 0), true);
    // A negative timeout on a session with no link returns 0.
    EXPECT_EQ(rnet_wait(unlinked.session, -5), 0);

    // Episode kinds get the session epoch before their trailer.
    uint8_t mark[32];
    int n = rnet_encode_rb_mark(mark, sizeof mark, RNET_MAGIC, RNET_GAME_ID, 1, 77);
    ASSERT_EQ(n, 20);
    // The 20-byte mark goes out as 22 bytes, the two extra being the epoch. The peer still decodes
    // tick 77. The READY is not an episode kind and leaves at its own 18 bytes.
    EXPECT_EQ(rnet_send(guest.s, mark, n), 22);
    auto got = guest.peer.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].mark_tick, 77u);
    EXPECT_EQ(rnet_send(guest.s, d, 18), 18);
}

}  // namespace
