#include "oslayer/double_map.h"

#include <sys/mman.h>
#include <unistd.h>

int os_shared_memory_create(std::size_t size) {
    int fd = memfd_create("zarn2-work-ram", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void os_shared_memory_release(int fd) { close(fd); }

// One view at exactly `place`; MAP_FIXED_NOREPLACE fails when the range is
// in use.  Kernels older than 4.17 take the flag as a mere hint and may map
// elsewhere, which counts as a failure too.
static uint8_t* map_view_noreplace(int fd, std::size_t size, void* place) {
    void* p = mmap(place, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED_NOREPLACE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    if (p != place) {
        munmap(p, size);
        return nullptr;
    }
    return static_cast<uint8_t*>(p);
}

uint8_t* os_map_twice_at(int fd, std::size_t size, void* place) {
    uint8_t* first = map_view_noreplace(fd, size, place);
    if (!first) return nullptr;
    if (!map_view_noreplace(fd, size, first + size)) {
        munmap(first, size);
        return nullptr;
    }
    return first;
}

uint8_t* os_map_twice_anywhere(int fd, std::size_t size) {
    void* reserved = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    uint8_t* base = static_cast<uint8_t*>(reserved);
    // MAP_FIXED replaces our own reservation in place, view by view.
    if (mmap(base, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED ||
        mmap(base + size, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
        munmap(base, 2 * size);
        return nullptr;
    }
    return base;
}
