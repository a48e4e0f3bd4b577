/*
 * Takes a census of the 8-byte words in a block of saved bytes, sorting each word that falls in
 * the address range by what it points into. scan_world_of_process gathers the loaded modules
 * through dl_iterate_phdr and the mappings from /proc/self/maps, sorted by start so that region_of
 * can binary-search them. state_scan_in then tests each word in turn against the executable image,
 * the game fiber's stack, the arena, the modules and finally the mappings. It counts each word
 * under the first match, lists a limited number, and prints a summary line. state_scan gates all
 * of this on an environment variable and builds a new world on every call.
 */
#include "runner/state/state_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <link.h>

#include "oslayer/modules.h"
#include "runtime/fiber.h"

namespace {

// add_module stops the iteration once this many modules are recorded.
constexpr size_t kMaxModules = 256;
constexpr size_t kMaxName = 260;
constexpr int kMaxListed = 24;
constexpr uint64_t kLowestAddress = 0x10000;
constexpr uint64_t kHighestAddress = 0x7FFFFFFFFFFF;
constexpr uint64_t k4GiB = 0x100000000ull;
constexpr uint64_t kArenaSpan = 0x20000;   // both work-RAM views

// Returns the part after the last slash, cut to kMaxName characters.
std::string base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    if (name.size() > kMaxName) name.resize(kMaxName);
    return name;
}

// Returning 1 stops dl_iterate_phdr and returning 0 continues. The module's extent is the span of
// its PT_LOAD segments, whose addresses are relative to dlpi_addr.
int add_module(dl_phdr_info* info, size_t, void* data) {
    auto* modules = static_cast<std::vector<ScanModule>*>(data);
    if (modules->size() >= kMaxModules) return 1;
    uint64_t low = UINT64_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        low = std::min<uint64_t>(low, ph.p_vaddr);
        high = std::max<uint64_t>(high, ph.p_vaddr + ph.p_memsz);
    }
    // A module without PT_LOAD segments leaves low at UINT64_MAX and is skipped.
    if (low >= high) return 0;
    // The loader lists the executable first, without a name.
    const char* path = modules->empty() ? os_self_path() : info->dlpi_name;
    modules->push_back({info->dlpi_addr + low, high - low, base_name(path ? path : "")});
    return 0;
}

// One line of /proc/self/maps: "start-end perms offset dev inode [path]".
bool parse_region(const char* line, ScanRegion* r) {
    // path_at starts at 0, so a line where %n is not reached gets an empty path.
    unsigned long long start, end;
    char perms[8];
    int path_at = 0;
    if (std::sscanf(line, "%llx-%llx %7s %*s %*s %*s %n", &start, &end, perms, &path_at) < 3) return false;
    std::string path = path_at > 0 ? line + path_at : "";
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    r->start = start;
    r->end = end;
    // Only the first three permission characters are compared, so any readable, writable or
    // executable mapping counts as committed.
    r->committed = std::strncmp(perms, "---", 3) != 0;
    bool shared = perms[3] == 's';
    // The kernel's special mappings count as image. Shared mappings are mapped. File-backed ones
    // are image when executable and mapped otherwise. Anonymous or bracketed ones such as [heap]
    // or [stack] are private.
    if (path == "[vdso]" || path == "[vvar]" || path == "[vsyscall]") r->kind = "image";
    else if (shared) r->kind = "mapped";
    else if (!path.empty() && path[0] != '[') r->kind = perms[2] == 'x' ? "image" : "mapped";
    else r->kind = "private";
    return true;
}

// Linear search in loader order, where the first match wins; w - base < size avoids the overflow
// of base + size.
const ScanModule* module_of(const ScanWorld& world, uint64_t w) {
    for (const ScanModule& m : world.modules)
        if (w >= m.base && w - m.base < m.size) return &m;
    return nullptr;
}

// Requires regions sorted by start. upper_bound finds the first region starting above w, and
// stepping back gives the last one starting at or below it. With regions [0x1000,0x2000) and
// [0x3000,0x4000), w = 0x2800 lands on the first region but fails w < end, so it gives null.
const ScanRegion* region_of(const ScanWorld& world, uint64_t w) {
    auto it = std::upper_bound(world.regions.begin(), world.regions.end(), w,
                               [](uint64_t a, const ScanRegion& r) { return a < r.start; });
    if (it == world.regions.begin()) return nullptr;
    --it;
    return w < it->end ? &*it : nullptr;
}

}  // namespace

ScanWorld scan_world_of_process() {
    ScanWorld world;
    dl_iterate_phdr(add_module, &world.modules);
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
        char* line = nullptr;
        size_t capacity = 0;
        ScanRegion r;
        while (getline(&line, &capacity, maps) > 0)
            if (parse_region(line, &r)) world.regions.push_back(r);
        std::free(line);
        std::fclose(maps);
    }
    // The sort is what region_of's binary search depends on.
    std::sort(world.regions.begin(), world.regions.end(),
              [](const ScanRegion& a, const ScanRegion& b) { return a.start < b.start; });
    return world;
}

void state_scan_in(const ScanWorld& world, const uint8_t* bytes, size_t count, uint64_t base,
                   const StatePlacement& placement, const char* label, bool list_low, FILE* out) {
    unsigned executable = 0, stack = 0, arena = 0, modules = 0, other_high = 0, other_low = 0;
    int listed = 0;
    // Only whole words are read: 20 bytes give offsets 0 and 8, and the last 4 bytes are ignored.
    // memcpy avoids an unaligned load.
    for (size_t offset = 0; offset + 8 <= count; offset += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + offset, 8);
        if (w < kLowestAddress || w > kHighestAddress) continue;
        // Subtracting before comparing avoids the overflow of load_address + image_size.
        if (w >= placement.load_address && w - placement.load_address < placement.image_size) {
            ++executable;
            continue;
        }
        if (w >= kGameFiberPlace && w < placement.fiber_stack_high) {
            ++stack;
            continue;
        }
        // An arena of 0 means there is none, so this test is skipped.
        if (placement.arena != 0 && w >= placement.arena && w - placement.arena < kArenaSpan) {
            ++arena;
            continue;
        }
        const char* kind;
        const char* name = "";
        if (const ScanModule* m = module_of(world, w)) {
            ++modules;
            kind = "module";
            name = m->name.c_str();
        } else {
            const ScanRegion* r = region_of(world, w);
            // Words into unmapped or no-access memory are dropped without being counted.
            if (!r || !r->committed) continue;
            kind = r->kind;
            // Only words into modules or into other mappings are listed; those below 4 GiB are
            // listed only with list_low, and at most kMaxListed lines are printed per call.
            ++(w >= k4GiB ? other_high : other_low);
        }
        if ((list_low || w >= k4GiB) && listed < kMaxListed) {
            ++listed;
            std::fprintf(out, "[state-scan] %s: word at %016llx = %016llx: %s %s\n", label,
                         (unsigned long long)(base + offset), (unsigned long long)w, kind, name);
        }
    }
    std::fprintf(out,
                 "[state-scan] %s: %zu bytes; addresses: executable %u, stack %u, arena %u, other modules %u, other "
                 "memory %u (and %u below 4 GB: ZARN2_STATE_SCAN=2 lists them)\n",
                 label, count, executable, stack, arena, modules, other_high, other_low);
}

void state_scan(const uint8_t* bytes, size_t count, uint64_t base, const StatePlacement& placement,
                const char* label) {
    const char* mode = std::getenv("ZARN2_STATE_SCAN");
    // Only the first character is tested, so "0x" switches the scan off and "2..." turns on
    // list_low.
    if (!mode || !*mode || *mode == '0') return;
    // The flush makes the report appear before anything else the process writes.
    state_scan_in(scan_world_of_process(), bytes, count, base, placement, label, *mode == '2', stderr);
    std::fflush(stderr);
}
