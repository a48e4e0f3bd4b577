// The operating-system layer under netplay: "HOST:PORT" texts, IPv4 name
// resolution, non-blocking UDP sockets, a readiness poll, the monotonic
// millisecond clock and a short sleep.  IPv4 only.  Main thread only.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

// A socket handle; RNET_INVALID_SOCKET when there is none.
using RnetSocket = int;
inline constexpr RnetSocket RNET_INVALID_SOCKET = -1;

// The largest datagram netplay sends or takes.
inline constexpr int RNET_MAX_DATAGRAM = 1200;

// Starts the socket service once per process.  Linux needs no start; kept
// so the link's opening order reads the same on every platform.
void rnet_wsa_init();
// A new IPv4 UDP socket, or RNET_INVALID_SOCKET.
RnetSocket rnet_udp_socket();
bool rnet_udp_valid(RnetSocket socket);
// Closes a valid handle and stores RNET_INVALID_SOCKET in its place.
void rnet_udp_close(RnetSocket* socket);
// Binds to an IPv4 address: 0, or -1.
int rnet_udp_bind(RnetSocket socket, const sockaddr_in* address);
// Address reuse on (1) or off (0); the call's result.
int rnet_udp_reuseaddr(RnetSocket socket, int on);
// The kernel's receive buffer in bytes; the call's result.
int rnet_udp_rcvbuf(RnetSocket socket, int bytes);
// Switches the socket to non-blocking mode: 0, or -1.
int rnet_udp_nonblocking(RnetSocket socket);
// One datagram to an IPv4 address: the bytes sent, or -1.
int rnet_udp_sendto(RnetSocket socket, const void* data, int length, const sockaddr_in* to);
// One datagram into `buffer`, with its sender in `from` (may be null): its
// length, or -1.  On -1, `*would_block` (may be null) tells whether nothing
// was waiting; a datagram longer than `capacity` is consumed and gives -1
// without the would-block flag.
int rnet_udp_recvfrom(RnetSocket socket, void* buffer, int capacity, sockaddr_in* from,
                      bool* would_block);
// Waits up to `ms` milliseconds (a negative wait counts as 0) for the socket
// to become readable: 1 readable (or an error or hang-up is pending), 0 the
// time ran out, -1 an invalid handle or a failed poll.
int rnet_udp_poll(RnetSocket socket, int ms);
// The local address a socket is bound to (for a socket bound to port 0, the
// port the system chose): 0, or -1.
int rnet_udp_local_address(RnetSocket socket, sockaddr_in* out);

// Splits "HOST:PORT" at its last ':'.  The host (at most capacity - 1 bytes;
// an empty host becomes "0.0.0.0") goes to `host`, the port (a whole
// unsigned decimal number up to 65,535) to `*port`.  0, or -1.
int rnet_parse_host_port(const char* text, char* host, size_t capacity, uint16_t* port);
// Fills an IPv4 address for host and port: an empty or missing host or
// "0.0.0.0" is the any-address, a dotted quad is converted directly, any
// other name is looked up.  0, or -1.
int rnet_resolve_ipv4(const char* host, uint16_t port, sockaddr_in* out);
// Parses and resolves "HOST:PORT" in one go: 0, or -1.
int rnet_address_from_text(const char* text, sockaddr_in* out);
// Whether two addresses have the same family, port and IPv4 address.
bool rnet_address_equal(const sockaddr_in& a, const sockaddr_in& b);

// Monotonic milliseconds (CLOCK_MONOTONIC): the one netplay clock.
uint64_t rnet_clock_ms();
// Sleeps that many microseconds; 0 returns at once.
void rnet_sleep_us(uint32_t us);
// Fills `length` bytes from the system's random source (getrandom): 0, or
// -1 when it cannot give them (nothing usable is then in `out`).
int rnet_random_bytes(void* out, size_t length);
