// The rollback driver's host in this program: the snapshot ring of whole-
// registry snapshots, the 20 host callbacks that reach the runner and the
// console machine, the session's sampler of the local row, and the clocks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "machine/state/digest.h"
#include "machine/run_loop.h"
#include "netplay/netplay_internal.h"
#include "oslayer/rnet_udp.h"
#include "platform/pads.h"
#include "runner/frames/frame_hooks.h"
#include "runner/state/state_registry.h"

// Keeps a fixed array of tick-tagged snapshot blocks that the rollback driver saves into, loads
// from and trims through host callbacks, each block made by a codec that serializes the whole
// state registry. The callbacks work on the global g_NetplayRun: its ring holds the snapshots, its
// stats collect timings and replay counts, and its driver supplies the refusal text. A
// resimulation is bracketed by begin and end callbacks that switch the runner into replay and turn
// machine drawing off, and each run-tick callback in between runs one frame. The local-row sampler
// reads the pad ahead by the input delay plus one and packs its low 12 bits into a wire row, which
// the decode callback turns back into a button word.
NetplayRun g_NetplayRun;

double netplay_now_us() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds are folded into one double; for example, 3 s and 500,000 ns give
    // 3,000,500 µs.
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1000.0;
}

uint32_t netplay_now_ms() { return static_cast<uint32_t>(rnet_clock_ms()); }

// ---- Snapshot ring -------------------------------------------------------------

SnapRing* snap_ring_create(uint32_t n) {
    // A zero capacity takes 40 and a larger one is clamped, so calloc never gets a count of zero.
    if (n == 0) n = 40;
    if (n > 512) n = 512;
    // calloc zeroes the ring, so count and next start at 0 and every entry starts unused with a
    // null blob, which destroy and take rely on when they free.
    SnapRing* ring = static_cast<SnapRing*>(std::calloc(1, sizeof(SnapRing)));
    if (!ring) return nullptr;
    ring->entries = static_cast<SnapEntry*>(std::calloc(n, sizeof(SnapEntry)));
    if (!ring->entries) {
        std::free(ring);
        return nullptr;
    }
    ring->capacity = n;
    return ring;
}

void snap_ring_destroy(SnapRing* ring) {
    if (!ring) return;
    // Unused slots hold null blobs and free of null does nothing, so every slot is freed without a
    // check.
    for (uint32_t i = 0; i < ring->capacity; ++i) std::free(ring->entries[i].blob);
    std::free(ring->entries);
    std::free(ring);
}

uint32_t snap_ring_count(const SnapRing* ring) { return ring ? ring->count : 0; }

namespace {

// Scans every slot rather than the first count of them, because dropped entries leave holes
// anywhere in the array.
SnapEntry* find_entry(const SnapRing* ring, uint32_t tick) {
    if (!ring) return nullptr;
    for (uint32_t i = 0; i < ring->capacity; ++i)
        if (ring->entries[i].used && ring->entries[i].tick == tick) return &ring->entries[i];
    return nullptr;
}

// Frees the block the entry held before taking ownership of the new one; the entry then owns blob
// until it is replaced, dropped or the ring is destroyed.
void take(SnapEntry& e, uint32_t tick, uint8_t* blob, uint64_t size) {
    std::free(e.blob);
    e.used = 1;
    e.tick = tick;
    e.blob = blob;
    e.size = size;
}

}  // namespace

int snap_ring_save(SnapRing* ring, uint32_t tick, const SnapCodec* codec) {
    if (!ring || !codec || !codec->save) return 0;
    uint8_t* blob = nullptr;
    uint64_t size = 0;
    // A codec failure, a null block and an empty block all fail the save, and any block the codec
    // did hand back is freed.
    if (!codec->save(codec->context, tick, &blob, &size) || !blob || size == 0) {
        std::free(blob);
        return 0;
    }
    // Saving a tick that is already present overwrites that entry in place and leaves count
    // unchanged.
    if (SnapEntry* e = find_entry(ring, tick)) {
        take(*e, tick, blob, size);
        return 1;
    }
    if (ring->capacity == 0) {
        std::free(blob);
        return 0;
    }
    // While slots are free, the search starts at next and wraps: with capacity 4 and next 3 it
    // tries 3, 0, 1, 2, then moves next past the slot it took.
    if (ring->count < ring->capacity) {
        for (uint32_t k = 0; k < ring->capacity; ++k) {
            const uint32_t i = (ring->next + k) % ring->capacity;
            if (ring->entries[i].used) continue;
            take(ring->entries[i], tick, blob, size);
            ring->count += 1;
            ring->next = (i + 1) % ring->capacity;
            return 1;
        }
    }
    // Full: the lowest tick goes (the last of equal ticks in entry order).
    uint32_t victim = 0;
    // For example, ticks 7, 3, 9, 3 give victim 3; count stays at capacity because one snapshot
    // replaces another.
    for (uint32_t i = 1; i < ring->capacity; ++i)
        if (ring->entries[i].tick <= ring->entries[victim].tick) victim = i;
    take(ring->entries[victim], tick, blob, size);
    ring->next = (victim + 1) % ring->capacity;
    return 1;
}

int snap_ring_load(SnapRing* ring, uint32_t tick, const SnapCodec* codec) {
    const SnapEntry* e = find_entry(ring, tick);
    // Returns 0 without calling the codec when the tick is absent or the codec has no load
    // function.
    if (!e || !e->blob || e->size == 0 || !codec || !codec->load) return 0;
    return codec->load(codec->context, tick, e->blob, e->size);
}

int snap_ring_has(const SnapRing* ring, uint32_t tick) { return find_entry(ring, tick) ? 1 : 0; }

int snap_ring_drop_after(SnapRing* ring, uint32_t tick) {
    if (!ring) return 0;
    int freed = 0;
    for (uint32_t i = 0; i < ring->capacity; ++i) {
        SnapEntry& e = ring->entries[i];
        // Entries at or below tick survive; with ticks 10, 11 and 12 and tick 10, two are freed.
        // next is left where it was.
        if (!e.used || e.tick <= tick) continue;
        std::free(e.blob);
        // Resetting the entry clears used and nulls blob, so the slot is free for save and a later
        // free of it does nothing.
        e = SnapEntry{};
        if (ring->count) ring->count -= 1;
        ++freed;
    }
    return freed;
}

uint32_t snap_ring_oldest(const SnapRing* ring) {
    bool any = false;
    uint32_t low = 0;
    // A null ring returns 0 just like an empty one, so callers that must tell these apart check
    // count first, as cb_snap_oldest does.
    for (uint32_t i = 0; ring && i < ring->capacity; ++i) {
        const SnapEntry& e = ring->entries[i];
        // any is updated after the comparison, so the first used entry always seeds low.
        if (e.used && (!any || e.tick < low)) low = e.tick;
        any = any || e.used;
    }
    return low;
}

// ---- The codec over the snapshot registry ----------------------------------------

namespace {

// Reused from save to save: each save allocates only the block the ring keeps.
Snapshot g_SaveSnapshot;
Snapshot g_LoadSnapshot;
// The serialized bytes are copied out rather than handed over because the ring releases its blocks
// with free.
std::vector<uint8_t> g_SaveBuffer;

// Tick and context are ignored: the block always holds the registry as it is now, filed under
// whatever tick the caller passes.
int codec_save(void*, uint32_t, uint8_t** blob, uint64_t* size) {
    state_snapshot(g_SaveSnapshot);
    state_serialize(g_SaveSnapshot, g_SaveBuffer);
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(g_SaveBuffer.size()));
    if (!copy) return 0;
    std::memcpy(copy, g_SaveBuffer.data(), g_SaveBuffer.size());
    *blob = copy;
    *size = g_SaveBuffer.size();
    return 1;
}

int codec_load(void*, uint32_t, const uint8_t* blob, uint64_t size) {
    // A block that fails to parse leaves the registry untouched and reports 0.
    if (!state_parse(blob, size, g_LoadSnapshot)) return 0;
    state_restore(g_LoadSnapshot, nullptr);
    return 1;
}

const SnapCodec kCodec = {nullptr, codec_save, codec_load};

}  // namespace

const SnapCodec* netplay_snapshot_codec() { return &kCodec; }

// ---- Host callbacks ------------------------------------------------------------------

namespace {

NetplayStats& stats() { return g_NetplayRun.stats; }

int cb_snap_save(void*, uint32_t tick) {
    // Save time and count grow even when the save fails, so the average in the result covers every
    // attempt.
    const double start = netplay_now_us();
    const int saved = snap_ring_save(g_NetplayRun.ring, tick, &kCodec);
    stats().snapshot_save_us_total += netplay_now_us() - start;
    stats().snapshot_saves += 1;
    return saved;
}

int cb_snap_load(void*, uint32_t tick) { return snap_ring_load(g_NetplayRun.ring, tick, &kCodec); }

int cb_snap_has(void*, uint32_t tick) { return snap_ring_has(g_NetplayRun.ring, tick); }

int cb_snap_oldest(void*, uint32_t* tick) {
    // An empty ring reports 0 and leaves *tick unwritten, since snap_ring_oldest alone would give
    // 0 for it.
    if (snap_ring_count(g_NetplayRun.ring) == 0) return 0;
    *tick = snap_ring_oldest(g_NetplayRun.ring);
    return 1;
}

int cb_snap_drop_after(void*, uint32_t tick) { return snap_ring_drop_after(g_NetplayRun.ring, tick); }

int cb_publish(void*, uint32_t, const RbRow* rows, uint32_t count, int) {
    PadWords pads{};
    // At most four rows are forced, each masked to its low 12 button bits.
    for (uint32_t i = 0; i < count && i < 4; ++i) pads.pad[i] = rows[i].buttons & 0x0FFF;
    runner_force_input(pads.packed());
    return 0;
}

int cb_run_tick(void*, uint32_t) {
    const double start = netplay_now_us();
    machine_run_frame();
    // Each replayed frame's time feeds the total and the maximum; current_replay counts the frames
    // since the last resim_begin.
    const double took = netplay_now_us() - start;
    NetplayStats& s = stats();
    s.replay_tick_us_total += took;
    if (took > s.replay_tick_us_max) s.replay_tick_us_max = took;
    s.replayed_ticks += 1;
    s.current_replay += 1;
    return 1;
}

int cb_resim_begin(void*) {
    // Replay mode, with drawing off, holds until resim_end, so the frames in between run without
    // being drawn.
    stats().replay_flag = 1;
    stats().current_replay = 0;
    runner_set_replay(true);
    machine_set_drawing(0);
    return 0;
}

int cb_resim_end(void*) {
    NetplayStats& s = stats();
    s.replay_flag = 0;
    runner_set_replay(false);
    machine_set_drawing(1);
    s.replays += 1;
    if (s.current_replay > s.longest_replay) s.longest_replay = s.current_replay;
    // Returns how many frames this resimulation ran, for example 6 after six run_tick calls.
    return static_cast<int>(s.current_replay);
}

// XOR of the two halves; for example, 0x0000000100000002 folds to 0x00000003.
uint32_t fold(uint64_t v) { return static_cast<uint32_t>(v >> 32) ^ static_cast<uint32_t>(v); }

uint32_t cb_digest_master(void*) { return fold(machine_digest()); }

// Slot 0 is the whole-machine digest and slots 1 to 3 are the three parts, all folded the same
// way.
void cb_digest_parts(void*, uint32_t out[4]) {
    out[0] = fold(machine_digest());
    uint64_t parts[3];
    machine_digest_parts(parts);
    for (int i = 0; i < 3; ++i) out[i + 1] = fold(parts[i]);
}

void clean(RbRow* row) {
    // Only the low 12 button bits survive and the other fields are zeroed, so only button bits
    // carry any value.
    row->buttons &= 0x0FFF;
    row->axis_x = row->axis_y = 0;
    row->aux0 = 0;
}

int cb_decode_sample(void*, int, const RnetRow* wire, RbRow* out) {
    // The two wire bytes are read low byte first: 0x34 then 0x02 give buttons 0x0234.
    out->buttons = static_cast<uint16_t>(wire->data[0] + 256 * wire->data[1]);
    clean(out);
    // Returns 0xFFF, the same 12-bit mask that clean applies.
    return 0xFFF;
}

int cb_sanitize_row(void*, int, RbRow* row) {
    clean(row);
    return 0xFFF;
}

int cb_neutral_row(void*, int, RbRow* out) {
    out->buttons = 0;
    // Only buttons is set; the other fields keep whatever the caller had in them.
    return 0;
}

void cb_on_boot_digest(void*, int, const uint32_t*) {
    const uint64_t whole = machine_digest();
    uint64_t parts[3];
    machine_digest_parts(parts);
    std::fprintf(stderr, "[netplay] boot digest %016llx (ram %016llx vdp %016llx rest %016llx)\n",
                 static_cast<unsigned long long>(whole), static_cast<unsigned long long>(parts[0]),
                 static_cast<unsigned long long>(parts[1]), static_cast<unsigned long long>(parts[2]));
    std::fflush(stderr);
}

void cb_return_to_lobby(void*) {
    const char* why = rnet_rb_refusal(g_NetplayRun.driver);
    std::fprintf(stderr, "[netplay] the match was refused: %s\n", why ? why : "?");
    std::fflush(stderr);
    // Exits with code 7 instead of returning, so the driver never continues after a refusal.
    std::exit(7);
}

uint32_t cb_now_ms(void*) { return netplay_now_ms(); }

}  // namespace

RbHostCallbacks netplay_host_callbacks() {
    // Zero-initialized, so any slot not assigned below stays null.
    RbHostCallbacks h{};
    h.snap_save = cb_snap_save;
    h.snap_load = cb_snap_load;
    h.snap_has = cb_snap_has;
    h.snap_oldest = cb_snap_oldest;
    h.snap_drop_after = cb_snap_drop_after;
    h.publish = cb_publish;
    h.run_tick = cb_run_tick;
    h.resim_begin = cb_resim_begin;
    h.resim_end = cb_resim_end;
    h.digest_master = cb_digest_master;
    h.digest_parts = cb_digest_parts;
    h.decode_sample = cb_decode_sample;
    h.sanitize_row = cb_sanitize_row;
    h.neutral_row = cb_neutral_row;
    h.on_boot_digest = cb_on_boot_digest;
    h.request_return_to_lobby = cb_return_to_lobby;
    h.now_ms = cb_now_ms;
    return h;
}

// ---- The session's callbacks ---------------------------------------------------------

void netplay_sample_local_row(uint32_t tick, RnetRow* row, void*) {
    const RnetSession* session = g_NetplayRun.session;
    // Before a session exists, the delay comes from the command-line setting.
    const uint32_t delay = session ? rnet_input_delay(session) : static_cast<uint32_t>(g_NetplayOptions.input_delay);
    // Asks for the frame tick + delay + 1; for example, tick 100 with delay 5 reads frame 106.
    const uint16_t pad = runner_pad_input(uint64_t(tick) + delay + 1, static_cast<int>(g_NetplayRun.seat));
    // Zeroing first leaves every unused byte of the row at 0.
    std::memset(row, 0, sizeof *row);
    row->tick = tick;
    row->length = 4;
    row->data[0] = static_cast<uint8_t>(pad & 0xFF);
    // Only 12 bits travel: the high nibble of the second byte is cleared, matching the 0x0FFF mask
    // of the decode side.
    row->data[1] = static_cast<uint8_t>((pad >> 8) & 0x0F);
    row->valid = 1;
}

void netplay_session_noop(void*) {}
