// What the Tarnids D1 files share: the link words and the panels' common
// steps (their placement, the wreck's animation, drawing and runners); and
// what B1 shares with D1's stage (the end of the level load, the frame
// hook).
#pragma once

#include <cstdint>

namespace tarnids {

// The end of D1's and B1's level load: colour 0 black, colours 32-47 from
// the cartridge, the HUD on, the background's scroll factors, no
// two-player half rate yet.
void set_up_d1_colours_and_scroll();
// D1's and B1's frame hook: the camera's follow window 200 pixels down,
// the frame counter and the tile animation (held during a fade), twice in
// two-player half-rate frames.
void run_d1_frame_hook();

// A link index as the D1 objects keep it: one above 14 would name a word
// past the 15-word table, and is taken as link 0.
uint16_t link_index(uint16_t index);
// The game address of link word `index` of the current link table.
uint32_t link_word_address(uint16_t index);

// What both panels' creates do first: the parent's create through the
// class record's own +2, no vertical motion, health 100, the kind flags
// ORed in, the panel's sprite definition on palette line 0, then the
// placement (take_panel_placement).
void create_panel(uint8_t* panel, uint32_t class_record, int32_t x, int32_t y, uint8_t* placement, uint16_t kind,
                  bool with_post);
// A panel's placement (a default one of link 0, period 180 and speed 768
// built on the stack when there is none) into its fields: the link index
// and the link word's address, the runner period, speed and direction, and
// with `with_post` the runners' post flag.
void take_panel_placement(uint8_t* panel, int32_t x, int32_t y, uint8_t* placement, bool with_post);

// The wreck's animation from entry 0 of a cartridge table, with the panel's
// draw mode.
void start_wreck_anim(uint8_t* panel, uint32_t table, uint16_t mode);
// One update of a wreck: the next animation entry when the current one's
// updates (the engine's countdown +110) are over, the table restarted
// through `restart_slot` after its last entry; a runner through
// `send_slot` when the runner wait runs out, the wait then the period.
void step_wreck(uint8_t* panel, uint32_t restart_slot, uint32_t send_slot);
// The wreck sprite (one record shared by all wrecks) at the panel's
// place plus the current entry's offsets, with the entry's frame.
void draw_wreck(const uint8_t* panel);
// An explosion (kind 0, not in front) at the centre of the panel's box A.
void explode_at_centre(const uint8_t* panel);
// A runner record from the panel's fields and (x, y) (pixels x 256) with
// the post flag given, and the runner it sends, or null.
uint8_t* send_runner(const uint8_t* panel, int32_t x, int32_t y, uint16_t post);

}  // namespace tarnids
