// The records of the bio creatures and the cartridge places their routines
// read (see bio_routines.h).  Only the addresses and layouts are fixed here;
// the values are the cartridge's.
#pragma once

#include <cstdint>

// --- Class-record slots these classes call beyond the engine's ----------------------------------
inline constexpr uint32_t kClassPlace = 118;    // (object): placed by the level
inline constexpr uint32_t kClassDestroy = 126;  // (object): ends the object

// --- BabyBio: class record and instance fields (188 bytes) ---------------------------------------
inline constexpr uint32_t kRomBabyBio = 0x11B74C;
inline constexpr uint32_t kRomBabyBioFrames = 0x119F5A;
inline constexpr uint32_t kRomBobTable = 0x11B3C0;     // pairs of signed words dx, dy (1/256 px)
inline constexpr int16_t kBobTableEnd = 25600;        // a first word this high or more ends it
inline constexpr uint32_t kRomHopScript = 0x11B33A;    // the hop: 7-px jumps at frame 3
inline constexpr uint32_t kRomBioStandScript = 0x11B39C;
inline constexpr uint32_t kRomBioRecoilScript = 0x11B3A4;
inline constexpr uint32_t kRomBioAnimBScript = 0x11B3AC;
inline constexpr uint32_t kRomBioAnimCScript = 0x11B3B6;
inline constexpr uint32_t kBabyBioBytes = 188;

inline constexpr uint32_t kBioStepIndex = 150;   // word: cursor of the step list (index,
inline constexpr uint32_t kBioStepList = 152;    // long:  list; 0 = none)
inline constexpr uint32_t kBioBaseX = 156;       // long: pixels x 256, before the bob
inline constexpr uint32_t kBioBaseY = 160;       // long
inline constexpr uint32_t kBioBobCursor = 164;   // long: the next pair of the bob table
inline constexpr uint32_t kBioFlame = 168;       // long: the held BioFlame, 0 = none
inline constexpr uint32_t kBioLeft = 172;        // word: whole pixels
inline constexpr uint32_t kBioRight = 174;       // word
inline constexpr uint32_t kBioBottom = 176;      // word
inline constexpr uint32_t kBioTop = 178;         // word
inline constexpr uint32_t kBioPatrolSpeed = 180; // word (signed): only its size counts
inline constexpr uint32_t kBioWait = 182;        // byte: frames
inline constexpr uint32_t kBioLeftHard = 183;    // byte: 1 clamp, 0 leaving it starts the fall
inline constexpr uint32_t kBioRightHard = 184;   // byte
inline constexpr uint32_t kBioShotsLeft = 185;   // byte
inline constexpr uint32_t kBioShots = 186;       // byte: per burst
inline constexpr uint32_t kBioVariant = 187;     // byte: the placement's variant parameter

// The placement record as the BabyBio family reads it (16 bytes; x at +2, y at +4).
inline constexpr uint32_t kPlaceLeftReach = 6;   // signed word: 0 = 48 px hard, < 0 soft
inline constexpr uint32_t kPlaceRightReach = 8;  // signed word
inline constexpr uint32_t kPlaceShots = 10;      // word (low byte); the crawler's look
inline constexpr uint32_t kPlaceWait = 12;       // word (low byte); the crawler's pause
inline constexpr uint32_t kPlaceVariant = 14;    // word (low byte)

inline constexpr int16_t kBioDefaultReach = 48;
inline constexpr int16_t kBioBoxHeight = 64;
inline constexpr uint8_t kBioDefaultWait = 120;
inline constexpr int16_t kBioHop = 7 * 256;
inline constexpr int16_t kBioHopSpeed = 128;     // only its sign is used
inline constexpr int16_t kBioFallAccel = 60;
inline constexpr uint16_t kBioFallFrames = 20;
inline constexpr uint8_t kFacingLeft = 0x10;     // sprite flag bits of +46
inline constexpr uint8_t kFlipY = 0x08;
inline constexpr uint8_t kPriority = 0x04;

// The burst of gauss bullets.
inline constexpr uint16_t kBioBurstCountdown = 240;
inline constexpr uint16_t kBioShotGap = 16;
inline constexpr int16_t kBioMuzzleX = 13;
inline constexpr int16_t kBioMuzzleY = 31;
inline constexpr uint16_t kBioBulletCharging = 0x0002;
inline constexpr uint16_t kBioBulletLeft = 0x0800;
inline constexpr uint16_t kBioBulletPriority = 0x8000;

// --- The variants -----------------------------------------------------------------------------
inline constexpr uint32_t kRomBabyBioA = 0x11B7D6;
inline constexpr uint32_t kRomBabyBioB = 0x11B866;
inline constexpr uint32_t kRomBabyBioC = 0x11B8F6;
inline constexpr uint32_t kRomBabyBioD = 0x11B986;
inline constexpr uint32_t kRomBabyBioE = 0x11BA14;
inline constexpr uint32_t kRomBabyBioCrawler = 0x11BAA0;
inline constexpr uint32_t kBabyBioLongBytes = 192;   // BabyBioE and the crawler

// Hit records (byte +2: the starting health).
inline constexpr uint32_t kRomBioHitPlain = 0x11B6B4;  // A, D and the crawler
inline constexpr uint32_t kRomBioHitB = 0x11B6BC;
inline constexpr uint32_t kRomBioHitE = 0x11B6C4;
inline constexpr uint32_t kRomBioHitC = 0x11B6CC;
inline constexpr uint32_t kHitHealth = 2;
inline constexpr uint32_t kBioHitRecord = 140;         // long

// Step lists: a word count N, then N 4-byte jump entries.
inline constexpr uint32_t kRomListA = 0x11B4E4;
inline constexpr uint32_t kRomListB = 0x11B506, kRomListB1 = 0x11B53C;
inline constexpr uint32_t kRomListC = 0x11B55E, kRomListC1 = 0x11B590;
inline constexpr uint32_t kRomListD = 0x11B5BE, kRomListD1 = 0x11B5D0, kRomListD2 = 0x11B5FA,
                          kRomListD3 = 0x11B60C, kRomListD4 = 0x11B61E;
inline constexpr uint32_t kRomListE0 = 0x11B630, kRomListE3 = 0x11B65A, kRomListE1 = 0x11B66C,
                          kRomListE2 = 0x11B686;
inline constexpr uint32_t kRomListCrawlerWall = 0x11B6A0, kRomListCrawlerCeiling = 0x11B6AA;

// BabyBioE's fields.
inline constexpr uint32_t kBioEDelay = 188;     // word: frames of its delay step
inline constexpr uint32_t kBioEMode = 190;      // byte: variant & 3
inline constexpr uint16_t kBioEDefaultDelay = 60;
// The crawler's fields.
inline constexpr uint32_t kCrawlerMode = 188;   // byte: 0, 1 wall (y), 2 ceiling (x), 3 idle
inline constexpr uint32_t kCrawlerPause = 190;  // word: frames of its frame steps
inline constexpr uint16_t kCrawlerDefaultPause = 30;
inline constexpr uint8_t kCrawlerCeiling = 2;
// The crawler's hop animations by the placement's look word (+10): 1, 3, other.
inline constexpr uint32_t kRomCrawlerUp1 = 0x11B372, kRomCrawlerUp3 = 0x11B38E, kRomCrawlerUp = 0x11B380;
inline constexpr uint32_t kRomCrawlerSide1 = 0x11B348, kRomCrawlerSide3 = 0x11B364,
                          kRomCrawlerSide = 0x11B356;

// --- BioFlame (154 bytes) -----------------------------------------------------------------------
inline constexpr uint32_t kRomBioFlame = 0x11B6D4;
inline constexpr uint32_t kBioFlameBytes = 154;
inline constexpr uint32_t kFlameOwner = 140;     // long: 0 = free-standing
inline constexpr uint32_t kFlameOffsetX = 144;   // word: whole pixels, mirrored by the facing
inline constexpr uint32_t kFlameOffsetY = 146;   // word
inline constexpr uint32_t kFlamePuffs = 148;     // three signed words: puffs 1-3
inline constexpr int16_t kFlamePuffStep = 19;
inline constexpr int16_t kFlameReach = 96;       // the hit line's length and the puffs' reach
inline constexpr int16_t kFlameHeldX = 15;       // the offsets a BabyBio gives its flame
inline constexpr int16_t kFlameHeldY = -28;

// --- BioBalls: the chain owner (172 bytes) --------------------------------------------------------
inline constexpr uint32_t kRomBioBalls = 0x1203AC;
inline constexpr uint32_t kRomBallsStateList = 0x11E77C;
inline constexpr uint32_t kRomBallsAnimA = 0x11E764;
inline constexpr uint32_t kRomBallsAnimB = 0x11E770;
inline constexpr uint32_t kRomBallsFrames = 0x120424;
inline constexpr uint32_t kRomBallsFrameLimit = 0x120425;  // byte
inline constexpr uint8_t kBallsFrameFold = 112;            // taken from a frame above the limit
inline constexpr uint32_t kBallsListTag = 0x11F22A;
inline constexpr uint32_t kBioBallsBytes = 172;
inline constexpr uint16_t kBallsKind = 0x1083;
inline constexpr uint16_t kKindNoMover = 0x4000;           // set by others: the mover rests

inline constexpr uint32_t kBallsStateIndex = 140;   // word: state-list cursor (index,
inline constexpr uint32_t kBallsStateList = 142;    // long:  list; 0 = none)
inline constexpr uint32_t kBallsChain = 146;        // long: the BioBallsList, 0 = none yet
inline constexpr uint32_t kBallsDone = 150;         // byte
inline constexpr uint32_t kBallsMode = 152;         // word: bits below
inline constexpr uint32_t kBallsPath = 154;         // long: path table, 0 = none
inline constexpr uint32_t kBallsOffsetX = 158;      // signed word: pixels
inline constexpr uint32_t kBallsOffsetY = 160;
inline constexpr uint32_t kBallsArrangement = 162;  // long: routine, 0 = none
inline constexpr uint32_t kBallsParamA = 166;       // signed words: the arrangement's parameters
inline constexpr uint32_t kBallsParamB = 168;
inline constexpr uint32_t kBallsParamC = 170;
inline constexpr uint16_t kBallsTwoPass = 0x0001;
inline constexpr uint16_t kBallsMirrorX = 0x0002;
inline constexpr uint16_t kBallsMirrorY = 0x0004;
inline constexpr uint16_t kBallsAbsolute = 0x0008;
inline constexpr uint16_t kBallsPathBits = 0x000E;
inline constexpr uint16_t kBallsGlide = 0x0100;     // arrangements move the balls toward their places
inline constexpr uint16_t kBallsResize = 0x0200;    // an arrangement grows or shrinks
inline constexpr uint16_t kBallsBoundsEachFrame = 0x0400;

// BioBallsList (heap): word N, then N entries of x, y (signed words) and a flags word.
inline constexpr uint32_t kBallsCount = 0;
inline constexpr uint32_t kBallsFirst = 2;
inline constexpr uint32_t kBallBytes = 6;
inline constexpr uint32_t kBallX = 0, kBallY = 2, kBallFlags = 4;
inline constexpr uint16_t kBallFront = 0x0001;
inline constexpr int16_t kBallSize = 16;
inline constexpr uint8_t kBallSpriteSize = 5;       // 2 x 2 cells
inline constexpr int16_t kBallStep = 5;             // pixels per axis a step when moving
// Path and layout tables: 8-byte entries, x and y offsets; an x of 1000 or more ends one.
inline constexpr uint32_t kPathBytes = 8;
inline constexpr int16_t kPathEnd = 1000;
inline constexpr uint32_t kSineEntries = 128;       // g_BioBallsSine: longs, 16.16

// The slam at the end of a rotation: a plain object turned into a hurting debris burst.
inline constexpr uint32_t kRomPlainObject = 0x1F49A6;
inline constexpr uint32_t kRomSlamPattern = 0x11E782;
inline constexpr int16_t kSlamDx = -16, kSlamDy = -32;
