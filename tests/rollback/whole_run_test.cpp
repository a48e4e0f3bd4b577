// Whole limited runs of two to four rollback drivers over loopback, through
// a relay that delays, reorders, duplicates and replays datagrams and sends
// hostile ones, with 20 % of the datagrams lost on receipt.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/rollback/toy_match.h"
#include "tests/rollback/whole_run.h"

namespace {

using rt::EnvVars;
using rt::kLimit;
using rt::lossy;
using rt::report_of;
using rt::SeatReport;
using rt::ToyMatch;
using rt::ToyMatchOptions;

void expect_reports(const std::vector<SeatReport>& reports, size_t seats) {
    ASSERT_EQ(reports.size(), seats);
    for (const SeatReport& r : reports) {
        SCOPED_TRACE("seat " + std::to_string(r.seat));
        EXPECT_EQ(r.boot_agreed, 1u);
        EXPECT_EQ(r.quiesce_state, RB_QUIESCE_DONE);
        // Chains were compared; how far they got before the seats stopped
        // depends on the machine's load (bench_rollback's BM_WholeRun
        // reports it).
        EXPECT_GT(r.lowest_watermark, 0u);
        EXPECT_EQ(r.lobby_requests, 0u);
        EXPECT_NE(r.state_at_limit, 0u);
        EXPECT_EQ(r.state_at_limit, reports[0].state_at_limit);
        std::printf("seat %u: sim=%u episodes=%u desyncs=%u\n", r.seat, r.sim, r.episodes, r.desyncs);
    }
}

// One seat of a match in this (child) process: it plays the limited run and
// writes its report to `out`.  The host writes its port to `port_out`
// first; a guest sends to `peer`.
[[noreturn]] void child_seat(int seats, int slot, const std::string& peer, int port_out, int out) {
    if (!std::getenv("TOY_ECHO")) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    const std::string seed = std::to_string(99 + slot);
    setenv("RNET_SIM_SEED", seed.c_str(), 1);
    ToyMatchOptions o = lossy(seats);
    o.through_relay = false;
    o.only_slot = slot;
    o.peer = peer;
    ToyMatch m(o);
    SeatReport r{};
    bool ok = m.open_transports();
    if (slot == 0) {
        const uint16_t port = ok ? m.host_port() : 0;
        ok = write(port_out, &port, sizeof port) == sizeof port && ok;
    }
    if (ok && m.finish_start(10000)) {
        m.play_limited(kLimit, 40000);
        r = report_of(*m.seats[0], seats);
    }
    r.seat = static_cast<uint32_t>(slot);
    const bool written = write(out, &r, sizeof r) == sizeof r;
    _exit(written ? 0 : 1);
}

// The same run with every seat in a child process of its own, the relay
// in this one.
std::vector<SeatReport> run_in_children(int seats) {
    std::vector<SeatReport> reports;
    std::vector<pid_t> children;
    std::vector<int> outs;
    int port_pipe[2], out_pipe[2];
    if (pipe(port_pipe) != 0 || pipe(out_pipe) != 0) return reports;
    const pid_t host = fork();
    if (host == 0) child_seat(seats, 0, "", port_pipe[1], out_pipe[1]);
    children.push_back(host);
    outs.push_back(out_pipe[0]);
    close(out_pipe[1]);
    uint16_t port = 0;
    if (read(port_pipe[0], &port, sizeof port) != sizeof port || port == 0) return reports;
    zt::RelayFaults faults = lossy(seats).faults;
    faults.match_slots = static_cast<uint8_t>(seats);
    zt::UdpRelay relay(faults);
    std::vector<std::string> legs;
    for (int slot = 1; slot < seats; ++slot) legs.push_back(relay.leg_text(relay.add_leg(zt::loopback(port))));
    for (int slot = 1; slot < seats; ++slot) {
        int guest_out[2];
        if (pipe(guest_out) != 0) break;
        const pid_t guest = fork();
        if (guest == 0) child_seat(seats, slot, legs[slot - 1], -1, guest_out[1]);
        close(guest_out[1]);
        children.push_back(guest);
        outs.push_back(guest_out[0]);
    }
    relay.start();
    for (int fd : outs) {
        SeatReport r{};
        if (read(fd, &r, sizeof r) == sizeof r) reports.push_back(r);
        close(fd);
    }
    for (pid_t child : children) waitpid(child, nullptr, 0);
    relay.stop();
    return reports;
}

void expect_whole_run(int seats) {
    EnvVars env({{"RNET_SIM_LOSS_PCT", "20"}, {"RNET_SIM_SEED", "99"}});
    std::optional<nt::QuietStderr> quiet;  // the pacing layer's lines
    if (!std::getenv("TOY_ECHO")) quiet.emplace();
    ToyMatch m(lossy(seats));
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(m.play_limited(kLimit, 40000));
    std::vector<SeatReport> reports;
    for (const auto& seat : m.seats) reports.push_back(report_of(*seat, seats));
    expect_reports(reports, static_cast<size_t>(seats));
    EXPECT_EQ(m.state_differences(kLimit), "");
}

TEST(RollbackWholeRuns, TwoDrivers) { expect_whole_run(2); }
TEST(RollbackWholeRuns, ThreeDriversInChildProcesses) {
    EnvVars env({{"RNET_SIM_LOSS_PCT", "20"}});
    expect_reports(run_in_children(3), 3);
}
TEST(RollbackWholeRuns, FourDrivers) { expect_whole_run(4); }

}  // namespace
