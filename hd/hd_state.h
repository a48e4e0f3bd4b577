// The HD renderer's state and the services its parts share: the frame
// pipeline's module variables, the line records and picture slots, the
// tables that screen tracking and the sprite passes prepare for the line
// composer, and the reads of game memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "hd/hd_types.h"

inline constexpr int kHdTiles = 2048;
inline constexpr int kHdLines = 480;
inline constexpr int kHdLineWidth = 512;
inline constexpr int kHdSourcePixels = kHdLineWidth * kHdLines;  // 245,760

// ---------------------------------------------------------------------------
// Frame pipeline state.

extern bool hd_output_enabled;     // the game window exists
extern bool hd_folder_indexed;     // the art folder was indexed (done once)
extern bool hd_frame_active;       // between a frame begin that returned tags and its end
extern bool hd_dumping;            // hd_dump was on at this frame's begin
extern bool hd_snapshot_armed;     // F8 or a capture trigger: snapshot the next slot-0 frame
extern bool hd_snapshot_now;       // this frame is the snapshot frame
extern bool hd_level_dump_armed;   // F7 or a capture trigger: level dump at the next frame end

extern uint32_t hd_frame_counter;  // HD frames begun
extern const uint8_t* hd_vram;     // VRAM of this frame (68000 byte order)
extern uint32_t hd_cram[64];       // the normal palette at this frame's begin
extern uint32_t hd_tag_line[kHdLineWidth];  // the VDP fills it per line
extern uint8_t* hd_layer2_index_line;       // the VDP's second-layer lines (null = none)
extern uint32_t* hd_layer2_tag_line;
extern int hd_view_shift;          // the 16:9 view's shift at this frame's begin

extern bool hd_cognara_screen;     // set by art by map: a Cognara screen
extern bool hd_cognara_select;     // ... and its player select
extern bool hd_siberia_b;          // set by the snow step: stage Siberia B
extern bool hd_fx_on;              // the light switch of this frame
extern int hd_pose_sweep_bank;     // -1 = no pose sweep

extern bool hd_miss_log;                          // ZARN2_HD_MISS
extern std::unordered_set<int> hd_seen_tiles;     // the player's tiles seen this frame
extern std::unordered_set<int> hd_missing_tiles;  // ... of them, those without art
extern int hd_overlay_pixels;          // player-overlay pixels stored this frame
extern int hd_overlay_pixels_previous;  // ... in the previous frame
extern std::vector<uint32_t> hd_snapshot_tags;  // 512 x 480 tags of the snapshot frame

// The 480 line records (empty until the first stored line).
extern std::vector<HdLine> hd_lines;
// The four picture slots and the current one (-1 = none).
extern HdTarget hd_targets[4];
extern int hd_current_slot;

// ---------------------------------------------------------------------------
// What the game hooks record besides the sprite notes and the player.

extern int hd_pose_sweep_frame;          // the frame the pose sweep forces (-1 = none)
extern int32_t hd_override_tile;         // first tile of the forced frame, as drawn
extern int32_t hd_override_tile_count;   // ... and its ROM tile count
extern uint32_t hd_pose_def;             // player 1's frame table and frame as last drawn
extern uint32_t hd_pose_frame;
extern uint32_t hd_last_sprite_type;     // the type of the last noted sprite (32, 24 or 25)
extern std::string hd_capture_name;      // not empty while a sprite capture waits for its snapshot
extern HdSpriteNote hd_captured_note;    // the sprite that capture shows

// ---------------------------------------------------------------------------
// Tables the line composer reads, prepared before the compose step.

// Player 1 as last drawn, and the noted sprites of the current frame.
extern HdPlayerState hd_player;
extern std::vector<HdSpriteNote> hd_sprite_notes;          // current list
extern std::vector<HdSpriteNote> hd_sprite_notes_pending;  // filled while the game runs
// Hardware sprites with whole-sprite art, and the beams, of this frame.
extern std::vector<HwSpritePlacement> hd_hw_sprite_art;
extern std::vector<BeamSegment> hd_beams;
// One byte per tile: the tile belongs to a sprite drawn as a whole picture.
extern uint8_t hd_sprite_art_tiles[kHdTiles];
// machine_frame of the last time the player's sprite showed above a
// high-priority plane pixel (0 = never).  Lines composed at once may store
// the same value.
extern std::atomic<uint64_t> hd_over_priority_stamp;

// Dither pixels taken out by the composer for the dither-glow pass.
extern uint8_t hd_line_has_dither[kHdLines];
extern std::vector<uint32_t> hd_dither_colour;  // per source pixel (512 x 480)
extern std::vector<uint8_t> hd_dither_mark;     // per source pixel

// ---------------------------------------------------------------------------
// Screen tracking (animated tiles and colours, dither tiles).

extern uint8_t hd_animated_tiles[kHdTiles];
extern uint8_t hd_animated_colours[64];
extern float hd_colour_min[64];   // luminance range of an animated colour
extern float hd_colour_max[64];
// 1..15: the tile is a dither tile drawn in that index; -1: it is not.
extern int8_t hd_dither_tile_colour[kHdTiles];
// Static lamps: alpha = strength, low 24 bits = colour, per source pixel.
extern std::vector<uint32_t> hd_lamp_mask;

// Hashes all VRAM and the palette at frame begin: animated tiles and
// colours; also gives every tile this frame's tile key.
void hd_track_screen();
// Rebuilds the dither colour of every tile.
void hd_classify_tiles();
// Tests only: forgets the screen and its marks.
void hd_tracking_reset();

// ---------------------------------------------------------------------------
// Shared services.

// The HD scale, 2, 3 or 4, fixed at its first use for the run.
int hd_scale();
// The game window exists or ZARN2_HD_TEST is set (read once).
bool hd_window_or_test();
// The art is switched on (hd_textures >= 1).
bool hd_art_enabled();
// The current screen's name for file and folder names ("boot" when unknown).
std::string hd_screen_name();

// Composes source line y of the current frame into the current slot.
void hd_compose_line(int y);
// The tile belongs to a sprite drawn as a whole picture.
inline bool hd_is_sprite_art_tile(int tile) {
    return (tile >= 0 && tile < kHdTiles && hd_sprite_art_tiles[tile]) || hd_player.in_range(tile);
}
// The composing thread's line context.
HdLineContext& hd_line_context();

// Tests only: forgets everything kept for the run (art index and cache, the
// scale, the ZARN2_HD_TEST reading, slots, line records, tracking), as at
// program start.
void hd_reset_for_tests();
