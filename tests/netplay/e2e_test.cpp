// Whole matches over loopback: two lan seats, a three-seat and a four-seat
// hub reach the running state and carry 1,000 ticks of rows each way at
// 60 ticks a second, every row there by the time its tick is 10 ticks old
// (the ticks wait for a row that a loaded machine delays), once with the
// link simulator's loss and once through the relay.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/netplay/netplay_fixture.h"
#include "tests/netplay/sim_env.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

struct Outcome {
    std::string name;
    bool started = false;
    int missing = -1;
    int wrong = -1;
    std::string problem;
};

// Runs the three matches side by side, each on a thread of its own.
std::vector<Outcome> run_all(nt::MatchOptions base) {
    const struct {
        const char* name;
        int seats;
        bool hub;
    } kinds[] = {{"lan 2", 2, false}, {"hub 3", 3, true}, {"hub 4", 4, true}};
    std::vector<Outcome> outcomes(3);
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            nt::MatchOptions options = base;
            options.seats = kinds[i].seats;
            options.hub = kinds[i].hub;
            nt::Match match(options);
            Outcome& out = outcomes[i];
            out.name = kinds[i].name;
            out.started = match.start(30000);
            if (!out.started) return;
            out.missing = match.run(0, 1000, 16, 10, &out.problem);
            out.wrong = match.wrong_held_rows(out.problem.empty() ? &out.problem : nullptr);
        });
    }
    for (std::thread& t : threads) t.join();
    return outcomes;
}

void expect_all_arrived(const std::vector<Outcome>& outcomes) {
    for (const Outcome& out : outcomes) {
        SCOPED_TRACE(out.name);
        EXPECT_TRUE(out.started);
        EXPECT_EQ(out.missing, 0) << out.problem;
        EXPECT_EQ(out.wrong, 0) << out.problem;
    }
}

TEST(NetplayMatch, RowsArriveUnderSimulatedLoss) {
    nt::SimEnv env("0", "20", nullptr, "4242");
    CaptureStderr();
    const auto outcomes = run_all(nt::MatchOptions{});
    const std::string said = GetCapturedStderr();
    EXPECT_NE(said.find("20% loss"), std::string::npos);
    expect_all_arrived(outcomes);
}

TEST(NetplayMatch, RowsArriveThroughALossyReorderingRelay) {
    nt::SimEnv no_sim(nullptr, nullptr);
    nt::MatchOptions options;
    options.through_relay = true;
    options.faults.seed = 7;
    options.faults.loss = 0.10;
    options.faults.delay_min_ms = 20;
    options.faults.delay_max_ms = 60;
    options.faults.duplicate = 0.05;
    expect_all_arrived(run_all(options));
}

}  // namespace
