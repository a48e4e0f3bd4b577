// The records of the shared effect pools and the cartridge places their
// routines read (see effects_routines.h).  As in the engine's data headers,
// only the addresses and layouts are fixed; the values are the cartridge's.
#pragma once

#include <cstdint>

// --- ExplosionSlot: ten records of 14 bytes at g_Explosions -----------------------------------
inline constexpr uint32_t kExplosionCount = 10;
inline constexpr uint32_t kExplosionBytes = 14;
inline constexpr uint32_t kExplLeft = 0;       // signed word: world pixels
inline constexpr uint32_t kExplTop = 2;        // signed word
inline constexpr uint32_t kExplFrame = 4;      // byte: 0 to 4
inline constexpr uint32_t kExplTicks = 5;      // signed byte: passes left in the frame
inline constexpr uint32_t kExplTimer = 6;      // long: its TimerRecord, 0 = slot free
inline constexpr uint32_t kExplAttr = 10;      // word: sprite attribute
inline constexpr uint32_t kExplKind = 12;      // word: nonzero hurts
inline constexpr uint32_t kExplFrames = 5;
inline constexpr int32_t kExplFrameTicks = 4;
inline constexpr int16_t kExplSize = 32;       // the blast's square, pixels
inline constexpr uint8_t kExplSpriteSize = 15; // one 4 x 4-cell sprite
inline constexpr uint16_t kExplAttrBack = 0x2000;   // palette line 1
inline constexpr uint16_t kExplAttrFront = 0xA000;  // palette line 1, priority
inline constexpr uint16_t kExplAttrHigh = 0xF800;
inline constexpr uint8_t kExplosionSong = 56;
// What an explosion's hurt gives the class hurt routine: no attacker, kind 4, strength 4.
inline constexpr uint8_t kHitKindBlast = 4;
inline constexpr uint8_t kExplStrength = 4;

// --- ICandyParticle: eye-candy elements of a caller-owned pool -----------------------------------
inline constexpr uint32_t kCandyClassCreate = 14;  // (element, x, y)
inline constexpr uint32_t kCandyClassUpdate = 18;  // (element): the timer routine
inline constexpr uint32_t kCandyClassDraw = 22;    // (element): the draw-list routine
inline constexpr uint32_t kCandyClassLeave = 26;   // (element)
inline constexpr uint32_t kCandyClass = 0;         // long
inline constexpr uint32_t kCandyPoolWord = 4;      // word: bit 15 in use
inline constexpr uint32_t kCandyFlags = 6;         // word: bit 3 to the draw list
inline constexpr uint32_t kCandyX = 8;             // long: pixels x 256
inline constexpr uint32_t kCandyY = 12;            // long
inline constexpr uint32_t kCandyStartX = 16;       // word: pixels
inline constexpr uint32_t kCandyStartY = 18;       // word
inline constexpr uint32_t kCandySpeedX = 20;       // signed word
inline constexpr uint32_t kCandySpeedY = 22;
inline constexpr uint32_t kCandyAccelX = 24;
inline constexpr uint32_t kCandyAccelY = 26;
inline constexpr uint32_t kCandySprite = 28;       // 20-byte SpriteRecord
inline constexpr uint32_t kCandyLayer = 48;        // byte
inline constexpr uint32_t kCandyScript = 50;       // long: 0 = none
inline constexpr uint32_t kCandyScriptEntry = 54;  // word
inline constexpr uint32_t kCandyScriptTicks = 56;  // word
inline constexpr uint32_t kCandySpare = 58;        // byte
inline constexpr uint32_t kCandyDrawNode = 60;     // word: bit 15 set = none
inline constexpr uint32_t kCandyTimer = 62;        // long: 0 = none
inline constexpr uint32_t kCandyBaseBytes = 66;
inline constexpr uint16_t kCandyInUse = 0x8000;
// The sprite record's fields at +28 (SpriteRecord offsets).
inline constexpr uint32_t kCandySprFlags = kCandySprite + 0;
inline constexpr uint32_t kCandySprFrame = kCandySprite + 1;
inline constexpr uint32_t kCandySprTable = kCandySprite + 2;
inline constexpr uint32_t kCandySprTile = kCandySprite + 6;
inline constexpr uint32_t kCandySprLoaded = kCandySprite + 10;
inline constexpr uint32_t kCandySprByte11 = kCandySprite + 11;
inline constexpr uint32_t kCandySprBytes12 = kCandySprite + 12;  // four bytes
inline constexpr uint32_t kCandySprLong16 = kCandySprite + 16;
// Animation scripts as the pools and the pickups read them: flags (bit 1
// play once), entries, ticks per entry, entry i's frame at byte 7 + 2i.
inline constexpr uint8_t kScriptOnce = 0x02;
inline constexpr uint32_t kScriptFrame0 = 7;
inline constexpr uint8_t kSprTilesLoaded = 0x20;

// --- GaussPool: one heap block per level -----------------------------------------------------
inline constexpr uint32_t kRomGaussSprDef = 0x11928A;   // the bullet art's sprite definition
inline constexpr uint32_t kRomGaussFrames = 0x118D0A;   // 4 bytes a frame: size, dx, dy, tile
inline constexpr uint32_t kRomGaussRecord = 0x118D32;   // written into every bullet's +0
inline constexpr uint32_t kGaussPoolTag = 0x11918E;
inline constexpr uint32_t kGaussPoolBytes = 200;
inline constexpr uint32_t kGaussLive = 0;               // word
inline constexpr uint32_t kGaussCapacity = 2;           // word: 6
inline constexpr uint32_t kGaussFrameTable = 4;         // long
inline constexpr uint32_t kGaussBullets = 8;
inline constexpr uint16_t kGaussMax = 6;
inline constexpr uint32_t kGaussBulletBytes = 32;
inline constexpr uint32_t kBulletRecord = 0;            // long
inline constexpr uint32_t kBulletOwner = 4;             // long: 0 = none
inline constexpr uint32_t kBulletX = 8;                 // long: pixels x 256
inline constexpr uint32_t kBulletY = 12;
inline constexpr uint32_t kBulletSpeedX = 16;           // signed words
inline constexpr uint32_t kBulletSpeedY = 18;
inline constexpr uint32_t kBulletAccelX = 20;
inline constexpr uint32_t kBulletAccelY = 22;
inline constexpr uint32_t kBulletOffsetX = 24;          // signed words: pixels from the owner
inline constexpr uint32_t kBulletOffsetY = 26;
inline constexpr uint32_t kBulletFlags = 28;            // word
inline constexpr uint32_t kBulletFrame = 30;            // byte
inline constexpr uint32_t kBulletTicks = 31;            // byte
inline constexpr uint16_t kBulletDiagonal = 0x0001;
inline constexpr uint16_t kBulletCharging = 0x0002;
inline constexpr uint16_t kBulletFollows = 0x0004;
inline constexpr uint16_t kBulletSilent = 0x0008;
inline constexpr uint16_t kBulletLeft = 0x0800;
inline constexpr uint16_t kBulletUp = 0x1000;
inline constexpr uint16_t kBulletPalette = 0x6000;
inline constexpr uint16_t kBulletAttrHigh = 0xF800;
inline constexpr uint8_t kBulletFlyFrame = 4;           // +5 when diagonal
inline constexpr uint8_t kBulletDiagonalFrames = 5;
inline constexpr uint8_t kBulletChargeTicks = 4;
inline constexpr int16_t kBulletSpeed = 3072;
inline constexpr int16_t kBulletDiagonalSpeed = 2048;
inline constexpr uint16_t kBlockHurts = 0x4000;         // foreground block bit 14
inline constexpr uint8_t kGaussSong = 237;
inline constexpr uint8_t kBulletStrength = 1;

// --- Pickups -------------------------------------------------------------------------------------
inline constexpr uint32_t kRomPickupBase = 0x117C28;
inline constexpr uint32_t kRomPickupItem1 = 0x117CA2;
inline constexpr uint32_t kRomPickupItem2 = 0x117D28;
inline constexpr uint32_t kRomPickupItem3 = 0x117DAE;
inline constexpr uint32_t kRomPickupItem4 = 0x117E32;
inline constexpr uint32_t kRomPickupItem5 = 0x117EB8;
inline constexpr uint32_t kRomPickupItem6 = 0x117F3C;
inline constexpr uint32_t kRomPickupItem7 = 0x117FC0;
inline constexpr uint32_t kRomPickupScript12 = 0x1174D4;
inline constexpr uint32_t kRomPickupScript34 = 0x1174EA;
inline constexpr uint32_t kRomPickupScript56 = 0x117500;
inline constexpr uint32_t kRomPickupScript7 = 0x117526;
inline constexpr uint32_t kRomPickupFrames = 0x115D70;
inline constexpr uint32_t kPickupBytes = 142;
inline constexpr uint32_t kPickupLifetime = 140;        // word: frames, 0 = no limit
inline constexpr uint32_t kPlaceLifetime = 6;           // the placement's word +6
inline constexpr uint32_t kPickupPlacementBytes = 16;   // the spawner's stack placement
inline constexpr uint8_t kPickupSong = 57;
// The class slot of a pickup's collect (object, player) and of a player's
// health routine (player, 0, amount).
inline constexpr uint32_t kClassCollect = 110;          // pickup (object, player); player (player, 0, amount)
// Player health: 2304 the most; the collector's +110 keeps it within 1..2304.
inline constexpr int16_t kHealthMost = 2304;
inline constexpr int16_t kHealthCut = 768;

// --- Heap objects, word arrays and the signal board ----------------------------------------------
inline constexpr uint32_t kHeapObjTag = 0x119782;
inline constexpr uint32_t kHeapClassInit = 14;          // (object, n)
inline constexpr uint32_t kHeapClassSize = 18;          // (class, n) -> bytes
inline constexpr uint32_t kWordArrayCount = 4;          // word
inline constexpr uint32_t kWordArrayWords = 6;
inline constexpr uint32_t kRomWordArrayClass = 0x1197CA;
inline constexpr uint32_t kRomWordArrayNew = 0x1197D4;  // long: the class's +10 routine
inline constexpr uint16_t kBoardChannels = 100;
inline constexpr uint16_t kChannelMark = 0x0100;
inline constexpr uint32_t kRomBoardClass = 0x119ECA;
inline constexpr uint32_t kBoardChannel = 139;          // byte of a Board object
inline constexpr uint32_t kClassBoardBusy = 122;        // (object) -> word

// --- SyncGroup: four entries of one heap block --------------------------------------------------
inline constexpr uint32_t kRomSyncGroupClass = 0x119CFE;
inline constexpr uint32_t kRomSyncGroupNew = 0x119D08;  // long: the class's +10 routine
inline constexpr uint32_t kSyncPoolTag = 0x119892;
inline constexpr uint32_t kSyncGroups = 4;
inline constexpr uint32_t kSyncMaxMembers = 10;
inline constexpr uint32_t kSyncScanPerFrame = 10;
// The group class's slots.
inline constexpr uint32_t kSyncClassSize = 6;
inline constexpr uint32_t kSyncClassInit = 14;
inline constexpr uint32_t kSyncClassTick = 18;
inline constexpr uint32_t kSyncClassStarted = 22;
inline constexpr uint32_t kSyncClassFinishA = 26;
inline constexpr uint32_t kSyncClassReset = 30;
inline constexpr uint32_t kSyncClassFinishB = 34;
// An entry.
inline constexpr uint32_t kSyncClass = 0;               // long
inline constexpr uint32_t kSyncMembers = 4;             // 10 longs
inline constexpr uint32_t kSyncState = 44;              // long: state routine
inline constexpr uint32_t kSyncMemberClass = 48;        // long
inline constexpr uint32_t kSyncScan = 52;               // word
inline constexpr uint32_t kSyncCount = 54;              // byte
inline constexpr uint32_t kSyncChannel = 55;            // byte
inline constexpr uint32_t kSyncInUse = 56;              // byte: bit 0
inline constexpr uint32_t kSyncEntryBytes = 58;
// The member classes' slots the group calls.
inline constexpr uint32_t kMemberSpawn = 46;            // (spawn record) -> object
inline constexpr uint32_t kMemberReset = 54;            // (object, spawn record)
inline constexpr uint32_t kMemberStart = 62;            // (object)
inline constexpr uint32_t kMemberRelease = 70;          // (object)
inline constexpr uint32_t kMemberPrepare = 74;          // (object)
inline constexpr uint32_t kMemberRestart = 110;         // (object) -> byte
inline constexpr uint32_t kMemberReady = 114;           // (object) -> byte
inline constexpr uint32_t kMemberDone = 118;            // (object, spawn record) -> byte
inline constexpr uint32_t kPlaceChannel = 6;            // a placement's word +6
