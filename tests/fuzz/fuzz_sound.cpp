// The sound blobs a snapshot carries: the whole "sound" section (input byte
// 0 is 0) or one of its parts (1 the FM chip, 2 the PSG, 3 the timed write
// queue, 4 the DAC retimer), the rest of the input being the blob.  A
// part's check and its load must agree, a refused blob changes nothing, and
// the sound runs on whatever was taken (three pieces of a frame).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/state/state_sections.h"
#include "runner/frames/frame_hooks.h"
#include "runner/state/state_registry.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

struct Part {
    int (*check)(const uint8_t* src, uint64_t size);
    int (*load)(const uint8_t* src, uint64_t size);
    uint64_t (*save)(uint8_t* dst, uint64_t capacity);
};

int section_check(const uint8_t* src, uint64_t size) { return machine_sound_check(src, size) == nullptr; }
int section_load(const uint8_t* src, uint64_t size) { return machine_sound_load(src, size); }
uint64_t section_save(uint8_t* dst, uint64_t capacity) { return machine_sound_save(dst, capacity); }

const Part kParts[] = {
    {section_check, section_load, section_save},
    {sound_unit_fm_check, fm_load, fm_save},
    {sound_unit_psg_check, psg_load, psg_save},
    {audio_queue_check, audio_queue_load, audio_queue_save},
    {snd_dac_m1_check, snd_dac_m1_load, snd_dac_m1_save},
};
constexpr size_t kPartCount = sizeof kParts / sizeof kParts[0];

std::vector<uint8_t> saved(const Part& part) {
    std::vector<uint8_t> bytes(part.save(nullptr, 0));
    if (part.save(bytes.data(), bytes.size()) != bytes.size()) __builtin_trap();
    return bytes;
}

std::vector<uint8_t> base;  // the whole section

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    if (const char* folder = fuzz::seed_folder()) {
        for (uint64_t frame : {3, 10, 40}) {
            fuzz::run_to(frame);
            for (size_t i = 0; i < kPartCount; ++i) {
                std::vector<uint8_t> seed = saved(kParts[i]);
                seed.insert(seed.begin(), uint8_t(i));
                fuzz::write_seed(folder, "frame" + std::to_string(frame) + "_part" + std::to_string(i), seed);
            }
        }
        std::exit(0);
    }
    base = saved(kParts[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || data[0] >= kPartCount) return 0;
    const Part& part = kParts[data[0]];
    // The blob in a buffer of its own size, so that any read past it is seen.
    std::vector<uint8_t> blob(data + 1, data + size);
    const uint8_t* src = blob.empty() ? nullptr : blob.data();
    int fits = part.check(src, blob.size());
    std::vector<uint8_t> before = saved(kParts[0]);
    int loaded = part.load(src, blob.size());
    if (loaded != fits) __builtin_trap();  // the check and the load disagree
    if (!loaded) {
        if (saved(kParts[0]) != before) __builtin_trap();  // a refused blob changed the sound
        return 0;
    }
    for (int piece = 0; piece < 3; ++piece) fuzz::sound_piece();
    if (!machine_sound_load(base.data(), base.size())) __builtin_trap();
    return 0;
}
