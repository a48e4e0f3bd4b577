// Seats of a netplay match as processes of the fixture game's program
// (zarn2_fixture with --netplay), started side by side, each with its own
// time limit (a peer that vanished leaves a limited run waiting, so every
// process is killed at its limit), on loopback ports no other socket can
// take (see seat_port).
#pragma once

#include <netinet/in.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/json.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_relay.h"

namespace np {

// Ports `low` to `high`, both included.
struct PortRange {
    uint16_t low = 0, high = 0;
};

// The ports the kernel gives sockets bound to port 0
// (/proc/sys/net/ipv4/ip_local_port_range; Linux's default 32768 to 60999
// when it cannot be read).
PortRange ephemeral_ports();

// Where seat ports are looked for beside the kernel's range `ephemeral`:
// the ports from 20000 up outside it (above the low ports where most
// machines' services listen), or, when it leaves none there, every
// unprivileged port outside it; none when it holds every unprivileged port.
std::vector<PortRange> seat_port_windows(PortRange ephemeral);

// A UDP port on 127.0.0.1 for a seat process to bind later.  It lies
// outside the kernel's range, so that no socket bound to port 0 (a relay's
// leg, another program's socket) can be given it before the seat binds it;
// it was free when chosen; and it is reserved for the life of this process
// (an abstract unix socket named after it, which the kernel drops when the
// process ends), so that neither this process nor another test program
// running beside it is given it again.  Only when no port outside the
// range is free (or the range leaves none) does it fall back to a port the
// kernel gives, still reserved, and says so once on stderr.
uint16_t seat_port();
// Reserves `port` as seat_port does: the reservation's descriptor (closing
// it lets the port go), -1 when this process or another holds it.
int reserve_seat_port(uint16_t port);
std::string loopback(uint16_t port);
// 127.0.0.1:port as a socket address.
sockaddr_in loopback_address(uint16_t port);

// The fixture game's cartridge written into `folder`; its SHA-1 (what
// ZARN2_TEST_ROM_SHA1 must hold).
std::string write_fixture_rom(const std::filesystem::path& folder, std::string* path);

// One input script for every seat: pads 1 to 4 change every few frames and
// differ from column to column (12 button bits each).
std::string write_script(const std::filesystem::path& folder, uint64_t frames, uint32_t seed);

struct SeatRun {
    std::vector<std::string> words;           // after the ROM
    std::map<std::string, std::string> env;
    std::filesystem::path digest, json;       // the seat's files (empty: none asked)
    std::string kill_at;                      // the process is sent kill_signal once its stderr holds this
    int kill_signal = SIGKILL;
    std::function<void()> kill_action;        // done at kill_at instead of the signal, when set
    std::vector<int> ignored_signals;         // the process starts with these ignored
    zt::RunResult result;
};

// Runs the fixture program once (a ROM in `folder`).
zt::RunResult run_fixture(const std::filesystem::path& folder, std::vector<std::string> words,
                          std::map<std::string, std::string> env = {}, double timeout_seconds = 20);

// Runs every seat at once and waits for all.
void run_seats(const std::filesystem::path& folder, std::vector<SeatRun*> seats, double timeout_seconds);

// A seat of a match: --netplay T --seat S --seats N --bind 127.0.0.1:P
// [--peer ...] --benchmark L --input-script F --digest D --netplay-json J.
SeatRun make_seat(const std::filesystem::path& folder, const std::string& transport, int seat, int seats,
                  uint16_t bind_port, const std::string& peer, uint64_t limit, const std::string& script);

bool has(const std::string& text, const std::string& part);
// How many times `part` occurs in `text` (overlaps counted).
size_t count_of(const std::string& text, const std::string& part);

// One match of seat processes over loopback, all playing one input script
// (seat s plays column s): "lan" and "hub" seats optionally through the
// tests' relay (each guest's link to the host is one leg), "ice" seats
// through a signal folder.
struct MatchSpec {
    std::string transport = "lan";
    int seats = 2;
    uint64_t limit = 600;
    bool relay = false;
    zt::RelayFaults faults;
    std::vector<std::vector<std::string>> extra_words;  // per seat
    std::vector<std::map<std::string, std::string>> env;
    std::vector<uint64_t> limits;  // per seat, overriding limit
    uint32_t script_seed = 11;
};

// Loss 10 %, duplicates 5 % and a delay between `min_ms` and `max_ms`.
zt::RelayFaults lossy(uint32_t seed, uint32_t min_ms = 20, uint32_t max_ms = 80);

struct Match {
    Match(const std::filesystem::path& folder, const std::string& name, MatchSpec spec);
    std::vector<SeatRun*> runs();
    MatchSpec spec;
    std::unique_ptr<zt::UdpRelay> relay;
    std::vector<SeatRun> seats;
};

// Runs every seat of the matches at once (each with `seat_timeout` seconds)
// and stops their relays.
void run_matches(const std::filesystem::path& folder, std::vector<Match*> matches, double seat_timeout);

zt::JsonValue result_of(const SeatRun& seat);
// A number of a result JSON (-1 when missing).
double number(const zt::JsonValue& result, const char* key);
// The last 6,000 characters.
std::string tail(const std::string& text);

// Every seat ended with 0, said "done", wrote the same digest rows and a
// result with no desync; prints each seat's figures.  The rollbacks of all
// seats together.
double expect_equal_ending(Match& match, const char* name);

}  // namespace np
