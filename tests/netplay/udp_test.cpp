// The socket layer: "HOST:PORT" texts, resolution, non-blocking receive and
// the clock.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <string>

#include "oslayer/rnet_udp.h"
#include "tests/support/udp_relay.h"

namespace {

// Binds to loopback port 0 so the system picks a free port, then switches to non-blocking so an
// empty receive returns at once instead of waiting. EXPECT is used rather than ASSERT because
// gtest's fatal assertions can only return from void functions.
RnetSocket loopback_socket() {
    RnetSocket s = rnet_udp_socket();
    sockaddr_in address = zt::loopback(0);
    EXPECT_EQ(rnet_udp_bind(s, &address), 0);
    EXPECT_EQ(rnet_udp_nonblocking(s), 0);
    return s;
}

// Reads back the bound address, which is the only way the tests learn the port the system chose
// for a port-0 bind.
sockaddr_in address_of(RnetSocket s) {
    sockaddr_in address{};
    EXPECT_EQ(rnet_udp_local_address(s, &address), 0);
    return address;
}

TEST(NetplayUdp, HostPortTexts) {
    struct Case {
        const char* text;
        int result;
        const char* host;
        uint16_t port;
    } cases[] = {
        {":7000", 0, "0.0.0.0", 7000},
        {"127.0.0.1:0", 0, "127.0.0.1", 0},
        {"h: +80", 0, "h", 80},
        {"a:b:7000", 0, "a:b", 7000},
        {"host:", -1, "", 0},
        {"host:70000", -1, "", 0},
        {"host:65536", -1, "", 0},
        {"host:12ab", -1, "", 0},
        {"host:-1", -1, "", 0},
        {"no-colon", -1, "", 0},
    };
    for (const Case& c : cases) {
        char host[128] = {};
        uint16_t port = 0;
        EXPECT_EQ(rnet_parse_host_port(c.text, host, sizeof host, &port), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_STREQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
    // 128 'h' plus ":1" needs 129 bytes for the host with its terminator, one more than the
    // 128-byte buffer. Skipping the first character leaves 127 plus the terminator, which fits
    // exactly.
    std::string long_host(128, 'h');
    long_host += ":1";
    char host[128];
    uint16_t port;
    EXPECT_EQ(rnet_parse_host_port(long_host.c_str(), host, sizeof host, &port), -1);
    EXPECT_EQ(rnet_parse_host_port(long_host.c_str() + 1, host, sizeof host, &port), 0);
}

// ":7000" yields INADDR_ANY. "a:b:7000" splits but its host does not resolve, and "::1" is refused
// because only IPv4 is resolved.
TEST(NetplayUdp, Resolution) {
    sockaddr_in a{};
    ASSERT_EQ(rnet_address_from_text(":7000", &a), 0);
    EXPECT_EQ(a.sin_family, AF_INET);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(a.sin_port), 7000);
    // A dotted quad is converted as it stands, with nothing looked up.
    ASSERT_EQ(rnet_resolve_ipv4("10.1.2.3", 9, &a), 0);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(0x0A010203));
    ASSERT_EQ(rnet_resolve_ipv4("localhost", 9, &a), 0);
    EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(rnet_address_from_text("a:b:7000", &a), -1);
    EXPECT_EQ(rnet_resolve_ipv4("::1", 9, &a), -1);
}

TEST(NetplayUdp, NonBlockingReceiveAndPoll) {
    RnetSocket receiver = loopback_socket();
    RnetSocket sender = loopback_socket();
    uint8_t buffer[1200];
    bool would_block = false;
    // With nothing queued, -1 plus would_block separates "nothing yet" from a real failure, and a
    // zero-timeout poll returns 0 immediately.
    EXPECT_EQ(rnet_udp_recvfrom(receiver, buffer, sizeof buffer, nullptr, &would_block), -1);
    EXPECT_TRUE(would_block);
    EXPECT_EQ(rnet_udp_poll(receiver, 0), 0);

    const sockaddr_in to = address_of(receiver);
    uint8_t big[1201];
    std::memset(big, 1, sizeof big);
    // 1201 bytes is one more than the receive buffer, so the first datagram queued cannot fit.
    ASSERT_EQ(rnet_udp_sendto(sender, big, 1201, &to), 1201);
    ASSERT_EQ(rnet_udp_sendto(sender, big, 7, &to), 7);
    EXPECT_EQ(rnet_udp_poll(receiver, 1000), 1);
    // A datagram cut to the buffer is a failure, not a short datagram.
    EXPECT_EQ(rnet_udp_recvfrom(receiver, buffer, sizeof buffer, nullptr, &would_block), -1);
    // would_block stays false here, which is how a caller tells truncation apart from an empty
    // queue.
    EXPECT_FALSE(would_block);
    sockaddr_in from{};
    // The oversized datagram was consumed by the failed call, so the next one read is the 7-byte
    // one, with its source port filled in.
    EXPECT_EQ(rnet_udp_recvfrom(receiver, buffer, sizeof buffer, &from, &would_block), 7);
    EXPECT_TRUE(from.sin_port == address_of(sender).sin_port);
    EXPECT_EQ(rnet_udp_poll(RNET_INVALID_SOCKET, 0), -1);

    // Close takes a pointer so it can reset the handle to RNET_INVALID_SOCKET.
    rnet_udp_close(&receiver);
    rnet_udp_close(&sender);
    EXPECT_EQ(receiver, RNET_INVALID_SOCKET);
    EXPECT_FALSE(rnet_udp_valid(receiver));
}

TEST(NetplayUdp, APortInUseCannotBeBoundTwice) {
    RnetSocket first = loopback_socket();
    sockaddr_in taken = address_of(first);
    RnetSocket second = rnet_udp_socket();
    // Address reuse is turned off so the second bind must clash with the first socket's port.
    rnet_udp_reuseaddr(second, 0);
    EXPECT_EQ(rnet_udp_bind(second, &taken), -1);
    rnet_udp_close(&first);
    rnet_udp_close(&second);
}

TEST(NetplayUdp, ClockAndSleep) {
    const uint64_t before = rnet_clock_ms();
    const auto start = std::chrono::steady_clock::now();
    // A zero-length sleep must return without error.
    rnet_sleep_us(0);
    rnet_sleep_us(500);
    const auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_GE(slept, std::chrono::microseconds(500));
    rnet_sleep_us(20000);
    const uint64_t after = rnet_clock_ms();
    // The 20 ms sleep alone bounds the millisecond clock's advance from below.
    EXPECT_GE(after - before, 20u);
    // Sleeps taken a thousand times too long would last 20.5 s, far beyond
    // what a busy machine adds.
    EXPECT_LT(after - before, 10000u);
}

}  // namespace
