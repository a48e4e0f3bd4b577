// The Mirrane copies and the wave phase: the cartridge places their
// routines read (class records, the seven copy records and their per-class
// tables, palettes, state lists, paths, art, debris tables and shakes) and
// the layouts of the copy, maker and pod records.
#pragma once

#include <cstdint>

#include "game/engine/engine_data.h"
#include "game/engine/levels_data.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/players/player_data.h"

namespace copies {

// --- Class records (cartridge data) -----------------------------------------------------------
inline constexpr uint32_t kRomCopyClass = 0x099C90;   // MirraneCopy, the seven copies' parent
inline constexpr uint32_t kRomMakerClass = 0x094BAC;  // MirraneMaker
inline constexpr uint32_t kRomPodClass = 0x095126;    // MirranePod, over the BioBalls chain owner
inline constexpr uint32_t kRomEvilBrunok = 0x099D1E;
inline constexpr uint32_t kRomEvilOptrel = 0x099DD2;
inline constexpr uint32_t kRomEvilTessan = 0x099E64;
inline constexpr uint32_t kRomEvilFerrox = 0x099EF6;
inline constexpr uint32_t kRomEvilPorvine = 0x099F88;
inline constexpr uint32_t kRomEvilMindra = 0x09A020;
inline constexpr uint32_t kRomEvilVarko = 0x09A0B4;

// The characters 1-7 of this world (not the player-select order): the
// player record a player of that character has and the record of its copy.
inline constexpr int kCharacterCount = 7;
struct Character {
    uint32_t player, copy;
};
inline constexpr Character kCharacters[kCharacterCount] = {
    {kRomBrunok, kRomEvilBrunok},   {kRomOptrel, kRomEvilOptrel},   {kRomTessan, kRomEvilTessan},
    {kRomFerrox, kRomEvilFerrox},   {kRomPorvine, kRomEvilPorvine}, {kRomMindra, kRomEvilMindra},
    {kRomVarko, kRomEvilVarko}};
inline constexpr uint16_t kCharBrunok = 1, kCharOptrel = 2, kCharTessan = 3, kCharFerrox = 4, kCharPorvine = 5,
                          kCharMindra = 6, kCharVarko = 7;

// What each copy class's create sets over the base class's (by character).
struct CopyLook {
    uint32_t frames, own, anims;
    uint16_t palette;
    uint32_t bytes;
};
inline constexpr CopyLook kCopyLooks[kCharacterCount] = {
    {0x18434E, 0x09A43A, 0x182A16, 1, 192},  // brunok
    {0x1E3C74, 0x09A546, 0x1E2A52, 1, 186},  // optrel
    {0x1D075E, 0x09A6FC, 0x1CEE64, 3, 186},  // tessan
    {0x145862, 0x09A7F4, 0x1CD99C, 2, 188},  // ferrox
    {0x1A7CC6, 0x09A8B6, 0x1A6180, 3, 190},  // porvine
    {0x1BA020, 0x09AA50, 0x1B9002, 1, 186},  // mindra
    {0x197C44, 0x09AB46, 0x1964F4, 1, 186},  // varko
};

// Sound parameter 18 of each character's duel music.
inline constexpr uint8_t kDuelSoundParam[kCharacterCount] = {1, 6, 4, 3, 2, 7, 5};

// The copies' palettes (16 colours each) and where they go: palette line 2.
inline constexpr uint32_t kRomCopyPalette1 = 0x09A148;  // any kind but 2 and 3
inline constexpr uint32_t kRomCopyPalette2 = 0x09A168;
inline constexpr uint32_t kRomCopyPalette3 = 0x09A188;
inline constexpr uint32_t kPaletteBytes = 32;
inline constexpr uint32_t kPalLine2 = 64;  // bytes into g_PalBase

// --- MirraneCopy (186 bytes) ------------------------------------------------------------------
inline constexpr uint32_t kCopyBytes = 186;
inline constexpr uint32_t kClassCopyStep = 130;  // class slot: the copy's own step each frame (object)
inline constexpr uint32_t kCopyClassData = 140;  // long: ROM $114E80
inline constexpr uint32_t kCopyCursor = 150;     // word list index, long list (0 = none)
inline constexpr uint32_t kCopyList = 152;
inline constexpr uint32_t kCopyCompanion = 156;  // long: the BioBalls companion, 0 = none
inline constexpr uint32_t kCopyLeft = 160, kCopyRight = 162, kCopyTop = 164, kCopyFloor = 166;  // words, pixels
inline constexpr uint32_t kCopyOwnTable = 168, kCopyAnimTable = 172;  // longs (ROM)
inline constexpr uint32_t kCopyDuel = 176;       // byte: the copy's duel runs
inline constexpr uint32_t kCopyWalkSpeed = 178, kCopyKeepOff = 180;
inline constexpr uint32_t kCopyFlinch = 182, kCopyCooldown = 183, kCopyHeat = 184, kCopyVolley = 185;  // signed bytes
inline constexpr uint32_t kBrunokFronts = 190;   // byte: the brunok copy's running fronts
inline constexpr uint32_t kFerroxAim = 186;      // word: the ferrox copy's

inline constexpr uint32_t kRomCopyClassData = 0x114E80;
inline constexpr uint32_t kRomCopyOwnTable = 0x09A216;   // the base class's tables
inline constexpr uint32_t kRomCopyAnimTable = 0x09A1E0;
inline constexpr uint32_t kRomWithdrawList = 0x09A314;   // state lists
inline constexpr uint32_t kRomHiddenList = 0x09A1AE;
// Own-table and animation-table entries: word offsets from the table.
inline constexpr uint32_t kOwnIdleAnim = 4, kOwnBallLayout = 6, kOwnMainList = 8, kOwnHurtList = 10,
                          kOwnLowHealthList = 12;
inline constexpr uint32_t kAnimCooldown = 34, kAnimHurtFrame = 40;  // bytes
inline constexpr uint32_t kAnimAttack = 54, kAnimAttackCooling = 56, kAnimExtra = 60, kAnimWalk = 62,
                          kAnimHaltPose = 70;

inline constexpr int16_t kCopyHealth = 32;
inline constexpr int16_t kCopyWalk = 768, kCopyKeepOffPixels = 96;
inline constexpr int16_t kArenaHalfWidth = 160, kArenaInset = 24, kArenaProbeDown = 32, kArenaNoCeiling = 192,
                         kArenaNoWall = 160;
inline constexpr int16_t kArenaCeilingLayer = 0, kArenaWallLayer = 25;
inline constexpr uint32_t kPlaceHalfWidth = 8;   // placement word: the arena's half width
inline constexpr uint32_t kPlaceCharacter = 6;   // placement word: the character 1-7

// State word and kind bits the copies use.
inline constexpr uint16_t kStateHoldAnim = 0x0004;   // bit 2
inline constexpr uint16_t kStateHoldState = 0x0200;  // bit 9
inline constexpr uint16_t kCopyKind = 0x0082;        // intangible, no segment collision
inline constexpr uint16_t kKindIntangible = 0x0002;
inline constexpr uint16_t kKindFlinching = 0x0040;
inline constexpr uint16_t kKindDuel = 0x1000;
inline constexpr uint16_t kKindNoMove = 0x4000;
inline constexpr uint8_t kSpritePalette = 0x03, kSpritePaletteLine2 = 0x02;

inline constexpr int8_t kHeatPerHit = 60, kHeatReset = 119;
inline constexpr int8_t kFlinchFrames = 30;
inline constexpr uint16_t kFlinchHold = 10;
inline constexpr int16_t kDropGravity = 192;
inline constexpr int16_t kHitParticlesMin = 6, kHitParticlesMax = 16;
inline constexpr uint8_t kSndHit = 216;
inline constexpr uint16_t kBurstTrack = 95;
inline constexpr uint16_t kUncountedCharacter = kCharFerrox;

// --- The wave phase ---------------------------------------------------------------------------
inline constexpr uint32_t kRomHeapSizeRoutine = 0x099DB4;  // long: the routine whose word answers the size
inline constexpr uint32_t kRomWaveHeapTag = 0x099078;
inline constexpr uint16_t kWaveHeapMin = 84;
inline constexpr uint32_t kRomShockwaveArt = 0x1841FE, kRomHitParticleArt = 0x0915AE, kRomFlySkrithArt = 0x1357A4,
                          kRomBioFlameArt = 0x133E98;
inline constexpr uint32_t kRomRockDebris = 0x09ABD0;       // the collapse's rocks
inline constexpr uint32_t kRomRockShake = 0x09AC88;
inline constexpr uint32_t kRomSummonDebris = 0x09A224;
inline constexpr uint8_t kSegTypeDuel = 25, kSegTypePass = 26;
inline constexpr uint16_t kWaveKillsToEnd = 6;
inline constexpr uint16_t kWaveExitFrames = 600;
inline constexpr uint8_t kDuelSetting = 18;
inline constexpr uint8_t kDuelSong = 116;
inline constexpr uint32_t kDuelFlag = 0x00200000;          // bit 21 of the player flag long
using ::kPlayerFlags;

// The phase's scene words: from its start on they replace what the stage,
// the boss and the claws kept in them.
inline constexpr GameGlobal kDuelCopy = g_SceneVar3B30;        // long: the copy whose duel runs, 0 = none
inline constexpr GameGlobal kDuelFlags = g_SceneVar3B08;       // word: the bits below
inline constexpr GameGlobal kSummonLockTimer = g_SceneVar3B06; // word (signed): frames the summon hook waits
inline constexpr GameGlobal kWaveHeapBytes = g_SceneVar3B04;   // word: the size of the phase's heap block
inline constexpr GameGlobal kWaveHeap = g_SceneVar3B20;        // long: the phase's heap block
inline constexpr GameGlobal kArenaMinX = g_SceneVar3B0A;       // word: the arena's camera limits
inline constexpr GameGlobal kArenaMinY = g_SceneVar3B0C;
inline constexpr GameGlobal kArenaMaxX = g_SceneVar3B0E;
inline constexpr GameGlobal kArenaMaxY = g_SceneVar3B10;
inline constexpr GameGlobal kDustTimer = g_SceneVar3B36;       // word (signed): frames to the next dust burst
inline constexpr GameGlobal kRockTimer = g_SceneVar3B38;       // word (signed): frames to the next falling rock
inline constexpr GameGlobal kCopyLeftLimit = g_SceneVar3B2C;   // word: limits found around a copy's placement
inline constexpr GameGlobal kCopyRightLimit = g_SceneVar3B2A;
using mirrane::kA5ParticlePool1;

// kDuelFlags.
inline constexpr uint16_t kDuelRuns = 0x0001, kSummoned = 0x0002;
inline constexpr uint16_t beaten_bit(uint16_t character) { return static_cast<uint16_t>(1u << (character + 8)); }

// The arena camera.
inline constexpr int16_t kArenaCamSide = 160, kArenaCamTopBottom = 112, kArenaCamFar = 112, kArenaCamSpread = 224,
                         kArenaCamEdge = 6, kArenaTopAbove = 32, kArenaFloorBelow = 192, kArenaViewWidth = 320;
inline constexpr int16_t kReleaseLeft = 96, kReleaseTop = 90, kReleaseRight = 224, kReleaseBottom = 192;

// The collapse after the phase.
inline constexpr int16_t kRockEvery = 30, kRockEdge = 32, kRockFarSide = 288, kRockBelowTop = 192, kRockSwitchX = 1566,
                         kDustEvery = 60, kDustParticles = 10;

// --- The A5 gate -------------------------------------------------------------------------------
inline constexpr uint32_t kTileHookGateClass = 3, kTileHookSummonClass = 6;
inline constexpr int16_t kSummonLock = 160;
inline constexpr int16_t kGateLeftColumn = 90, kGateRightColumn = 91;
inline constexpr int16_t kGateTopRow = 25, kGateBottomRow = 29;
inline constexpr uint16_t kGateBlockTop = 4, kGateBlockUpper = 74, kGateBlockLower = 75;
inline constexpr uint16_t kGateEntryMask = 0x47FF;  // no tile-hook class, no priority
inline constexpr int16_t kGateDustLeftX = 2896, kGateDustRightX = 2928, kGateDust = 3;
inline constexpr uint8_t kSndGate = 53;
inline constexpr uint8_t kGateSegType = 20;

// --- MirraneMaker (146 bytes) ------------------------------------------------------------------
inline constexpr uint32_t kMakerBytes = 146;
inline constexpr uint32_t kMakerCursor = 140;  // word index, long list
inline constexpr uint32_t kRomMakerList = 0x094C24;
inline constexpr uint16_t kMakerKind = 0x5083;
inline constexpr int16_t kMakerKillsToStart = 2;
inline constexpr uint16_t kMakerPause = 60;
inline constexpr uint32_t kRomCamPhaseRoutine = 0x1F499A;  // long: the camera class's slot +58

// --- MirranePod (198 bytes) --------------------------------------------------------------------
inline constexpr uint32_t kPodBytes = 198;
inline constexpr uint32_t kPodCursor = 140;    // word index, long list
inline constexpr uint32_t kPodPath = 172;      // long: the chain's path
inline constexpr uint32_t kPodRecord = 176;    // 16 bytes: the spawn record it was made from
inline constexpr uint32_t kPodFloor = 194;     // signed word, pixels
inline constexpr uint32_t kPodFalling = 196;   // byte
inline constexpr uint32_t kRomPodList = 0x0951FA;
inline constexpr uint32_t kRomPodPath = 0x09519E;
inline constexpr uint16_t kPodKind = 0x1083;
inline constexpr int16_t kPodDropSpeed = 256, kPodGravity = 128, kPodNoFloorDepth = 128, kPodProbeDown = 32;
inline constexpr int16_t kPodBallOffset = 8;

}  // namespace copies
