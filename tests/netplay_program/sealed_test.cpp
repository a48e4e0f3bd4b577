// The sealed match configuration: what a guest takes from the host's text
// and what it refuses (before it changes anything), the mod-set check, and
// the exchange over a real session: the host waits for every guest's
// acknowledgement, a guest refuses a text of another protocol, with no
// peer the exchange gives up after 60 s of an injected clock, and a seat
// that left while the seats met is never sealed into the match.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "machine/run_loop.h"
#include "netplay/netplay_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_wire.h"
#include "runner/options/options.h"
#include "runner/options/options_shared.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay_program/seat_process.h"
#include "tests/support/slowdown.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

class Sealed : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(options_apply_shared("lives=0"));
        options_set_scene(-1);
        machine_start_session(0);
        defaults = options_shared_string();
    }
    void TearDown() override {
        options_apply_shared("lives=0");
        options_set_scene(-1);
        g_NetplayOptions = NetplayOptions{};
        g_NetplayRun = NetplayRun{};
        g_SealedClockUs = netplay_now_us;
    }
    std::string defaults;
};

TEST_F(Sealed, TheGuestTakesTheHostsOptionsSeedAndSceneCharacterForCharacter) {
    ASSERT_TRUE(options_apply_shared("lives=5"));
    const std::string shared = options_shared_string();
    ASSERT_TRUE(options_apply_shared("lives=0"));
    const std::string host = "zarn2-native-netplay-6;" + shared + ";seed=77;scene=12";
    ASSERT_TRUE(sealed_config_adopt(host));
    EXPECT_EQ(opt_lives, 5);
    EXPECT_EQ(machine_session_seed(), 77u);
    EXPECT_EQ(options_get_scene(), 12);
    EXPECT_EQ(sealed_config_build(), host);

    g_NetplayOptions.sealed = sealed_config_build();
    char reason[16];
    EXPECT_EQ(sealed_config_check(host.c_str(), reason, sizeof reason), 0);
    EXPECT_EQ(sealed_config_check((host + " ").c_str(), reason, sizeof reason), 1);
    EXPECT_STREQ(reason, "the session's c");  // cut to the buffer
    char whole[80];
    EXPECT_EQ(sealed_config_check(nullptr, whole, sizeof whole), 1);
    EXPECT_STREQ(whole, "the session's configuration differs from the host's");

    // An empty options part is taken when the options layer takes it.
    EXPECT_TRUE(sealed_config_adopt("zarn2-native-netplay-6;;seed=3;scene=-1"));
    EXPECT_EQ(options_get_scene(), -1);
    EXPECT_EQ(machine_session_seed(), 3u);
}

TEST_F(Sealed, ARefusedTextChangesNothing) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"zarn2-native-netplay-7;lives=5;seed=9;scene=3", "another protocol"},
        {"zarn2-native-netplay-;lives=5;seed=9;scene=3", "a shorter identifier"},
        {"zarn2-native-netplay-6x;lives=5;seed=9;scene=3", "a longer identifier"},
        {"zarn2-native-netplay-6;high_fps=144;seed=9;scene=3", "a seat-local option"},
        {"zarn2-native-netplay-6;lives=5,nonsense=1;seed=9;scene=3", "an unknown option"},
        {"zarn2-native-netplay-6;lives=5;seed=9;scene=49", "a scene past the game's table"},
        {"zarn2-native-netplay-6;lives=5;seed=9;scene=-2", "a scene below -1"},
        {"zarn2-native-netplay-6;lives=5;seed=9", "no scene"},
        {"zarn2-native-netplay-6;lives=5;scene=3", "no seed"},
        {"", "nothing"},
    };
    options_set_scene(4);
    for (const auto& c : cases) {
        EXPECT_FALSE(sealed_config_adopt(c.text)) << c.why;
        EXPECT_EQ(options_shared_string(), defaults) << c.why;
        EXPECT_EQ(machine_session_seed(), 0u) << c.why;
        EXPECT_EQ(options_get_scene(), 4) << c.why;
    }
}

// A host session whose guest is the test's socket.
struct HostSeat {
    nt::RunningSeat seat{nt::make_config(2, 0), 0};
    HostSeat() {
        g_NetplayRun.session = seat.s;
        g_NetplayOptions.seat = 0;
        g_NetplayOptions.sealed = "zarn2-native-netplay-6;lives=0;seed=0;scene=-1";
    }
};

TEST_F(Sealed, TheHostWaitsUntilTheGuestAcknowledgedTheWholeText) {
    HostSeat host;
    std::atomic<bool> done{false};
    std::thread exchange([&] {
        sealed_config_exchange();
        done = true;
    });
    RnetMessage begin{};
    ASSERT_TRUE(zt::wait_until([&] {
        for (const RnetMessage& m : host.seat.peer.take_messages(5))
            if (m.kind == RNET_BLOB_BEGIN) {
                begin = m;
                return true;
            }
        return false;
    }));
    EXPECT_EQ(begin.blob_kind, 2);
    EXPECT_EQ(begin.blob_size, g_NetplayOptions.sealed.size() + 1);
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const sockaddr_in to = zt::loopback(nt::bound_port(host.seat.s));
    // Part of the text acknowledged: still waiting.
    host.seat.peer.send(std::vector<uint8_t>(buffer, buffer + rnet_encode_blob_ack(buffer, sizeof buffer, RNET_MAGIC,
                                                                                    RNET_GAME_ID, 1, begin.blob_id,
                                                                                    begin.blob_size - 1)),
                        to);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(done);
    host.seat.peer.send(std::vector<uint8_t>(buffer, buffer + rnet_encode_blob_ack(buffer, sizeof buffer, RNET_MAGIC,
                                                                                    RNET_GAME_ID, 1, begin.blob_id,
                                                                                    begin.blob_size)),
                        to);
    EXPECT_TRUE(zt::wait_until([&] { return done.load(); }));
    exchange.join();
    EXPECT_EQ(host.seat.s->blob_out.active, 0);  // released
}

// The guest side: the test's socket plays the host and sends `text`.
void guest_takes(const std::string& text) {
    nt::RunningSeat seat(nt::make_config(2, 1), 0);
    g_NetplayRun.session = seat.s;
    g_NetplayOptions.seat = 1;
    std::thread host([&] {
        uint8_t buffer[RNET_DATAGRAM_MAX];
        const sockaddr_in to = zt::loopback(nt::bound_port(seat.s));
        const uint32_t size = static_cast<uint32_t>(text.size() + 1);
        const uint32_t sum = rnet_fnv1a32(reinterpret_cast<const uint8_t*>(text.c_str()), static_cast<int>(size));
        int n = rnet_encode_blob_begin(buffer, sizeof buffer, RNET_MAGIC, RNET_GAME_ID, 0, 2, 0, 1, size, sum);
        seat.peer.send(std::vector<uint8_t>(buffer, buffer + n), to);
        n = rnet_encode_blob_chunk(buffer, sizeof buffer, RNET_MAGIC, RNET_GAME_ID, 0, 1, 0,
                                   reinterpret_cast<const uint8_t*>(text.c_str()), static_cast<int>(size));
        seat.peer.send(std::vector<uint8_t>(buffer, buffer + n), to);
    });
    sealed_config_exchange();
    host.join();
}

TEST_F(Sealed, AGuestTakesTheHostsTextOrRefusesTheMatch) {
    const std::string good = "zarn2-native-netplay-6;" + defaults + ";seed=5;scene=2";
    guest_takes(good);
    EXPECT_EQ(g_NetplayOptions.sealed, good);
    EXPECT_EQ(options_get_scene(), 2);
    EXPECT_EXIT(guest_takes("zarn2-native-netplay-5;" + defaults + ";seed=5;scene=2"), testing::ExitedWithCode(6),
                "the host's configuration can't be taken: zarn2-native-netplay-5;.*\n"
                "\\[netplay\\] refusing the match");
}

double g_fake_us = 0;
double fake_clock() { return g_fake_us += 250000; }  // a quarter second per look

TEST_F(Sealed, WithNoPeerTheExchangeEndsAfterSixtySeconds) {
    EXPECT_EXIT(
        {
            nt::Seat seat;
            seat.create(nt::make_config(2, 0), false);
            rnet_start_udp(seat.session, "127.0.0.1:0", nullptr);
            g_NetplayRun.session = seat.session;
            g_SealedClockUs = fake_clock;
            sealed_config_exchange();
        },
        testing::ExitedWithCode(6), "\\[netplay\\] no session after 60 s \\(the other seats never came\\)");
}

// ---- A seat that leaves while the seats meet -------------------------------------------

// What the relay carries between a hub's host and its two guests (seats 1
// and 2 of three), told by kind and sender.
struct Carried {
    std::atomic<int> ready_from_one{0}, token_to_one{0}, bye_from_one{0};
    std::atomic<int> token_to_two{0}, host_readies_after_two{0}, bye_from_two{0};

    void see(std::vector<uint8_t> d) {
        uint64_t token = 0;
        bool carried = false;
        const int plain = rnet_take_seat_token(d.data(), static_cast<int>(d.size()), &token, &carried);
        RnetMessage m{};
        if (plain < 0 || rnet_decode(d.data(), plain, RNET_MAGIC, &m) != 0) return;
        if (m.kind == RNET_SEAT_TOKEN) ++(m.sender == 1 ? token_to_one : token_to_two);
        if (m.kind == RNET_READY && m.sender == 1) ++ready_from_one;
        if (m.kind == RNET_READY && m.sender == 0 && token_to_two > 0) ++host_readies_after_two;
        if (m.kind == RNET_BYE && m.sender != 0) ++(m.sender == 1 ? bye_from_one : bye_from_two);
    }
};

// The host and guest 1 as programs, through the relay; guest 2 in this
// process (a death test's child).  Left to the end of the process.
struct LeftWhileMeeting {
    Carried carried;
    zt::UdpRelay* relay = nullptr;
    zt::RunningChild host, guest_one;
    std::thread* host_thread = nullptr;
    zt::RunResult host_result, guest_one_result;
};
LeftWhileMeeting* g_Trial = nullptr;

// Ends the host program in order and waits for it; false (with why on
// stderr) when it did not end as a seat still being set up ends.
bool end_host() {
    g_Trial->host.signal(SIGTERM);
    g_Trial->host_thread->join();
    const zt::RunResult& r = g_Trial->host_result;
    if (r.exit_code == 0 && !np::has(r.err, "sealed:")) return true;
    std::fprintf(stderr, "the host ended with %d:\n%s\n", r.exit_code, np::tail(r.err).c_str());
    return false;
}

[[noreturn]] void trial_failed(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    g_Trial->host.end();
    std::_Exit(3);
}

// At the exit of guest 2's seat: its goodbye went to the host, and the host
// ends in order.
void after_guest_two() {
    if (!zt::wait_until([] { return g_Trial->carried.bye_from_two > 0; }, std::chrono::seconds(10 * zt::kSlowdown)))
        trial_failed("guest 2 left without a goodbye");
    if (!end_host()) std::_Exit(4);
}

// The exchange's clock moves a minute on once the host, having met guest 2
// and with every other seat it met READY, went on greeting: it sent its
// READY three times more (it sends none once its match runs).
double clock_after_guest_two_met() {
    return netplay_now_us() + (g_Trial->carried.host_readies_after_two >= 3 ? 61e6 : 0);
}

// A hub of three seats: guest 1 meets the host and leaves on SIGTERM (its
// goodbye goes to the host); then guest 2 comes.  Runs guest 2's seat and
// never returns: it ends with 6 as a seat whose others never came.
void guest_two_after_guest_one_left(const std::filesystem::path& folder) {
    g_Trial = new LeftWhileMeeting;  // the relay and the host's thread run to the process's end
    LeftWhileMeeting& t = *g_Trial;
    std::string rom;
    const std::string sha1 = np::write_fixture_rom(folder, &rom);
    const std::string script = np::write_script(folder, 800, 5);
    const uint16_t host_port = np::seat_port();
    zt::RelayFaults faults;
    faults.match_slots = 3;
    faults.tamper = [](std::vector<uint8_t>& d) { g_Trial->carried.see(d); };
    t.relay = new zt::UdpRelay(faults);
    const std::string leg_one = t.relay->leg_text(t.relay->add_leg(zt::loopback(host_port)));
    const std::string leg_two = t.relay->leg_text(t.relay->add_leg(zt::loopback(host_port)));
    t.relay->start();
    const auto seat_program = [&](int seat, const std::string& peer, zt::RunningChild& child, zt::RunResult& result) {
        np::SeatRun run = np::make_seat(folder, "hub", seat, 3, seat == 0 ? host_port : np::seat_port(), peer, 600,
                                        script);
        run.words.insert(run.words.begin(), rom);
        zt::RunOptions o;
        o.program = zt::zarn2_fixture_path();
        o.cwd = folder;
        o.env["ZARN2_TEST_ROM_SHA1"] = sha1;
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        o.timeout_seconds = 120 * zt::kSlowdown;
        o.on_pid = child.watch();
        return new std::thread([words = run.words, o, &result] { result = zt::run_program(words, o); });
    };
    t.host_thread = seat_program(0, "", t.host, t.host_result);
    const std::unique_ptr<std::thread> guest_one(seat_program(1, leg_one, t.guest_one, t.guest_one_result));
    const auto within = std::chrono::seconds(30 * zt::kSlowdown);
    if (!zt::wait_until([&] { return t.carried.token_to_one > 0 && t.carried.ready_from_one > 0; }, within))
        trial_failed("the host never met guest 1");
    t.guest_one.signal(SIGTERM);
    guest_one->join();
    if (t.guest_one_result.exit_code != 0 || np::has(t.guest_one_result.err, "sealed:"))
        trial_failed(("guest 1 did not leave in order:\n" + np::tail(t.guest_one_result.err)).c_str());
    // Its goodbye is on its way to the host before guest 2 says a word.
    if (!zt::wait_until([&] { return t.carried.bye_from_one > 0; }, within))
        trial_failed("guest 1 left without a goodbye");

    NetplayOptions& o = g_NetplayOptions;
    o.transport = "hub";
    o.seat = 2;
    o.seats = 3;
    o.bind = "127.0.0.1:0";
    o.peer = leg_two;
    nt::Seat seat;
    if (seat.create(nt::make_config(3, 2), false) != 0) trial_failed("no session");
    g_NetplayRun.session = seat.session;
    netplay_start_transport();
    g_SealedClockUs = clock_after_guest_two_met;
    std::atexit(after_guest_two);
    sealed_config_exchange();
    std::fprintf(stderr, "guest 2 took the host's configuration: %s\n", o.sealed.c_str());
    end_host();
    std::_Exit(5);
}

// The host forgets a seat that said goodbye while the seats met: it does
// not seal the match with it when the last seat comes, so that seat is not
// sent the configuration only to be refused by its rollback driver (code 7,
// "mod_set_not_agreed") while the host waits for the seat that left; it
// ends, as the host does, as a seat whose others never came.  Both guests
// say goodbye as they leave, and the host ends in order on SIGTERM.
TEST_F(Sealed, ASeatThatLeftWhileTheSeatsMetIsNotSealedIntoTheMatch) {
    zt::TempDir dir;
    EXPECT_EXIT(guest_two_after_guest_one_left(dir.path()), testing::ExitedWithCode(6),
                "\\[netplay\\] no session after 60 s \\(the other seats never came\\)");
}

}  // namespace
