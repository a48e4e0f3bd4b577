/*
 * Keeps a ring of timed sound-chip writes (ports 0-3 FM, 4 PSG): pushes fill at head and pops
 * drain from tail. One slot stays empty so that head equal to tail means empty, and indices wrap
 * through kMask, which needs a power-of-two slot count. Refused writes are counted, and an
 * optional text log records pushed writes. A save holds a 4-byte count plus 8-byte records, oldest
 * first.
 */
#include "machine/sound/audio_queue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine_block.h"

namespace {

struct AudioQueue {
    TimedWrite ring[kAudioQueueSlots];
    uint64_t head = 0;       // the slot the next write goes to
    uint64_t tail = 0;       // the oldest write
    uint64_t overflows = 0;  // writes refused since the start
    // Decided once, at the first push; log stays null when GENESIS_AUDIO_WRITEDUMP is unset, empty
    // or cannot be opened.
    bool log_decided = false;
    FILE* log = nullptr;
};

AudioQueue g_queue;

constexpr uint64_t kMask = kAudioQueueSlots - 1;

// GENESIS_AUDIO_WRITEDUMP names a text file that gets one line per write;
// decided at the run's first push.
void write_log(uint32_t clock, uint8_t port, uint8_t value) {
    if (!g_queue.log_decided) {
        g_queue.log_decided = true;
        const char* path = std::getenv("GENESIS_AUDIO_WRITEDUMP");
        if (path && *path) {
            g_queue.log = std::fopen(path, "w");
            if (!g_queue.log) std::fprintf(stderr, "[audio-queue] cannot write %s: no write log\n", path);
        }
    }
    if (!g_queue.log) return;
    unsigned long f = wake_counter;
    if (port == 4)
        std::fprintf(g_queue.log, "f=%lu sl=%u PSG $%02X mc=%lu wf=%lu pcz=$%04X\n", f, clock / 3420u, value,
                     static_cast<unsigned long>(clock), f, 0u);
    else
        std::fprintf(g_queue.log, "f=%lu sl=%u FM  p%u $%02X mc=%lu wf=%lu pcz=$%04X\n", f, clock / 3420u,
                     static_cast<unsigned>(port), value, static_cast<unsigned long>(clock), f, 0u);
}

// Full one slot early, because filling the last slot would make head equal tail, which reads as
// empty.
inline bool full() { return ((g_queue.head + 1) & kMask) == g_queue.tail; }

inline void put(uint32_t clock, uint8_t port, uint8_t value) {
    TimedWrite& w = g_queue.ring[g_queue.head];
    w.clock = clock;
    w.port = port;
    w.value = value;
    w.reserved[0] = w.reserved[1] = 0;
    g_queue.head = (g_queue.head + 1) & kMask;
}

}  // namespace

bool audio_queue_push(uint32_t clock, uint8_t port, uint8_t value) {
    // Logging comes before the room check, so refused writes still appear in the log.
    write_log(clock, port, value);
    if (full()) {
        g_queue.overflows++;
        if (g_queue.overflows <= 9)
            std::fprintf(stderr, "[audio-queue] OVERFLOW cap=%d head=%zu tail=%zu\n", static_cast<int>(kAudioQueueSlots),
                         static_cast<size_t>(g_queue.head), static_cast<size_t>(g_queue.tail));
        return false;
    }
    put(clock, port, value);
    return true;
}

void audio_queue_push_all(const TimedWrite* writes, uint64_t n) {
    // Without the write log and with room for them all, no write needs more
    // than its copy.
    if (g_queue.log_decided && !g_queue.log && n < kAudioQueueSlots - audio_queue_size()) {
        for (uint64_t i = 0; i < n; i++) put(writes[i].clock, writes[i].port, writes[i].value);
        return;
    }
    for (uint64_t i = 0; i < n; i++) audio_queue_push(writes[i].clock, writes[i].port, writes[i].value);
}

uint64_t audio_queue_pop_all(TimedWrite* out, uint64_t most) {
    uint64_t n = audio_queue_size();
    if (n > most) n = most;
    // The writes may wrap around the end of the ring.
    uint64_t first = kAudioQueueSlots - g_queue.tail;
    if (first > n) first = n;
    std::memcpy(out, &g_queue.ring[g_queue.tail], sizeof(TimedWrite) * first);
    std::memcpy(out + first, &g_queue.ring[0], sizeof(TimedWrite) * (n - first));
    g_queue.tail = (g_queue.tail + n) & kMask;
    return n;
}

int audio_queue_pop(TimedWrite* out) {
    if (g_queue.head == g_queue.tail) return 0;
    *out = g_queue.ring[g_queue.tail];
    g_queue.tail = (g_queue.tail + 1) & kMask;
    return 1;
}

// Head and tail stay masked, so the unsigned difference masked again is the count: head 2 with
// tail slots - 3 gives 5.
uint64_t audio_queue_size() { return (g_queue.head - g_queue.tail) & kMask; }

uint64_t audio_queue_overflows() { return g_queue.overflows; }

uint64_t audio_queue_save(uint8_t* dst, uint64_t capacity) {
    uint64_t n = audio_queue_size();
    uint64_t size = 4 + 8 * n;
    // A null dst asks only for the size, e.g. 3 held writes need 4 + 3 * 8 = 28 bytes; too small a
    // capacity writes nothing and returns 0.
    if (!dst) return size;
    if (capacity < size) return 0;
    uint32_t n32 = static_cast<uint32_t>(n);
    std::memcpy(dst, &n32, 4);
    // The held writes may wrap around the end of the ring.
    uint64_t first = kAudioQueueSlots - g_queue.tail;
    if (first > n) first = n;
    std::memcpy(dst + 4, &g_queue.ring[g_queue.tail], 8 * first);
    std::memcpy(dst + 4 + 8 * first, &g_queue.ring[0], 8 * (n - first));
    return size;
}

int audio_queue_check(const uint8_t* src, uint64_t size) {
    if (!src || size < 4) return 0;
    uint32_t n;
    std::memcpy(&n, src, 4);
    if (n >= kAudioQueueSlots || size != 4 + 8 * static_cast<uint64_t>(n)) return 0;
    // Byte 4 of each 8-byte record is its port, and only 0 to 4 pass; n must stay below the slot
    // count.
    for (uint32_t i = 0; i < n; i++)
        if (src[4 + 8 * i + 4] > 4) return 0;
    return 1;
}

int audio_queue_load(const uint8_t* src, uint64_t size) {
    // Checked before anything changes, so bad data leaves the queue as it was; good data replaces
    // every held write, starting at slot 0.
    if (!audio_queue_check(src, size)) return 0;
    uint32_t n;
    std::memcpy(&n, src, 4);
    std::memcpy(g_queue.ring, src + 4, 8 * static_cast<uint64_t>(n));
    g_queue.tail = 0;
    g_queue.head = n;
    return 1;
}

// Copies entries whole, reserved bytes included, without the log or the overflow message.
void audio_queue_requeue(const TimedWrite* entries, uint64_t n) {
    for (uint64_t i = 0; i < n; i++) {
        if (full()) {
            // Every write that does not fit is counted, not just the first.
            g_queue.overflows += n - i;
            return;
        }
        g_queue.ring[g_queue.head] = entries[i];
        g_queue.head = (g_queue.head + 1) & kMask;
    }
}
