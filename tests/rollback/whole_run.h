// Whole limited runs of toy matches through a relay with real delays: the
// options the whole-run tests and their benchmark share, and what each seat
// reports at the end.
#pragma once

#include <cstdint>

#include "tests/rollback/toy_match.h"

namespace rt {

// Every seat plays to this tick (then 60 more and quiesces).
constexpr uint32_t kLimit = 600;

// `seats` seats through a relay that delays datagrams by 20 to 80 ms and
// duplicates, replays and injects some.
ToyMatchOptions lossy(int seats);

// What each seat reports at the end of a whole run.
struct SeatReport {
    uint32_t seat;
    uint32_t state_at_limit;
    uint32_t boot_agreed;
    uint32_t quiesce_state;
    uint32_t lowest_watermark;  // how far the digest chains of every peer were compared
    uint32_t lobby_requests;
    uint32_t sim, episodes, desyncs;
};
SeatReport report_of(const ToySeat& s, int seats);

}  // namespace rt
