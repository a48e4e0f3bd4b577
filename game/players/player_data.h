// The player objects' records and cartridge places: the Player class
// record, the fields a PlayerRecord adds to the common object layout
// (game/engine/object_data.h), the class-record slots the player logic
// calls, the player flags and the PlayerParams entries read here (the
// camera object's fields are the kit's, game/kit/camera_record.h).
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/kit/camera_record.h"

// Class records (cartridge).
inline constexpr uint32_t kRomPlayerClass = 0x1131A0;
inline constexpr uint32_t kRomClimberClass = 0x11329A;
// The four climbing characters' class records (derived from the Climber)
// and Optrel's.
inline constexpr uint32_t kRomBrunokClass = 0x11339A;
inline constexpr uint32_t kRomPorvineClass = 0x113496;
inline constexpr uint32_t kRomMindraClass = 0x11359A;
inline constexpr uint32_t kRomVarkoClass = 0x11369A;
inline constexpr uint32_t kRomOptrelClass = 0x11398E;
// The frame tables of the poses an HD tool can force on player 1.
inline constexpr uint32_t kRomHdPoseTable0 = 0x197C44;
inline constexpr uint32_t kRomHdPoseTable1 = 0x1A3654;

// PlayerRecord: 188 bytes; the fields past the common object layout.
inline constexpr uint32_t kPlayerBytes = 188;
inline constexpr uint32_t kPlayerParams = 140;      // long: the character's PlayerParams (ROM)
inline constexpr uint32_t kPlayerFlags = 144;       // long: player flags below
inline constexpr uint32_t kPlayerSavedSeg = 148;    // long: the last segment stood on
inline constexpr uint32_t kPlayerSavedX = 152;      // word: saved position in pixels
inline constexpr uint32_t kPlayerSavedY = 154;      // word
inline constexpr uint32_t kPlayerNumber = 157;      // byte: 0 player 1's pad words, else player 2's
inline constexpr uint32_t kPlayerMeter = 158;       // word: HUD meter 0-32
inline constexpr uint32_t kPlayerSparkX = 160;      // word: hit spark in pixels
inline constexpr uint32_t kPlayerSparkY = 162;      // word
inline constexpr uint32_t kPlayerSparkTimer = 164;  // word
inline constexpr uint32_t kPlayerCount166 = 166;    // word: stand counts, the climber's contact window
inline constexpr uint32_t kPlayerCount168 = 168;    // word: the climber's grab window
inline constexpr uint32_t kPlayerLimitX = 170;      // word: while above 0, x moves 2 px a step at most
inline constexpr uint32_t kPlayerSpare172 = 172;    // long, cleared by the create
inline constexpr uint32_t kPlayerSpare180 = 180;    // long, cleared by the create

// The Climber's record: the PlayerRecord and two fields.
inline constexpr uint32_t kClimberBytes = 194;
inline constexpr uint32_t kClimberSeg = 188;        // long: the segment held, 0 = none
inline constexpr uint32_t kClimberWord = 192;       // word: the climb word below
// Climb word: modes 0 none, 1 hanging, 2 a wall on the left, 3 on the right.
inline constexpr uint16_t kClimbMode = 0x0003;      // bits 0-1: the mode in force
inline constexpr uint16_t kClimbOffered = 0x000C;   // bits 2-3: offered by the last segment tested
inline constexpr uint16_t kClimbSaved = 0x0030;     // bits 4-5: kept with the safe spot
inline constexpr uint16_t kClimbByC = 0x0040;       // bit 6: the grab window was opened by C
inline constexpr uint16_t kClimbMayHang = 0x0080;   // bit 7
inline constexpr uint16_t kClimbCGrabs = 0x0100;    // bit 8: a C press opens the grab window too
inline constexpr uint16_t kClimbHang = 1;
inline constexpr uint16_t kClimbWallLeft = 2;
inline constexpr uint16_t kClimbWallRight = 3;

// Player flags (+144).
inline constexpr uint32_t kPFlagTileHookHit = 1u << 5;
inline constexpr uint32_t kPFlagPinLeft = 1u << 14;   // the leash held it back on the left
inline constexpr uint32_t kPFlagPinRight = 1u << 15;  //   on the right
inline constexpr uint32_t kPFlagPinAbove = 1u << 16;  //   held down from above
inline constexpr uint32_t kPFlagPinBelow = 1u << 17;  //   held up from below
inline constexpr uint32_t kPFlagPins = 0xFu << 14;
inline constexpr uint32_t kPFlagNoMeter = 1u << 13;
inline constexpr uint32_t kPFlagLook = 1u << 18;
inline constexpr uint32_t kPFlagLowAttack = 1u << 21;
inline constexpr uint32_t kPFlagEnemySide = 1u << 24;

// State word and kind flags as the player logic uses them.
inline constexpr uint16_t kStateActivateKeep = 0xB3FF;// the start clears bits 10, 11 and 14
inline constexpr uint16_t kKindMovementOff = 0x4000;  // bit 14
inline constexpr uint16_t kStateContacts = 0x0180;    // bits 7-8: contact in the last movement step

// Class-record slots the player logic calls (longs holding routine
// addresses); the common ones are in game/engine/object_data.h.
inline constexpr uint32_t kClassSize = 6;            // () -> instance size
inline constexpr uint32_t kClassMove = 78;           // (object, step): the speed step
inline constexpr uint32_t kClassHookAfterLook = 114; // (object)
inline constexpr uint32_t kClassHookLast = 118;      // (object)
inline constexpr uint32_t kClassSlot138 = 138;       // (object)
inline constexpr uint32_t kClassClimb = 150;         // (object) -> byte: the grab test
inline constexpr uint32_t kClassRejoin = 158;        // (object): back on the saved segment
inline constexpr uint32_t kClassHookAfterMove = 162; // (object)
inline constexpr uint32_t kClassReady = 166;         // the ready state
inline constexpr uint32_t kClassClimbing = 170;      // the Climber's climbing state
inline constexpr uint32_t kClassSlot198 = 198;
inline constexpr uint32_t kClassSlot222 = 222;
inline constexpr uint32_t kClassSegClimbMode = 242;  // (object, segment) -> mode 0-3

// PlayerParams entries.
inline constexpr uint32_t kParamsGravity = 14;       // word
inline constexpr uint32_t kParamsLookUpAnim = 72;    // word: signed offset of an animation entry

// The pad bits that end the look-up pose when pressed or let go: Up, Down,
// Left, Right, B, C and A.
inline constexpr uint16_t kLookUpEndButtons = 0x007F;

// Spawn and placement records.
inline constexpr uint8_t kSpawnClassBit = 0x01;       // spawn record +4 bit 0
inline constexpr uint32_t kPlacementParam = 6;        // word: 2 = player 2's start

// The leash, in 1/256 px: how far a player may get to the side of, above
// or below the others.
inline constexpr int32_t kLeashAcross = 72192;  // 282 px
inline constexpr int32_t kLeashUpDown = 0xE000;  // 224 px
// Protection while a player falls behind and rejoins, and the hidden wait.
inline constexpr int16_t kRejoinProtection = 60;
inline constexpr int16_t kRejoinHidden = 30;

// Frame records: the tile-hook list offset of a frame (a word at the frame
// table + 48 + 20 x frame; 0 = none).
inline constexpr uint32_t kFrameHookList = 48;
inline constexpr uint32_t kFrameRecordBytes = 20;

// The x change of one movement step while +170 runs, 1/256 px either way.
inline constexpr int32_t kLimitedStepX = 0x200;
