// POSIX sockets and the monotonic clock under netplay.

#include "oslayer/rnet_udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

void rnet_wsa_init() {}

RnetSocket rnet_udp_socket() {
    rnet_wsa_init();
    // SOCK_CLOEXEC keeps the descriptor out of any program started by exec; a negative result from
    // socket becomes RNET_INVALID_SOCKET.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return fd < 0 ? RNET_INVALID_SOCKET : fd;
}

// Any non-negative descriptor counts, including 0; the kernel is not asked whether it is still
// open.
bool rnet_udp_valid(RnetSocket socket) { return socket >= 0; }

void rnet_udp_close(RnetSocket* socket) {
    // A null pointer or an already closed handle does nothing, so a second close has no effect.
    if (socket && rnet_udp_valid(*socket)) {
        ::close(*socket);
        *socket = RNET_INVALID_SOCKET;
    }
}

int rnet_udp_bind(RnetSocket socket, const sockaddr_in* address) {
    if (!rnet_udp_valid(socket) || !address) return -1;
    return ::bind(socket, reinterpret_cast<const sockaddr*>(address), sizeof(sockaddr_in)) == 0 ? 0 : -1;
}

int rnet_udp_reuseaddr(RnetSocket socket, int on) {
    int value = on ? 1 : 0;
    // This call has no validity check; setsockopt's own result (0, or -1 with errno) is returned
    // as is.
    return ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value);
}

int rnet_udp_rcvbuf(RnetSocket socket, int bytes) {
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int rnet_udp_nonblocking(RnetSocket socket) {
    // The current flags are read first so that adding O_NONBLOCK keeps the others.
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0) return -1;
    return ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : -1;
}

int rnet_udp_sendto(RnetSocket socket, const void* data, int length, const sockaddr_in* to) {
    if (!rnet_udp_valid(socket) || !data || length < 0 || !to) return -1;
    // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE.
    ssize_t sent = ::sendto(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(to), sizeof(sockaddr_in));
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int rnet_udp_recvfrom(RnetSocket socket, void* buffer, int capacity, sockaddr_in* from,
                      bool* would_block) {
    // Cleared first, so every -1 path except a failed recvfrom with EAGAIN or EWOULDBLOCK leaves
    // it false.
    if (would_block) *would_block = false;
    if (!rnet_udp_valid(socket) || !buffer || capacity < 0) return -1;
    sockaddr_in sender{};
    socklen_t sender_size = sizeof sender;
    // MSG_TRUNC makes the call give the datagram's whole length, so one cut
    // to fit the buffer is seen (the kernel drops the rest without an error).
    ssize_t got = ::recvfrom(socket, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&sender), &sender_size);
    if (got < 0) {
        if (would_block) *would_block = (errno == EAGAIN || errno == EWOULDBLOCK);
        return -1;
    }
    // Example: a 1500-byte datagram read into 1200 bytes gives got 1500, leaves its first 1200
    // bytes in the buffer, and returns -1 with `from` untouched.
    if (got > capacity) return -1;
    if (from) *from = sender;
    return static_cast<int>(got);
}

int rnet_udp_poll(RnetSocket socket, int ms) {
    if (!rnet_udp_valid(socket)) return -1;
    pollfd entry{socket, POLLIN, 0};
    // A negative timeout would make poll wait forever, so it becomes 0, a plain check.
    int ready = ::poll(&entry, 1, ms < 0 ? 0 : ms);
    // A signal during the wait is reported as a timeout, not an error.
    if (ready < 0) return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
}

int rnet_udp_local_address(RnetSocket socket, sockaddr_in* out) {
    if (!rnet_udp_valid(socket) || !out) return -1;
    socklen_t size = sizeof *out;
    return ::getsockname(socket, reinterpret_cast<sockaddr*>(out), &size) == 0 ? 0 : -1;
}

int rnet_parse_host_port(const char* text, char* host, size_t capacity, uint16_t* port) {
    if (!text || !host || capacity == 0 || !port) return -1;
    // The last colon splits, so "a:b:80" gives host "a:b" and port 80.
    const char* colon = std::strrchr(text, ':');
    if (!colon) return -1;
    size_t host_length = static_cast<size_t>(colon - text);
    // The host and its terminator must fit: a capacity of 128 allows 127 bytes.
    if (host_length >= capacity) return -1;
    if (host_length == 0) {
        if (capacity < sizeof "0.0.0.0") return -1;
        std::strcpy(host, "0.0.0.0");
    } else {
        std::memcpy(host, text, host_length);
        host[host_length] = 0;
    }
    // Read as the C library reads an unsigned number (leading blanks and a
    // plus sign pass), but whole: nothing may follow the digits.
    const char* p = colon + 1;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+') ++p;
    // At least one digit must follow, so "host:" and "host:+" are refused; by then `host` is
    // already written.
    if (*p < '0' || *p > '9') return -1;
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        // Checked after each digit, so the value never exceeds 65535 for long: "70000" is refused
        // at its fifth digit.
        if (value > 65535) return -1;
    }
    // Trailing characters such as "80x" are refused; "host:0" is accepted as port 0.
    if (*p != 0) return -1;
    *port = static_cast<uint16_t>(value);
    return 0;
}

int rnet_resolve_ipv4(const char* host, uint16_t port, sockaddr_in* out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    if (!host || !*host || std::strcmp(host, "0.0.0.0") == 0) {
        out->sin_addr.s_addr = htonl(INADDR_ANY);
        return 0;
    }
    // A dotted quad is converted without a lookup.
    if (::inet_pton(AF_INET, host, &out->sin_addr) == 1) return 0;
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, service, &hints, &found) != 0 || !found) return -1;
    int result = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        // The first IPv4 entry large enough for a sockaddr_in supplies the address; the port set
        // above is kept.
        if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= sizeof(sockaddr_in)) {
            std::memcpy(&out->sin_addr, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr,
                        sizeof out->sin_addr);
            result = 0;
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

int rnet_address_from_text(const char* text, sockaddr_in* out) {
    // Holds at most 127 host characters; a longer host makes the parser return -1.
    char host[128];
    uint16_t port = 0;
    if (rnet_parse_host_port(text, host, sizeof host, &port) != 0) return -1;
    return rnet_resolve_ipv4(host, port, out);
}

bool rnet_address_equal(const sockaddr_in& a, const sockaddr_in& b) {
    // sin_zero is not compared, so addresses that differ only there are equal.
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port &&
           a.sin_addr.s_addr == b.sin_addr.s_addr;
}

uint64_t rnet_clock_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: 5 s and 250,000,000 ns give 5250 ms; the sub-millisecond part is dropped.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void rnet_sleep_us(uint32_t us) {
    if (us == 0) return;
    // Example: 1,500,000 us becomes 1 s and 500,000,000 ns.
    timespec wait{static_cast<time_t>(us / 1000000u), static_cast<long>(us % 1000000u) * 1000L};
    // An interrupting signal leaves the remaining time in `wait`; sleep on.
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &wait) == EINTR) {
    }
}

int rnet_random_bytes(void* out, size_t length) {
    if (!out) return -1;
    auto* bytes = static_cast<uint8_t*>(out);
    size_t filled = 0;
    while (filled < length) {
        // getrandom may return fewer bytes than asked; the loop continues from where it stopped.
        const ssize_t got = getrandom(bytes + filled, length - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Any error other than EINTR ends the fill, possibly with part of `out` already
            // written.
            return -1;
        }
        filled += static_cast<size_t>(got);
    }
    return 0;
}
