// Stand-in for the snapshot registry until the real one lands: keeps the
// registrations and saves and restores range sections and extra ranges, so
// the game-memory layer's sections can be exercised.  Callback sections are
// kept but neither saved nor restored.
#include <cstring>
#include <string>
#include <vector>

#include "runner/state_registry.h"

namespace {

struct Range {
    void* pointer;
    uint64_t bytes;
};

struct Section {
    std::string name;
    std::vector<Range> ranges;
};

// Function-local statics, created on first use.
std::vector<Section>& sections() {
    static std::vector<Section> list;
    return list;
}
std::vector<Range>& extras() {
    static std::vector<Range> list;
    return list;
}
std::vector<StateLoadHook>& hooks() {
    static std::vector<StateLoadHook> list;
    return list;
}

// A repeated name returns the existing section; new names are appended with no limit on their
// count.
Section& find_or_add(const char* name) {
    for (Section& s : sections())
        if (s.name == name) return s;
    sections().push_back(Section{name, {}});
    return sections().back();
}

}  // namespace

void state_add_range(const char* name, void* pointer, uint64_t bytes) {
    find_or_add(name).ranges.push_back(Range{pointer, bytes});
}
// The callbacks are dropped, but the section still takes its place in the order and gets an entry
// with no bytes in each snapshot.
void state_add_section(const char* name, StateSaveFn, StateLoadFn) { find_or_add(name); }
void state_add_extra(void* pointer, uint64_t bytes) { extras().push_back(Range{pointer, bytes}); }
void state_add_load_hook(StateLoadHook hook) { hooks().push_back(hook); }

// Appends into cleared buffers, so each section's entry is its starting size plus the bytes its
// ranges added.
void state_snapshot(Snapshot& snapshot) {
    snapshot.data.clear();
    snapshot.sections.clear();
    snapshot.extra.clear();
    for (const Section& s : sections()) {
        uint64_t offset = snapshot.data.size();
        for (const Range& r : s.ranges) {
            const uint8_t* p = static_cast<const uint8_t*>(r.pointer);
            snapshot.data.insert(snapshot.data.end(), p, p + r.bytes);
        }
        snapshot.sections.push_back(SnapshotEntry{offset, snapshot.data.size() - offset});
    }
    for (const Range& r : extras()) {
        const uint8_t* p = static_cast<const uint8_t*>(r.pointer);
        snapshot.extra.insert(snapshot.extra.end(), p, p + r.bytes);
    }
}

void state_restore(const Snapshot& snapshot, const char* skip) {
    // Walks only as far as the shorter of the registered and the saved section lists.
    for (size_t i = 0; i < sections().size() && i < snapshot.sections.size(); ++i) {
        const Section& s = sections()[i];
        if (skip && s.name == skip) continue;
        const uint8_t* src = snapshot.data.data() + snapshot.sections[i].offset;
        for (const Range& r : s.ranges) {
            std::memcpy(r.pointer, src, r.bytes);
            src += r.bytes;
        }
    }
    // Extra ranges are read back to back from the start of the extra buffer, and they are never
    // skipped.
    const uint8_t* src = snapshot.extra.data();
    for (const Range& r : extras()) {
        std::memcpy(r.pointer, src, r.bytes);
        src += r.bytes;
    }
    // Hooks run after every copy has finished.
    for (StateLoadHook hook : hooks()) hook();
}
