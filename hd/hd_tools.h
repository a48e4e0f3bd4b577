// The HD developer tools' shared pieces: the frame dump that snapshots and
// level dumps write, the pose sweep's tag, and the tools' reset for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pose sweep's tag of the current pose ("pose_b%d_f%02d"), empty when
// the sweep does not run.
extern std::string hd_pose_tag;

// Writes the six files of a frame dump ("frame.png", "frame_orig.png",
// "tags.bin", "tiles.tsv", "cram.txt", "meta.txt") into `folder`, which it
// creates with its parents.  True only when both pictures and "tags.bin"
// were written.
bool hd_dump_frame(const std::string& folder, int32_t width, int32_t height, int32_t scale,
                   const uint32_t* pixels, int32_t pixel_stride, const uint32_t* tags, int32_t tag_stride);

// A name made of outside text (a tag, a screen name) kept to one path
// component: separators become "_", and "." or ".." alone becomes "_".
std::string hd_file_name_part(const std::string& text);

// A frame list: decimal frame numbers, each followed by one separator of
// any kind; blanks before a number are skipped; reading stops where no
// number can be read.  Null gives an empty list.
std::vector<uint64_t> hd_parse_frame_list(const char* text);

// One tile of a tile group: its place in tiles, its VRAM tile, palette
// line and flips.
struct HdTileRecord {
    int32_t column;
    int32_t row;
    int32_t tile;
    int32_t palette;
    uint8_t flip_x;
    uint8_t flip_y;
};
// Writes path + ".png" (width x height tiles from VRAM, colour index 0
// transparent) and path + ".txt" (the size, then per record its place, tile
// key, flips and palette line's colours).
void hd_write_tile_group(const std::string& path, int32_t width, int32_t height,
                         const std::vector<HdTileRecord>& records);

// Tests only: forget what the tools keep for the run.
void hd_probes_reset();
void hd_tile_dump_reset();
void hd_level_dump_reset();
void hd_triggers_reset();
void hd_hw_capture_reset();
void hd_render_crop_reset();
void hd_tools_reset();
