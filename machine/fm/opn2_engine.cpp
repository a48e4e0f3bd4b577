#include "machine/fm/opn2_engine.h"

#include <algorithm>
#include <cstring>

namespace opn2 {

// ---------------------------------------------------------------------------
// Interface defaults: the mode write and the interrupt check go straight back
// to the engine; everything else does nothing.

void Interface::sync_mode_write(uint8_t data) {
    if (engine_) engine_->mode_write(data);
}

void Interface::sync_check_interrupts() {
    if (engine_) engine_->check_interrupts();
}

// ---------------------------------------------------------------------------
// Saved-state stream.

void SavedState::field(uint8_t& v) { bytes(&v, 1); }

void SavedState::field(uint16_t& v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    bytes(b, 2);
    if (!saving_) v = static_cast<uint16_t>(b[0] | b[1] << 8);
}

void SavedState::field(int16_t& v) {
    uint16_t u = static_cast<uint16_t>(v);
    field(u);
    if (!saving_) v = static_cast<int16_t>(u);
}

void SavedState::field(uint32_t& v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    bytes(b, 4);
    if (!saving_) v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void SavedState::bytes(uint8_t* p, size_t n) {
    if (saving_) {
        out_->insert(out_->end(), p, p + n);
        return;
    }
    if (!ok_ || size_ - pos_ < n) {
        ok_ = false;
        std::memset(p, 0, n);
        return;
    }
    std::memcpy(p, in_ + pos_, n);
    pos_ += n;
}

void StateWriter::bytes(uint8_t* p, size_t n) {
    std::memcpy(p_, p, n);
    p_ += n;
}

void StateReader::bytes(uint8_t* p, size_t n) {
    std::memcpy(p, p_, n);
    p_ += n;
}

// ---------------------------------------------------------------------------
// Register layout.

namespace {

// Operator registers lie at +0 (S1), +4 (S3), +8 (S2), +12 (S4).
constexpr int kSlotOfAddress[4] = {0, 2, 1, 3};
constexpr int kAddressOfSlot[4] = {0, 2, 1, 3};

// The key code: block and the top bits of the F-number, 0-31.  It chooses
// the detune and scales the envelope rates.
constexpr unsigned key_code_of(unsigned top) {
    unsigned block = (top >> 4) & 7;
    unsigned f11 = (top >> 3) & 1, f10 = (top >> 2) & 1, f9 = (top >> 1) & 1, f8 = top & 1;
    unsigned n3 = f11 ? (f10 | f9 | f8) : (f10 & f9 & f8);
    return block << 2 | f11 << 1 | n3;
}

// By block and the F-number's top four bits (bits 7-13 of block_fnum).
struct KeyCodes {
    uint8_t of[128];
    constexpr KeyCodes() : of{} {
        for (unsigned i = 0; i < 128; i++) of[i] = static_cast<uint8_t>(key_code_of(i));
    }
};
constexpr KeyCodes kKeyCodes;

inline unsigned key_code(uint16_t block_fnum) { return kKeyCodes.of[(block_fnum >> 7) & 127]; }

// Envelope rates update every 2^(11 - rate / 4) ticks (every tick from rate
// 44 on): the mask of the counter bits that must be 0.
inline unsigned rate_mask(unsigned rate) {
    const unsigned group = rate >> 2;
    return group < 11 ? (1u << (11 - group)) - 1 : 0;
}

inline unsigned effective_rate(unsigned r, unsigned ksr) {
    if (r == 0) return 0;
    unsigned v = 2 * r + ksr;
    return v > 63 ? 63 : v;
}

}  // namespace

Engine::Engine(Interface* iface) : iface_(iface), t_(&tables()) {
    if (iface_) iface_->engine_ = this;
    reset();
}

void Engine::reset() {
    std::memset(regs_, 0, sizeof regs_);
    address_[0] = address_[1] = 0;
    fnum_latch_ = special_latch_ = 0;
    status_ = 0;
    lfo_counter_ = 0;
    lfo_sub_ = 0;
    eg_counter_ = 1;
    eg_sub_ = 0;
    special_fnum_[0] = special_fnum_[1] = special_fnum_[2] = 0;
    // Both outputs of every channel on.
    for (int part = 0; part < 2; part++)
        for (int c = 0; c < 3; c++) regs_[part << 8 | (0xB4 + c)] = 0xC0;
    for (int c = 0; c < kChannels; c++) {
        ch_[c] = Channel{};
        for (int s = 0; s < 4; s++) op_[c][s] = Operator{};
    }
    rebuild();
}

void Engine::rebuild() {
    incs_checked_ = false;
    awake_ = 0;
    std::memset(due_, 0, sizeof due_);
    for (int c = 0; c < kChannels; c++) {
        update_channel(c);
        update_frequency(c);
        // The levels' update files the operator under its tick mask, both
        // taken after the rates.
        for (int s = 0; s < 4; s++) {
            update_pitch(c, s);
            take_rates(op_[c][s], c, s);
            update_levels(c, s);
        }
    }
}

// ---------------------------------------------------------------------------
// Register writes.

void Engine::write_data(int part, uint8_t data) {
    part &= 1;
    uint8_t a = address_[part];
    // Part II has no global registers.
    if (part == 1 && a < 0x30) return;
    // $27 is stored by the mode write, which compares it with the old value.
    if (a != 0x27) regs_[part << 8 | a] = data;

    if (a < 0x30) {
        switch (a) {
        case 0x22:
            incs_checked_ = false;
            // LFO off holds its counter at the start of the cycle.
            if (!(data & 8)) {
                lfo_counter_ = 0;
                lfo_sub_ = 0;
                for (int c = 0; c < kChannels; c++) update_env4(c);
            }
            break;
        case 0x27:
            if (iface_) iface_->sync_mode_write(data);
            else mode_write(data);
            break;
        case 0x28: {
            unsigned code = data & 7;
            if ((code & 3) == 3) break;
            key(static_cast<int>((code & 3) + (code & 4 ? 3 : 0)), data >> 4);
            break;
        }
        default:
            break;  // timers, DAC data ($2A), DAC enable ($2B), test ($2C) are read where used
        }
        if (iface_) iface_->set_busy_end(32 * 6);
        return;
    }

    int within = a & 3;
    if (within == 3) return;
    int c = part * 3 + within;
    if (a < 0xA0) {
        const int s = kSlotOfAddress[(a >> 2) & 3];
        switch (a >> 4) {
        case 3:
            // The same detune and multiple leave the increment as it is.
            if (((data >> 4) & 7) != op_[c][s].dt || (data & 15) != op_[c][s].mul) update_pitch(c, s);
            break;
        case 4:
        case 9: update_levels(c, s); break;
        case 5:
        case 7: update_rates(c, s); break;
        default:  // $60 (tremolo, decay rate), $80 (sustain level, release rate)
            update_rates(c, s);
            update_levels(c, s);
            break;
        }
    } else if (a < 0xA4) {
        ch_[c].block_fnum = static_cast<uint16_t>((fnum_latch_ & 0x3F) << 8 | data);
        update_frequency(c);
    } else if (a < 0xA8) {
        fnum_latch_ = data & 0x3F;
    } else if (a < 0xAC) {
        if (part == 0) {
            special_fnum_[within] = static_cast<uint16_t>((special_latch_ & 0x3F) << 8 | data);
            update_frequency(2);
        }
    } else if (a < 0xB0) {
        if (part == 0) special_latch_ = data & 0x3F;
    } else if (a < 0xB8) {
        update_channel(c);
    }
    if (iface_) iface_->set_busy_end(32 * 6);
}

void Engine::mode_write(uint8_t data) {
    uint8_t old = regs_[0x27];
    regs_[0x27] = data;
    // Bits 4 and 5 clear the timer flags.
    if (data & 0x10) status_ &= ~1;
    if (data & 0x20) status_ &= ~2;
    if (iface_) {
        unsigned ta = regs_[0x24] << 2 | (regs_[0x25] & 3);
        unsigned tb = regs_[0x26];
        iface_->set_timer(0, (data & 1) ? static_cast<int32_t>((1024 - ta) * 144) : -1);
        iface_->set_timer(1, (data & 2) ? static_cast<int32_t>((256 - tb) * 2304) : -1);
    }
    if ((old ^ data) & 0xC0) update_frequency(2);
    if (iface_) iface_->sync_check_interrupts();
}

void Engine::check_interrupts() {
    if (iface_) iface_->update_irq((status_ & 3) != 0);
}

void Engine::key(int c, unsigned slots) {
    for (int s = 0; s < 4; s++) {
        Operator& op = op_[c][s];
        bool on = (slots >> s) & 1;
        if (on && !op.keyed) {
            op.keyed = 1;
            op.phase = 0;
            op.ssg_inv = 0;
            if (op.rate[kAttack] >= 62) {
                op.att = 0;
                op.state = kDecay;
            } else {
                op.state = kAttack;
            }
        } else if (!on && op.keyed) {
            op.keyed = 0;
            // An inverted SSG-EG envelope releases from the level it showed.
            if ((op.ssg & 8) && (op.ssg_inv ^ ((op.ssg >> 2) & 1))) op.att = (0x200 - op.att) & 0x3FF;
            op.state = kRelease;
        }
        update_eg_out(c, op);
        file_operator(c, s);
    }
}

// What an operator takes from its registers falls into three parts that
// change with different writes: the pitch ($30, and the frequency), the
// envelope rates ($50-$80, and the frequency through key scaling) and the
// levels ($40, the tremolo bit of $60, $80, $90).

inline int operator_base(int c, int s) { return (c / 3) << 8 | kAddressOfSlot[s] << 2 | (c % 3); }

void Engine::update_pitch(int c, int s) {
    Operator& op = op_[c][s];
    const uint8_t r30 = regs_[operator_base(c, s) + 0x30];
    const uint8_t dt = (r30 >> 4) & 7, mul = r30 & 15;
    if (dt != op.dt || mul != op.mul) make_stale(c);
    op.dt = dt;
    op.mul = mul;
    op.inc = increment(op, 0, 0);
}

void Engine::update_rates(int c, int s) {
    take_rates(op_[c][s], c, s);
    update_tick_mask(op_[c][s]);
    file_operator(c, s);
}

void Engine::take_rates(Operator& op, int c, int s) const {
    const int base = operator_base(c, s);
    const uint8_t r50 = regs_[base + 0x50], r60 = regs_[base + 0x60], r70 = regs_[base + 0x70];
    const uint8_t r80 = regs_[base + 0x80];
    unsigned ksr = key_code(op.block_fnum) >> (3 - (r50 >> 6));
    op.rate[kAttack] = static_cast<uint8_t>(effective_rate(r50 & 31, ksr));
    op.rate[kDecay] = static_cast<uint8_t>(effective_rate(r60 & 31, ksr));
    op.rate[kSustain] = static_cast<uint8_t>(effective_rate(r70 & 31, ksr));
    op.rate[kRelease] = static_cast<uint8_t>(effective_rate((r80 & 15) * 2 + 1, ksr));
}

void Engine::update_tick_mask(Operator& op) {
    for (int state = 0; state < 4; state++)
        op.tick_mask[state] = static_cast<uint16_t>((op.ssg & 8) ? 0 : rate_mask(op.rate[state]));
}

void Engine::file_operator(int c, int s) {
    Operator& op = op_[c][s];
    const uint32_t bit = 1u << (c * 4 + s);
    due_[op.due_class] &= ~bit;
    op.due_class = static_cast<uint8_t>(__builtin_ctz(op.tick_mask[op.state] + 1u));  // a mask of k low bits
    if (parked(op)) {
        awake_ &= ~bit;
    } else {
        awake_ |= bit;
        due_[op.due_class] |= bit;
    }
}

void Engine::update_levels(int c, int s) {
    Operator& op = op_[c][s];
    const int base = operator_base(c, s);
    op.tl = static_cast<uint16_t>((regs_[base + 0x40] & 0x7F) << 3);
    op.am = regs_[base + 0x60] >> 7;
    const unsigned sl = regs_[base + 0x80] >> 4;
    op.sl = static_cast<uint16_t>(sl == 15 ? 0x3E0 : sl << 5);
    op.ssg = regs_[base + 0x90] & 15;
    update_tick_mask(op);
    file_operator(c, s);
    update_eg_out(c, op);
}

void Engine::update_channel(int c) {
    int base = (c / 3) << 8 | (c % 3);
    uint8_t rb0 = regs_[base + 0xB0], rb4 = regs_[base + 0xB4];
    Channel& ch = ch_[c];
    ch.alg = rb0 & 7;
    ch.fb = (rb0 >> 3) & 7;
    ch.pan_left = rb4 >> 7;
    ch.pan_right = (rb4 >> 6) & 1;
    ch.am_shift = t_->am_shift[(rb4 >> 4) & 3];
    update_env4(c);
    // The vibrato depth moves the increments.
    if (ch.pms != (rb4 & 7)) make_stale(c);
    ch.pms = rb4 & 7;
}

void Engine::update_frequency(int c) {
    uint16_t bf[4] = {ch_[c].block_fnum, ch_[c].block_fnum, ch_[c].block_fnum, ch_[c].block_fnum};
    // Channel 3 in its special (or CSM) mode gives S1, S2 and S3 their own
    // frequencies: S1 from $A9/$AD, S2 from $AA/$AE, S3 from $A8/$AC.
    if (c == 2 && (regs_[0x27] & 0xC0)) {
        bf[0] = special_fnum_[1];
        bf[1] = special_fnum_[2];
        bf[2] = special_fnum_[0];
    }
    // An operator whose frequency stays keeps its increment: its detune and
    // multiple are brought up to date by every $30 write (and by rebuild).
    for (int s = 0; s < 4; s++) {
        Operator& op = op_[c][s];
        if (op.block_fnum == bf[s]) continue;
        make_stale(c);
        // Key scaling sees only the key code.
        const bool new_key_code = key_code(op.block_fnum) != key_code(bf[s]);
        op.block_fnum = bf[s];
        update_pitch(c, s);
        if (new_key_code) update_rates(c, s);
    }
}

// The phase step per sample: the F-number doubled, moved by the vibrato,
// shifted by the block, plus or minus the detune (17 bits, wrapping like the
// chip's adder), times the multiple.
uint32_t Engine::increment(const Operator& op, int pm_step, unsigned pms) const {
    unsigned fnum = op.block_fnum & 0x7FF;
    unsigned block = (op.block_fnum >> 11) & 7;
    unsigned f2 = fnum << 1;
    if (pm_step != 0 && pms != 0) {
        unsigned mag = static_cast<unsigned>(pm_step < 0 ? -pm_step : pm_step);
        unsigned d = ((fnum >> 4) * t_->pm_depth[pms] * mag) >> 7;
        f2 = (pm_step < 0 ? f2 - d : f2 + d) & 0xFFF;
    }
    uint32_t base = (f2 << block) >> 2;
    uint32_t dt = t_->detune[op.dt & 3][key_code(op.block_fnum)];
    base = ((op.dt & 4) ? base - dt : base + dt) & 0x1FFFF;
    return op.mul ? base * op.mul : base >> 1;
}

// ---------------------------------------------------------------------------
// Envelope generator: one tick every third sample.

void Engine::envelope_tick() {
    eg_counter_ = (eg_counter_ + 1) & 0xFFF;
    if (eg_counter_ == 0) eg_counter_ = 1;
    // An operator acts on the ticks whose counter has all its tick mask's
    // bits at 0 (a mask of k bits: the counter's lowest k bits).  Most
    // operators have nothing to do on most ticks; SSG-EG may act on any,
    // and a released operator at the floor stays there.  The operators due
    // are taken in channel and slot order.
    const unsigned zeros = __builtin_ctz(eg_counter_);
    uint32_t due = 0;
    for (unsigned k = 0; k <= zeros && k < 12; k++) due |= due_[k];
    for (; due; due &= due - 1) {
        const int i = __builtin_ctz(due), c = i >> 2, s = i & 3;
        Operator& op = op_[c][s];
        if (envelope_step(op)) update_eg_out(c, op);
        file_operator(c, s);
    }
}

// The LFO's tremolo level: a triangle over the 128 LFO steps that starts at
// its deepest attenuation (126 at step 0), reaches 0 at mid-period and
// climbs back.  With the LFO off the counter rests at 0, so tremolo
// operators keep the deepest attenuation.
unsigned Engine::am_level() const {
    return lfo_counter_ < 64 ? (63u - lfo_counter_) * 2u : (lfo_counter_ - 64u) * 2u;
}

// What the envelope shows: an SSG-EG envelope in its inverted half counts
// from the other end of its 48 dB range.  The total level adds on top.
void Engine::update_eg_out(int c, Operator& op) {
    unsigned env = op.att;
    if ((op.ssg & 8) && op.state != kRelease && (op.ssg_inv ^ ((op.ssg >> 2) & 1))) env = (0x200 - env) & 0x3FF;
    env += op.tl;
    op.eg_out = static_cast<uint16_t>(env > 0x3FF ? 0x3FF : env);
    const unsigned am = op.am ? am_level() >> ch_[c].am_shift : 0;
    op.env4 = static_cast<uint16_t>((op.eg_out + am) << 2);
    update_silent(c);
}

// The channel's env4 after a change of the tremolo (the LFO step, the
// channel's depth).
void Engine::update_env4(int c) {
    const unsigned am = am_level() >> ch_[c].am_shift;
    for (Operator& op : op_[c]) op.env4 = static_cast<uint16_t>((op.eg_out + (op.am ? am : 0)) << 2);
    update_silent(c);
}

// An operator whose envelope attenuation alone reaches the power table's
// zeros is silent whatever its phase and modulation (the log-sine only adds
// to it).
void Engine::update_silent(int c) {
    const Operator* ops = op_[c];
    const unsigned quietest = std::min(std::min(ops[0].env4, ops[1].env4), std::min(ops[2].env4, ops[3].env4));
    ch_[c].silent = quietest >= unsigned(Tables::kPowerSilent);
}

// SSG-EG at the bottom of its range ($200): hold, or start again (with the
// phase reset, or with the output inverted when alternating).
bool Engine::ssg_step(Operator& op) {
    if (op.att < 0x200 || op.state == kRelease) return false;
    if (op.ssg & 1) {
        if (op.ssg & 2) op.ssg_inv = 1;
        if (op.state != kAttack && !(op.ssg_inv ^ ((op.ssg >> 2) & 1))) op.att = 0x3FF;
        return true;
    }
    if (op.ssg & 2) op.ssg_inv ^= 1;
    else op.phase = 0;
    if (op.state != kAttack) {
        if (op.rate[kAttack] >= 62) {
            op.att = 0;
            op.state = kDecay;
        } else {
            op.state = kAttack;
        }
    }
    return true;
}

// One envelope tick of one operator; true when it may have changed what the
// envelope shows.
bool Engine::envelope_step(Operator& op) {
    bool changed = (op.ssg & 8) && ssg_step(op);
    unsigned rate = op.rate[op.state];
    unsigned group = rate >> 2;
    unsigned shift = group < 11 ? 11 - group : 0;
    if (eg_counter_ & rate_mask(rate)) return changed;
    unsigned inc = t_->eg_step[rate][(eg_counter_ >> shift) & 7];
    int att = op.att;
    switch (op.state) {
    case kAttack:
        if (rate >= 62) att = 0;
        else if (inc) att += (~att * static_cast<int>(inc)) >> 4;
        if (att <= 0) {
            att = 0;
            op.state = kDecay;
        }
        break;
    case kDecay:
    case kSustain:
        if (op.ssg & 8) {
            // SSG-EG runs four times as fast over the top 48 dB and stops at
            // $200, where ssg_step holds it or starts it again.  At or past
            // $200 it does not move: a hold that parked it at $3FF stays
            // silent.
            if (att < 0x200) {
                att += 4 * inc;
                if (att > 0x200) att = 0x200;
            }
        } else {
            att += inc;
            if (att > 0x3FF) att = 0x3FF;
        }
        break;
    default:  // release
        if (op.ssg & 8) {
            if (att < 0x200) att += 4 * inc;
            if (att >= 0x200) att = 0x3FF;
        } else {
            att += inc;
            if (att > 0x3FF) att = 0x3FF;
        }
        break;
    }
    op.att = static_cast<uint16_t>(att);
    if (op.state == kDecay && op.att >= op.sl) op.state = kSustain;
    return true;
}

// ---------------------------------------------------------------------------
// Output.

namespace {

inline void advance_phase(Operator& op) { op.phase = (op.phase + op.inc_now) & 0xFFFFF; }

// One operator's output: the phase's top 10 bits plus the modulation index
// the wave; its log-sine and the envelope attenuation (with tremolo) add up
// in the log domain, and the power table turns the sum into a 14-bit value
// with the wave's sign (the signed tables fold the sign into the lookup).
// The phase then moves on by one sample.
inline int operator_output(const Tables& t, Operator& op, int mod) {
    const uint32_t phase = op.phase;
    op.phase = (phase + op.inc_now) & 0xFFFFF;
    return t.power_signed[static_cast<uint32_t>(t.wave_signed[((phase >> 10) + static_cast<unsigned>(mod)) & 0x3FF]) + op.env4];
}

// S2, S3 and S4 of a channel whose S1 gave s1, routed by algorithm A: the
// sum of its carriers.  Modulation is half the sum of its sources.
template <int A>
inline int route(const Tables& t, Operator* ops, int s1) {
    if constexpr (A == 0) {  // S1 > S2 > S3 > S4
        const int s2 = operator_output(t, ops[1], s1 >> 1);
        const int s3 = operator_output(t, ops[2], s2 >> 1);
        return operator_output(t, ops[3], s3 >> 1);
    } else if constexpr (A == 1) {  // (S1 + S2) > S3 > S4
        const int s2 = operator_output(t, ops[1], 0);
        const int s3 = operator_output(t, ops[2], (s1 + s2) >> 1);
        return operator_output(t, ops[3], s3 >> 1);
    } else if constexpr (A == 2) {  // (S1 + (S2 > S3)) > S4
        const int s2 = operator_output(t, ops[1], 0);
        const int s3 = operator_output(t, ops[2], s2 >> 1);
        return operator_output(t, ops[3], (s1 + s3) >> 1);
    } else if constexpr (A == 3) {  // ((S1 > S2) + S3) > S4
        const int s2 = operator_output(t, ops[1], s1 >> 1);
        const int s3 = operator_output(t, ops[2], 0);
        return operator_output(t, ops[3], (s2 + s3) >> 1);
    } else if constexpr (A == 4) {  // (S1 > S2) + (S3 > S4)
        const int s2 = operator_output(t, ops[1], s1 >> 1);
        const int s3 = operator_output(t, ops[2], 0);
        return s2 + operator_output(t, ops[3], s3 >> 1);
    } else if constexpr (A == 5) {  // S1 > each of S2, S3, S4
        const int s2 = operator_output(t, ops[1], s1 >> 1);
        const int s3 = operator_output(t, ops[2], s1 >> 1);
        return s2 + s3 + operator_output(t, ops[3], s1 >> 1);
    } else if constexpr (A == 6) {  // (S1 > S2) + S3 + S4
        const int s2 = operator_output(t, ops[1], s1 >> 1);
        const int s3 = operator_output(t, ops[2], 0);
        return s2 + s3 + operator_output(t, ops[3], 0);
    } else {  // S1 + S2 + S3 + S4
        const int s2 = operator_output(t, ops[1], 0);
        const int s3 = operator_output(t, ops[2], 0);
        return s1 + s2 + s3 + operator_output(t, ops[3], 0);
    }
}

}  // namespace

// What each channel's phases move by: with vibrato the increments change
// every fourth LFO step and are worked out again only then (or after a
// register write that moves them).  Nothing is looked at between an LFO
// step or such a write and the next.
void Engine::refresh_increments() {
    if (incs_checked_) return;
    const bool lfo = lfo_on();
    // Tremolo is in each operator's env4.  Vibrato: a triangle over 32 steps of four LFO steps, 0..8..0..-8..0.
    const int pos = lfo_counter_ >> 2;
    const int pm = pos < 8 ? pos : pos < 16 ? 16 - pos : pos < 24 ? -(pos - 16) : -(32 - pos);
    for (int c = 0; c < kChannels; c++) {
        Channel& ch = ch_[c];
        const bool vib = lfo && ch.pms && pm;
        const int8_t step = vib ? static_cast<int8_t>(pm) : Channel::kPlain;
        if (ch.inc_step != step) {
            Operator* ops = op_[c];
            for (int s = 0; s < 4; s++) ops[s].inc_now = vib ? increment(ops[s], pm, ch.pms) : ops[s].inc;
            ch.inc_step = step;
        }
    }
    incs_checked_ = true;
}

void Engine::advance_lfo() {
    if (lfo_on() && ++lfo_sub_ >= t_->lfo_period[regs_[0x22] & 7]) {
        lfo_sub_ = 0;
        lfo_counter_ = (lfo_counter_ + 1) & 127;
        incs_checked_ = false;
        for (int c = 0; c < kChannels; c++) update_env4(c);
    }
}

void Engine::step(int16_t out[kChannels]) {
    const Tables& t = *t_;
    refresh_increments();

    // Each channel's operators in turn, routed by its algorithm.  With the
    // DAC on, channel 6's output is the DAC's: of its operators only S1 is
    // worked out, since its feedback goes on.
    const bool dac = regs_[0x2B] & 0x80;
    const int voiced = dac ? kChannels - 1 : kChannels;
    for (int c = 0; c < kChannels; c++) {
        Channel& ch = ch_[c];
        Operator* ops = op_[c];
        if (ch.silent) {
            // Every operator gives 0: only the phases move and S1's
            // feedback takes its 0.
            advance_phase(ops[0]);
            ch.feedback[0] = ch.feedback[1];
            ch.feedback[1] = 0;
            if (c >= voiced) break;
            advance_phase(ops[1]);
            advance_phase(ops[2]);
            advance_phase(ops[3]);
            out[c] = 0;
            continue;
        }
        const int fb = ch.fb ? (ch.feedback[0] + ch.feedback[1]) >> (10 - ch.fb) : 0;
        const int s1 = operator_output(t, ops[0], fb);
        ch.feedback[0] = ch.feedback[1];
        ch.feedback[1] = static_cast<int16_t>(s1);
        if (c >= voiced) break;
        int sum;
        switch (ch.alg & 7) {
        case 0: sum = route<0>(t, ops, s1); break;
        case 1: sum = route<1>(t, ops, s1); break;
        case 2: sum = route<2>(t, ops, s1); break;
        case 3: sum = route<3>(t, ops, s1); break;
        case 4: sum = route<4>(t, ops, s1); break;
        case 5: sum = route<5>(t, ops, s1); break;
        case 6: sum = route<6>(t, ops, s1); break;
        default: sum = route<7>(t, ops, s1); break;
        }
        if (sum > 8191) sum = 8191;
        if (sum < -8192) sum = -8192;
        // The DAC takes the top 9 bits.
        out[c] = static_cast<int16_t>(sum >> 5);
    }
    if (dac) {
        for (int s = 1; s < 4; s++) {
            Operator& op = op_[5][s];
            op.phase = (op.phase + op.inc_now) & 0xFFFFF;
        }
        int value = (regs_[0x2A] << 1 | ((regs_[0x2C] >> 3) & 1)) - 256;
        out[5] = static_cast<int16_t>(value);
    }

    if (++eg_sub_ == 3) {
        eg_sub_ = 0;
        envelope_tick();
    }
    advance_lfo();
}

size_t Engine::rest(size_t most, int16_t out[kChannels]) {
    refresh_increments();
    // Up to the sample that ends with the LFO's next step.
    size_t n = most;
    if (lfo_on()) {
        const unsigned period = t_->lfo_period[regs_[0x22] & 7];
        const size_t to_step = lfo_sub_ + 1u >= period ? 1 : period - lfo_sub_;
        if (to_step < n) n = to_step;
    }
    // Every operator gives 0, so S1's feedback takes 0s; the phases move
    // on, channel 6's too while the DAC plays.
    for (auto& row : op_)
        for (Operator& op : row) op.phase = static_cast<uint32_t>((op.phase + uint64_t(op.inc_now) * n) & 0xFFFFF);
    for (Channel& ch : ch_) {
        ch.feedback[0] = n == 1 ? ch.feedback[1] : 0;
        ch.feedback[1] = 0;
    }
    for (int c = 0; c < kChannels; c++) out[c] = 0;
    if (regs_[0x2B] & 0x80) out[5] = static_cast<int16_t>((regs_[0x2A] << 1 | ((regs_[0x2C] >> 3) & 1)) - 256);
    // The envelope counter ticks every third sample (it runs through
    // 1-4,095); resting envelopes do not move.
    const size_t ticks = (eg_sub_ + n) / 3;
    eg_sub_ = static_cast<uint8_t>((eg_sub_ + n) % 3);
    eg_counter_ = static_cast<uint16_t>((eg_counter_ - 1 + ticks) % 4095 + 1);
    if (lfo_on()) {
        lfo_sub_ = static_cast<uint16_t>(lfo_sub_ + n - 1);
        advance_lfo();
    }
    return n;
}

// ---------------------------------------------------------------------------
// Saved state: the register file, the latches, the counters and every
// channel's and operator's running values.  Everything else is rebuilt from
// the registers.

template <class Stream>
void Engine::walk_state(Stream& s) {
    s.bytes(regs_, sizeof regs_);
    s.field(address_[0]);
    s.field(address_[1]);
    s.field(fnum_latch_);
    s.field(special_latch_);
    s.field(status_);
    s.field(lfo_counter_);
    s.field(eg_sub_);
    s.field(lfo_sub_);
    s.field(eg_counter_);
    for (auto& f : special_fnum_) s.field(f);
    for (auto& ch : ch_) {
        s.field(ch.block_fnum);
        s.field(ch.feedback[0]);
        s.field(ch.feedback[1]);
    }
    for (auto& row : op_) {
        for (auto& op : row) {
            s.field(op.phase);
            s.field(op.att);
            s.field(op.state);
            s.field(op.keyed);
            s.field(op.ssg_inv);
        }
    }
}

template void Engine::walk_state(SavedState&);
template void Engine::walk_state(StateWriter&);
template void Engine::walk_state(StateReader&);
template void Engine::walk_state(StateCounter&);

bool Engine::valid() const {
    if (fnum_latch_ > 0x3F || special_latch_ > 0x3F || status_ > 3) return false;
    if (lfo_counter_ > 127 || eg_sub_ > 2 || eg_counter_ == 0 || eg_counter_ > 0xFFF) return false;
    // A change of LFO rate can leave the count above the new period (it
    // then wraps at the next sample), but never above the longest one.
    uint16_t longest = 0;
    for (auto p : t_->lfo_period) longest = p > longest ? p : longest;
    if (lfo_sub_ >= longest) return false;
    for (auto f : special_fnum_)
        if (f > 0x3FFF) return false;
    for (const auto& ch : ch_) {
        if (ch.block_fnum > 0x3FFF) return false;
        if (ch.feedback[0] < -8192 || ch.feedback[0] > 8191 || ch.feedback[1] < -8192 || ch.feedback[1] > 8191)
            return false;
    }
    for (const auto& row : op_) {
        for (const auto& op : row) {
            if (op.phase > 0xFFFFF || op.att > 0x3FF || op.state > kRelease || op.keyed > 1 || op.ssg_inv > 1)
                return false;
        }
    }
    return true;
}

}  // namespace opn2
