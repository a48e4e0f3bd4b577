// Loading a 4096 x 4096 RGBA picture (a gradient with a little noise, rows
// filtered by their left neighbour, deflated at zlib's fastest level, as a
// quick save writes it): through the program's loader, which checks
// what the image data inflates to on the way, and through the decoder
// alone, as pictures were loaded before that check.  The time is the
// case's; `peak_mb` is how far a process's peak resident size grows while
// it loads the picture once, measured in a child process of its own, and
// `same_pixels` is 1 when both give the same pixels.
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <cstring>
#include <string>

#include "oslayer/png_file.h"
#include "tests/support/child_memory.h"
#include "tests/support/png_maker.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kSide = 4096;

const std::string& picture_path() {
    static zt::TempDir* dir = new zt::TempDir;
    static const std::string path = [] {
        std::string data;
        data.reserve(size_t(kSide) * (1 + kSide * 4));
        uint32_t noise = 1;
        for (uint32_t y = 0; y < kSide; ++y) {
            data += char(1);  // each byte less the one a pixel to its left
            for (uint32_t x = 0; x < kSide; ++x) {
                noise = noise * 1103515245u + 12345u;
                const char grain = char((noise >> 16) & 3);
                data += x == 0 ? char(y / 16) : char(x % 16 == 0) + grain;
                data += x == 0 ? char(255 - y / 16) : grain;
                data += char(x % 64 == 0);
                data += x == 0 ? char(255) : char(0);
            }
        }
        return dir->write("art.png", zt::png_file({kSide, kSide, 8, 6, false}, zt::deflated(data, true, 1), 4))
            .string();
    }();
    return path;
}

uint8_t* decoder_alone(int* w, int* h) {
    int channels = 0;
    return stbi_load(picture_path().c_str(), w, h, &channels, 4);
}

uint8_t* program_loader(int* w, int* h) { return os_png_load(picture_path(), w, h, nullptr); }

void report_memory(benchmark::State& state, uint8_t* (*load)(int*, int*)) {
    const zt::ChildRun run = zt::run_in_child([&] {
        int w = 0, h = 0;
        uint8_t* pixels = load(&w, &h);
        const bool whole = pixels && w == int(kSide) && h == int(kSide);
        stbi_image_free(pixels);
        return std::string(whole ? "whole" : "refused");
    });
    if (!run.finished || run.result != "whole") state.SkipWithError("the picture did not load");
    state.counters["peak_mb"] = double(run.peak_growth_kb) / 1024.0;
}

void load_picture(benchmark::State& state, uint8_t* (*load)(int*, int*)) {
    picture_path();
    for (auto _ : state) {
        int w = 0, h = 0;
        uint8_t* pixels = load(&w, &h);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    report_memory(state, load);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    uint8_t* mine = program_loader(&w1, &h1);
    uint8_t* theirs = decoder_alone(&w2, &h2);
    state.counters["same_pixels"] = mine && theirs && w1 == w2 && h1 == h2 &&
                                    std::memcmp(mine, theirs, size_t(w1) * h1 * 4) == 0;
    stbi_image_free(mine);
    stbi_image_free(theirs);
}

void BM_PngDecoderAlone(benchmark::State& state) { load_picture(state, decoder_alone); }
BENCHMARK(BM_PngDecoderAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngProgramLoader(benchmark::State& state) { load_picture(state, program_loader); }
BENCHMARK(BM_PngProgramLoader)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
