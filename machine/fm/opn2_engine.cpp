#include "machine/fm/opn2_engine.h"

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

// ---------------------------------------------------------------------------
// Register layout.

namespace {

// Operator registers lie at +0 (S1), +4 (S3), +8 (S2), +12 (S4).
constexpr int kSlotOfAddress[4] = {0, 2, 1, 3};
constexpr int kAddressOfSlot[4] = {0, 2, 1, 3};

// The key code: block and the top bits of the F-number, 0-31.  It chooses
// the detune and scales the envelope rates.
inline unsigned key_code(uint16_t block_fnum) {
    unsigned block = (block_fnum >> 11) & 7;
    unsigned f11 = (block_fnum >> 10) & 1, f10 = (block_fnum >> 9) & 1, f9 = (block_fnum >> 8) & 1,
             f8 = (block_fnum >> 7) & 1;
    unsigned n3 = f11 ? (f10 | f9 | f8) : (f10 & f9 & f8);
    return block << 2 | f11 << 1 | n3;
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
    for (int c = 0; c < kChannels; c++) {
        update_channel(c);
        update_frequency(c);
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
            // LFO off holds its counter at the start of the cycle.
            if (!(data & 8)) {
                lfo_counter_ = 0;
                lfo_sub_ = 0;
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
        update_operator(c, kSlotOfAddress[(a >> 2) & 3]);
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
        update_eg_out(op);
    }
}

void Engine::update_operator(int c, int s) {
    Operator& op = op_[c][s];
    int base = (c / 3) << 8 | kAddressOfSlot[s] << 2 | (c % 3);
    uint8_t r30 = regs_[base + 0x30], r40 = regs_[base + 0x40], r50 = regs_[base + 0x50];
    uint8_t r60 = regs_[base + 0x60], r70 = regs_[base + 0x70], r80 = regs_[base + 0x80];
    uint8_t r90 = regs_[base + 0x90];
    op.dt = (r30 >> 4) & 7;
    op.mul = r30 & 15;
    op.tl = static_cast<uint16_t>((r40 & 0x7F) << 3);
    op.am = r60 >> 7;
    unsigned sl = r80 >> 4;
    op.sl = static_cast<uint16_t>(sl == 15 ? 0x3E0 : sl << 5);
    op.ssg = r90 & 15;
    unsigned ksr = key_code(op.block_fnum) >> (3 - (r50 >> 6));
    op.rate[kAttack] = static_cast<uint8_t>(effective_rate(r50 & 31, ksr));
    op.rate[kDecay] = static_cast<uint8_t>(effective_rate(r60 & 31, ksr));
    op.rate[kSustain] = static_cast<uint8_t>(effective_rate(r70 & 31, ksr));
    op.rate[kRelease] = static_cast<uint8_t>(effective_rate((r80 & 15) * 2 + 1, ksr));
    op.inc = increment(op, 0, 0);
    ch_[c].vib_step = Channel::kNoVibStep;
    update_eg_out(op);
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
    ch.pms = rb4 & 7;
    ch.vib_step = Channel::kNoVibStep;
}

void Engine::update_frequency(int c) {
    uint16_t bf = ch_[c].block_fnum;
    for (int s = 0; s < 4; s++) op_[c][s].block_fnum = bf;
    // Channel 3 in its special (or CSM) mode gives S1, S2 and S3 their own
    // frequencies: S1 from $A9/$AD, S2 from $AA/$AE, S3 from $A8/$AC.
    if (c == 2 && (regs_[0x27] & 0xC0)) {
        op_[2][0].block_fnum = special_fnum_[1];
        op_[2][1].block_fnum = special_fnum_[2];
        op_[2][2].block_fnum = special_fnum_[0];
    }
    for (int s = 0; s < 4; s++) update_operator(c, s);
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
    for (int c = 0; c < kChannels; c++)
        for (int s = 0; s < 4; s++)
            if (envelope_step(op_[c][s])) update_eg_out(op_[c][s]);
}

// What the envelope shows: an SSG-EG envelope in its inverted half counts
// from the other end of its 48 dB range.  The total level adds on top.
void Engine::update_eg_out(Operator& op) {
    unsigned env = op.att;
    if ((op.ssg & 8) && op.state != kRelease && (op.ssg_inv ^ ((op.ssg >> 2) & 1))) env = (0x200 - env) & 0x3FF;
    env += op.tl;
    op.eg_out = static_cast<uint16_t>(env > 0x3FF ? 0x3FF : env);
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
    if (eg_counter_ & ((1u << shift) - 1)) return changed;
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

int Engine::channel_output(int c, unsigned am_level) {
    const Tables& t = *t_;
    Channel& ch = ch_[c];
    Operator* ops = op_[c];
    unsigned am = am_level >> ch.am_shift;

    // One operator: the phase's top 10 bits plus the modulation index the
    // wave, the log-sine and the envelope attenuation add up in the log
    // domain, and the exponent table turns the sum into a 14-bit value.
    auto out = [&](int s, int mod) -> int {
        const Operator& op = ops[s];
        unsigned env = op.eg_out;
        if (op.am) env += am;
        // From 832 on the exponent shift is 13 or more: nothing is left.
        if (env >= 832) return 0;
        unsigned p = ((op.phase >> 10) + static_cast<unsigned>(mod)) & 0x3FF;
        unsigned i = p & 0xFF;
        if (p & 0x100) i ^= 0xFF;
        unsigned a = t.log_sine[i] + (env << 2);
        int v = ((t.exponent[(a & 0xFF) ^ 0xFF] | 0x400) << 2) >> (a >> 8);
        return (p & 0x200) ? -v : v;
    };

    int fb = ch.fb ? (ch.feedback[0] + ch.feedback[1]) >> (10 - ch.fb) : 0;
    int s1 = out(0, fb);
    ch.feedback[0] = ch.feedback[1];
    ch.feedback[1] = static_cast<int16_t>(s1);

    int s2, s3, s4, sum;
    switch (ch.alg) {
    case 0:  // S1 > S2 > S3 > S4
        s2 = out(1, s1 >> 1);
        s3 = out(2, s2 >> 1);
        sum = out(3, s3 >> 1);
        break;
    case 1:  // (S1 + S2) > S3 > S4
        s2 = out(1, 0);
        s3 = out(2, (s1 + s2) >> 1);
        sum = out(3, s3 >> 1);
        break;
    case 2:  // (S1 + (S2 > S3)) > S4
        s2 = out(1, 0);
        s3 = out(2, s2 >> 1);
        sum = out(3, (s1 + s3) >> 1);
        break;
    case 3:  // ((S1 > S2) + S3) > S4
        s2 = out(1, s1 >> 1);
        s3 = out(2, 0);
        sum = out(3, (s2 + s3) >> 1);
        break;
    case 4:  // (S1 > S2) + (S3 > S4)
        s2 = out(1, s1 >> 1);
        s3 = out(2, 0);
        s4 = out(3, s3 >> 1);
        sum = s2 + s4;
        break;
    case 5:  // S1 > each of S2, S3, S4
        s2 = out(1, s1 >> 1);
        s3 = out(2, s1 >> 1);
        s4 = out(3, s1 >> 1);
        sum = s2 + s3 + s4;
        break;
    case 6:  // (S1 > S2) + S3 + S4
        s2 = out(1, s1 >> 1);
        s3 = out(2, 0);
        s4 = out(3, 0);
        sum = s2 + s3 + s4;
        break;
    default:  // S1 + S2 + S3 + S4
        s2 = out(1, 0);
        s3 = out(2, 0);
        s4 = out(3, 0);
        sum = s1 + s2 + s3 + s4;
        break;
    }
    if (sum > 8191) sum = 8191;
    if (sum < -8192) sum = -8192;
    // The DAC takes the top 9 bits.
    return sum >> 5;
}

void Engine::step(int16_t out[kChannels]) {
    const Tables& t = *t_;
    bool lfo = lfo_on();
    // Tremolo: a triangle over the 128 LFO steps that starts at its deepest
    // attenuation (126 at step 0), reaches 0 at mid-period and climbs back.
    // With the LFO off the counter rests at 0, so tremolo operators keep
    // the deepest attenuation.
    unsigned am_level = lfo_counter_ < 64 ? (63u - lfo_counter_) * 2u : (lfo_counter_ - 64u) * 2u;
    // Vibrato: a triangle over 32 steps of four LFO steps, 0..8..0..-8..0.
    int pos = lfo_counter_ >> 2;
    int pm = pos < 8 ? pos : pos < 16 ? 16 - pos : pos < 24 ? -(pos - 16) : -(32 - pos);

    for (int c = 0; c < kChannels; c++) out[c] = static_cast<int16_t>(channel_output(c, am_level));
    if (regs_[0x2B] & 0x80) {
        int dac = (regs_[0x2A] << 1 | ((regs_[0x2C] >> 3) & 1)) - 256;
        out[5] = static_cast<int16_t>(dac);
    }

    for (int c = 0; c < kChannels; c++) {
        Channel& ch = ch_[c];
        Operator* ops = op_[c];
        if (lfo && ch.pms && pm) {
            // The vibrato step changes every fourth LFO step: the increments
            // are worked out again only then (or after a register write).
            if (ch.vib_step != pm) {
                for (int s = 0; s < 4; s++) ops[s].inc_vib = increment(ops[s], pm, ch.pms);
                ch.vib_step = static_cast<int8_t>(pm);
            }
            for (int s = 0; s < 4; s++) ops[s].phase = (ops[s].phase + ops[s].inc_vib) & 0xFFFFF;
        } else {
            for (int s = 0; s < 4; s++) ops[s].phase = (ops[s].phase + ops[s].inc) & 0xFFFFF;
        }
    }

    if (++eg_sub_ == 3) {
        eg_sub_ = 0;
        envelope_tick();
    }

    if (lfo && ++lfo_sub_ >= t.lfo_period[regs_[0x22] & 7]) {
        lfo_sub_ = 0;
        lfo_counter_ = (lfo_counter_ + 1) & 127;
    }
}

// ---------------------------------------------------------------------------
// Saved state: the register file, the latches, the counters and every
// channel's and operator's running values.  Everything else is rebuilt from
// the registers.

void Engine::save_restore(SavedState& s) {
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
