// A runner state file's whole image through the loader's first pass, every
// check of the file before anything of the run changes; an image it accepts
// has its snapshot restored and the machine run on it (the second pass's
// file copies are left out).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/state_file.h"
#include "runner/state_registry.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

Snapshot base;

std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    if (const char* folder = fuzz::seed_folder()) {
        // Saved by this very program: a state file loads only into the
        // executable that wrote it.
        for (uint64_t frame : {3, 10, 40}) {
            fuzz::run_to(frame);
            std::string path = std::string(folder) + "/frame" + std::to_string(frame) + ".zns";
            state_file_save(path);
            if (read_file(path).empty()) std::exit(2);
        }
        std::exit(0);
    }
    base = fuzz::snapshot_now();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    if (!state_file_check("fuzz.zns", image).empty()) return 0;
    // Accepted: its snapshot restores and the machine runs on it.
    StateFileView view = state_file_view(image.data() + 8, image.size() - 8);
    Snapshot s;
    if (!state_parse(view.blob.data(), view.blob.size(), s)) __builtin_trap();
    if (!state_restore_checked(s, nullptr).empty()) __builtin_trap();
    fuzz::exercise();
    state_restore(base, nullptr);
    return 0;
}
