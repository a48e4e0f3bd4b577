// Matches under a bad network: two seats ("lan"), three and four seats
// ("hub") as processes of the fixture game's program, all at once, every
// guest's link to the host through the tests' relay with 10 % loss, 10 to
// 210 ms of delay (so datagrams overtake each other) and 5 % duplicates,
// from a fixed seed, for 3,000 ticks.  Once a match runs, the relay also
// forges a BLOB_BEGIN of every blob kind (as the host to the guests, as a
// guest and as the host to the host) and whole small blobs, a HELLO and a
// READY from a slot outside the match, and a flood of datagrams too long
// for the protocol.  Every seat must end on the same digest rows with no
// desync, and no seat may wait more than a few seconds for a tick.
//
// ZARN2_SOAK_TICKS, ZARN2_SOAK_SEED and ZARN2_SOAK_SEATS (a list such as
// "4" or "2,3,4") make longer or other runs by hand; each seat's figures
// are printed, and with ZARN2_SOAK_LOGS (a folder) each seat's messages are
// kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/udp_relay.h"

namespace {

using np::has;

constexpr double kFreezeMs = 5000;  // the longest any seat may wait for a tick

uint64_t setting(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

std::vector<int> seat_counts() {
    const char* value = std::getenv("ZARN2_SOAK_SEATS");
    std::vector<int> counts;
    for (const char* p = value ? value : "2,3,4"; *p; ++p)
        if (*p >= '2' && *p <= '4') counts.push_back(*p - '0');
    return counts;
}

// The longest gap between two live ticks a seat reported ("late tick"
// lines), in ms; 0 when none was late.
double longest_wait_ms(const std::string& err) {
    double longest = 0;
    const std::string mark = ": gap ";
    for (size_t at = err.find("[netplay] late tick "); at != std::string::npos;
         at = err.find("[netplay] late tick ", at + 1)) {
        const size_t gap = err.find(mark, at);
        if (gap != std::string::npos) longest = std::max(longest, std::stod(err.substr(gap + mark.size())));
    }
    return longest;
}

TEST(NetplaySoak, TwoThreeAndFourSeatsThroughABadNetworkStayTogether) {
    const uint64_t ticks = setting("ZARN2_SOAK_TICKS", 3000);
    const uint32_t seed = static_cast<uint32_t>(setting("ZARN2_SOAK_SEED", 63));
    zt::TempDir dir;
    std::vector<std::unique_ptr<np::Match>> matches;
    for (int seats : seat_counts()) {
        np::MatchSpec spec;
        spec.transport = seats == 2 ? "lan" : "hub";
        spec.seats = seats;
        spec.limit = ticks;
        spec.script_seed = seed;
        spec.relay = true;
        spec.faults = np::lossy(seed * 8 + static_cast<uint32_t>(seats), 10, 210);
        spec.faults.forge_begins = true;
        spec.faults.forge_outsiders = true;
        spec.faults.oversized_per_second = 200;
        spec.env.assign(static_cast<size_t>(seats), {{"ZARN2_NP_LATE", "1"}});
        matches.push_back(std::make_unique<np::Match>(dir.path(), spec.transport + std::to_string(seats), spec));
    }
    std::vector<np::Match*> all;
    for (auto& m : matches) all.push_back(m.get());
    // The network itself caps the pace well below 60 ticks a second (the
    // seats wait for rows that cross two relay legs, and for every episode).
    np::run_matches(dir.path(), all, static_cast<double>(ticks) / 10 + 60);

    const char* logs = std::getenv("ZARN2_SOAK_LOGS");
    for (auto& match : matches) {
        const std::string name = std::to_string(match->spec.seats) + " seats (" + match->spec.transport + ")";
        for (size_t s = 0; logs && *logs && s < match->seats.size(); ++s)
            std::ofstream(std::filesystem::path(logs) / (match->spec.transport + std::to_string(match->spec.seats) +
                                                         "_seat" + std::to_string(s) + ".log"))
                << match->seats[s].result.err;
        SCOPED_TRACE(name);
        np::expect_equal_ending(*match, name.c_str());
        bool a_transfer_was_dropped = false, a_blob_was_dropped = false;
        for (const np::SeatRun& seat : match->seats) {
            const double wait = longest_wait_ms(seat.result.err);
            EXPECT_LT(wait, kFreezeMs) << np::tail(seat.result.err);
            a_transfer_was_dropped |= has(seat.result.err, " made no progress for ");
            a_blob_was_dropped |= has(seat.result.err, " arrived during the match; dropped\n");
            std::printf("[%s seat %s] longest wait for a tick %.0f ms\n", name.c_str(),
                        seat.words[3].c_str(), wait);
        }
        // The forged BEGINs were taken and given up, and the forged blobs
        // taken and dropped, without a player seeing anything; nobody sent
        // the match to the stranger.
        EXPECT_TRUE(a_transfer_was_dropped);
        EXPECT_TRUE(a_blob_was_dropped);
        const zt::RelayCounts counts = match->relay->counts();
        EXPECT_GT(counts.forged_begins, 0u);
        EXPECT_GT(counts.forged_outsiders, 0u);
        EXPECT_GT(counts.oversized, 0u);
        EXPECT_EQ(counts.stranger_received, 0u);
        std::printf("[%s] relay: carried %llu, dropped %llu, duplicated %llu, forged %llu, oversized %llu\n",
                    name.c_str(), static_cast<unsigned long long>(counts.carried),
                    static_cast<unsigned long long>(counts.dropped),
                    static_cast<unsigned long long>(counts.duplicated),
                    static_cast<unsigned long long>(counts.forged_begins + counts.forged_outsiders),
                    static_cast<unsigned long long>(counts.oversized));
    }
}

}  // namespace
