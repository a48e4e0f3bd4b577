/*
 * Backs the rollback driver with a toy game and drives it from tests. ToyGame's free callbacks
 * keep a hashed state, a 64-entry snapshot map and failure switches. ToyDriver builds the
 * configuration and driver, and ToySeat adds a session and a pacing slot. ToyMatch opens the
 * transports (UDP for two seats, a hub for more, optionally through a relay), waits until every
 * session runs, starts the drivers and steps them on a shared manual or real clock. SoloSeat runs
 * one driver whose peers the test plays by feeding rows and episode messages. Each driver call
 * goes through pump, admit, run_published and after_tick in that order.
 */
#include "tests/rollback/toy_match.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "oslayer/rnet_udp.h"
#include "tests/rollback/rollback_fixture.h"

namespace rt {

namespace {

// Folds the low `bytes` bytes of value into h, lowest byte first, using the FNV prime.
uint32_t fnv(uint32_t h, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        h ^= (value >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
    return h;
}

ToyGame* game_of(void* context) { return static_cast<ToyGame*>(context); }

// Every request is recorded in saves, including one made to fail.
int snap_save(void* c, uint32_t tick) {
    ToyGame* g = game_of(c);
    g->saves.push_back(tick);
    if (g->fail_snap_save == tick) return 0;
    // When full, a new tick evicts the lowest tick. Overwriting a tick already held evicts
    // nothing.
    if (!g->snaps.count(tick) && g->snaps.size() >= 64) g->snaps.erase(g->snaps.begin());
    g->snaps[tick] = g->state;
    return 1;
}

int snap_load(void* c, uint32_t tick) {
    ToyGame* g = game_of(c);
    auto it = g->snaps.find(tick);
    // Fails both for the chosen failing tick and for a tick not held, and state is left unchanged.
    if (g->fail_snap_load == tick || it == g->snaps.end()) return 0;
    g->state = it->second;
    return 1;
}

int snap_has(void* c, uint32_t tick) { return game_of(c)->snaps.count(tick) ? 1 : 0; }

int snap_oldest(void* c, uint32_t* tick) {
    ToyGame* g = game_of(c);
    if (g->snaps.empty()) return 0;
    *tick = g->snaps.begin()->first;
    return 1;
}

int snap_drop_after(void* c, uint32_t tick) {
    ToyGame* g = game_of(c);
    int dropped = 0;
    // Erases every snapshot strictly after tick and returns how many were erased. For example,
    // with snaps at 5, 6 and 7 and tick 5, it drops 2.
    for (auto it = g->snaps.upper_bound(tick); it != g->snaps.end(); it = g->snaps.erase(it)) ++dropped;
    return dropped;
}

int publish(void* c, uint32_t tick, const RbRow* rows, uint32_t count, int replay) {
    ToyGame* g = game_of(c);
    g->published_tick = tick;
    // Keeps at most 8 rows, the size of the published array, and extra rows are silently cut.
    g->published_count = count > 8 ? 8 : count;
    g->published_replay = replay;
    std::memcpy(g->published, rows, sizeof(RbRow) * g->published_count);
    return 0;
}

int run_tick(void* c, uint32_t tick) {
    ToyGame* g = game_of(c);
    // Runs only the tick that was last published, so publish must come before run_tick for the
    // same tick.
    if (g->fail_run_tick == tick || g->published_tick != tick) return 0;
    g->run_published();
    ++g->run_ticks;
    return 1;
}

int resim_begin(void* c) {
    ++game_of(c)->resim_begins;
    return 0;
}

int resim_end(void* c) {
    ++game_of(c)->resim_ends;
    return 0;
}

uint32_t digest_master(void* c) { return game_of(c)->state; }

void digest_parts(void* c, uint32_t out[4]) { toy_digests(game_of(c)->state, out); }

int decode_sample(void* c, int, const RnetRow* wire, RbRow* out) {
    out->buttons = 0;
    // Only four-byte rows with the marker in byte 3 and byte 0 of at least 0x10 decode: seat =
    // byte 0 - 0x10, tick = bytes 1 and 2, little-endian. Anything else gives buttons 0.
    if (wire->length >= 4 && wire->data[3] == 0xA5 && wire->data[0] >= 0x10) {
        const uint32_t tick = wire->data[1] | wire->data[2] << 8;
        out->buttons = toy_input(wire->data[0] - 0x10, tick, game_of(c)->period);
    }
    return 0xFFF;
}

int sanitize_row(void*, int, RbRow* row) {
    // Keeps the low 12 bits, the same range toy_input produces.
    row->buttons &= 0x0FFF;
    return 0xFFF;
}

int neutral_row(void*, int, RbRow* out) {
    out->buttons = 0;
    return 0;
}

void on_boot_digest(void* c, int, const uint32_t*) { ++game_of(c)->boot_digests; }

void lobby(void* c) { ++game_of(c)->lobby_requests; }

void log_line(void* c, const char* text) {
    ToyGame* g = game_of(c);
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (g->echo) std::fprintf(stderr, "%s\n", line.c_str());
    g->lines.push_back(line);
}

uint32_t now_ms(void* c) { return game_of(c)->now(); }

// One expected mod-set text per seat, shared by the checks instantiated below.
std::string g_ToyModsets[8];

template <int Seat>
int modset_check(const char* text, char* reason, int size) {
    // A match returns 0. A mismatch writes the seat's own text into reason, truncated to size, and
    // returns 1.
    if (g_ToyModsets[Seat] == text) return 0;
    std::snprintf(reason, static_cast<size_t>(size), "seat %d runs \"%s\"", Seat, g_ToyModsets[Seat].c_str());
    return 1;
}

// A plain function pointer carries no context, so each seat gets its own instantiation bound to
// its index.
constexpr RbModsetHook kModsetChecks[8] = {modset_check<0>, modset_check<1>, modset_check<2>, modset_check<3>,
                                           modset_check<4>, modset_check<5>, modset_check<6>, modset_check<7>};

}  // namespace

void toy_digests(uint32_t s, uint32_t out[4]) {
    out[0] = s;
    out[1] = s * 2654435761u;
    out[2] = s << 13 | s >> 19;
    out[3] = ~s;
}

uint16_t toy_input(int seat, uint32_t tick, uint32_t period) {
    uint32_t h = fnv(0x811C9DC5u, static_cast<uint32_t>(seat), 1);
    // A zero period is treated as 1. With period 6, ticks 0 to 5 share one value and tick 6 starts
    // the next.
    h = fnv(h, tick / (period ? period : 1), 4);
    return static_cast<uint16_t>(h & 0x0FFF);
}

RbHostCallbacks ToyGame::callbacks() {
    RbHostCallbacks h{};
    h.context = this;
    h.snap_save = snap_save;
    h.snap_load = snap_load;
    h.snap_has = snap_has;
    h.snap_oldest = snap_oldest;
    h.snap_drop_after = snap_drop_after;
    h.publish = publish;
    h.run_tick = run_tick;
    h.resim_begin = resim_begin;
    h.resim_end = resim_end;
    h.digest_master = digest_master;
    h.digest_parts = digest_parts;
    h.decode_sample = decode_sample;
    h.sanitize_row = sanitize_row;
    h.neutral_row = neutral_row;
    h.on_boot_digest = on_boot_digest;
    h.request_return_to_lobby = lobby;
    h.log_line = log_line;
    h.now_ms = now_ms;
    return h;
}

void ToyGame::run_published() {
    // The new state hashes the old state, the tick and each published row's buttons in order, so a
    // change in any row or tick changes every later state.
    uint32_t h = fnv(state, published_tick, 4);
    for (uint32_t i = 0; i < published_count; ++i) h = fnv(h, published[i].buttons, 2);
    state = h;
    // Grows after with zeros up to the tick, so ticks never run read as 0.
    if (after.size() <= published_tick) after.resize(published_tick + 1, 0);
    after[published_tick] = state;
}

uint32_t ToyGame::now() const { return clock ? static_cast<uint32_t>(*clock) : static_cast<uint32_t>(rnet_clock_ms()); }

int ToyGame::count(const std::string& text) const { return count_containing(lines, text); }

void PacingSlot::enter() {
    if (!set) return;
    // Before set is true this does nothing. Afterwards it resets the process-wide pacing record to
    // this seat's hooks and then restores the seat's saved state.
    rbe_pacing_reset(&hooks);
    *rbe_pacing_state() = state;
}

void PacingSlot::leave() {
    if (set) state = *rbe_pacing_state();
}

// The seat is masked to 0 to 7, so seat 8 shares seat 0's check.
RbModsetHook toy_modset_check(int seat) { return kModsetChecks[seat & 7]; }

void set_toy_modset(int seat, const std::string& text) { g_ToyModsets[seat & 7] = text; }

ToyDriver::~ToyDriver() { rnet_rb_destroy(driver); }

void ToyDriver::prepare(uint32_t seat, int32_t seats, uint32_t delay, int32_t replay_shape) {
    seat_var = seat;
    seats_var = seats;
    delay_var = delay;
    config = driver_config(&session, &seat_var, &seats_var, &delay_var, &prediction_var);
    config.replay_shape = replay_shape;
    callbacks = game.callbacks();
    driver = rnet_rb_create();
}

ToySeat::~ToySeat() {
    // Puts this seat's pacing record in place before destroying the driver. The pointer is then
    // cleared so the ToyDriver destructor does not get it a second time.
    pacing.enter();
    rnet_rb_destroy(driver);
    driver = nullptr;
}

int ToySeat::pass() {
    pacing.enter();
    rnet_pump(session);
    const uint64_t now = game.now();
    // With a pace set, nothing is admitted before next_due. The early return still calls leave, so
    // the process record is saved back.
    if (tick_ms && next_due > now) {
        pacing.leave();
        return 0;
    }
    const int admitted = rnet_rb_admit(driver);
    // Result 1 counts as a live tick. Results 1 and 2 both run the published tick and call
    // after_tick.
    if (admitted == 1 || admitted == 2) {
        game.run_published();
        if (admitted == 1) ++game.live_ticks;
        rnet_rb_after_tick(driver);
    }
    // Steps next_due by one tick while within four ticks of schedule, and otherwise restarts from
    // now. For example, with tick_ms 16 and next_due 1000, now 1010 gives 1016, but now 1070 gives
    // 1086.
    if (admitted == 1 && tick_ms) next_due = next_due && now < next_due + 4 * tick_ms ? next_due + tick_ms : now + tick_ms;
    pacing.leave();
    return admitted;
}

ToyMatch::ToyMatch(const ToyMatchOptions& o) : options(o) {
    for (int slot = 0; slot < o.seats; ++slot) {
        // With only_slot set, only that seat is built here.
        if (o.only_slot >= 0 && slot != o.only_slot) continue;
        auto seat = std::make_unique<ToySeat>();
        seat->net.create(nt::make_config(static_cast<uint8_t>(o.seats), static_cast<uint8_t>(slot), o.session_delay),
                         o.manual_clock);
        // The session clock is a copied value, so advance must write it into every seat again.
        seat->net.now_ms = clock_;
        seat->session = seat->net.session;
        // A real-time match leaves clock null, and ToyGame::now then reads rnet_clock_ms.
        seat->game.clock = o.manual_clock ? &clock_ : nullptr;
        seat->game.period = o.period;
        seat->game.echo = o.echo;
        seat->tick_ms = o.tick_ms;
        seat->prepare(static_cast<uint32_t>(slot), o.seats, o.session_delay, o.replay_shape);
        seats.push_back(std::move(seat));
    }
}

ToyMatch::~ToyMatch() {
    if (relay) relay->stop();
}

uint16_t ToyMatch::host_port() const {
    for (const auto& seat : seats)
        if (seat->seat_var == 0) return nt::bound_port(seat->session);
    return 0;
}

bool ToyMatch::open_transports() {
    ToySeat* host = nullptr;
    for (const auto& seat : seats)
        if (seat->seat_var == 0) host = seat.get();
    if (host) {
        // More than two seats start a hub, and two seats start plain UDP. Any nonzero result fails
        // the whole start.
        const int started = options.seats > 2 ? rnet_start_hub_host(host->session, "127.0.0.1:0")
                                              : rnet_start_udp(host->session, "127.0.0.1:0", nullptr);
        if (started != 0) return false;
    }
    if (options.through_relay && host) {
        options.faults.match_slots = static_cast<uint8_t>(options.seats);
        relay = std::make_unique<zt::UdpRelay>(options.faults);
    }
    for (const auto& seat : seats) {
        if (seat->seat_var == 0) continue;
        std::string peer = options.peer;
        if (host) {
            const sockaddr_in address = zt::loopback(nt::bound_port(host->session));
            // Through the relay, each guest sends to a leg of its own instead of straight to the
            // host port.
            peer = relay ? relay->leg_text(relay->add_leg(address)) : zt::address_text(address);
        }
        const int started = options.seats > 2 ? rnet_start_hub_guest(seat->session, "127.0.0.1:0", peer.c_str())
                                              : rnet_start_udp(seat->session, "127.0.0.1:0", peer.c_str());
        if (started != 0) return false;
    }
    // The relay starts only after every session has its transport.
    if (relay) relay->start();
    return true;
}

bool ToyMatch::finish_start(int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        bool all = true;
        for (const auto& seat : seats) {
            rnet_pump(seat->session);
            // Every seat is pumped on each loop, even after one is found not running, so all of
            // them keep shaking hands.
            all = all && rnet_session_running(seat->session);
        }
        if (all) break;
        if (std::chrono::steady_clock::now() > until) return false;
        // On the manual clock, each loop moves the clock 1 ms, so the handshake's timers advance
        // while real time only sleeps 100 µs.
        if (options.manual_clock) advance(1);
        std::this_thread::sleep_for(std::chrono::microseconds(options.manual_clock ? 100 : 1000));
    }
    for (const auto& seat : seats) {
        ToySeat& s = *seat;
        const int slot = static_cast<int>(s.seat_var);
        // A per-seat build, when given, overrides build_id for that seat.
        const uint32_t build = static_cast<size_t>(slot) < options.seat_builds.size() ? options.seat_builds[slot]
                                                                                       : options.build_id;
        rnet_rb_set_hashes(s.driver, build, options.config_id);
        if (static_cast<size_t>(slot) < options.seat_modsets.size()) {
            s.modset = options.seat_modsets[slot];
        } else if (options.modset) {
            s.modset = options.modset;
        }
        if (!s.modset.empty()) {
            // Records the seat's own text before installing the check, so the check compares the
            // host's text with it.
            set_toy_modset(slot, s.modset);
            rnet_rb_set_modset(s.driver, s.modset.c_str(), toy_modset_check(slot), nullptr);
        }
        if (options.before_start) options.before_start(slot);
        if (!s.start()) return false;
        s.pacing.hooks = rb_pacing_hooks(s.driver);
        // Captures the pacing record the driver just set up. From here on, enter and leave swap it
        // in and out for this seat.
        s.pacing.state = *rbe_pacing_state();
        s.pacing.set = true;
    }
    return true;
}

bool ToyMatch::start(int timeout_ms) { return open_transports() && finish_start(timeout_ms); }

void ToyMatch::advance(uint32_t ms) {
    clock_ += ms;
    for (const auto& seat : seats) seat->net.now_ms = clock_;
}

int ToyMatch::pass() {
    int admitted = 0;
    for (const auto& seat : seats) {
        if (seat->stopped) continue;
        if (seat->pass() == 1) ++admitted;
    }
    return admitted;
}

bool ToyMatch::run_until(const std::function<bool()>& done, uint32_t limit_ms) {
    // The limit is measured on whichever clock the match uses, and the check is strict: it gives
    // up once more than limit_ms has gone by.
    const uint64_t start = options.manual_clock ? clock_ : rnet_clock_ms();
    for (;;) {
        if (done()) return true;
        const uint64_t now = options.manual_clock ? clock_ : rnet_clock_ms();
        if (now - start > limit_ms) return false;
        const int admitted = pass();
        if (options.manual_clock) {
            advance(1);
        } else if (admitted == 0) {
            rnet_sleep_us(500);
        }
    }
}

bool ToyMatch::play_limited(uint32_t limit, uint32_t limit_ms) {
    return run_until(
        [&] {
            bool all = true;
            for (const auto& seat : seats) {
                ToySeat& s = *seat;
                if (s.stopped) continue;
                RbDriver* d = s.driver;
                // A seat asks to quiesce once, after its tick reaches limit + 60 with no episode
                // open and its session reports every other seat's tip at limit + 30 or more. For
                // example, limit 100 needs tick 160 and tips of 130.
                if (!s.quiesce_asked && rnet_rb_tick(d) >= limit + 60 && !rnet_rb_episode_open(d)) {
                    bool tips = true;
                    for (int other = 0; other < options.seats; ++other) {
                        uint32_t tip = 0;
                        if (other == static_cast<int>(s.seat_var)) continue;
                        tips = tips && rnet_peer_tip(s.session, other, &tip) && tip >= limit + 30;
                    }
                    if (tips) {
                        s.pacing.enter();
                        // Quiesce runs inside enter and leave so it acts on this seat's pacing
                        // record.
                        rnet_rb_quiesce(d);
                        s.pacing.leave();
                        s.quiesce_asked = true;
                    }
                }
                // A drained seat stops and sends BYE. Stopped seats no longer count against done,
                // and pass skips them.
                if (rnet_rb_quiesce_state(d) >= RB_QUIESCE_DONE) {
                    s.stopped = true;
                    rnet_send_bye(s.session);
                    continue;
                }
                all = false;
            }
            return all;
        },
        limit_ms);
}

uint32_t ToyMatch::lowest_tick() const {
    uint32_t low = UINT32_MAX;
    // With no seats, the result stays UINT32_MAX.
    for (const auto& s : seats) low = std::min(low, rnet_rb_tick(s->driver));
    return low;
}

bool ToyMatch::all_idle() const {
    for (const auto& s : seats)
        if (rnet_rb_episode_open(s->driver)) return false;
    return true;
}

std::string ToyMatch::state_differences(uint32_t tick) const {
    std::string out;
    // A tick a seat never ran reads as 0.
    auto state_of = [&](const ToySeat& s) { return tick < s.game.after.size() ? s.game.after[tick] : 0u; };
    const uint32_t first = state_of(*seats[0]);
    for (const auto& seat : seats) {
        const uint32_t mine = state_of(*seat);
        // A seat is listed when it differs from seat 0 or has state 0, so seat 0 itself appears
        // when it never ran the tick. An empty result means every seat ran it and agrees.
        if (mine == first && mine != 0) continue;
        char text[80];
        std::snprintf(text, sizeof text, "seat %u: %08x (seat 0: %08x); ", seat->seat_var, mine, first);
        out += text;
    }
    return out;
}

SoloSeat::SoloSeat(const SoloOptions& o)
    : seat(nt::make_config(o.slots, o.local, o.session_delay), 0) {
    session = seat.s;
    seat.seat.now_ms = clock;
    game.clock = &clock;
    game.period = o.period;
    prepare(o.local, o.slots, o.session_delay, o.replay_shape);
    started = start();
    // The flag is written only after start.
    if (o.boot_done) driver->boot_done = 1;
}

SoloSeat::~SoloSeat() = default;

void SoloSeat::advance(uint32_t ms) {
    clock += ms;
    seat.seat.now_ms = clock;
}

int SoloSeat::pass() {
    // Unlike ToySeat::pass, there is no pacing swap and no tick pacing.
    rnet_pump(session);
    const int admitted = rnet_rb_admit(driver);
    if (admitted == 1 || admitted == 2) {
        game.run_published();
        if (admitted == 1) ++game.live_ticks;
        rnet_rb_after_tick(driver);
    }
    return admitted;
}

bool SoloSeat::play_to(uint32_t tick, uint32_t lead, uint32_t limit_ms) {
    const uint64_t until = clock + limit_ms;
    while (sim() < tick) {
        if (clock > until) return false;
        for (int s = 0; s < seats_var; ++s)
            if (static_cast<uint32_t>(s) != seat_var) give_rows(s, sim() > 8 ? sim() - 8 : 0, sim() + lead);
        pass();
        advance(1);
    }
    return true;
}

void SoloSeat::give_rows(int slot, uint32_t from, uint32_t to) {
    for (uint32_t t = from; t <= to; ++t) {
        // Skips rows already in the ring, and skips the withheld tick for seat 1 only.
        if ((slot == 1 && withheld == t) || rnet_rows_get(session->slot_rows[slot], t, nullptr)) continue;
        RnetRow row = nt::sampled_row(slot, t);
        rnet_rows_put(session->slot_rows[slot], &row);
    }
}

void SoloSeat::release_withheld() {
    if (withheld < 0) return;
    const uint32_t t = static_cast<uint32_t>(withheld);
    // Cleared before give_rows, which would otherwise skip the same tick again.
    withheld = -1;
    give_rows(1, t, t);
}

namespace {

RnetMessage& blank(uint16_t kind, int sender) {
    // One shared message is reused, so each call overwrites the last and a reference must not be
    // kept across calls.
    static RnetMessage m;
    m = nt::message_of(kind, static_cast<uint8_t>(sender));
    return m;
}

}  // namespace

void SoloSeat::sync(int sender, uint32_t epoch, uint32_t argument, uint32_t load, uint32_t target, uint8_t seat_byte,
                    uint8_t op, uint8_t flags) {
    RnetMessage& m = blank(RNET_RB_SYNC, sender);
    m.sync_epoch = epoch;
    m.sync_arg = argument;
    m.sync_load = load;
    m.sync_target = target;
    m.sync_seat = seat_byte;
    m.sync_op = op;
    m.sync_flags = flags;
    // Handed to the session as if received from sender, bypassing the socket.
    rnet_take_episode_message(session, &m, sender);
}

void SoloSeat::seal(int sender, uint32_t epoch, uint32_t load, uint32_t target, uint8_t seat_byte, uint32_t first,
                    const std::vector<RbRow>& rows) {
    // Always sends at least one message, so an empty row list still yields a seal with count 0.
    // For example, 2 × RNET_SEAL_ROWS_MAX + 1 rows give three messages starting at first, first +
    // MAX and first + 2 × MAX, and the last one has count 1.
    for (size_t at = 0; at < rows.size() || at == 0; at += RNET_SEAL_ROWS_MAX) {
        RnetMessage& m = blank(RNET_RB_SEAL_ROWS, sender);
        m.seal_epoch = epoch;
        m.seal_load = load;
        m.seal_target = target;
        m.seal_seat = seat_byte;
        m.seal_first = first + static_cast<uint32_t>(at);
        const size_t n = std::min<size_t>(RNET_SEAL_ROWS_MAX, rows.size() - at);
        for (size_t i = 0; i < n; ++i) {
            const RbRow& r = rows[at + i];
            m.seal_rows[i] = RnetSealRow{r.buttons, static_cast<uint8_t>(r.axis_x), static_cast<uint8_t>(r.axis_y),
                                         r.aux0,    r.predicted, r.present, r.aux1, r.aux2};
        }
        m.seal_count = static_cast<uint16_t>(n);
        rnet_take_episode_message(session, &m, sender);
        if (rows.empty()) break;
    }
}

void SoloSeat::baseline(int sender, uint32_t epoch, uint32_t load, const uint32_t digests[4]) {
    RnetMessage& m = blank(RNET_RB_BASELINE, sender);
    m.base_epoch = epoch;
    m.base_load = load;
    std::memcpy(m.base_digest, digests, sizeof m.base_digest);
    rnet_take_episode_message(session, &m, sender);
}

void SoloSeat::post(int sender, uint32_t epoch, uint32_t target, uint32_t digest) {
    RnetMessage& m = blank(RNET_RB_POST, sender);
    m.post_epoch = epoch;
    m.post_target = target;
    m.post_digest = digest;
    m.post_flag = 1;
    rnet_take_episode_message(session, &m, sender);
}

void SoloSeat::chain(int sender, uint32_t tick, uint32_t digest) {
    RnetMessage& m = blank(RNET_RB_CHAIN, sender);
    m.chain_tick = tick;
    m.chain_digest = digest;
    rnet_take_episode_message(session, &m, sender);
}

void SoloSeat::mark(int sender, uint32_t watermark) {
    RnetMessage& m = blank(RNET_RB_MARK, sender);
    m.mark_tick = watermark;
    rnet_take_episode_message(session, &m, sender);
}

std::vector<RbRow> SoloSeat::rows_of(int slot, uint32_t load, uint32_t target) const {
    std::vector<RbRow> rows;
    for (uint32_t t = load; t <= target; ++t) {
        // Only tick, buttons and present are set, and every other field stays zero.
        RbRow r{};
        r.tick = t;
        r.buttons = toy_input(slot, t, game.period);
        r.present = 1;
        rows.push_back(r);
    }
    return rows;
}

std::vector<RnetMessage> SoloSeat::sent() {
    std::vector<RnetMessage> out;
    for (const RnetMessage& m : seat.peer.take_messages(1))
        if (m.kind != RNET_INPUT) out.push_back(m);
    return out;
}

std::vector<RnetMessage> SoloSeat::sent_sync(uint8_t op) {
    std::vector<RnetMessage> out;
    for (const RnetMessage& m : sent())
        if (m.kind == RNET_RB_SYNC && m.sync_op == op) out.push_back(m);
    return out;
}

}  // namespace rt
