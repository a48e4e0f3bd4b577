#include "machine/state/state_sections.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/machine_hooks.h"
#include "machine/run_loop.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "machine/z80/z80_bus.h"
#include "machine/z80/z80_run.h"
#include "runtime/arena.h"
#include "runtime/fiber.h"
#include "runtime/runtime_hooks.h"

namespace {

// The two groups of host words inside MachineBlock: the VDP's DMA-read and
// CRAM-change callbacks with their user words, then vdp_self; and the main
// Z80 core's four bus callbacks with its bus context.
constexpr size_t kVdpHostWords = offsetof(MachineBlock, vdp) + offsetof(VdpState, dma_read_cb);
constexpr size_t kZ80HostWords = offsetof(MachineBlock, z80);
constexpr size_t kHostGroupBytes = 40;
static_assert(kVdpHostWords == 66888 && offsetof(MachineBlock, vdp_self) + 8 == kVdpHostWords + kHostGroupBytes);
static_assert(kZ80HostWords == 91584 && offsetof(Z80Core, tstates) == kHostGroupBytes);
static_assert(sizeof(MachineBlock) == kMachineImageSize);

// --- "platform" ------------------------------------------------------------------

struct PlatformRange {
    void* pointer;
    uint64_t bytes;
};

// Each value with the width the section stores it with; the width is part
// of the format, so it is checked against the variable's own size.
template <uint64_t Width, typename T>
PlatformRange platform_range(T& value) {
    static_assert(sizeof(T) == Width, "a platform value's width is part of the section's format");
    return {static_cast<void*>(&value), Width};
}

const PlatformRange kPlatformRanges[] = {
    // The Z80's time base and lines.
    platform_range<4>(z80_access_time),
    platform_range<4>(z80_write_time),
    platform_range<4>(z80_clock),
    platform_range<4>(z80_state),
    platform_range<4>(z80_granted),
    platform_range<4>(z80_ei_flag),
    // The YM2612's timers and the chip mirrors.
    platform_range<4>(ym_timer_clock),
    platform_range<4>(ym_tick_carry),
    platform_range<4>(ym_ta_value),
    platform_range<4>(ym_ta_period),
    platform_range<4>(ym_ta_counter),
    platform_range<4>(ym_tb_period),
    platform_range<4>(ym_tb_counter),
    platform_range<1>(ym_control),
    platform_range<1>(ym_status),
    platform_range<2>(ym_addr_latch),
    platform_range<512>(ym_regs),
    platform_range<2>(ym_half_addr),
    platform_range<16>(psg_regs),
    platform_range<1>(psg_latch),
    // The VDP's port state.
    platform_range<1>(vdp_port.ctrl_pending),
    platform_range<2>(vdp_port.addr_high),
    platform_range<4>(vdp_port.held_ctrl),
    platform_range<4>(vdp_port.dma_length),
    platform_range<4>(vdp_port.dma_mode),
    platform_range<4>(vdp_port.fill_pending),
    platform_range<4>(vdp_port.dma_source),
    platform_range<8>(vdp_port.data_ring),
    platform_range<4>(vdp_port.data_ring_index),
    platform_range<4>(status_toggle),
    platform_range<8>(hw_reads),
    // The I/O ports and the pads' protocol.
    platform_range<16>(io_port.io_bytes),
    platform_range<2>(io_port.th_latch),
    platform_range<2>(io_port.pad_step),
    platform_range<2>(io_port.pad_timeout),
    // The 68000's status register and the run values.
    platform_range<2>(sr),
    platform_range<4>(vint_depth),
    platform_range<8>(frame_counter),
    platform_range<8>(sync_counter),
    platform_range<4>(wake_counter),
};
static_assert(sizeof kPlatformRanges / sizeof kPlatformRanges[0] == 40);

// The platform values that the hot paths use as indexes, shift counts,
// loop counts or signed counters, each with the range it can hold in a run
// (and a step when only multiples occur).  A saved value outside it is
// refused when the section is checked, so the ports need no check of their
// own.
struct PlatformLimit {
    const void* value;
    uint32_t width;
    bool is_signed;
    int64_t low, high, step;
    const char* reason;
};

template <typename T>
PlatformLimit platform_limit(const T& value, int64_t low, int64_t high, int64_t step, const char* reason) {
    static_assert(sizeof(T) <= 4);
    return {&value, sizeof(T), std::is_signed_v<T>, low, high, step, reason};
}

const PlatformLimit kPlatformLimits[] = {
    platform_limit(psg_latch, 0, 7, 1, "a PSG latch past the eight registers"),
    platform_limit(vdp_port.data_ring_index, 0, 3, 1, "a VDP data ring index past its four words"),
    platform_limit(vdp_port.dma_source, 0, 0xFFFF, 1, "a DMA source past its 16 bits"),
    platform_limit(vdp_port.dma_length, 0, 0x10000, 1, "a DMA length past 65,536 words"),
    platform_limit(io_port.pad_step[0], 0, 6, 2, "a pad 1 step other than 0, 2, 4 or 6"),
    platform_limit(io_port.pad_step[1], 0, 6, 2, "a pad 2 step other than 0, 2, 4 or 6"),
};

// The offset of a platform value in the section's bytes.
uint64_t platform_offset(const void* value) {
    uint64_t at = 0;
    for (const PlatformRange& r : kPlatformRanges) {
        const auto* p = static_cast<const uint8_t*>(r.pointer);
        const auto* v = static_cast<const uint8_t*>(value);
        if (v >= p && v < p + r.bytes) return at + uint64_t(v - p);
        at += r.bytes;
    }
    return at;  // not reached: every limited value is a platform value
}

// The YM2612 timers' saved values, as the timer model's check reads them.
struct SavedYmTimers {
    uint32_t ta_value, ta_period;
    int32_t ta_counter;
    uint32_t tb_period;
    int32_t tb_counter;
};

// A platform value of the section's bytes, host order as the range copy
// stores it; false when the section is too short for it.
template <typename T>
bool platform_value(const uint8_t* in, uint64_t bytes, const T& variable, T* out) {
    const uint64_t at = platform_offset(&variable);
    if (at + sizeof(T) > bytes) return false;
    std::memcpy(out, in + at, sizeof(T));
    return true;
}

const char* check_platform(const void* src, uint64_t bytes) {
    const auto* in = static_cast<const uint8_t*>(src);
    for (const PlatformLimit& l : kPlatformLimits) {
        uint64_t at = platform_offset(l.value);
        if (at + l.width > bytes) return "too short for its values";
        uint32_t raw = 0;  // host order, as the range copy stores it
        std::memcpy(&raw, in + at, l.width);
        uint32_t sign = uint32_t(1) << (8 * l.width - 1);
        int64_t v = l.is_signed ? int64_t(raw ^ sign) - int64_t(sign) : int64_t(raw);
        if (v < l.low || v > l.high || (v - l.low) % l.step != 0) return l.reason;
    }
    SavedYmTimers ym{};
    if (!platform_value(in, bytes, ym_ta_value, &ym.ta_value) ||
        !platform_value(in, bytes, ym_ta_period, &ym.ta_period) ||
        !platform_value(in, bytes, ym_ta_counter, &ym.ta_counter) ||
        !platform_value(in, bytes, ym_tb_period, &ym.tb_period) ||
        !platform_value(in, bytes, ym_tb_counter, &ym.tb_counter))
        return "too short for its values";
    if (const char* fault = ym_timers_fault(ym)) return fault;
    // The count of hardware reads since the last sync point ends the run
    // once it passes the limit ("stuck polling"): a run never holds more.
    uint64_t reads = 0;
    if (!platform_value(in, bytes, hw_reads, &reads)) return "too short for its values";
    if (reads > kHardwareReadLimit) return "more hardware reads since the last sync point than a run allows";
    return nullptr;
}

// --- "sound" ---------------------------------------------------------------------

struct SoundPart {
    uint64_t (*save)(uint8_t* dst, uint64_t capacity);
    int (*load)(const uint8_t* src, uint64_t size);
    int (*check)(const uint8_t* src, uint64_t size);
    const char* refusal;
};

const SoundPart kSoundParts[] = {
    {fm_save, fm_load, sound_unit_fm_check, "an FM chip state it cannot take"},
    {psg_save, psg_load, sound_unit_psg_check, "a PSG state it cannot take"},
    {audio_queue_save, audio_queue_load, audio_queue_check, "a write queue it cannot take"},
    {snd_dac_m1_save, snd_dac_m1_load, snd_dac_m1_check, "a DAC retimer state it cannot take"},
};
constexpr size_t kSoundPartCount = sizeof kSoundParts / sizeof kSoundParts[0];
constexpr uint64_t kPartHead = 4;  // each part's u32 byte count

void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t get_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

// --- "fiber" ---------------------------------------------------------------------

uint64_t machine_fiber_save(void* dst, uint64_t capacity) {
    if (!dst) return fiber_snapshot_bound(game_fiber);
    return fiber_snapshot_save(game_fiber, dst, capacity);
}

int machine_fiber_load(const void* src, uint64_t count) {
    return fiber_snapshot_load(game_fiber, src, count) == 0;
}

const char* machine_fiber_check(const void* src, uint64_t count) {
    switch (fiber_snapshot_check(game_fiber, src, count)) {
    case 0: return nullptr;
    case -1: return "the game fiber cannot take a snapshot now";
    case -2: return "not a fiber snapshot of this format";
    case -3: return "a snapshot of a fiber whose stack lies elsewhere";
    default: return "its stack copy or its context does not fit the fiber";
    }
}

// --- "machine" -------------------------------------------------------------------

uint64_t machine_block_save(void* dst, uint64_t capacity) {
    if (!dst) return kMachineImageSize;
    if (capacity < kMachineImageSize) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    std::memcpy(out, &machine, kMachineImageSize);
    std::memset(out + kVdpHostWords, 0, kHostGroupBytes);
    std::memset(out + kZ80HostWords, 0, kHostGroupBytes);
    return kMachineImageSize;
}

namespace {

// A field of a saved block, read where it lies (the image need not be aligned).
template <typename T>
T block_field(const uint8_t* image, size_t offset) {
    T value;
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

bool all_flags(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] > 1) return false;
    return true;
}

}  // namespace

const char* machine_block_check(const void* src, uint64_t count) {
    if (count != kMachineImageSize || !src) return "not the size of the machine's block";
    // The values the VDP, the Z80 bus and the Z80 core hold only in these
    // ranges (the ports mask what they store); the reserved bytes carry
    // nothing and are not looked at.
    const auto* image = static_cast<const uint8_t*>(src);
    constexpr size_t vdp = offsetof(MachineBlock, vdp);
    for (int i = 0; i < 64; ++i)
        if (block_field<uint16_t>(image, vdp + offsetof(VdpState, cram) + 2 * size_t(i)) & ~0x0EEE)
            return "a CRAM colour with bits outside $0EEE";
    for (int i = 0; i < 40; ++i)
        if (block_field<uint16_t>(image, vdp + offsetof(VdpState, vsram) + 2 * size_t(i)) & ~0x07FF)
            return "a VSRAM word with bits outside $07FF";
    if (!all_flags(image + vdp + offsetof(VdpState, sprite_carry), sizeof(VdpState::sprite_carry)))
        return "a sprite line carry other than 0 or 1";
    const uint8_t flags[3] = {image[vdp + offsetof(VdpState, dot_overflow_prev)],
                              image[vdp + offsetof(VdpState, sprite_overflow)],
                              image[vdp + offsetof(VdpState, sprite_collision)]};
    if (!all_flags(flags, 3)) return "a VDP sprite flag other than 0 or 1";
    if (image[vdp + offsetof(VdpState, code)] > 0x3F) return "a VDP command code past its six bits";
    if (block_field<uint32_t>(image, offsetof(MachineBlock, z80_bank)) > 0x1FF) return "a Z80 bank past its nine bits";
    if (!all_flags(image + offsetof(MachineBlock, z80_busreq_line), 2))
        return "a Z80 bus request or reset line other than 0 or 1";
    return z80_core_fault(block_field<Z80Core>(image, offsetof(MachineBlock, z80)));
}

int machine_block_load(const void* src, uint64_t count) {
    if (machine_block_check(src, count)) return 0;
    auto* block = reinterpret_cast<uint8_t*>(&machine);
    uint8_t vdp_words[kHostGroupBytes], z80_words[kHostGroupBytes];
    std::memcpy(vdp_words, block + kVdpHostWords, kHostGroupBytes);
    std::memcpy(z80_words, block + kZ80HostWords, kHostGroupBytes);
    std::memcpy(block, src, kMachineImageSize);
    std::memcpy(block + kVdpHostWords, vdp_words, kHostGroupBytes);
    std::memcpy(block + kZ80HostWords, z80_words, kHostGroupBytes);
    return 1;
}

// --- "sound" ---------------------------------------------------------------------

uint64_t machine_sound_save(void* dst, uint64_t capacity) {
    if (!session_live) return 0;
    uint64_t sizes[kSoundPartCount];
    uint64_t total = 0;
    for (size_t i = 0; i < kSoundPartCount; ++i) {
        sizes[i] = kSoundParts[i].save(nullptr, 0);
        if (sizes[i] > UINT32_MAX) return 0;  // the count field cannot carry it
        total += kPartHead + sizes[i];
    }
    if (!dst) return total;
    if (capacity < total) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    for (size_t i = 0; i < kSoundPartCount; ++i) {
        put_u32(out, uint32_t(sizes[i]));
        if (kSoundParts[i].save(out + kPartHead, sizes[i]) != sizes[i]) return 0;
        out += kPartHead + sizes[i];
    }
    return total;
}

namespace {

// The four parts' byte counts, checked whole: false for a section that is
// cut short or too long.
bool sound_framing(const uint8_t* in, uint64_t count, uint64_t (&sizes)[kSoundPartCount]) {
    if (!in) return false;
    uint64_t at = 0;
    for (size_t i = 0; i < kSoundPartCount; ++i) {
        if (count - at < kPartHead) return false;
        sizes[i] = get_u32(in + at);
        at += kPartHead;
        if (count - at < sizes[i]) return false;
        at += sizes[i];
    }
    return at == count;
}

}  // namespace

const char* machine_sound_check(const void* src, uint64_t count) {
    if (!session_live) return count == 0 ? nullptr : "sound state saved in a live session, loaded outside one";
    const auto* in = static_cast<const uint8_t*>(src);
    uint64_t sizes[kSoundPartCount];
    if (!sound_framing(in, count, sizes)) return "its four parts do not fill it";
    uint64_t at = 0;
    for (size_t i = 0; i < kSoundPartCount; ++i) {
        if (!kSoundParts[i].check(in + at + kPartHead, sizes[i])) return kSoundParts[i].refusal;
        at += kPartHead + sizes[i];
    }
    return nullptr;
}

int machine_sound_load(const void* src, uint64_t count) {
    if (!session_live) return count == 0;
    // Every part is checked before any is loaded, so a section that does
    // not fit changes nothing.
    if (machine_sound_check(src, count)) return 0;
    const auto* in = static_cast<const uint8_t*>(src);
    uint64_t sizes[kSoundPartCount];
    sound_framing(in, count, sizes);
    uint64_t at = 0;
    for (size_t i = 0; i < kSoundPartCount; ++i) {
        if (!kSoundParts[i].load(in + at + kPartHead, sizes[i])) return 0;
        at += kPartHead + sizes[i];
    }
    return 1;
}

// --- Registration ----------------------------------------------------------------

void machine_register_state() {
    state_register_section("fiber", machine_fiber_save, machine_fiber_load);
    state_register_check("fiber", machine_fiber_check);
    zn::register_arena();
    state_register_section("machine", machine_block_save, machine_block_load);
    state_register_check("machine", machine_block_check);
    for (const PlatformRange& r : kPlatformRanges) state_register_range("platform", r.pointer, r.bytes);
    state_register_check("platform", check_platform);
    if (machine_hooks.view_register_state) machine_hooks.view_register_state();
    state_register_section("sound", machine_sound_save, machine_sound_load);
    state_register_check("sound", machine_sound_check);
    state_register_extra(&frame_tick_waits, sizeof frame_tick_waits);
    state_register_load_hook(machine_palette_rebuild);
}
