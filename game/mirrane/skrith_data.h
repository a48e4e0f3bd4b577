// The Skrith boss fight of Mirrane A5: the cartridge places its routines
// read (class records, descriptors, animation scripts, step list, shake
// scripts, tables) and the layouts of its records.  The boss's body is a
// picture in the background plane; everything glued to it follows the two
// offsets g_SkrithBossOffsetX / Y (pixels x 256).
#pragma once

#include <cstdint>

#include "game/engine/level_objects_data.h"
#include "game/mirrane/mirrane_stages_data.h"

namespace skrith {

// --- Class records and descriptors (cartridge data) -----------------------------------------
inline constexpr uint32_t kRomPartClass = 0x088B9E;       // SkrithPart
inline constexpr uint32_t kRomArmClass = 0x088C74;        // SkrithArm
inline constexpr uint32_t kRomHurtZonesClass = 0x088CF0;  // SkrithHurtZones
inline constexpr uint32_t kRomBossClass = 0x088D6E;       // SkrithBoss
inline constexpr uint32_t kRomClawClass = 0x09B98C;       // SkrithClaw
inline constexpr uint32_t kRomBlastClass = 0x082294;      // SkrithBlast
inline constexpr uint32_t kRomGroupDesc = 0x088C1C;       // SkrithSpriteGroup: +10 create, +14 step, +18 draw, +22 destroy
inline constexpr uint32_t kRomColumnDesc = 0x088C40;      // SkrithColumn: +2 parent, +10 spawn
inline constexpr uint32_t kDescCreate = 10, kDescStep = 14, kDescDraw = 18, kDescDestroy = 22;
inline constexpr uint32_t kDescSpawn = 10;                // the column's spawn (0, descriptor, x, y)
inline constexpr uint32_t kCandyInit = 14, kCandyRemove = 26;  // the eye-candy base's routines

// --- Frame tables, scripts, tags ---------------------------------------------------------------
inline constexpr uint32_t kRomArmFrames = 0x091D22;
inline constexpr uint32_t kRomBossFrames = 0x08CDA8;
inline constexpr uint32_t kRomBlastFrames = 0x093F70;
inline constexpr uint32_t kRomHurtZonesTag = 0x0864E0;    // heap owner tags
inline constexpr uint32_t kRomGroupTag = 0x085D4A;
inline constexpr uint32_t kRomStepList = 0x088A54;        // the boss's attack steps
inline constexpr uint32_t kRomGroupAnims = 0x08895C;      // three 26-byte animation entries
inline constexpr uint32_t kGroupAnimBytes = 26;
inline constexpr uint32_t kRomColumnStand = 0x08894C, kRomColumnStruck = 0x088954;
inline constexpr uint32_t kRomAnimIdle = 0x0889AA, kRomAnimHurt = 0x088A1C, kRomAnimBlast = 0x088A00,
                          kRomAnimQuake = 0x0889E0, kRomAnimColumnRoar = 0x0889C2, kRomAnimColumnReturn = 0x0889B4,
                          kRomAnimRise = 0x088A42, kRomAnimDefeat = 0x088A2A, kRomAnimDefeatWait = 0x088A38;
inline constexpr uint32_t kRomBlastHang = 0x082278, kRomBlastFall = 0x082286;
inline constexpr uint32_t kRomShakeStrike = 0x088B10;     // camera shake of a charge's impact
inline constexpr uint32_t kRomShakeJolt = 0x088B06;       // camera shake of a claw's full reach
inline constexpr uint32_t kRomDefeatDebris = 0x088B3E;    // the defeat's hurting debris script
inline constexpr uint32_t kRomClawPieces = 0x092ACA;      // four 8-byte entries: x word, y word
inline constexpr uint32_t kRomCamPanRoutine = 0x1F4996;   // long: the camera routine the claw pair calls

// --- SkrithPart (144 bytes) and what is built on it ------------------------------------------
inline constexpr uint32_t kPartBytes = 144;
inline constexpr uint32_t kPartOffX = 140, kPartOffY = 142;  // words: own offsets in pixels
inline constexpr int16_t kPartLeft = 32, kPartDown = 91;     // the body's picture against the plane
inline constexpr uint16_t kArmKind = 0x5083, kHurtZonesKind = 0x5003, kBossKind = 0x5102;
inline constexpr uint8_t kArmLayer = 20;
inline constexpr uint32_t kZonesBytes = 150;
inline constexpr uint32_t kZonesCount = 144, kZonesList = 146;
inline constexpr uint8_t kZoneSegType = 22;
inline constexpr uint8_t kZoneHurtKind = 5, kZoneHurtDamage = 1;

// --- SkrithBoss (166 bytes) ----------------------------------------------------------------
inline constexpr uint32_t kBossBytes = 166;
inline constexpr uint32_t kBossCursor = 144;  // word step index, long step list
inline constexpr uint32_t kBossStepList = 146;
inline constexpr uint32_t kBossClaw = 150, kBossArm = 154, kBossGroup = 158, kBossColumn = 162;
inline constexpr int16_t kBossHealth = 24;
inline constexpr uint8_t kBossAttackKind = 5;
inline constexpr int16_t kBandBottom = 1580, kBandTop = 1585, kBandHitY = 1581;
inline constexpr uint8_t kBandKind = 4;
inline constexpr int32_t kBossRestY = 0x3300, kBossJoltY = 0x2B00, kJoltStep = 0x200;
inline constexpr uint16_t kFlashColour = 0x0424;
inline constexpr uint16_t kFlash[14] = {0x0424, 0x0646, 0x0848, 0x0A6A, 0x0C8C, 0x0EAE, 0x0ECE,
                                        0x0EEE, 0x0464, 0x0486, 0x06CA, 0x08EE, 0x0E6E, 0x0426};
inline constexpr uint32_t kPalLine2 = 64;      // bytes into g_PalBase
inline constexpr int16_t kClawPlacementY = 1632;
inline constexpr int32_t kArriveAt = 304;      // pixels of g_SkrithBossOffsetX
inline constexpr uint8_t kSegHookHurtType = 23, kSegHookGateType = 21, kSegHookPassType = 26;

// Sounds.
inline constexpr uint8_t kSongFight = 48, kSndHit = 55, kSndRoar = 145, kSndQuake = 245, kSndRise = 174,
                         kSndCrumble = 53, kSndBlast = 115, kSndBurstA = 52, kSndBurstB = 207;

// The stage's scene words the fight reads and writes, and its own.
using mirrane::kA5Flags;
using mirrane::kA5PendingShift;
using mirrane::kA5WrapThreshold;
using mirrane::kA5HeldCamX;
using mirrane::kA5HeldCamY;
using mirrane::kA5ParticlePool1;
using mirrane::kA5ParticlePool2;
using mirrane::kA5ArtADef;
using mirrane::kA5ArtBDef;
inline constexpr GameGlobal kArmFrame = g_SceneVar3B10;  // word: the arm's frame, 255 = hidden

// kA5Flags as the fight uses them.
inline constexpr uint16_t kFightOn = 0x0001, kBandOn = 0x0002, kJolt = 0x0010, kHeadDown = 0x0040,
                          kScrollEnded = 0x0080;

// --- SkrithSpriteGroup (104 bytes, heap) ---------------------------------------------------
inline constexpr uint32_t kGroupBytes = 104;
inline constexpr uint32_t kGroupDesc = 0, kGroupX = 4, kGroupY = 6, kGroupBaseX = 8, kGroupBaseY = 10,
                          kGroupMode = 12, kGroupElements = 14, kGroupTimer = 98, kGroupNode = 102;
inline constexpr uint32_t kElementBytes = 28;
inline constexpr uint32_t kElemAnim = 0, kElemTick = 4, kElemIndex = 6, kElemSprite = 8;
inline constexpr uint32_t kAnimFlags = 0, kAnimFrames = 1, kAnimTicks = 2, kAnimFirstFrame = 7;
inline constexpr uint8_t kAnimStops = 0x02;
inline constexpr int16_t kGroupFarRight = 352;

// --- SkrithColumn (72 bytes, eye-candy element) --------------------------------------------
inline constexpr uint32_t kColumnBytes = 72;
inline constexpr uint32_t kColX = 8, kColY = 12, kColSpeed = 20, kColFlags = 28, kColFrame = 29, kColTile = 34,
                          kColPieces = 66, kColCrumble = 67, kColSeg = 68;
inline constexpr uint8_t kColumnSegType = 20;
inline constexpr int16_t kColumnPieces = 6;

// --- SkrithClaw (162 bytes) ----------------------------------------------------------------
inline constexpr uint32_t kClawBytes = 162;
inline constexpr uint32_t kClawBaseX = 16, kClawBaseY = 18, kClawSpeed = 22, kClawDirection = 139,
                          kClawMode = 144, kClawWatchEnd = 145, kClawMotion = 146, kClawPartner = 150,
                          kClawReachMax = 154, kClawReach = 156, kClawBaseCopy = 160;
inline constexpr uint16_t kClawKind = 0x1082;
inline constexpr int16_t kClawLift = 28;   // the base y above the placement
inline constexpr int16_t kClawReachPixels = 50;
inline constexpr int16_t kClawSpeedWalk = 832;
inline constexpr int16_t kClawGateX = 1726, kClawBackX = 1822;

// --- SkrithBlast (144 bytes) ---------------------------------------------------------------
inline constexpr uint32_t kBlastBytes = 144;
inline constexpr uint32_t kBlastFloor = 140, kBlastDelay = 142;
inline constexpr uint16_t kBlastKind = 0x4083;
inline constexpr int16_t kBlastDefaultDelay = 120, kBlastGravity = 60, kBlastReachX = 60, kBlastReachY = 40;
inline constexpr uint32_t kPlaceWord = 6;  // the placement word after x and y (kPlaceX, kPlaceY)

}  // namespace skrith
