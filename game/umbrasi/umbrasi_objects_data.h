// The records and cartridge places of the Umbrasi A1 object classes (see
// umbrasi_objects_routines.h).  Only the addresses and layouts are fixed
// here; the class records and the band list are the cartridge's.
#pragma once

#include <cstdint>

namespace umbrasi_objects {

// --- UmbrasiDoor: class record and instance (162 bytes) ------------------------------------------
inline constexpr uint32_t kRomDoorClass = 0x03A7F0;   // parent long at +2
inline constexpr uint32_t kRomDoorArt = 0x03AEAE;     // sprite definition and frame table
inline constexpr uint32_t kDoorBytes = 162;
inline constexpr uint32_t kDoorBufTag = 0x03A2F2;     // heap owner tag of the fragment buffer
inline constexpr uint16_t kDoorSeed = 0x869F;         // Rand_Seed($FFFF869F): the low word
inline constexpr uint8_t kDoorSegType = 28;
inline constexpr uint32_t kDoorRestY = 18;            // word: placement word +4
inline constexpr uint32_t kDoorHitBy = 146;           // long: the object of the last hit
inline constexpr uint32_t kDoorBuf = 140;             // long: the fragment buffer
inline constexpr uint32_t kDoorFragCount = 144;       // word
inline constexpr uint32_t kDoorFragX = 150;           // word: fragment origin
inline constexpr uint32_t kDoorFragY = 152;           // word
inline constexpr uint32_t kDoorLook = 154;            // byte: looks below
inline constexpr uint32_t kDoorTile = 156;            // word: first VRAM tile of the door art
inline constexpr uint32_t kDoorRearmDelay = 158;      // word
inline constexpr uint32_t kDoorFollow = 160;          // byte: boxes and segment follow the shutter
inline constexpr uint32_t kDoorSpare = 161;           // byte
inline constexpr uint16_t kDoorKind = 0x4283;         // in no hit list, platform segment, not moved
inline constexpr uint16_t kDoorTriggered = 0x1000;    // kind bit 12
inline constexpr uint16_t kDoorStill = 0x4000;        // kind bit 14: the engine does not move it
inline constexpr uint16_t kDoorStateBits = 0x0004;
inline constexpr uint8_t kDoorContactDamage = 1;
inline constexpr int16_t kDoorHealth = 4;
inline constexpr uint16_t kDoorFragments = 16;
inline constexpr uint16_t kDoorRearmFrames = 90;
inline constexpr uint16_t kDoorRecheck = 10;
inline constexpr uint16_t kDoorHold = 255;            // state timer holding the closed state
inline constexpr uint16_t kDoorHitTimer = 20;
inline constexpr uint16_t kDoorBreakTimer = 200;
inline constexpr int32_t kDoorTrigger = 0x8200;       // 130 px in position units
inline constexpr int32_t kDoorDropDepth = 32000;      // 125 px
inline constexpr int16_t kDoorDropSpeed = 1500;
inline constexpr int32_t kDoorClearX = 0x1400;        // 20 px
inline constexpr int32_t kDoorClearY = 0x100;         // 1 px
inline constexpr int16_t kDoorLeft = -5;              // boxes and segment: home x - 5 ... + 37
inline constexpr int16_t kDoorRight = 37;
inline constexpr int16_t kDoorFragOffsetX = 16;
inline constexpr uint8_t kDoorDropSound = 188;
inline constexpr uint8_t kDoorBreakSound = 53;
inline constexpr int8_t kDoorPush = 2;                // the segment hook's push, pixels a step
// Looks (+154).
inline constexpr uint8_t kLookHidden = 0;
inline constexpr uint8_t kLookWhole = 1;
inline constexpr uint8_t kLookDamaged = 2;
inline constexpr uint8_t kLookBroken = 3;
// The shutter's pieces: size bytes and tile offsets (whole, damaged).
inline constexpr uint8_t kSize32x32 = 15;
inline constexpr uint8_t kSize32x16 = 13;
inline constexpr uint8_t kSize16x16 = 5;
inline constexpr uint16_t kTileBlock = 8, kTileBlockDamaged = 32;
inline constexpr uint16_t kTileTop = 0, kTileTopDamaged = 24;
inline constexpr uint16_t kTileFragments = 48;
inline constexpr int32_t kPieceWidth = 32;
// The segment hook's reply record: the push bytes.
inline constexpr uint32_t kReplyPushX = 3, kReplyZeroX = 4, kReplyPushY = 5, kReplyZeroY = 6;
// Windows of the spawn and leave tests.
inline constexpr int16_t kWindowYOffset = 64;

// DoorFragment: one fragment (18 bytes; 16 in the shared buffer).
inline constexpr uint32_t kFragBytes = 18;
inline constexpr uint32_t kFragBufBytes = kFragBytes * kDoorFragments;
inline constexpr uint32_t kFragX = 0;                 // long: pixels << 8
inline constexpr uint32_t kFragY = 4;                 // long
inline constexpr uint32_t kFragSpeedX = 8;            // word
inline constexpr uint32_t kFragSpeedY = 10;           // word
inline constexpr uint32_t kFragAccelX = 12;           // word
inline constexpr uint32_t kFragAccelY = 14;           // word

// --- RollingDisc: class record and instance (144 bytes) -----------------------------------------
inline constexpr uint32_t kRomDiscClass = 0x03AE32;   // parent long at +2
inline constexpr uint32_t kDiscBytes = 144;
inline constexpr uint32_t kBandTableTag = 0x03AD12;   // heap owner tag of the band table
inline constexpr uint16_t kDiscKind = 0x1082;         // out of the body list, kept in play
inline constexpr uint32_t kDiscWidth = 22;            // word: placement word +6, or 512
inline constexpr uint32_t kDiscWidthAbs = 34;         // word: |+22|
inline constexpr uint32_t kDiscSpare = 139;           // byte
inline constexpr uint32_t kDiscBands = 140;           // long: copy of g_DiscBands
inline constexpr uint32_t kPlaceWidth = 6;            // placement word
inline constexpr int16_t kDiscDefaultWidth = 512;
inline constexpr uint8_t kDiscContactDamage = 10;
inline constexpr int16_t kDiscHealth = 2;

// --- The band list in the background map descriptor ---------------------------------------------
inline constexpr uint32_t kBgBandListOffset = 18;     // descriptor word: offset of the list from its start
// The list: a word count, then 16-byte entries.
inline constexpr uint32_t kListEntryBytes = 16;
inline constexpr uint32_t kListX = 2;                 // word
inline constexpr uint32_t kListY = 4;                 // word
inline constexpr uint32_t kListSpeed = 6;             // word
inline constexpr uint32_t kListAccel = 8;             // word
inline constexpr uint32_t kListGroup = 11;            // byte: texture group index
inline constexpr uint32_t kListNoScroll = 14;         // word: 0 = the band scrolls its lines

// --- DiscBand: one band of g_DiscBands (20 bytes) ------------------------------------------------
inline constexpr uint32_t kBandBytes = 20;
inline constexpr uint32_t kBandX = 0;                 // word: the disc's x in plane B
inline constexpr uint32_t kBandY = 2;                 // word: the band's top in the world
inline constexpr uint32_t kBandPos = 4;               // long: x << 8, plus the speed each frame
inline constexpr uint32_t kBandPosY = 8;              // long: y << 8 (not read afterwards)
inline constexpr uint32_t kBandSpeed = 12;            // word: 1/256 pixel a frame
inline constexpr uint32_t kBandLimit = 14;            // word: |starting speed|
inline constexpr uint32_t kBandAccel = 16;            // word: per frame, 0 = constant speed
inline constexpr uint32_t kBandGroup = 18;            // byte: the g_DiscBandReverse byte it writes
inline constexpr uint32_t kBandScrolls = 19;          // byte: 1 = shifts its lines of plane B
inline constexpr int16_t kBandLines = 128;
inline constexpr uint32_t kBandGroups = 4;            // bytes of g_DiscBandReverse

// --- The scroll hook -------------------------------------------------------------------------
inline constexpr int16_t kScreenLines = 224;
inline constexpr uint32_t kHScrollLineBytes = 4;      // plane A word, plane B word
inline constexpr uint32_t kHScrollPlaneB = 2;
inline constexpr uint16_t kHScrollVram = 0xF400;
inline constexpr uint16_t kHScrollBytes = 896;
inline constexpr uint16_t kPlaneMask = 511;
inline constexpr int16_t kHurtFrom = 16;              // hurt box: 16 ... 112 from the disc's corner
inline constexpr int16_t kHurtTo = 112;
inline constexpr uint16_t kHurtCooldown = 220;
inline constexpr uint8_t kHurtKindRight = 10;         // the disc rolls right
inline constexpr uint8_t kHurtKindLeft = 9;
inline constexpr uint8_t kHurtDamage = 3;
inline constexpr uint8_t kReverseSound = 3;           // the disc's speed crosses zero

}  // namespace umbrasi_objects
