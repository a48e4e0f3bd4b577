// The players-3/4 mode's host side: the extra players' pattern memory and
// HUD panel tiles, the picture step around each render, the HUD panels and
// the per-sync statistics.  Only the mode's own files and their tests
// include this; the rest of the program uses players34.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extensions/players34.h"
#include "extensions/players34_window.h"

// --- Places ---------------------------------------------------------------------------------

// P34State ($FE0280): the active extra player, ready, selecting, depth.
inline constexpr uint32_t kP34StateActive = 0xFE0280;
inline constexpr uint32_t kP34StateSelecting = 0xFE0284;
// The two contexts (40 bytes each) and the fields the host reads of them.
inline constexpr uint32_t kP34Context3 = 0xFE0200;
inline constexpr uint32_t kP34CtxHasMeter = 13;
inline constexpr uint32_t kP34CtxSprLast = 36;
// A player's own list holds the 80-entry form; its last-written cursor at
// 81 (the head) means nothing was written this frame.
inline constexpr uint16_t kP34EmptyList = 81;
// The wide main list with three or four players: 160 entries and two end entries.
inline constexpr uint32_t kP34WideList = 0xFE1000;

// VRAM: the players' HUD panel tiles (2000-2023), players 1 and 2's
// portrait areas and the hardware sprite table.
inline constexpr uint32_t kVramHudTiles = 0xFA00;
inline constexpr uint32_t kVramHudTilesEnd = 0xFD00;
inline constexpr uint32_t kVramPortraitP1 = 0xFD00;
inline constexpr uint32_t kVramPortraitP2 = 0xFA00;
inline constexpr uint16_t kTileHudFirst = 2000;
inline constexpr uint16_t kTileHudLast = 2023;
inline constexpr uint16_t kTilePanelP1 = 2024;
inline constexpr uint16_t kTilePanelP2 = 2000;

// The HUD's sprites (sprite coordinates) and attributes.
inline constexpr uint16_t kHudPortraitY = 306;
inline constexpr uint16_t kHudBarY = 307;
inline constexpr uint16_t kHudPortraitSize = 15;          // 4 x 4 cells
inline constexpr uint16_t kHudBarSizeMeter = 7;           // 2 x 4: life and meter columns
inline constexpr uint16_t kHudBarSizeLife = 3;            // 1 x 4: life column only
inline constexpr uint16_t kHudAttrPanelP1 = 0xA7E8;
inline constexpr uint16_t kHudAttrPanel = 0xA7D0;         // players 2-4 (tile 2000)
inline constexpr uint16_t kHudAttrBarP2 = 0xAFE0;         // tile 2016, horizontally flipped
inline constexpr uint16_t kHudAttrBar = 0xA7E0;           // tile 2016

// The cartridge's player-select portraits: a 20-byte record per character
// whose first word is an offset into a word table, whose word is the art's
// offset from the art base (12 tiles, 3 columns of 4).
inline constexpr uint32_t kRomPortraitRecords = 0x060918;
inline constexpr uint32_t kRomPortraitOffsets = 0x0608E8;
inline constexpr uint32_t kRomPortraitArtBase = 0x0608E2;
inline constexpr uint32_t kPortraitRecordBytes = 20;

// --- The video state ------------------------------------------------------------------------

inline constexpr size_t kP34PatternBytes = 4096;
inline constexpr size_t kP34HudTileBytes = 768;
inline constexpr size_t kP34PortraitBytes = 512;
// Inside a player's HUD panel tiles: portrait, life bar, meter.
inline constexpr size_t kHudLifeOffset = 512;
inline constexpr size_t kHudMeterOffset = 640;
inline constexpr size_t kHudImageBytes = 128;

struct P34Video {
    // Saved in section "p34video", in this order.
    uint8_t patterns[2][kP34PatternBytes];   // players 3 and 4: their copy of the players' tile range
    uint8_t hud_tiles[2][kP34HudTileBytes];  // players 3 and 4: their copy of VRAM $FA00-$FCFF
    int32_t portrait_cache[2];               // character + 1 of the portrait in hud_tiles, 0 none
    int32_t hud_character[4];                // players 1-4: the HUD's character, -1 none
    // Saved in section "platform".
    int32_t video_player;                    // 0, 3 or 4: whose pattern memory VDP writes reach

    // Only inside one picture step.
    int cut_count;
    uint16_t cut_address[80];
    uint8_t cut_link[80];
    uint8_t cut_mirror_link[80];
    int16_t cut_mirror_offset[80];           // -1: the entry lies outside the VDP's copy
    uint8_t portrait_saved[2][kP34PortraitBytes];  // players 1 and 2's VRAM areas
    bool portrait_in_use[2];
};
extern P34Video p34v;

// The video state as at start-up.
void p34_video_reset();

// The players' tile range of VRAM: [g_P2VramTile x 32, + min(g_PlayerTiles, 128) x 32).
uint32_t p34_pattern_start();
uint32_t p34_pattern_end();
// Where the VRAM byte `address` of player 3 or 4 lives in the host: its
// pattern memory inside the tile range, its HUD panel tiles inside
// $FA00-$FCFF, else null.
uint8_t* p34_pattern_ptr(int player, uint32_t address);

// The per-line hook gathers its sprites again at the next line it draws
// (the picture step calls this before every render).
void p34_line_hook_new_picture();

// The HUD of players 3 and 4.
void p34_update_hud_panel(int player, uint16_t health, uint16_t meter, uint8_t has_meter, uint32_t frame);
void p34_set_hud_character(int n, int c);
bool p34_hud_panel_shown(int n);
// The chain of player 3's or 4's list from entry 0 (at most 80 entries);
// 0 when its saved last-written entry says the list is empty.
int p34_sprite_chain(int player, uint8_t out[80]);

// --- The statistics block -------------------------------------------------------------------

inline constexpr uint32_t kP34EventSlots = 256;

// Saved with every snapshot as one extra range: host-order integers.
struct P34Stats {
    uint64_t gameplay_frames;
    uint64_t in_play[4];
    uint64_t drawn[4];
    uint64_t off_view[4];
    uint64_t hud_missing;
    uint64_t sprites_dropped;
    uint64_t players_max;
    uint32_t missing_events[kP34EventSlots][3];  // frame, player, first-frame flag
    uint32_t missing_count;
    uint32_t panel_runs[kP34EventSlots][3];      // player, first frame, last frame
    uint32_t run_count;
    uint64_t hud_tiles_wrong;
    uint32_t wrong_events[kP34EventSlots][3];    // frame, player, first-frame flag
    uint32_t wrong_count;
    uint32_t current_run[4];                     // players 1-4: 1-based run, 0 none
    uint32_t previous_in_play;                   // bit n - 1 for player n
    uint32_t lists_full;
    uint16_t came_in[4];                         // g_LevelFrame when the player came into play
    uint32_t unused;
};
static_assert(offsetof(P34Stats, missing_events) == 128);
static_assert(offsetof(P34Stats, missing_count) == 3200);
static_assert(offsetof(P34Stats, panel_runs) == 3204);
static_assert(offsetof(P34Stats, run_count) == 6276);
static_assert(offsetof(P34Stats, hud_tiles_wrong) == 6280);
static_assert(offsetof(P34Stats, wrong_events) == 6288);
static_assert(offsetof(P34Stats, wrong_count) == 9360);
static_assert(offsetof(P34Stats, current_run) == 9364);
static_assert(offsetof(P34Stats, previous_in_play) == 9380);
static_assert(offsetof(P34Stats, lists_full) == 9384);
static_assert(offsetof(P34Stats, came_in) == 9388);
static_assert(sizeof(P34Stats) == 9400);
extern P34Stats p34_stats;

// The statistics, the owner marks and the log's remembered values as at
// start-up.
void p34_stats_reset();
// Forgets the environment variables read, so the next use reads them again
// (tests that set them).
void p34_reread_environment();
