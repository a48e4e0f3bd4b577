/*
 * Builds the digest's byte image in one vector that is reused from call to call, appending three
 * parts in a fixed order (work RAM, VDP, the rest) and recording where the first two end, so each
 * part hash is taken over a slice of the same image. machine_digest is the only builder: it clears
 * the image, appends the parts, writes a dump for a listed frame, then hashes each part and the
 * whole image. machine_digest_parts and digest_image_data only read what the last machine_digest
 * left, so before the first call they give zero hashes and an empty image. Blanking goes through
 * machine_clear_volatile, which places the VRAM areas from the live VDP registers.
 */
#include "machine/state/digest.h"

#include <bit>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/bus.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_block.h"
#include "machine/machine_hooks.h"
#include "machine/machine_settings.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "runtime/arena.h"

static_assert(std::endian::native == std::endian::little, "the digest hashes little-endian words");

namespace {

// Offsets within work RAM, both ends inclusive: values the game keeps that
// differ between seats without changing the game.
struct Range {
    uint32_t first, last;
};
// Each range is cleared with last - first + 1 bytes, so last must not be below first; the first
// two adjoin and together cover $E21A-$E4AD.
constexpr Range kVolatile[] = {{0xE21A, 0xE225}, {0xE226, 0xE4AD}, {0xC732, 0xC733},
                               {0xC736, 0xC737}, {0xC620, 0xC627}, {0xE98E, 0xE99B}};

// Offsets within the players-3/4 RAM, both ends inclusive, blanked in the
// digest: the sprite index and last-sprite words of both extra players'
// contexts, their two sprite lists and the 160-entry sprite table.
constexpr Range kPlayers34Volatile[] = {
    {0x021E, 0x0225}, {0x0246, 0x024D}, {0x0400, 0x068F}, {0x0700, 0x098F}, {0x1000, 0x150F}};

// Only this many bytes from the sprite table's base are blanked, wrapping at 64 KB like the name
// tables.
constexpr size_t kSpriteTableBytes = 640;

// A plane's size in cells from a field of register 16.
uint32_t plane_cells(uint32_t code) { return code == 1 ? 64 : code == 3 ? 128 : 32; }

// VRAM addresses wrap at 64 KB: an area that runs past the end goes on at 0.
void zero_vram(uint8_t* vram, uint32_t address, uint32_t bytes) {
    address &= 0xFFFF;
    bytes = bytes < 0x10000 ? bytes : 0x10000;
    // Example: address $FF00 and $1000 bytes give first = $100 (cleared at $FF00-$FFFF) and $F00
    // more cleared from 0; the 64 KB cap keeps the second memset inside VRAM.
    uint32_t first = bytes < 0x10000 - address ? bytes : 0x10000 - address;
    std::memset(vram + address, 0, first);
    std::memset(vram, 0, bytes - first);
}

// The image, its storage reused from call to call.
std::vector<uint8_t> image;
// Ends of the RAM and VDP parts in the last image, used by the part hashes, the dump message and
// digest_image_data.
size_t ram_end = 0, vdp_end = 0;
// Zero until the first machine_digest.
uint64_t part_hashes[3] = {};

// Writes only the low `bytes` bytes, least significant first, so a wider value is cut to that
// width.
void put(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) image.push_back(uint8_t(value >> (8 * i)));
}

void put_bytes(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    image.insert(image.end(), p, p + length);
}

// Appends n bytes and returns where they start.
uint8_t* grow(size_t n) {
    // The returned pointer stays valid only until the next append, because a resize may move the
    // storage; callers fill it first.
    size_t at = image.size();
    image.resize(at + n);
    return image.data() + at;
}

void append_ram_part() {
    // export_ram writes straight into the grown space, and the volatile ranges are then zeroed in
    // the image only, not in the machine.
    uint8_t* ram = grow(zn::kRamSize);
    zn::export_ram(ram);
    machine_clear_volatile(ram, nullptr);
}

void append_vdp_part() {
    const VdpState& vdp = machine.vdp;
    size_t vram_at = image.size();
    put_bytes(vdp.vram, sizeof vdp.vram);
    // The blanking reads the registers of the live VDP, which the copy has.
    machine_clear_volatile(nullptr, image.data() + vram_at);
    // Bits outside $0EEE (CRAM) and $07FF (VSRAM) never reach the digest; each word goes low byte
    // first.
    for (uint16_t word : vdp.cram) put(word & 0x0EEE, 2);
    for (uint16_t word : vdp.vsram) put(word & 0x07FF, 2);
    put_bytes(vdp.regs, sizeof vdp.regs);
    put(vdp.code, 1);
    put(vdp_port.ctrl_pending, 1);
    put(vdp_port.addr_high, 2);
    put(vdp_port.dma_length, 4);
    put(uint32_t(vdp_port.dma_mode), 1);
    put(uint32_t(vdp_port.fill_pending), 1);
    put(vdp_port.dma_source, 4);
    put(uint32_t(status_toggle), 1);
}

void append_z80_core(const Z80Core& z) {
    put(z.tstates, 4);
    for (uint16_t r : {z.pc, z.sp, z.ix, z.iy, z.wz}) put(r, 2);
    for (uint8_t r : {z.a, z.b, z.c, z.d, z.e, z.h, z.l, z.alt_a, z.alt_b, z.alt_c, z.alt_d, z.alt_e, z.alt_h,
                      z.alt_l, z.alt_f, z.i, z.r})
        put(r, 1);
    put(z80_get_f(&z), 1);
    put(z.ei_pending, 1);
    put(z.im, 1);
    put(z.int_vector_byte, 1);
    // The interrupt state as one byte, IFF1 highest: IFF1 << 4 | IFF2 << 3 |
    // halted << 2 | INT pending << 1 | NMI pending.
    uint8_t bits = z.cpu_bits;
    // Example: IFF1 and IFF2 set, not halted, nothing pending gives $18.
    put(uint32_t((bits & kZ80Iff1) ? 0x10 : 0) | ((bits & kZ80Iff2) ? 0x08 : 0) | ((bits & kZ80Halted) ? 0x04 : 0) |
            ((bits & kZ80IntPending) ? 0x02 : 0) | ((bits & kZ80NmiPending) ? 0x01 : 0),
        1);
}

void append_rest_part() {
    put_bytes(machine.z80_ram, sizeof machine.z80_ram);
    put(machine.z80_bank, 4);
    put(machine.z80_busreq_line, 1);
    put(machine.z80_reset_line, 1);
    append_z80_core(machine.z80);

    put(z80_ei_flag, 1);
    put(z80_access_time, 4);
    put(z80_write_time, 4);
    put(z80_clock, 4);
    put(z80_state, 1);
    put(z80_granted, 1);
    put(ym_timer_clock, 4);
    put(ym_tick_carry, 4);
    put(ym_ta_value, 4);
    put(ym_ta_period, 4);
    put(uint32_t(ym_ta_counter), 4);
    put(ym_tb_period, 4);
    put(uint32_t(ym_tb_counter), 4);
    put(ym_control, 1);
    put(ym_status, 1);
    put(ym_addr_latch, 2);
    put_bytes(ym_regs, sizeof ym_regs);
    put_bytes(ym_half_addr, sizeof ym_half_addr);
    for (uint16_t word : psg_regs) put(word, 2);
    put(psg_latch, 1);

    put_bytes(io_port.io_bytes, sizeof io_port.io_bytes);
    put_bytes(io_port.th_latch, sizeof io_port.th_latch);
    put_bytes(io_port.pad_step, sizeof io_port.pad_step);
    put_bytes(io_port.pad_timeout, sizeof io_port.pad_timeout);
    put(machine.pad_word[0], 2);
    put(machine.pad_word[1], 2);
    put(sr, 2);
    put(frame_counter, 8);

    // The view's bytes are appended only when the hook is set, so seats must agree on it for the
    // images to line up.
    if (machine_hooks.view_digest_append) machine_hooks.view_digest_append(image);
    if (machine_settings.players > 2) {
        uint8_t* p34 = grow(zn::kPlayers34SavedSize);
        std::memcpy(p34, zn::players34_ram, zn::kPlayers34SavedSize);
        // The blanking works on the copy in the image, so the players-3/4 RAM itself is untouched.
        for (const Range& r : kPlayers34Volatile) std::memset(p34 + r.first, 0, r.last - r.first + 1);
        snd_digest_snd2(image);
    }
}

// ZARN2_DIGEST_DUMP with ZARN2_DUMP_DIR, each read once; the dumps of a
// branch run go to the branch's own folder.
struct DigestDumps {
    bool read = false;
    std::vector<uint64_t> frames;
};
DigestDumps dumps;

void dump_image() {
    // The variables are read on the first call only; unless both are set, the frame list stays
    // empty and nothing is ever dumped.
    if (!dumps.read) {
        dumps.read = true;
        const char* list = std::getenv("ZARN2_DIGEST_DUMP");
        const char* folder = std::getenv("ZARN2_DUMP_DIR");
        if (list && folder) {
            uint64_t frame;
            while (number_list_next(&list, &frame)) dumps.frames.push_back(frame);
        }
    }
    for (uint64_t frame : dumps.frames) {
        if (frame != frame_counter) continue;
        // The file goes to the folder the hook gives, not to the variable's folder; without either
        // hook nothing is written.
        const char* folder = machine_hooks.dump_dir ? machine_hooks.dump_dir() : nullptr;
        if (!folder || !machine_hooks.write_file) return;
        char name[32];
        // Example: frame 42 gives "/d000042.bin".
        std::snprintf(name, sizeof name, "/d%06llu.bin", (unsigned long long)frame);
        machine_hooks.write_file(folder + std::string(name), image.data(), image.size());
        std::fprintf(stderr, "[digest] frame %llu: ram 0..%zu, vdp ..%zu, rest ..%zu\n", (unsigned long long)frame,
                     ram_end, vdp_end, image.size());
    }
}

}  // namespace

void machine_clear_volatile(uint8_t* ram, uint8_t* vram) {
    if (ram)
        for (const Range& r : kVolatile) std::memset(ram + r.first, 0, r.last - r.first + 1);
    if (!vram) return;
    const uint8_t* regs = machine.vdp.regs;
    // Example: regs[16] = $11 gives 64 x 64 cells x 2 bytes = 8,192 bytes; code 2 falls through to
    // 32 cells.
    uint32_t plane_bytes = plane_cells(regs[16] & 3) * plane_cells((regs[16] >> 4) & 3) * 2;
    // Example: register 2 = $30 puts plane A at $C000.
    zero_vram(vram, uint32_t(regs[2] & 0x38) << 10, plane_bytes);  // plane A's name table
    zero_vram(vram, uint32_t(regs[4] & 7) << 13, plane_bytes);     // plane B's
    // The whole register counts here: register 5 = $78 puts the sprite table at $F000.
    zero_vram(vram, uint32_t(regs[5]) * 0x200, kSpriteTableBytes);  // the sprite table
}

// An empty input returns the seed; the h >> 29 mixing follows whole words only, not the tail
// bytes.
uint64_t digest_hash(const uint8_t* data, size_t length) {
    uint64_t h = 0xCBF29CE484222325ull;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);  // little-endian host
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < length; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

uint64_t machine_digest() {
    image.clear();
    append_ram_part();
    ram_end = image.size();
    append_vdp_part();
    vdp_end = image.size();
    append_rest_part();
    // The dump is written before hashing, from the same bytes the hashes cover.
    dump_image();

    const uint8_t* p = image.data();
    part_hashes[0] = digest_hash(p, ram_end);
    part_hashes[1] = digest_hash(p + ram_end, vdp_end - ram_end);
    part_hashes[2] = digest_hash(p + vdp_end, image.size() - vdp_end);
    // The whole-image hash is computed afresh, not combined from the three part hashes.
    return digest_hash(p, image.size());
}

void machine_digest_parts(uint64_t out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = part_hashes[i];
}

const uint8_t* digest_image_data(size_t* size, size_t* ram, size_t* vdp) {
    *size = image.size();
    *ram = ram_end;
    *vdp = vdp_end;
    return image.data();
}

// Example: "1,,2" yields 1 and leaves the cursor at ",2", where the next call stops because ',' is
// neither blank nor digit; an empty string or a leading sign yields nothing.
bool number_list_next(const char** cursor, uint64_t* value) {
    const char* p = *cursor;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p < '0' || *p > '9') return false;
    uint64_t n = 0;
    while (*p >= '0' && *p <= '9') n = n * 10 + uint64_t(*p++ - '0');
    if (*p) ++p;  // the separator
    *cursor = p;
    *value = n;
    return true;
}
