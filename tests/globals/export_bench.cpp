// Cost of one export image (built at sync points when rows or dumps ask for
// it), over work RAM whose cells match the variables' widths and over a RAM
// where every word and long read takes the slow path.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/state/export_image.h"
#include "runtime/memory.h"
#include "runtime/named_globals.h"
#include "tests/support/game_memory.h"

namespace {

void BM_ExportImageColdRam(benchmark::State& state) {
    zt::reset_game_memory();
    std::vector<uint8_t> image(kExportImageSize);
    for (auto _ : state) {
        export_image(image.data());
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ExportImageColdRam);

constexpr ExportKind kKinds[] = {
#define ZARN2_GLOBAL(name, address, size, kind, flag) ExportKind::kind,
#include "runtime/zarn2_globals.inc"
#undef ZARN2_GLOBAL
};

void BM_ExportImageMatchingCells(benchmark::State& state) {
    zt::reset_game_memory();
    // Store every variable once with the width its exporter reads, as the
    // running game would.
    for (int k = 0; k < kNamedGlobalCount; ++k) {
        const NamedGlobal& g = named_globals[k];
        uint8_t* p = zn::host(0xFFFF0000 | (g.address & 0xFFFF));
        switch (kKinds[k]) {
        case ExportKind::word_each:
            for (uint32_t i = 0; i < g.size; i += 2) zn::store16(p + i, i);
            break;
        case ExportKind::one_long:
        case ExportKind::long_each:
        case ExportKind::fixed_longs:
            for (uint32_t i = 0; i < g.size; i += 4) zn::store32(p + i, i);
            break;
        default:
            break;
        }
    }
    std::vector<uint8_t> image(kExportImageSize);
    for (auto _ : state) {
        export_image(image.data());
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ExportImageMatchingCells);

}  // namespace
