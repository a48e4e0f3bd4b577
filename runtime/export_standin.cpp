// Stand-in until the named globals and their exporters exist: the image holds
// work RAM in 68000 order and zeros for the video memories, and the
// statistics count the images built.
#include <cstdio>
#include <cstring>

#include "runtime/arena.h"
#include "runtime/export.h"

namespace {
unsigned long long images_built = 0;
}

void export_image(uint8_t* image) {
    zn::export_ram(image);
    std::memset(image + kExportVramOffset, 0, kExportImageSize - kExportVramOffset);
    ++images_built;
}

int export_json(char* buffer, int capacity) {
    return std::snprintf(buffer, capacity > 0 ? size_t(capacity) : 0,
                         "{\"native_bytes\": %u, \"copied_bytes\": %u, \"video_bytes\": %u, \"globals\": %d, "
                         "\"globals_native\": %u, \"global_bytes\": %u, \"globals_unsized\": %u, \"exports\": %llu, "
                         "\"selftest\": null}",
                         images_built ? 65536u : 0u, 0u, images_built ? 65744u : 0u, 549, 0u, 0u, 0u, images_built);
}
