/*
 * Support for tests that run netplay seats as separate processes of the fixture program. seat_port
 * hands out loopback UDP ports outside the kernel's range for port-0 binds, each held by an
 * abstract unix socket so that no test program running beside this one is given it too; the shared
 * state behind it is one static SeatPorts guarded by a mutex. Match turns a MatchSpec into
 * SeatRuns: it writes the script, picks the ports, adds relay legs and builds each command line,
 * then starts its relay. run_matches runs every seat of every match at once on threads through
 * run_with_rom, stops the relays after all have joined, and expect_equal_ending then compares
 * digests and result JSON.
 */
#include "tests/netplay_program/seat_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"

namespace np {

PortRange ephemeral_ports() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned low = 0, high = 0;
    // Anything unreadable, a low of 0, an inverted pair or a high above 65535 all fall back on
    // 32768-60999.
    if (!(in >> low >> high) || low == 0 || low > high || high > 65535) return {32768, 60999};
    return {static_cast<uint16_t>(low), static_cast<uint16_t>(high)};
}

// Tries floor 20000, then 1024. For 32768-60999 with floor 20000 this gives 20000-32767 and
// max(20000, 61000)=61000-65535. For 10000-65535 floor 20000 gives nothing, so floor 1024 gives
// 1024-9999. For 1024-65535 both floors give nothing. The max keeps an upper window at or above
// the floor: 1024-10000 gives 20000-65535.
std::vector<PortRange> seat_port_windows(PortRange ephemeral) {
    for (const uint32_t floor : {20000u, 1024u}) {
        std::vector<PortRange> windows;
        if (ephemeral.low > floor)
            windows.push_back({static_cast<uint16_t>(floor), static_cast<uint16_t>(ephemeral.low - 1u)});
        if (ephemeral.high < 65535)
            windows.push_back({static_cast<uint16_t>(std::max<uint32_t>(floor, ephemeral.high + 1u)), 65535});
        if (!windows.empty()) return windows;
    }
    return {};
}

// The reservation is an abstract unix socket named after the port: the name
// lives as long as the socket, and a port handed out keeps its socket open,
// so the kernel drops the name when the process ends, however it ends.
// Close-on-exec, so that the seat processes do not carry it.
int reserve_seat_port(uint16_t port) {
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Value-initialising leaves sun_path[0] zero, which makes the name abstract: it is not a file,
    // and it disappears with the last descriptor.
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const int length = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "zarn2-tests-udp-port-%u", unsigned(port));
    // The length covers the leading zero and the printed characters only, with no terminator,
    // because abstract names are matched byte for byte over the given length.
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    // Binding fails while any socket in this network namespace holds the name, whether in this
    // process or another, which is what makes the reservation exclusive.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

sockaddr_in loopback_address(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

namespace {

// Whether a UDP socket can bind 127.0.0.1:port now, as the seat will (with
// address reuse off, so a socket holding the port on any address fails it).
bool udp_port_free(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in a = loopback_address(port);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return bound;
}

// A port the kernel gives a socket bound to port 0, once it is closed; the
// seat's bind races every other such socket.
uint16_t kernel_port() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback_address(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The windows are walked in order from where the last port was found, so
// that every test program looks at the same ports first and the
// reservations, not luck, keep them apart.
struct SeatPorts {
    std::mutex lock;
    // Computed once, at the first seat_port call, from the range read at that moment.
    std::vector<PortRange> windows = seat_port_windows(ephemeral_ports());
    size_t next = 0;  // the index of the next port to try, over every window
    bool told = false;

    size_t count() const {
        size_t n = 0;
        // For windows 20000-32767 and 61000-65535 this is 12768 + 4535 = 17303 ports.
        for (const PortRange& w : windows) n += w.high - w.low + 1u;
        return n;
    }
    // Maps a flat index onto the windows in order. With the windows above, index 12768 skips the
    // first window (size 12768) and yields 61000.
    uint16_t port_at(size_t index) const {
        for (const PortRange& w : windows) {
            const size_t size = w.high - w.low + 1u;
            if (index < size) return static_cast<uint16_t>(w.low + index);
            index -= size;
        }
        // Reached only for an index at or past count(); seat_port keeps next below count.
        return 0;
    }
};

}  // namespace

uint16_t seat_port() {
    // Built on the first call; C++ makes that initialisation thread-safe, and the mutex then
    // serialises the threads of run_seats and Match.
    static SeatPorts ports;
    const std::lock_guard<std::mutex> hold(ports.lock);
    const size_t count = ports.count();
    for (size_t tried = 0; tried < count; ++tried) {
        const uint16_t port = ports.port_at(ports.next);
        // Advancing before the checks means a port that fails is not tried first again on the next
        // call. At most one full lap is made; with no windows, count is 0 and the loop is skipped.
        ports.next = (ports.next + 1) % count;
        const int reservation = reserve_seat_port(port);
        if (reservation < 0) continue;
        // The reservation descriptor stays open on purpose, so the name and therefore the claim
        // last until the process ends.
        if (udp_port_free(port)) return port;
        ::close(reservation);
    }
    // The warning is printed at most once per process.
    if (!ports.told) {
        const PortRange e = ephemeral_ports();
        std::fprintf(stderr, "[seat ports] no free port outside the kernel's range %u-%u: seats take ports the "
                     "kernel gives, which a socket bound to port 0 can take first\n", unsigned(e.low),
                     unsigned(e.high));
        ports.told = true;
    }
    // The kernel may give again a port reserved already, here or beside.
    for (int tried = 0; tried < 1000; ++tried) {
        const uint16_t port = kernel_port();
        // The reservation is likewise left open. After 1000 kernel ports that were all reserved
        // already, the last call returns one with no reservation.
        if (reserve_seat_port(port) >= 0) return port;
    }
    return kernel_port();
}

std::string loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

std::string write_fixture_rom(const std::filesystem::path& folder, std::string* path) {
    zt::RomBuilder rom;
    rom.game_vectors();
    rom.stack_pointer(0xFFFFFE00);
    uint8_t d[20];
    // The digest is taken from the in-memory image before it is written, and the file's path goes
    // back through `path`.
    sha1_digest(rom.image().data(), rom.image().size(), d);
    *path = rom.write(folder / "game.bin").string();
    return sha1_hex(d);
}

std::string write_script(const std::filesystem::path& folder, uint64_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    const std::filesystem::path path = folder / "script.txt";
    std::ofstream out(path);
    // Each step holds one pad state for 2 to 7 frames (2 + r % 6). Stopping once `at` reaches
    // `frames` means the script covers at least `frames` frames and overshoots by at most 6. The
    // same seed always writes the same script.
    for (uint64_t at = 0; at < frames;) {
        const uint64_t hold = 2 + random() % 6;
        char line[64];
        std::snprintf(line, sizeof line, "PADS %x %x %x %x\nWAIT %llu\n", unsigned(random() & 0xFFF),
                      unsigned(random() & 0xFFF), unsigned(random() & 0xFFF), unsigned(random() & 0xFFF),
                      static_cast<unsigned long long>(hold));
        out << line;
        at += hold;
    }
    return path.string();
}

namespace {

// `words` and `env` are copies, so prepending the ROM path and setting the digest variable leave
// the caller's SeatRun unchanged. The kill options apply only when a seat is given.
zt::RunResult run_with_rom(const std::filesystem::path& folder, const std::string& rom, const std::string& digest,
                           std::vector<std::string> words, std::map<std::string, std::string> env,
                           double timeout_seconds, const SeatRun* seat = nullptr) {
    zt::RunOptions o;
    if (seat) {
        o.kill_on_err = seat->kill_at;
        o.kill_signal = seat->kill_signal;
        o.err_action = seat->kill_action;
        o.ignored_signals = seat->ignored_signals;
    }
    o.program = zt::zarn2_fixture_path();
    o.cwd = folder;
    o.env = std::move(env);
    o.env["ZARN2_TEST_ROM_SHA1"] = digest;
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    o.timeout_seconds = timeout_seconds;
    words.insert(words.begin(), rom);
    return zt::run_program(words, o);
}

}  // namespace

zt::RunResult run_fixture(const std::filesystem::path& folder, std::vector<std::string> words,
                          std::map<std::string, std::string> env, double timeout_seconds) {
    std::string rom;
    const std::string digest = write_fixture_rom(folder, &rom);
    return run_with_rom(folder, rom, digest, std::move(words), std::move(env), timeout_seconds);
}

void run_seats(const std::filesystem::path& folder, std::vector<SeatRun*> seats, double timeout_seconds) {
    // One cartridge for every seat, written before any of them starts.
    std::string rom;
    const std::string digest = write_fixture_rom(folder, &rom);
    std::vector<std::thread> threads;
    for (SeatRun* seat : seats)
        threads.emplace_back([&, seat] {
            seat->result = run_with_rom(folder, rom, digest, seat->words, seat->env, timeout_seconds, seat);
        });
    for (std::thread& t : threads) t.join();
}

SeatRun make_seat(const std::filesystem::path& folder, const std::string& transport, int seat, int seats,
                  uint16_t bind_port, const std::string& peer, uint64_t limit, const std::string& script) {
    SeatRun s;
    // Transport "lan", 2 seats, seat 1 gives "lan2_1", so the files are lan2_1.digest and
    // lan2_1.json in `folder`.
    const std::string tag = transport + std::to_string(seats) + "_" + std::to_string(seat);
    s.digest = folder / (tag + ".digest");
    s.json = folder / (tag + ".json");
    s.words = {"--netplay", transport, "--seat", std::to_string(seat), "--seats", std::to_string(seats),
               "--benchmark", std::to_string(limit), "--input-script", script, "--digest", s.digest.string(),
               "--netplay-json", s.json.string()};
    // A bind_port of 0 (ice seats) adds no --bind.
    if (bind_port) s.words.insert(s.words.end(), {"--bind", loopback(bind_port)});
    if (!peer.empty()) s.words.insert(s.words.end(), {"--peer", peer});
    return s;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Searching again from at + 1 counts overlaps: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

zt::RelayFaults lossy(uint32_t seed, uint32_t min_ms, uint32_t max_ms) {
    zt::RelayFaults f;
    f.seed = seed;
    f.loss = 0.10;
    f.delay_min_ms = min_ms;
    f.delay_max_ms = max_ms;
    f.duplicate = 0.05;
    return f;
}

Match::Match(const std::filesystem::path& folder, const std::string& name, MatchSpec match_spec)
    : spec(std::move(match_spec)) {
    const std::filesystem::path dir = folder / name;
    std::filesystem::create_directories(dir);
    // The script is written for limit + 200 frames. Every seat shares it and plays its own column.
    const std::string script = write_script(dir, spec.limit + 200, spec.script_seed);
    // Seat 0, the host, takes the first port, and every guest's peer points at it.
    const uint16_t host_port = seat_port();
    if (spec.relay) {
        spec.faults.match_slots = static_cast<uint8_t>(spec.seats);
        relay = std::make_unique<zt::UdpRelay>(spec.faults);
    }
    const bool ice = spec.transport == "ice";
    for (int s = 0; s < spec.seats; ++s) {
        std::string peer;
        // Through a relay, each guest gets its own leg forwarding to the host port and uses the
        // leg's address as its peer. Without a relay it talks to the host directly. Ice seats get
        // no peer and, below, no bind port.
        if (s > 0 && !ice) peer = relay ? relay->leg_text(relay->add_leg(zt::loopback(host_port))) : loopback(host_port);
        const uint64_t limit = static_cast<size_t>(s) < spec.limits.size() ? spec.limits[s] : spec.limit;
        seats.push_back(make_seat(dir, spec.transport, s, spec.seats, ice ? 0 : s == 0 ? host_port : seat_port(), peer,
                                  limit, script));
        SeatRun& seat = seats.back();
        if (ice) seat.words.insert(seat.words.end(), {"--ice-signal-dir", dir.string()});
        if (static_cast<size_t>(s) < spec.extra_words.size())
            seat.words.insert(seat.words.end(), spec.extra_words[s].begin(), spec.extra_words[s].end());
        if (static_cast<size_t>(s) < spec.env.size()) seat.env = spec.env[s];
    }
    // Started only after every leg has been added.
    if (relay) relay->start();
}

std::vector<SeatRun*> Match::runs() {
    std::vector<SeatRun*> out;
    for (SeatRun& s : seats) out.push_back(&s);
    return out;
}

void run_matches(const std::filesystem::path& folder, std::vector<Match*> matches, double seat_timeout) {
    std::vector<SeatRun*> all;
    for (Match* m : matches)
        for (SeatRun* s : m->runs()) all.push_back(s);
    // Seats of all matches run at the same time in one batch, sharing one ROM in `folder`. Relays
    // are stopped only after every seat has finished.
    run_seats(folder, all, seat_timeout);
    for (Match* m : matches)
        if (m->relay) m->relay->stop();
}

zt::JsonValue result_of(const SeatRun& seat) {
    zt::JsonValue v;
    std::string error;
    // On a parse failure the test is marked failed and a default JsonValue comes back, so lookups
    // on it find nothing.
    EXPECT_TRUE(zt::json_parse(zt::read_file(seat.json), &v, &error)) << error;
    return v;
}

double number(const zt::JsonValue& v, const char* key) {
    const zt::JsonValue* m = v.find(key);
    // The member's text is parsed with std::stod.
    return m ? std::stod(m->text) : -1;
}

// A member's text, "(none)" when a result lacks it (or has no file).
std::string text(const zt::JsonValue& v, const char* key) {
    const zt::JsonValue* m = v.find(key);
    return m ? m->text : "(none)";
}

// Text of 6000 characters or fewer comes back whole.
std::string tail(const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); }

double expect_equal_ending(Match& match, const char* name) {
    SCOPED_TRACE(name);
    double rollbacks = 0;
    // Seat 0's digest is the reference, and seat 0 is compared with it too.
    const std::string first = zt::read_file(match.seats[0].digest);
    EXPECT_FALSE(first.empty());
    for (SeatRun& seat : match.seats) {
        EXPECT_EQ(seat.result.exit_code, 0) << tail(seat.result.err);
        EXPECT_FALSE(seat.result.timed_out);
        EXPECT_TRUE(has(seat.result.err, "[netplay] done: ")) << seat.result.err.substr(0, 2000);
        EXPECT_TRUE(zt::read_file(seat.digest) == first) << seat.digest;
        // A seat with no JSON file fails here and adds nothing to the rollback total.
        if (!std::filesystem::exists(seat.json)) {
            ADD_FAILURE() << "no result JSON " << seat.json;
            continue;
        }
        const zt::JsonValue r = result_of(seat);
        EXPECT_EQ(number(r, "desyncs"), 0) << tail(seat.result.err);
        // Live frames up to the limit: ticks re-run live after a rollback
        // count again, ticks an episode's replay ran ahead do not.
        EXPECT_GT(number(r, "frames"), static_cast<double>(match.spec.limit) / 2);
        EXPECT_EQ(text(r, "transport"), match.spec.transport);
        // Seat 0's JSON is read again for each seat, so every seal is compared with seat 0's.
        EXPECT_EQ(text(r, "seal"), text(result_of(match.seats[0]), "seal"));
        rollbacks += number(r, "rollbacks");
        std::printf("[%s seat %s] rollbacks %s (longest %s), replayed %s, replay_tick_us %s (max %s), "
                    "snapshot_save_us %s, late %s, rtt %s\n",
                    name, text(r, "seat").c_str(), text(r, "rollbacks").c_str(), text(r, "max_rollback").c_str(),
                    text(r, "replayed_ticks").c_str(), text(r, "replay_tick_us").c_str(),
                    text(r, "replay_tick_us_max").c_str(), text(r, "snapshot_save_us").c_str(),
                    text(r, "late_frames").c_str(), text(r, "rtt_ms").c_str());
    }
    return rollbacks;
}

}  // namespace np
