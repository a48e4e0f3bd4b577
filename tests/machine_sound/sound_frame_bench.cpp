// One audio frame of the main sound-chip unit: 895,780 master clocks of the
// FM chip with all six channels keyed (LFO on, several algorithms) and of
// the PSG with three tones and noise, read out as the mixer does.
#include <benchmark/benchmark.h>

#include "machine/sound/sound_chip_unit.h"

namespace {

void write_fm(int part, uint8_t reg, uint8_t value) {
    fm_write(static_cast<uint8_t>(part * 2), reg);
    fm_write(static_cast<uint8_t>(part * 2 + 1), value);
}

void setup_sound() {
    fm_reset();
    psg_reset();
    write_fm(0, 0x22, 0x0B);
    for (int ch = 0; ch < 6; ch++) {
        int part = ch / 3, c = ch % 3;
        write_fm(part, static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(ch | 0x20));
        write_fm(part, static_cast<uint8_t>(0xB4 + c), 0xC0 | 0x12);
        for (int s = 0; s < 4; s++) {
            uint8_t o = static_cast<uint8_t>(s * 4 + c);
            write_fm(part, 0x30 + o, static_cast<uint8_t>(1 + s));
            write_fm(part, 0x40 + o, static_cast<uint8_t>(s == 3 ? 0 : 20));
            write_fm(part, 0x50 + o, 31);
            write_fm(part, 0x60 + o, 0x85);
            write_fm(part, 0x70 + o, 2);
            write_fm(part, 0x80 + o, 0x2F);
        }
        write_fm(part, static_cast<uint8_t>(0xA4 + c), static_cast<uint8_t>(4 << 3 | 2));
        write_fm(part, static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(0x40 + ch * 20));
        write_fm(0, 0x28, static_cast<uint8_t>(0xF0 | (ch < 3 ? ch : ch + 1)));
    }
    for (uint8_t b : {0x8E, 0x0F, 0x90, 0xA5, 0x08, 0xB2, 0xC3, 0x12, 0xD4, 0xE4, 0xF3}) psg_write(b);
}

void BM_SoundAudioFrame(benchmark::State& state) {
    setup_sound();
    static int16_t fm_out[8192 * 2];
    static int16_t psg_out[16384];
    for (auto _ : state) {
        fm_clock(895780);
        psg_clock(895780);
        psg_clear_phase();
        benchmark::DoNotOptimize(fm_read(fm_out, 8192));
        benchmark::DoNotOptimize(psg_read(psg_out, 16384));
    }
    state.SetLabel("one audio frame (895,780 master clocks)");
}
BENCHMARK(BM_SoundAudioFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
