/*
 * Works out the placement record that state files carry, so that a file is loaded only by a
 * process whose executable and memory layout match the one that saved it. exe_image walks the
 * loaded objects once and caches the first one's build-id hash, load address and image size.
 * state_placement_make combines that with a hash of the guard value and the addresses it is given.
 * state_placement_mismatch compares a saved record with the current one field group by field
 * group.
 */
#include "runner/state/exe_identity.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <link.h>

#include "runner/frames/run_state.h"
#include "runner/harness/sync_rows.h"

namespace {

// FNV-1a 32-bit: folds the build id, whatever its length, into 32 bits.
uint32_t fnv1a32(const uint8_t* p, size_t n) {
    // These are the FNV offset basis and prime; each byte is XORed in before the multiply, so an
    // empty input returns the basis.
    uint32_t h = 0x811c9dc5u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x01000193u;
    return h;
}

}  // namespace

// The GNU build-id note among the notes of one PT_NOTE segment.
bool build_id_hash(const uint8_t* notes, size_t size, uint32_t* out) {
    size_t at = 0;
    // The loop reads a note header while a whole one fits. Name and descriptor are each padded to
    // 4 bytes: at offset 0, namesz 4 and descsz 20 give name at 12, descriptor at 16 and the next
    // note at 36.
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) h;
        std::memcpy(&h, notes + at, sizeof h);
        // The sizes are 32-bit: rounded up in 64 bits, a size near 4 GiB
        // cannot wrap to a small one.
        size_t name_at = at + sizeof h;
        size_t desc_at = name_at + ((size_t(h.n_namesz) + 3) & ~size_t(3));
        size_t next = desc_at + ((size_t(h.n_descsz) + 3) & ~size_t(3));
        // A note whose padded parts run past the segment ends the walk with false instead of being
        // read beyond its end.
        if (next > size || desc_at > size) return false;
        // The name size 4 counts the terminating NUL, which the 4-byte compare also checks.
        if (h.n_type == NT_GNU_BUILD_ID && h.n_namesz == 4 && std::memcmp(notes + name_at, "GNU", 4) == 0) {
            *out = fnv1a32(notes + desc_at, h.n_descsz);
            return true;
        }
        at = next;
    }
    return false;
}

namespace {

int read_first_object(dl_phdr_info* info, size_t, void* data) {
    auto* image = static_cast<ExeImage*>(data);
    // The bounds start inverted so the first PT_LOAD sets both; with no PT_LOAD the image fields
    // keep their zero values.
    uint64_t low = UINT64_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD) {
            low = std::min<uint64_t>(low, ph.p_vaddr);
            high = std::max<uint64_t>(high, ph.p_vaddr + ph.p_memsz);
        } else if (ph.p_type == PT_NOTE && image->build_id_hash == 0) {
            build_id_hash(reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr), ph.p_memsz,
                          &image->build_id_hash);
        }
    }
    if (low < high) {
        image->load_address = info->dlpi_addr + low;
        image->image_size = uint32_t(high - low);
    }
    return 1;  // the loader lists the executable first
}

}  // namespace

ExeImage exe_image() {
    static ExeImage image;
    static bool read = false;
    if (!read) {
        // The flag keeps later calls from walking the objects again; they return the cached copy.
        dl_iterate_phdr(read_first_object, &image);
        read = true;
    }
    return image;
}

StatePlacement state_placement_make(uint64_t fiber_stack_low, uint64_t fiber_stack_high, uint64_t arena) {
    ExeImage image = exe_image();
    uint8_t guard[8];
    // The bytes are taken lowest first, so the hash depends only on the value, not on host byte
    // order.
    for (int i = 0; i < 8; ++i) guard[i] = uint8_t(run_guard_value >> (8 * i));
    StatePlacement p;
    p.link_stamp = image.build_id_hash;
    p.image_size = image.image_size;
    p.load_address = image.load_address;
    p.guard_hash = fnv1a64_update(kFnv64Basis, guard, sizeof guard);
    p.fiber_stack_low = fiber_stack_low;
    p.fiber_stack_high = fiber_stack_high;
    p.arena = arena;
    return p;
}

// The identity is compared first, so a different build is reported as such rather than by any
// later difference it may also show.
const char* state_placement_mismatch(const StatePlacement& saved, const StatePlacement& current) {
    if (saved.link_stamp != current.link_stamp || saved.image_size != current.image_size)
        return "another executable saved it";
    if (saved.load_address != current.load_address)
        return "the executable is loaded elsewhere (a runner copy with DYNAMICBASE cleared: zarn2check.py fixed_base)";
    if (saved.guard_hash != current.guard_hash)
        return "another /GS cookie (ZARN2_GS_COOKIE: the same in both processes)";
    if (saved.fiber_stack_low != current.fiber_stack_low || saved.fiber_stack_high != current.fiber_stack_high)
        return "the game's fiber stack is elsewhere";
    if (saved.arena != current.arena) return "the arena is elsewhere";
    return nullptr;
}
