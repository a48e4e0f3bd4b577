// The cartridge places and record layouts of the enemies placed in Halcyra
// B1 (see halcyra_b1_enemies_routines.h): their class records (each with
// its parent record's address in the long at +2), frame tables, sprite
// definitions, lists, scripts and parameter tables, and the wobble table
// the FarZealant and the HoverGunner walk.  Only the addresses and layouts
// are fixed here; the contents are the cartridge's.
#pragma once

#include <cstdint>

#include "game/engine/level_objects_data.h"

namespace halcyra {

// --- Shared by the B1 enemies -----------------------------------------------------------------
// The wobble table: entries of two signed words (x, y offsets in pixels x
// 256); an entry whose first word is $6400 or more ends it and sends the
// reader back to its start.
inline constexpr uint32_t kRomWobbleTable = 0x017EB2;
inline constexpr int16_t kWobbleEnd = 0x6400;
inline constexpr uint32_t kWobbleEntryBytes = 4;

// --- FarZealant -------------------------------------------------------------------------------
inline constexpr uint32_t kRomFarZealant = 0x017E28;        // class record
inline constexpr uint32_t kRomFarZealantFrames = 0x016A08;  // body frame table
inline constexpr uint32_t kRomFarZealantBombArt = 0x016F44; // sprite definition -> g_FarZealantSprDef2
inline constexpr uint32_t kRomFarZealantMarkerArt = 0x017192; // -> g_FarZealantSprDef3
inline constexpr uint32_t kFarZealantBytes = 192;

// Class operations the states reach through the object's class record.
inline constexpr uint32_t kFzSlotMarkerStart = 110;
inline constexpr uint32_t kFzSlotMarkerHome = 114;
inline constexpr uint32_t kFzSlotBombStart = 118;
inline constexpr uint32_t kFzSlotBombStep = 122;

// Placement words: +2 home x, +4 home y, +6 half-width of the patrol
// range (0: 96), +8 rest after an attack (0: 120, -1: none).
inline constexpr uint32_t kPlaceWord6 = 6, kPlaceWord8 = 8;  // beside the engine's kPlaceX, kPlaceY
inline constexpr int16_t kFzDefaultReach = 96;
inline constexpr int16_t kFzDefaultRest = 120;
inline constexpr int16_t kFzNoRest = -1;

// Fields beyond the engine's object (+16/+18 hold the home point).
inline constexpr uint32_t kFzRangeLeft = 140;    // word
inline constexpr uint32_t kFzRangeRight = 142;   // word
inline constexpr uint32_t kFzRest = 144;         // word, signed
inline constexpr uint32_t kFzShown = 146;        // word: bits below
inline constexpr uint32_t kFzMarkerX = 148;      // long, pixels x 256
inline constexpr uint32_t kFzMarkerY = 152;      // long
inline constexpr uint32_t kFzMarkerStepX = 156;  // word, signed
inline constexpr uint32_t kFzMarkerStepY = 158;  // word, signed
inline constexpr uint32_t kFzMarkerSpare = 160;  // word: cleared with the marker, never read
inline constexpr uint32_t kFzBombX = 164;        // long
inline constexpr uint32_t kFzBombY = 168;        // long
inline constexpr uint32_t kFzBombStepX = 172;    // word, signed
inline constexpr uint32_t kFzBombStepY = 174;    // word, signed
inline constexpr uint32_t kFzBombFrame = 176;    // word, 0-6
inline constexpr uint32_t kFzBombFrameWait = 178;// word
inline constexpr uint32_t kFzWobble = 180;       // long: wobble reader (ROM address)
inline constexpr uint32_t kFzBaseX = 184;        // long: the place before the wobble
inline constexpr uint32_t kFzBaseY = 188;        // long

inline constexpr uint16_t kFzMarkerShown = 0x01, kFzMarkerFlash = 0x02, kFzBombShown = 0x04;
inline constexpr uint16_t kFzKind = 0x4082;      // no body node, dying-kind bit 7, not moved yet (bit 14)
inline constexpr uint16_t kFzNotMoving = 0x4000;
inline constexpr uint8_t kFzPalette = 0x01;      // palette line 1 (bit 1 cleared)

// The wake-up: the view's middle within 120 x 100 px of home.
inline constexpr int16_t kViewMidX = 160, kViewMidY = 112;
inline constexpr int16_t kFzWakeX = 120, kFzWakeY = 100;
inline constexpr uint16_t kFzAppearFrames = 60;
inline constexpr int16_t kFzChaseFrames = 120;
inline constexpr uint16_t kFzThrowDelay = 20, kFzThrowFrames = 4;
inline constexpr uint8_t kFzLockSound = 217;
// The marker and the bomb start 3 px beside and 32 px above the body.
inline constexpr int32_t kFzHandX = 0x300, kFzHandY = 0x2000;
inline constexpr int32_t kFzLockDistance = 0x1000;  // 16 px
inline constexpr int32_t kFzHitDistance = 0xA00;    // 10 px
inline constexpr int32_t kFzSnap = 3;               // 3/256 px
inline constexpr uint16_t kFzBombLastFrame = 6, kFzBombFrameSteps = 4;
inline constexpr uint16_t kFzExplosionKind = 4;

// The marker's two hardware sprites (2 x 4 cells each, the left one
// mirrored): 31 px wide, their top 16 px above the marker point.
inline constexpr uint8_t kFzMarkerSize = 7;
inline constexpr int16_t kFzMarkerHalf = 16;
inline constexpr int16_t kFzMarkerRightX = 15;
inline constexpr uint16_t kFzMarkerAttr = 0xA000, kFzMarkerFlashAttr = 0xC000, kSprMirror = 0x0800;
inline constexpr int16_t kVdpOffsetX = 128, kVdpOffsetY = 112;  // the marker point is 16 px below the sprite top
inline constexpr int16_t kSprCullLeft = -32, kViewW = 320, kSprCullTop = -15, kSprCullBottom = 239;

}  // namespace halcyra

namespace halcyra {

// --- Stage prop -------------------------------------------------------------------------------
inline constexpr uint32_t kRomStageProp = 0x01ABC4;        // class record
inline constexpr uint32_t kRomStagePropFrames = 0x01AD20;
inline constexpr uint32_t kRomStagePropAnim = 0x01AC40;    // placed, any variant but 2
inline constexpr uint32_t kRomStagePropAnim2 = 0x01ACC0;   // placed, variant 2
inline constexpr uint32_t kRomStagePropBareAnim = 0x01AC38;// created without a placement record
inline constexpr uint32_t kStagePropBytes = 142;
inline constexpr int16_t kStagePropVariant2 = 2;
inline constexpr uint16_t kStagePropKind = 0x83;           // off both hit lists and the collision mover
inline constexpr int32_t kStagePropRise = 0x2700;          // 39 px above the placement point
inline constexpr uint16_t kHeld = 255;                     // a state timer that holds

}  // namespace halcyra

namespace halcyra {

// --- Patrol gunner ----------------------------------------------------------------------------
inline constexpr uint32_t kRomPatrolGunner = 0x018644;     // class record
inline constexpr uint32_t kRomPatrolGunnerFrames = 0x018712;
inline constexpr uint32_t kRomPatrolWalkAnim = 0x0186D4;
inline constexpr uint32_t kRomPatrolAimAnim = 0x0186E6;
inline constexpr uint32_t kRomPatrolShootAnim = 0x0186F0;
inline constexpr uint32_t kRomPatrolList = 0x0186F8;       // behaviour list
inline constexpr uint32_t kRomPatrolParams = 0x01870A;     // parameter table; byte +2 the health
inline constexpr uint32_t kParamHealth = 2;
inline constexpr uint32_t kPatrolGunnerBytes = 178;

// Placement words beyond x: +6 left and +8 right reach (only the size
// counts; 0: 96), +10 walk time (0: 60), +12 shots a series (0: 2), +14
// interval between shots (0: 60, -1: none).
inline constexpr uint32_t kPlaceWord10 = 10, kPlaceWord12 = 12, kPlaceWord14 = 14;
inline constexpr int16_t kPgDefaultReach = 96, kPgDefaultWalk = 60, kPgDefaultShots = 2, kPgDefaultInterval = 60;
inline constexpr int16_t kPgNoInterval = -1;

inline constexpr uint32_t kPgParams = 140;       // long: parameter table
inline constexpr uint32_t kPgCursor = 150;       // word index, then the list's long at +152
inline constexpr uint32_t kPgList = 152;
inline constexpr uint32_t kPgSpareLong = 156;    // long, not read
inline constexpr uint32_t kPgSpareWord = 160;    // word, not read
inline constexpr uint32_t kPgShotsLeft = 162;    // word, signed
inline constexpr uint32_t kPgShots = 164;        // word
inline constexpr uint32_t kPgInterval = 166;     // word, signed
inline constexpr uint32_t kPgLeftSign = 168;     // byte, not read
inline constexpr uint32_t kPgLeft = 170;         // word: left end of the walk range
inline constexpr uint32_t kPgRightSign = 172;    // byte, not read
inline constexpr uint32_t kPgRight = 174;        // word
inline constexpr uint32_t kPgWalkTime = 176;     // word

inline constexpr uint16_t kPgKind = 0x80;        // moved by its own move routine
inline constexpr uint16_t kPgListDelay = 30, kPgFaceDelay = 20, kPgWalkEndDelay = 10;
inline constexpr int16_t kPgKeepAway = 96;       // the walk stops this far short of the player
inline constexpr int16_t kPgArrived = 10;
inline constexpr int16_t kPgWalkSpeed = 544;     // 2.125 px a frame
// The gun: 33 px in front of and 49 px above its position.
inline constexpr int16_t kPgMuzzleX = 33, kPgMuzzleY = -49;
inline constexpr int32_t kPgMuzzleDrop = 0x3100;
inline constexpr uint16_t kPgBullet = 0x000A, kBulletMirrored = 0x0800, kBulletInFront = 0x8000;
inline constexpr uint8_t kPgShotSound = 176;

}  // namespace halcyra

namespace halcyra {

// --- HoverGunner ------------------------------------------------------------------------------
inline constexpr uint32_t kRomHoverGunner = 0x013E10;      // class record
inline constexpr uint32_t kRomHoverGunnerFrames = 0x013EF0;
inline constexpr uint32_t kRomHoverParams = 0x013EE8;      // parameter block; byte +2 the health
inline constexpr uint32_t kRomHoverFirstList = 0x013EC4;
inline constexpr uint32_t kRomHoverLoopList = 0x013ED2;
inline constexpr uint32_t kRomHoverAnim = 0x013EA0;        // started by the create
inline constexpr uint32_t kRomHoverLevelPose = 0x013EA8;
inline constexpr uint32_t kRomHoverSlantPose = 0x013EB6;
inline constexpr uint32_t kHoverGunnerBytes = 184;

// Class routines it calls on itself: the knock (+110) and the re-homing (+118).
inline constexpr uint32_t kHgSlotKnock = 110;
inline constexpr uint32_t kHgSlotRehome = 118;

inline constexpr uint32_t kHgParams = 140;       // long
inline constexpr uint32_t kHgKnockCount = 144;   // byte
inline constexpr uint32_t kHgCursor = 150;       // word index, then the list's long at +152
inline constexpr uint32_t kHgHomeX = 156;        // long, pixels x 256
inline constexpr uint32_t kHgHomeY = 160;        // long
inline constexpr uint32_t kHgLeft = 164;         // word: the home x's limits, pixels
inline constexpr uint32_t kHgRight = 166;
inline constexpr uint32_t kHgLowest = 168;       // word: the placement y
inline constexpr uint32_t kHgHighest = 170;      // word
inline constexpr uint32_t kHgInterval = 172;     // word, signed; -1 the whole volley at once
inline constexpr uint32_t kHgShotsLeft = 174;
inline constexpr uint32_t kHgShots = 176;
inline constexpr uint32_t kHgHoverTime = 178;
inline constexpr uint32_t kHgWobble = 180;       // long

inline constexpr int16_t kHgDefaultReach = 64, kHgDefaultRise = 96, kHgDefaultHover = 120;
inline constexpr int16_t kHgDefaultShots = 2, kHgDefaultInterval = 20, kHgNoInterval = -1;
inline constexpr uint16_t kHgKind = 0x80;
inline constexpr uint16_t kHgFaceDelay = 10, kHgVolleyEndDelay = 26;
inline constexpr int16_t kHgBeside = 100, kHgAbove = 60, kHgTurn = 16;
inline constexpr int kHgCloseShift = 5;          // 1/32 of the distance a step
// The knock: speeds by direction 9-12 and the brakes against them.
inline constexpr int16_t kHgKnockSpeed = 780, kHgKnockBrake = 142;
inline constexpr uint8_t kHgKnockLeft = 9, kHgKnockRight = 10, kHgKnockDown = 11, kHgKnockUp = 12;
inline constexpr uint8_t kHgExpireFirst = 13, kHgExpireLast = 15;
inline constexpr uint8_t kHgKnockFrames = 15, kHgKnockLate = 8;
inline constexpr int16_t kHgReturnSpeed = 384, kHgReturnNear = 5;
inline constexpr uint8_t kHgBurstSound = 56;
inline constexpr uint16_t kStateKnocked = 0x0004;  // state word bit 2, cleared when the knock ends
// Muzzles by pose: level (30, -50, flags 0), slanting (18, -34, flags 1).
struct HgMuzzle {
    int16_t dx, dy;
    uint16_t flags;
};
inline constexpr HgMuzzle kHgLevelMuzzle{30, -50, 0}, kHgSlantMuzzle{18, -34, 1};
inline constexpr uint16_t kHgBulletLow = 2;

}  // namespace halcyra

namespace halcyra {

// --- YoyoZealant ------------------------------------------------------------------------------
inline constexpr uint32_t kRomYoyoZealant = 0x01C9A2;      // class record
inline constexpr uint32_t kRomYoyoZealantFrames = 0x01CAA8;
inline constexpr uint32_t kRomYoyoIdleAnim = 0x01CA34;
inline constexpr uint32_t kRomYoyoThrowAnim = 0x01CA46;
inline constexpr uint32_t kRomYoyoLists[5] = {0x01CA4E, 0x01CA58, 0x01CA62, 0x01CA6C, 0x01CA86};  // by kind 0-4
inline constexpr uint32_t kRomYoyoParams = 0x01CAA0;       // byte +2 the health
inline constexpr uint32_t kRomYoyoArt = 0x01F21C;          // sprite definition -> g_YoyoZealantSprDef2
inline constexpr uint32_t kYoyoZealantBytes = 186;

inline constexpr uint32_t kYzSlotThrow = 130;    // class operation (object, type)

inline constexpr uint32_t kYzParams = 140;       // long
inline constexpr uint32_t kYzFaced = 150;        // long: the player last faced, 0 = none
inline constexpr uint32_t kYzCursor = 154;       // word index, then the list's long at +156
inline constexpr uint32_t kYzList = 156;
inline constexpr uint32_t kYzOffsetX = 160;      // long, signed: the yoyo's left edge from the body
inline constexpr uint32_t kYzOffsetY = 164;      // long, signed: its top edge
inline constexpr uint32_t kYzSpeedX = 168;       // word, signed
inline constexpr uint32_t kYzSpeedY = 170;
inline constexpr uint32_t kYzPullX = 172;        // word, signed: added to the speed each frame
inline constexpr uint32_t kYzPullY = 174;
inline constexpr uint32_t kYzSpin = 176;         // word, 0-3
inline constexpr uint32_t kYzSpinWait = 178;     // word
inline constexpr uint32_t kYzFlags = 180;        // word: bits below
inline constexpr uint32_t kYzPause = 182;        // word
inline constexpr uint32_t kYzKind = 184;         // word

inline constexpr uint16_t kYoyoOut = 0x01, kYoyoCaught = 0x02;
inline constexpr uint16_t kYzKindFlags = 0x4082;
inline constexpr int16_t kYzDefaultPause = 80;
inline constexpr int16_t kYzFirstWatch = 100;
inline constexpr uint8_t kYzThrowFrame = 9, kYzCaughtFrame = 8;
inline constexpr uint8_t kYoyoSound = 219;
// The throw: out at 40 px (-72 mirrored) and 64 px up, 8 px a frame with a
// pull of 70/256 back; type 1 rises first, type 2 sinks first.
inline constexpr int32_t kYzStartX = 0x2800, kYzStartXMirrored = -0x4800, kYzStartY = -0x4000;
inline constexpr int16_t kYzThrowSpeed = 0x0800, kYzPull = 70;
inline constexpr int16_t kYzRiseSpeed = -768, kYzRisePull = 26, kYzSinkSpeed = 512, kYzSinkPull = -17;
inline constexpr int16_t kYzCatch = 40, kYzCatchMirrored = 72;
inline constexpr uint16_t kYzSpinFrames = 4, kYzSpinSteps = 2;
// The yoyo's sprite: 4 x 4 cells, 16 tiles a spin frame; its hit box 26 px
// from 3 px inside the sprite's corner.
inline constexpr uint8_t kYoyoSize = 15;
inline constexpr uint16_t kYoyoAttr = 0x2000, kYoyoSpinTiles = 16;
inline constexpr int16_t kYoyoCullTop = -31, kYoyoCullBottom = 223, kYoyoVdpOffset = 128;
inline constexpr int16_t kYoyoBoxInset = 3, kYoyoBoxSize = 26;
inline constexpr uint8_t kHurtFromRight = 10, kHurtFromLeft = 9;
inline constexpr uint16_t kYzHitPause = 10;
// The yoyo's hit box in level pixels (edges included) and its centre.
struct YoyoBox {
    int16_t left, top, right, bottom, cx, cy;
};

}  // namespace halcyra
