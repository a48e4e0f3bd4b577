// The BigBio boss's records and the cartridge places its routines read (see
// bigbio_routines.h).  Only the addresses and layouts are fixed here; the
// values are the cartridge's.
#pragma once

#include <cstdint>

// --- The class record and its cartridge data -----------------------------------------------
inline constexpr uint32_t kRomBigBio = 0x123684;        // its parent record's address at +2
inline constexpr uint32_t kRomBigBioFrames = 0x12370E;  // frames 128-254 of the frame selector
inline constexpr uint32_t kBigBioBytes = 186;
inline constexpr int16_t kBigBioHealth = 50;

// Animation scripts.
inline constexpr uint32_t kRomBigBioWalkScript = 0x12061C;
inline constexpr uint32_t kRomBigBioOpenScript = 0x1206AC;   // the opening, with sound 242
inline constexpr uint32_t kRomBigBioChargeScript = 0x1206BC; // before a teleport or a ring
inline constexpr uint32_t kRomBigBioDeathScript = 0x1206CA;
inline constexpr uint32_t kRomBigBioReappearScript = 0x1206D8;
inline constexpr uint32_t kRomBigBioIdleScript = 0x1206E6;
inline constexpr uint32_t kRomBigBioSpitScript = 0x1206F4;
// Palette line 3: full health, wounded, and the pair that blinks below 16.
inline constexpr uint32_t kRomBigBioPalFull = 0x1207A6;
inline constexpr uint32_t kRomBigBioPalWounded = 0x1207C6;
inline constexpr uint32_t kRomBigBioPalBlinkA = 0x1207E6;
inline constexpr uint32_t kRomBigBioPalBlinkB = 0x120806;
inline constexpr uint32_t kPalLine3 = 96;                    // bytes into g_PalBase
inline constexpr uint32_t kPalLineWords = 16;
// The attack list (a word count, then 4-byte jump entries), the orbs'
// formation, the orbs' fall at the death (16 signed words).
inline constexpr uint32_t kRomBigBioAttacks = 0x120826;
inline constexpr uint32_t kRomBigBioFormation = 0x120702;
inline constexpr uint32_t kRomBigBioScatter = 0x120786;
// The orb and spit art, and the heap owner tags.
inline constexpr uint32_t kRomBigBioSprDef = 0x12DCDC;
inline constexpr uint32_t kBigBioOrbsTag = 0x123560;
inline constexpr uint32_t kBigBioSpitTag = 0x12355E;
// The death's debris: a plain object turned into a hurting burst.
inline constexpr uint32_t kRomBigBioPlainObject = 0x1F49A6;
inline constexpr uint32_t kRomBigBioDebris = 0x13F3D4;

// Sounds.
inline constexpr uint8_t kSndBigBioRoar = 242;
inline constexpr uint8_t kSndBigBioReappear = 248;
inline constexpr uint8_t kSndBigBioCharge = 249;   // also the death
inline constexpr uint8_t kSndBigBioRise = 250;
inline constexpr uint8_t kSndBigBioRing = 251;
inline constexpr uint8_t kSndBigBioSpit = 253;

// Frames through the class's frame routine (+86).
inline constexpr uint8_t kBigBioIntroFrame = 6;
inline constexpr uint8_t kBigBioOrbFrameSet = 100;  // the second orb drawing, bit 0 of +162 set
inline constexpr uint8_t kBigBioOrbFrameClear = 101;
inline constexpr uint8_t kBigBioMouthOpen = 133;
inline constexpr uint8_t kBigBioMouthSpit = 134;
inline constexpr uint8_t kBigBioNoFrame = 255;

// --- Instance fields beyond the shared ones --------------------------------------------------
inline constexpr uint32_t kBossHomeX = 16;        // signed word: pixels
inline constexpr uint32_t kBossRefY = 18;         // signed word: pixels, the flights' height
inline constexpr uint32_t kBossMaxSpeeds = 34;    // two words
inline constexpr uint32_t kBossSavedState = 96;   // long: the state a hit interrupted, 0 = none
inline constexpr uint32_t kBossAttackIndex = 150; // word: cursor of the attack list (index,
inline constexpr uint32_t kBossAttackList = 152;  // long:  list; 0 = none)
inline constexpr uint32_t kBossAngleB = 156;      // word: degrees
inline constexpr uint32_t kBossAngleA = 158;      // word: degrees
inline constexpr uint32_t kBossShrink = 160;      // word: the ring's radius is 48 - (this >> 4)
inline constexpr uint32_t kBossOrbFlags = 162;    // word: bits below
inline constexpr uint32_t kBossTargetX = 164;     // long: pixels x 256
inline constexpr uint32_t kBossTargetY = 168;     // long
inline constexpr uint32_t kBossFormation = 172;   // long: the current formation (ROM)
inline constexpr uint32_t kBossArenaX = 176;      // signed word: pixels
inline constexpr uint32_t kBossSwoopAngle = 178;  // word: degrees
inline constexpr uint32_t kBossSpitsLeft = 180;   // word
inline constexpr uint32_t kBossFacing = 182;      // byte: 1 right, 0 left
inline constexpr uint32_t kBossOrbFrame = 183;    // byte: 0-2
inline constexpr uint32_t kBossLeftWall = 184;    // byte: index in g_Segs

inline constexpr uint16_t kOrbsOut = 0x0008;      // the body hidden, the orbs drawn, hits ignored
inline constexpr uint16_t kOrbsNoHits = 0x0001;
inline constexpr uint16_t kOrbsHideBody = 0x000B;
inline constexpr uint16_t kOrbsIgnoreHits = 0x0009;

inline constexpr uint8_t kBigBioFacingLeft = 0x10;  // sprite flag bits of +46
inline constexpr uint8_t kBigBioFlipY = 0x08;
inline constexpr uint8_t kBigBioPriority = 0x04;
inline constexpr uint8_t kBigBioPalette = 0x03;

inline constexpr uint16_t kBigBioNoTerrain = 0x0080;  // kind flags of +6
inline constexpr uint16_t kBigBioHit = 0x0040;
inline constexpr uint16_t kBigBioArenaClosed = 0x1000;

// The placement record (16 bytes): +2 the arena x, +6 nonzero = in front.
inline constexpr uint32_t kBigBioPlaceArena = 2;
inline constexpr uint32_t kBigBioPlacePriority = 6;

// The arena: two walls of type 20 around the arena x a.
inline constexpr uint16_t kArenaWallType = 20;
inline constexpr uint16_t kBigBioFloorType = 33;
inline constexpr int16_t kArenaPlayerLimit = 360;  // a player this far right keeps it open
inline constexpr int16_t kArenaNearSide = 50;      // the boss's two sides
inline constexpr int16_t kArenaFarSide = 350;
inline constexpr int16_t kArenaCameraX = 40;
inline constexpr int32_t kWalkInDistance = 80 * 256;
inline constexpr int16_t kWalkInSpeed = 208;
inline constexpr uint16_t kIntroMaxSpeed = 0x7000;

inline constexpr uint16_t kBigBioHurtTime = 20;
inline constexpr uint16_t kBigBioIdleTime = 90;
inline constexpr uint16_t kBigBioFightDelay = 60;
inline constexpr uint16_t kBigBioScatterTime = 120;
inline constexpr int16_t kBigBioExitDelay = 200;
inline constexpr int16_t kBigBioBlinkBelow = 16;
inline constexpr int16_t kScatterGone = -200;

// --- The spit pool: 8 BigBioSpit records of 16 bytes in the heap -------------------------------
inline constexpr uint32_t kSpitCapacity = 8;
inline constexpr uint32_t kSpitBytes = 16;
inline constexpr uint32_t kSpitPoolBytes = kSpitCapacity * kSpitBytes;
inline constexpr uint32_t kSpitX = 0;        // long: pixels x 256
inline constexpr uint32_t kSpitY = 4;        // long
inline constexpr uint32_t kSpitBounces = 8;  // word
inline constexpr uint32_t kSpitSpeedX = 10;  // signed word: only its sign is used
inline constexpr uint32_t kSpitSpeedY = 12;  // signed word
inline constexpr uint32_t kSpitKind = 14;    // byte: not read
inline constexpr uint32_t kSpitFrame = 15;   // byte: 0-2
inline constexpr int16_t kSpitSpeed = 0x900;
inline constexpr int32_t kSpitFastStep = 2304;  // before the first bounce
inline constexpr int32_t kSpitSlowStep = 288;   // after it
inline constexpr int32_t kSpitAheadRight = 39;
inline constexpr int32_t kSpitAheadLeft = 53;
inline constexpr int32_t kSpitAbove = 64;
inline constexpr int32_t kSpitCeiling = -5;     // the globs bounce off these heights
inline constexpr int32_t kSpitFloor = 217;
inline constexpr uint16_t kSpitsPerAttack = 3;

// --- The orbs: 16 BigBioOrb records of 6 bytes in the heap ------------------------------------
inline constexpr uint32_t kOrbCount = 16;
inline constexpr uint32_t kOrbBytes = 6;
inline constexpr uint32_t kOrbTableBytes = kOrbCount * kOrbBytes;
inline constexpr uint32_t kOrbX = 0;      // signed word: level pixels
inline constexpr uint32_t kOrbY = 2;      // signed word
inline constexpr uint32_t kOrbAngle = 4;  // word: degrees
// BigBioFormation (ROM): 8-byte entries, dx and dy words; a dx of 4095 ends it early.
inline constexpr uint32_t kFormationBytes = 8;
inline constexpr int16_t kFormationEnd = 4095;
inline constexpr int16_t kOrbSize = 16;
inline constexpr int16_t kOrbStep = 8;         // pixels a coordinate moves a frame
inline constexpr int16_t kRingRadius = 48;
inline constexpr int16_t kRingSmallest = 20;
inline constexpr uint16_t kRingShrinkStep = 10;
inline constexpr int16_t kRingOrbAngle = 24;   // degrees between orbs
inline constexpr uint8_t kGlobSize = 5;        // 2 x 2 cells

// --- The orb attacks ------------------------------------------------------------------------
inline constexpr int16_t kRingRise = 130;      // the body rises this far over its reference y
inline constexpr int16_t kRingAngleB = 60;
inline constexpr int16_t kRingAngleA = 120;
inline constexpr uint16_t kRingMaxSpeed = 0x1500;
inline constexpr uint16_t kRingWait = 200;
