// The mode for three or four players, as the rest of the program meets it.
#pragma once

#include <cstdint>
#include <string>

struct VdpState;
struct VdpLineInfo;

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
// Whose pattern memory the VDP's writes into the players' tile range go to:
// 3 or 4 while that extra player's context is in, else 0 (VRAM itself).
void p34_set_video_player(int n);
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
// A table of `count` triples as a JSON array of three-number arrays.
std::string p34_json_triples(const uint32_t (*triples)[3], uint32_t count);
// The presenter's object mark: from now on the sprites written belong to the
// object at `owner` (a host pointer); `value` is the sprite index then.
void p34_note_mark(const void* owner, uint32_t value);
// Player n (1-4) is in play (bits 15-14 of its state word are 2).
bool p34_in_play(int n);

// The VDP renderer's per-line hook with three or four players: draws the
// main list's entries beyond the hardware's 80 and the extra players' lists
// into the line's sprite buffers.  True while the four-player HUD is up.
bool p34_line_callback(void* data, VdpState* vdp, const VdpLineInfo* line, uint8_t* sprite_colour);
// One sprite entry (8 bytes, 68000 order) on one line: player 0 takes its
// tiles from VRAM, 3 or 4 from that player's pattern memory and HUD tiles
// where they fall in the players' tile range [start, end) or the HUD panel.
void p34_draw_sprite_line(const uint8_t* entry, int player, const uint8_t* vram, const VdpLineInfo* line,
                          uint32_t start, uint32_t end);
// The four-player HUD is up: more than two players, in a level loop, no
// player select running.
bool p34_hud_active();
// The HUD panel sprites (tiles 2000-2023) that the per-line hook draws
// from players 3 and 4's own lists in this picture, none unless the
// four-player HUD is up: at most `max` entries (8 bytes, 68000 order) in
// list order, player 3's first, copied to `out`; returns their number.
int p34_extra_hud_sprites(uint8_t (*out)[8], int max);
// The players' HUD panels with three or four players (the level frame).
// Appends one entry to the active sprite list as the game's sprite
// routines do (no test for a full list).
void P34_PutSprite(uint16_t y, uint16_t size, uint16_t attribute, uint16_t x);
// Character c's (0-6) player-select portrait as 16 sprite tiles (512 bytes).
void p34_build_portrait(int c, uint8_t* out);

// The players-3/4 services that the game's routines call on the game fiber
// (host pointers into game memory; null for none).  "The extra players"
// are players 3 up to the option `players`; a player is in play when bits
// 15-14 of its state word are 2.
//
// The context switch: player n's (3 or 4) copy of player 2's variables is
// swapped in by P34_Enter and out by the matching P34_Leave; nested enters
// of the same player only count.  Entering another extra player inside a
// context, or leaving one that is not in, ends the program.
void P34_Enter(int n);
void P34_Leave(int n);
// Swaps player n's context in (0: none) whatever context is in, at any
// depth; the token (0: nothing changed) lets P34_SwitchBack(n, token) put
// the earlier context and depth back.
uint32_t P34_SwitchTo(int n);
void P34_SwitchBack(int n, uint32_t token);
// Exchanges a 40-byte context's 18 fields with player 2's variables.
void P34_SwapContext(uint8_t* context);
// Exchanges one word of a game variable with a context field.
void P34_SwapWord(uint8_t* variable, uint8_t* field);

// The record of player n: 1 g_Player1, 2 g_Player2, 3 $FE0000, any other $FE0100.
uint8_t* P34_PlayerRecord(int n);
// The extra player (3 or 4) who owns an object, else 0.
uint16_t P34_PlayerOfObject(const uint8_t* object);
// Records that the slot handed out belongs to the extra player whose context is in (or nobody).
void P34_SetObjectOwner(const uint8_t* object);
// The player an enemy aims at: player 1 in play, else player 2, else the
// first extra player in play, else player 2.
uint8_t* P34_TargetPlayer();
// The record of the player in play nearest to (x, y) (pixels x 256); on a tie the later player; null for none.
uint8_t* P34_NearestPlayer(int32_t x, int32_t y);
// The records of the players in play other than `player`, players 1 up to
// the option `players`, written into `list` (room for 3) in player order;
// returns their number.
uint16_t P34_OtherPlayers(const uint8_t* player, uint8_t** list);
// The record of the lowest-numbered player in play; null when none.
uint8_t* P34_FirstInPlay();
// The box of the positions (whole pixels) of the players in play; returns
// their number (0: the outputs are not written).
int P34_PlayersBounds(int16_t* min_x, int16_t* max_x, int16_t* min_y, int16_t* max_y);
// The extra players in play.
uint16_t P34_CountInPlay();
// count plus the extra players in play with a character, at most 2 (the
// sound driver's player count).
uint16_t P34_CountInPlayCapped(int count);
// Nonzero when an extra player has health left.
uint8_t P34_AnyAlive();
// Health 0 for every extra player in play.
void P34_ClearHealth();
// Copies bit 2 of +46 of the first extra player in play into *flags
// (clearing it there only when `clear` is not 0); 1, or 0 when no extra
// player is in play.
uint16_t P34_InheritPlayerBit(uint8_t* flags, int clear);
// Bit 2 of +46 of every extra player in play set or cleared, and its draw
// node moved to match when `redraw` is not 0.
void P34_SetPlayerBit(int set, int redraw);
// The extra players moved n pixels left, as the game does for players 1
// and 2 while the view scrolls on its own, when their box edge is below `limit`.
void P34_ShiftPlayersX(int16_t n, int16_t limit);
// The extra player (3 or 4) who newly pressed Start, else 0.
uint16_t P34_StartPressed();
// The extra players' sprite lists, opened and closed with the main list.
void P34_StartSpriteLists();
void P34_CloseSpriteLists();
// Whether the in-play mask of players 1-2 changed since P34_StoreAliveMask.
uint8_t P34_AliveMaskChanged();
void P34_StoreAliveMask();
// The context of the player (3 or 4) named by byte +63 of a player-select
// object, else null.
uint8_t* P34_ContextOf(const uint8_t* object);

// The extra players' lives and joins.
// A new game: both extra players out, with their lives from the option.
void P34_NewGame();
// After an interlude's choices: each extra player with health keeps its
// record's character.
void P34_StoreCharacters();
// At an interlude's end: each extra player's carried health into its record.
void P34_RestoreHealth();
// Extra player n (3 or 4) brought into the running stage while joining is
// open; 1 when it was.
uint8_t P34_SiberiaIntroSpawn(uint16_t n);
// A character index no player 1 (`p1_index`) or extra player has, starting from `index`.
int16_t P34_PickFreeChar(int16_t index, int16_t p1_index);
// Extra player n's (3 or 4) health (+104 of its record) and lives left.
int16_t P34_PlayerHealth(uint16_t n);
uint16_t P34_PlayerLives(uint16_t n);

// The extra players' HUD panels, and player 2's panel drawn for players 2-4.
void P34_DrawHudPanels();
void P34_DrawP2HudPanel();

// The player select with three or four players (a SelectCursor is the
// 66-byte cursor record of game/players/player_select_data.h; players 3
// and 4's are at $FE0300).
// Set-up after players 1-2's cursors: the tile budget (fatal when a
// portrait does not fit players 1-2's areas), palette, cursor images, the
// extra cursors with their panels and choosers, the join prompts; then the
// extra cursors' characters count as taken.
void P34_SelectSetup(uint16_t tiles);
// Players 2-4's cursor images into VRAM $F800 (16 tiles each).
void P34_BuildSelectPortraits();
// Select icon n as a 32 x 32 grid of pixels; returns the end of its data.
const uint8_t* P34_UnpackPortrait(int icon, uint8_t grid[32][32]);
// The box (min x, min y, max x, max y) of the non-zero pixels of rows and
// columns 2-29 (empty: 32, 32, -1, -1); returns box.
int16_t* P34_PortraitBounds(int16_t* box, const uint8_t grid[32][32]);
// Glyph `code` of the ROM font in `colour` with a colour-1 outline, its
// right edge left of x and its bottom at y.
void P34_OutlinePortrait(uint8_t grid[32][32], int code, int x, int y, int colour);
// Palette line 2 for the select; the refresh does nothing while a fade runs.
void P34_SetSelectPalette();
void P34_RefreshSelectPalette();
// Player 2-4's cursor sprite.
void P34_PutSelectCursor(const uint8_t* cursor);
// "PRESS"/"START" or "READY" under player n's column.
void P34_DrawJoinPrompt(int n, uint8_t ready);
// The lives of every player with a character, as sprites.
void P34_DrawLivesCounts();
// Whether the panel acts on Start now: a press while some cursor is busy
// waits in the player's latch; a ready player's presses are dropped.
bool P34_TakeStartLatch(const uint8_t* cursor, int start, uint8_t hold);
bool P34_AnySelectorBusy();
// 1 unless an extra cursor holds character c while the select runs.
int P34_CharFree(int16_t c);
// The class record of character c, 0 outside 0-6.
uint32_t P34_CharDef(int16_t c);
// The x of player n's chooser column with three or four players.
uint8_t P34_SelectColumnX(int n);
// Starts an idle animation on the chooser now and then; 1 when it did.
uint16_t P34_MaybeIdle(uint8_t* chooser);
