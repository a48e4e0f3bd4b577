// A UDP relay for netplay tests: it sits between seats on loopback and, from
// a seed, drops, delays (and so reorders), duplicates and injects datagrams.
// Injected datagrams are made from the datagrams it carries: random bytes,
// truncated or bit-flipped copies, copies with a wrong magic, game id, epoch,
// kind or row count, or with the sender byte of a seat outside the match
// (resealed, so that only the receiver's own checks refuse them), and old
// datagrams replayed later.  Every injected form is one a receiver can tell
// from its peer's traffic; the relay never forges a plausible row.
//
// One leg per seat link: a socket on 127.0.0.1 with a fixed target.  A
// datagram from the target goes to the leg's client (the last other sender);
// a datagram from anyone else makes that sender the client and goes to the
// target.  Runs on a thread of its own (UdpRelay) or as the program
// zarn2_udp_relay (udp_relay_program_path()).
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zt {

struct RelayFaults {
    uint32_t seed = 1;
    double loss = 0;              // share of datagrams dropped
    uint32_t delay_min_ms = 0;    // every kept datagram waits between min and max
    uint32_t delay_max_ms = 0;
    double duplicate = 0;         // share of kept datagrams sent twice (each copy delayed on its own)
    double inject = 0;            // hostile datagrams sent per carried datagram (may exceed 1)
    double replay = 0;            // share of carried datagrams after which an old one is replayed
    uint8_t match_slots = 2;      // seats of the match, for "a sender outside the match"
    bool stranger = false;        // also send hostile datagrams that fail the receiver's checks from a
                                  // socket no seat knows
    // Forgeries that pass every check of the receiver, made once a leg has
    // carried a chain digest (the match runs), on a timer of their own:
    bool forge_begins = false;     // every 6 s per leg a BLOB_BEGIN of the next blob kind (0 to 6, a fresh
                                   // transfer id each): to the guest as the host, to the host as the guest and
                                   // as the host; and a whole small blob to the guest as the host
    bool forge_outsiders = false;  // every 250 ms per leg a HELLO and a READY from a slot outside the match, sent
                                   // to the leg's target from the stranger socket
    bool forge_claims = false;     // every 250 ms per leg 25 chain digests (RB_CHAIN) speaking for the leg's client
                                   // slot, sent to the leg's target from the stranger socket: a stranger who
                                   // claims a seat 100 times a second
    uint32_t oversized_per_second = 0;  // datagrams of 1,201 to 9,000 bytes to both ends of every leg
    // Rewrites each carried datagram before the faults apply (relay thread).
    std::function<void(std::vector<uint8_t>&)> tamper;
};

struct RelayCounts {
    uint64_t carried = 0;     // datagrams that arrived at a leg
    uint64_t dropped = 0;
    uint64_t duplicated = 0;
    uint64_t injected = 0;
    uint64_t replayed = 0;
    uint64_t forged_begins = 0;
    uint64_t forged_outsiders = 0;
    uint64_t forged_claims = 0;
    uint64_t oversized = 0;
    uint64_t stranger_received = 0;  // datagrams that reached the stranger socket (a seat that learnt it)
};

// The hostile forms, for tests that feed them elsewhere (the decoder).
enum class HostileForm {
    random_bytes,
    truncated,
    bit_flip,
    wrong_magic,
    wrong_game_id,
    wrong_epoch,
    outside_sender,
    bad_count,
    bad_kind,
    resealed_truncation,
};
// A hostile datagram made from `valid` in the given form; `slots` is the
// match's seat count.  Forms that do not apply to the datagram's kind fall
// back to a bit flip.
std::vector<uint8_t> make_hostile(std::mt19937& random, const std::vector<uint8_t>& valid, HostileForm form,
                                  uint8_t slots);
// A random form, and with `only_refusable` only the forms that fail the
// decoder or carry another magic or game id.
HostileForm pick_hostile_form(std::mt19937& random, bool only_refusable);
// Writes a new FNV-1a-32 trailer over the last four bytes.
void reseal(std::vector<uint8_t>& datagram);

// "127.0.0.1:PORT" of an address.
std::string address_text(const sockaddr_in& address);
// The loopback address with a port.
sockaddr_in loopback(uint16_t port);

class UdpRelay {
public:
    explicit UdpRelay(const RelayFaults& faults);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // A new leg towards `target`; its index.  Call before start().
    int add_leg(const sockaddr_in& target);
    // Where the client of a leg sends: "127.0.0.1:PORT".
    std::string leg_text(int leg) const;
    void start();
    void stop();
    // Sends every datagram the relay has carried so far again, in order,
    // each to where it went (the relay keeps the last 4,096 of each leg).
    void replay_history();
    RelayCounts counts() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The relay program: zarn2_udp_relay [--seed N] [--loss P] [--delay MIN-MAX]
// [--duplicate P] [--inject P] [--replay P] [--slots N] [--stranger]
// [--forge-begins] [--forge-outsiders] [--forge-claims] [--oversized N] --leg HOST:PORT ... ; prints "leg I 127.0.0.1:PORT" per leg, then "ready",
// and runs until its standard input closes.
std::filesystem::path udp_relay_program_path();
// The program's whole work, for its main.
int udp_relay_main(int argc, char** argv);

}  // namespace zt
