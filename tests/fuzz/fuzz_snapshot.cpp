// A snapshot blob as a peer may send it: parsed, checked, and restored when
// it fits; the machine then runs on the restored values.  A refused blob
// must leave the machine exactly as it was.
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/state_registry.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

Snapshot base;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    if (const char* folder = fuzz::seed_folder()) {
        for (uint64_t frame : {3, 10, 40}) {
            fuzz::run_to(frame);
            std::vector<uint8_t> blob;
            state_serialize(fuzz::snapshot_now(), blob);
            fuzz::write_seed(folder, "frame" + std::to_string(frame) + ".blob", blob);
        }
        std::exit(0);
    }
    base = fuzz::snapshot_now();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Snapshot s;
    if (!state_parse(data, size, s)) return 0;
    if (!state_restore_checked(s, nullptr).empty()) {
        Snapshot now = fuzz::snapshot_now();
        if (now.data != base.data || now.extra != base.extra) __builtin_trap();  // a refusal changed the machine
        return 0;
    }
    fuzz::exercise();
    state_restore(base, nullptr);
    return 0;
}
