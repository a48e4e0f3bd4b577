// The netplay tests' UDP relay with seeded fault injection.

#include "tests/support/udp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <iostream>
#include <mutex>
#include <queue>
#include <string_view>
#include <thread>

namespace zt {

namespace {

// Each direction of a leg keeps at most this many recent datagrams for replays; the oldest is
// dropped first.
constexpr size_t kHistoryPerDirection = 4096;
// Random datagrams are 1 to this many bytes long, and the oversized ones start just past it.
constexpr int kDatagramMax = 1200;

// 32-bit FNV-1a: each byte is XORed into the hash, then the hash is multiplied by the prime. The
// seal and the forged blob checksums both use it.
uint32_t fnv1a32(const uint8_t* data, size_t length) {
    uint32_t hash = 0x811C9DC5u;
    for (size_t i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= 0x01000193u;
    }
    return hash;
}

// A datagram's kind, whether or not it carries a hub guest's seat token
// (bit 15).
uint16_t kind_of(const std::vector<uint8_t>& d) {
    // The kind is little-endian in bytes 4 and 5, with bit 15 masked off. For example, bytes 0x18
    // and 0x80 give 0x8018 & 0x7FFF = 24, a chain. Anything shorter than 6 bytes reads as kind 0.
    return d.size() >= 6 ? static_cast<uint16_t>((d[4] | (d[5] << 8)) & 0x7FFF) : 0;
}

constexpr uint16_t kHello = 1, kReady = 2, kBlobBegin = 8, kBlobChunk = 9, kChain = 24;
constexpr uint64_t kForgeBeginEveryMs = 6000;  // longer than a seat waits on a stalled transfer
constexpr uint64_t kForgeOutsiderEveryMs = 250;

// Writes `value` little-endian into d[at..at+3]. The caller must have sized `d` to hold it.
void put32(std::vector<uint8_t>& d, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A sealed datagram of `length` bytes with the magic and game id of `head`
// (the first ten bytes of a datagram the relay carried), the kind and the
// sender byte; the rest zero until the caller fills it and reseals.
std::vector<uint8_t> forged(const uint8_t* head, uint16_t kind, uint8_t sender, size_t length) {
    // Bytes 4 and 5 of the copied head are overwritten with the new kind right after, so only the
    // magic (0..3) and game id (6..9) survive from `head`.
    std::vector<uint8_t> d(length, 0);
    std::copy(head, head + 10, d.begin());
    d[4] = static_cast<uint8_t>(kind);
    d[5] = static_cast<uint8_t>(kind >> 8);
    d[10] = sender;
    return d;
}

uint64_t now_ms() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Compares family, port and address only, so padding bytes in the structures never make two equal
// addresses differ.
bool same_address(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

int open_loopback_socket() {
    // Non-blocking, so the read loops can drain a socket until recv fails instead of blocking the
    // relay thread.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
    if (fd < 0) return -1;
    // Asks for a 1 MiB receive buffer so bursts and floods queue up between polls rather than
    // being dropped by the kernel.
    int size = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    // Port 0 lets the system pick a free port; local_port reads it back afterwards.
    sockaddr_in address = loopback(0);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t local_port(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

}  // namespace

// The last four bytes become the FNV-1a hash of everything before them, little-endian. A datagram
// under four bytes is left unchanged.
void reseal(std::vector<uint8_t>& d) {
    if (d.size() < 4) return;
    const uint32_t hash = fnv1a32(d.data(), d.size() - 4);
    for (int i = 0; i < 4; ++i) d[d.size() - 4 + i] = static_cast<uint8_t>(hash >> (8 * i));
}

std::string address_text(const sockaddr_in& address) {
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The refusable list leaves out wrong_epoch, outside_sender and resealed_truncation, which are
// three of the ten. A datagram sent from the stranger socket only takes one of the seven.
HostileForm pick_hostile_form(std::mt19937& random, bool only_refusable) {
    static constexpr HostileForm refusable[] = {HostileForm::random_bytes, HostileForm::truncated,
                                                HostileForm::bit_flip,     HostileForm::wrong_magic,
                                                HostileForm::wrong_game_id, HostileForm::bad_count,
                                                HostileForm::bad_kind};
    static constexpr HostileForm all[] = {HostileForm::random_bytes,  HostileForm::truncated,
                                          HostileForm::bit_flip,      HostileForm::wrong_magic,
                                          HostileForm::wrong_game_id, HostileForm::wrong_epoch,
                                          HostileForm::outside_sender, HostileForm::bad_count,
                                          HostileForm::bad_kind,      HostileForm::resealed_truncation};
    if (only_refusable) return refusable[random() % std::size(refusable)];
    return all[random() % std::size(all)];
}

std::vector<uint8_t> make_hostile(std::mt19937& random, const std::vector<uint8_t>& valid, HostileForm form,
                                  uint8_t slots) {
    std::vector<uint8_t> d = valid;
    const uint16_t kind = kind_of(d);
    // Shared by bit_flip and by the kind-dependent forms, which fall back to it when the
    // datagram's kind does not fit them. It returns without resealing, so the seal no longer
    // matches.
    auto flip = [&] {
        if (d.empty()) d.push_back(0);
        // One to three distinct bits, so the copy always differs.
        const size_t bits = d.size() * 8;
        const int flips = 1 + static_cast<int>(random() % 3);
        // Drawing again until a position is new keeps two flips from landing on the same bit and
        // cancelling each other out.
        size_t chosen[3];
        for (int i = 0; i < flips; ++i) {
            size_t bit;
            do {
                bit = random() % bits;
            } while (std::find(chosen, chosen + i, bit) != chosen + i);
            chosen[i] = bit;
            d[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        }
    };
    // Datagrams under 18 bytes only ever get bit flips, which keeps the fixed offsets below (up to
    // byte 23) and the truncations in range.
    if (d.size() < 18) form = HostileForm::bit_flip;
    switch (form) {
    case HostileForm::random_bytes: {
        // Returned unsealed, with a length of 1..1200 and every byte random.
        d.assign(1 + random() % kDatagramMax, 0);
        for (uint8_t& b : d) b = static_cast<uint8_t>(random());
        // Half of them start like a datagram, so the decoder reads further.
        if (random() % 2 && d.size() >= 4 && valid.size() >= 4) std::copy(valid.begin(), valid.begin() + 4, d.begin());
        return d;
    }
    case HostileForm::truncated:
        // Cuts to a random length below the original, unsealed. A cut to zero is replaced by a
        // single random byte, so the result is never empty.
        d.resize(random() % d.size());
        if (d.empty()) d.push_back(static_cast<uint8_t>(random()));
        return d;
    case HostileForm::bit_flip:
        flip();
        return d;
    case HostileForm::wrong_magic:
        // XOR with 1..255 is never zero, so one magic byte always changes. The datagram is
        // resealed after the switch, so only the magic check can refuse it.
        d[random() % 4] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    case HostileForm::wrong_game_id:
        d[6 + random() % 4] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    case HostileForm::wrong_epoch:
        if (kind != 4) {
            flip();
            return d;
        }
        {
            // A nonzero change of 1..0xFFFF makes at least one of the epoch bytes 12 and 13
            // differ.
            const uint16_t change = static_cast<uint16_t>(1 + random() % 0xFFFF);
            d[12] ^= static_cast<uint8_t>(change);
            d[13] ^= static_cast<uint8_t>(change >> 8);
        }
        break;
    case HostileForm::outside_sender:
        // BYE is taken from any seat but ourselves; START and DELAY carry no sender.
        if (kind == 3 || kind == 5 || kind == 7) {
            flip();
            return d;
        }
        // Gives a sender byte from `slots` up to 255, so it is never a seat of the match. For
        // example, with 4 slots it is 4..255.
        d[10] = static_cast<uint8_t>(slots + random() % (256u - slots));
        break;
    case HostileForm::bad_count:
        if (kind != 4) {
            flip();
            return d;
        }
        if (random() % 2) {
            // Either a count byte of 0 or one from 22 to 255, or a length field at bytes 22..23 of
            // 33..65535.
            d[11] = random() % 2 ? 0 : static_cast<uint8_t>(22 + random() % 234);
        } else {
            const uint16_t length = static_cast<uint16_t>(33 + random() % (0x10000 - 33));
            d[22] = static_cast<uint8_t>(length);
            d[23] = static_cast<uint8_t>(length >> 8);
        }
        break;
    case HostileForm::bad_kind: {
        static constexpr uint16_t kinds[] = {0, 15, 16, 17, 18, 19, 29, 255, 0x1004, 0xFFFF};
        const uint16_t k = kinds[random() % std::size(kinds)];
        d[4] = static_cast<uint8_t>(k);
        d[5] = static_cast<uint8_t>(k >> 8);
        break;
    }
    case HostileForm::resealed_truncation:
        // Keeps 4 to size-1 bytes, then reseals, so the shortened datagram still passes the seal
        // check.
        d.resize(4 + random() % (d.size() - 4));
        break;
    }
    reseal(d);
    return d;
}

struct UdpRelay::State {
    // Each direction has its own generator and history, so the faults on one direction do not
    // shift the random draws of the other.
    struct Direction {
        std::mt19937 random;
        std::deque<std::vector<uint8_t>> history;
    };
    struct Leg {
        int fd = -1;
        sockaddr_in target{};
        sockaddr_in client{};
        bool has_client = false;
        Direction directions[2];  // 0 towards the target, 1 towards the client
        // What the forgeries need: the session's head bytes, seen in a chain
        // digest (so the match runs), and the client's slot.
        bool running = false;
        uint8_t head[10] = {};
        uint8_t client_slot = 1;
        uint64_t next_forge_ms = 0;
        uint64_t next_begin_ms = 0;
        uint32_t forge_kind = 0;
        uint64_t oversized_due_ms = 0;
        std::mt19937 forge_random;
    };
    // Ordered by due time, then by queue order, so datagrams due at the same millisecond go out in
    // the order they were queued.
    struct Pending {
        uint64_t due;
        uint64_t order;
        int fd;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
        bool operator>(const Pending& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };

    RelayFaults faults;
    std::vector<Leg> legs;
    int stranger_fd = -1;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending;
    uint64_t order = 0;
    uint32_t forge_serial = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> replay_requested{false};
    mutable std::mutex mutex;  // guards counts
    RelayCounts counts;

    double uniform(std::mt19937& random) { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

    // Inclusive range: with delays of 10 and 20 it gives 10 + r % 11. A maximum at or below the
    // minimum gives the minimum.
    uint64_t delay(std::mt19937& random) {
        if (faults.delay_max_ms <= faults.delay_min_ms) return faults.delay_min_ms;
        return faults.delay_min_ms + random() % (faults.delay_max_ms - faults.delay_min_ms + 1);
    }

    void queue(int fd, const sockaddr_in& to, std::vector<uint8_t> bytes, uint64_t wait) {
        pending.push(Pending{now_ms() + wait, order++, fd, to, std::move(bytes)});
    }

    void carry(Leg& leg, int direction, std::vector<uint8_t> bytes) {
        // The tamper hook runs first, so the forwarded copy, the injected copies and the history
        // all see the tampered bytes.
        if (faults.tamper) faults.tamper(bytes);
        if (bytes.size() >= 18 && kind_of(bytes) == kChain) {
            leg.running = true;
            std::copy(bytes.begin(), bytes.begin() + 10, leg.head);
            // Only the client's own chains (direction 0) set the slot that forged chains and
            // begins later claim.
            if (direction == 0) leg.client_slot = bytes[10];
        }
        const sockaddr_in to = direction == 0 ? leg.target : leg.client;
        Direction& dir = leg.directions[direction];
        std::mt19937& random = dir.random;
        RelayCounts add;
        add.carried = 1;
        if (uniform(random) < faults.loss) {
            add.dropped = 1;
        } else {
            // The duplicate has its own delay, so it may arrive before the original.
            queue(leg.fd, to, bytes, delay(random));
            if (uniform(random) < faults.duplicate) {
                queue(leg.fd, to, bytes, delay(random));
                add.duplicated = 1;
            }
        }
        // The whole part of `inject` is a fixed count and the fraction is a chance of one more.
        // For example, 1.3 gives one injection always and a second 30% of the time.
        double inject = faults.inject;
        int injections = static_cast<int>(inject);
        if (uniform(random) < inject - injections) ++injections;
        for (int i = 0; i < injections; ++i) {
            const bool from_stranger = faults.stranger && stranger_fd >= 0 && random() % 2;
            HostileForm form = pick_hostile_form(random, from_stranger);
            queue(from_stranger ? stranger_fd : leg.fd, to, make_hostile(random, bytes, form, faults.match_slots),
                  delay(random));
            ++add.injected;
        }
        // A replay is drawn from the history before this datagram joins it, so it is always an
        // earlier datagram.
        if (!dir.history.empty() && uniform(random) < faults.replay) {
            queue(leg.fd, to, dir.history[random() % dir.history.size()], delay(random));
            add.replayed = 1;
        }
        dir.history.push_back(bytes);
        if (dir.history.size() > kHistoryPerDirection) dir.history.pop_front();
        // The totals for this datagram are added under one lock at the end, so counts() never sees
        // them half-applied.
        std::lock_guard<std::mutex> lock(mutex);
        counts.carried += add.carried;
        counts.dropped += add.dropped;
        counts.duplicated += add.duplicated;
        counts.injected += add.injected;
        counts.replayed += add.replayed;
    }

    void read_leg(Leg& leg) {
        uint8_t buffer[65536];
        for (;;) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            // The buffer covers the largest UDP payload. A failed receive (nothing more waiting on
            // the non-blocking socket) ends the drain.
            ssize_t got = ::recvfrom(leg.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (got < 0) return;
            std::vector<uint8_t> bytes(buffer, buffer + got);
            // Anything not from the target counts as the client, and the latest sender replaces
            // the one before. Target replies are dropped until some client has been seen.
            if (same_address(from, leg.target)) {
                if (leg.has_client) carry(leg, 1, std::move(bytes));
            } else {
                leg.client = from;
                leg.has_client = true;
                carry(leg, 0, std::move(bytes));
            }
        }
    }

    // Forgeries go out here at once and skip the loss, delay and history of carried traffic.
    void send_now(int fd, const sockaddr_in& to, const std::vector<uint8_t>& bytes) {
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    // A BLOB_BEGIN of one blob kind with a transfer id newer than any before
    // (a guest's form for kind 5) and a random size and checksum.
    std::vector<uint8_t> forged_begin(Leg& leg, uint8_t sender, uint8_t blob_kind) {
        const uint32_t serial = ++forge_serial;
        std::vector<uint8_t> d = forged(leg.head, kBlobBegin, sender, 30);
        d[11] = blob_kind;
        d[12] = static_cast<uint8_t>(leg.forge_random());
        const uint32_t id = blob_kind == 5
                                ? static_cast<uint32_t>((sender + 63u) % 64u + 64u) << 24 | ((0x800000u + serial) & 0xFFFFFFu)
                                : 0x10000000u + serial;
        put32(d, 14, id);
        // The claimed size is 1 byte to 8 MiB, and the checksum at 22 is random, so a transfer
        // that is accepted never completes.
        put32(d, 18, 1 + leg.forge_random() % (8u << 20));
        put32(d, 22, leg.forge_random());
        reseal(d);
        return d;
    }

    // A whole small blob of one kind, as the host: its BEGIN and the one
    // chunk that completes it (a checksum that matches).
    std::vector<std::vector<uint8_t>> forged_blob(Leg& leg, uint8_t blob_kind) {
        const uint32_t serial = ++forge_serial;
        // The payload is 1..1120 bytes. The chunk places it from byte 26, so 30 + n bytes leave
        // exactly the last four for the seal.
        std::vector<uint8_t> bytes(1 + leg.forge_random() % 1120);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(leg.forge_random());
        const uint32_t id = 0x10000000u + serial;  // newer than every forged id before
        std::vector<uint8_t> begin = forged(leg.head, kBlobBegin, 0, 30);
        begin[11] = blob_kind;
        put32(begin, 14, id);
        put32(begin, 18, static_cast<uint32_t>(bytes.size()));
        put32(begin, 22, fnv1a32(bytes.data(), bytes.size()));
        reseal(begin);
        std::vector<uint8_t> chunk = forged(leg.head, kBlobChunk, 0, 30 + bytes.size());
        put32(chunk, 14, id);
        chunk[22] = static_cast<uint8_t>(bytes.size());
        chunk[23] = static_cast<uint8_t>(bytes.size() >> 8);
        std::copy(bytes.begin(), bytes.end(), chunk.begin() + 26);
        reseal(chunk);
        return {begin, chunk};
    }

    void forge(Leg& leg, uint64_t now) {
        // `forge_random` is separate from both directions' generators, so forging never changes
        // which carried datagrams are lost, delayed or duplicated.
        if (!leg.running || !leg.has_client) return;
        if ((faults.forge_begins || faults.forge_outsiders || faults.forge_claims) && now >= leg.next_forge_ms) {
            // Every 250 ms at most. Begins are gated again on their own 6-second clock, and since
            // both times start at 0 the first round fires once the leg is running.
            leg.next_forge_ms = now + kForgeOutsiderEveryMs;
            RelayCounts add;
            if (faults.forge_begins && now >= leg.next_begin_ms) {
                leg.next_begin_ms = now + kForgeBeginEveryMs;
                // The blob kinds cycle 0..6. The host-side whole blob uses kind 2 in place of kind
                // 5.
                const uint8_t kind = static_cast<uint8_t>(leg.forge_kind++ % 7);
                send_now(leg.fd, leg.client, forged_begin(leg, 0, kind));
                send_now(leg.fd, leg.target, forged_begin(leg, leg.client_slot, kind));
                send_now(leg.fd, leg.target, forged_begin(leg, 0, kind));
                for (const auto& d : forged_blob(leg, kind == 5 ? 2 : kind)) send_now(leg.fd, leg.client, d);
                add.forged_begins = 4;
            }
            if (faults.forge_outsiders && stranger_fd >= 0) {
                // A slot from match_slots up to 7, one the match does not seat, sent from the
                // stranger socket so the source address differs from the client's.
                const uint8_t slot = static_cast<uint8_t>(faults.match_slots + leg.forge_random() % (8u - faults.match_slots));
                std::vector<uint8_t> hello = forged(leg.head, kHello, slot, 18);
                hello[11] = faults.match_slots;
                hello[12] = 5;
                hello[13] = 2;
                reseal(hello);
                std::vector<uint8_t> ready = forged(leg.head, kReady, slot, 18);
                reseal(ready);
                send_now(stranger_fd, leg.target, hello);
                send_now(stranger_fd, leg.target, ready);
                add.forged_outsiders = 2;
            }
            if (faults.forge_claims && stranger_fd >= 0) {
                // Twenty-five chains claiming the client's slot, with bytes 12..19 random, all
                // sent from the stranger's address to the target.
                for (int i = 0; i < 25; ++i) {
                    std::vector<uint8_t> chain = forged(leg.head, kChain, leg.client_slot, 26);  // epoch 0
                    put32(chain, 12, static_cast<uint32_t>(leg.forge_random()));
                    put32(chain, 16, static_cast<uint32_t>(leg.forge_random()));
                    reseal(chain);
                    send_now(stranger_fd, leg.target, chain);
                }
                add.forged_claims = 25;
            }
            std::lock_guard<std::mutex> lock(mutex);
            counts.forged_begins += add.forged_begins;
            counts.forged_outsiders += add.forged_outsiders;
            counts.forged_claims += add.forged_claims;
        }
        if (faults.oversized_per_second && now >= leg.oversized_due_ms) {
            // Ten bursts a second, to each end of the leg.
            if (leg.oversized_due_ms == 0) leg.oversized_due_ms = now;
            leg.oversized_due_ms += 100;
            // Ten bursts a second of per_second/10 each, at least one. For example, 25 gives
            // bursts of 2, and 5 still gives 1. In a burst of one, every datagram goes to the
            // target.
            const uint32_t burst = std::max<uint32_t>(1, faults.oversized_per_second / 10);
            std::vector<uint8_t> big;
            for (uint32_t i = 0; i < burst; ++i) {
                // 1201..9000 bytes, over the datagram limit, with every fourth byte random, the
                // session head in front and a valid seal.
                big.assign(1201 + leg.forge_random() % 7800, 0);
                for (size_t k = 0; k < big.size(); k += 4) big[k] = static_cast<uint8_t>(leg.forge_random());
                std::copy(leg.head, leg.head + 10, big.begin());
                reseal(big);
                send_now(leg.fd, i % 2 ? leg.client : leg.target, big);
            }
            std::lock_guard<std::mutex> lock(mutex);
            counts.oversized += burst;
        }
    }

    // Runs on the relay thread so the histories are only ever touched there. Replies to a client
    // are skipped until one is known.
    void replay_all() {
        uint64_t replayed = 0;
        for (Leg& leg : legs) {
            for (const auto& bytes : leg.directions[0].history) {
                queue(leg.fd, leg.target, bytes, 0);
                ++replayed;
            }
            if (!leg.has_client) continue;
            for (const auto& bytes : leg.directions[1].history) {
                queue(leg.fd, leg.client, bytes, 0);
                ++replayed;
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        counts.replayed += replayed;
    }

    // Whatever reaches the stranger socket: only a seat that took the
    // stranger for one of the match sends there.
    void read_stranger() {
        uint8_t buffer[65536];
        uint64_t got = 0;
        while (::recv(stranger_fd, buffer, sizeof buffer, 0) >= 0) ++got;
        std::lock_guard<std::mutex> lock(mutex);
        counts.stranger_received += got;
    }

    void run() {
        std::vector<pollfd> polls;
        // The poll list is built once when the thread starts, so legs must be added before
        // start(). Poll entry i matches leg i, and the stranger socket comes last.
        for (const Leg& leg : legs) polls.push_back(pollfd{leg.fd, POLLIN, 0});
        if (stranger_fd >= 0) polls.push_back(pollfd{stranger_fd, POLLIN, 0});
        while (!stopping.load()) {
            // exchange clears the request as it reads it, so each replay_history call replays the
            // histories once.
            if (replay_requested.exchange(false)) replay_all();
            const uint64_t now = now_ms();
            for (Leg& leg : legs) forge(leg, now);
            // Sends everything already due before polling, so late datagrams go out even when no
            // traffic arrives.
            while (!pending.empty() && pending.top().due <= now) {
                const Pending& p = pending.top();
                ::sendto(p.fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
                         sizeof p.to);
                pending.pop();
            }
            int wait = 2;
            // Never sleeps more than 2 ms, so forging, due datagrams and the stop flag are all
            // checked often.
            if (!pending.empty() && pending.top().due > now) wait = static_cast<int>(std::min<uint64_t>(2, pending.top().due - now));
            if (::poll(polls.data(), polls.size(), wait) <= 0) continue;
            for (size_t i = 0; i < legs.size(); ++i)
                if (polls[i].revents & POLLIN) read_leg(legs[i]);
            if (stranger_fd >= 0 && (polls.back().revents & POLLIN)) read_stranger();
        }
    }
};

UdpRelay::UdpRelay(const RelayFaults& faults) : state_(std::make_unique<State>()) {
    state_->faults = faults;
    // The stranger socket is opened only for the options that send from it. Its users all check
    // for -1.
    if (faults.stranger || faults.forge_outsiders || faults.forge_claims) state_->stranger_fd = open_loopback_socket();
}

UdpRelay::~UdpRelay() {
    // Joins the thread before the sockets close, so run never polls or sends on a closed
    // descriptor.
    stop();
    for (auto& leg : state_->legs)
        if (leg.fd >= 0) ::close(leg.fd);
    if (state_->stranger_fd >= 0) ::close(state_->stranger_fd);
}

int UdpRelay::add_leg(const sockaddr_in& target) {
    State::Leg leg;
    leg.fd = open_loopback_socket();
    leg.target = target;
    const uint32_t index = static_cast<uint32_t>(state_->legs.size());
    for (int d = 0; d < 2; ++d) {
        // Seeded from the run seed, the leg index and the direction (2 for forging), so the same
        // seed and the same traffic give the same faults.
        std::seed_seq seed{state_->faults.seed, index, static_cast<uint32_t>(d)};
        leg.directions[d].random.seed(seed);
    }
    std::seed_seq forge_seed{state_->faults.seed, index, 2u};
    leg.forge_random.seed(forge_seed);
    state_->legs.push_back(std::move(leg));
    return static_cast<int>(index);
}

std::string UdpRelay::leg_text(int leg) const { return "127.0.0.1:" + std::to_string(local_port(state_->legs.at(leg).fd)); }

void UdpRelay::start() {
    // A second start while running does nothing. Clearing `stopping` lets a stopped relay start
    // again.
    if (state_->thread.joinable()) return;
    state_->stopping = false;
    state_->thread = std::thread([this] { state_->run(); });
}

void UdpRelay::stop() {
    if (!state_->thread.joinable()) return;
    // The loop sees the flag within one poll wait of about 2 ms.
    state_->stopping = true;
    state_->thread.join();
}

void UdpRelay::replay_history() { state_->replay_requested = true; }

RelayCounts UdpRelay::counts() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->counts;
}

// The path is fixed when the program is built, by the ZARN2_RELAY_BINARY macro.
std::filesystem::path udp_relay_program_path() { return ZARN2_RELAY_BINARY; }

int udp_relay_main(int argc, char** argv) {
    RelayFaults faults;
    std::vector<sockaddr_in> targets;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // These four flags take no value. Every other word consumes the next argument.
        if (word == "--stranger" || word == "--forge-begins" || word == "--forge-outsiders" ||
            word == "--forge-claims") {
            (word == "--stranger"          ? faults.stranger
             : word == "--forge-begins"    ? faults.forge_begins
             : word == "--forge-outsiders" ? faults.forge_outsiders
                                           : faults.forge_claims) = true;
            continue;
        }
        if (!value) {
            std::fprintf(stderr, "zarn2_udp_relay: %s needs a value\n", argv[i]);
            return 2;
        }
        ++i;
        if (word == "--seed") faults.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else if (word == "--loss") faults.loss = std::strtod(value, nullptr);
        else if (word == "--duplicate") faults.duplicate = std::strtod(value, nullptr);
        else if (word == "--inject") faults.inject = std::strtod(value, nullptr);
        else if (word == "--replay") faults.replay = std::strtod(value, nullptr);
        else if (word == "--oversized") faults.oversized_per_second = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        else if (word == "--slots") faults.match_slots = static_cast<uint8_t>(std::strtoul(value, nullptr, 10));
        else if (word == "--delay") {
            char* rest = nullptr;
            faults.delay_min_ms = static_cast<uint32_t>(std::strtoul(value, &rest, 10));
            // "20-80" sets a 20 to 80 ms range, and a lone "30" sets both ends to 30.
            faults.delay_max_ms = rest && *rest == '-' ? static_cast<uint32_t>(std::strtoul(rest + 1, nullptr, 10))
                                                       : faults.delay_min_ms;
        } else if (word == "--leg") {
            std::string text = value;
            size_t colon = text.rfind(':');
            sockaddr_in target{};
            target.sin_family = AF_INET;
            if (colon == std::string::npos || ::inet_pton(AF_INET, text.substr(0, colon).c_str(), &target.sin_addr) != 1) {
                std::fprintf(stderr, "zarn2_udp_relay: bad leg target %s\n", value);
                return 2;
            }
            target.sin_port = htons(static_cast<uint16_t>(std::strtoul(text.c_str() + colon + 1, nullptr, 10)));
            targets.push_back(target);
        } else {
            // `i` has already moved to the value, so the word itself is argv[i - 1].
            std::fprintf(stderr, "zarn2_udp_relay: unknown word %s\n", argv[i - 1]);
            return 2;
        }
    }
    UdpRelay relay(faults);
    for (const sockaddr_in& target : targets) relay.add_leg(target);
    // The leg addresses and "ready" are flushed before the relay starts, so a parent reading the
    // output knows where to send.
    for (size_t i = 0; i < targets.size(); ++i) std::printf("leg %zu %s\n", i, relay.leg_text(static_cast<int>(i)).c_str());
    std::printf("ready\n");
    std::fflush(stdout);
    relay.start();
    std::string line;
    // Runs until standard input ends. Each "replay" line asks for a full history replay, and the
    // closing line reports the totals.
    while (std::getline(std::cin, line)) {
        if (line == "replay") relay.replay_history();
    }
    relay.stop();
    RelayCounts c = relay.counts();
    std::printf("carried %llu dropped %llu duplicated %llu injected %llu replayed %llu forged %llu oversized %llu "
                "stranger %llu\n",
                static_cast<unsigned long long>(c.carried), static_cast<unsigned long long>(c.dropped),
                static_cast<unsigned long long>(c.duplicated), static_cast<unsigned long long>(c.injected),
                static_cast<unsigned long long>(c.replayed),
                static_cast<unsigned long long>(c.forged_begins + c.forged_outsiders + c.forged_claims),
                static_cast<unsigned long long>(c.oversized), static_cast<unsigned long long>(c.stranger_received));
    return 0;
}

}  // namespace zt
