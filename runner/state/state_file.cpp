#include "runner/state/state_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "extensions/widescreen.h"
#include "machine/run_loop.h"
#include "machine/state/export_image.h"
#include "oslayer/whole_file.h"
#include "platform/capture.h"
#include "platform/present.h"
#include "runner/frames/run_state.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/output_files.h"
#include "runner/options/options_startup.h"
#include "runner/startup/outside_files.h"
#include "runner/startup/sha1.h"
#include "runner/state/state_registry.h"
#include "runner/state/state_scan.h"
#include "runtime/arena.h"

namespace {

constexpr char kMagic[] = "ZNSTATE1";
constexpr size_t kMagicBytes = 8;
constexpr size_t kCopyPiece = 65536;
constexpr size_t kExportStatsBytes = 32;
// The FiberSnapshot's header: the copy start at byte 24, the copy length at
// 32, the context size at 40, the context from 48.
constexpr size_t kFiberHeader = 48;

// --- Writing -----------------------------------------------------------------------

struct ImageWriter {
    std::vector<uint8_t> bytes;

    void raw(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void part(const void* data, size_t n) {
        u64(n);
        raw(data, n);
    }
    void part(std::string_view text) { part(text.data(), text.size()); }
    void part(const std::vector<uint8_t>& data) { part(data.data(), data.size()); }
};

uint64_t get_u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// --- Reading -------------------------------------------------------------------------

// The reader's position in the image.  The ok flag is cleared by the first
// read that finds too few bytes and never set again; once it is clear every
// part reads as empty.
struct StateCursor {
    const uint8_t* image;
    size_t position, end;
    bool ok = true;

    size_t left() const { return end - position; }

    uint64_t u64() {
        if (left() < 8) {
            ok = false;
            position = end;
            return 0;
        }
        uint64_t v = get_u64(image + position);
        position += 8;
        return v;
    }

    std::string_view part() {
        if (left() < 8) {
            ok = false;
            position = end;
            return {};
        }
        uint64_t n = get_u64(image + position);
        position += 8;
        if (!ok || n > left()) {
            ok = false;
            return {};
        }
        std::string_view bytes(reinterpret_cast<const char*>(image + position), size_t(n));
        position += size_t(n);
        return bytes;
    }
};

const uint8_t* bytes_of(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A saved output file must not be one this run writes: opening this run's
// file for the copy would empty the file the copy reads.
std::string clash_reason(std::string_view saved_path, std::string_view name) {
    return std::string(saved_path) + " is this run's own " + std::string(name) +
           " file: a run that loads a state must write its output to other files";
}

// --- Load, its two passes ----------------------------------------------------------------

// What the first pass checked, for the second to apply.
struct LoadPlan {
    StateFileView view;
    Snapshot snapshot;
    std::vector<OutputFileEntry> files;
    std::vector<uint8_t> presenter_before;  // the presenter's state before the trial load
    bool presenter_loaded = false;
};

// Puts back what the first pass changed on trial: the presenter's state and
// the present log it held.
void undo_trial(LoadPlan& plan) {
    if (plan.presenter_loaded) present_load_state(plan.presenter_before.data(), plan.presenter_before.size());
    plan.presenter_loaded = false;
    if (run_present_log_held) present_swap_log(run_present_log_held);
    run_present_log_held = nullptr;
}

// A refusal after the trial: the trial is put back first.
std::string undone(LoadPlan& plan, const std::string& reason) {
    undo_trial(plan);
    return reason;
}

// Every refusal of the loader's second pass goes through here: what the
// first pass changed on trial is put back before the program ends.
[[noreturn]] void refuse(const std::string& path, const std::string& reason, LoadPlan* plan) {
    if (plan) undo_trial(*plan);
    state_file_refuse(path, reason);
}

// The first pass: every check of the file, in the reader's order, before
// anything of this run is changed (the presenter's state is tried, and put
// back on a refusal).  The reason of a refusal, or the empty text.
std::string check_state_file(const std::string& path, const std::vector<uint8_t>& image, LoadPlan& plan) {
    if (image.size() < kMagicBytes || std::memcmp(image.data(), kMagic, kMagicBytes) != 0)
        return "not a state file of this runner";
    StateFileView& v = plan.view;
    v = state_file_view(image.data() + kMagicBytes, image.size() - kMagicBytes);

    uintptr_t low = 0, high = 0;
    machine_fiber_stack_bounds(&low, &high);
    StatePlacement here = state_placement_make(low, high, reinterpret_cast<uint64_t>(zn::ram_base));
    if (const char* reason = state_placement_mismatch(v.placement, here)) {
        if (!std::getenv("ZARN2_STATE_PLACE_UNCHECKED")) return reason;
        std::fprintf(stderr, "[state] %s: %s (ZARN2_STATE_PLACE_UNCHECKED: loading it anyway)\n", path.c_str(),
                     reason);
    }
    if (v.options != options_effective_json()) return "saved with other options";

    if (!v.snapshot_whole || !state_parse(v.blob.data(), v.blob.size(), plan.snapshot))
        return "a malformed savestate";
    const char* skip = run_state_skip.empty() ? nullptr : run_state_skip.c_str();
    if (std::string why = state_misfit(plan.snapshot, skip); !why.empty()) return "a malformed savestate: " + why;

    if (!v.presenter_whole) return "a malformed presentation state";
    present_save_state(plan.presenter_before);
    if (!present_load_state(bytes_of(v.presenter), v.presenter.size())) return "a malformed presentation state";
    plan.presenter_loaded = true;

    if (!v.songs_whole || v.songs.size() != kSongClassBytes) return undone(plan, "a malformed sound class table");
    if (!v.export_whole || v.export_stats.size() != size_t(export_save_stats(nullptr, 1)))
        return undone(plan, "the export's counts are of another build");

    plan.files = harness_output_files();
    if (!v.count_whole || v.output_count != plan.files.size()) return undone(plan, "another set of files");
    for (size_t i = 0; i < plan.files.size(); ++i) {
        const OutputFileEntry& entry = plan.files[i];
        if (i >= v.outputs.size() || v.outputs[i].name != entry.name) return undone(plan, "another set of files");
        const SavedOutputFile& saved = v.outputs[i];
        bool saved_wrote = saved.length >= 0;
        bool this_writes = *entry.slot != nullptr;
        if (saved_wrote != this_writes)
            return undone(plan, std::string("the run that saved it ") + (saved_wrote ? "wrote" : "did not write") +
                                    " the " + entry.name + " file, this one " + (this_writes ? "does" : "doesn't"));
        if (!saved_wrote) continue;
        // The copy's source and target, checked before any file is emptied.
        std::string from(saved.path);
        struct stat source, target;
        // Not held by a FIFO, whose length can never be the saved one.
        int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK);
        bool readable = fd >= 0 && ::fstat(fd, &source) == 0;
        if (fd >= 0) ::close(fd);
        if (!readable || ::access(entry.path.c_str(), W_OK) != 0)
            return undone(plan, "cannot copy " + from + " to " + entry.path);
        if (::fstat(fileno(*entry.slot), &target) == 0 && same_file(source, target))
            return undone(plan, clash_reason(saved.path, entry.name));
        if (uint64_t(source.st_size) < uint64_t(saved.length))
            return undone(plan, from + " is shorter than when the state was saved");
    }
    if (!v.whole) return undone(plan, "malformed");
    return {};
}

// Replaces this run's file of one entry by the saved run's file cut to its
// length at the save, then reopens it for appending.
void copy_prefix(const std::string& path, const OutputFileEntry& entry, const SavedOutputFile& saved,
                 LoadPlan& plan) {
    std::fprintf(stderr, "[state] prefix %s %lld\n", entry.name, (long long)saved.length);
    std::string from(saved.path);
    harness_close(*entry.slot);
    *entry.slot = nullptr;
    // Opened as the check opened it: a FIFO (one of a saved length of 0
    // passes the check) does not hold the load.
    const int in_fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK);
    FILE* in = in_fd >= 0 ? ::fdopen(in_fd, "rb") : nullptr;
    if (in_fd >= 0 && !in) ::close(in_fd);
    FILE* out = in ? std::fopen(entry.path.c_str(), "wb") : nullptr;
    if (!in || !out) {
        if (in) std::fclose(in);
        refuse(path, "cannot copy " + from + " to " + entry.path, &plan);
    }
    uint8_t piece[kCopyPiece];
    uint64_t left = uint64_t(saved.length);
    bool written = true;
    while (left > 0) {
        size_t want = left < sizeof piece ? size_t(left) : sizeof piece;
        size_t got = std::fread(piece, 1, want, in);
        if (got == 0) break;
        written = written && std::fwrite(piece, 1, got, out) == got;
        left -= got;
    }
    std::fclose(in);
    written = std::fclose(out) == 0 && written;
    if (left > 0) refuse(path, from + " is shorter than when the state was saved", &plan);
    if (!written) refuse(path, "cannot write " + entry.path, &plan);
    FILE* reopened = std::fopen(entry.path.c_str(), "ab");
    if (!reopened) refuse(path, "cannot write " + entry.path, &plan);
    harness_row_buffer(reopened);
    *entry.slot = reopened;
}

}  // namespace

// --- The view --------------------------------------------------------------------

StateFileView state_file_view(const uint8_t* image, size_t size) {
    StateFileView v;
    StateCursor c{image, 0, size};
    if (c.left() >= sizeof v.placement) {
        std::memcpy(&v.placement, image, sizeof v.placement);
        c.position += sizeof v.placement;
    } else {
        c.ok = false;
        c.position = c.end;
    }
    v.options = c.part();
    v.frame = c.u64();
    v.blob = c.part();
    v.snapshot_whole = c.ok;

    uint64_t count = c.u64();
    if (count > c.left() / 8) {
        c.ok = false;
        c.position = c.end;
    } else {
        for (uint64_t i = 0; i < count; ++i) v.size_record.push_back(c.u64());
    }
    v.snapshot_bytes = c.u64();
    v.stack_peak = c.u64();
    v.presenter = c.part();
    v.presenter_whole = c.ok;
    v.songs = c.part();
    v.songs_whole = c.ok;
    for (std::string_view& text : v.ws_texts) text = c.part();
    v.export_stats = c.part();
    v.export_whole = c.ok;
    v.slow_counters[0] = c.u64();
    v.slow_counters[1] = c.u64();
    v.output_count = c.u64();
    v.count_whole = c.ok;
    for (uint64_t i = 0; c.ok && i < v.output_count; ++i) {
        SavedOutputFile f;
        f.name = c.part();
        f.path = c.part();
        f.length = int64_t(c.u64());
        if (!c.ok) break;
        v.outputs.push_back(f);
    }
    v.outputs_whole = c.ok && v.outputs.size() == v.output_count;
    v.whole = c.ok && c.left() == 0;
    return v;
}

// --- Save --------------------------------------------------------------------------

void state_file_save(const std::string& path) {
    ImageWriter w;
    uintptr_t low = 0, high = 0;
    machine_fiber_stack_bounds(&low, &high);
    StatePlacement placement = state_placement_make(low, high, reinterpret_cast<uint64_t>(zn::ram_base));
    w.raw(kMagic, kMagicBytes);
    w.raw(&placement, sizeof placement);
    w.part(options_effective_json());
    uint64_t frame = machine_frame();
    w.u64(frame);

    // This file's snapshot must not count as the latest one.
    std::vector<uint64_t> sizes = state_section_sizes();
    Snapshot snapshot;
    state_snapshot(snapshot);
    state_set_section_sizes(sizes);
    std::vector<uint8_t> blob;
    state_serialize(snapshot, blob);
    w.part(blob);
    w.u64(sizes.size());
    for (uint64_t s : sizes) w.u64(s);
    w.u64(run_snapshot_bytes);
    w.u64(machine_fiber_stack_peak());

    std::vector<uint8_t> scratch;
    present_save_state(scratch);
    w.part(scratch);
    scratch.clear();
    capture_save_song_classes(scratch);
    w.part(scratch);
    std::string ws_texts[3];
    ws_exchange_report(ws_texts, 1);
    for (const std::string& text : ws_texts) w.part(text);
    uint8_t export_block[kExportStatsBytes] = {};
    size_t export_size = size_t(export_save_stats(nullptr, 1));
    if (export_size > sizeof export_block) export_size = sizeof export_block;
    export_save_stats(export_block, 1);
    w.part(export_block, export_size);
    uint64_t slow[2];
    zn::save_slow_counters(slow, 1);
    w.u64(slow[0]);
    w.u64(slow[1]);

    std::vector<OutputFileEntry> files = harness_output_files();
    w.u64(files.size());
    for (const OutputFileEntry& f : files) {
        w.part(std::string_view(f.name));
        w.part(f.path);
        int64_t length = -1;
        if (*f.slot) {
            harness_flush(*f.slot);
            FILE* m = std::fopen(f.path.c_str(), "rb");
            long end = -1;
            if (m && std::fseek(m, 0, SEEK_END) == 0) end = std::ftell(m);
            if (m) std::fclose(m);
            if (end < 0) {
                if (run_present_log_held) present_swap_log(run_present_log_held);
                std::fprintf(stderr, "[state] cannot measure %s\n", f.path.c_str());
                std::fflush(stderr);
                std::exit(2);
            }
            length = end;
        }
        w.u64(uint64_t(length));
    }
    if (run_present_log_held) present_swap_log(run_present_log_held);
    run_present_log_held = nullptr;

    // The census of the saved fiber's pointer-like words (ZARN2_STATE_SCAN).
    int fiber = state_section_index("fiber");
    if (fiber >= 0) {
        const SnapshotEntry& e = snapshot.sections[size_t(fiber)];
        const uint8_t* f = snapshot.data.data() + e.offset;
        if (e.size > kFiberHeader) {
            uint64_t context = uint32_t(get_u64(f + 40));
            uint64_t stack = get_u64(f + 32);
            uint64_t start = get_u64(f + 24);
            if (context <= e.size && stack <= e.size && kFiberHeader + context + stack <= e.size) {
                state_scan(f + kFiberHeader, size_t(context), 0, placement, "context");
                state_scan(f + kFiberHeader + context, size_t(stack), start, placement, "stack");
            }
        }
    }

    // Through a temporary file and an atomic rename: an older file at path
    // stays whole until the new one is.  A temporary this save made but
    // could not finish (a full disk) is removed; one that could not be
    // made is not this save's.  A link at path stays and the file it leads
    // to is the one replaced, as for every file the program replaces.
    if (int error = os_replace_file(path, w.bytes.data(), w.bytes.size())) {
        std::fprintf(stderr, "[state] cannot write %s: %s\n", path.c_str(), std::strerror(error));
        std::fflush(stderr);
        std::exit(2);
    }
    std::fprintf(stderr, "[state] %llu %s\n", (unsigned long long)frame, path.c_str());

    if (std::getenv("ZARN2_STATE_SECTIONS")) {
        std::string line = "[state] sections " + std::to_string(frame);
        std::vector<std::string> names = state_section_names();
        for (size_t i = 0; i < names.size(); ++i) {
            const SnapshotEntry& e = snapshot.sections[i];
            uint8_t digest[20];
            sha1_digest(snapshot.data.data() + e.offset, e.size, digest);
            char hex[16];
            std::snprintf(hex, sizeof hex, "=%02x%02x%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3],
                          digest[4], digest[5]);
            line += " " + names[i] + hex;
        }
        line += "\n";
        std::fputs(line.c_str(), stderr);
    }
    std::fflush(stderr);
}

// --- Load ----------------------------------------------------------------------------

void state_file_refuse(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "[state] %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
    std::exit(2);
}

StateFileBytes state_file_read(const std::string& path) {
    StateFileBytes file;
    std::string bytes;
    file.read = outside_read(path, bytes);
    file.image.assign(bytes.begin(), bytes.end());
    return file;
}

void state_file_load(const std::string& path, StateFileBytes file) {
    if (file.read != OutsideRead::whole) refuse(path, "cannot read it", nullptr);
    LoadPlan plan;
    if (std::string why = check_state_file(path, file.image, plan); !why.empty()) state_file_refuse(path, why);
    const StateFileView& v = plan.view;

    // The second pass: from here on the game state is the saved one.
    state_restore(plan.snapshot, run_state_skip.empty() ? nullptr : run_state_skip.c_str());
    if (machine_frame() != v.frame) refuse(path, "the savestate is not at its frame", &plan);
    state_set_section_sizes(v.size_record);
    run_snapshot_bytes = v.snapshot_bytes;
    machine_fiber_stack_repaint(v.stack_peak);
    capture_load_song_classes(bytes_of(v.songs), v.songs.size());
    std::string ws_texts[3];
    for (int i = 0; i < 3; ++i) ws_texts[i] = std::string(v.ws_texts[i]);
    ws_exchange_report(ws_texts, 0);
    uint8_t export_block[kExportStatsBytes] = {};
    std::memcpy(export_block, v.export_stats.data(), std::min(v.export_stats.size(), sizeof export_block));
    export_save_stats(export_block, 0);
    uint64_t slow[2] = {v.slow_counters[0], v.slow_counters[1]};
    zn::save_slow_counters(slow, 0);

    for (size_t i = 0; i < plan.files.size(); ++i)
        if (v.outputs[i].length >= 0) copy_prefix(path, plan.files[i], v.outputs[i], plan);
    if (run_present_log_held) present_swap_log(run_present_log_held);
    run_present_log_held = nullptr;

    run_loaded_frame = v.frame;
    run_benchmark_suffix = ",\"branched_at\":" + std::to_string(v.frame);
    std::fprintf(stderr, "[state] loaded %s: frame %llu\n", path.c_str(), (unsigned long long)v.frame);
    std::fflush(stderr);
}

std::string state_file_check(const std::string& path, const std::vector<uint8_t>& image) {
    // Kept from call to call: its copy of the snapshot (hundreds of
    // kilobytes) reuses its buffers when the check runs again and again.
    static LoadPlan plan;
    plan.presenter_before.clear();
    plan.presenter_loaded = false;
    plan.files.clear();
    std::string why = check_state_file(path, image, plan);
    if (why.empty()) undo_trial(plan);
    return why;
}

std::string state_file_output_clash(const StateFileBytes& file, const std::vector<std::string>& output_paths) {
    const std::vector<uint8_t>& image = file.image;
    if (file.read != OutsideRead::whole || image.size() < kMagicBytes ||
        std::memcmp(image.data(), kMagic, kMagicBytes) != 0)
        return {};
    StateFileView v = state_file_view(image.data() + kMagicBytes, image.size() - kMagicBytes);
    for (const SavedOutputFile& saved : v.outputs) {
        if (saved.length < 0) continue;
        struct stat source;
        if (::stat(std::string(saved.path).c_str(), &source) != 0) continue;
        for (const std::string& mine : output_paths) {
            struct stat target;
            if (!mine.empty() && ::stat(mine.c_str(), &target) == 0 && same_file(source, target))
                return clash_reason(saved.path, saved.name);
        }
    }
    return {};
}
