// The ports given to seat processes: outside the kernel's range for sockets
// bound to port 0, free, and never given twice, in one test program or in
// two at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/netplay_program/seat_process.h"

namespace {

constexpr int kEach = 64;             // ports chosen by each of the two processes
constexpr int kPortZeroSockets = 150;  // held before the choice and as many after it

// UDP sockets on 127.0.0.1, held until the end: bound to port 0, as the
// relay's legs and other programs bind them, or to a port by its number, as
// a service holds its own.
struct HeldSockets {
    std::vector<int> fds;
    std::set<uint16_t> ports;
    bool hold(uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = np::loopback_address(port);
        socklen_t size = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            ::close(fd);
            return false;
        }
        fds.push_back(fd);
        ports.insert(ntohs(a.sin_port));
        return true;
    }
    void hold_port_zero(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(hold(0));
    }
    ~HeldSockets() {
        for (int fd : fds) ::close(fd);
    }
};

bool bindable(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = np::loopback_address(port);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return bound;
}

// A seat's port is chosen before the seat binds it; in between, sockets are
// bound to port 0 (the relay's legs, other test programs' seats and relays)
// and a second test program chooses seat ports too.  No port is given twice,
// none is one another socket holds or one a socket bound to port 0 could be
// given, and each can still be bound when all those sockets are open.
TEST(SeatPort, NoSocketBoundToPortZeroNorAProgramBesideCanTakeASeatsPort) {
    const np::PortRange range = np::ephemeral_ports();
    if (np::seat_port_windows(range).empty())
        GTEST_SKIP() << "the kernel's range " << range.low << "-" << range.high << " leaves no port outside it";
    HeldSockets held;
    held.hold_port_zero(kPortZeroSockets);
    // The ports looked at next, held by their numbers: each taken while
    // reserved, so that no program beside this one was given it, then let
    // go of, so that only the socket on it keeps it from being given.
    const uint32_t first = np::seat_port();
    for (uint32_t port = first + 1; port <= std::min(first + 8, 65535u); ++port) {
        if (port >= range.low && port <= range.high) continue;
        const int reservation = np::reserve_seat_port(static_cast<uint16_t>(port));
        if (reservation < 0) continue;
        held.hold(static_cast<uint16_t>(port));
        ::close(reservation);
    }

    // The second program: a child that chooses its ports when told, at the
    // same time as this process, and keeps them (its reservations) until
    // this process has checked them all.
    int go[2], ports_back[2], checked[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ports_back), 0);
    ASSERT_EQ(::pipe(checked), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]);
        ::close(ports_back[0]);
        ::close(checked[1]);
        char byte;
        if (::read(go[0], &byte, 1) != 1) ::_exit(1);
        uint16_t mine[kEach];
        for (uint16_t& port : mine) port = np::seat_port();
        if (::write(ports_back[1], mine, sizeof mine) != static_cast<ssize_t>(sizeof mine)) ::_exit(1);
        while (::read(checked[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(go[0]);
    ::close(ports_back[1]);
    ::close(checked[0]);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    std::vector<uint16_t> chosen = {static_cast<uint16_t>(first)};
    for (int i = 0; i < kEach; ++i) chosen.push_back(np::seat_port());
    held.hold_port_zero(kPortZeroSockets);
    uint16_t theirs[kEach] = {};
    size_t got = 0;
    while (got < sizeof theirs) {
        const ssize_t n = ::read(ports_back[0], reinterpret_cast<char*>(theirs) + got, sizeof theirs - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(got, sizeof theirs) << "the second process gave no ports";
    chosen.insert(chosen.end(), theirs, theirs + got / sizeof theirs[0]);

    std::set<uint16_t> seen;
    for (const uint16_t port : chosen) {
        SCOPED_TRACE(port);
        EXPECT_TRUE(seen.insert(port).second) << "given twice";
        EXPECT_TRUE(port < range.low || port > range.high)
            << "inside the kernel's range " << range.low << "-" << range.high;
        EXPECT_EQ(held.ports.count(port), 0u) << "held by another socket";
        EXPECT_TRUE(bindable(port));
    }
    ::close(checked[1]);
    ::close(ports_back[0]);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The windows beside usual and unusual ranges: from 20000 up where the range
// leaves room there, from 1024 up where it leaves room only lower, none
// where it holds every unprivileged port.
TEST(SeatPort, TheWindowsLieOutsideTheKernelsRange) {
    using W = std::vector<std::pair<unsigned, unsigned>>;
    const struct {
        uint16_t low, high;
        W windows;
    } cases[] = {
        {32768, 60999, {{20000, 32767}, {61000, 65535}}},  // Linux's default
        {49152, 65535, {{20000, 49151}}},
        {1024, 40000, {{40001, 65535}}},
        {10000, 65535, {{1024, 9999}}},
        {20000, 65535, {{1024, 19999}}},
        {20001, 65535, {{20000, 20000}}},
        {1024, 65535, {}},
        {1, 65535, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + "-" + std::to_string(c.high));
        W windows;
        for (const np::PortRange& w : np::seat_port_windows({c.low, c.high})) windows.emplace_back(w.low, w.high);
        EXPECT_EQ(windows, c.windows);
    }
}

}  // namespace
