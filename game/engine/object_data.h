// The records of the game's objects and of the engine's object machinery,
// by their 68000 layouts, and the cartridge places the object routines read
// (see object_routines.h).  As in engine_data.h, only the addresses and
// layouts are fixed; the values are the user's cartridge.
#pragma once

#include <cstdint>

#include "game/engine/engine_data.h"
#include "runtime/mem_helpers.h"

// --- ObjInstance: a game object (194-byte slots; players' records are longer) ----------------
inline constexpr uint32_t kObjClass = 0;          // long: class record (ROM)
inline constexpr uint32_t kObjStateWord = 4;      // word: state bits below
inline constexpr uint32_t kObjKind = 6;           // word: kind bits below
inline constexpr uint32_t kObjX = 8;              // long: pixels x 256
inline constexpr uint32_t kObjY = 12;             // long
inline constexpr uint32_t kObjStartX = 16;        // word: whole pixels at creation
inline constexpr uint32_t kObjStartY = 18;        // word
inline constexpr uint32_t kObjSpawnRecord = 20;   // byte: the spawn record that made it, 255 = none
inline constexpr uint32_t kObjIndex = 21;         // byte: its own g_ObjTable index
inline constexpr uint32_t kObjSpeedX = 22;        // word: 1/256 pixel a frame (along the segment when riding)
inline constexpr uint32_t kObjSpeedY = 24;        // word
inline constexpr uint32_t kObjLastSpeedX = 26;    // word
inline constexpr uint32_t kObjLastSpeedY = 28;    // word
inline constexpr uint32_t kObjAccelX = 30;        // word
inline constexpr uint32_t kObjAccelY = 32;        // word: gravity
inline constexpr uint32_t kObjMaxSpeedX = 34;     // word
inline constexpr uint32_t kObjMaxSpeedY = 36;     // word
inline constexpr uint32_t kObjMinMoveX = 38;      // word
inline constexpr uint32_t kObjMinMoveY = 40;      // word
inline constexpr uint32_t kObjClassData = 42;     // long: a ROM address for the class
inline constexpr uint32_t kObjSprite = 46;        // the first 12 bytes of a SpriteRecord
inline constexpr uint32_t kObjSpriteFlags = 46;   // byte: palette, draw-key flag, flips, loaded
inline constexpr uint32_t kObjFrame = 47;         // byte: 255 = none
inline constexpr uint32_t kObjFrameTable = 48;    // long
inline constexpr uint32_t kObjTile = 52;          // word: first VRAM tile, -1 = none
inline constexpr uint32_t kObjTiles = 54;         // word: tile count
inline constexpr uint32_t kObjLoadedFrame = 56;   // byte: frame whose tiles are in VRAM
inline constexpr uint32_t kObjSpriteSpare = 57;   // byte
inline constexpr uint32_t kObjParent = 58;        // byte: table index, 255 = none
inline constexpr uint32_t kObjFirstChild = 59;    // byte
inline constexpr uint32_t kObjNextSibling = 60;   // byte
inline constexpr uint32_t kObjPrevSibling = 61;   // byte
inline constexpr uint32_t kObjClassLong = 62;     // long for the class; its bytes key the hit data's blocks
inline constexpr uint32_t kObjLayer = 66;         // byte: draw-list key and segment layer
inline constexpr uint32_t kObjClassByte67 = 67;   // byte
inline constexpr uint32_t kObjScript = 68;        // long: animation script, 0 = none
inline constexpr uint32_t kObjScriptEntry = 72;   // word: entry index
inline constexpr uint32_t kObjScriptAccum = 74;   // word: speed accumulator
inline constexpr uint32_t kObjScriptOffset = 74;  // word (signed): the drawing offset of script modes $20 and $30
inline constexpr uint32_t kObjBoxA = 76;          // four words: top, left, bottom, right
inline constexpr uint32_t kObjBoxB = 84;          // the body box
inline constexpr uint32_t kObjStateRoutine = 92;  // long: run by the update
inline constexpr uint32_t kObjHealthRoutine = 96; // long: installed as the state routine by a hit
inline constexpr uint32_t kObjNormalRoutine = 100;// long: restored while health remains
inline constexpr uint32_t kObjHealth = 104;       // word (signed)
inline constexpr uint32_t kObjHitCooldown = 106;  // word: nonzero, the object cannot be hit
inline constexpr uint32_t kObjStateDelay = 108;   // word
inline constexpr uint32_t kObjCountdown = 110;    // word
inline constexpr uint32_t kObjAttackB = 112;      // byte: attack values given to the hit routine
inline constexpr uint32_t kObjAttackA = 113;      // byte
inline constexpr uint32_t kObjSegmentPos = 114;   // long: position along the segment ridden
inline constexpr uint32_t kObjSegment = 118;      // long: segment ridden, 0 = none
inline constexpr uint32_t kObjOwnSegment = 122;   // byte: first segment the object owns, 255 = none
inline constexpr uint32_t kObjCollisionMark = 123;// byte
inline constexpr uint32_t kObjTimer = 124;        // long: its TimerRecord, 0 = none
inline constexpr uint32_t kObjAttackNode = 128;   // long: its HitNode in an attack list
inline constexpr uint32_t kObjBodyNode = 132;     // long: its HitNode in a body list
inline constexpr uint32_t kObjDrawNode = 136;     // word: draw-node index, -1 = none
inline constexpr uint32_t kObjClassByte138 = 138; // byte
inline constexpr uint32_t kObjSlotBytes = 194;
inline constexpr uint32_t kObjRootSize = 140;     // the root class's instance size
// Box fields (box A at +76, box B at +84).
inline constexpr uint32_t kBoxTop = 0;
inline constexpr uint32_t kBoxLeft = 2;
inline constexpr uint32_t kBoxBottom = 4;
inline constexpr uint32_t kBoxRight = 6;
inline constexpr uint8_t kNoIndex = 255;          // no object, record, segment or frame

// State word bits.
inline constexpr uint16_t kStateUse = 0xC000;      // bits 15-14: 0 free, 3 out of play, 2 in play
inline constexpr uint16_t kStateInPlay = 0x8000;
inline constexpr uint16_t kStateOutOfPlay = 0x4000;
inline constexpr uint16_t kStateAirborne = 0x1000;
inline constexpr uint16_t kStateAttached = 0x0800;
inline constexpr uint16_t kStateStopUpdate = 0x0010; // also: an attacker tests no further targets
inline constexpr uint16_t kStateRedoBoxes = 0x0008;
inline constexpr uint16_t kStateCreated = 0xD000;  // out of play and airborne
inline constexpr uint16_t kObjCarried = kStateAirborne | kStateAttached;

// An object (or player) in play: state bits 15-14 = 2.
inline bool obj_in_play(const uint8_t* obj) { return (zn::load16(obj + kObjStateWord) & kStateUse) == kStateInPlay; }

// Sprite flag bits (+46).
inline constexpr uint8_t kSpriteDrawKey = 0x04;       // bit 2: drawn in front (the priority bit)
inline constexpr uint8_t kSpriteUpsideDown = 0x08;    // bit 3
inline constexpr uint8_t kSpriteFacingLeft = 0x10;    // bit 4
inline constexpr uint8_t kSpriteTilesLoaded = 0x20;   // bit 5

// Kind flag bits.
inline constexpr uint16_t kKindNoAttack = 0x0001;
inline constexpr uint16_t kKindNoBody = 0x0002;
inline constexpr uint16_t kKindDrawKey = 0x0008;
inline constexpr uint16_t kKindPlayerSide = 0x0010;
inline constexpr uint16_t kKindBlink = 0x0040;
inline constexpr uint16_t kKindNoMapCollision = 0x0080;   // bit 7: no map collision while moving
inline constexpr uint16_t kKindPlatform = 0x0200;

// --- ObjClass: the slots of a class record (ROM) that the engine reads -----------------------
inline constexpr uint32_t kClassParent = 2;          // long: the parent class record
inline constexpr uint32_t kClassSetupRecord = 10;    // (record, placement)
inline constexpr uint32_t kClassSpawn = 14;          // (unread, class, x, y, parent) -> object or 0
inline constexpr uint32_t kClassCreate = 18;         // (object, x, y, parent)
inline constexpr uint32_t kClassDraw = 26;           // (object): the draw-list routine
inline constexpr uint32_t kClassDrawChild = 30;      // (object): drawn as a linked child
inline constexpr uint32_t kClassHit = 34;            // (attacker, target, +113, +112, hit x, hit y)
inline constexpr uint32_t kClassTakeDamage = 38;     // (victim, attacker, kind, amount, a, b)
inline constexpr uint32_t kClassActivateTest = 58;   // (object) -> byte
inline constexpr uint32_t kClassActivate = 62;       // (object)
inline constexpr uint32_t kClassDeactivateTest = 66; // (object) -> byte
inline constexpr uint32_t kClassDeactivate = 70;     // (object)
inline constexpr uint32_t kClassUpdate = 74;         // (object, timer): the timer routine
inline constexpr uint32_t kClassFrame = 86;          // (object, frame): shows an animation frame

// --- The object table ---------------------------------------------------------------------
inline constexpr uint32_t kObjTableTag = 0x15DA36;       // heap owner tags
inline constexpr uint32_t kObjStorageTag = 0x15DA34;
inline constexpr uint32_t kRomObjClassData = 0x15DE14;   // the root class's +42
inline constexpr uint32_t kRomDeleteHook = 0x1F49EC;     // long: the routine Obj_Delete calls first
// Players 3 and 4 in their RAM window: their records, their table indexes
// and the owner byte of every slot.
inline constexpr uint32_t kP34Player3 = 0xFE0000;
inline constexpr uint32_t kP34Player4 = 0xFE0100;
inline constexpr uint32_t kP34ObjIndex3 = 0xFE0288;      // word
inline constexpr uint32_t kP34ObjIndex4 = 0xFE028A;      // word
inline constexpr uint32_t kP34ObjOwner = 0xFE0A00;       // 256 bytes by table index
inline constexpr uint32_t kP34ObjOwnerBytes = 256;

// SpawnRecord (14 bytes at g_SpawnRecs), as the object table releases one.
inline constexpr uint32_t kSpawnRecordBytes = 14;
inline constexpr uint32_t kSpawnFlags = 4;               // byte: bit 1 its object exists
inline constexpr uint32_t kSpawnObject = 5;              // byte: its object's table index
inline constexpr uint8_t kSpawnHasObject = 0x02;

// --- Hit lists: 50 HitNodes of 12 bytes ------------------------------------------------------
inline constexpr uint32_t kHitNodeCount = 50;
inline constexpr uint32_t kHitNodeBytes = 12;
inline constexpr uint32_t kHitNext = 0;                  // long
inline constexpr uint32_t kHitPrev = 4;                  // long
inline constexpr uint32_t kHitObject = 8;                // long: 0 = free node
inline constexpr uint16_t kHitCooldown = 10;             // frames an attacker and a victim wait
// The hit pass: targets whose box A lies farther than this from the
// attacker's box A are not tested.
inline constexpr int32_t kHitReach = 80;
// Hit data of a frame: the FrameRecord's word +12 is the offset of the
// data from the table's start (0 = the frame hits nothing), bit 0 of its
// word +14 selects the box form.  A point pair (127, 127) opens a block.
inline constexpr uint32_t kFrameHitData = 12;
inline constexpr uint32_t kFrameHitForm = 14;
inline constexpr int8_t kHitBlockMark = 127;

// --- Frames and sprite definitions -------------------------------------------------------------
// Box offsets of a FrameRecord (signed bytes: left, top, right, bottom).
inline constexpr uint32_t kFrameBoxA = 4;
inline constexpr uint32_t kFrameBoxB = 8;
// g_SpriteDefs: 35 SpriteRecords of 20 bytes.
inline constexpr uint32_t kSpriteDefCapacity = 35;
inline constexpr uint32_t kSpriteDefBytes = 20;
// The piece drawer's cartridge tables by size code: the width and height
// in pixels a flipped piece is mirrored by.
inline constexpr uint32_t kRomPieceWidths = 0x1FDE16;
inline constexpr uint32_t kRomPieceHeights = 0x1FDE26;
inline constexpr uint32_t kPieceAttributeBase = 6;       // word of the drawer's attribute record

// --- Animation scripts (ROM) ------------------------------------------------------------------
inline constexpr uint32_t kScriptFlags = 0;              // byte
inline constexpr uint32_t kScriptEntries = 1;            // byte
inline constexpr uint32_t kScriptStep = 2;               // word (signed): speed units per entry
inline constexpr uint32_t kScriptEntry0 = 6;             // 2 bytes an entry: flags, frame or song
inline constexpr uint8_t kScriptEnd = 0x03;              // 0 loops, else the script stops
inline constexpr uint8_t kScriptEndClearsDelay = 0x02;
inline constexpr uint8_t kScriptToggles = 0x04;
inline constexpr uint8_t kScriptFaceSpeed = 0x08;
inline constexpr uint8_t kScriptThirdSpeed = 0x10;
inline constexpr uint8_t kScriptOtherSpeed = 0x80;
inline constexpr uint8_t kScriptModeMask = 0x30;         // the drawing offset +74 is
inline constexpr uint8_t kScriptModeX = 0x20;            //   an x offset
inline constexpr uint8_t kScriptModeY = 0x30;            //   a y offset
inline constexpr uint8_t kEntrySound = 0x20;
inline constexpr uint8_t kEntryFlipX = 0x80;
inline constexpr uint8_t kEntryFlipY = 0x40;

// --- DrawNode: 30 nodes of 20 bytes at g_DrawNodes ---------------------------------------------
inline constexpr uint32_t kDrawNodeCount = 30;
inline constexpr uint32_t kDrawNodeBytes = 20;
inline constexpr uint32_t kDrawNext = 0;                 // long
inline constexpr uint32_t kDrawPrev = 4;                 // long
inline constexpr uint32_t kDrawRoutine = 8;              // long: 0 = skipped
inline constexpr uint32_t kDrawObject = 12;              // long
inline constexpr uint32_t kDrawKey = 16;                 // word: order class, layer << 2, $400 behind
inline constexpr uint32_t kDrawFlags = 18;               // word
inline constexpr uint16_t kDrawInUse = 0x8000;
inline constexpr uint16_t kDrawFront = 0x0400;
inline constexpr uint16_t kDrawNoClass = 0x0010;
inline constexpr uint16_t kDrawPlayer = 0x0008;
inline constexpr uint16_t kDrawExtra = 0x0004;
inline constexpr uint16_t kDrawKeyBehind = 0x0400;
inline constexpr uint16_t kDrawKeyClass = 0x0003;
inline constexpr uint16_t kDrawFreeKey = 0x05FF;

// --- TimerRecord: 30 timers of 22 bytes at g_Timers --------------------------------------------
inline constexpr uint32_t kTimerCount = 30;
inline constexpr uint32_t kTimerBytes = 22;
inline constexpr uint32_t kTimerState = 0;               // word (signed): > 0 frames left, 0 fires
inline constexpr uint32_t kTimerPeriod = 2;              // word
inline constexpr uint32_t kTimerNext = 4;                // long
inline constexpr uint32_t kTimerPrev = 8;                // long
inline constexpr uint32_t kTimerRoutine = 12;            // long
inline constexpr uint32_t kTimerArgument = 16;           // long
inline constexpr uint32_t kTimerFlag = 20;               // byte
inline constexpr int16_t kTimerRemoved = -1;
inline constexpr int16_t kTimerHeld = -2;
inline constexpr int16_t kTimerFree = -3;
inline constexpr int16_t kTimerStarting = -4;

// --- SegRecord (20 bytes at g_Segs): the corners a platform object gives its segment ---------
inline constexpr uint32_t kSegBytes = 20;
inline constexpr uint32_t kSegX1 = 8;
inline constexpr uint32_t kSegY1 = 10;
inline constexpr uint32_t kSegX2 = 12;
inline constexpr uint32_t kSegY2 = 14;
