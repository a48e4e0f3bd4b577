// The sealed match configuration: what a guest takes from the host's text
// and what it refuses (before it changes anything), the mod-set check, and
// the exchange over a real session: the host waits for every guest's
// acknowledgement, a guest refuses a text of another protocol, and with no
// peer the exchange gives up after 60 s of an injected clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "machine/run_loop.h"
#include "netplay/netplay_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_wire.h"
#include "runner/options/options.h"
#include "runner/options/options_shared.h"
#include "tests/netplay/netplay_fixture.h"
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

}  // namespace
