// Stand-in until the named globals and their exporters exist: the image holds
// work RAM in 68000 order and the VDP's memories; no global is written over
// the RAM, and the statistics count the images built.
#include <cstdio>
#include <cstring>

#include "machine/machine_block.h"
#include "runtime/arena.h"
#include "runtime/export.h"

namespace {

unsigned long long images_built = 0;

void put_words(uint8_t* dst, const uint16_t* words, int count, uint16_t mask) {
    for (int i = 0; i < count; ++i) {
        uint16_t w = words[i] & mask;
        dst[2 * i] = uint8_t(w >> 8);
        dst[2 * i + 1] = uint8_t(w);
    }
}

}  // namespace

void export_image(uint8_t* image) {
    zn::export_ram(image);
    std::memcpy(image + kExportVramOffset, machine.vdp.vram, sizeof machine.vdp.vram);
    put_words(image + kExportCramOffset, machine.vdp.cram, 64, 0x0EEE);
    put_words(image + kExportVsramOffset, machine.vdp.vsram, 40, 0x07FF);
    ++images_built;
}

int export_json(char* buffer, int capacity) {
    return std::snprintf(buffer, capacity > 0 ? size_t(capacity) : 0,
                         "{\"native_bytes\": %u, \"copied_bytes\": %u, \"video_bytes\": %u, \"globals\": %d, "
                         "\"globals_native\": %u, \"global_bytes\": %u, \"globals_unsized\": %u, \"exports\": %llu, "
                         "\"selftest\": null}",
                         images_built ? 65536u : 0u, 0u, images_built ? 65744u : 0u, 549, 0u, 0u, 0u, images_built);
}
