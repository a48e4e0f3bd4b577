// What the player select's files share: the spawn of its objects, the
// cursor of each player and whether some cursor is in the middle of an
// action.
#pragma once

#include <cstdint>

// Spawns an object of the class whose spawn slot (+14) is `spawn_slot`
// with the five spawn arguments 0, the class record, 0, 0 and the cursor
// record; returns the object's address (0 for none).
uint32_t PlayerSelect_CallSpawn(uint32_t spawn_slot, uint32_t class_record, uint8_t* cursor);

namespace sel {

// Player n's cursor record (1-2 through the select's variables, 3-4 at $FE0300).
uint8_t* cursor_of(int player);
// The cursors that take part: 2, or the option `players`.
int cursors_in_play();
// Player 1's or player 2's cursor is busy, or an extra one is.
bool anyone_busy();

}  // namespace sel
