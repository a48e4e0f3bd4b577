// The playable characters as a stage plays them: each one's class record at
// its cartridge place with the game's own routines in every slot (over the
// Player record, the Climber record for the climbing characters, and a
// root class naming the engine's create, speed step and update), its
// PlayerParams record, its frame tables and the animation scripts its
// moves start.  Nothing in them is a fixture routine, so a player started
// by Level_StartPlayers walks, jumps, lands on the level's segments and
// attacks through the engine's collision move and hit pass.
//
//   const uint32_t cls = zt::put_stage_character(zt::StageCharacter::brunok);
//   wk::Stage stage{.player1 = cls, .start_x = 100, .start_y = 200};
//
// The art: every frame of every table has boxes A and B 8 px either side
// of the feet and 24 px up; frame 2 carries a hit box from 4 px behind to
// 24 px ahead (it is the frame the attack animations show), every other
// frame none.  The PlayerParams numbers are moderate ones (gravity $40,
// jump -$600, walk limit $200); sounds are 30 and up (hurt 30, landing 31,
// attack 32, jump 33).  Tessan's throw table sends her cards at 4 px a
// frame (the level throws straight ahead from 16 px in front of her, 12 px
// above her feet); every beam set of Optrel's names a shape along its
// direction from the same point, three pieces to a list over about 100 px,
// the level one with attack code 9 (10 facing right, as a card's).
#pragma once

#include <cstdint>

namespace zt {

enum class StageCharacter { brunok, mindra, varko, porvine, ferrox, tessan, optrel };

// Places the character's records, params, art and scripts (and the Player,
// Climber and root records under them) and returns its class record's
// address, the value a player record's class long takes.
uint32_t put_stage_character(StageCharacter c);

// The frame whose box hits, shown by every attack animation.
inline constexpr uint8_t kStageAttackFrame = 2;

}  // namespace zt
