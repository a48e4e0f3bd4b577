// The four extra sound machines' blobs ("snd2", "snd_music", "snd_parts",
// "snd_parts34") as a snapshot carries them: input byte 0 chooses the
// machine (bits 0-1), whether the rest edits that machine's own blob (bit
// 6, see fuzz::edited) or is the blob, and whether its sound is mixed after
// the run (bit 7).  A refused blob leaves the machine as it was; a
// taken one saves back as it was given (the core's host words aside) and
// the machine, when active, runs a piece of a frame on it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine/extra_sound/sound_machines.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

constexpr size_t kHostBytes = offsetof(Z80Core, tstates);  // the core's callbacks and bus context

std::vector<uint8_t> saved(SoundMachine& m) {
    std::vector<uint8_t> bytes(snd_machine_save(m, nullptr, 0));
    if (snd_machine_save(m, bytes.data(), bytes.size()) != bytes.size()) fuzz::fail("a machine cannot be saved");
    return bytes;
}

std::vector<uint8_t> base[kSoundMachines];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    for (int k = 0; k < kSoundMachines; ++k) base[k] = saved(snd_machines[k]);
    if (const char* folder = fuzz::seed_folder()) {
        for (int k = 0; k < kSoundMachines; ++k) {
            const std::string name = snd_machines[k].name;
            const uint8_t edit = uint8_t(0x40 | k);
            fuzz::write_seed(folder, name + "_whole", fuzz::edit_seed({edit}, {}));
            fuzz::write_seed(folder, name + "_mixed", fuzz::edit_seed({uint8_t(edit | 0x80)}, {}));
            // The image's core, RAM, timers and parser, and the chip parts after it.
            for (uint32_t at : {72u, 200u, 8288u, 8858u, 8936u, 19284u})
                fuzz::write_seed(folder, name + "_at" + std::to_string(at), fuzz::edit_seed({edit}, {{0, at, {0x81}}}));
            std::vector<uint8_t> whole = base[k];
            whole.insert(whole.begin(), uint8_t(k));
            fuzz::write_seed(folder, name + "_blob", whole);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int k = data[0] & 3;
    SoundMachine& m = snd_machines[k];
    // The blob in a buffer of its own size, so that any read past it is seen.
    fuzz::Reader rest(data + 1, size - 1);
    std::vector<uint8_t> blob;
    if (data[0] & 0x40) fuzz::edited(base[k], rest, blob);
    else blob.assign(data + 1, data + size);
    const uint8_t* src = blob.empty() ? nullptr : blob.data();
    if (!snd_machine_load(m, src, blob.size())) {
        fuzz::check(saved(m) == base[k], "a refused blob changed the machine");
        return 0;
    }
    std::memset(blob.data(), 0, std::min(kHostBytes, blob.size()));
    fuzz::check(saved(m) == blob, "a taken blob saves back otherwise");
    // Only an active machine runs (one that is not is reset before it runs).
    if (m.image.active) {
        snd_z80_run_until(m, m.image.clock + 20000);
        snd_ym_timers_advance(m, m.image.clock);
    }
    if (data[0] & 0x80) {
        static int16_t fm[2 * 1024], psg[2048];
        snd_machine_mix(m, fm, 1024, psg, 2048, 0);
    }
    fuzz::check(snd_machine_load(m, base[k].data(), base[k].size()) == 1, "the machine's own state is refused");
    return 0;
}
