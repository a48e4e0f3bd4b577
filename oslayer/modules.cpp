/*
 * Finds the loaded module holding an address by walking the loader's list with dl_iterate_phdr; a
 * Search carries the address in, counts visited modules and carries the match out. The first
 * module visited is taken as the executable, whose path comes from /proc/self/exe, read once into
 * a static buffer.
 */
#include "oslayer/modules.h"

#include <climits>
#include <cstring>
#include <link.h>
#include <unistd.h>

namespace {

char self_path[PATH_MAX + 1];
bool self_path_read = false;

struct Search {
    uintptr_t address;
    int index;
    bool found;
    OsModule module;
};

// Example: PT_LOAD segments linked at 0x0 and 0x3d000 give 0; no PT_LOAD at all gives 0 too.
uintptr_t lowest_load(const dl_phdr_info* info) {
    uintptr_t low = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && ph.p_vaddr < low) low = ph.p_vaddr;
    }
    return low == UINTPTR_MAX ? 0 : low;
}

int visit(dl_phdr_info* info, size_t, void* data) {
    auto* s = static_cast<Search*>(data);
    // Counted before matching, so the first module visited gets index 0.
    int index = s->index++;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // Comparing the distance from start, rather than start + p_memsz, keeps the end from
        // wrapping.
        if (s->address >= start && s->address - start < ph.p_memsz) {
            // The loader lists the executable first.
            s->module.is_self = index == 0;
            s->module.base = info->dlpi_addr + lowest_load(info);
            s->module.path = s->module.is_self ? os_self_path() : info->dlpi_name;
            s->found = true;
            return 1;
        }
    }
    return 0;
}

int visit_first(dl_phdr_info* info, size_t, void* data) {
    *static_cast<uintptr_t*>(data) = lowest_load(info);
    return 1;
}

}  // namespace

const char* os_self_path() {
    if (!self_path_read) {
        // Reading at most PATH_MAX leaves room for the terminator; a failed read (-1) leaves "".
        ssize_t n = readlink("/proc/self/exe", self_path, PATH_MAX);
        self_path[n > 0 ? n : 0] = '\0';
        self_path_read = true;
    }
    return self_path;
}

bool os_module_of(uintptr_t address, OsModule* out) {
    Search s{address, 0, false, {}};
    dl_iterate_phdr(visit, &s);
    if (s.found && out) *out = s.module;
    return s.found;
}

uintptr_t os_self_link_base() {
    uintptr_t base = 0;
    dl_iterate_phdr(visit_first, &base);
    return base;
}
