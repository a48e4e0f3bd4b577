// A rollback driver started against a real session (running over loopback,
// with a clock the test sets) and a small host of the tests' own, plus
// helpers for environment settings and captured log lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb.h"
#include "netplay/rnet_services.h"
#include "tests/netplay/netplay_fixture.h"

namespace rt {

// Sets environment variables for one test (null value: unset) and puts the
// old values back after; the pacing layer reads its settings again on both
// sides.
class EnvVars {
public:
    EnvVars(std::initializer_list<std::pair<const char*, const char*>> vars);
    ~EnvVars();
    EnvVars(const EnvVars&) = delete;
    EnvVars& operator=(const EnvVars&) = delete;

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// Everything written to stderr while it lives (the pacing layer's lines).
class StderrLines {
public:
    StderrLines();
    ~StderrLines();
    // The lines so far (ends the capture; a new one starts).
    std::vector<std::string> take();
    // Lines containing `text`.
    int count(const std::string& text);

private:
    bool capturing_ = false;
};

int count_containing(const std::vector<std::string>& lines, const std::string& text);

// The host callbacks of the tests: neutral rows name their seat, every call
// is counted, lines are kept.
struct ToyHost {
    uint32_t now_ms = 1000;
    std::vector<std::string> lines;
    int resim_ends = 0;
    int lobby_requests = 0;
    uint32_t digest = 0xD1CE0000;
    RbHostCallbacks callbacks() ;
    int count(const std::string& text) const { return count_containing(lines, text); }
};

// The neutral row the toy host gives seat s.
uint16_t neutral_buttons(int seat);

struct DriverOptions {
    uint8_t slots = 2;
    uint8_t local = 0;
    uint8_t session_delay = 5;
    uint32_t delay = 2;         // the run loop's delay variable
    int32_t prediction = 0;     // 0: derived
    int32_t replay_shape = RB_REPLAY_INLINE;
    uint32_t seat_mask = 0;
    bool boot_done = true;      // tick 1 not held by the boot-digest check
    bool start = true;          // false: the test changes the set-up, then calls start()
};

// A started driver over a running session whose clock is the host's.
struct ClockedDriver {
    explicit ClockedDriver(const DriverOptions& options = {});
    ~ClockedDriver();
    ClockedDriver(const ClockedDriver&) = delete;
    ClockedDriver& operator=(const ClockedDriver&) = delete;

    // Starts the driver with `config` and `callbacks`: 1, or 0 when refused.
    int start();
    // Moves both clocks.
    void advance(uint32_t ms);
    uint32_t now() const { return host.now_ms; }
    // The session's statistics with the remote tip and lead set as the
    // driver sets them for one seat.
    RnetSessionStats stats(uint32_t tip) const;
    // Puts seat `slot`'s rows of ticks from..to into the session's ring.
    void hold_remote(int slot, uint32_t from, uint32_t to);

    ToyHost host;
    std::unique_ptr<nt::RunningSeat> seat;
    RnetSession* session = nullptr;
    uint32_t seat_var = 0;
    int32_t seats_var = 2;
    uint32_t delay_var = 2;
    int32_t prediction_var = 0;
    RbDriverConfig config{};
    RbHostCallbacks callbacks{};
    RbDriver* driver = nullptr;
    int started = 0;
    bool boot_done = true;
};

RbDriverConfig driver_config(RnetSession** session, uint32_t* seat, int32_t* seats, uint32_t* delay,
                             int32_t* prediction);

}  // namespace rt
