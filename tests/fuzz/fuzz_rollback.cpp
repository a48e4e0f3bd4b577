// The rollback driver mid-match: one toy seat of a two-seat match
// (tests/rollback/toy_match) plays to tick 16 with its peer's true rows
// (once: the seat is kept there and put back after every input), then
// takes what the input says the peer sent (rows, episode messages,
// chain digests, marks, texts, goodbyes) between passes of its run loop,
// and plays on with its peer's true rows afterwards (waiting for an
// episode's rows it never gets, 8 ms a pass).  A peer may rightly
// roll the match back, abort it or end it, so what the driver does with the
// messages is not judged here: it must take any of them without a memory
// error, undefined behaviour or a leak.
//
// Input: records of a byte (bits 0-3: passes of 1 ms to run after it; bit
// 4: give the peer's true rows first; bit 5: keep the datagram's own
// trailer), a u16 length and a datagram, its trailer otherwise written over
// its last four bytes, taken as the session takes a datagram from slot 1.
#include <cstring>
#include <vector>

#include "netplay/rbe_core.h"
#include "netplay/rbe_pacing.h"
#include "netplay/rnet_rb.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/netplay/netplay_fixture.h"
#include "tests/rollback/toy_match.h"

namespace {

constexpr uint32_t kStart = 16;

void write_seeds(const char* folder) {
    const uint32_t M = RNET_MAGIC, G = RNET_GAME_ID;
    uint8_t b[RNET_DATAGRAM_MAX];
    // An episode the peer opens at tick 10 over 8..18, with its sealed
    // rows, the baseline, the post digest, chains and a mark.
    std::vector<uint8_t> episode;
    auto add = [&](uint8_t head, int n) {
        const auto r = fuzz::record(head, b, n);
        episode.insert(episode.end(), r.begin(), r.end());
    };
    add(0x12, rnet_encode_rb_sync(b, sizeof b, M, G, 1, 1, 10, 8, 18, 1, 1, 0));
    RnetSealRow rows[11] = {};
    for (int i = 0; i < 11; ++i) rows[i] = {uint16_t(rt::toy_input(1, 8u + uint32_t(i), 6)), 0, 0, 0, 0, 1, 0, 0};
    add(0x11, rnet_encode_rb_seal_rows(b, sizeof b, M, G, 1, 1, 1, 8, 18, 0, rows, 11));
    uint32_t digests[4];
    rt::toy_digests(0x811C9DC5u, digests);
    add(0x11, rnet_encode_rb_baseline(b, sizeof b, M, G, 1, 1, 8, digests));
    add(0x13, rnet_encode_rb_post(b, sizeof b, M, G, 1, 1, 18, digests[0], 0, 1));
    for (uint32_t t = 12; t < 16; ++t) add(0x11, rnet_encode_rb_chain(b, sizeof b, M, G, 1, t, t * 2654435761u));
    add(0x11, rnet_encode_rb_mark(b, sizeof b, M, G, 1, 12));
    add(0x12, rnet_encode_rb_sync(b, sizeof b, M, G, 1, 0, 0x1234, 0x5678, 3, 1, 4, 0));
    add(0x12, rnet_encode_rb_sync(b, sizeof b, M, G, 1, 0, 1, 20, 0, 1, 5, 0));
    fuzz::write_seed(folder, "episode", episode);

    std::vector<uint8_t> play;
    RnetRow r[3] = {};
    for (uint32_t i = 0; i < 3; ++i) r[i] = nt::sampled_row(1, 17 + i);
    const int n = rnet_encode_input(b, sizeof b, M, G, 1, 0, 16, r, 3);
    const auto rec = fuzz::record(0x04, b, n);
    for (int i = 0; i < 4; ++i) play.insert(play.end(), rec.begin(), rec.end());
    fuzz::write_seed(folder, "rows", play);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    return 0;
}

namespace {

// The seat as it stood at its start tick: made and played there once, and
// put back after every input (the warm-up's sixteen ticks of passes, and a
// session with its sockets, cost many times an input).  Everything the
// driver, its episode core, the session, the pacing layer and the toy game
// hold is here; what an input allocates (blobs, a link simulator, a core
// made again after a stop) is freed or reused when the seat is put back.
struct Kept {
    RbDriver driver;
    RbEpisodeCore core;
    std::vector<RbRow> matrix;
    std::vector<uint8_t> session;  // the session record's bytes
    RbePacingState pacing;
    rt::ToyGame game;
    uint64_t clock, now_ms;
    uint32_t samples, seat_var, delay_var;
    int32_t seats_var, prediction_var;
};

rt::SoloSeat* seat = nullptr;
Kept* kept = nullptr;

size_t matrix_rows(const RbEpisodeCore& core) { return size_t(core.settings.row_capacity) * RBE_SEATS_MAX; }

void make_seat() {
    seat = new rt::SoloSeat;
    fuzz::check(seat->started == 1, "the driver did not start");
    // What the seat sends goes nowhere, without a socket's calls.
    RnetSession* s = seat->session;
    rnet_link_close(&s->link);
    s->link.kind = RNET_LINK_HOOKS;
    s->link.send_hook = [](void*, const uint8_t*, int length) { return length; };
    s->link.recv_hook = [](void*, uint8_t*, int) { return 0; };
    fuzz::check(seat->play_to(kStart), "the seat did not reach its start tick");

    kept = new Kept;
    kept->driver = *seat->driver;
    kept->core = *seat->driver->core;
    kept->matrix.assign(seat->driver->core->matrix, seat->driver->core->matrix + matrix_rows(kept->core));
    const auto* bytes = reinterpret_cast<const uint8_t*>(s);
    kept->session.assign(bytes, bytes + sizeof(RnetSession));
    kept->pacing = *rbe_pacing_state();
    kept->game = seat->game;
    kept->clock = seat->clock;
    kept->now_ms = seat->seat.seat.now_ms;
    kept->samples = seat->seat.seat.samples;
    kept->seat_var = seat->seat_var;
    kept->seats_var = seat->seats_var;
    kept->delay_var = seat->delay_var;
    kept->prediction_var = seat->prediction_var;
}

void put_back_seat() {
    RnetSession* s = seat->session;
    // What the input made the session allocate: blobs and a link simulator.
    rnet_blob_cancel(s, -1);
    rnet_link_close(&s->link);
    std::memcpy(static_cast<void*>(s), kept->session.data(), sizeof(RnetSession));

    RbDriver* d = seat->driver;
    // A peer may have stopped the driver, which frees its core.
    RbEpisodeCore* core = d->core ? d->core : rbe_episode_create(&kept->core.settings, &kept->core.hooks);
    fuzz::check(core != nullptr, "the episode core cannot be made again");
    RbRow* matrix = core->matrix;
    *core = kept->core;
    core->matrix = matrix;
    std::memcpy(matrix, kept->matrix.data(), kept->matrix.size() * sizeof(RbRow));
    *d = kept->driver;
    d->core = core;

    *rbe_pacing_state() = kept->pacing;
    seat->game = kept->game;
    seat->clock = kept->clock;
    seat->seat.seat.now_ms = kept->now_ms;
    seat->seat.seat.samples = kept->samples;
    seat->seat_var = kept->seat_var;
    seat->seats_var = kept->seats_var;
    seat->delay_var = kept->delay_var;
    seat->prediction_var = kept->prediction_var;
    seat->withheld = -1;
}

// The match goes on with the peer's true rows, four more ticks within
// 200 ms: a pass a millisecond while the seat runs ticks, and once it has
// waited eight passes for what the peer does not send (rows of an episode,
// a digest) a pass every 8 ms, which still brings every timer of the driver
// (the shortest is 50 ms) due.
void play_on() {
    const uint32_t goal = seat->sim() + 4;
    const uint64_t until = seat->clock + 200;
    int waited = 0;
    while (seat->sim() < goal && seat->clock <= until) {
        seat->give_rows(1, seat->sim() > 8 ? seat->sim() - 8 : 0, seat->sim() + 3);
        const uint32_t before = seat->sim();
        seat->pass();
        waited = seat->sim() == before ? waited + 1 : 0;
        seat->advance(waited >= 8 ? 8 : 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!seat) make_seat();
    RnetSession* s = seat->session;

    fuzz::Reader input(data, size);
    RnetMessage m;
    std::vector<uint8_t> d;
    while (!input.empty()) {
        const uint8_t head = input.byte();
        const std::string_view piece = input.piece();
        d.assign(piece.begin(), piece.end());
        if (!(head & 0x20)) fuzz::seal(d);
        if (head & 0x10) seat->give_rows(1, seat->sim() > 8 ? seat->sim() - 8 : 0, seat->sim() + 3);
        if (rnet_decode(d.data(), int(d.size()), RNET_MAGIC, &m) == 0 && m.game_id == RNET_GAME_ID)
            rnet_dispatch(s, &m, m.kind == RNET_START ? 0 : m.kind == RNET_DELAY ? -1 : m.sender);
        for (int pass = 0; pass < (head & 0x0F); ++pass) {
            seat->pass();
            seat->advance(1);
        }
    }
    play_on();
    put_back_seat();
    return 0;
}
