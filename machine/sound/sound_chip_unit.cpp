#include "machine/sound/sound_chip_unit.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"

namespace {

SoundChipUnit g_units[5];

constexpr uint64_t kMaxChipState = 1048576;
constexpr uint64_t kFmBlobFixed = 28;   // L, remainder, four filter values, n
constexpr uint64_t kPsgBlobFixed = 56;  // registers, remainder, n

inline int16_t clamp16(int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

inline void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void fm_lazy(SoundChipUnit& u) {
    if (!u.fm_initialised) sound_unit_fm_reset(u);
}
inline void psg_lazy(SoundChipUnit& u) {
    if (!u.psg_initialised) sound_unit_psg_reset(u);
}

// Copies min(most, unread) items of `width` values from the read index on;
// when everything has been read both counters go back to 0.
uint64_t read_buffer(const int16_t* buffer, int width, uint64_t& count, uint64_t& read_index, int16_t* dst,
                     uint64_t most) {
    if (!dst || most == 0) return 0;
    uint64_t n = count - read_index;
    if (n > most) n = most;
    std::memcpy(dst, buffer + read_index * width, n * width * sizeof(int16_t));
    read_index += n;
    if (read_index == count) read_index = count = 0;
    return n;
}

}  // namespace

int32_t fm_scale(int32_t value) { return static_cast<int32_t>(static_cast<int64_t>(value) * 195 / 256); }

namespace {

// The FM low-pass's next output for input x after input x1 and output y1.
inline int16_t lowpass_of(int32_t x, int32_t x1, int32_t y1) {
    return clamp16(((static_cast<int64_t>(x) + x1) * 9484 + static_cast<int64_t>(y1) * 46568) / 65536);
}

}  // namespace

int32_t fm_lowpass(int32_t x, int32_t& x1, int32_t& y1) {
    const int16_t out = lowpass_of(x, x1, y1);
    x1 = x;
    y1 = out;
    return out;
}

SoundChipUnit& sound_unit(int index) { return g_units[index]; }

// ---------------------------------------------------------------------------
// FM side.

void sound_unit_fm_reset(SoundChipUnit& u) {
    if (!u.fm)
        u.fm = std::make_unique<opn2::Ym2612>(u.iface, u.ym3438 ? opn2::Variant::Ym3438 : opn2::Variant::Ym2612);
    u.fm->reset();
    u.fm_count = u.fm_read_index = 0;
    u.fm_remainder = 0;
    u.fm_x1[0] = u.fm_x1[1] = u.fm_y1[0] = u.fm_y1[1] = 0;
    u.fm_initialised = 1;
}

void sound_unit_fm_clock(SoundChipUnit& u, uint32_t clocks) {
    fm_lazy(u);
    if (clocks == 0) return;
    const uint64_t total = static_cast<uint64_t>(u.fm_remainder) + clocks;
    if (total < kFmClocksPerFrame) {
        // Writes come closer together than one frame: nothing to make.
        u.fm_remainder = static_cast<uint32_t>(total);
        return;
    }
    u.fm_remainder = static_cast<uint32_t>(total % kFmClocksPerFrame);
    // Frames that find the buffer full are not made (the chip stays where
    // it is) but counted.
    const uint64_t frames = total / kFmClocksPerFrame;
    const uint64_t made = std::min(frames, kFmBufferFrames - u.fm_count);
    u.fm_frames_dropped += frames - made;
    opn2::Output held;
    if (u.fm->generate_resting(made, &held)) {
        // A resting chip's one output through the low-pass: sample by
        // sample until the filter gives its last output back, that output
        // from then on.
        int16_t* dst = u.fm_buffer + u.fm_count * 2;
        const int32_t left = fm_scale(held.left), right = fm_scale(held.right);
        uint64_t i = 0;
        for (; i < made; i++) {
            if (left == u.fm_x1[0] && right == u.fm_x1[1] && lowpass_of(left, left, u.fm_y1[0]) == u.fm_y1[0] &&
                lowpass_of(right, right, u.fm_y1[1]) == u.fm_y1[1])
                break;
            dst[2 * i] = static_cast<int16_t>(fm_lowpass(left, u.fm_x1[0], u.fm_y1[0]));
            dst[2 * i + 1] = static_cast<int16_t>(fm_lowpass(right, u.fm_x1[1], u.fm_y1[1]));
        }
        for (; i < made; i++) {
            dst[2 * i] = static_cast<int16_t>(u.fm_y1[0]);
            dst[2 * i + 1] = static_cast<int16_t>(u.fm_y1[1]);
        }
        u.fm_count += made;
        return;
    }
    opn2::Output out[64];
    for (uint64_t done = 0; done < made;) {
        const uint64_t n = std::min<uint64_t>(made - done, 64);
        u.fm->generate(out, n);
        int16_t* dst = u.fm_buffer + u.fm_count * 2;
        uint64_t i = 0;
        // A steady chip (a silent one puts out its DC level) whose low-pass
        // gives its last output back: that output holds for as long as the
        // input does.
        const int32_t left = fm_scale(out[0].left), right = fm_scale(out[0].right);
        if (left == u.fm_x1[0] && right == u.fm_x1[1] && lowpass_of(left, left, u.fm_y1[0]) == u.fm_y1[0] &&
            lowpass_of(right, right, u.fm_y1[1]) == u.fm_y1[1]) {
            for (; i < n && out[i].left == out[0].left && out[i].right == out[0].right; i++) {
                dst[2 * i] = static_cast<int16_t>(u.fm_y1[0]);
                dst[2 * i + 1] = static_cast<int16_t>(u.fm_y1[1]);
            }
        }
        int32_t x1l = u.fm_x1[0], x1r = u.fm_x1[1], y1l = u.fm_y1[0], y1r = u.fm_y1[1];
        for (; i < n; i++) {
            dst[2 * i] = static_cast<int16_t>(fm_lowpass(fm_scale(out[i].left), x1l, y1l));
            dst[2 * i + 1] = static_cast<int16_t>(fm_lowpass(fm_scale(out[i].right), x1r, y1r));
        }
        u.fm_x1[0] = x1l;
        u.fm_x1[1] = x1r;
        u.fm_y1[0] = y1l;
        u.fm_y1[1] = y1r;
        u.fm_count += n;
        done += n;
    }
}

void sound_unit_fm_write(SoundChipUnit& u, uint8_t port, uint8_t value) {
    fm_lazy(u);
    if (port <= 3) u.fm->write(port, value);
}

uint64_t sound_unit_fm_read(SoundChipUnit& u, int16_t* frames, uint64_t most) {
    return read_buffer(u.fm_buffer, 2, u.fm_count, u.fm_read_index, frames, most);
}

uint64_t sound_unit_fm_avail(const SoundChipUnit& u) { return u.fm_count - u.fm_read_index; }

// FM blob: u32 L, L bytes of chip state, u32 remainder, s32 x1 left, x1
// right, y1 left, y1 right, u32 n, n stereo frames (the unread ones).
uint64_t sound_unit_fm_save(SoundChipUnit& u, uint8_t* dst, uint64_t capacity) {
    fm_lazy(u);
    // The chip's stream has a fixed size: a size query saves nothing.
    uint64_t chip = opn2::Ym2612::state_size();
    uint64_t n = u.fm_count - u.fm_read_index;
    uint64_t size = kFmBlobFixed + chip + 4 * n;
    if (!dst) return size;
    if (capacity < size) return 0;
    uint8_t* p = dst;
    put32(p, static_cast<uint32_t>(chip));
    u.fm->save_state(p + 4);
    p += 4 + chip;
    put32(p, u.fm_remainder);
    std::memcpy(p + 4, &u.fm_x1[0], 4);
    std::memcpy(p + 8, &u.fm_x1[1], 4);
    std::memcpy(p + 12, &u.fm_y1[0], 4);
    std::memcpy(p + 16, &u.fm_y1[1], 4);
    put32(p + 20, static_cast<uint32_t>(n));
    std::memcpy(p + 24, u.fm_buffer + u.fm_read_index * 2, 4 * n);
    return size;
}

namespace {

// The framing of an FM blob and its remainder; true when they fit.
bool fm_blob_frame_ok(const uint8_t* src, uint64_t size) {
    if (!src || size < 4) return false;
    uint64_t chip = get32(src);
    if (chip > kMaxChipState || size - 4 < chip + 24) return false;
    const uint8_t* p = src + 4 + chip;
    uint64_t n = get32(p + 20);
    if (n > kFmBufferFrames || size != kFmBlobFixed + chip + 4 * n) return false;
    return get32(p) < kFmClocksPerFrame;
}

}  // namespace

int sound_unit_fm_framing_ok(const uint8_t* src, uint64_t size) { return fm_blob_frame_ok(src, size) ? 1 : 0; }

int sound_unit_fm_check(const uint8_t* src, uint64_t size) {
    if (!fm_blob_frame_ok(src, size)) return 0;
    // A chip of its own takes the stream on trial: the live chips stay as
    // they are.  The chip's saved state does not depend on its variant.
    static opn2::Interface checker_iface;
    static opn2::Ym2612 checker(checker_iface);
    return checker.state_acceptable(src + 4, get32(src)) ? 1 : 0;
}

int sound_unit_fm_load(SoundChipUnit& u, const uint8_t* src, uint64_t size) {
    fm_lazy(u);
    if (!fm_blob_frame_ok(src, size)) return 0;
    uint64_t chip = get32(src);
    const uint8_t* p = src + 4 + chip;
    uint64_t n = get32(p + 20);
    uint32_t remainder = get32(p);
    // The chip checks its own stream and changes nothing when it refuses it;
    // nothing below can fail, so a refused blob leaves the unit as it was.
    if (!u.fm->restore_state(src + 4, chip)) return 0;
    u.fm_remainder = remainder;
    std::memcpy(&u.fm_x1[0], p + 4, 4);
    std::memcpy(&u.fm_x1[1], p + 8, 4);
    std::memcpy(&u.fm_y1[0], p + 12, 4);
    std::memcpy(&u.fm_y1[1], p + 16, 4);
    std::memcpy(u.fm_buffer, p + 24, 4 * n);
    u.fm_read_index = 0;
    u.fm_count = n;
    return 1;
}

void sound_unit_fm_set_ym3438(SoundChipUnit& u, int on) {
    int want = on ? 1 : 0;
    if (want == u.ym3438) return;
    u.ym3438 = want;
    u.fm.reset();
    if (u.fm_initialised) sound_unit_fm_reset(u);
}

// ---------------------------------------------------------------------------
// PSG side.

void sound_unit_psg_reset(SoundChipUnit& u) {
    PsgRegisters& r = u.psg;
    std::memset(&r, 0, sizeof r);
    for (int i = 0; i < 3; i++) {
        r.period[i] = 1;
        r.counter[i] = 1;
    }
    for (auto& a : r.atten) a = 15;
    r.noise_counter = 16;
    r.noise_shift = 0x8000;
    u.psg_count = u.psg_read_index = 0;
    u.psg_remainder = 0;
    u.psg_initialised = 1;
}

namespace {

// The PSG's output filter: the next output for input x after input x1 and
// output y1.
inline int16_t filter_of(int32_t y1, int32_t x1, int32_t x) {
    return clamp16((static_cast<int64_t>(y1) * 60504 + (static_cast<int64_t>(x) + x1) * 2517) / 65536);
}

// A down-counter that runs out after `counter` steps (at once when below 1)
// and is then reloaded with `period` (at least 1), moved on by n steps:
// how often it ran out.
inline uint64_t count_down(int32_t& counter, int32_t period, uint64_t n) {
    const uint64_t first = counter < 1 ? 1 : static_cast<uint64_t>(counter);
    if (n < first) {
        counter -= static_cast<int32_t>(n);
        return 0;
    }
    const uint64_t after = n - first;
    counter = period - static_cast<int32_t>(after % static_cast<uint64_t>(period));
    return 1 + after / static_cast<uint64_t>(period);
}

// The noise generator's shift register moved on by `shifts` steps.
inline uint16_t shift_noise(uint16_t shift, uint64_t shifts, bool white) {
    if (!white) {
        // Periodic noise feeds bit 0 back into bit 15: a rotation.
        const unsigned k = static_cast<unsigned>(shifts % 16);
        return static_cast<uint16_t>((shift >> k) | (shift << ((16 - k) & 15)));
    }
    for (uint64_t i = 0; i < shifts; i++) shift = static_cast<uint16_t>((shift >> 1) | ((shift ^ (shift >> 3)) & 1) << 15);
    return shift;
}

// n steps of the PSG (samples at 223,721 Hz) into dst: the three tone
// counters and the noise shift register, their sum through the output's
// one-pole filter.  The registers are held in locals; the attenuations
// cannot change within a run, so each tone's amplitude is signed once and
// flips with its output, and between two counters running out the sum
// stays the same.  A voice at attenuation 15 adds nothing whatever its
// output, so its counter and output (and the noise's shift register) are
// moved on over the whole run at once and it takes no part in the steps.
void psg_run(SoundChipUnit& u, int16_t* dst, uint64_t n) {
    PsgRegisters& r = u.psg;
    const int16_t* vol = u.psg_volume;
    // A counter that never runs out within one call (n is at most 8,192).
    constexpr int32_t kNever = INT32_MAX;
    int32_t counter[3], amp[3], level[3];
    uint8_t flipflop[3];
    uint16_t period[3];
    for (int i = 0; i < 3; i++) {
        counter[i] = r.counter[i];
        flipflop[i] = r.flipflop[i];
        period[i] = r.period[i] ? r.period[i] : 1;
        amp[i] = vol[r.atten[i] & 15];
        if (amp[i] == 0) {
            if (count_down(counter[i], period[i], n) & 1) flipflop[i] ^= 1;
            r.counter[i] = counter[i];
            r.flipflop[i] = flipflop[i];
            counter[i] = kNever;
        }
        level[i] = flipflop[i] ? amp[i] : -amp[i];
    }
    const int32_t noise_amp = vol[r.atten[3] & 15];
    const unsigned rate = r.noise_control & 3;
    const int32_t noise_period = rate == 3 ? period[2] : 16 << rate;
    const bool white = (r.noise_control & 4) != 0;
    int32_t noise_counter = r.noise_counter;
    uint16_t shift = r.noise_shift;
    uint8_t toggle = r.noise_toggle, noise_out = r.noise_out;
    if (noise_amp == 0) {
        // Every run-out flips the half-step toggle; the register shifts
        // each time it becomes 1.
        const uint64_t flips = count_down(noise_counter, noise_period, n);
        const uint64_t shifts = toggle ? flips / 2 : (flips + 1) / 2;
        toggle ^= static_cast<uint8_t>(flips & 1);
        if (shifts) {
            shift = shift_noise(shift, shifts, white);
            noise_out = shift & 1;
        }
        r.noise_counter = noise_counter;
        noise_counter = kNever;
    }
    int32_t x1 = r.filter_x1, y1 = r.filter_y1;
    auto filter = [&x1, &y1](int32_t x) {
        const int16_t out = filter_of(y1, x1, x);
        x1 = x;
        y1 = out;
        return out;
    };
    uint64_t k = 0;
    while (k < n) {
        // The samples before the next counter runs out: every output holds,
        // only the filter moves, until it settles (the same input and
        // output as the sample before), after which it holds too.
        const int32_t quiet = std::min({counter[0], counter[1], counter[2], noise_counter}) - 1;
        const uint64_t run = std::min<uint64_t>(static_cast<uint64_t>(quiet), n - k);
        if (run > 0) {
            const int32_t x = level[0] + level[1] + level[2] + (noise_out ? noise_amp : -noise_amp);
            for (uint64_t j = 0; j < run;) {
                // A steady input whose output the filter gives back
                // unchanged: the rest of the run is that output.
                if (x1 == x && filter_of(y1, x1, x) == y1) {
                    std::fill(dst + k + j, dst + k + run, static_cast<int16_t>(y1));
                    break;
                }
                for (const uint64_t end = std::min<uint64_t>(run, j + 16); j < end; j++) dst[k + j] = filter(x);
            }
            k += run;
            for (int i = 0; i < 3; i++) counter[i] -= static_cast<int32_t>(run);
            noise_counter -= static_cast<int32_t>(run);
            if (k == n) break;
        }
        // The sample in which one or more run out.
        int32_t x = 0;
        for (int i = 0; i < 3; i++) {
            if (--counter[i] < 1) {
                counter[i] = period[i];
                flipflop[i] ^= 1;
                level[i] = flipflop[i] ? amp[i] : -amp[i];
            }
            x += level[i];
        }
        if (--noise_counter < 1) {
            noise_counter = noise_period;
            toggle ^= 1;
            if (toggle) {
                const unsigned bit = white ? ((shift ^ (shift >> 3)) & 1) : (shift & 1);
                shift = static_cast<uint16_t>((shift >> 1) | bit << 15);
                noise_out = shift & 1;
            }
        }
        x += noise_out ? noise_amp : -noise_amp;
        dst[k++] = filter(x);
    }
    for (int i = 0; i < 3; i++) {
        if (amp[i] == 0) continue;
        r.counter[i] = counter[i];
        r.flipflop[i] = flipflop[i];
    }
    if (noise_amp != 0) r.noise_counter = noise_counter;
    r.noise_shift = shift;
    r.noise_toggle = toggle;
    r.noise_out = noise_out;
    r.filter_x1 = x1;
    r.filter_y1 = y1;
}

}  // namespace

void sound_unit_psg_clock(SoundChipUnit& u, uint32_t clocks) {
    psg_lazy(u);
    if (clocks == 0) return;
    uint64_t total = static_cast<uint64_t>(clocks) + u.psg_remainder;
    uint64_t n = total / kPsgClocksPerSample;
    u.psg_remainder = static_cast<uint32_t>(total % kPsgClocksPerSample);
    // Samples that find the buffer full are counted, not made.
    const uint64_t made = std::min(n, kPsgBufferSamples - u.psg_count);
    u.psg_samples_dropped += n - made;
    psg_run(u, u.psg_buffer + u.psg_count, made);
    u.psg_count += made;
}

int16_t psg_sample(SoundChipUnit& u) {
    int16_t out;
    psg_run(u, &out, 1);
    return out;
}

// One byte to the PSG port.  A latch byte (bit 7 set) chooses the register
// (bits 4-6: channel x 2, plus 1 for its attenuation) and writes its low
// bits; a data byte writes the latched register's high bits (or the whole
// attenuation or noise control).  Any write to the noise control restarts
// the shift register.
void sound_unit_psg_write(SoundChipUnit& u, uint8_t v) {
    psg_lazy(u);
    PsgRegisters& r = u.psg;
    unsigned ch;
    bool attenuation;
    if (v & 0x80) {
        r.latch = (v >> 4) & 7;
        ch = (v >> 5) & 3;
        attenuation = (v & 0x10) != 0;
        if (!attenuation && ch < 3) {
            r.period[ch] = static_cast<uint16_t>((r.period[ch] & 0x3F0) | (v & 15));
            return;
        }
    } else {
        ch = (r.latch >> 1) & 3;
        attenuation = (r.latch & 1) != 0;
        if (!attenuation && ch < 3) {
            r.period[ch] = static_cast<uint16_t>((r.period[ch] & 0xF) | (v & 63) << 4);
            return;
        }
    }
    if (attenuation) {
        r.atten[ch] = v & 15;
    } else {
        r.noise_control = v & 7;
        r.noise_shift = 0x8000;
    }
}

uint64_t sound_unit_psg_read(SoundChipUnit& u, int16_t* samples, uint64_t most) {
    return read_buffer(u.psg_buffer, 1, u.psg_count, u.psg_read_index, samples, most);
}

uint64_t sound_unit_psg_avail(const SoundChipUnit& u) { return u.psg_count - u.psg_read_index; }

void sound_unit_psg_clear_phase(SoundChipUnit& u) { u.psg_remainder = 0; }

// PSG blob: the 48-byte register record, u32 remainder, u32 n, n samples.
uint64_t sound_unit_psg_save(SoundChipUnit& u, uint8_t* dst, uint64_t capacity) {
    psg_lazy(u);
    uint64_t n = u.psg_count - u.psg_read_index;
    uint64_t size = kPsgBlobFixed + 2 * n;
    if (!dst) return size;
    if (capacity < size) return 0;
    std::memcpy(dst, &u.psg, sizeof u.psg);
    put32(dst + 48, u.psg_remainder);
    put32(dst + 52, static_cast<uint32_t>(n));
    std::memcpy(dst + 56, u.psg_buffer + u.psg_read_index, 2 * n);
    return size;
}

int sound_unit_psg_check(const uint8_t* src, uint64_t size) {
    if (!src || size < kPsgBlobFixed) return 0;
    uint64_t n = get32(src + 52);
    if (n > kPsgBufferSamples || size != kPsgBlobFixed + 2 * n) return 0;
    PsgRegisters r;
    std::memcpy(&r, src, sizeof r);
    uint32_t remainder = get32(src + 48);
    // Only values the PSG itself can hold.
    if (remainder >= kPsgClocksPerSample || r.noise_control > 7 || r.latch > 7 || r.noise_toggle > 1 ||
        r.noise_out > 1)
        return 0;
    // A counter below 1 is reloaded at once with a period of at most
    // 1,023, so between samples every counter lies in 1 ... 1,023.
    auto counter_ok = [](int32_t c) { return c >= 1 && c <= 0x3FF; };
    if (!counter_ok(r.noise_counter)) return 0;
    for (int i = 0; i < 3; i++)
        if (r.period[i] > 0x3FF || r.flipflop[i] > 1 || !counter_ok(r.counter[i])) return 0;
    for (auto a : r.atten)
        if (a > 15) return 0;
    return 1;
}

int sound_unit_psg_load(SoundChipUnit& u, const uint8_t* src, uint64_t size) {
    psg_lazy(u);
    if (!sound_unit_psg_check(src, size)) return 0;
    uint64_t n = get32(src + 52);
    PsgRegisters r;
    std::memcpy(&r, src, sizeof r);
    uint32_t remainder = get32(src + 48);
    u.psg = r;
    u.psg_remainder = remainder;
    std::memcpy(u.psg_buffer, src + 56, 2 * n);
    u.psg_read_index = 0;
    u.psg_count = n;
    return 1;
}

// ---------------------------------------------------------------------------
// The five units' operations.

namespace {

template <int N>
struct UnitOps {
    static SoundChipUnit& u() { return g_units[N]; }
    static void fm_reset() { sound_unit_fm_reset(u()); }
    static void fm_clock(uint32_t c) { sound_unit_fm_clock(u(), c); }
    static void fm_write(uint8_t p, uint8_t v) { sound_unit_fm_write(u(), p, v); }
    static uint64_t fm_read(int16_t* d, uint64_t m) { return sound_unit_fm_read(u(), d, m); }
    static uint64_t fm_avail() { return sound_unit_fm_avail(u()); }
    static uint64_t fm_save(uint8_t* d, uint64_t c) { return sound_unit_fm_save(u(), d, c); }
    static int fm_load(const uint8_t* s, uint64_t n) { return sound_unit_fm_load(u(), s, n); }
    static void psg_reset() { sound_unit_psg_reset(u()); }
    static void psg_clock(uint32_t c) { sound_unit_psg_clock(u(), c); }
    static void psg_write(uint8_t v) { sound_unit_psg_write(u(), v); }
    static uint64_t psg_read(int16_t* d, uint64_t m) { return sound_unit_psg_read(u(), d, m); }
    static uint64_t psg_avail() { return sound_unit_psg_avail(u()); }
    static void psg_clear_phase() { sound_unit_psg_clear_phase(u()); }
    static uint64_t psg_save(uint8_t* d, uint64_t c) { return sound_unit_psg_save(u(), d, c); }
    static int psg_load(const uint8_t* s, uint64_t n) { return sound_unit_psg_load(u(), s, n); }
    static constexpr SoundChipOps table = {fm_reset,  fm_clock,  fm_write,  fm_read,         fm_avail,
                                           fm_save,   fm_load,   psg_reset, psg_clock,       psg_write,
                                           psg_read,  psg_avail, psg_clear_phase, psg_save, psg_load};
};

}  // namespace

const SoundChipOps sound_chip_ops[4] = {UnitOps<1>::table, UnitOps<2>::table, UnitOps<3>::table,
                                        UnitOps<4>::table};

void fm_reset() { sound_unit_fm_reset(g_units[0]); }
void fm_clock(uint32_t clocks) { sound_unit_fm_clock(g_units[0], clocks); }
void fm_write(uint8_t port, uint8_t value) { sound_unit_fm_write(g_units[0], port, value); }
uint64_t fm_read(int16_t* frames, uint64_t most) { return sound_unit_fm_read(g_units[0], frames, most); }
uint64_t fm_avail() { return sound_unit_fm_avail(g_units[0]); }
uint64_t fm_save(uint8_t* dst, uint64_t capacity) { return sound_unit_fm_save(g_units[0], dst, capacity); }
int fm_load(const uint8_t* src, uint64_t size) { return sound_unit_fm_load(g_units[0], src, size); }
void psg_reset() { sound_unit_psg_reset(g_units[0]); }
void psg_clock(uint32_t clocks) { sound_unit_psg_clock(g_units[0], clocks); }
void psg_write(uint8_t value) { sound_unit_psg_write(g_units[0], value); }
uint64_t psg_read(int16_t* samples, uint64_t most) { return sound_unit_psg_read(g_units[0], samples, most); }
uint64_t psg_avail() { return sound_unit_psg_avail(g_units[0]); }
void psg_clear_phase() { sound_unit_psg_clear_phase(g_units[0]); }
uint64_t psg_save(uint8_t* dst, uint64_t capacity) { return sound_unit_psg_save(g_units[0], dst, capacity); }
int psg_load(const uint8_t* src, uint64_t size) { return sound_unit_psg_load(g_units[0], src, size); }
void fm_set_ym3438(int on) { sound_unit_fm_set_ym3438(g_units[0], on); }

void sound_units_set_ym3438(int on) {
    for (auto& u : g_units) sound_unit_fm_set_ym3438(u, on);
}

std::string sound_chip_stats_json() {
    std::string s = "{\"queue_overflow\": " + std::to_string(audio_queue_overflows()) +
                    ", \"dac_dropped\": " + std::to_string(dac_retimer_m1.dropped) + ", \"fm_dropped\": [";
    for (int i = 0; i < 5; i++) s += (i ? ", " : "") + std::to_string(g_units[i].fm_frames_dropped);
    s += "], \"psg_dropped\": [";
    for (int i = 0; i < 5; i++) s += (i ? ", " : "") + std::to_string(g_units[i].psg_samples_dropped);
    return s + "]}";
}

bool sound_chip_losses() {
    if (audio_queue_overflows() != 0 || dac_retimer_m1.dropped != 0) return true;
    for (const SoundChipUnit& u : g_units)
        if (u.fm_frames_dropped != 0 || u.psg_samples_dropped != 0) return true;
    return false;
}
