// The mode for three or four players, as the rest of the program meets it.
#pragma once

#include <cstdint>
#include <string>

// Registers the players-3/4 statistics and value with the snapshot registry.
void p34_register_state();
// Registers section "p34video" and, with more than two players, the VDP's per-line sprite hook.
void p34_video_init();

// The pad words of players 3 and 4 (PadWords bits, 1 = pressed), stored by
// the runner's frame-input step every frame before the game runs.
extern uint16_t g_ExtraPadWords[2];
// Offered every VRAM word the data port writes: true when the address falls
// in the active extra player's pattern memory and the word was stored there
// (VRAM is then left unchanged); false lets the VDP write VRAM itself.
bool p34_vram_write(uint16_t address, uint16_t word);
// The game's DMA requests inside a players-3/4 context (Dma_Queue): 1 when
// the copy went to that player's pattern memory, 0 to queue it as usual.
int P34_DmaToPatterns(uint32_t source, uint16_t destination, uint16_t length);
// The raw pad word of player n (3 or 4) in the game's pad-port format,
// read in V-blank (Pad_ReadRaw).
uint16_t P34_ReadPad(int n);
// Before and after each VDP picture render.
void p34_before_render();
void p34_after_render();

// After a scene, for each extra player with a character: its record's
// health is carried into its context; a player without health continues
// (a life less unless infinite, health 1,792) or drops out.  Returns 1 when
// one of them had health; sets *has_health to 1 when one of them has health
// afterwards.
uint8_t P34_UpdateLives(uint8_t* has_health);

// The sound driver's character id of player n (3 or 4) when in play, else 0
// (the extra sound machines' settings 11 and 12).
uint8_t p34_player_character(int n);

// The game's sprite drawers and the scaler, with the number of sprites that
// found the sprite list full (n > 0 adds to the statistics' sprites_dropped).
void P34_CountDroppedSprites(int n);
// The statistics' sprites_dropped counter.
uint64_t p34_sprites_dropped();

// The mode's per-sync checks and statistics; called first at every sync point.
void p34_log_frame();
// The mode's statistics as one JSON object (the exit report's "mp").
std::string p34_stats_json();

// The players-3/4 services that the engine's object code calls on the game
// fiber (host pointers into game memory; null for none).
// The extra player (3 or 4) who owns an object, else 0.
uint16_t P34_PlayerOfObject(const uint8_t* object);
// Records that the slot handed out belongs to the extra player whose context is in (or nobody).
void P34_SetObjectOwner(const uint8_t* object);
// The record of the player in play nearest to (x, y) (pixels x 256); on a tie the later player; null for none.
uint8_t* P34_NearestPlayer(int32_t x, int32_t y);
// Swaps extra player n's context in, and back out.
void P34_Enter(int n);
void P34_Leave(int n);
// Swaps player n's context in whatever context is in (0: nothing), and back
// out with the token it gave.
uint32_t P34_SwitchTo(int n);
void P34_SwitchBack(int n, uint32_t token);
// The extra players (3 and 4) in play.
uint16_t P34_CountInPlay();
// The records of the players in play other than `player`, players 1 up to
// the option `players`, written into `list` (room for 3) in player order;
// returns their number.
uint16_t P34_OtherPlayers(const uint8_t* player, uint8_t** list);
// The record of the lowest-numbered player in play, players 1 up to the
// option `players`; null when none.
uint8_t* P34_FirstInPlay();
// The box of the positions (whole pixels) of the players in play, players
// 1 up to `players`; returns their number (0: the outputs are not written).
int P34_PlayersBounds(int16_t* min_x, int16_t* max_x, int16_t* min_y, int16_t* max_y);
