// The frame dump and snapshots.  A snapshot (F8, a frame list, the pose
// sweep or a sprite capture) saves one HD frame into a new numbered folder
// below "_snap" with everything needed to make art from it: the HD picture,
// the per-pixel tags, the keys of the tiles in it, the palette and the size;
// the level dump writes the same files for a whole map.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_tools.h"
#include "platform/osd.h"

// Set by the pose sweep. While it is not empty, snapshot folders start with it and get pose.txt.
std::string hd_pose_tag;

namespace {

// Appends the value least significant byte first.
void put_le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// True only when every byte was written and the close succeeded. A partial file can remain after a
// failure.
bool write_bytes(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok &= std::fclose(f) == 0;
    return ok;
}

bool write_text(const std::string& path, const std::string& text) { return write_bytes(path, text.data(), text.size()); }

// The result is cut at 511 characters.
std::string format(const char* fmt, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

// The tag a snapshot's folder starts with: the sprite capture's name, else
// the pose sweep's, else ZARN2_HD_SNAP_TAG, else none.
std::string snapshot_tag() {
    if (!hd_capture_name.empty()) return hd_capture_name;
    if (!hd_pose_tag.empty()) return hd_pose_tag;
    if (const char* t = std::getenv("ZARN2_HD_SNAP_TAG")) return t;
    return {};
}

}  // namespace

// Path separators become underscores, so a tag stays one folder name. "." and ".." are replaced
// because they would name existing folders.
std::string hd_file_name_part(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '/' || c == '\\') c = '_';
    if (out == "." || out == "..") out = "_";
    return out;
}

bool hd_dump_frame(const std::string& folder, int32_t width, int32_t height, int32_t scale,
                   const uint32_t* pixels, int32_t pixel_stride, const uint32_t* tags, int32_t tag_stride) {
    std::error_code ec;
    // The error is ignored here; a folder that could not be made shows up as failed writes.
    std::filesystem::create_directories(folder, ec);
    // Only the two pictures and tags.bin decide the result. Failures of tiles.tsv, cram.txt and
    // meta.txt are not counted.
    bool whole = hd_write_png(folder + "/frame.png", pixels, width * scale, height * scale, pixel_stride);
    whole &= hd_write_png(folder + "/frame_orig.png", pixels, width * scale, height * scale, pixel_stride);

    std::vector<uint8_t> bin;
    bin.reserve(16 + size_t(std::max(width, 0)) * std::max(height, 0) * 4);
    // tags.bin holds "ZHT1", then width, height and scale as 32-bit little-endian words, then one
    // tag a pixel row by row. A 320 x 224 frame gives 16 + 286720 bytes.
    bin.insert(bin.end(), {'Z', 'H', 'T', '1'});
    put_le32(bin, uint32_t(width));
    put_le32(bin, uint32_t(height));
    put_le32(bin, uint32_t(scale));
    std::string tiles_tsv;
    std::unordered_set<int> listed;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = tags + size_t(y) * tag_stride;
        for (int x = 0; x < width; ++x) {
            put_le32(bin, row[x]);
            // Tag 0 is written to tags.bin but never listed in tiles.tsv.
            if (row[x] == 0) continue;
            const int tile = hd_tag::tile(row[x]);
            // Each tile is listed once, in order of first appearance, with its key as 16 hex
            // digits.
            if (listed.insert(tile).second)
                tiles_tsv += format("%d\t%016" PRIx64 "\n", tile, hd_tile_key(tile));
        }
    }
    whole &= write_bytes(folder + "/tags.bin", bin.data(), bin.size());
    write_text(folder + "/tiles.tsv", tiles_tsv);

    std::string cram;
    // The 64 colours are written as six hex digits each, alpha dropped, in four lines of 16.
    for (int i = 0; i < 64; ++i) cram += format("%06x%c", unsigned(hd_cram[i] & 0xFFFFFF), i % 16 == 15 ? '\n' : ' ');
    write_text(folder + "/cram.txt", cram);
    write_text(folder + "/meta.txt", format("width %d\nheight %d\nscale %d\n", width, height, scale));
    return whole;
}

void hd_take_snapshot(int width, int height) {
    const int scale = hd_scale();
    const std::string tag = hd_file_name_part(snapshot_tag());
    const std::string base = hd_folder() + "/_snap/" + tag + (tag.empty() ? "" : "_");
    std::string folder;
    // Takes the first free number: when "boss_0001" exists, the snapshot goes to "boss_0002".
    for (int n = 1;; ++n) {
        folder = base + format("%04d", n);
        std::error_code ec;
        if (!std::filesystem::exists(folder, ec)) break;
    }
    const HdTarget& slot = hd_targets[0];
    // Tags are read kHdLineWidth a row and pixels kHdLineWidth * scale a row. When either buffer
    // is empty nothing is dumped, and the snapshot counts as failed.
    const bool whole = !slot.pixels.empty() && !hd_snapshot_tags.empty() &&
                       hd_dump_frame(folder, width, height, scale, slot.pixels.data(), kHdLineWidth * scale,
                                     hd_snapshot_tags.data(), kHdLineWidth);
    if (!hd_capture_name.empty()) {
        const HdSpriteNote& n = hd_captured_note;
        write_text(folder + "/obj.txt", format("def %06lx\nframe %d\nox %d\noy %d\nflags %d\nlo %d\nhi %d\n",
                                               static_cast<unsigned long>(n.def), n.frame, n.x, n.y, n.flags,
                                               n.first_tile, n.last_tile));
        // The capture name is cleared so the next snapshot is not tagged with it; the pose tag
        // stays set.
        hd_capture_name.clear();
    }
    if (!hd_pose_tag.empty())
        write_text(folder + "/pose.txt", format("bank %d\nframe %d\ntile0 %d\ntiles %d\nox %d\noy %d\nflags %d\n",
                                                hd_pose_sweep_bank, hd_pose_sweep_frame, hd_override_tile,
                                                hd_override_tile_count, hd_player.x, hd_player.y, hd_player.flags));
    if (whole) {
        std::fprintf(stderr, "[hd] snapshot: %s\n", folder.c_str());
        osd_show("HD SNAPSHOT SAVED");
    } else {
        std::fprintf(stderr, "[hd] snapshot: %s was not written whole\n", folder.c_str());
        osd_show("HD SNAPSHOT FAILED");
    }
}

// Forgets the pose tag and resets every tool, render crops included.
void hd_tools_reset() {
    hd_pose_tag.clear();
    hd_probes_reset();
    hd_tile_dump_reset();
    hd_level_dump_reset();
    hd_triggers_reset();
    hd_hw_capture_reset();
    hd_render_crop_reset();
}
