/*
 * Keeps one process-wide registry of game state: named sections backed either by memory ranges or
 * by save/load callbacks, unnamed extra ranges, and hooks that run after each restore.
 * Registration goes through find_or_add, which fixes each section's place in registry order, and
 * that order is the positional key of every Snapshot. state_snapshot first measures each section,
 * then copies them back to back and records each section's byte count. A restore first runs
 * state_misfit over the whole snapshot and only then lets restore_fitting write memory and run the
 * hooks. state_serialize and state_parse convert a Snapshot to and from a little-endian blob, and
 * Snapshot_Json reports the names and the recorded sizes.
 */
#include "runner/state/state_registry.h"

#include "runner/startup/sha1.h"
#include "runtime/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One instance serves the whole process; sizes lines up with sections by index only after a
// snapshot has been taken.
struct Registry {
    std::vector<StateSection> sections;  // registry order = snapshot order
    // Extra ranges have no names and no entries; they are saved into Snapshot::extra in the order
    // they were added, separately from the section data.
    std::vector<StateRange> extras;
    // Run in the order they were added, after every copy of a restore has finished.
    std::vector<StateLoadHook> hooks;
    std::vector<uint64_t> sizes;         // each section's bytes in the latest snapshot
};

// Created on first use, kept to the end of the process: never destroyed, so
// the exit report (exit work registered before the first registration) still
// finds it whole.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// std::string == const char* compares contents, so a repeated name returns the existing section
// and its ranges keep accumulating in order. The cap applies only to new names. The returned
// reference is only good until the next new section is appended.
StateSection& find_or_add(const char* name) {
    Registry& r = registry();
    for (StateSection& s : r.sections)
        if (s.name == name) return s;
    if (r.sections.size() >= kStateMaxSections)
        State_Fatal("section %s: the registry holds at most %zu sections", name, kStateMaxSections);
    // A new section starts with no ranges and no callbacks; a later save callback makes the
    // snapshot use it instead of the ranges.
    r.sections.push_back(StateSection{name, {}, nullptr, nullptr, nullptr});
    return r.sections.back();
}

// Sum of the byte counts; an empty list gives 0.
uint64_t ranges_bytes(const std::vector<StateRange>& ranges) {
    uint64_t total = 0;
    for (const StateRange& range : ranges) total += range.bytes;
    return total;
}

// [offset, offset + size) lies inside `length` bytes, without wrap-around.
bool fits(uint64_t offset, uint64_t size, uint64_t length) {
    // Comparing against length - size avoids computing offset + size. For example, offset 10, size
    // 5, length 12: 5 <= 12, but 10 > 7, so it is rejected.
    return size <= length && offset <= length - size;
}

// Little-endian whatever the host order: 0x0102 stores 0x02 then 0x01.
void put_u64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t get_u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

// The head is N and E, 8 bytes each; each table entry is an offset and a size, 8 bytes each.
constexpr uint64_t kBlobHead = 16;
constexpr uint64_t kBlobEntry = 16;

}  // namespace

void state_add_range(const char* name, void* pointer, uint64_t bytes) {
    find_or_add(name).ranges.push_back({pointer, bytes});
}

// Replaces any earlier callbacks; ranges already added stay, but a set save makes the snapshot
// ignore them.
void state_add_section(const char* name, StateSaveFn save, StateLoadFn load) {
    StateSection& s = find_or_add(name);
    s.save = save;
    s.load = load;
}

// A later call replaces the earlier check.
void state_add_check(const char* name, StateCheckFn check) { find_or_add(name).check = check; }

void state_add_extra(void* pointer, uint64_t bytes) { registry().extras.push_back({pointer, bytes}); }

void state_add_load_hook(StateLoadHook hook) { registry().hooks.push_back(hook); }

size_t state_section_count() { return registry().sections.size(); }

// The cap of 64 sections keeps the index within int.
int state_section_index(const char* name) {
    const auto& sections = registry().sections;
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> state_section_names() {
    std::vector<std::string> names;
    for (const StateSection& s : registry().sections) names.push_back(s.name);
    return names;
}

// Returns a copy, so a caller can put it back with state_set_section_sizes after a snapshot it
// does not want recorded.
std::vector<uint64_t> state_section_sizes() { return registry().sizes; }

void state_set_section_sizes(const std::vector<uint64_t>& sizes) { registry().sizes = sizes; }

void state_snapshot(Snapshot& snapshot) {
    Registry& r = registry();
    // clear keeps capacity, so the resizes below reuse the earlier allocations.
    snapshot.sections.clear();
    r.sizes.clear();

    // Measure, then copy every section in place: the snapshot's buffers are
    // reused from call to call, so a steady state allocates nothing.
    uint64_t asked[kStateMaxSections];
    uint64_t expected = 0;
    for (size_t i = 0; i < r.sections.size(); ++i) {
        const StateSection& s = r.sections[i];
        // A save callback called with null and 0 reports the size it would write.
        asked[i] = s.save ? s.save(nullptr, 0) : ranges_bytes(s.ranges);
        expected += asked[i];
    }
    snapshot.data.resize(expected);

    // Taken after the resize, because resizing can move the buffer.
    uint8_t* data = snapshot.data.data();
    uint64_t offset = 0;
    for (size_t i = 0; i < r.sections.size(); ++i) {
        const StateSection& s = r.sections[i];
        uint64_t size = 0;
        if (s.save) {
            // The callback gets all remaining room, not just asked[i], so the check below is what
            // keeps it within its share.
            size = s.save(data + offset, expected - offset);
            // A zero result counts as failure only if the size query is non-zero, so a section
            // that is legitimately empty passes.
            if (size == 0 && s.save(nullptr, 0) != 0) State_Fatal("section %s: its save failed", s.name.c_str());
            // More than its size query would take the room of the sections
            // after it (and past the data for the last one).
            if (size > asked[i])
                State_Fatal("section %s: its save gave %llu bytes after asking for %llu", s.name.c_str(),
                            static_cast<unsigned long long>(size), static_cast<unsigned long long>(asked[i]));
        } else {
            for (const StateRange& range : s.ranges) {
                std::memcpy(data + offset + size, range.pointer, range.bytes);
                size += range.bytes;
            }
        }
        // Sections are packed by their actual sizes: asked 10 and 20, with the first giving 8,
        // yields entries {0,8} and {8,20} and 28 bytes of data.
        snapshot.sections.push_back({offset, size});
        r.sizes.push_back(size);
        offset += size;
    }
    // Trims the room that saves asked for but did not use.
    snapshot.data.resize(offset);

    snapshot.extra.resize(ranges_bytes(r.extras));
    uint64_t at = 0;
    for (const StateRange& range : r.extras) {
        std::memcpy(snapshot.extra.data() + at, range.pointer, range.bytes);
        at += range.bytes;
    }
}

// Checks run in a fixed order (count, then per section bounds, size and check, then the extra
// bytes), and the first failure's reason is returned. Reasons longer than 511 characters are
// truncated by snprintf.
std::string state_misfit(const Snapshot& snapshot, const char* skip) {
    const Registry& r = registry();
    char why[512];
    if (snapshot.sections.size() != r.sections.size()) {
        std::snprintf(why, sizeof why, "a snapshot of %zu sections for %zu", snapshot.sections.size(),
                      r.sections.size());
        return why;
    }
    for (size_t i = 0; i < r.sections.size(); ++i) {
        const StateSection& s = r.sections[i];
        const SnapshotEntry& e = snapshot.sections[i];
        // Bounds are checked even for the skipped section.
        if (!fits(e.offset, e.size, snapshot.data.size())) {
            std::snprintf(why, sizeof why, "section %s: its %llu bytes at %llu lie outside the snapshot's %zu",
                          s.name.c_str(), static_cast<unsigned long long>(e.size),
                          static_cast<unsigned long long>(e.offset), snapshot.data.size());
            return why;
        }
        // A skipped section's size and check are not examined.
        if (skip && s.name == skip) continue;
        // A section with a load callback accepts any size and leaves validation to the callback or
        // the check; a range-backed section must match the sum of its ranges exactly, so
        // restore_fitting's copies stay inside its entry.
        if (!s.load && e.size != ranges_bytes(s.ranges)) {
            std::snprintf(why, sizeof why, "section %s: a snapshot of %llu bytes for %llu", s.name.c_str(),
                          static_cast<unsigned long long>(e.size),
                          static_cast<unsigned long long>(ranges_bytes(s.ranges)));
            return why;
        }
        if (s.check) {
            if (const char* reason = s.check(snapshot.data.data() + e.offset, e.size)) {
                std::snprintf(why, sizeof why, "section %s: %s", s.name.c_str(), reason);
                return why;
            }
        }
    }
    if (snapshot.extra.size() != ranges_bytes(r.extras)) {
        std::snprintf(why, sizeof why, "a snapshot of %zu extra bytes for %llu", snapshot.extra.size(),
                      static_cast<unsigned long long>(ranges_bytes(r.extras)));
        return why;
    }
    return {};
}

namespace {

// The restore of a snapshot that fits (state_misfit found nothing).
void restore_fitting(const Snapshot& snapshot, const char* skip) {
    // Relies on state_misfit having passed: entries lie inside the data and range sizes match.
    // When a load fails, earlier sections have already been written, which is why the process ends
    // instead of continuing.
    Registry& r = registry();
    const uint8_t* data = snapshot.data.data();
    for (size_t i = 0; i < r.sections.size(); ++i) {
        const StateSection& s = r.sections[i];
        const SnapshotEntry& e = snapshot.sections[i];
        if (skip && s.name == skip) continue;
        if (s.load) {
            if (!s.load(data + e.offset, e.size)) State_Fatal("section %s: its load failed", s.name.c_str());
        } else {
            uint64_t done = 0;
            for (const StateRange& range : s.ranges) {
                std::memcpy(range.pointer, data + e.offset + done, range.bytes);
                done += range.bytes;
            }
        }
    }
    uint64_t at = 0;
    // Extra ranges are restored even when a section is skipped.
    for (const StateRange& range : r.extras) {
        std::memcpy(range.pointer, snapshot.extra.data() + at, range.bytes);
        at += range.bytes;
    }
    // Hooks run last, so they see the fully restored state.
    for (StateLoadHook hook : r.hooks) hook();
}

}  // namespace

void state_restore(const Snapshot& snapshot, const char* skip) {
    // Everything is checked before anything is copied, so a snapshot that
    // does not fit this registry (one of another build) changes nothing.
    if (std::string why = state_misfit(snapshot, skip); !why.empty()) State_Fatal("%s", why.c_str());
    restore_fitting(snapshot, skip);
}

// An empty result means the snapshot was restored; otherwise nothing was written.
std::string state_restore_checked(const Snapshot& snapshot, const char* skip) {
    std::string why = state_misfit(snapshot, skip);
    if (why.empty()) restore_fitting(snapshot, skip);
    return why;
}

// The size is fixed up front: 2 sections, 8 extra bytes and 30 data bytes give 16 + 32 + 8 + 30 =
// 86 bytes. The extra bytes come before the section data.
void state_serialize(const Snapshot& snapshot, std::vector<uint8_t>& out) {
    uint64_t n = snapshot.sections.size();
    uint64_t e = snapshot.extra.size();
    out.resize(kBlobHead + kBlobEntry * n + e + snapshot.data.size());
    uint8_t* p = out.data();
    put_u64(p, n);
    put_u64(p + 8, e);
    p += kBlobHead;
    for (const SnapshotEntry& entry : snapshot.sections) {
        put_u64(p, entry.offset);
        put_u64(p + 8, entry.size);
        p += kBlobEntry;
    }
    // The copies are skipped when empty, because an empty vector's data() may be null, which
    // memcpy does not allow even for zero bytes.
    if (e) std::memcpy(p, snapshot.extra.data(), e);
    p += e;
    if (!snapshot.data.empty()) std::memcpy(p, snapshot.data.data(), snapshot.data.size());
}

// Every bound is checked before snapshot is touched, so a false result leaves it unchanged.
bool state_parse(const void* blob, size_t size, Snapshot& snapshot) {
    const auto* p = static_cast<const uint8_t*>(blob);
    if (!p || size < kBlobHead) return false;
    uint64_t n = get_u64(p);
    uint64_t e = get_u64(p + 8);
    // Capping N first keeps the multiplication below small.
    if (n > kStateMaxSections) return false;
    uint64_t table_end = kBlobHead + kBlobEntry * n;  // at most 1,040: no wrap-around
    // Written as e > size - table_end so that adding e cannot wrap. With the 86-byte blob above,
    // table_end is 48, data_at is 56 and data_length is 30.
    if (table_end > size || e > size - table_end) return false;
    uint64_t data_at = table_end + e;
    uint64_t data_length = size - data_at;
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t* entry = p + kBlobHead + kBlobEntry * i;
        if (!fits(get_u64(entry), get_u64(entry + 8), data_length)) return false;
    }

    snapshot.sections.resize(n);
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t* entry = p + kBlobHead + kBlobEntry * i;
        snapshot.sections[i] = {get_u64(entry), get_u64(entry + 8)};
    }
    // Copied whole into the snapshot's kept buffers (a plain copy: the blob
    // is never the snapshot's own).
    snapshot.extra.resize(e);
    if (e) std::memcpy(snapshot.extra.data(), p + table_end, e);
    snapshot.data.resize(data_length);
    if (data_length) std::memcpy(snapshot.data.data(), p + data_at, data_length);
    return true;
}

std::string Snapshot_Sha1Hex(const std::vector<uint8_t>& bytes) {
    uint8_t digest[20];
    sha1_digest(bytes.data(), bytes.size(), digest);
    return sha1_hex(digest);
}

// Sections registered after the latest snapshot, or any section before the first snapshot, report
// 0 bytes. The text is left unclosed for the caller.
std::string Snapshot_Json(size_t figure) {
    const Registry& r = registry();
    std::string text = "{\"sections\": [";
    for (size_t i = 0; i < r.sections.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + r.sections[i].name + "\"";
    }
    text += "], \"section_bytes\": {";
    for (size_t i = 0; i < r.sections.size(); ++i) {
        if (i) text += ", ";
        uint64_t bytes = i < r.sizes.size() ? r.sizes[i] : 0;
        text += "\"" + r.sections[i].name + "\": " + std::to_string(bytes);
    }
    text += "}, \"bytes\": " + std::to_string(figure);
    return text;
}

// Forwards the argument list to the runtime's tagged fatal report.
void State_Fatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    native_fatal_tagged("state: ", format, args);
}

// Assigning a fresh Registry drops every section, extra range, hook and size.
void state_registry_reset() { registry() = Registry{}; }
