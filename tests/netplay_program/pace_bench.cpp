// The pace of whole matches: two seats ("lan"), three and four seats ("hub")
// as processes of the fixture game's program, one match at a time, on an
// unimpaired loopback and through the tests' relay (every guest's link to
// the host one leg), for a number of ticks; prints each match's wall time,
// its ticks a second and every seat's figures, and whether the seats ended
// on equal digests with no desync.  A measuring tool, not a test: the
// figures depend on the machine and its load.
//
//   netplay_pace [--ticks N] [--seats 2,3,4] [--net clean,ordinary,harsh]
//                [--repeat N] [--seed N] [--delay D] [--env NAME=VALUE ...]
//                [--logs FOLDER]
//
// "clean" is no relay at all; "ordinary" a relay of 30 to 70 ms of delay and
// 2 % loss; "harsh" 10 to 210 ms, 10 % loss and 5 % duplicates (the soak's).
// --delay gives every seat "--input-delay D"; --env (repeatable) sets a
// variable for every seat (the seats do not inherit ZARN2_ or RBE_ ones).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/netplay_program/seat_process.h"
#include "tests/support/json.h"
#include "tests/support/temp_dir.h"
#include "tests/support/udp_relay.h"

namespace {

struct Settings {
    uint64_t ticks = 1800;
    std::vector<int> seats{2, 3, 4};
    std::vector<std::string> nets{"clean", "ordinary"};
    int repeat = 1;
    uint32_t seed = 7;
    int delay = 0;  // 0: the program's own
    std::map<std::string, std::string> env;
    std::string logs;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = text.find(',', at);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > at) parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

bool read_settings(int argc, char** argv, Settings* s) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (word == "--ticks") {
            s->ticks = std::strtoull(value.c_str(), nullptr, 10);
        } else if (word == "--seats") {
            s->seats.clear();
            for (const std::string& part : split(value)) s->seats.push_back(std::atoi(part.c_str()));
        } else if (word == "--net") {
            s->nets = split(value);
        } else if (word == "--repeat") {
            s->repeat = std::atoi(value.c_str());
        } else if (word == "--seed") {
            s->seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (word == "--delay") {
            s->delay = std::atoi(value.c_str());
        } else if (word == "--env") {
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) return false;
            s->env[value.substr(0, equals)] = value.substr(equals + 1);
        } else if (word == "--logs") {
            s->logs = value;
        } else {
            return false;
        }
    }
    for (int seats : s->seats)
        if (seats < 2 || seats > 4) return false;
    for (const std::string& net : s->nets)
        if (net != "clean" && net != "ordinary" && net != "harsh") return false;
    return s->ticks > 0 && s->repeat > 0;
}

// A number of a seat's result (-1 when missing or unreadable).
double figure(const np::SeatRun& seat, const char* key) {
    zt::JsonValue v;
    std::string error;
    if (!std::filesystem::exists(seat.json) || !zt::json_parse(zt::read_file(seat.json), &v, &error)) return -1;
    return np::number(v, key);
}

// The episode messages a seat's session dropped: the count of its last
// "queue full" line (reported on the first drop and every 64th).
unsigned dropped_episode_messages(const std::string& err) {
    const std::string mark = " dropped this session";
    const size_t at = err.rfind(mark);
    if (at == std::string::npos) return 0;
    const size_t start = err.rfind(", ", at);
    return start == std::string::npos ? 0 : static_cast<unsigned>(std::strtoul(err.c_str() + start + 2, nullptr, 10));
}

// Runs one match; prints its line and every seat's; true when it ended well.
bool run_one(const Settings& s, int seats, const std::string& net, int round) {
    zt::TempDir dir;
    np::MatchSpec spec;
    spec.transport = seats == 2 ? "lan" : "hub";
    spec.seats = seats;
    spec.limit = s.ticks;
    spec.script_seed = s.seed + static_cast<uint32_t>(round);
    const uint32_t relay_seed = s.seed * 8 + static_cast<uint32_t>(seats) + static_cast<uint32_t>(round) * 101;
    if (net == "ordinary") {
        spec.relay = true;
        spec.faults.seed = relay_seed;
        spec.faults.loss = 0.02;
        spec.faults.delay_min_ms = 30;
        spec.faults.delay_max_ms = 70;
    } else if (net == "harsh") {
        spec.relay = true;
        spec.faults = np::lossy(relay_seed, 10, 210);
    }
    if (s.delay > 0)
        spec.extra_words.assign(static_cast<size_t>(seats), {"--input-delay", std::to_string(s.delay)});
    spec.env.assign(static_cast<size_t>(seats), s.env);
    np::Match match(dir.path(), spec.transport + std::to_string(seats), spec);
    const auto start = std::chrono::steady_clock::now();
    np::run_matches(dir.path(), {&match}, static_cast<double>(s.ticks) / 5 + 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool good = true;
    const std::string first = zt::read_file(match.seats[0].digest);
    double rollbacks = 0, longest = 0, late = 0, dropped = 0;
    for (const np::SeatRun& seat : match.seats) {
        good &= seat.result.exit_code == 0 && !seat.result.timed_out && !first.empty() &&
                zt::read_file(seat.digest) == first && figure(seat, "desyncs") == 0;
        rollbacks += figure(seat, "rollbacks");
        longest = std::max(longest, figure(seat, "max_rollback"));
        late += figure(seat, "late_frames");
        dropped += dropped_episode_messages(seat.result.err);
        if (!s.logs.empty())
            std::ofstream(std::filesystem::path(s.logs) / (net + "_" + std::to_string(seats) + "_r" +
                                                           std::to_string(round) + "_seat" + seat.words[3] + ".log"))
                << seat.result.err;
    }
    std::printf("%-8s %d seats  round %d: %6.1f s  %5.1f ticks/s  rollbacks %.0f (longest %.0f)  late/seat %.0f  "
                "dropped episode messages/seat %.0f  %s\n",
                net.c_str(), seats, round, seconds, static_cast<double>(s.ticks) / seconds, rollbacks, longest,
                late / seats, dropped / seats, good ? "equal digests" : "FAILED (digests, desync or exit)");
    std::fflush(stdout);
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!read_settings(argc, argv, &s)) {
        std::fprintf(stderr,
                     "usage: netplay_pace [--ticks N] [--seats 2,3,4] [--net clean,ordinary,harsh] [--repeat N] "
                     "[--seed N] [--delay D] [--env NAME=VALUE ...] [--logs FOLDER]\n");
        return 2;
    }
    if (!s.logs.empty()) std::filesystem::create_directories(s.logs);
    bool good = true;
    for (int round = 0; round < s.repeat; ++round)
        for (const std::string& net : s.nets)
            for (int seats : s.seats) good &= run_one(s, seats, net, round);
    return good ? 0 : 1;
}
