// A snapshot blob as a peer may send it: parsed, checked, and restored when
// it fits; the machine then runs a little on the restored values.  A refused
// blob must leave the machine exactly as it was.  Byte 0 of the input
// chooses how the rest makes the blob: even, the rest is the blob (small
// ones: the framing); odd, the rest edits the machine's own blob (see
// fuzz::edited), so that the fuzzer works inside the sections.
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/state/state_registry.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

Snapshot base;
std::vector<uint8_t> base_blob;

// Where each section's bytes start in a blob of `s`.
std::vector<uint32_t> section_places(const Snapshot& s) {
    std::vector<uint32_t> places;
    const uint32_t data = uint32_t(16 + 16 * s.sections.size() + s.extra.size());
    for (const SnapshotEntry& e : s.sections) places.push_back(uint32_t(data + e.offset));
    return places;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::machine_up();
    base = fuzz::snapshot_now();
    state_serialize(base, base_blob);
    if (const char* folder = fuzz::seed_folder()) {
        fuzz::write_seed(folder, "whole", fuzz::edit_seed({1}, {}));
        int i = 0;
        for (uint32_t at : section_places(base)) {
            fuzz::write_seed(folder, "section" + std::to_string(i), fuzz::edit_seed({1}, {{0, at + 8, {0xFF, 0xFF}}}));
            fuzz::write_seed(folder, "cut" + std::to_string(i++), fuzz::edit_seed({1}, {{1, at, {0, 0, 0, 0}}}));
        }
        std::vector<uint8_t> head = {0};
        head.insert(head.end(), base_blob.begin(), base_blob.begin() + 64);
        fuzz::write_seed(folder, "framing", head);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::Reader rest(data + 1, size - 1);
    static std::vector<uint8_t> blob;
    if (data[0] & 1) fuzz::edited(base_blob, rest, blob);
    else blob.assign(data + 1, data + size);
    static Snapshot s;  // its buffers kept from input to input
    if (!state_parse(blob.data(), blob.size(), s)) return 0;
    if (!state_restore_checked(s, nullptr).empty()) {
        static Snapshot now;
        state_snapshot(now);
        fuzz::check(now.data == base.data && now.extra == base.extra, "a refused snapshot changed the machine");
        return 0;
    }
    fuzz::exercise();
    state_restore(base, nullptr);
    return 0;
}
