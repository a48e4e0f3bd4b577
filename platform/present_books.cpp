// The presenter's books: the present log and its picture hashes, the rows of
// flip-scan runs and the search for the first flip that changes a gameplay
// picture, the counters, render times and lag frames, and the presenter's
// whole state as the "present" part of the runner's state files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "oslayer/whole_file.h"
#include "platform/pads.h"
#include "platform/present.h"
#include "platform/present_internal.h"
#include "runner/harness/output_files.h"
#include "runner/options/options.h"
#include "runner/startup/outside_files.h"

PresentState present_live;
PresentState present_saved;

namespace {

FILE* present_log = nullptr;

// One flip run's rows, kept for the first-difference search.
struct FlipScanRun {
    uint64_t flip;
    std::vector<std::pair<uint64_t, uint64_t>> rows;  // frame, hash
};

struct FlipScan {
    FILE* file = nullptr;
    uint64_t flip = 0;
    bool first_diff = false;
    uint64_t length = 0;
    uint64_t result = 0;
    std::vector<FlipScanRun> runs;
    std::map<uint64_t, std::pair<uint64_t, uint8_t>> baseline;  // frame -> hash, gameplay
} scan;

template <typename T>
void put(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

void put_bytes(std::vector<uint8_t>& out, const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + length);
}

bool take(const uint8_t*& cursor, const uint8_t* end, void* out, size_t length) {
    if (static_cast<size_t>(end - cursor) < length) return false;
    std::memcpy(out, cursor, length);
    cursor += length;
    return true;
}

// A u64 count and that many elements of `element` bytes; the count is
// compared against what remains by division, so that no count can wrap
// the size check.
template <typename T>
bool read_vector(const uint8_t*& cursor, const uint8_t* end, std::vector<T>& out) {
    const uint8_t* at = cursor;
    uint64_t count = 0;
    if (!take(at, end, &count, sizeof count)) return false;
    if (count > static_cast<uint64_t>(end - at) / sizeof(T)) return false;
    out.resize(static_cast<size_t>(count));
    if (count) std::memcpy(out.data(), at, static_cast<size_t>(count) * sizeof(T));
    cursor = at + count * sizeof(T);
    return true;
}

}  // namespace

// --- Hash and log ------------------------------------------------------------------------------

uint64_t present_hash_frame(const uint32_t* pixels, int stride, int width, int height) {
    uint64_t h = 0xCBF29CE484222325ull;
    if (width <= 0 || height <= 0) return h;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
        for (int i = 0; i < width * 4; ++i) {
            h ^= row[i];
            h *= 0x100000001B3ull;
        }
    }
    return h;
}

void present_open_log(const char* path) {
    if (!path) return;
    // A FIFO that no one reads holds start-up until its reader comes; a
    // quit signal that comes first ends the run there, in order.
    bool given_up = false;
    present_log = outside_open_output(path, given_up);
    if (given_up) pad_quit();
    if (!present_log) {
        std::fprintf(stderr, "[native] cannot write the present log %s\n", path);
        std::exit(2);
    }
    // The row files' buffer, which stays the log's until harness_close: the
    // C library's last flush at exit may still write from it.
    harness_row_buffer(present_log);
    harness_write(present_log, "sync,t_us,whole,gameplay,fb_fnv1a64\n");
}

bool present_log_active() { return present_log != nullptr; }

FILE* present_log_file() { return present_log; }

FILE* present_swap_log(FILE* file) {
    FILE* before = present_log;
    present_log = file;
    return before;
}

void present_log_row(uint64_t frame, double t_us, int whole, int gameplay, uint64_t hash) {
    if (scan.file) {
        std::fprintf(scan.file, "%llu,%llu,%.1f,%d,%d,%016llX\n", static_cast<unsigned long long>(scan.flip),
                     static_cast<unsigned long long>(frame), t_us, whole, gameplay,
                     static_cast<unsigned long long>(hash));
        if (scan.first_diff && !scan.runs.empty() && scan.runs.back().flip == scan.flip)
            scan.runs.back().rows.emplace_back(frame, hash);
        return;
    }
    PresentCounters& c = present_live.counters;
    ++c.frames;
    c.whole += static_cast<uint64_t>(whole);
    if (present_log) {
        // Checked as every row file is: one that cannot be written ends the
        // run.  Any row fits (a double's %.1f is at most 311 characters).
        char row[512];
        const int n = std::snprintf(row, sizeof row, "%llu,%.1f,%d,%d,%016llX\n",
                                    static_cast<unsigned long long>(frame), t_us, whole, gameplay,
                                    static_cast<unsigned long long>(hash));
        harness_write(present_log, row, n > 0 && size_t(n) < sizeof row ? size_t(n) : 0);
    }
    if (scan.first_diff && scan.result == 0) {
        scan.baseline[frame] = {hash, static_cast<uint8_t>(gameplay != 0)};
        present_scan_compare(frame);
    }
}

// --- Flip scans ------------------------------------------------------------------------------

void present_flip_scan_first(uint64_t length) {
    scan.first_diff = true;
    scan.length = length;
}

uint64_t present_first_diff_sync() { return scan.result; }

bool present_in_flip_scan() { return scan.file != nullptr; }

void present_set_scan(FILE* file, uint64_t flip_frame) {
    scan.file = file;
    scan.flip = flip_frame;
    if (scan.first_diff && file && scan.result == 0) scan.runs.push_back({flip_frame, {}});
}

void present_scan_compare(uint64_t frame) {
    while (!scan.runs.empty()) {
        const FlipScanRun& run = scan.runs.front();
        // The baseline has not yet passed this run's frames.
        if (frame < run.flip + scan.length) break;
        for (const auto& [row_frame, hash] : run.rows) {
            auto b = scan.baseline.find(row_frame);
            if (b == scan.baseline.end() || b->second.first == hash) continue;
            // The first difference counts only when the unflipped run was
            // in gameplay at the flip frame; otherwise the run is abandoned.
            auto at_flip = scan.baseline.find(run.flip);
            if (at_flip != scan.baseline.end() && at_flip->second.second == 1) {
                scan.result = run.flip;
                scan.runs.clear();
                scan.baseline.clear();
                return;
            }
            break;
        }
        scan.runs.erase(scan.runs.begin());
    }
    const uint64_t keep_from = scan.runs.empty() ? frame + 1 : scan.runs.front().flip;
    scan.baseline.erase(scan.baseline.begin(), scan.baseline.lower_bound(keep_from));
}

// --- Counters, render times, lag frames --------------------------------------------------------

uint64_t present_lag_frames() { return present_live.lag_frames; }
void present_count_lag_frame() { ++present_live.lag_frames; }

void present_add_render_us(double microseconds) {
    if (scan.file) return;
    if (opt_high_fps == 0 && !present_log) return;
    const double v = std::max(microseconds, 0.0);
    present_live.render_us.push_back(v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v));
}

bool present_write_render_us(const char* path) {
    const std::vector<uint32_t>& v = present_live.render_us;
    const int error = os_replace_file(path, v.data(), v.size() * sizeof(uint32_t));
    if (error) std::fprintf(stderr, "[native] cannot write ZARN2_RENDER_US %s: %s\n", path, std::strerror(error));
    return error == 0;
}

uint32_t present_render_p99() {
    const std::vector<uint32_t>& v = present_live.render_us;
    if (v.empty()) return 0;
    std::vector<uint32_t> copy = v;
    const size_t k = static_cast<size_t>(static_cast<double>(copy.size() - 1) * 0.99);
    std::nth_element(copy.begin(), copy.begin() + static_cast<ptrdiff_t>(k), copy.end());
    return copy[k];
}

std::string present_stats_json() {
    const uint32_t p99 = present_render_p99();
    if (present_log) std::fflush(present_log);
    const PresentCounters& c = present_live.counters;
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\"hz\": %d, \"frames\": %llu, \"whole\": %llu, \"sprites\": %llu, \"sprites_matched\": %llu, "
                  "\"render_us_p99\": %u, \"unmatched\": {\"no_owner\": %llu, \"new\": %llu, \"size\": %llu, "
                  "\"snap\": %llu}, \"fallback_per_logic_frame\": %llu}",
                  opt_high_fps != 0 ? opt_high_fps : 60, static_cast<unsigned long long>(c.frames),
                  static_cast<unsigned long long>(c.whole), static_cast<unsigned long long>(c.sprites),
                  static_cast<unsigned long long>(c.sprites_matched), p99,
                  static_cast<unsigned long long>(c.no_owner), static_cast<unsigned long long>(c.fresh),
                  static_cast<unsigned long long>(c.size), static_cast<unsigned long long>(c.snap),
                  static_cast<unsigned long long>(c.fallback));
    return text;
}

void present_books_clear() {
    scan = FlipScan{};
    present_live.counters = {};
    present_live.render_us.clear();
    present_live.lag_frames = 0;
}

// --- The "present" state ---------------------------------------------------------------------

bool present_read_mark_vector(const uint8_t*& cursor, const uint8_t* end, std::vector<OwnerMark>& out) {
    const uint8_t* start = cursor;
    if (!read_vector(cursor, end, out)) return false;
    // A mark's slot is a list's sprite index as the game kept it: -1 (none)
    // or an entry of the longest list, its sink included.  Any other number
    // would send the owner pass through billions of slots, or past INT_MAX.
    for (const OwnerMark& m : out) {
        if (m.slot < -1 || m.slot > kPresentSlots) {
            cursor = start;
            return false;
        }
    }
    return true;
}

bool present_read_u32_vector(const uint8_t*& cursor, const uint8_t* end, std::vector<uint32_t>& out) {
    return read_vector(cursor, end, out);
}

void present_backup() { present_saved = present_live; }
void present_restore_backup() { present_live = present_saved; }

void present_save_state(std::vector<uint8_t>& bytes) {
    present_backup();
    const PresentState& s = present_saved;
    for (const auto& list : s.marks) {
        put(bytes, static_cast<uint64_t>(list.size()));
        put_bytes(bytes, list.data(), list.size() * sizeof(OwnerMark));
    }
    put_bytes(bytes, s.owners, sizeof s.owners);
    put_bytes(bytes, s.prev_owners, sizeof s.prev_owners);
    put_bytes(bytes, s.prev.bytes, sizeof s.prev.bytes);
    put_bytes(bytes, s.cur.bytes, sizeof s.cur.bytes);
    put(bytes, s.counters);
    put(bytes, s.lag_frames);
    put(bytes, static_cast<uint64_t>(s.render_us.size()));
    put_bytes(bytes, s.render_us.data(), s.render_us.size() * sizeof(uint32_t));
    put(bytes, s.gameplay);
}

bool present_load_state(const uint8_t* bytes, size_t length) {
    // Read into a scratch copy first: a refused blob leaves both the live
    // state and its backup as they were.  The copy is kept from load to
    // load (every one of its fields is read anew before it is taken).
    static const std::unique_ptr<PresentState> loaded = std::make_unique<PresentState>();
    const uint8_t* at = bytes;
    const uint8_t* end = bytes + length;
    if (!bytes && length) return false;
    for (auto& list : loaded->marks)
        if (!present_read_mark_vector(at, end, list)) return false;
    if (!take(at, end, loaded->owners, sizeof loaded->owners)) return false;
    if (!take(at, end, loaded->prev_owners, sizeof loaded->prev_owners)) return false;
    if (!take(at, end, loaded->prev.bytes, sizeof loaded->prev.bytes)) return false;
    if (!take(at, end, loaded->cur.bytes, sizeof loaded->cur.bytes)) return false;
    if (!take(at, end, &loaded->counters, sizeof loaded->counters)) return false;
    if (!take(at, end, &loaded->lag_frames, sizeof loaded->lag_frames)) return false;
    if (!present_read_u32_vector(at, end, loaded->render_us)) return false;
    if (!take(at, end, &loaded->gameplay, 1)) return false;
    if (at != end) return false;
    present_saved = *loaded;
    present_restore_backup();
    return true;
}
