#include "tests/netplay_program/seat_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "runner/sha1.h"
#include "tests/support/rom_builder.h"

namespace np {

uint16_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

std::string loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

std::string write_fixture_rom(const std::filesystem::path& folder, std::string* path) {
    zt::RomBuilder rom;
    rom.game_vectors();
    rom.stack_pointer(0xFFFFFE00);
    uint8_t d[20];
    sha1_digest(rom.image().data(), rom.image().size(), d);
    *path = rom.write(folder / "game.bin").string();
    return sha1_hex(d);
}

std::string write_script(const std::filesystem::path& folder, uint64_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    const std::filesystem::path path = folder / "script.txt";
    std::ofstream out(path);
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

zt::RunResult run_with_rom(const std::filesystem::path& folder, const std::string& rom, const std::string& digest,
                           std::vector<std::string> words, std::map<std::string, std::string> env,
                           double timeout_seconds) {
    zt::RunOptions o;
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
            seat->result = run_with_rom(folder, rom, digest, seat->words, seat->env, timeout_seconds);
        });
    for (std::thread& t : threads) t.join();
}

SeatRun make_seat(const std::filesystem::path& folder, const std::string& transport, int seat, int seats,
                  uint16_t bind_port, const std::string& peer, uint64_t limit, const std::string& script) {
    SeatRun s;
    const std::string tag = transport + std::to_string(seats) + "_" + std::to_string(seat);
    s.digest = folder / (tag + ".digest");
    s.json = folder / (tag + ".json");
    s.words = {"--netplay", transport, "--seat", std::to_string(seat), "--seats", std::to_string(seats),
               "--benchmark", std::to_string(limit), "--input-script", script, "--digest", s.digest.string(),
               "--netplay-json", s.json.string()};
    if (bind_port) s.words.insert(s.words.end(), {"--bind", loopback(bind_port)});
    if (!peer.empty()) s.words.insert(s.words.end(), {"--peer", peer});
    return s;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace np
