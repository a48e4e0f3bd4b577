#include "runtime/arena.h"

#include <cstdio>
#include <cstring>

#include "oslayer/double_map.h"
#include "runtime/cpu_context.h"
#include "runtime/fatal.h"
#include "runtime/runtime_hooks.h"

namespace zn {

uint8_t rom_image[kRomSize];
uint8_t players34_ram[kPlayers34Size];
uint8_t cell_map[kRamSize];
uint8_t* ram_base = nullptr;

CpuContext cpu;

uint64_t slow_loads = 0;
uint64_t slow_stores = 0;
static uint64_t kept_slow_loads = 0;
static uint64_t kept_slow_stores = 0;

// ---------------------------------------------------------------------------
// Mapping and registration

void map_arena() {
    // One attempt at the fixed place, then up to 63 places the system offers.
    constexpr int kAttempts = 64;
    int fd = os_shared_memory_create(kRamSize);
    uint8_t* base = nullptr;
    if (fd >= 0) {
        base = os_map_twice_at(fd, kRamSize, reinterpret_cast<void*>(kArenaPlace));
        if (!base) {
            std::fprintf(stderr, "[native] the arena's place %p is taken: mapped anywhere\n",
                         reinterpret_cast<void*>(kArenaPlace));
            std::fflush(stderr);
            for (int attempt = 2; attempt <= kAttempts && !base; ++attempt)
                base = os_map_twice_anywhere(fd, kRamSize);
        }
    }
    // The views keep the object alive; the descriptor is no longer needed.
    if (fd >= 0) os_shared_memory_release(fd);
    if (!base) native_fatal("cannot map the game-memory arena twice");
    ram_base = base;
    std::memset(ram_base, 0, kRamSize);
    // The 68000 reset vector's first long is the initial stack pointer.
    cpu.a7 = static_cast<uint32_t>(rom_image[0]) << 24 | static_cast<uint32_t>(rom_image[1]) << 16 |
             static_cast<uint32_t>(rom_image[2]) << 8 | rom_image[3];
}

namespace {

using Bytes16 = uint8_t __attribute__((vector_size(16)));

Bytes16 load16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}

bool all_set(Bytes16 v) {
    uint64_t halves[2];
    std::memcpy(halves, &v, 16);
    return (halves[0] & halves[1]) == ~uint64_t{0};
}

// The map read as a whole, 16 tags at a time: each tag only has to agree
// with the one before it.  After a tag that leaves its cell open (the
// first of two, or one of the first three of four) comes its successor;
// after any other (0, or a cell's last tag) comes 0 or the first tag of a
// new cell of 2 or 4.  The map's last tag closes its cell.  With a
// well-formed `reference` (or null), a run of tags equal to the
// reference's, the tag before included, agrees as the reference's does and
// is not looked at again.
bool cell_map_well_formed(const uint8_t* map, const uint8_t* reference) {
    // The same map as the reference's is well formed as it is.
    if (reference && std::memcmp(map, reference, kRamSize) == 0) return true;
    const Bytes16 zero = {}, ones = zero - 1;
    Bytes16 good = ones;
    auto check = [&](Bytes16 previous, Bytes16 tag) __attribute__((always_inline)) {
        const Bytes16 open = (Bytes16)(previous == zero + 0x20) | (Bytes16)(previous == zero + 0x40) |
                             (Bytes16)(previous == zero + 0x41) | (Bytes16)(previous == zero + 0x42);
        const Bytes16 follows = (Bytes16)(tag == previous + 1);
        const Bytes16 starts =
            (Bytes16)((tag & (zero + 0x9F)) == zero) & ~(Bytes16)(tag == zero + 0x60);  // 0, $20 or $40
        good &= (open & follows) | (~open & starts);
    };
    // The first 16 tags, the one before the first taken as 0.
    uint8_t first_previous[16] = {0};
    std::memcpy(first_previous + 1, map, 15);
    check(load16(first_previous), load16(map));
    for (uint32_t o = 16; o < 64; o += 16) check(load16(map + o - 1), load16(map + o));
    // Then 64 tags at a time: a block equal to the reference's, after one
    // that was too, is passed over whole.
    auto same64 = [&](uint32_t o) __attribute__((always_inline)) {
        if (!reference) return false;
        const Bytes16 equal = (Bytes16)(load16(map + o) == load16(reference + o)) &
                              (Bytes16)(load16(map + o + 16) == load16(reference + o + 16)) &
                              (Bytes16)(load16(map + o + 32) == load16(reference + o + 32)) &
                              (Bytes16)(load16(map + o + 48) == load16(reference + o + 48));
        return all_set(equal);
    };
    bool previous_same = same64(0);
    for (uint32_t o = 64; o < kRamSize; o += 64) {
        const bool same = same64(o);
        if (!(same && previous_same)) {
            check(load16(map + o - 1), load16(map + o));
            check(load16(map + o + 15), load16(map + o + 16));
            check(load16(map + o + 31), load16(map + o + 32));
            check(load16(map + o + 47), load16(map + o + 48));
        }
        previous_same = same;
    }
    const uint8_t last = map[kRamSize - 1];
    const bool open_at_end = last == 0x20 || last == 0x40 || last == 0x41 || last == 0x42;
    return all_set(good) && !open_at_end;
}

// Why a cell map is not well formed: a faulty one is walked cell by cell
// to name what is wrong.
const char* cell_map_walk(const uint8_t* map) {
    uint32_t o = 0;
    while (o < kRamSize) {
        uint8_t tag = map[o];
        if (tag == 0) {
            ++o;
            continue;
        }
        uint32_t w = tag >> 4;
        if ((w != 2 && w != 4) || (tag & 15u) != 0) return "a cell map entry that starts no cell of 2 or 4 bytes";
        if (o + w > kRamSize) return "a cell map entry that runs past the end of work RAM";
        for (uint32_t k = 1; k < w; ++k)
            if (map[o + k] != ((w << 4) | k)) return "a cell map entry that breaks off inside its cell";
        o += w;
    }
    return nullptr;
}

// The "arena" section is work RAM, then its cell map, then the registers.
// The live cell map is well formed (the accessors keep it so), so a saved
// one is only looked at where it differs from it: a snapshot of a few
// frames ago differs in a few places at most.
const char* check_arena(const void* src, uint64_t bytes) {
    if (bytes < 2 * uint64_t(kRamSize)) return "too short for work RAM and its cell map";
    const uint8_t* map = static_cast<const uint8_t*>(src) + kRamSize;
    return cell_map_well_formed(map, cell_map) ? nullptr : cell_map_walk(map);
}

}  // namespace

const char* cell_map_fault(const uint8_t* map) {
    return cell_map_well_formed(map, nullptr) ? nullptr : cell_map_walk(map);
}

void register_arena() {
    state_register_range("arena", ram_base, kRamSize);
    state_register_range("arena", cell_map, kRamSize);
    state_register_range("arena", &cpu.a7, sizeof cpu.a7);
    state_register_range("arena", &cpu.d0, sizeof cpu.d0);
    // The current-routine word travels with the snapshot too: a restored
    // fiber resumes inside the routine that was running when it was saved,
    // and zn::fn_value must see that routine, not whichever ran last before
    // the restore.
    state_register_range("arena", &cpu.routine, sizeof cpu.routine);
    state_register_check("arena", check_arena);
    state_register_range("players34", players34_ram, kPlayers34SavedSize);
}

// ---------------------------------------------------------------------------
// The cell map's slow path

uint8_t peek8(uint32_t offset) {
    uint32_t o = offset & 0xFFFF;
    uint8_t tag = cell_map[o];
    if (tag == 0) return ram_base[o];
    uint32_t i = tag & 15u, w = tag >> 4;
    return ram_base[(o + w - 1 - 2 * i) & 0xFFFF];
}

uint8_t* export_ram(uint8_t* dst) {
    for (uint32_t o = 0; o < kRamSize; ++o) dst[o] = peek8(o);
    return dst + kRamSize;
}

uint32_t slow_load(uint32_t offset, int bytes) {
    ++slow_loads;
    if (offset + static_cast<uint32_t>(bytes) > kRamSize)
        native_fatal("a %d-byte read at $FF%04X runs off work RAM", bytes, offset);
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | peek8(offset + static_cast<uint32_t>(i));
    return v;
}

void split_cell(uint32_t offset) {
    uint32_t o = offset & 0xFFFF;
    uint8_t tag = cell_map[o];
    uint32_t w = tag >> 4;
    if (w == 0) return;
    uint32_t start = o - (tag & 15u);
    uint8_t bytes[4];
    for (uint32_t k = 0; k < w; ++k) bytes[k] = peek8(start + k);
    for (uint32_t k = 0; k < w; ++k) {
        ram_base[start + k] = bytes[k];
        cell_map[start + k] = 0;
    }
}

int slow_store(uint32_t offset, int bytes, uint32_t value) {
    ++slow_stores;
    if (offset + static_cast<uint32_t>(bytes) > kRamSize)
        native_fatal("a %d-byte write at $FF%04X runs off work RAM", bytes, offset);
    split_cell(offset);
    if (bytes == 1) {
        ram_base[offset] = static_cast<uint8_t>(value);
        cell_map[offset] = 0;
        return 1;
    }
    // A cell lying wholly inside the written range is simply overwritten.
    split_cell(offset + static_cast<uint32_t>(bytes) - 1);
    for (int i = 0; i < bytes; ++i) {
        ram_base[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        cell_map[offset + i] = static_cast<uint8_t>(bytes << 4 | i);
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// Counters

int memory_json(char* buffer, int capacity) {
    uint32_t host_order = 0;
    for (uint32_t o = 0; o < kRamSize; ++o) host_order += cell_map[o] != 0;
    return std::snprintf(buffer, capacity > 0 ? static_cast<size_t>(capacity) : 0,
                         "{\"host_order_bytes\": %u, \"byte_bytes\": %u, \"slow_loads\": %llu, "
                         "\"slow_stores\": %llu}",
                         host_order, kRamSize - host_order, static_cast<unsigned long long>(slow_loads),
                         static_cast<unsigned long long>(slow_stores));
}

void keep_slow_counters(int flag) {
    if (flag) {
        kept_slow_loads = slow_loads;
        kept_slow_stores = slow_stores;
    } else {
        slow_loads = kept_slow_loads;
        slow_stores = kept_slow_stores;
    }
}

void save_slow_counters(uint64_t* block, int flag) {
    if (flag) {
        block[0] = slow_loads;
        block[1] = slow_stores;
    } else {
        slow_loads = block[0];
        slow_stores = block[1];
    }
}

}  // namespace zn
