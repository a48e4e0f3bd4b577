/*
 * Test scaffolding for the rollback driver. EnvVars sets environment variables for one scope and
 * puts them back, and StderrLines wraps gtest's stderr capture. ToyHost supplies host callbacks
 * whose snapshot and tick calls succeed without doing anything, while it counts resim ends and
 * lobby requests and keeps log lines. ClockedDriver builds a running seat, points a driver
 * configuration at its own member variables and starts the driver. Its advance moves the host
 * clock and the seat clock together.
 */
#include "tests/rollback/rollback_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace rt {

EnvVars::EnvVars(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name_text, value] : vars) {
        const std::string name(name_text);
        const char* old = std::getenv(name.c_str());
        // Keeps whether the variable existed apart from its text, so the destructor can tell an
        // unset variable from one set to empty.
        saved_.push_back({name, {old != nullptr, old ? old : ""}});
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    // Called after every change, here and in the destructor, so the pacing layer reads its
    // settings again instead of keeping values from the earlier environment.
    rbe_pacing_forget_settings();
}

EnvVars::~EnvVars() {
    for (const auto& [name, old] : saved_) {
        if (old.first) {
            setenv(name.c_str(), old.second.c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    rbe_pacing_forget_settings();
}

StderrLines::StderrLines() {
    testing::internal::CaptureStderr();
    capturing_ = true;
}

StderrLines::~StderrLines() {
    // capturing_ is set in the constructor and never cleared, so this always ends the capture and
    // discards what was left.
    if (capturing_) testing::internal::GetCapturedStderr();
}

std::vector<std::string> StderrLines::take() {
    std::vector<std::string> lines;
    // GetCapturedStderr ends the capture. It is started again below so that later take calls and
    // the destructor still find a capture running.
    std::istringstream text(testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    testing::internal::CaptureStderr();
    return lines;
}

// Consumes the captured lines, so a second count sees only what was written after this one.
int StderrLines::count(const std::string& text) { return count_containing(take(), text); }

int count_containing(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// Puts the seat number in the low bits under a fixed pattern: seat 1 gives 0x0F01.
uint16_t neutral_buttons(int seat) { return static_cast<uint16_t>(0x0F00 | seat); }

namespace {

ToyHost* host_of(void* context) { return static_cast<ToyHost*>(context); }
int yes(void*, uint32_t) { return 1; }
// Always reports tick 0 as the oldest snapshot held.
int oldest(void*, uint32_t* tick) {
    *tick = 0;
    return 1;
}
int publish(void*, uint32_t, const RbRow*, uint32_t, int) { return 0; }
int resim_begin(void*) { return 0; }
int resim_end(void* c) {
    ++host_of(c)->resim_ends;
    return 0;
}
uint32_t digest_master(void* c) { return host_of(c)->digest; }
// Only the first part follows the host's digest. A test that changes digest therefore changes the
// master digest and part 0, while parts 1 to 3 stay the same.
void digest_parts(void* c, uint32_t out[4]) {
    out[0] = host_of(c)->digest;
    out[1] = 0x11;
    out[2] = 0x22;
    out[3] = 0x33;
}
int decode_sample(void*, int, const RnetRow* wire, RbRow* out) {
    // Buttons are the first two wire bytes, little-endian. Rows shorter than two bytes decode to
    // 0.
    out->buttons = static_cast<uint16_t>(wire->length >= 2 ? wire->data[0] | wire->data[1] << 8 : 0);
    return 0;
}
int neutral_row(void*, int slot, RbRow* out) {
    out->buttons = neutral_buttons(slot);
    out->tick = 77;  // the driver sets the tick itself
    return 0;
}
void lobby(void* c) { ++host_of(c)->lobby_requests; }
void log_line(void* c, const char* text) {
    std::string line(text);
    // Drops one trailing newline so the kept lines compare without it.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    host_of(c)->lines.push_back(line);
}
uint32_t host_now(void* c) { return host_of(c)->now_ms; }

}  // namespace

RbHostCallbacks ToyHost::callbacks() {
    RbHostCallbacks h{};
    h.context = this;
    h.snap_save = yes;
    h.snap_load = yes;
    h.snap_has = yes;
    h.snap_oldest = oldest;
    h.snap_drop_after = yes;
    h.publish = publish;
    h.run_tick = yes;
    h.resim_begin = resim_begin;
    h.resim_end = resim_end;
    h.digest_master = digest_master;
    h.digest_parts = digest_parts;
    h.decode_sample = decode_sample;
    h.neutral_row = neutral_row;
    h.request_return_to_lobby = lobby;
    h.log_line = log_line;
    h.now_ms = host_now;
    return h;
}

// The configuration holds pointers to the caller's variables, which must therefore outlive the
// driver that uses it.
RbDriverConfig driver_config(RnetSession** session, uint32_t* seat, int32_t* seats, uint32_t* delay,
                             int32_t* prediction) {
    RbDriverConfig c{};
    c.session = session;
    c.seat = seat;
    c.seats = seats;
    c.input_delay = delay;
    c.prediction = prediction;
    c.part_names[0] = "ram";
    c.part_names[1] = "vdp";
    c.part_names[2] = "machine";
    c.snap_depth = 64;
    c.log_name = "zarn2_netplay";
    c.settings_prefix = "ZARN2_RB";
    c.mispredict_mask = 0x00B0;
    return c;
}

ClockedDriver::ClockedDriver(const DriverOptions& o) {
    // The seat's session clock is set from the host clock here, and advance keeps the two equal
    // afterwards.
    seat = std::make_unique<nt::RunningSeat>(nt::make_config(o.slots, o.local, o.session_delay), 0);
    session = seat->s;
    seat->seat.now_ms = host.now_ms;
    seat_var = o.local;
    seats_var = o.slots;
    delay_var = o.delay;
    prediction_var = o.prediction;
    // The configuration points into this object's own members, which is why copying is deleted.
    config = driver_config(&session, &seat_var, &seats_var, &delay_var, &prediction_var);
    config.replay_shape = o.replay_shape;
    config.seat_mask = o.seat_mask;
    callbacks = host.callbacks();
    boot_done = o.boot_done;
    driver = rnet_rb_create();
    if (o.start) start();
}

int ClockedDriver::start() {
    started = rnet_rb_start(driver, &config, &callbacks);
    // boot_done is written only after rnet_rb_start returns, and only when a driver exists.
    if (driver) driver->boot_done = boot_done ? 1 : 0;
    return started;
}

ClockedDriver::~ClockedDriver() { rnet_rb_destroy(driver); }

void ClockedDriver::advance(uint32_t ms) {
    host.now_ms += ms;
    seat->seat.now_ms = host.now_ms;
}

RnetSessionStats ClockedDriver::stats(uint32_t tip) const {
    RnetSessionStats s;
    rnet_session_stats(session, &s);
    s.remote_tip = tip;
    // The lead is an unsigned difference read as signed. For example, tip 95 with session tick 100
    // gives -5.
    s.tip_lead = static_cast<int32_t>(tip - s.session_tick);
    return s;
}

void ClockedDriver::hold_remote(int slot, uint32_t from, uint32_t to) {
    // The range is inclusive, so from > to puts nothing. Rows already in the ring are not checked
    // first, unlike in SoloSeat::give_rows.
    for (uint32_t t = from; t <= to; ++t) {
        RnetRow row = nt::sampled_row(slot, t);
        rnet_rows_put(session->slot_rows[slot], &row);
    }
}

}  // namespace rt
