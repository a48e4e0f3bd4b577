// Rollback episodes between real drivers over loopback, on the toy game
// with a clock the test moves.

#include <gtest/gtest.h>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/rollback/toy_match.h"

namespace {

using rt::EnvVars;
using rt::ToyMatch;
using rt::ToyMatchOptions;

uint32_t lowest_tick(const ToyMatch& m) {
    uint32_t low = UINT32_MAX;
    for (const auto& s : m.seats) low = std::min(low, rnet_rb_tick(s->driver));
    return low;
}

TEST(RollbackEpisodes, ForcedMispredictionsCommitInBothShapes) {
    for (int32_t shape : {RB_REPLAY_INLINE, RB_REPLAY_INCREMENTAL}) {
        SCOPED_TRACE(shape == RB_REPLAY_INLINE ? "inline" : "incremental");
        EnvVars env({{"ZARN2_RB_FORCE_MISPREDICT", "50"}});
        ToyMatchOptions o;
        o.replay_shape = shape;
        o.period = 1000;  // only the forced rows are wrong
        o.echo = getenv("TOY_ECHO") != nullptr;
        ToyMatch m(o);
        ASSERT_TRUE(m.start());
        ASSERT_TRUE(m.run_until([&] { return lowest_tick(m) >= 300; }, 20000));
        for (const auto& s : m.seats) {
            EXPECT_GE(s->game.count("RB committed epoch="), 2) << "seat " << s->seat_var;
            EXPECT_EQ(s->game.count("POST FORK"), 0);
            EXPECT_EQ(s->game.count("RB abort"), 0);
            EXPECT_EQ(rnet_rb_desyncs(s->driver), 0u);
        }
        EXPECT_EQ(m.state_differences(280), "");
    }
}

}  // namespace
