// The link simulator: settings, seeded drops and delays, release order and
// the overflow path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netplay/rnet_sim.h"
#include "tests/netplay/sim_env.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Every simulator made here reads this value as its clock, so tests set the time by assigning it.
uint64_t g_Now = 0;
uint64_t test_clock() { return g_Now; }

// Creation reports to stderr, and the text is handed back through `said`. Once the clock is
// switched to the test clock, the banner is rescheduled a full period after the test's current
// time.
RnetSim* make(std::string* said = nullptr) {
    CaptureStderr();
    RnetSim* sim = rnet_sim_create();
    std::string text = GetCapturedStderr();
    if (said) *said = text;
    if (sim) {
        sim->clock = test_clock;
        sim->next_banner_ms = g_Now + RNET_SIM_BANNER_MS;
    }
    return sim;
}

// Swallows the summary that freeing prints.
void release(RnetSim* sim) {
    CaptureStderr();
    rnet_sim_free(sim);
    GetCapturedStderr();
}

// Zero latency and zero loss do not engage, and neither does jitter alone. Unparsable and empty
// values leave it off too. Loss over 90 is clamped, latency 2000 is accepted, and 2001 refuses to
// engage at all. Jitter above the latency is cut down to the latency.
TEST(NetplaySim, SettingsDecideWhetherItEngages) {
    struct Case {
        const char *latency, *loss, *jitter;
        bool engaged;
        uint32_t want_latency, want_loss, want_jitter;
        const char* line;  // a line it must print ("" = nothing at all)
    } cases[] = {
        {nullptr, nullptr, nullptr, false, 0, 0, 0, ""},
        {"0", "0", "30", false, 0, 0, 0, ""},
        {nullptr, nullptr, "50", false, 0, 0, 0, ""},
        {"abc", "", nullptr, false, 0, 0, 0, ""},
        {"0", "100", nullptr, true, 0, 90, 0, "RNET_SIM_LOSS_PCT=100 clamped to 90"},
        {"2000", "0", nullptr, true, 2000, 0, 0, "+2000ms recv delay"},
        {"2001", "5", nullptr, false, 0, 0, 0, "RNET_SIM_LATENCY_MS=2001 exceeds the 2000 ms ceiling"},
        {"20", "0", "50", true, 20, 0, 20, "RNET_SIM_JITTER_MS=50 clamped to the 20 ms latency"},
    };
    for (const Case& c : cases) {
        nt::SimEnv env(c.latency, c.loss, c.jitter);
        std::string said;
        RnetSim* sim = make(&said);
        SCOPED_TRACE(said);
        ASSERT_EQ(sim != nullptr, c.engaged);
        if (*c.line) {
            EXPECT_NE(said.find(c.line), std::string::npos);
        } else {
            EXPECT_EQ(said, "");
        }
        if (!sim) continue;
        EXPECT_NE(said.find("*** LINK SIMULATOR ENGAGED ***"), std::string::npos);
        EXPECT_EQ(sim->latency_ms, c.want_latency);
        EXPECT_EQ(sim->loss_pct, c.want_loss);
        EXPECT_EQ(sim->jitter_ms, c.want_jitter);
        // With RNET_SIM_SEED unset, every case starts from the same generator state.
        EXPECT_EQ(sim->random, 0x5EED1234u);
        release(sim);
    }
}

// Holds `count` datagrams one millisecond apart; gives each one's fate (-1
// dropped, else held) and then the due times of what is held, in slot order.
std::vector<int64_t> fates(RnetSim* sim, int count) {
    std::vector<int64_t> out;
    uint8_t datagram[20] = {};
    for (int i = 0; i < count; ++i) {
        g_Now = 100 + i;
        const uint64_t dropped = sim->dropped;
        EXPECT_EQ(rnet_sim_hold(sim, datagram, sizeof datagram, nullptr), 1);
        out.push_back(sim->dropped != dropped ? -1 : 1);
    }
    for (const RnetSimSlot& slot : sim->slots)
        if (slot.used) out.push_back(static_cast<int64_t>(slot.due_ms));
    return out;
}

TEST(NetplaySim, TheSameSeedAndArrivalsGiveTheSameDropsAndDelays) {
    // The same seed and the same arrival times give identical vectors. With 50 ms ± 20 ms of
    // delay, due times fall between 130 and 269 ms.
    nt::SimEnv env("50", "30", "20", "77");
    RnetSim* a = make();
    RnetSim* b = make();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->random, 77u);
    const std::vector<int64_t> first = fates(a, 100);
    EXPECT_EQ(first, fates(b, 100));
    // About 30 % dropped, and every delay within 50 +/- 20 ms.
    EXPECT_GT(a->dropped, 15u);
    EXPECT_LT(a->dropped, 45u);
    for (const RnetSimSlot& slot : a->slots) {
        if (!slot.used) continue;
        EXPECT_GE(slot.due_ms, 100u + 30u);
        EXPECT_LE(slot.due_ms, 199u + 70u);
    }
    // The variable is still cleared when `env` is destroyed.
    nt::SimEnv::set("RNET_SIM_SEED", "78");
    RnetSim* c = make();
    EXPECT_NE(first, fates(c, 100));
    release(a);
    release(b);
    release(c);
}

TEST(NetplaySim, ReleaseIsByDueTimeAndKeepsTheSender) {
    nt::SimEnv env("0", "10");  // loss only: kept datagrams are due at once
    RnetSim* sim = make();
    ASSERT_TRUE(sim);
    g_Now = 500;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = 1234;
    uint8_t datagram[3] = {1, 2, 3};
    int kept = 0;
    // `datagram[0]` carries the arrival index, so release order can be checked against it.
    for (int i = 0; i < 20; ++i) {
        datagram[0] = static_cast<uint8_t>(i);
        const uint64_t dropped = sim->dropped;
        rnet_sim_hold(sim, datagram, 3, &from);
        kept += sim->dropped == dropped;
    }
    uint8_t out[8];
    sockaddr_in sender{};
    int released = 0, last = -1;
    // A release returns the datagram's length, 3 here, until nothing is due.
    while (rnet_sim_release(sim, out, sizeof out, &sender) == 3) {
        EXPECT_GT(out[0], last);  // equal due times: the lower slot first, so arrival order
        last = out[0];
        EXPECT_EQ(sender.sin_port, 1234);
        ++released;
    }
    EXPECT_EQ(released, kept);
    EXPECT_EQ(sim->queue_length, 0u);

    // A datagram too big for the caller's buffer is dropped with a line.
    rnet_sim_hold(sim, datagram, 3, nullptr);
    while (sim->queue_length == 0) rnet_sim_hold(sim, datagram, 3, nullptr);
    CaptureStderr();
    // Releasing into a 2-byte buffer returns 0 and removes the 3-byte datagram.
    EXPECT_EQ(rnet_sim_release(sim, out, 2, nullptr), 0);
    EXPECT_NE(GetCapturedStderr().find("dropping a 3-byte datagram into a 2-byte buffer"), std::string::npos);
    EXPECT_EQ(sim->queue_length, 0u);
    release(sim);
}

TEST(NetplaySim, AFullHoldQueueDeliversAtOnceAndBannerRepeats) {
    nt::SimEnv env("1000", "0");
    g_Now = 0;
    RnetSim* sim = make();
    ASSERT_TRUE(sim);
    uint8_t datagram[1] = {0};
    // At 1000 ms latency nothing leaves, so 256 holds fill the queue.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(rnet_sim_hold(sim, datagram, 1, nullptr), 1);
    CaptureStderr();
    // Past capacity, a hold returns 0, meaning the caller delivers at once. Each overflow line
    // carries the running total.
    EXPECT_EQ(rnet_sim_hold(sim, datagram, 1, nullptr), 0);
    EXPECT_EQ(rnet_sim_hold(sim, datagram, 1, nullptr), 0);
    const std::string said = GetCapturedStderr();
    EXPECT_NE(said.find("hold queue full at 256, delivering undelayed (total 1)"), std::string::npos);
    EXPECT_NE(said.find("(total 2)"), std::string::npos);
    EXPECT_EQ(sim->peak_queue, 256u);
    // A zero-length hold is also not held.
    EXPECT_EQ(rnet_sim_hold(sim, datagram, 0, nullptr), 0);
    EXPECT_EQ(rnet_sim_release(sim, datagram, 1, nullptr), 0);  // nothing due before 1,000 ms

    // The banner comes back once 10 s have passed since the last one.
    CaptureStderr();
    // The banner was scheduled for 10 000 ms: at 9999 ms it does not come, and at 10 000 ms it
    // comes once, not again at the same instant.
    g_Now = 9999;
    rnet_sim_banner_tick(sim);
    g_Now = 10000;
    rnet_sim_banner_tick(sim);
    rnet_sim_banner_tick(sim);
    const std::string banners = GetCapturedStderr();
    EXPECT_EQ(banners.find("ENGAGED"), banners.rfind("ENGAGED"));
    EXPECT_NE(banners.find("held=256 dropped=0 overflow=2 queue=256/256"), std::string::npos);
    CaptureStderr();
    rnet_sim_free(sim);
    EXPECT_NE(GetCapturedStderr().find("released \xE2\x80\x94 held=256 dropped=0 overflow=2 peak queue=256"),
              std::string::npos);
}

}  // namespace
