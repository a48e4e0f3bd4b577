// The DAC sample retimer.  The game's sound driver plays digitised samples
// by writing bytes to the YM2612's DAC register ($2A of part I) from its Z80
// loop, so the samples reach the chip unevenly.  With the option
// sample_retime every DAC byte gets a new time on an even grid about 2 ms
// (at most 4 ms) after the driver wrote it; with sample_smooth the retimer
// also draws a straight line, in steps of one FM sample (1,008 master
// clocks), from each value to the next where the driver's stair-step would
// hold the value.
//
// A write first passes snd_dac_retime_write, which takes the DAC data writes
// out of the stream and queues them with their new times; at the end of the
// frame snd_dac_retime_frame merges the due DAC writes back into the frame's
// other writes in time order.  One retimer per machine that makes sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/sound/audio_queue.h"

// Saved byte for byte (in the "sound" section and in each sound machine's
// image), so the layout is fixed.  Times are master clocks counted from the
// retimer's first frame: frames x 896,040 + the clock within the frame.
struct DacRetimer {
    uint64_t frames;             // 0: snd_dac_retime_frame calls
    double spacing;              // 8: average distance of the recent DAC writes
    double last_in;              // 16: last input time
    double last_out;             // 24: last output time
    double history[128];         // 32: recent input times, a ring
    int32_t history_count;       // 1,056: 0-128
    int32_t history_index;       // 1,060: the next slot, 0-127
    uint16_t latch_in;           // 1,064: address latch of the incoming writes (bit 8 = part II)
    uint16_t latch_out;          // 1,066: address latch of the merged stream
    uint32_t queue_head;         // 1,068: 0-1,023
    uint32_t queue_count;        // 1,072: 0-1,024
    uint8_t reserved0[4];        // 1,076
    double queue_time[1024];     // 1,080: output times, a ring from the head
    uint8_t queue_value[1024];   // 9,272: DAC values
    uint64_t retimed;            // 10,296: DAC writes queued
    uint64_t dropped;            // 10,304: DAC writes the full queue could not take (passed on unretimed)
    uint32_t pending_max;        // 10,312: the highest queue count seen
    uint8_t reserved1[4];        // 10,316
    double ramp_start_time;      // 10,320: output time of the last DAC value played
    int32_t ramp_step;           // 10,328
    uint8_t ramp_start_value;    // 10,332: the last DAC value played
    uint8_t reserved2[3];        // 10,333
    uint64_t ramp_steps;         // 10,336: in-between values played
};
static_assert(offsetof(DacRetimer, history) == 32);
static_assert(offsetof(DacRetimer, history_count) == 1056);
static_assert(offsetof(DacRetimer, latch_in) == 1064);
static_assert(offsetof(DacRetimer, queue_head) == 1068);
static_assert(offsetof(DacRetimer, queue_time) == 1080);
static_assert(offsetof(DacRetimer, queue_value) == 9272);
static_assert(offsetof(DacRetimer, retimed) == 10296);
static_assert(offsetof(DacRetimer, pending_max) == 10312);
static_assert(offsetof(DacRetimer, ramp_start_time) == 10320);
static_assert(offsetof(DacRetimer, ramp_step) == 10328);
static_assert(offsetof(DacRetimer, ramp_start_value) == 10332);
static_assert(offsetof(DacRetimer, ramp_steps) == 10336);
static_assert(sizeof(DacRetimer) == 10344);

constexpr uint32_t kVideoFrameClocks = 896040;
constexpr uint32_t kDacQueueSize = 1024;

// Offers one write (port 0-4) to the retimer.  True when the retimer took
// it: a DAC data write now queued for its new time.  False when the caller
// must pass the write on: any other write, and a DAC write that finds the
// queue full (counted in `dropped`).  `name` names the machine in the DAC
// log.
bool snd_dac_retime_write(DacRetimer* r, const char* name, uint32_t clock, uint8_t port, uint8_t value);
// Appends the frame's n writes merged with the DAC writes due within the
// frame, in time order, to `out`; then counts the frame.
void snd_dac_retime_frame(DacRetimer* r, const TimedWrite* writes, size_t n, std::vector<TimedWrite>* out);

// The frame being merged.
struct DacReplayFrame {
    DacRetimer* retimer;
    double start;                    // the frame's first clock, in the retimer's time
    double end;                      // start + 896,040
    std::vector<TimedWrite>* out;
};
// Plays queued DAC values (and in-between values) due before the clock
// limit within the frame.
void snd_dac_replay(DacReplayFrame& frame, double limit);

// Reset, keeping the four counters retimed, dropped, pending_max and
// ramp_steps.
void snd_dac_retimer_init(DacRetimer* r);
// A reset record with all counters 0.
DacRetimer snd_dac_retimer_default();

// The main machine's retimer ("m1").
extern DacRetimer dac_retimer_m1;
// The main machine's held FM writes of the current frame: the runner's sound
// write appends the writes the main retimer does not take, its frame audio
// passes them through the retimer and empties the list; saved with the
// main retimer.
extern std::vector<TimedWrite> m1_pending_writes;
// Its blob: the 10,344-byte record, u32 n, then the n pending writes of
// m1_pending_writes (size 10,348 + 8n).  A null pointer asks for the size;
// too small a capacity gives 0.
uint64_t snd_dac_m1_save(uint8_t* dst, uint64_t capacity);
// 1 after replacing the retimer and the pending list; 0, both unchanged,
// for a mis-sized blob or values the retimer can never hold.
int snd_dac_m1_load(const uint8_t* src, uint64_t size);
// 1 when snd_dac_m1_load would take the blob; changes nothing.
int snd_dac_m1_check(const uint8_t* src, uint64_t size);
// Whether a retimer record holds only what a retimer can: its indexes,
// counts, latches and ramp step in range, every time finite, and the times
// still to be played in order (from the last value played through the
// queue to the last output time), so that every distance the replay turns
// into a step count is small.
bool snd_dac_retimer_ok(const DacRetimer& r);
