/*
 * Fills an export image: work RAM from zn::export_ram, then each named global's exporter writes
 * into the same image, then VRAM, CRAM and VSRAM at their fixed offsets, and finally an optional
 * self-test byte is zeroed. The self-test choice and the table's coverage counts are worked out on
 * first use and kept for the process, so the environment variable is read once. Each export also
 * refreshes the statistics that export_json formats and that export_keep_stats and
 * export_save_stats copy out and back.
 */
#include "machine/state/export_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/machine_block.h"
#include "runtime/arena.h"
#include "runtime/fatal.h"
#include "runtime/named_globals.h"

ExportStats export_stats;

namespace {

// Set from export_stats by export_keep_stats(1) and copied back by export_keep_stats(0).
ExportStats kept_stats;

// The work-RAM bytes covered by at least one variable, and the sum of the
// flags.  The table is constant, so both are counted once.
struct Coverage {
    uint32_t bytes;
    uint32_t flags;
};

Coverage table_coverage() {
    static const Coverage coverage = [] {
        // Static, so it starts zeroed; overlapping variables mark the same bytes and are counted
        // once by the sum below.
        static uint8_t marked[zn::kRamSize];
        Coverage c{0, 0};
        for (const NamedGlobal& g : named_globals) {
            uint32_t from = g.address & 0xFFFF;
            // A variable that runs past the end of work RAM counts only its bytes up to kRamSize.
            uint32_t to = from + g.size < zn::kRamSize ? from + g.size : zn::kRamSize;
            std::memset(marked + from, 1, to - from);
            c.flags += g.flag;
        }
        for (uint8_t m : marked) c.bytes += m;
        return c;
    }();
    return coverage;
}

// The self-test variable, chosen once per process; null for none.
const NamedGlobal* selftest_global() {
    static bool decided = false;
    static const NamedGlobal* chosen = nullptr;
    // decided is set before the variable is read, so every later call returns the first answer.
    if (decided) return chosen;
    decided = true;
    const char* value = std::getenv("ZARN2_EXPORT_SELFTEST");
    // Unset, empty or "0" means no self-test; "1" picks g_TextWinTop; any other value is a
    // global's name, and an unknown name is fatal.
    if (!value || !*value || std::strcmp(value, "0") == 0) return nullptr;
    const char* name = std::strcmp(value, "1") == 0 ? "g_TextWinTop" : value;
    chosen = named_global_find(name);
    if (!chosen) native_fatal("ZARN2_EXPORT_SELFTEST=%s: no such global in zarn2_globals.h", value);
    std::fprintf(stderr, "[export] SELF-TEST: the image's byte $%06X (last of %s) is zeroed at every sync point\n",
                 chosen->address + chosen->size - 1, chosen->name);
    return chosen;
}

}  // namespace

// Words are stored high byte first, unlike the digest; example: $0ABC with mask $0EEE becomes
// bytes $0A, $AC.
void export_put_words(uint8_t* dst, const uint16_t* words, int count, uint16_t mask) {
    for (int i = 0; i < count; ++i) {
        uint16_t w = words[i] & mask;
        dst[2 * i] = static_cast<uint8_t>(w >> 8);
        dst[2 * i + 1] = static_cast<uint8_t>(w);
    }
}

void export_image(uint8_t* image) {
    const NamedGlobal* selftest = selftest_global();
    zn::export_ram(image);
    // The exporters run after the raw copy, so any byte one writes replaces what export_ram put
    // there.
    for (const NamedGlobal& g : named_globals) g.exporter(image);
    Coverage coverage = table_coverage();

    const VdpState& vdp = machine.vdp;
    std::memcpy(image + kExportVramOffset, vdp.vram, sizeof vdp.vram);
    export_put_words(image + kExportCramOffset, vdp.cram, 64, 0x0EEE);
    export_put_words(image + kExportVsramOffset, vdp.vsram, 40, 0x07FF);

    // Done after every copy so nothing rewrites it; the address is cut to 16 bits to index work
    // RAM.
    if (selftest) image[(selftest->address + selftest->size - 1) & 0xFFFF] = 0;

    export_stats.exports += 1;
    export_stats.native_bytes = zn::kRamSize;
    export_stats.copied_bytes = 0;
    export_stats.video_bytes = sizeof vdp.vram + sizeof vdp.cram + sizeof vdp.vsram;
    export_stats.globals_native = kNamedGlobalCount;
    export_stats.global_bytes = coverage.bytes;
    export_stats.globals_unsized = coverage.flags;
}

// Returns snprintf's result, the length the full text needs, so a result of capacity or more means
// the text was cut; a capacity of 0 or less writes nothing.
int export_json(char* buffer, int capacity) {
    const NamedGlobal* selftest = selftest_global();
    char selftest_text[96] = "null";
    if (selftest) std::snprintf(selftest_text, sizeof selftest_text, "\"%s+%u\"", selftest->name, selftest->size - 1);
    const ExportStats& s = export_stats;
    return std::snprintf(buffer, capacity > 0 ? static_cast<size_t>(capacity) : 0,
                         "{\"native_bytes\": %u, \"copied_bytes\": %u, \"video_bytes\": %u, \"globals\": %d, "
                         "\"globals_native\": %u, \"global_bytes\": %u, \"globals_unsized\": %u, "
                         "\"exports\": %llu, \"selftest\": %s}",
                         s.native_bytes, s.copied_bytes, s.video_bytes, kNamedGlobalCount, s.globals_native,
                         s.global_bytes, s.globals_unsized, static_cast<unsigned long long>(s.exports),
                         selftest_text);
}

void export_keep_stats(int flag) {
    if (flag)
        kept_stats = export_stats;
    else
        export_stats = kept_stats;
}

// With a null block it only returns the size, so a caller can ask first; a non-zero flag saves
// into the block, zero loads from it.
int export_save_stats(void* block, int flag) {
    if (block) {
        if (flag)
            std::memcpy(block, &export_stats, sizeof export_stats);
        else
            std::memcpy(&export_stats, block, sizeof export_stats);
    }
    return sizeof(ExportStats);
}
