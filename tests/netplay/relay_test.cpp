// The tests' relay itself: seeded decisions, and the program form.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "oslayer/rnet_udp.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/support/udp_relay.h"
#include "tests/support/wait_until.h"

namespace {

struct Socket : nt::LoopbackSocket {
    std::set<uint32_t> numbers(int ms) {
        std::set<uint32_t> got;
        for (const auto& d : take(ms))
            if (d.size() == 4) got.insert(d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24);
        return got;
    }
    // The numbers that have come once the first one came: a busy machine
    // may run the relay late, so this waits up to 10 s.
    std::set<uint32_t> first_numbers() {
        std::set<uint32_t> got;
        zt::wait_until([&] {
            got = numbers(10);
            return !got.empty();
        });
        return got;
    }
};

// Which of 200 numbered datagrams a relay with this seed lets through.
std::set<uint32_t> survivors(uint32_t seed) {
    Socket client, target;
    zt::RelayFaults faults;
    faults.seed = seed;
    faults.loss = 0.3;
    zt::UdpRelay relay(faults);
    sockaddr_in leg{};
    rnet_address_from_text(relay.leg_text(relay.add_leg(target.address())).c_str(), &leg);
    relay.start();
    for (uint32_t n = 0; n < 200; ++n) rnet_udp_sendto(client.fd, &n, 4, &leg);
    // The relay's thread may start late on a busy machine: wait until it has
    // carried all 200 and every one it kept has arrived.
    std::set<uint32_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        got.merge(target.numbers(10));
        const zt::RelayCounts counts = relay.counts();
        if (counts.carried == 200 && got.size() + counts.dropped >= 200) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    EXPECT_EQ(relay.counts().carried, 200u);
    EXPECT_EQ(relay.counts().dropped, 200u - got.size());
    return got;
}

TEST(NetplayRelay, DecisionsFollowTheSeed) {
    const std::set<uint32_t> first = survivors(5);
    EXPECT_GT(first.size(), 110u);
    EXPECT_LT(first.size(), 170u);
    EXPECT_EQ(survivors(5), first);
    EXPECT_NE(survivors(6), first);
}

TEST(NetplayRelay, RunsAsAProgram) {
    Socket client, target;
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const std::string program = zt::udp_relay_program_path();
    const std::string leg = zt::address_text(target.address());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        closefrom(3);  // nothing else of this process
        execl(program.c_str(), program.c_str(), "--seed", "3", "--delay", "1-3", "--leg", leg.c_str(), nullptr);
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    FILE* out = fdopen(from_child[0], "r");
    char line[256];
    ASSERT_TRUE(fgets(line, sizeof line, out));
    char text[64] = {};
    ASSERT_EQ(std::sscanf(line, "leg 0 %63s", text), 1);
    ASSERT_TRUE(fgets(line, sizeof line, out));
    EXPECT_STREQ(line, "ready\n");
    sockaddr_in leg_address{};
    ASSERT_EQ(rnet_address_from_text(text, &leg_address), 0);

    uint32_t n = 7;
    rnet_udp_sendto(client.fd, &n, 4, &leg_address);
    EXPECT_EQ(target.first_numbers(), std::set<uint32_t>{7});
    n = 8;  // the answer goes back to the client
    rnet_udp_sendto(target.fd, &n, 4, &leg_address);
    EXPECT_EQ(client.first_numbers(), std::set<uint32_t>{8});

    close(to_child[1]);  // standard input closes: the relay stops
    ASSERT_TRUE(fgets(line, sizeof line, out));
    EXPECT_STREQ(line, "carried 2 dropped 0 duplicated 0 injected 0 replayed 0 forged 0 oversized 0 stranger 0\n");
    fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
