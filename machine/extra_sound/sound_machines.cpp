#include "machine/extra_sound/sound_machines.h"

#include <emmintrin.h>

#include <cstring>
#include <memory>

#include "machine/machine_block.h"
#include "machine/machine_settings.h"
#include "machine/run_loop.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/z80/z80_run.h"
#include "runtime/arena.h"
#include "runtime/runtime_hooks.h"

SoundMachine snd_machines[kSoundMachines];
Snd2KeyonTable snd2_keyons;

namespace {

const char* const kMachineNames[kSoundMachines] = {"snd2", "snd_music", "snd_parts", "snd_parts34"};

// The driver as the cartridge keeps it; every reset copies it to $0000.
constexpr uint32_t kDriverRom = 0x1FE66C;
constexpr uint32_t kDriverBytes = 6247;

// The players-3/4 RAM ($FE0000): the mode's ready byte and the character
// bytes of players 3 and 4 ($FF: not in the game).
constexpr uint32_t kP34Ready = 0x283;
constexpr uint32_t kP34Character[2] = {0x20C, 0x234};

constexpr uint64_t kImageBytes = sizeof(SoundMachineImage);
constexpr uint64_t kCoreHostBytes = offsetof(Z80Core, tstates);  // the callbacks and bus context
constexpr uint64_t kFixedBytes = kImageBytes + 3 * 4;            // the image and three u32 counts
constexpr uint32_t kMixClocks = 895780;                          // one audio frame
constexpr uint64_t kReadFm = 8192;
constexpr uint64_t kReadPsg = 16384;

int16_t mix_fm[kReadFm * 2];
int16_t mix_psg[kReadPsg];
std::vector<TimedWrite> retimed;

void attach_core(SoundMachine& m) {
    Z80Core& z = m.image.core;
    z.mem_read = snd_z80_read;
    z.mem_write = snd_z80_write;
    z.io_read = snd_z80_port_in;
    z.io_write = snd_z80_port_out;
    z.bus_context = &m;
}

bool should_run(const SoundMachine& m) {
    const bool live = machine_session_live() != 0;
    switch (m.kind) {
        case kSnd2: return snd_p34_in_play();
        case kSndMusic:
        case kSndParts: return live && machine_settings.music_voices >= 1;
        default: return live && machine_settings.music_voices == 2 && snd_p34_in_play();
    }
}

// One video frame of an active machine, as the main machine's: the
// interrupt line held for the first line, the rest of the frame, the timers
// and their tick grid carried on.
void run_frame(SoundMachine& m) {
    SoundMachineImage& im = m.image;
    im.core.cpu_bits |= kZ80IntPending;
    snd_z80_run_until(m, im.clock + kZ80LineClocks);
    im.core.cpu_bits &= uint8_t(~kZ80IntPending);
    snd_z80_run_until(m, kZ80FrameClocks);
    if (im.clock < kZ80FrameClocks) im.clock = kZ80FrameClocks;
    snd_ym_timers_advance(m, kZ80FrameClocks);
    // As the main machine's: the grid goes on from where the timers stand.
    im.ym.tick_carry = im.ym.clock = im.ym.clock - kZ80FrameClocks;
    im.clock -= kZ80FrameClocks;
    if (m.kind == kSnd2) ++snd2_keyons.active_frames;
    ++m.analysis.frames;
}

void stop(SoundMachine& m) {
    m.image.active = 0;
    m.image.base_song = -1;
    m.pending.clear();
    snd_dac_retimer_init(&m.image.dac);
    if (machine_session_live()) {
        m.ops->fm_reset();
        m.ops->psg_reset();
    }
}

// out[i] += add[i], each sum clamped to 16 bits: eight at a time with the
// processor's saturating add, which clamps exactly so.
void add_clamped(int16_t* out, const int16_t* add, uint64_t n) {
    uint64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_adds_epi16(a, b));
    }
    for (; i < n; ++i) {
        const int32_t s = int32_t(out[i]) + int32_t(add[i]);
        out[i] = int16_t(s < -32768 ? -32768 : s > 32767 ? 32767 : s);
    }
}

void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Values of a saved image that the machine uses to index its own tables.
bool image_valid(const SoundMachineImage& im) {
    const SndMailboxParser& p = im.parser;
    if (p.pending_count > 4 && p.pending_count != 255) return false;
    for (uint8_t slot : p.pending)
        if (slot > 63) return false;
    if (p.state > 2 || p.expected > 12 || p.collected > p.expected) return false;
    if (im.bank > 0x1FF || im.base_song < -1 || im.base_song > 255 || im.current_song < -1 || im.current_song > 255)
        return false;
    // A machine that does not run is reset before it runs again: its core
    // and timers are only looked at while it is active.
    if (im.active && (z80_core_fault(im.core) || ym_timers_fault(im.ym))) return false;
    return snd_dac_retimer_ok(im.dac);
}

template <int K>
uint64_t section_save(void* dst, uint64_t capacity) {
    return snd_machine_save(snd_machines[K], static_cast<uint8_t*>(dst), capacity);
}

template <int K>
int section_load(const void* src, uint64_t size) {
    return snd_machine_load(snd_machines[K], static_cast<const uint8_t*>(src), size);
}

const StateSaveFn kSectionSave[kSoundMachines] = {section_save<0>, section_save<1>, section_save<2>, section_save<3>};
const StateLoadFn kSectionLoad[kSoundMachines] = {section_load<0>, section_load<1>, section_load<2>, section_load<3>};

}  // namespace

bool snd_is_part_song(int s) {
    return (s >= 0x28 && s <= 0x2F && s != 0x2E) || (s >= 0x49 && s <= 0x50 && s != 0x4F) || (s >= 0x65 && s <= 0x6B);
}

int snd_base_song(int s) {
    if (s == 0x25 || s == 0x27 || s == 0x48) return s;
    if (s == 0x5E || s == 0x5F) return 0x64;
    return -1;
}

bool snd_music_active() { return snd_machines[kSndMusic].image.active != 0; }

bool snd_p34_in_play() {
    if (machine_settings.players <= 2 || zn::players34_ram[kP34Ready] == 0) return false;
    for (int n = 3; n <= machine_settings.players && n <= 4; ++n)
        if (zn::players34_ram[kP34Character[n - 3]] != 0xFF) return true;
    return false;
}

namespace {

// The framing of a machine's blob: its image, the queued writes, then the
// FM and PSG parts, each behind its u32 byte count.
struct MachineBlobParts {
    const uint8_t* part[2];
    uint64_t part_size[2];
};

// With `whole_fm` false the FM part's framing is checked but not the chip's
// stream in it: a load, whose FM chip checks its own stream as it takes it
// (and refuses it changing nothing), does not read it twice.
const char* machine_blob_check(const uint8_t* src, uint64_t size, MachineBlobParts& out, bool whole_fm = true) {
    if (!src || size < kFixedBytes) return "shorter than a sound machine's image";
    const uint64_t n = get32(src + kImageBytes);
    uint64_t at = kImageBytes + 4;
    if (size - at < 8 * n) return "its queued writes run past its end";
    const uint8_t* writes = src + at;
    at += 8 * n;
    for (int i = 0; i < 2; ++i) {
        if (size - at < 4) return "its chip parts do not fill it";
        out.part_size[i] = get32(src + at);
        at += 4;
        if (size - at < out.part_size[i]) return "its chip parts do not fill it";
        out.part[i] = src + at;
        at += out.part_size[i];
    }
    if (at != size) return "its chip parts do not fill it";
    for (uint64_t i = 0; i < n; ++i)
        if (writes[8 * i + 4] > 4) return "a queued write to no chip port";
    // The image is read in an aligned copy; the copy's room is made once per
    // thread (a check runs for every snapshot a rollback or a peer offers).
    static thread_local std::unique_ptr<SoundMachineImage> image = std::make_unique<SoundMachineImage>();
    std::memcpy(static_cast<void*>(image.get()), src, kImageBytes);
    if (!image_valid(*image)) return "a machine image holding values out of range";
    if (out.part_size[0] && !(whole_fm ? sound_unit_fm_check(out.part[0], out.part_size[0])
                                       : sound_unit_fm_framing_ok(out.part[0], out.part_size[0])))
        return "an FM chip state it cannot take";
    if (out.part_size[1] && !sound_unit_psg_check(out.part[1], out.part_size[1])) return "a PSG state it cannot take";
    return nullptr;
}

template <int K>
const char* section_check(const void* src, uint64_t size) {
    MachineBlobParts parts;
    return machine_blob_check(static_cast<const uint8_t*>(src), size, parts);
}

const StateCheckFn kSectionCheck[kSoundMachines] = {section_check<0>, section_check<1>, section_check<2>,
                                                    section_check<3>};

}  // namespace

// --- Life ---------------------------------------------------------------------------------

void snd_machines_init() {
    sound_units_set_ym3438(machine_settings.fm_chip);
    for (int k = 0; k < kSoundMachines; ++k) {
        SoundMachine& m = snd_machines[k];
        m.kind = uint32_t(k);
        m.name = kMachineNames[k];
        m.ops = &sound_chip_ops[k];
        m.image.parser = SndMailboxParser{};
        m.image.current_song = -1;
        m.image.base_song = -1;
        m.image.dac = snd_dac_retimer_default();
        attach_core(m);
        m.ops->fm_reset();
        m.ops->psg_reset();
        state_register_section(m.name, kSectionSave[k], kSectionLoad[k]);
        state_register_check(m.name, kSectionCheck[k]);
    }
    snd_analysis_clear_channels(snd_analysis_m1);
    state_register_extra(&snd2_keyons, sizeof snd2_keyons);
    for (SoundMachine& m : snd_machines) state_register_extra(&m.analysis, sizeof m.analysis);
    state_register_extra(&snd_analysis_m1, sizeof snd_analysis_m1);
}

void snd_machine_reset(SoundMachine& m) {
    SoundMachineImage& im = m.image;
    z80_init(&im.core);
    im.core.pc = 0;
    im.core.sp = 0;
    im.core.int_vector_byte = 0xFF;
    attach_core(m);

    std::memset(im.ram, 0, sizeof im.ram);
    std::memcpy(im.ram, zn::rom_image + kDriverRom, kDriverBytes);

    im.bank = 0;
    im.ei_flag = 0;
    im.clock = im.access_time = im.write_time = 0;
    im.ym = SndYmTimers{};
    im.ym.ta_period = 1024;
    im.ym.tb_period = 4096;
    im.ym.control = 0x30;
    std::memset(im.ym_regs, 0, sizeof im.ym_regs);
    std::memset(im.half_addr, 0, sizeof im.half_addr);
    im.psg_latch = 0;
    std::memset(im.psg_atten, 15, sizeof im.psg_atten);
    std::memset(im.muted, 0, sizeof im.muted);

    im.active = 1;
    im.base_song = -1;
    if (machine_session_live()) {
        m.ops->fm_reset();
        m.ops->psg_reset();
    }
    m.pending.clear();
    snd_dac_retimer_init(&im.dac);
    snd_analysis_clear_channels(m.analysis);
    snd_machine_catch_up(m);
}

void snd_machines_run() {
    for (SoundMachine& m : snd_machines) {
        if (should_run(m)) {
            if (!m.image.active) snd_machine_reset(m);
            run_frame(m);
        } else if (m.image.active) {
            stop(m);
        }
    }
    if (machine_session_live()) ++snd_analysis_m1.frames;
}

// --- Sound ----------------------------------------------------------------------------------

void snd_machines_mix(int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute) {
    for (SoundMachine& m : snd_machines) snd_machine_mix(m, fm, fm_frames, psg, psg_samples, mute);
}

void snd_machine_mix(SoundMachine& m, int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute) {
    if (!m.image.active) return;
    // While "snd_parts34" plays the parts of players 3 and 4, "snd2" runs unheard.
    if (m.kind == kSnd2 && snd_machines[kSndParts34].image.active) mute = 1;
    if (machine_settings.sample_retime || machine_settings.sample_smooth) {
        retimed.clear();
        snd_dac_retime_frame(&m.image.dac, m.pending.data(), m.pending.size(), &retimed);
        m.pending.swap(retimed);
    }
    const SoundChipOps& ops = *m.ops;
    uint32_t fm_at = 0, psg_at = 0;
    size_t done = 0;
    for (; done < m.pending.size() && m.pending[done].clock <= kMixClocks; ++done) {
        const TimedWrite& w = m.pending[done];
        if (w.port == 4) {
            if (w.clock > psg_at) {
                ops.psg_clock(w.clock - psg_at);
                psg_at = w.clock;
            }
            ops.psg_write(w.value);
        } else {
            if (w.clock > fm_at) {
                ops.fm_clock(w.clock - fm_at);
                fm_at = w.clock;
            }
            ops.fm_write(w.port, w.value);
        }
    }
    m.pending.erase(m.pending.begin(), m.pending.begin() + long(done));
    for (TimedWrite& w : m.pending) w.clock = w.clock > kMixClocks ? w.clock - kMixClocks : 0;
    if (kMixClocks > fm_at) ops.fm_clock(kMixClocks - fm_at);
    if (kMixClocks > psg_at) ops.psg_clock(kMixClocks - psg_at);
    ops.psg_clear_phase();
    const uint64_t got_fm = ops.fm_read(mix_fm, kReadFm);
    const uint64_t got_psg = ops.psg_read(mix_psg, kReadPsg);
    if (mute) return;
    const uint64_t nf = got_fm < fm_frames ? got_fm : fm_frames;
    add_clamped(fm, mix_fm, 2 * nf);
    const uint64_t np = got_psg < psg_samples ? got_psg : psg_samples;
    add_clamped(psg, mix_psg, np);
}

// --- State ------------------------------------------------------------------------------------

uint64_t snd_machine_save(SoundMachine& m, uint8_t* dst, uint64_t capacity) {
    const bool live = machine_session_live() != 0;
    const uint64_t fm = live ? m.ops->fm_save(nullptr, 0) : 0;
    const uint64_t psg = live ? m.ops->psg_save(nullptr, 0) : 0;
    const uint64_t n = m.pending.size();
    if (n > UINT32_MAX || fm > UINT32_MAX || psg > UINT32_MAX) return 0;
    const uint64_t size = kFixedBytes + 8 * n + fm + psg;
    if (!dst) return size;
    if (capacity < size) return 0;
    uint8_t* p = dst;
    std::memcpy(p, &m.image, kImageBytes);
    std::memset(p, 0, kCoreHostBytes);
    p += kImageBytes;
    put32(p, uint32_t(n));
    if (n) std::memcpy(p + 4, m.pending.data(), 8 * n);
    p += 4 + 8 * n;
    put32(p, uint32_t(fm));
    if (fm && m.ops->fm_save(p + 4, fm) != fm) return 0;
    p += 4 + fm;
    put32(p, uint32_t(psg));
    if (psg && m.ops->psg_save(p + 4, psg) != psg) return 0;
    return size;
}

int snd_machine_load(SoundMachine& m, const uint8_t* src, uint64_t size) {
    // Everything is checked before anything is replaced, the unit's parts
    // included, so a refused blob leaves the machine exactly as it was (a
    // rollback relies on that).  The FM chip's stream is the one part left
    // to its own load, first: the chip checks the stream as it takes it and
    // changes nothing when it refuses it, and nothing after it can fail.
    MachineBlobParts parts;
    if (machine_blob_check(src, size, parts, false)) return 0;
    const uint64_t* part_size = parts.part_size;
    const uint8_t* const* part = parts.part;
    if (part_size[0] && !m.ops->fm_load(part[0], part_size[0])) return 0;
    // Checked above: the PSG takes it.
    if (part_size[1]) m.ops->psg_load(part[1], part_size[1]);

    // The image is taken from the blob itself, checked above.
    std::memcpy(static_cast<void*>(&m.image), src, kImageBytes);
    attach_core(m);
    const uint64_t n = get32(src + kImageBytes);
    m.pending.resize(n);
    if (n) std::memcpy(m.pending.data(), src + kImageBytes + 4, 8 * n);
    return 1;
}

void snd_digest_snd2(std::vector<uint8_t>& out) {
    const SoundMachineImage& im = snd_machines[kSnd2].image;
    out.push_back(im.active);
    if (!im.active) return;
    auto put = [&out](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto put_bytes = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const Z80Core& z = im.core;
    put_bytes(im.ram, sizeof im.ram);
    put(im.bank, 2);
    put(z.tstates, 4);
    for (uint16_t r : {z.pc, z.sp, z.ix, z.iy, z.wz}) put(r, 2);
    for (uint8_t r : {z.a, z.b, z.c, z.d, z.e, z.h, z.l, z.alt_a, z.alt_b, z.alt_c, z.alt_d, z.alt_e, z.alt_h, z.alt_l,
                      z.alt_f, z.i, z.r})
        out.push_back(r);
    out.push_back(z80_get_f(&z));
    out.push_back(z.ei_pending);
    out.push_back(z.im);
    out.push_back(z.int_vector_byte);
    // IFF1 as bit 4 ... NMI pending as bit 0.
    uint8_t bits = uint8_t(z.cpu_bits & 0xE0);
    for (int b = 0; b < 5; ++b)
        if (z.cpu_bits & (1 << b)) bits = uint8_t(bits | (1 << (4 - b)));
    out.push_back(bits);
    out.push_back(im.ei_flag);
    for (uint32_t v : {im.clock, im.access_time, im.write_time, im.ym.clock, im.ym.tick_carry, im.ym.ta_value,
                       im.ym.ta_period, uint32_t(im.ym.ta_counter), im.ym.tb_period, uint32_t(im.ym.tb_counter)})
        put(v, 4);
    out.push_back(im.ym.control);
    out.push_back(im.ym.status);
    put(im.ym.addr_latch, 2);
    put_bytes(im.ym_regs, sizeof im.ym_regs);
    put_bytes(im.half_addr, sizeof im.half_addr);
    out.push_back(im.psg_latch);
    put_bytes(im.psg_atten, sizeof im.psg_atten);
    put_bytes(im.muted, sizeof im.muted);
    put(uint16_t(im.base_song), 2);
    put(uint16_t(im.current_song), 2);
}
