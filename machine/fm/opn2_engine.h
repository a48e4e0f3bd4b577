// The OPN2's register file and synthesis engine, its interface to the host
// and the byte stream its state is saved in.  See opn2.h for the chip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/fm/opn2_tables.h"

namespace opn2 {

class Engine;

// What the chip needs of its host.  Every operation has a default; a host
// overrides only what it models.  In declaration order: the destructor; the
// mode write ($27), which a host may delay to its own time and which by
// default goes straight back to the engine; the interrupt check, likewise;
// set timer (a duration in chip clocks, -1 = stopped); set busy end; is
// busy; update IRQ; external read and write (memory the chip could address;
// the OPN2 has none).
class Interface {
public:
    virtual ~Interface() = default;
    virtual void sync_mode_write(uint8_t data);
    virtual void sync_check_interrupts();
    virtual void set_timer(uint32_t timer, int32_t duration_in_clocks) {}
    virtual void set_busy_end(uint32_t clocks) {}
    virtual bool is_busy() { return false; }
    virtual void update_irq(bool asserted) {}
    virtual uint8_t external_read(uint32_t space, uint32_t address) { return 0; }
    virtual void external_write(uint32_t space, uint32_t address, uint8_t data) {}

protected:
    friend class Engine;
    Engine* engine_ = nullptr;  // set by the engine made with this interface
};

// A saved state in the making (saving: appended to a byte vector) or being
// read (restoring: from the start of a byte range).  One routine per object
// walks its fields in both directions, so the two cannot drift apart.
// Values are little-endian.
class SavedState {
public:
    explicit SavedState(std::vector<uint8_t>& out) : out_(&out), saving_(true) {}
    SavedState(const uint8_t* data, size_t size) : in_(data), size_(size) {}

    bool saving() const { return saving_; }
    // Restoring: false once a read ran past the end.
    bool ok() const { return ok_; }
    // Restoring: every byte has been read.
    bool at_end() const { return pos_ == size_; }

    void field(uint8_t& v);
    void field(uint16_t& v);
    void field(int16_t& v);
    void field(uint32_t& v);
    void bytes(uint8_t* p, size_t n);

private:
    std::vector<uint8_t>* out_ = nullptr;
    const uint8_t* in_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool saving_ = false;
    bool ok_ = true;
};

// Streams of a length made sure of beforehand (the chip checks once that
// the walk below moves exactly its stream's bytes): each field is moved
// without a check of its own, as a snapshot walks every chip's state
// several times.  The same little-endian layout as SavedState's.
class StateWriter {
public:
    explicit StateWriter(uint8_t* out) : p_(out) {}
    void field(uint8_t& v) { *p_++ = v; }
    void field(uint16_t& v) {
        p_[0] = static_cast<uint8_t>(v);
        p_[1] = static_cast<uint8_t>(v >> 8);
        p_ += 2;
    }
    void field(int16_t& v) {
        uint16_t u = static_cast<uint16_t>(v);
        field(u);
    }
    void field(uint32_t& v) {
        for (int i = 0; i < 4; i++) p_[i] = static_cast<uint8_t>(v >> (8 * i));
        p_ += 4;
    }
    void bytes(uint8_t* p, size_t n);

private:
    uint8_t* p_;
};

class StateReader {
public:
    explicit StateReader(const uint8_t* in) : p_(in) {}
    void field(uint8_t& v) { v = *p_++; }
    void field(uint16_t& v) {
        v = static_cast<uint16_t>(p_[0] | p_[1] << 8);
        p_ += 2;
    }
    void field(int16_t& v) {
        uint16_t u;
        field(u);
        v = static_cast<int16_t>(u);
    }
    void field(uint32_t& v) {
        v = p_[0] | p_[1] << 8 | p_[2] << 16 | static_cast<uint32_t>(p_[3]) << 24;
        p_ += 4;
    }
    void bytes(uint8_t* p, size_t n);

private:
    const uint8_t* p_;
};

// Counts the bytes a walk moves.
class StateCounter {
public:
    template <class T>
    void field(T&) {
        bytes_ += sizeof(T);
    }
    void bytes(uint8_t*, size_t n) { bytes_ += n; }
    size_t count() const { return bytes_; }

private:
    size_t bytes_ = 0;
};

enum EgState : uint8_t { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3 };

// Operators are numbered as the algorithms name them: S1 (the one with
// feedback), S2, S3, S4.  Their registers lie at offsets +0, +8, +4 and +12.
struct Operator {
    // Running state, saved.
    uint32_t phase = 0;          // 20-bit phase; the top 10 bits index the wave
    uint16_t att = 0x3FF;        // envelope attenuation, 0 (loudest) to $3FF, 96/1024 dB each
    uint8_t state = kRelease;
    uint8_t keyed = 0;
    uint8_t ssg_inv = 0;         // SSG-EG alternation: output currently inverted
    // Taken from the registers, rebuilt after a restore.
    uint16_t block_fnum = 0;     // frequency source: block in bits 11-13, F-number in 0-10
    uint32_t inc = 0;            // phase increment without vibrato
    uint32_t inc_now = 0;        // what the phase moves by: inc, or inc at the channel's vibrato step
    uint16_t eg_out = 0x3FF;     // envelope output before tremolo: attenuation as shown
                                 // (SSG-EG inversion) plus total level, at most $3FF
    uint16_t env4 = 0x3FF << 2;  // eg_out plus the channel's tremolo when on, times 4: the
                                 // attenuation the output adds to the log-sine
    uint16_t tl = 0;             // total level in envelope units (TL x 8)
    uint16_t sl = 0;             // sustain level in envelope units
    uint8_t rate[4] = {};        // effective envelope rate (0-63) per state
    uint16_t tick_mask[4] = {};  // per state, the envelope counter bits that must all be 0
                                 // for a tick to do anything (0 with SSG-EG: any tick may)
    uint8_t due_class = 0;       // the bits of the current state's tick mask (0-11)
    uint8_t ssg = 0;             // SSG-EG: bit 3 on, 2 attack (start inverted), 1 alternate, 0 hold
    uint8_t am = 0;              // tremolo on
    uint8_t dt = 0;              // detune, 0-7
    uint8_t mul = 0;             // multiple, 0 = one half
};

struct Channel {
    // Running state, saved.
    uint16_t block_fnum = 0;     // committed frequency: block in bits 11-13, F-number in 0-10
    int16_t feedback[2] = {};    // S1's two latest outputs
    // Taken from the registers.
    uint8_t alg = 0;
    uint8_t fb = 0;
    uint8_t pan_left = 1;
    uint8_t pan_right = 1;
    uint8_t am_shift = 8;
    uint8_t pms = 0;
    // Every operator's env4 reaches the power table's zeros: the channel
    // gives 0 whatever its phases and modulation.
    uint8_t silent = 1;
    // The vibrato step inc_now of the operators was worked out for, kPlain
    // without vibrato, kStale after a register change that moves it.
    int8_t inc_step = kStale;
    static constexpr int8_t kStale = -128;
    static constexpr int8_t kPlain = 127;
};

class Engine {
public:
    static constexpr int kChannels = 6;

    explicit Engine(Interface* iface);
    Engine(const Engine&) = default;
    Engine& operator=(const Engine&) = default;

    void reset();
    void write_address(int part, uint8_t address) { address_[part & 1] = address; }
    void write_data(int part, uint8_t data);
    // Register $27: channel 3's mode and the timer controls.
    void mode_write(uint8_t data);
    void check_interrupts();
    uint8_t status() const { return status_; }

    // Computes every channel's 9-bit output for the current state (channel
    // 6 replaced by the DAC when it is on), then advances the chip by one
    // sample: phases, envelopes every third sample, LFO.
    void step(int16_t out[kChannels]);
    // Every operator rests released at the floor: the chip is silent and
    // its envelopes have nothing to do until a key-on.
    bool resting() const { return awake_ == 0; }
    // While resting: the same as up to `most` calls of step, all with the
    // output `out` (0, or the DAC's value on channel 6), taken as far as the
    // next LFO step at most; returns the samples advanced (at least 1).
    size_t rest(size_t most, int16_t out[kChannels]);

    // Walks the running state in save or restore direction.
    void save_restore(SavedState& s) { walk_state(s); }
    // The same walk through any of the streams above.
    template <class Stream>
    void walk_state(Stream& s);
    // Every restored value is within its range.
    bool valid() const;
    // Recomputes everything taken from the registers.
    void rebuild();

    const Operator& op(int channel, int slot) const { return op_[channel][slot]; }
    const Channel& channel(int channel) const { return ch_[channel]; }
    uint8_t reg(int part, uint8_t address) const { return regs_[(part & 1) << 8 | address]; }
    bool lfo_on() const { return (regs_[0x22] & 8) != 0; }
    uint8_t lfo_counter() const { return lfo_counter_; }

private:
    void key(int channel, unsigned slots);
    void update_pitch(int channel, int slot);
    void update_rates(int channel, int slot);
    // The operator's effective rates from its registers and key code (its
    // tick mask and filing left to the caller).
    void take_rates(Operator& op, int channel, int slot) const;
    void update_levels(int channel, int slot);
    static void update_tick_mask(Operator& op);
    // A register change moved the channel's increments.
    void make_stale(int channel) {
        ch_[channel].inc_step = Channel::kStale;
        incs_checked_ = false;
    }
    void update_channel(int channel);
    void update_frequency(int channel);
    uint32_t increment(const Operator& op, int pm_step, unsigned pms) const;
    void envelope_tick();
    bool envelope_step(Operator& op);
    // The increments for this LFO step (when a change made them stale), and
    // the LFO's advance at the end of a sample.
    void refresh_increments();
    void advance_lfo();
    // An operator released at the floor stays there until a key-on: its
    // envelope has nothing to do.
    static bool parked(const Operator& op) { return op.state == kRelease && op.att == 0x3FF; }
    // Files the operator (bit c x 4 + s) after a change of its state, level
    // or rates: among the awake ones or not, and under the tick mask of its
    // state, so that a tick looks only at the operators it moves.
    void file_operator(int channel, int slot);
    void update_silent(int channel);
    bool ssg_step(Operator& op);
    void update_eg_out(int channel, Operator& op);
    void update_env4(int channel);
    unsigned am_level() const;

    Interface* iface_;
    const Tables* t_;
    uint8_t regs_[512];
    uint8_t address_[2];
    uint8_t fnum_latch_;         // block and F-number high bits of $A4-$A6, used on the next $A0-$A2
    uint8_t special_latch_;      // the same for channel 3's $AC-$AE / $A8-$AA
    uint8_t status_;
    uint8_t lfo_counter_;        // 7-bit LFO position
    uint16_t lfo_sub_;           // samples into the current LFO step
    uint16_t eg_counter_;        // 12-bit envelope counter, never 0
    uint8_t eg_sub_;             // samples into the current envelope tick (0-2)
    bool incs_checked_ = false;  // every channel's inc_step is up to date for this LFO step
    uint32_t awake_ = 0;         // operators not resting released at the floor (see file_operator)
    uint32_t due_[12] = {};      // the awake operators by the bits of their tick mask
    uint16_t special_fnum_[3];   // channel 3's special frequencies of $A8, $A9, $AA
    Channel ch_[kChannels];
    Operator op_[kChannels][4];
};

}  // namespace opn2
