/*
 * Builds the lossy relay options that whole runs share, and condenses a finished seat's game log
 * and rollback driver into a SeatReport.
 */
#include "tests/rollback/whole_run.h"

#include <algorithm>
#include <cstdlib>

#include "netplay/rnet_rb_internal.h"

namespace rt {

ToyMatchOptions lossy(int seats) {
    ToyMatchOptions o;
    o.seats = seats;
    o.manual_clock = false;
    o.through_relay = true;
    // The seed depends on the seat count, so each count gets its own fault sequence: 2 seats use
    // seed 9.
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
    // Echo is on whenever TOY_ECHO is set, whatever its value.
    o.echo = std::getenv("TOY_ECHO") != nullptr;
    return o;
}

SeatReport report_of(const ToySeat& s, int seats) {
    SeatReport r{};
    r.seat = s.seat_var;
    // Zero when the seat's history never reached kLimit.
    r.state_at_limit = kLimit < s.game.after.size() ? s.game.after[kLimit] : 0;
    r.boot_agreed = static_cast<uint32_t>(s.game.count("RB boot digest agreed"));
    r.quiesce_state = rnet_rb_quiesce_state(s.driver);
    // Starts at the maximum so the minimum over peers works; the seat's own chain is skipped, and
    // with one seat the value stays UINT32_MAX.
    r.lowest_watermark = UINT32_MAX;
    for (int p = 0; p < seats; ++p)
        if (p != static_cast<int>(s.seat_var))
            r.lowest_watermark = std::min(r.lowest_watermark, rbe_chain_watermark(&s.driver->chains[p]));
    r.lobby_requests = static_cast<uint32_t>(s.game.lobby_requests);
    r.sim = rnet_rb_tick(s.driver);
    r.episodes = rnet_rb_episodes(s.driver);
    r.desyncs = rnet_rb_desyncs(s.driver);
    return r;
}

}  // namespace rt
