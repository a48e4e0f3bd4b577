// The places the player control reads: the action slots of the character
// class records, the player flags it tests and sets, the PlayerParams
// entries of the characters, and the fields of the hit-spark record.  The
// Player record's own layout is game/players/player_data.h.
#pragma once

#include <cstdint>

#include "game/players/player_data.h"

// Action slots of the class records (longs holding routine addresses).
inline constexpr uint32_t kClassCreateHook = 106;    // (player): run by some characters' create
inline constexpr uint32_t kSlotAirPose = 126;        // (player): a fixed frame by vertical speed
inline constexpr uint32_t kSlotJump = 130;
inline constexpr uint32_t kSlotDropThrough = 134;
inline constexpr uint32_t kSlotAirControl = 138;
inline constexpr uint32_t kSlotLeftGround = 142;
inline constexpr uint32_t kSlotCanDoubleJump = 146;  // -> nonzero: the second jump may start
inline constexpr uint32_t kSlotGrabTest = 150;       // -> nonzero low byte: takes hold of a climbing segment
inline constexpr uint32_t kSlotLanding = 154;        // -> nonzero: landed slowly enough to stop
inline constexpr uint32_t kSlotClimbing = 170;
inline constexpr uint32_t kSlotWalk = 174;
inline constexpr uint32_t kSlotCrouch = 178;
inline constexpr uint32_t kSlotDoubleJump = 182;
inline constexpr uint32_t kSlotAirB = 186;           // Up, Down, neither: +186, +190, +194
inline constexpr uint32_t kSlotAirA = 198;           // neither, Up, Down: +198, +202, +206
inline constexpr uint32_t kSlotGroundB = 210;        // neither, Up, Down: +210, +214, +218
inline constexpr uint32_t kSlotGroundA = 222;        // neither, Down, Up: +222, +226, +230
inline constexpr uint32_t kSlotHeavyLanding = 234;
inline constexpr uint32_t kSlotStand = 238;

// Player flags (+144) besides those of player_data.h.
inline constexpr uint32_t kPFlagAirMove1 = 1u << 1;
inline constexpr uint32_t kPFlagDoubleJumped = 1u << 2;
inline constexpr uint32_t kPFlagJumped = 1u << 3;      // left the ground by a jump, drop or knock-back
inline constexpr uint32_t kPFlagAOnRelease = 1u << 4;  // A acts when it is let go
inline constexpr uint32_t kPFlagLanded = 1u << 9;      // the landing has been handled
inline constexpr uint32_t kPFlagMeterFull = 1u << 11;
inline constexpr uint32_t kPFlagNoJump = 1u << 16;
inline constexpr uint32_t kPFlagAirMove23 = 1u << 23;
inline constexpr uint32_t kPFlagLookUpAgain = 1u << 22;  // the look-up count restarts

// State word and sprite flags.
inline constexpr uint16_t kStateBlocked = 0x0100;     // bit 8: stopped or pushed by a wall or hurting surface
inline constexpr uint8_t kSpriteFlipY = 0x08;         // +46 bit 3
inline constexpr uint32_t kPlayerDeathCount = 16;     // word: the death blink's count

// Ground segments: the walk and the ground jump need one of these types
// (segment byte +1); the segment's signed layer byte +2 allows a drop.
inline constexpr uint32_t kSegTypeByte = 1;
inline constexpr uint32_t kSegLayerByte = 2;
inline constexpr uint8_t kNoSegmentType = 255;

// PlayerParams (ROM, one per character): bytes and words, animation
// entries being signed offsets from the record's start.
inline constexpr uint32_t kParAirPowerB = 0;      // byte: attack powers
inline constexpr uint32_t kParAirPowerA = 1;
inline constexpr uint32_t kParAirPowerAStrong = 3;
inline constexpr uint32_t kParGroundPowerB = 4;
inline constexpr uint32_t kParGroundPowerA = 5;
inline constexpr uint32_t kParGroundPowerAStrong = 7;
inline constexpr uint32_t kParHurtSound = 8;      // byte
inline constexpr uint32_t kParSoftLandSound = 9;  // byte
inline constexpr uint32_t kParHeavyGravity = 12;
inline constexpr uint32_t kParGravity = 14;
inline constexpr uint32_t kParJumpSpeed = 16;     // also the rebound's y speed
inline constexpr uint32_t kParAirLimit = 18;
inline constexpr uint32_t kParAirAccel = 20;
inline constexpr uint32_t kParDriftSpeed = 22;
inline constexpr uint32_t kParFallLimit = 24;
inline constexpr uint32_t kParStopSpeed = 26;
inline constexpr uint32_t kParWalkLimit = 28;
inline constexpr uint32_t kParWalkAccel = 30;
inline constexpr uint32_t kParSlowWalk = 32;
inline constexpr uint32_t kParComboWindow = 34;   // byte
inline constexpr uint32_t kParHoldTime = 35;      // byte
inline constexpr uint32_t kParKnockTime = 36;     // byte
inline constexpr uint32_t kParIdleChance = 38;
inline constexpr uint32_t kParHurtFrame = 40;     // byte: knock-back and death frame
inline constexpr uint32_t kParDropFrame = 41;     // byte
inline constexpr uint32_t kParHoldFrame = 42;     // byte
inline constexpr uint32_t kParAttackSound = 44;   // byte
inline constexpr uint32_t kParJumpSound = 45;     // byte
inline constexpr uint32_t kParHardLandSound = 46; // byte
inline constexpr uint32_t kParAnimAir2 = 48;
inline constexpr uint32_t kParAnimAir1 = 50;
inline constexpr uint32_t kParAnimAir3 = 52;
inline constexpr uint32_t kParAnimCombo = 54;
inline constexpr uint32_t kParAnimFinisher = 56;
inline constexpr uint32_t kParAnimGround = 58;
inline constexpr uint32_t kParAnimLow = 60;
inline constexpr uint32_t kParAnimWalk = 62;
inline constexpr uint32_t kParAnimStand = 66;
inline constexpr uint32_t kParAnimIdle = 68;
inline constexpr uint32_t kParAnimCrouch = 70;
inline constexpr uint32_t kParAnimLookDown = 74;
inline constexpr uint32_t kParAnimDoubleJump = 76;
inline constexpr uint32_t kParDoubleJumpLow = 78;  // the second jump needs low < y speed < high
inline constexpr uint32_t kParDoubleJumpHigh = 80;
inline constexpr uint32_t kParDoubleJumpPush = 82;
inline constexpr uint32_t kParDoubleJumpLimit = 84;
inline constexpr uint32_t kParDoubleJumpAccel = 86;
inline constexpr uint32_t kParDoubleJumpSound = 88;  // byte
inline constexpr uint32_t kParAnimFloat = 90;
inline constexpr uint32_t kParAnimFloatBack = 92;
inline constexpr uint8_t kNoSound = 255;

// Tessan's PlayerParams: with the option select_idles her idle animation
// comes at a fixed chance.
inline constexpr uint32_t kRomTessanParams = 0x1CEE64;
inline constexpr uint16_t kTessanIdleFrom = 3798;  // Rand_Next() 0-4095

// The hit-spark record g_HitSparkSpr: its flag byte and frame byte.
inline constexpr uint32_t kSparkFlags = 0;
inline constexpr uint32_t kSparkFrame = 1;

// Thresholds of the shared states.
inline constexpr int16_t kHeavyLandingSpeed = 1100;   // landing speed +28 from which slot +234 takes over
inline constexpr int16_t kHeavyGravityFrom = -900;    // still rising this fast with C up: heavy gravity
inline constexpr int16_t kSoftLandingMargin = 592;
inline constexpr int16_t kStrongAttackHealth = 0x701; // from this health the A attacks are stronger
inline constexpr int16_t kHealthMax = 0x900;
