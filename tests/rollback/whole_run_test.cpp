// Whole limited runs of two to four rollback drivers over loopback, through
// a relay that delays, reorders, duplicates and replays datagrams and sends
// hostile ones, with 20 % of the datagrams lost on receipt.

#include <gtest/gtest.h>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/rollback/toy_match.h"

namespace {

using rt::EnvVars;
using rt::ToyMatch;
using rt::ToyMatchOptions;

constexpr uint32_t kLimit = 600;

ToyMatchOptions lossy(int seats) {
    ToyMatchOptions o;
    o.seats = seats;
    o.manual_clock = false;
    o.through_relay = true;
    o.faults.seed = 7 + seats;
    o.faults.delay_min_ms = 20;
    o.faults.delay_max_ms = 80;
    o.faults.duplicate = 0.05;
    o.faults.replay = 0.02;
    o.faults.inject = 0.05;
    o.period = 40;
    o.modset = "zarn2-native-netplay-6;toy;seed=1;scene=0";
    o.build_id = 0x1234;
    o.config_id = 0x5678;
    o.echo = getenv("TOY_ECHO") != nullptr;
    return o;
}

void expect_whole_run(int seats) {
    EnvVars env({{"RNET_SIM_LOSS_PCT", "20"}, {"RNET_SIM_SEED", "99"}});
    ToyMatch m(lossy(seats));
    ASSERT_TRUE(m.start());
    const bool drained = m.play_limited(kLimit, 40000);
    for (const auto& seat : m.seats) {
        const rt::ToySeat& s = *seat;
        SCOPED_TRACE("seat " + std::to_string(s.seat_var));
        EXPECT_EQ(s.game.count("RB boot digest agreed"), 1);
        EXPECT_EQ(rnet_rb_quiesce_state(s.driver), RB_QUIESCE_DONE);
        EXPECT_EQ(s.game.lobby_requests, 0);
        for (int p = 0; p < seats; ++p)
            if (p != static_cast<int>(s.seat_var))
                EXPECT_GE(rbe_chain_watermark(&s.driver->chains[p]), kLimit) << "chain of seat " << p;
        std::printf("seat %u: sim=%u episodes=%u desyncs=%u aborts=%d lost=%d\n", s.seat_var, rnet_rb_tick(s.driver),
                    rnet_rb_episodes(s.driver), rnet_rb_desyncs(s.driver), s.game.count("RB abort"),
                    s.game.count("LOST"));
    }
    EXPECT_TRUE(drained);
    EXPECT_EQ(m.state_differences(kLimit), "");
}

TEST(RollbackWholeRuns, TwoDrivers) { expect_whole_run(2); }
TEST(RollbackWholeRuns, ThreeDrivers) { expect_whole_run(3); }
TEST(RollbackWholeRuns, FourDrivers) { expect_whole_run(4); }

}  // namespace
