// The records of the engine's collision segments and of the collision move
// (see collision_routines.h).  The corners of a SegRecord that a platform
// object writes are in object_data.h with the object fields.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"

// --- SegRecord: one collision segment, 20 bytes; 255 of them at g_Segs ----------------------
inline constexpr uint32_t kSegCount = 255;
inline constexpr uint32_t kSegFlags = 0;     // byte: bits below, 0 = free
inline constexpr uint32_t kSegType = 1;      // byte: 0 to 36
inline constexpr uint32_t kSegLayer = 2;     // byte (signed)
inline constexpr uint32_t kSegPassCount = 3; // byte: players pass through while above 0
inline constexpr uint32_t kSegSlope = 4;     // word (signed 8.8): dy per dx, or dx per dy when steep
inline constexpr uint32_t kSegLength = 6;    // word: the larger of abs(dx) and abs(dy)
inline constexpr uint32_t kSegPrev = 16;     // byte: previous segment of the chain, 255 none
inline constexpr uint32_t kSegNext = 17;     // byte: next segment of the chain
inline constexpr uint32_t kSegOwner = 18;    // byte: the carrying object's table index, or below
inline constexpr uint32_t kSegNextOwned = 19;// byte: next segment of the same owner, 255 ends
inline constexpr uint8_t kSegNoOwner = 0xFE;
inline constexpr uint8_t kSegOwnedNoObject = 0xFF;

// Flags.
inline constexpr uint8_t kSegInUse = 0x80;
inline constexpr uint8_t kSegExcluded = 0x40;  // left out for the rest of one collision move
inline constexpr uint8_t kSegDefined = 0x20;
inline constexpr uint8_t kSegSteep = 0x08;
inline constexpr uint8_t kSegAppended = 0x04;  // from a level's second list
inline constexpr uint8_t kSegNew = kSegInUse | kSegDefined;

// Types by how they are ridden and collided with.
inline constexpr uint8_t kSegWallRight = 1;    // down wall; pushes the box right
inline constexpr uint8_t kSegWallLeft = 2;     // up wall; pushes the box left
inline constexpr uint8_t kSegFloor = 3;
inline constexpr uint8_t kSegCeiling = 4;
inline constexpr uint8_t kSegPlayerFloor = 14; // players only, no push
inline constexpr uint8_t kSegObjectFloor = 15; // all but players
inline constexpr uint8_t kSegExitWall = 18;    // ends the level and frees itself
inline constexpr uint8_t kSegBlockFirst = 19;  // solid blocks 19 to 28
inline constexpr uint8_t kSegBlockLast = 28;
inline constexpr uint8_t kSegTrigger = 29;     // players only
inline constexpr uint8_t kSegKindWallLeft = 31;
inline constexpr uint8_t kSegKindWallRight = 32;
inline constexpr uint8_t kSegTypeCount = 37;
// Search type codes.
inline constexpr uint16_t kSegAnyType = 1001;
inline constexpr uint16_t kSegTrackTypes = 1000;  // types 33 to 36

// Events raised through g_SegTypeHooks: (event, segment, object, extra).
inline constexpr uint32_t kHookTouch = 0;     // byte: 0 resolve, 1 drop, else neither
inline constexpr uint32_t kHookLeave = 2;     // word: nonzero only places the rider
inline constexpr uint32_t kHookTest = 3;      // byte: nonzero is the test's result
inline constexpr uint32_t kHookEnds = 4;      // word: nonzero leaves the ends and length
inline constexpr uint32_t kHookMeasure = 5;   // word: nonzero leaves the position along
inline constexpr uint32_t kHookPlace = 6;     // word: nonzero leaves x and y to the hook

// A level segment list: 12-byte records (10 without links), a 0 byte ends it.
inline constexpr uint32_t kListTypeByte = 0;
inline constexpr uint32_t kListLayer = 1;
inline constexpr uint32_t kListX1 = 2;
inline constexpr uint32_t kListPrev = 10;
inline constexpr uint32_t kListNext = 11;
inline constexpr uint8_t kListType = 0x3F;
inline constexpr uint8_t kListUnlinked = 0x40;
inline constexpr uint32_t kListRecord = 12;
inline constexpr uint32_t kListShortRecord = 10;
// The heap block that holds a list load's grid, by its owner tag.
inline constexpr uint32_t kSegGridTag = 0x1F6D74;
// The grid lists a segment in every cell its box reaches within this margin.
inline constexpr int32_t kGridMargin = 128;

// --- ContactRecord: one contact of a collision move, 8 bytes ------------------------------
inline constexpr uint32_t kContactFlags = 0;   // word: bits below
inline constexpr uint32_t kContactSeg = 2;     // byte: segment index
inline constexpr uint32_t kContactPushX = 3;   // byte (signed): pixels to the right
inline constexpr uint32_t kContactPushY = 4;   // byte (signed): pixels down
inline constexpr uint32_t kContactRankX = 5;   // byte (signed): ranks instead of +3 with bit 4
inline constexpr uint32_t kContactRankY = 6;   // byte (signed)
inline constexpr uint32_t kContactKind = 7;    // byte: 0, 2, 3 or 4
inline constexpr uint32_t kContactBytes = 8;
// The list in the move's frame: 29 contacts and the end record.
inline constexpr uint32_t kContactMax = 29;
inline constexpr uint32_t kContactListBytes = 240;

inline constexpr uint16_t kContactEnd = 0x0001;
inline constexpr uint16_t kContactPushedX = 0x0002;   // its x push was applied in an earlier pass
inline constexpr uint16_t kContactIgnored = 0x0004;
inline constexpr uint16_t kContactLanding = 0x0008;
inline constexpr uint16_t kContactRankAlt = 0x0010;
inline constexpr uint16_t kContactPushedY = 0x0040;   // its y push was applied in an earlier pass
inline constexpr uint16_t kContactSpecial = 0x8000;

// The collision move's bounds.
inline constexpr int32_t kContactReach = 64;   // pixels a box may sink into a segment
inline constexpr int32_t kPassLimit = 30;
inline constexpr int32_t kPassesAfterReset = 25;  // five more passes after the safe position
inline constexpr uint8_t kCrushPassCount = 30;
inline constexpr int32_t kSteepSlope = 96;      // abs(slope) from here turns speeds along

// Object bits the collision move uses.
inline constexpr uint16_t kStateSpeedYCut = 0x0080;  // y speed cut, or landed
inline constexpr uint16_t kStateSpeedXCut = 0x0100;  // x speed cut; a chain end was hit
inline constexpr uint16_t kKindNeverLands = 0x2000;

// --- Searches ---------------------------------------------------------------------------------
inline constexpr int32_t kFindReach = 5000;     // directional searches
inline constexpr int32_t kNearestReach = 20000; // nearest-of-type and attach-nearest
inline constexpr int32_t kThinSegment = 5;      // boxes this thin are widened by 3 each way
inline constexpr int32_t kThinWiden = 3;
inline constexpr int32_t kMapBlock = 32;        // a map block's size in pixels
