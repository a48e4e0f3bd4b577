#include "runner/frames/run_state.h"

#include <cstdlib>
#include <cstring>

uint64_t run_benchmark_frames = 0;
uint32_t run_hash_frames = 0;
uint64_t run_quit_after = 0;
std::string run_screenshot_path;
uint64_t run_flip_frame = 0;
uint64_t run_flip_scan_lo = 0;
uint64_t run_flip_scan_hi = 0;
uint64_t run_flip_scan_len = 0;
uint64_t run_probe_period = 0;
uint64_t run_probe_len = 0;
std::string run_state_skip;
std::string run_probe_dir = ".";
uint32_t run_stack_low = 0xFFAF1A;
int32_t run_window = 0;
int64_t run_start_ns = 0;
int64_t run_frame_mark_ns = 0;
int32_t run_probe_pass = 0;
bool run_replay = false;
uint64_t run_flip_scan_frame = 0;
bool run_sync_rows_buffered = false;
bool run_in_branch = false;
bool run_branch_done = false;
bool run_forced_input = false;
uint64_t run_forced_pads = 0;
uint64_t run_loaded_frame = 0;
std::string run_benchmark_suffix;
uint64_t run_sync_number = 0;

FILE* run_probe_file = nullptr;
FILE* run_probe_snap_file = nullptr;
FILE* run_digest_file = nullptr;
FILE* run_game_rows_file = nullptr;
FILE* run_flip_scan_file = nullptr;
FILE* run_sync_csv_file = nullptr;
FILE* run_hash_out_file = nullptr;
FILE* run_frame_times_file = nullptr;

std::string run_sync_csv_path;
std::string run_hash_out_path;
std::string run_present_log_path;
std::string run_game_rows_path;
std::string run_digest_path;

uint32_t crc32_table[256];

void crc32_build_table() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        crc32_table[i] = c;
    }
}

// The process entry: runs before every static initialiser of the program.
//
// ZARN2_GS_COOKIE fixes the stack-protection guard value so that stack images
// of the game fiber in saved states compare byte for byte across runs.  This
// build compiles with -fno-stack-protector, so no code checks a guard: the
// value is parsed and kept (run_guard_value) for the state files' placement
// record, and the C library's own guard is left as it is.
// It lives in this file because the run state is always linked, so the
// entry below cannot be left out of the program by the linker.

uint64_t run_guard_value = 0;

uint64_t guard_cookie_parse(const char* text) {
    if (!text) return 0;
    size_t length = std::strlen(text);
    if (length < 1 || length > 23) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        uint64_t digit;
        if (c >= '0' && c <= '9') digit = uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f') digit = uint64_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = uint64_t(c - 'A' + 10);
        else return 0;
        value = (value << 4) | digit;   // digits before the last sixteen are shifted out
    }
    value &= 0xFFFFFFFFFFFFull;
    // The placeholder the platform's start-up treats as "unset".
    if (value == 0x2B992DDFA232ull) return 0;
    return value;
}

namespace {

__attribute__((constructor(101))) void process_entry() {
    run_guard_value = guard_cookie_parse(std::getenv("ZARN2_GS_COOKIE"));
}

}  // namespace
