/*
 * Produces the check rows of each sync point (digest, sync and game rows, and probe rows) and
 * writes RAM and VRAM dumps on request, and it counts frames of two-player play. runner_sync_point
 * runs once per sync number: it exports the machine image into export_buffer once and derives CRCs
 * of RAM (stack area hashed as zeros), VRAM, CRAM and VSRAM. While run_sync_rows_buffered is set,
 * digest and sync rows are held at their sync index in digest_rows and sync_csv_rows, and
 * runner_flush_sync_rows writes them in sync order and clears the flag. crc32_update and
 * fnv1a64_update are chainable hash steps used by the rows and framebuffer_hash.
 */
#include "runner/harness/sync_rows.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extensions/players34.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/state/digest.h"
#include "machine/vdp/vdp_render.h"
#include "runner/frames/framebuffer.h"
#include "runner/frames/run_state.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/output_files.h"
#include "runtime/arena.h"

// Both counters move only at sync points where the level loop runs.
uint64_t two_player_frames = 0;
uint64_t two_player_step_frames = 0;
// Filled by export_image; RAM is at offset 0, and the other parts are at the kExport offsets.
uint8_t export_buffer[kExportImageSize];
// Indexed by sync number; an empty string is a sync that holds no row.
std::vector<std::string> digest_rows;
std::vector<std::string> sync_csv_rows;

namespace {

// Work-RAM offsets of the game variables the counters read (all bytes).
constexpr uint32_t kInLevelLoop = 0xC942;   // g_InLevelLoop: the level loop runs
constexpr uint32_t kPlayersAlive = 0xC920;  // g_PlayersAlive: players in play, at most 2
constexpr uint32_t kTwoPlayerStep = 0xC922; // g_TwoPlayerStep: the game runs at half rate

// The end of the game's stack area: the stack grows down from $FFC518.
constexpr uint32_t kStackEnd = 0xC518;

constexpr size_t kRamBytes = 0x10000;
constexpr size_t kVramBytes = 0x10000;
constexpr size_t kCramBytes = 128;
constexpr size_t kVsramBytes = 80;

// Scratch copies: the game row's RAM and VRAM, and a sync dump's RAM.
uint8_t game_ram[kRamBytes];
uint8_t game_vram[kVramBytes];
uint8_t dump_ram[kRamBytes];

struct PartCrcs {
    uint32_t ram, vram, cram, vsram;
};

// The RAM CRC is built in three pieces with zeros in place of the stack area, so it equals the CRC
// of a copy whose stack is zeroed, without making the copy. With stack {0xC000, 0xC518}, it hashes
// bytes 0 to 0xBFFF, then 0x518 zero bytes, then 0xC518 to 0xFFFF. With {0, 0}, the first two
// calls hash nothing and the third hashes all of RAM.
PartCrcs part_crcs(const uint8_t* image) {
    StackArea stack = stack_area(run_stack_low);
    uint32_t ram = crc32_update(0, image, stack.first);
    // Sized kStackEnd, the longest stack area stack_area can return.
    static const uint8_t zeros[kStackEnd] = {};
    ram = crc32_update(ram, zeros, stack.end - stack.first);
    ram = crc32_update(ram, image + stack.end, kRamBytes - stack.end);
    return {ram, crc32_update(0, image + kExportVramOffset, kVramBytes),
            crc32_update(0, image + kExportCramOffset, kCramBytes),
            crc32_update(0, image + kExportVsramOffset, kVsramBytes)};
}

// Stores a held row at its sync number (a row stored again replaces the old one).
void hold_row(std::vector<std::string>& rows, uint64_t sync, const char* row) {
    // Resizing fills skipped syncs with empty strings, which runner_flush_sync_rows passes over.
    if (rows.size() <= sync) rows.resize(sync + 1);
    rows[sync] = row;
}

// The dump folder (a running branch's own folder) and the number list of a
// dump variable, when both are set and the list is not empty.
bool dump_list(const char* variable, const char** list, const char** folder) {
    *list = std::getenv(variable);
    *folder = harness_dump_dir();
    return *list && **list && *folder;
}

// Sync 42 of kind 's' with suffix "ram" gives "/s000042.ram"; numbers above six digits simply grow
// longer.
std::string dump_path(const char* folder, char kind, uint64_t sync, const char* suffix) {
    char name[48];
    std::snprintf(name, sizeof name, "/%c%06llu.%s", kind, (unsigned long long)sync, suffix);
    return folder + std::string(name);
}

// These dumps zero the stack but skip machine_clear_volatile, unlike the game dumps. A number
// listed twice writes the same files twice.
void sync_dump(const uint8_t* image, uint64_t sync) {
    const char *list, *folder;
    if (!dump_list("ZARN2_SYNC_DUMP", &list, &folder)) return;
    uint64_t n;
    for (const char* p = list; number_list_next(&p, &n);) {
        if (n != sync) continue;
        StackArea stack = stack_area(run_stack_low);
        std::memcpy(dump_ram, image, kRamBytes);
        std::memset(dump_ram + stack.first, 0, stack.end - stack.first);
        harness_write_file(dump_path(folder, 's', sync, "ram"), dump_ram, kRamBytes);
        harness_write_file(dump_path(folder, 's', sync, "vram"), image + kExportVramOffset, kVramBytes);
    }
}

}  // namespace

StackArea stack_area(uint32_t stack_low) {
    uint32_t low = stack_low & 0xFFFF;
    // Only bits 16 to 23 must be 0xFF. 0xFFC400 gives {0xC400, 0xC518}, 0xFFC518 gives an empty
    // area, and 0x00C400 or 0xFFD000 give {0, 0}, so nothing is zeroed.
    if (((stack_low >> 16) & 0xFF) == 0xFF && low <= kStackEnd) return {low, kStackEnd};
    return {0, 0};
}

uint32_t crc32_update(uint32_t crc, const void* data, size_t length) {
    // Eight bytes a step ("slicing by 8"): table k gives the CRC of a byte
    // followed by k zero bytes, derived from the byte-wise table.  The words
    // are loaded in the host's (little-endian) order.
    static_assert(std::endian::native == std::endian::little);
    static uint32_t slice[8][256];
    // A zero in entry 1 marks tables not built yet; they are built on the first call.
    if (slice[0][1] == 0) {
        if (crc32_table[1] == 0) crc32_build_table();
        for (int i = 0; i < 256; ++i) slice[0][i] = crc32_table[i];
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i) slice[k][i] = (slice[k - 1][i] >> 8) ^ slice[0][slice[k - 1][i] & 0xFF];
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The inversion on entry and exit makes calls chain: crc32_update(crc32_update(0, a), b) is
    // the CRC of a followed by b.
    uint32_t c = ~crc;
    for (; length >= 8; p += 8, length -= 8) {
        uint32_t one, two;
        std::memcpy(&one, p, 4);
        std::memcpy(&two, p + 4, 4);
        // The running CRC is folded into the first four bytes, and the eight table lookups then
        // advance it by eight bytes.
        one ^= c;
        c = slice[7][one & 0xFF] ^ slice[6][(one >> 8) & 0xFF] ^ slice[5][(one >> 16) & 0xFF] ^ slice[4][one >> 24] ^
            slice[3][two & 0xFF] ^ slice[2][(two >> 8) & 0xFF] ^ slice[1][(two >> 16) & 0xFF] ^ slice[0][two >> 24];
    }
    // The last zero to seven bytes go one at a time.
    for (; length > 0; --length) c = slice[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint64_t fnv1a64_update(uint64_t hash, const void* data, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Starting from kFnv64Basis and passing the result back in lets several calls hash one stream.
    for (size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * kFnv64Prime;
    return hash;
}

uint64_t framebuffer_hash(int width, int height) {
    // 0 means no picture at all, while a width or height of 0 or less gives kFnv64Basis, so the
    // two cases stay apart. Sizes are clamped to the framebuffer, at 4 bytes a pixel.
    if (!machine_pixels_on()) return 0;
    if (width > Framebuffer::kWidth) width = Framebuffer::kWidth;
    if (height > Framebuffer::kHeight) height = Framebuffer::kHeight;
    uint64_t h = kFnv64Basis;
    if (width <= 0) return h;
    for (int y = 0; y < height; ++y) h = fnv1a64_update(h, frame_picture.row(y), size_t(width) * 4);
    return h;
}

uint32_t game_rows_crc(const uint8_t* image, uint64_t sync) {
    StackArea stack = stack_area(run_stack_low);
    std::memcpy(game_ram, image, kRamBytes);
    std::memset(game_ram + stack.first, 0, stack.end - stack.first);
    std::memcpy(game_vram, image + kExportVramOffset, kVramBytes);
    // The dumps below are taken after this clearing, so they hold exactly the bytes that are
    // hashed.
    machine_clear_volatile(game_ram, game_vram);

    const char *list, *folder;
    if (dump_list("ZARN2_GAME_DUMP", &list, &folder)) {
        uint64_t n;
        for (const char* p = list; number_list_next(&p, &n);) {
            if (n != sync) continue;
            harness_write_file(dump_path(folder, 'g', sync, "ram"), game_ram, kRamBytes);
            harness_write_file(dump_path(folder, 'g', sync, "vram"), game_vram, kVramBytes);
        }
    }

    // A single CRC chained over RAM, VRAM, CRAM and VSRAM, in that order.
    uint32_t crc = crc32_update(0, game_ram, kRamBytes);
    crc = crc32_update(crc, game_vram, kVramBytes);
    crc = crc32_update(crc, image + kExportCramOffset, kCramBytes);
    return crc32_update(crc, image + kExportVsramOffset, kVsramBytes);
}

void runner_sync_point(uint64_t sync, uint64_t frame) {
    run_sync_number = sync;
    p34_log_frame();
    if (zn::peek8(kInLevelLoop) != 0) {
        if (zn::peek8(kPlayersAlive) == 2) ++two_player_frames;
        if (zn::peek8(kTwoPlayerStep) != 0) ++two_player_step_frames;
    }
    // A flip-scan run only moves the counters; the restore puts them back.
    if (run_flip_scan_frame != 0) return;

    char row[96];
    // Pass 1 of a probe, the discarded one, writes no digest row.
    if (run_digest_file && run_probe_pass != 1) {
        std::snprintf(row, sizeof row, "%llu,%016llx\n", (unsigned long long)sync,
                      (unsigned long long)machine_digest());
        if (run_sync_rows_buffered) hold_row(digest_rows, sync, row);
        else harness_write(run_digest_file, row, std::strlen(row));
    }

    // Skips the export when no row or dump needs it; this checks only that ZARN2_SYNC_DUMP is set,
    // not that a dump folder exists.
    if (run_probe_pass == 0 && !run_sync_csv_file && !run_game_rows_file && !std::getenv("ZARN2_SYNC_DUMP")) return;
    export_image(export_buffer);
    PartCrcs crcs = part_crcs(export_buffer);

    if (run_probe_pass != 0 && run_probe_file) {
        uint64_t picture = framebuffer_hash(vdp_picture_width(), vdp_picture_height());
        // Columns: probe start sync, pass, sync, the four part CRCs, then the picture hash.
        std::snprintf(row, sizeof row, "%llu,%d,%llu,%08x,%08x,%08x,%08x,%016llX\n", (unsigned long long)run_probe_at,
                      run_probe_pass, (unsigned long long)sync, crcs.ram, crcs.vram, crcs.cram, crcs.vsram,
                      (unsigned long long)picture);
        harness_write(run_probe_file, row, std::strlen(row));
    }
    // The probe's first pass is thrown away: it writes nothing else.
    if (run_probe_pass == 1) return;

    // While rows are held, no dumps and no game rows are made; only digest and sync rows are kept
    // for later.
    if (!run_sync_rows_buffered) sync_dump(export_buffer, sync);
    if (run_game_rows_file && !run_sync_rows_buffered) {
        std::snprintf(row, sizeof row, "%llu,%08x\n", (unsigned long long)sync, game_rows_crc(export_buffer, sync));
        harness_write(run_game_rows_file, row, std::strlen(row));
    }
    if (run_sync_csv_file) {
        std::snprintf(row, sizeof row, "%llu,%llu,%08x,%08x,%08x,%08x\n", (unsigned long long)sync,
                      (unsigned long long)frame, crcs.ram, crcs.vram, crcs.cram, crcs.vsram);
        if (run_sync_rows_buffered) hold_row(sync_csv_rows, sync, row);
        else harness_write(run_sync_csv_file, row, std::strlen(row));
    }
}

void runner_flush_sync_rows(uint64_t last_sync) {
    uint64_t held = std::max(digest_rows.size(), sync_csv_rows.size());
    // With 6 and 4 rows held and last_sync 10, j runs from 1 to 5. Row 0 is never written, and
    // rows held past last_sync stay unwritten.
    uint64_t last = held ? std::min(last_sync, held - 1) : 0;
    for (uint64_t j = 1; j <= last; ++j) {
        if (run_sync_csv_file && j < sync_csv_rows.size() && !sync_csv_rows[j].empty())
            harness_write(run_sync_csv_file, sync_csv_rows[j]);
        if (run_digest_file && j < digest_rows.size() && !digest_rows[j].empty())
            harness_write(run_digest_file, digest_rows[j]);
    }
    run_sync_rows_buffered = false;
}
