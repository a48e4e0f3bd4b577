// Mindra's cartridge places and her fields past the Climber's record: the
// class record and its parent, the parameter record, the three frame
// tables, the effect art, the animation scripts, the sounds and the
// numbers of her moves.
#pragma once

#include <cstdint>

#include "game/players/climbing_moves.h"

// Class record, parameter record and art (cartridge).
inline constexpr uint32_t kRomMindraParams = 0x1B9002;
inline constexpr uint32_t kRomMindraFrames = 0x1BA020;     // poses 0-63, also the select portrait
inline constexpr uint32_t kRomMindraFramesMid = 0x1C3B80;  // poses 64-199
inline constexpr uint32_t kRomMindraFramesHigh = 0x1C0CF4; // poses 200-254
inline constexpr uint32_t kRomMindraFxDef = 0x15B220;      // the effect objects' art
inline constexpr uint16_t kMindraPoseSplit1 = 64, kMindraPoseSplit2 = 200;
inline constexpr uint16_t kMindraSelectFrame = 3;

// Animation scripts (cartridge).
inline constexpr uint32_t kRomMindraSlideAnim = 0x1B8E90;
inline constexpr uint32_t kRomMindraSlashAnim = 0x1B8EF8;
inline constexpr uint32_t kRomMindraSlashTwoAnim = 0x1B8F0C;
inline constexpr uint32_t kRomMindraStrikeOneAnim = 0x1B8F1C;
inline constexpr uint32_t kRomMindraStrikeOneStrongAnim = 0x1B8F36;
inline constexpr uint32_t kRomMindraStrikeTwoAnim = 0x1B8F50;
inline constexpr uint32_t kRomMindraStrikeTwoStrongAnim = 0x1B8F68;
inline constexpr uint32_t kRomMindraDashAnim = 0x1B8F90;
inline constexpr uint32_t kRomMindraDashStrongAnim = 0x1B8FA8;
inline constexpr uint32_t kRomMindraHangAnim = 0x1B8FC0;
inline constexpr uint32_t kRomMindraWallSlashAnim = 0x1B8FD6;

// Mindra's instance: the Climber's record, 4 unused bytes, the effect art.
inline constexpr uint32_t kMindraBytes = 218;
inline constexpr uint32_t kMindraFxSpr = 198;      // SpriteRecord of the effect art (20 bytes)
inline constexpr uint16_t kMindraFxTiles = 16;     // the last tiles of the player's VRAM block

// Player flags (+144) of her moves.
inline constexpr uint32_t kMFlagKickAsked = 1u << 1;   // a slide kick was asked for with B

// Poses.
inline constexpr uint16_t kMindraPoseRise = 17;
inline constexpr uint16_t kMindraPoseFloat = 18;
inline constexpr uint16_t kMindraPoseFall = 20;
inline constexpr uint16_t kMindraPoseGrab = 200;
inline constexpr int16_t kMindraAirRise = -866, kMindraAirFall = 430;

// Attack kinds: the strikes and the dash (normal, strong), the wall slash
// and the slide kick by facing, and the kinds kept for her effect objects.
inline constexpr uint8_t kMindraKindStrike = 13, kMindraKindStrong = 15;
inline constexpr uint8_t kMindraKindLeft = 9, kMindraKindRight = 10;
inline constexpr uint8_t kMindraFxKindFirst = 13, kMindraFxKindLast = 15;
inline constexpr uint8_t kMindraFxPower = 2, kMindraFxPowerStrong = 4;
inline constexpr uint16_t kKindMindraFx = 0x0100;      // victim's kind flags bit 8

// Numbers of her moves.
inline constexpr int16_t kMindraStrongHealth = 0x701;  // from this health the strong forms
inline constexpr int16_t kMindraKickWait = 8;
inline constexpr int16_t kSlashWindow = 24;
inline constexpr uint16_t kSlashAtOnce = 0xFFFF;       // +110 holding -1: the second slash at once
inline constexpr int16_t kSlideSpeed = 1888;
inline constexpr int16_t kSlideBrake = 59;
inline constexpr int16_t kSlideCount = 18;
inline constexpr int16_t kSlideStop = 48;
inline constexpr int16_t kSlideKickLock = 10000;       // one kick per slide
inline constexpr int16_t kDashSpeed = 1800;
inline constexpr uint8_t kSndMindraSlash = 146;
