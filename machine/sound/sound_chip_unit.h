// A sound-chip unit: one of the console's sound pairs, an FM chip (YM2612,
// or YM3438 on request) and the SN76489-type PSG, each advanced in master
// clocks (53,693,175 Hz) and each filling its own buffer of output samples:
// one FM stereo frame per 1,008 clocks (the FM chip runs at clock / 7 and
// makes a sample per 144 of its clocks), one PSG sample per 240 clocks
// (223,721 Hz, the PSG's clock / 16).
//
// There are five units, each with its own state: the main unit, called
// directly through the fm_* and psg_* functions below, and one for each
// extra sound machine, called through its SoundChipOps table.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/fm/opn2.h"

static_assert(std::endian::native == std::endian::little, "sound blobs are stored in host order");

// The FM chip's interface objects: the chip reaches its host through them.
// Both keep every operation at the chip's default (the mode write and the
// interrupt check go back to the chip; timers, busy and IRQ do nothing), so
// the YM2612's timers are modelled by the console machine, not by the chip.
class YmfmIface : public opn2::Interface {};
class ShadowIface : public opn2::Interface {};

constexpr uint32_t kFmClocksPerFrame = 1008;
constexpr uint32_t kPsgClocksPerSample = 240;
constexpr uint64_t kFmBufferFrames = 8192;
constexpr uint64_t kPsgBufferSamples = 8192;

// The PSG's registers and running state; its bytes are the first 48 bytes of
// the PSG blob, so the layout is fixed.
struct PsgRegisters {
    uint16_t period[3];        // 0: tone periods, 10 bits
    uint8_t reserved0[2];      // 6
    int32_t counter[3];        // 8: tone down-counters
    uint8_t flipflop[3];       // 20: tone outputs, 0 low, 1 high
    uint8_t atten[4];          // 23: tone 0-2 and noise, 0 loudest, 15 off
    uint8_t noise_control;     // 27: bit 2 white noise, bits 0-1 rate
    int32_t noise_counter;     // 28
    uint16_t noise_shift;      // 32: 16-bit shift register
    uint8_t noise_toggle;      // 34: half-step toggle
    uint8_t noise_out;         // 35: output bit
    uint8_t latch;             // 36: bits 4-6 of the last latch byte
    uint8_t reserved1[3];      // 37
    int32_t filter_y1;         // 40: previous output
    int32_t filter_x1;         // 44: previous raw mix
};
static_assert(offsetof(PsgRegisters, counter) == 8);
static_assert(offsetof(PsgRegisters, flipflop) == 20);
static_assert(offsetof(PsgRegisters, atten) == 23);
static_assert(offsetof(PsgRegisters, noise_control) == 27);
static_assert(offsetof(PsgRegisters, noise_counter) == 28);
static_assert(offsetof(PsgRegisters, noise_shift) == 32);
static_assert(offsetof(PsgRegisters, latch) == 36);
static_assert(offsetof(PsgRegisters, filter_y1) == 40);
static_assert(offsetof(PsgRegisters, filter_x1) == 44);
static_assert(sizeof(PsgRegisters) == 48);

struct SoundChipUnit {
    YmfmIface iface;                       // outlives the chip made with it
    std::unique_ptr<opn2::Ym2612> fm;      // made on first use
    int ym3438 = 0;                        // the chosen kind; the chip is made as that kind
    int fm_initialised = 0;
    uint32_t fm_remainder = 0;             // master clocks not yet turned into a frame
    int16_t fm_buffer[kFmBufferFrames * 2] = {};
    uint64_t fm_count = 0;
    uint64_t fm_read_index = 0;
    int32_t fm_x1[2] = {};                 // low-pass: previous input, left and right
    int32_t fm_y1[2] = {};                 // low-pass: previous output

    int psg_initialised = 0;
    uint32_t psg_remainder = 0;
    int16_t psg_buffer[kPsgBufferSamples] = {};
    uint64_t psg_count = 0;
    uint64_t psg_read_index = 0;
    PsgRegisters psg = {};
    // Amplitude by attenuation, 2 dB steps.
    int16_t psg_volume[16] = {8191, 6506, 5168, 4105, 3261, 2590, 2057, 1634,
                              1298, 1031, 819,  650,  516,  410,  326,  0};

    // Output lost to a full buffer (the chip is not advanced for it); kept
    // for the statistics, not part of the blobs.
    uint64_t fm_frames_dropped = 0;
    uint64_t psg_samples_dropped = 0;
};

// The table of a unit's operations.
struct SoundChipOps {
    void (*fm_reset)();
    void (*fm_clock)(uint32_t clocks);
    void (*fm_write)(uint8_t port, uint8_t value);
    uint64_t (*fm_read)(int16_t* frames, uint64_t most);
    uint64_t (*fm_avail)();
    uint64_t (*fm_save)(uint8_t* dst, uint64_t capacity);
    int (*fm_load)(const uint8_t* src, uint64_t size);
    void (*psg_reset)();
    void (*psg_clock)(uint32_t clocks);
    void (*psg_write)(uint8_t value);
    uint64_t (*psg_read)(int16_t* samples, uint64_t most);
    uint64_t (*psg_avail)();
    void (*psg_clear_phase)();
    uint64_t (*psg_save)(uint8_t* dst, uint64_t capacity);
    int (*psg_load)(const uint8_t* src, uint64_t size);
};

// The extra sound machines' tables, in the order "snd2", "snd_music",
// "snd_parts", "snd_parts34".
extern const SoundChipOps sound_chip_ops[4];

// The five units: 0 the main unit, 1-4 the extra machines' units in the
// order of their tables.
SoundChipUnit& sound_unit(int index);

// The main unit's operations.
void fm_reset();
void fm_clock(uint32_t clocks);
void fm_write(uint8_t port, uint8_t value);
uint64_t fm_read(int16_t* frames, uint64_t most);
uint64_t fm_avail();
uint64_t fm_save(uint8_t* dst, uint64_t capacity);
int fm_load(const uint8_t* src, uint64_t size);
void psg_reset();
void psg_clock(uint32_t clocks);
void psg_write(uint8_t value);
uint64_t psg_read(int16_t* samples, uint64_t most);
uint64_t psg_avail();
void psg_clear_phase();
uint64_t psg_save(uint8_t* dst, uint64_t capacity);
int psg_load(const uint8_t* src, uint64_t size);
// YM2612 (0) or YM3438 (non-zero) for the main unit.
void fm_set_ym3438(int on);
// The same for all five units, the main one first.
void sound_units_set_ym3438(int on);

// The same operations on any unit.  Operations marked lazy reset the FM (or
// PSG) side first when it has not been reset yet.
void sound_unit_fm_reset(SoundChipUnit& u);
void sound_unit_fm_clock(SoundChipUnit& u, uint32_t clocks);                       // lazy
void sound_unit_fm_write(SoundChipUnit& u, uint8_t port, uint8_t value);           // lazy
uint64_t sound_unit_fm_read(SoundChipUnit& u, int16_t* frames, uint64_t most);
uint64_t sound_unit_fm_avail(const SoundChipUnit& u);
uint64_t sound_unit_fm_save(SoundChipUnit& u, uint8_t* dst, uint64_t capacity);    // lazy
int sound_unit_fm_load(SoundChipUnit& u, const uint8_t* src, uint64_t size);       // lazy
void sound_unit_fm_set_ym3438(SoundChipUnit& u, int on);
void sound_unit_psg_reset(SoundChipUnit& u);
void sound_unit_psg_clock(SoundChipUnit& u, uint32_t clocks);                      // lazy
void sound_unit_psg_write(SoundChipUnit& u, uint8_t value);                        // lazy
uint64_t sound_unit_psg_read(SoundChipUnit& u, int16_t* samples, uint64_t most);
uint64_t sound_unit_psg_avail(const SoundChipUnit& u);
void sound_unit_psg_clear_phase(SoundChipUnit& u);
uint64_t sound_unit_psg_save(SoundChipUnit& u, uint8_t* dst, uint64_t capacity);   // lazy
int sound_unit_psg_load(SoundChipUnit& u, const uint8_t* src, uint64_t size);      // lazy
// 1 when a unit's load would take the blob; they change no unit.
int sound_unit_fm_check(const uint8_t* src, uint64_t size);
// 1 when an FM blob's framing is whole (its chip stream is not looked at).
int sound_unit_fm_framing_ok(const uint8_t* src, uint64_t size);
int sound_unit_psg_check(const uint8_t* src, uint64_t size);

// What the sound path lost, for the statistics: writes the timed write
// queue refused, DAC writes the main machine's retimer could not queue
// (they were played at their own time instead), and FM frames and PSG
// samples each unit could not buffer, units in the order main, snd2,
// snd_music, snd_parts, snd_parts34:
// {"queue_overflow": N, "dac_dropped": N, "fm_dropped": [5 counts],
//  "psg_dropped": [5 counts]}.
std::string sound_chip_stats_json();
// True once any of those counts is not 0.
bool sound_chip_losses();

// One step of the PSG (one sample at 223,721 Hz); appends nothing.
int16_t psg_sample(SoundChipUnit& u);
// The FM chip's value scaled by 195/256, rounded toward zero.
int32_t fm_scale(int32_t value);
// The FM output's one-pole low-pass of one channel.
int32_t fm_lowpass(int32_t x, int32_t& x1, int32_t& y1);
