// Our model of the OPN2, the console's FM chip, in its two forms: the
// YM2612 and the later YM3438, which differ only in the DAC that turns each
// channel's 9-bit value into a voltage (the YM2612's has the "ladder"
// crossover distortion).
//
// The chip knows no time: its host writes registers and asks for one stereo
// output sample per 144 chip clocks (1,008 master clocks of the console, at
// clock / 7).  Six channels of four operators each: phase generator with
// detune and multiple, log-sine and exponent lookups, eight algorithms with
// feedback on operator 1, an envelope generator with key scaling and SSG-EG,
// the LFO (tremolo and vibrato), channel 3's special mode with four
// frequencies, the DAC on channel 6 and per-channel stereo.  The timers are
// left to the host: the chip only tells its interface when they are set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/fm/opn2_engine.h"

namespace opn2 {

// One stereo output sample: the sum of the channels' DAC values, each
// 9-bit value scaled by 32 (so a single channel spans -8,192..8,160 before
// the ladder offsets).
struct Output {
    int32_t left;
    int32_t right;
};

enum class Variant : uint8_t {
    Ym2612,  // with the ladder distortion of its DAC
    Ym3438,  // the CMOS chip: the same synthesis, a clean DAC
};

// The YM2612 chip, made with the interface through which it reaches its
// host (the interface must outlive the chip).  Made as Variant::Ym3438 it is
// the same chip generating its output without the ladder.
class Ym2612 {
public:
    explicit Ym2612(Interface& iface, Variant variant = Variant::Ym2612);
    Ym2612(const Ym2612&) = delete;
    Ym2612& operator=(const Ym2612&) = delete;

    Variant variant() const { return variant_; }

    // Power-on state: every register 0 except stereo (both sides on), every
    // operator silent in release, LFO and counters at 0.
    void reset();
    // One bus write: offset 0 address of part I, 1 data of part I, 2 address
    // of part II, 3 data of part II.
    void write(uint32_t offset, uint8_t data) {
        if (offset & 1) engine_.write_data((offset >> 1) & 1, data);
        else engine_.write_address((offset >> 1) & 1, data);
    }
    // The status byte: timer flags and the busy bit as the interface says.
    uint8_t read_status();
    // Advances the chip by one output sample (144 chip clocks).
    void generate(Output* out);
    // The same n times, into out[0..n-1].
    void generate(Output* out, size_t n);
    // A resting chip (every operator released at the floor, see
    // Engine::resting) stays so until a write and puts out one value all
    // along: when it rests, advances it by n samples as generate would and
    // puts that value into *held; otherwise does nothing and returns false.
    bool generate_resting(size_t n, Output* held);

    // The chip's whole state as one byte stream, and back.  Restoring checks
    // the stream (magic, version, exact length, every value in range) and
    // changes nothing when it refuses.  Saving appends the stream to `out`,
    // or writes its state_size() bytes at `out`.
    void save_state(std::vector<uint8_t>& out);
    void save_state(uint8_t* out);
    bool restore_state(const uint8_t* data, size_t size);
    // Whether restore_state would take the stream; changes nothing.
    bool state_acceptable(const uint8_t* data, size_t size) const;
    // Size in bytes of the stream save_state writes.
    static size_t state_size();

    const Engine& engine() const { return engine_; }

private:
    Interface& iface_;
    Engine engine_;
    Variant variant_;
};

}  // namespace opn2
