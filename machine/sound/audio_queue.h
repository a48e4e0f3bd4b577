// The timed write queue: every write to the main machine's sound chips (the
// YM2612's four ports and the PSG port), with the master-clock time within
// the video frame at which the Z80 or the 68000 made it, held from the write
// until the mixer replays the frame's writes in time order.  Writers and the
// mixer all run on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

// One sound-chip write; also its form in state blobs (8 bytes, little-endian).
struct TimedWrite {
    uint32_t clock;       // master clocks from the start of the video frame
    uint8_t port;         // 0-3 the YM2612's address and data ports of parts I and II, 4 the PSG
    uint8_t value;
    uint8_t reserved[2];  // 0 in the writes the queue makes itself
};
static_assert(sizeof(TimedWrite) == 8);

// Slots of the ring; one stays empty, so at most 262,143 writes are held.
constexpr uint64_t kAudioQueueSlots = 262144;

// Appends one write.  False when the ring is full: the write is dropped and
// counted (the first nine of a run are reported on stderr).
bool audio_queue_push(uint32_t clock, uint8_t port, uint8_t value);
// The n writes in order, as n pushes of them would take them.
void audio_queue_push_all(const TimedWrite* writes, uint64_t n);
// 0 when empty; else copies the oldest write out, removes it and returns 1.
int audio_queue_pop(TimedWrite* out);
// Pops up to `most` writes, oldest first, into out; returns how many.
uint64_t audio_queue_pop_all(TimedWrite* out, uint64_t most);
// Blob: u32 n and the n writes, oldest first (4 + 8n bytes).  A null
// pointer asks for the size; too small a capacity gives 0.  The queue is
// not changed.
uint64_t audio_queue_save(uint8_t* dst, uint64_t capacity);
// Replaces the queue's contents with a blob: 1, or 0 with the queue
// unchanged when the blob is short, mis-sized, too long or names a port
// above 4.
int audio_queue_load(const uint8_t* src, uint64_t size);
// 1 when audio_queue_load would take the blob; changes nothing.
int audio_queue_check(const uint8_t* src, uint64_t size);
// Appends the entries in order behind the newest write; entries that no
// longer fit are dropped and each counted.
void audio_queue_requeue(const TimedWrite* entries, uint64_t n);

// Writes held now.
uint64_t audio_queue_size();
// Writes refused since the start (push and requeue); never reset.
uint64_t audio_queue_overflows();
