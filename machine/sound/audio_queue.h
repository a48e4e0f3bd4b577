// The timed write queue as the runner's sound hooks use it.
#pragma once

#include <cstdint>

// One sound-chip write; also its form in state blobs (8 bytes, little-endian).
struct TimedWrite {
    uint32_t clock;       // master clocks from the start of the video frame
    uint8_t port;         // 0-3 the YM2612's address and data ports of parts I and II, 4 the PSG
    uint8_t value;
    uint8_t reserved[2];  // 0 in the writes the queue makes itself
};
static_assert(sizeof(TimedWrite) == 8);

// Appends one write.  False when the ring is full: the write is dropped and
// counted.
bool audio_queue_push(uint32_t clock, uint8_t port, uint8_t value);
