// Direct hardware sprites: the routines that write sprites themselves
// instead of through an object's draw node (the explosions and the gauss
// bullets here; the cards, Optrel's beam, BioShot, the balls, the flame, the
// spit, the orbs, FlySkrith and the hornet bullet later) take the next entry
// of the current hardware sprite list with this one helper.
//
// The list and its capacity are the sprite module's (sprite_list(): an
// extra player's own list while a players-3/4 context is in, the wide list
// with three or four players, else the main list).  The next entry is the
// one the link byte of the entry at g_SprWritePtr names.  When that link
// equals the capacity the list is full: nothing is written and the cursor
// stays.  Otherwise g_SprIndex = the link and g_SprWritePtr = list + 8 x
// link; the entry gets y, size, attribute and x, its own link byte stays.
//
// The link is read unsigned, as the engine's own writers read it.  (The
// cartridge's inline copies sign-extend it, which is the same for the
// 80-entry lists; in the 160-entry list a link of 128 or more would name an
// entry up to 1 KiB before the list.)
//
// View tests stay with the callers: they differ (the gauss bullets and the
// spit ignore the 16:9 extents, BioShot and FlySkrith test no view at all).
#pragma once

#include <cstdint>

struct DirectSpriteWay {
    // The drop is counted with P34_CountDroppedSprites(1) (the cards, the beam).
    bool count_drop = false;
    // g_SprWritePtr moves one entry on from where it stands instead of to
    // list + 8 x link (Optrel's beam); from the head, to entry 0.
    bool step_on = false;
};

// Writes one sprite entry; false when the list was full.
bool direct_sprite(uint16_t y, uint8_t size, uint16_t attribute, uint16_t x, DirectSpriteWay way = {});
