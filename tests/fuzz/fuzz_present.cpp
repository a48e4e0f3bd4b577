// The presenter's state as a state file carries it ("present"): its marks
// of which object drew which sprite, the slot owners, the two VDP copies,
// the counters and the render times.  Byte 0 of the input: odd, the rest
// edits the presenter's own state (see fuzz::edited); even, it is the state.  A refused blob leaves the presenter
// as it was; a taken one saves back byte for byte, and the in-between pass
// of the next picture (its sprite matching and placing; no pixels are
// drawn) runs on it.
#include <string>
#include <vector>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "platform/present.h"
#include "runner/options/options.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

std::vector<uint8_t> base;

std::vector<uint8_t> saved() {
    std::vector<uint8_t> bytes;
    present_save_state(bytes);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    opt_high_fps = 120;
    fuzz::run_to(12);
    base = saved();
    if (const char* folder = fuzz::seed_folder()) {
        fuzz::write_seed(folder, "whole", fuzz::edit_seed({1}, {}));
        // The mark lists' counts and marks, the owners and the VDP copies.
        for (uint32_t at : {0u, 8u, 20u, 400u, 12000u, 31000u, uint32_t(base.size() - 12)})
            fuzz::write_seed(folder, "at" + std::to_string(at), fuzz::edit_seed({1}, {{0, at, {0x80, 0xFF}}}));
        std::vector<uint8_t> whole = base;
        whole.insert(whole.begin(), 0);
        fuzz::write_seed(folder, "state", whole);
        std::exit(0);
    }
    machine_set_no_pixels();  // the matching and placing run, no picture is drawn
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // In a buffer of its own size, so that any read past it is seen.
    fuzz::Reader rest(data + 1, size - 1);
    std::vector<uint8_t> blob;
    if (data[0] & 1) fuzz::edited(base, rest, blob);
    else blob.assign(data + 1, data + size);
    if (!present_load_state(blob.empty() ? nullptr : blob.data(), blob.size())) {
        fuzz::check(saved() == base, "a refused presenter state changed the presenter");
        return 0;
    }
    fuzz::check(saved() == blob, "a taken presenter state saves back otherwise");
    present_tween_frame(machine_frame(), false, nullptr, 0);
    fuzz::check(present_load_state(base.data(), base.size()), "the presenter's own state is refused");
    return 0;
}
