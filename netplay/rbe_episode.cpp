// The episode core: the one open episode of this seat as the rollback engine
// sees it (its span and stage), the seal matrix with the rows every seat will
// replay, and the commit watermark.  Its owner (the rollback driver) sets the
// stages; the core only asks the row source while sealing.

#include <cstdlib>
#include <cstring>

#include "netplay/rbe_core.h"

namespace {

// Stages in which the core refuses to seal or grow a seal: no episode, a closed one, and stage 7.
// rbe_seal_span, target growth in rbe_seal_chunk, rbe_can_extend and rbe_extend all check this
// first.
bool refuses_work(uint32_t stage) {
    return stage == RBE_STAGE_NONE || stage == RBE_STAGE_CLOSED || stage == 7;
}

// Bounds a seat by the matrix width RBE_SEATS_MAX, not by settings.seats, so a seat above the
// configured count but below the maximum still reaches a zeroed column.
bool seat_index(int seat) { return seat >= 0 && seat < static_cast<int>(RBE_SEATS_MAX); }

// The matrix is row-major with RBE_SEATS_MAX cells per row: row 3, seat 1 is cell
// 3*RBE_SEATS_MAX+1. Callers keep row below settings.row_capacity.
RbRow& cell(RbEpisodeCore* c, uint32_t row, int seat) { return c->matrix[row * RBE_SEATS_MAX + seat]; }

const RbRow& cell(const RbEpisodeCore* c, uint32_t row, int seat) {
    return c->matrix[row * RBE_SEATS_MAX + seat];
}

// Closes the seal and forgets which peer rows arrived. The matrix cells and seal_base are left
// alone; fill_rows rewrites a cell before it counts again.
void clear_seal(RbEpisodeCore* c) {
    c->open = 0;
    c->seal_length = 0;
    std::memset(c->seal_mask, 0, sizeof c->seal_mask);
}

// Fills rows [from, to] of every seat from the row source.
void fill_rows(RbEpisodeCore* c, uint32_t from, uint32_t to) {
    // Indexes are relative to seal_base, so seal_base+i is the tick asked of the row source. The
    // bound is inclusive, so from == to fills one row.
    for (uint32_t i = from; i <= to; ++i)
        for (uint32_t s = 0; s < c->settings.seats; ++s) rbe_fill_row(c, c->seal_base + i, i, static_cast<int>(s));
}

}  // namespace

RbEpisodeCore* rbe_episode_create(const RbCoreSettings* settings, const RbCoreHooks* hooks) {
    // Returns null unless all three required hooks are set. The settings are copied and clamped
    // here so later code can rely on them: seats defaults to 2 and is capped at RBE_SEATS_MAX,
    // row_capacity defaults to and is capped at RBE_SEAL_ROWS, and tip_runway is capped at 32.
    if (!settings || !hooks || !hooks->snap_load || !hooks->replay || !hooks->row_source) return nullptr;
    RbCoreSettings s = *settings;
    if (s.seats == 0) s.seats = 2;
    if (s.seats > RBE_SEATS_MAX) s.seats = RBE_SEATS_MAX;
    if (s.seat > s.seats) return nullptr;
    if (s.row_capacity == 0 || s.row_capacity > RBE_SEAL_ROWS) s.row_capacity = RBE_SEAL_ROWS;
    if (s.tip_runway > 32) s.tip_runway = 32;
    // All-ones forces no extension. Zero means 2 when there is a tip runway and 0 otherwise, and
    // anything above 8 becomes 8. For example, extension 0 with tip_runway 5 becomes 2.
    if (s.extension == 0xFFFFFFFFu) {
        s.extension = 0;
    } else if (s.extension == 0) {
        s.extension = s.tip_runway ? 2 : 0;
    } else if (s.extension > 8) {
        s.extension = 8;
    }
    if (s.window == 0) s.window = 16;
    if (s.window > 32) s.window = 32;
    // An empty seat mask means every configured seat, so 3 seats gives 0b111.
    if (s.seat_mask == 0) s.seat_mask = (1u << s.seats) - 1;

    // calloc zeroes the core, so watermark, open and the seal fields start at 0. The matrix always
    // has RBE_SEATS_MAX columns, and a failed matrix allocation releases the core before returning
    // null.
    auto* core = static_cast<RbEpisodeCore*>(std::calloc(1, sizeof(RbEpisodeCore)));
    if (!core) return nullptr;
    core->matrix = static_cast<RbRow*>(std::calloc(static_cast<size_t>(s.row_capacity) * RBE_SEATS_MAX, sizeof(RbRow)));
    if (!core->matrix) {
        std::free(core);
        return nullptr;
    }
    core->settings = s;
    core->hooks = *hooks;
    // Seat -1 marks that no episode is loaded; rbe_clear restores the same value.
    core->episode.seat = -1;
    core->stage = RBE_STAGE_NONE;
    return core;
}

void rbe_episode_free(RbEpisodeCore* core) {
    if (!core) return;
    std::free(core->matrix);
    std::free(core);
}

// Short only if target is not before load and lies within window ticks of it. With a watermark,
// load must be at or past the watermark; without one, the span must be under 3 ticks. For example,
// load 10 and target 12 with watermark 0 is short; with watermark 11 it is not.
bool rbe_short_span(uint32_t load, uint32_t target, uint32_t watermark, uint32_t window) {
    if (target < load || target - load > window) return false;
    return watermark != 0 ? load >= watermark : target - load < 3;
}

void rbe_begin(RbEpisodeCore* core, const RbEpisode* episode) {
    if (!core || !episode) return;
    // Only a non-follower episode can be marked short. The seal is cleared but not filled;
    // rbe_seal_span does the filling.
    core->episode = *episode;
    if (!episode->follower &&
        rbe_short_span(episode->load, episode->target, core->watermark, core->settings.window))
        core->episode.short_span = 1;
    clear_seal(core);
    core->stage = RBE_STAGE_SEALING;
}

void rbe_fill_row(RbEpisodeCore* core, uint32_t tick, uint32_t row, int seat) {
    // The cell is reset to an empty row stamped with tick before the source is asked, so a failing
    // source leaves an absent row. Our own row is taken even when it is predicted.
    if (!core || !seat_index(seat) || row >= core->settings.row_capacity) return;
    RbRow& c = cell(core, row, seat);
    std::memset(&c, 0, sizeof c);
    c.tick = tick;
    RbRow got{};
    if (!core->hooks.row_source(core->hooks.context, seat, tick, &got)) return;
    if (static_cast<uint32_t>(seat) == core->settings.seat) {
        // Our own rows are sealed as we hold them; they never count for
        // completeness.
        c = got;
        c.tick = tick;
    } else if (got.present && !got.predicted) {
        c = got;
        c.tick = tick;
        core->seal_mask[seat] |= 1ull << row;
    }
}

void rbe_seal_span(RbEpisodeCore* core, uint32_t load, uint32_t target) {
    if (!core) return;
    // Clearing first means every early return leaves the seal closed. Load to target inclusive
    // must fit the matrix: load 100 and target 105 gives seal_base 100, seal_length 6 and rows
    // 0..5.
    clear_seal(core);
    if (refuses_work(core->stage)) return;
    if (target < load || target - load >= core->settings.row_capacity) return;
    core->seal_base = load;
    fill_rows(core, 0, target - load);
    core->seal_length = target - load + 1;
    core->episode.target = target;
    core->open = 1;
}

bool rbe_seal_chunk(RbEpisodeCore* core, uint32_t epoch, uint32_t load, uint32_t target, int seat,
                    uint32_t first_index, const RbRow* rows, uint32_t count) {
    // The epoch and load must match the open seal, and the target may not shrink.
    if (!core || !core->open || !seat_index(seat) || epoch != core->episode.epoch || load != core->seal_base ||
        target < core->episode.target || (count && !rows))
        return false;
    // A larger target grows the seal the same way rbe_extend does. Rows from seal_length on are
    // filled from the source, and a verifying stage drops back to replaying.
    if (target > core->episode.target) {
        if (refuses_work(core->stage) || target - core->seal_base >= core->settings.row_capacity) return false;
        fill_rows(core, core->seal_length, target - core->seal_base);
        core->seal_length = target - core->seal_base + 1;
        core->episode.target = target;
        if (core->stage == RBE_STAGE_VERIFYING) core->stage = RBE_STAGE_REPLAYING;
    }
    // The 64-bit index keeps first_index+j from wrapping. Anything past seal_length ends the loop,
    // and absent rows are skipped.
    for (uint32_t j = 0; j < count; ++j) {
        const uint64_t index = static_cast<uint64_t>(first_index) + j;
        if (index >= core->seal_length) break;
        const RbRow& in = rows[j];
        if (!in.present) continue;
        RbRow& c = cell(core, static_cast<uint32_t>(index), seat);
        // A prediction never replaces a true row already sealed.
        if (!(in.predicted && c.present && !c.predicted)) {
            c = in;
            c.tick = core->seal_base + static_cast<uint32_t>(index);
        }
        // The bit is set even when the incoming prediction was kept out, so any present chunk row
        // marks its index received.
        core->seal_mask[seat] |= 1ull << index;
    }
    return true;
}

bool rbe_rows_complete(const RbEpisodeCore* core) {
    if (!core || !core->open) return false;
    // With seal_length 6, want is 0x3F. At 64 or more, every bit is required. Our own seat and
    // seats outside seat_mask are not checked.
    const uint64_t want = core->seal_length >= 64 ? ~0ull : (1ull << core->seal_length) - 1;
    for (uint32_t s = 0; s < core->settings.seats; ++s) {
        if (s == core->settings.seat || !(core->settings.seat_mask & (1u << s))) continue;
        if ((core->seal_mask[s] & want) != want) return false;
    }
    return true;
}

// Ticks up to the target always pass. A later tick must fit the matrix: with seal_base 100 and
// capacity 32, tick 131 passes and 132 does not.
bool rbe_can_extend(const RbEpisodeCore* core, uint32_t tick) {
    if (!core || !core->open || refuses_work(core->stage)) return false;
    if (tick <= core->episode.target) return true;
    return core->seal_base <= tick && tick - core->seal_base < core->settings.row_capacity;
}

bool rbe_extend(RbEpisodeCore* core, uint32_t tick) {
    if (!core || !core->open || refuses_work(core->stage)) return false;
    if (tick > core->episode.target) {
        if (tick < core->seal_base || tick - core->seal_base >= core->settings.row_capacity) return false;
        fill_rows(core, core->seal_length, tick - core->seal_base);
        core->seal_length = tick - core->seal_base + 1;
        core->episode.target = tick;
    }
    // Even when tick is already covered, a verifying stage returns to replaying.
    if (core->stage == RBE_STAGE_VERIFYING) core->stage = RBE_STAGE_REPLAYING;
    return true;
}

bool rbe_copy_rows(const RbEpisodeCore* core, int seat, uint32_t first_index, uint32_t n, RbRow* out,
                   uint32_t* copied) {
    if (copied) *copied = 0;
    if (!core || !core->open || !seat_index(seat)) return false;
    // A start past the end copies nothing and still succeeds. out may be null only when nothing is
    // to be copied.
    if (first_index >= core->seal_length) return true;
    uint32_t take = core->seal_length - first_index;
    if (n < take) take = n;
    if (take && !out) return false;
    for (uint32_t i = 0; i < take; ++i) out[i] = cell(core, first_index + i, seat);
    if (copied) *copied = take;
    return true;
}

int rbe_sealed_row(const RbEpisodeCore* core, int seat, uint32_t tick, RbRow* out) {
    if (!core || !core->open || !seat_index(seat) || tick < core->seal_base ||
        tick - core->seal_base >= core->seal_length)
        return 0;
    const RbRow& c = cell(core, tick - core->seal_base, seat);
    // The cell is copied even when it is absent; the return value is its present flag.
    if (out) *out = c;
    return c.present;
}

uint32_t rbe_watermark(const RbEpisodeCore* core) { return core ? core->watermark : 0; }

void rbe_raise_watermark(RbEpisodeCore* core, uint32_t tick) {
    // Raise never lowers the watermark and lower never raises it, so each call moves it only one
    // way.
    if (core && tick > core->watermark) core->watermark = tick;
}

void rbe_lower_watermark(RbEpisodeCore* core, uint32_t tick) {
    if (core && tick < core->watermark) core->watermark = tick;
}

void rbe_watermark_to_target(RbEpisodeCore* core) {
    if (core) rbe_raise_watermark(core, core->episode.target);
}

void rbe_set_stage(RbEpisodeCore* core, uint32_t stage) {
    if (!core) return;
    core->stage = stage;
    // Closing (or stage 7) also raises the watermark to the target. Every other stage is stored
    // without any check.
    if (stage == RBE_STAGE_CLOSED || stage == 7) rbe_watermark_to_target(core);
}

bool rbe_commit(RbEpisodeCore* core) {
    // Only an open episode in the verifying stage commits.
    if (!core || core->stage != RBE_STAGE_VERIFYING || !core->open) return false;
    rbe_watermark_to_target(core);
    core->stage = RBE_STAGE_COMMITTED;
    return true;
}

void rbe_close(RbEpisodeCore* core) { rbe_set_stage(core, RBE_STAGE_CLOSED); }

void rbe_mark_fork(RbEpisodeCore* core) {
    if (core) core->stage = RBE_STAGE_VERIFYING;
}

// Returns to the state create leaves, except that settings, hooks and the watermark are kept; the
// whole matrix is zeroed.
void rbe_clear(RbEpisodeCore* core) {
    if (!core) return;
    std::memset(&core->episode, 0, sizeof core->episode);
    core->episode.seat = -1;
    clear_seal(core);
    core->seal_base = 0;
    std::memset(core->matrix, 0, sizeof(RbRow) * core->settings.row_capacity * RBE_SEATS_MAX);
    core->stage = RBE_STAGE_NONE;
}

bool rbe_is_open(const RbEpisodeCore* core) { return core && core->open; }

uint32_t rbe_seal_base(const RbEpisodeCore* core) { return core ? core->seal_base : 0; }

uint32_t rbe_seal_length(const RbEpisodeCore* core) { return core ? core->seal_length : 0; }

uint32_t rbe_runway(const RbEpisodeCore* core) { return core ? core->settings.tip_runway : 0; }

// Without a core, the create default of 16 is returned.
uint32_t rbe_window(const RbEpisodeCore* core) { return core ? core->settings.window : 16; }

uint32_t rbe_target_for(const RbEpisodeCore* core, uint32_t mismatch, uint32_t tip) {
    // The later of mismatch and tip, plus the extension unless the sum would pass 32 bits.
    // Mismatch 40, tip 37 and extension 2 give 42.
    const uint32_t m = mismatch > tip ? mismatch : tip;
    const uint32_t ext = core ? core->settings.extension : 0;
    if (ext && m <= 0xFFFFFFFFu - ext) return m + ext;
    return m;
}

int rbe_compare_rows(const RbEpisodeCore* core, const RbSample* used, const RbSample* truth, bool late) {
    const RbTolerance tolerance = rbe_tolerance_defaults();
    return rbe_row_verdict(used, truth, late, &tolerance, core ? &core->hooks.equiv : nullptr);
}
