// A runner state file's whole image through the loader's first pass, every
// check of the file before anything of the run changes; an image it accepts
// has its snapshot restored and the machine run a little on it (the second
// pass's file copies are left out).  Byte 0 of the input chooses how the
// rest makes the image: even, the rest is the image (small ones: the
// header and framing); odd, the rest edits a state file this very program
// saved (see fuzz::edited: a state file loads only into the executable that
// wrote it), so that the fuzzer works inside its parts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/state/state_file.h"
#include "runner/state/state_registry.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/support/temp_dir.h"

namespace {

Snapshot base;
std::vector<uint8_t> base_image;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    base = fuzz::snapshot_now();
    const std::string path = fuzz::scratch_folder() + "/base.zns";
    state_file_save(path);
    const std::string text = zt::read_file(path);
    base_image.assign(text.begin(), text.end());
    if (base_image.empty()) fuzz::fail("the machine's own state file cannot be read");
    if (const char* folder = fuzz::seed_folder()) {
        fuzz::write_seed(folder, "whole", fuzz::edit_seed({1}, {}));
        // An edit in the placement, the options, the snapshot's table and
        // its data, and the file's tail.
        const uint32_t size = uint32_t(base_image.size());
        const uint32_t places[] = {8, 60, 120, 400, size / 2, size - 200, size - 9};
        int i = 0;
        for (uint32_t at : places) fuzz::write_seed(folder, "edit" + std::to_string(i++), fuzz::edit_seed({1}, {{0, at, {0x7F}}}));
        std::vector<uint8_t> head = {0};
        head.insert(head.end(), base_image.begin(), base_image.begin() + 160);
        fuzz::write_seed(folder, "header", head);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::Reader rest(data + 1, size - 1);
    static std::vector<uint8_t> image;
    if (data[0] & 1) fuzz::edited(base_image, rest, image);
    else image.assign(data + 1, data + size);
    if (!state_file_check("fuzz.zns", image).empty()) return 0;
    // Accepted: its snapshot restores and the machine runs on it.
    StateFileView view = state_file_view(image.data() + 8, image.size() - 8);
    static Snapshot s;
    fuzz::check(state_parse(view.blob.data(), view.blob.size(), s), "an accepted state file's snapshot does not parse");
    fuzz::check(state_restore_checked(s, nullptr).empty(), "an accepted state file's snapshot does not restore");
    fuzz::exercise();
    state_restore(base, nullptr);
    return 0;
}
