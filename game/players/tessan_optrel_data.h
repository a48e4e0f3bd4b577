// The cartridge places and record layouts of the two characters Tessan and
// Optrel: their class records and PlayerParams, the frame tables and
// animation scripts of their poses, Tessan's card records and throw table,
// Optrel's beam fields, beam sets and beam art, and the beam flicker's word
// in the players-3/4 window.
#pragma once

#include <cstdint>

#include "game/players/player_control_data.h"
#include "game/players/player_data.h"
#include "runtime/memory.h"

// --- Shared by both characters ------------------------------------------------------------
// PlayerParams entries of the air dash.
inline constexpr uint32_t kParDashSound = kParAttackSound;  // byte: played whatever its value
inline constexpr uint32_t kParDashAnim = kParAnimAir2;      // word: offset of the dash animation
// The aim's pose hold-off, in frames, and the braking of an air attack:
// the y speed moves by kBrakeStep a frame until it lies in kBrakeLow..kBrakeHigh.
inline constexpr int16_t kAimHoldOff = 5;
inline constexpr int16_t kBrakeStep = 256;
inline constexpr int16_t kBrakeLow = -768;
inline constexpr int16_t kBrakeHigh = 256;
// Health from which the attacks are one level stronger.
inline constexpr int16_t kStrongHealth = 1793;
// The charged flag of the player flags (+144 bit 11, set by the charge meter).
inline constexpr uint32_t kPFlagCharged = kPFlagMeterFull;
// +144 bit 1: Tessan's air dash was used in this jump (cleared by the landing).
inline constexpr uint32_t kPFlagDashUsed = kPFlagAirMove1;
inline constexpr uint32_t kClassHurt = kClassTakeDamage;  // (object, attacker, kind, damage, x, y)
inline constexpr uint32_t kClassSlotB194 = 194;  // B in the air with neither Up nor Down

// --- Tessan ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomTessanClass = 0x113894;
inline constexpr uint32_t kTessanBytes = 196;
inline constexpr uint32_t kTessanCardsPtr = 188;   // long: g_TessanCards
inline constexpr uint32_t kTessanCardTile = 192;   // word: VRAM tile of the card art
inline constexpr uint32_t kTessanThrowKind = 194;  // byte: 0-9, row of the throw table
inline constexpr int16_t kTessanGravity = 92;        // her own, not her parameter record's
inline constexpr uint16_t kTessanCardTiles = 12;   // the card tiles, then one trail tile
inline constexpr uint16_t kTessanArtTiles = 13;

// Frame tables: frames 0-99, 100-149, 150 and above.
inline constexpr uint32_t kRomTessanFrames0 = 0x1D075E;
inline constexpr uint32_t kRomTessanFrames100 = 0x1D6C3A;
inline constexpr uint32_t kRomTessanFrames150 = 0x1DB59C;
inline constexpr uint16_t kTessanPortraitFrame = 19;
inline constexpr uint8_t kFrameNone = 255;
inline constexpr uint8_t kTessanAirPoseUp = 28;
inline constexpr uint8_t kTessanAirPoseTop = 29;

// Animation scripts.
inline constexpr uint32_t kRomTessanAirFall = 0x1CEC96;      // 512 <= vy < 768
inline constexpr uint32_t kRomTessanAirFallFast = 0x1CECA0;  // vy >= 768
inline constexpr uint32_t kRomTessanAirFallA = 0x1CECAA;     // the same with A latched
inline constexpr uint32_t kRomTessanAirFallFastA = 0x1CECB4;
inline constexpr uint32_t kRomTessanHoldUp = 0x1CEE1A;
inline constexpr uint32_t kRomTessanHoldUpSide = 0x1CEE24;
inline constexpr uint32_t kRomTessanHoldLevel = 0x1CEE2E;
inline constexpr uint32_t kRomTessanHoldDown = 0x1CEE38;
inline constexpr uint32_t kRomTessanThrowUp = 0x1CED2A;
inline constexpr uint32_t kRomTessanThrowUpSide = 0x1CED4A;
inline constexpr uint32_t kRomTessanThrowLevel = 0x1CED6A;
inline constexpr uint32_t kRomTessanThrowDown = 0x1CED8A;
inline constexpr uint32_t kRomTessanThrowCrouch = 0x1CEDAA;
inline constexpr uint32_t kRomTessanCrouchAim = 0x1CEE42;
inline constexpr uint32_t kRomTessanAirThrowUp = 0x1CEDCA;
inline constexpr uint32_t kRomTessanAirThrowUpSide = 0x1CEDDA;
inline constexpr uint32_t kRomTessanAirThrowLevel = 0x1CEDEA;
inline constexpr uint32_t kRomTessanAirThrowDownSide = 0x1CEDFA;
inline constexpr uint32_t kRomTessanAirThrowDown = 0x1CEE0A;
inline constexpr uint8_t kThrowKindCrouch = 4;

// Tessan's air dash: 12 frames at this speed.
inline constexpr int16_t kTessanDashSpeed = 2048;
inline constexpr int16_t kTessanDashFrames = 12;
// The ground throw comes this many state-timer counts after the request.
inline constexpr int16_t kTessanThrowDelay = 5;

// Card art (sprite definitions).
inline constexpr uint32_t kRomTessanCardDef = 0x1E140A;
inline constexpr uint32_t kRomTessanTrailDef = 0x1E1594;

// TessanCard: three 16-byte records at g_TessanCards.
inline constexpr uint32_t kCardCount = 3;
inline constexpr uint32_t kCardBytes = 16;
inline constexpr uint32_t kCardX = 0;       // long: pixels << 8
inline constexpr uint32_t kCardY = 4;       // long
inline constexpr uint32_t kCardSpeedX = 8;  // signed word
inline constexpr uint32_t kCardSpeedY = 10; // signed word
inline constexpr uint32_t kCardAttack = 12; // byte: attack kind code for the hurt routine
inline constexpr uint32_t kCardDamage = 13; // byte: 1, 2 or 4
inline constexpr uint32_t kCardKind = 14;   // byte: 0-4, 255 = free
inline constexpr uint32_t kCardSpare = 15;  // byte: 8 at spawn
inline constexpr uint8_t kCardFree = 255;
inline constexpr uint8_t kCardSpareValue = 8;

// TessanThrow: ten 16-byte records by throw kind.
inline constexpr uint32_t kRomTessanThrows = 0x1CEEC2;
inline constexpr uint32_t kThrowBytes = 16;
inline constexpr uint32_t kThrowDirection = 0;  // word: 0 up, 1 down, other level
inline constexpr uint32_t kThrowCardKind = 2;   // word (low byte used)
inline constexpr uint32_t kThrowDx = 4;         // signed word, pixels (mirrored facing left)
inline constexpr uint32_t kThrowDy = 6;         // signed word
inline constexpr uint32_t kThrowAngle = 8;      // signed word, degrees
inline constexpr uint32_t kThrowSpeed = 10;     // signed word, whole pixels a frame
// By card kind: the VDP size code of the card sprite and the signed tile
// offset of its art from the card tile base.
inline constexpr uint32_t kRomCardSizes = 0x1CEF62;
inline constexpr uint32_t kRomCardTiles = 0x1CEF68;

// Attack kind codes of the throws.
inline constexpr uint8_t kAttackUp = 12;
inline constexpr uint8_t kAttackDown = 11;
inline constexpr uint8_t kAttackLevelLeft = 9;
inline constexpr uint8_t kAttackLevelRight = 10;

// Sounds.
inline constexpr uint8_t kSoundThrowA = 159;
inline constexpr uint8_t kSoundThrowB = 160;

// Card and trail sprites.
inline constexpr uint16_t kCardAttrBase = 0x8000;   // priority
inline constexpr uint16_t kAttrFlipX = 0x0800;
inline constexpr uint16_t kAttrFlipY = 0x1000;
inline constexpr uint16_t kTrailAttrBase = 0xA000;  // priority, palette line 1
inline constexpr uint32_t kTrailImagesStrong = 5;
// The far window around the view in which a card lives, in pixels.
inline constexpr int32_t kCardFarMargin = 50;
// How far back toward the player a spawn point is tested.
inline constexpr int16_t kSpawnBackTest = 32;
// The wall back-out: a card free one frame earlier is free again within 7
// quarter-steps (14 with the two-player step); this bound only ends a
// back-out that could never find a free point.
inline constexpr int kBackOutLimit = 64;

// --- Optrel ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomOptrelParams = 0x1E2A52;
inline constexpr uint32_t kRomOptrelFrames = 0x1E3C74;
inline constexpr uint32_t kOptrelBytes = 226;
inline constexpr uint16_t kOptrelPortraitFrame = 9;

// Animation scripts.
inline constexpr uint32_t kRomOptrelCrouchAim = 0x1E1C48;
inline constexpr uint32_t kRomOptrelFireLevel = 0x1E1C90;
inline constexpr uint32_t kRomOptrelFireUp = 0x1E1C9E;
inline constexpr uint32_t kRomOptrelFireUpSide = 0x1E1CAC;
inline constexpr uint32_t kRomOptrelFireDown = 0x1E1CBA;
inline constexpr uint32_t kRomOptrelFireCrouch = 0x1E1CC8;
inline constexpr uint32_t kRomOptrelAirLevel = 0x1E1CD2;
inline constexpr uint32_t kRomOptrelAirUp = 0x1E1CDC;
inline constexpr uint32_t kRomOptrelAirDown = 0x1E1CE6;
inline constexpr uint32_t kRomOptrelAirDownSide = 0x1E1CF0;
inline constexpr uint32_t kRomOptrelAirUpSide = 0x1E1CFA;

// Beam sets (OptrelBeamSet: three signed word offsets to the shapes of
// power levels 0-2).
inline constexpr uint32_t kRomBeamLevel = 0x1E23D4;
inline constexpr uint32_t kRomBeamUp = 0x1E2430;
inline constexpr uint32_t kRomBeamUpSide = 0x1E255C;
inline constexpr uint32_t kRomBeamDown = 0x1E2628;
inline constexpr uint32_t kRomBeamDownB = 0x1E2684;
inline constexpr uint32_t kRomBeamCrouch = 0x1E26E0;
inline constexpr uint32_t kRomBeamAirLevel = 0x1E2734;
inline constexpr uint32_t kRomBeamAirUp = 0x1E2788;
inline constexpr uint32_t kRomBeamAirDown = 0x1E27DC;
inline constexpr uint32_t kRomBeamAirUpSide = 0x1E2908;
inline constexpr uint32_t kRomBeamAirDownSide = 0x1E2A34;
// Beam art frame tables, chosen by the beam set: the upright sets, the
// diagonal sets, and the level ones.
inline constexpr uint32_t kRomBeamArtUpright = 0x1EF774;
inline constexpr uint32_t kRomBeamArtDiagonal = 0x1EDDAC;
inline constexpr uint32_t kRomBeamArtLevel = 0x1EEB1C;

// Air poses by y speed.
inline constexpr uint8_t kOptrelAirFrames[] = {15, 16, 17, 18, 19};
// The aim's hold frames.
inline constexpr uint8_t kOptrelHoldUpSide = 47;
inline constexpr uint8_t kOptrelHoldUp = 44;
inline constexpr uint8_t kOptrelHoldDown = 50;
inline constexpr uint8_t kOptrelHoldLevel = 41;
// Optrel's air dash.
inline constexpr int16_t kOptrelDashSpeed = 1300;

// The beam fields of the Optrel record (+188..+225); the first twelve bytes
// are a sprite record head for the beam art.
inline constexpr uint32_t kBeamFieldsBytes = 38;
inline constexpr uint32_t kBeamSprite = 188;     // sprite record head
inline constexpr uint32_t kBeamFlags = 188;      // byte: palette, bit 2 key, bit 3 flip, bit 4 left, bit 5 loaded
inline constexpr uint32_t kBeamArtFrame = 189;   // byte: power level 0-2
inline constexpr uint32_t kBeamArtTable = 190;   // long: 0 = no beam
inline constexpr uint32_t kBeamTile = 194;       // word: VRAM tile, -1 = none
inline constexpr uint32_t kBeamAttr = 196;       // word: base sprite attribute
inline constexpr uint32_t kBeamLoadedFrame = 198;// byte: 255 = none
inline constexpr uint32_t kBeamCount1 = 200;     // byte: pieces of list 1 at the last draw
inline constexpr uint32_t kBeamCount2 = 201;     // byte
inline constexpr uint32_t kBeamHitCounter = 202; // word: parity picks the list tested
inline constexpr uint32_t kBeamShape = 208;      // long: OptrelBeamShape in use
inline constexpr uint32_t kBeamOriginX = 212;    // signed word: screen pixels at the fire
inline constexpr uint32_t kBeamOriginY = 214;    // signed word
inline constexpr uint32_t kBeamReachX = 216;     // word: 0 not measured, $FFFF no limit
inline constexpr uint32_t kBeamReachY = 218;     // word
inline constexpr uint32_t kBeamActive = 224;     // byte
inline constexpr uint8_t kBeamFlagKey = 0x04;
inline constexpr uint8_t kBeamFlagFlip = 0x08;
inline constexpr uint8_t kBeamFlagLeft = 0x10;
inline constexpr uint8_t kBeamFlagLoaded = 0x20;
inline constexpr uint32_t kBeamTileOffset = 43;  // from the player's VRAM tile
inline constexpr int16_t kBeamFrames = 14;
inline constexpr uint8_t kSoundBeam = 161;
inline constexpr uint8_t kSoundBeamCharged = 162;
inline constexpr uint8_t kBeamStrengthCleared = 2;
inline constexpr uint16_t kBeamAttrPalette = 0x2000;
inline constexpr uint16_t kBeamAttrFront = 0x8000;
inline constexpr uint16_t kNoReach = 0xFFFF;

// OptrelBeamShape.
inline constexpr uint32_t kShapeDx = 0;        // signed byte
inline constexpr uint32_t kShapeDy = 1;        // signed byte
inline constexpr uint32_t kShapeList1 = 2;     // word: offset to piece list 1
inline constexpr uint32_t kShapeList2 = 4;     // word
inline constexpr uint32_t kShapeCount1 = 6;    // signed byte
inline constexpr uint32_t kShapeCount2 = 7;    // signed byte
inline constexpr uint32_t kShapeAttack = 9;    // byte
inline constexpr uint32_t kShapeDirection = 12;// byte: 0 level, 1 up, 2 down, 3 up-diagonal, 4 down-diagonal
inline constexpr uint32_t kShapeReach = 13;    // byte: longest measured reach, pixels
// OptrelBeamPiece: 8 bytes.
inline constexpr uint32_t kPieceBytes = 8;
inline constexpr uint32_t kPieceDx = 0;        // signed word
inline constexpr uint32_t kPieceDy = 2;        // signed word
inline constexpr uint32_t kPieceGroup = 4;     // byte: bits 0-2 group, bits 3-4 flips
inline constexpr uint32_t kPieceSizeCode = 5;  // byte: VDP size code in bits 0-3
inline constexpr uint32_t kPieceTile = 6;      // word: tile offset; bit 15 ends the list
inline constexpr uint16_t kPieceEnd = 0x8000;

// Wall tests of the beam and the cards: solid blocks and the tile-hook classes.
inline constexpr uint16_t kWallMask = 0x7800;

// --- The beam flicker ---------------------------------------------------------------------
// g_BeamFlickerP34: the word at $FE028C of the players-3/4 window (beside
// the extra players' table indexes at $FE0288 and $FE028A): the extra
// player whose list the beam was last drawn into, 0 for the main list.
inline constexpr uint32_t kBeamFlickerP34 = 0xFE028C;
inline uint8_t* beam_flicker_p34() { return zn::host(kBeamFlickerP34); }
// The hardware sprite table in VRAM and its entries.
inline constexpr uint32_t kVramSpriteTable = 0xF000;
inline constexpr uint32_t kVramSpriteEntries = 80;
// The VRAM write command of a word at VRAM address a: ((a & $3FFF) << 16)
// | $4000_0000 | (a >> 14); for the sprite table at $F000 that is
// ((8 i + 2) << 16) | $7000_0003.
inline constexpr uint32_t kVramWriteSpriteTable = 0x70000003;
