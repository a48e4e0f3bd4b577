// The core room of Tarnids A1: its classes' cartridge places, record
// layouts and fixed values (see tarnids_core_routines.h).  The class
// records, attack scripts, animation scripts, piece tables and debris and
// shake tables are the cartridge's; only their addresses are fixed here.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "runtime/zarn2_globals.h"

namespace tarnids {

// --- Holo-bolt: the hologram's projectile ---------------------------------------------------------
inline constexpr uint32_t kRomHoloBoltClass = 0x0E83AC;
inline constexpr uint32_t kHoloBoltBytes = 140;
inline constexpr uint16_t kHoloBoltKind = 0x5082;  // not hittable, no collision move, always in play, still
inline constexpr uint32_t kRomHoloBoltAppear = 0x0E8424;
inline constexpr uint32_t kRomHoloBoltLaunch = 0x0E8434;
inline constexpr uint32_t kRomHoloBoltTravel = 0x0E8440;
inline constexpr uint8_t kHoloBoltSound = 206;
inline constexpr uint16_t kCoreHeldDelay = 255;  // the state timer held until a script's end clears it

// --- Core shot: the shields' moving hurt box -------------------------------------------------------
inline constexpr uint32_t kRomCoreShotClass = 0x0ECA12;
inline constexpr uint32_t kCoreShotBytes = 140;
inline constexpr uint16_t kCoreShotKind = 0x0003;  // in neither hit list: it tests the players itself
inline constexpr int32_t kShotOffsetX = 16;        // px left of the firing object
inline constexpr int32_t kShotOffsetY = 26;        // px above it
inline constexpr uint8_t kCoreShotSound = 205;
// Box B around the shot, in pixels from its position.
inline constexpr int16_t kShotBoxTop = -5, kShotBoxBottom = 10, kShotBoxHalfWidth = 16;
// The hurt call's values: (player, 0, 4, 1, x, y).
inline constexpr uint32_t kShotHurtKind = 0, kShotHurtDamage = 4, kShotHurtForce = 1;

// --- Core elevator ---------------------------------------------------------------------------------
inline constexpr uint32_t kRomCoreElevatorClass = 0x0EC98E;
inline constexpr uint32_t kCoreElevatorBytes = 148;
inline constexpr uint16_t kCoreElevatorKind = 0x5283;  // owns a platform segment, at rest
inline constexpr uint32_t kRomCoreElevatorAnim = 0x0ECA0A;
inline constexpr uint32_t kCoreLiftBottom = 140;   // word (signed): bottom stop, y in pixels
inline constexpr uint32_t kCoreLiftTop = 142;      // word (signed): top stop
inline constexpr uint32_t kCoreLiftSpeed = 144;    // word (signed): pixels x 256 a frame
inline constexpr uint32_t kCoreLiftFetching = 146; // byte: 1 = back up after reaching the bottom
inline constexpr uint32_t kPlaceLiftTop = 8, kPlaceLiftBottom = 10, kPlaceLiftSpeed = 12;
inline constexpr int16_t kLiftReach = 96;      // px above and below the placed y by default
inline constexpr int16_t kLiftDefaultSpeed = 512;
inline constexpr uint8_t kSpawnCreateAlways = 0x08;  // spawn-record flag: made without the spawn test

// --- Hologram --------------------------------------------------------------------------------------
inline constexpr uint32_t kRomHologramClass = 0x0EAE16;
inline constexpr uint32_t kHologramBytes = 166;
inline constexpr uint16_t kHologramKind = 0x5083;
inline constexpr uint32_t kHoloScript = 140;      // word (signed) step index, then the script's long
inline constexpr uint32_t kHoloScriptTable = 142; // long: the attack script (0 = none)
inline constexpr uint32_t kHoloPauseA = 146;      // word (signed)
inline constexpr uint32_t kHoloPauseB = 148;      // word (signed)
inline constexpr uint32_t kHoloUpper = 150;       // long: the upper elevator
inline constexpr uint32_t kHoloLower = 154;       // long: the lower elevator
inline constexpr uint32_t kHoloWall = 158;        // long: the wall segment
inline constexpr uint32_t kHoloOwnSegment = 162;  // long: its own segment
inline constexpr uint32_t kRomHoloScriptA = 0x0EAEFC;
inline constexpr uint32_t kRomHoloScriptB = 0x0EAF02;
inline constexpr uint32_t kRomHoloScriptC = 0x0EAF10;
inline constexpr int16_t kDefaultPauseA = 40, kDefaultPauseB = 180, kPauseC = 30;
inline constexpr uint32_t kPlacePauseA = 6, kPlacePauseB = 8;
inline constexpr uint16_t kPoseDelay = 10;
inline constexpr uint16_t kVolleyDelay = 30;
inline constexpr uint8_t kScriptCSound = 208;
// Its own segment: a type-20 block 60 x 200 px around the spawn point.
inline constexpr uint16_t kHoloSegType = 20;
inline constexpr int16_t kHoloSegHalfWidth = 30, kHoloSegHalfHeight = 100;
// The flicker's installer: a timer of 60 frames, removed when it fires.
inline constexpr uint16_t kFlickerInstallDelay = 60;
// The bolts' room positions (pixels x 256).
inline constexpr int32_t kBolt1X = 0x23000, kBolt2X = 0x24100, kBoltY = 0x28100;

// The hologram mode: 0-6 a picture, 27 not drawn.
inline constexpr GameGlobal kHoloMode = g_SceneVar3B14;
inline constexpr int16_t kHoloHidden = 27;

// --- The picture and its flicker ---------------------------------------------------------------------
inline constexpr uint8_t kHoloPieceSize = 11;  // 3 x 4 cells
inline constexpr uint16_t kHoloMirror = 0x0800;
inline constexpr int32_t kHoloLastMirroredMode = 4;
inline constexpr uint16_t kDummyPos = 28;      // the dummy entry above and left of the view
// The on-screen range the picture is drawn in: sx -8 ... 376, sy 96 ... 296.
inline constexpr uint16_t kHoloViewLeft = 8, kHoloViewWidth = 384;
inline constexpr uint16_t kHoloViewTop = 96, kHoloViewHeight = 200;
// A VRAM write at $F002: the size-and-link word of sprite entry 0.
inline constexpr uint32_t kFlickerVramWrite = 0x70020003;
inline constexpr uint32_t kFlickerEntryShift = 19;
inline constexpr uint32_t kVramSpriteTableEntries = 80;

// --- The room sequence -------------------------------------------------------------------------------
inline constexpr uint16_t kWallSegType = 28;
inline constexpr int16_t kWallDistance = 320;  // px left of the hologram
inline constexpr uint8_t kSegOpen = 0x40;       // the wall's way through stands open
inline constexpr int16_t kArenaAbove = 64;      // px above the spawn point a player must be below
inline constexpr int16_t kPanX = 320, kPanY = 576, kPanSpeed = 2;
inline constexpr int32_t kExitHeight = 0x6400;  // 100 px
inline constexpr uint8_t kExitSound = 209;
inline constexpr uint32_t kRomExitShake = 0x0E7AA8;
inline constexpr uint32_t kRomHoloDebris = 0x0EAF7A;
inline constexpr int16_t kHoloDebrisDx = -16, kHoloDebrisDy = 32;
inline constexpr uint16_t kHoloDebrisCount = 5;
inline constexpr uint16_t kSetupDelay = 10, kPlayersInDelay = 60, kDefeatDelay = 30;
// The colours the exit clears: colour 1 of line 0, colours 1 and 2 of line 2.
inline constexpr uint32_t kExitClearedColours[] = {1, 33, 34};

// --- Core shields ------------------------------------------------------------------------------------
inline constexpr uint32_t kRomCoreShieldsClass = 0x0EBE7E;
inline constexpr uint32_t kCoreShieldsBytes = 156;
inline constexpr uint16_t kCoreShieldsKind = 0x0081;
inline constexpr uint32_t kShieldFront = 144;   // byte (signed): the piece in front, 0-7
inline constexpr uint32_t kShieldPhase = 145;   // byte: rotation phase 0-2
inline constexpr uint32_t kShieldPieces = 146;  // 8 bytes: 0 whole, 1 broken
inline constexpr uint32_t kShieldCooldown = 154;// word (signed): frames to the next shot
inline constexpr uint32_t kShieldPieceCount = 8;
inline constexpr uint32_t kRomShieldTables[3] = {0x0EBEF8, 0x0EBF48, 0x0EBF98};
inline constexpr uint32_t kShieldTableSides[3] = {5, 5, 4};
inline constexpr uint32_t kShieldEntryBytes = 8;
inline constexpr uint32_t kShieldEntryX = 0, kShieldEntryY = 2, kShieldEntryAttr = 4, kShieldEntrySize = 5,
                          kShieldEntryTile = 6;
inline constexpr uint16_t kShieldBackTiles = 56;  // the back art after the front art
inline constexpr uint32_t kRomShieldsDebris = 0x0EBFD8;
inline constexpr uint32_t kRomShieldsShake = 0x0E7A94;
inline constexpr int16_t kShieldsDebrisDx = -16, kShieldsDebrisDy = -16;
inline constexpr uint16_t kShieldsDebrisCount = 4;
inline constexpr uint16_t kShieldsStartDelay = 60;
inline constexpr int16_t kShieldPhaseFrames = 20;
inline constexpr uint8_t kShieldPhases = 3;
inline constexpr int16_t kShieldFireCooldown = 20;
inline constexpr int16_t kShieldShotSpeed = -512;
inline constexpr int16_t kShieldFlash = 180;
inline constexpr uint8_t kShieldHitSound = 208;
// Box A (and B) from the create position: y - 37 ... y - 4, x - 53 ... x - 5.
inline constexpr int16_t kShieldBoxTop = -37, kShieldBoxLeft = -53, kShieldBoxBottom = -4, kShieldBoxRight = -5;
// Palette line 3: colours 2-7 and 9-12.
inline constexpr uint16_t kShieldColoursA[] = {0x002, 0x004, 0x006, 0x008, 0x00A, 0x00C};
inline constexpr uint16_t kShieldColoursB[] = {0x0AE, 0x0CE, 0x0EE, 0x2EE};
// The exit's map patch: block 237 at (17, 22) and (18, 22), the second flipped.
inline constexpr int16_t kPatchColumn = 17, kPatchRow = 22;
inline constexpr uint16_t kPatchBlock = 237;
inline constexpr uint16_t kPatchFlipX = 0x0200;

}  // namespace tarnids
