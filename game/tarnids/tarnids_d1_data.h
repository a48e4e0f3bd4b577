// Tarnids D1's cartridge places, records and stage variables, with the
// link table its objects talk through and the records of the link runner
// and the two panels (see tarnids_d1_routines.h).  Only the addresses and
// layouts are fixed here; the maps, records, scripts and art are the
// cartridge's.
//
// The scene variables g_SceneVar3B02 ... g_SceneVar3B48 mean something else
// in every stage: this stage's meanings are the aliases below, and no body
// names a bare g_SceneVar3Bxx.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace tarnids {

// --- The level (Level_Load's arguments) -----------------------------------------------------
inline constexpr uint32_t kRomD1FgMap = 0x0D3972;
inline constexpr uint32_t kRomD1BgMap = 0x0DACA6;
inline constexpr uint32_t kRomD1FgSegments = 0x0D32C2;
inline constexpr uint32_t kRomD1ClassList = 0x0DA5A8;
inline constexpr uint16_t kD1ObjectSlots = 16;
inline constexpr uint16_t kD1Music = 4;
inline constexpr uint16_t kD1GridShift = 8;          // segment grid cells of 256 pixels
inline constexpr uint32_t kRomD1Palette = 0x0DC4BE;  // palette line 2 (colours 32-47)
inline constexpr uint32_t kD1PaletteLine = 2;
inline constexpr int16_t kD1BgFactorX = 128;
inline constexpr int16_t kD1BgFactorY = 192;
inline constexpr int16_t kD1CamBottomMargin = 200;   // the follow window's lower edge, every frame

// --- Art shared with Tarnids B1 and B2 ---------------------------------------------------------
inline constexpr uint32_t kRomPanelWreckArt = 0x0DBFC0;  // g_ControlPanelSprDef2
inline constexpr uint32_t kRomMaintRobotArt = 0x1392C4;  // g_MaintRobotSprDef
inline constexpr uint32_t kRomPanelArt = 0x0DDA84;       // g_ControlPanelSprDef
inline constexpr uint16_t kNoSprDef = 0xFFFF;
// The animated tiles: frames 3, 2, 1, 0, 3 ... one step every 5 frames.
inline constexpr uint32_t kRomTileAnimArt = 0x0DB72C;
inline constexpr int16_t kTileAnimFrames = 4;
inline constexpr int16_t kTileAnimDelay = 5;

// --- TarnidsLinkTable: 15 link words in a heap block, its address in g_TarnidsD1Flags ---------
inline constexpr uint32_t kRomLinkTableTag = 0x0DC2C4;
inline constexpr uint32_t kLinkWords = 15;
inline constexpr uint32_t kLinkTableBytes = 2 * kLinkWords;
inline constexpr uint16_t kMaxLinkIndex = 14;         // a larger index is taken as 0
inline constexpr uint16_t kLinkDestroyed = 0x0001;    // bit 0: the link's control panel is destroyed
inline constexpr uint16_t kLinkDoorsOpen = 0x0002;    // bit 1: a runner holds the link's doors open
inline constexpr uint16_t kLinkOneHit = 0x0004;       // bit 2: the control panel took one hit
inline constexpr uint16_t kLinkTwoHits = 0x0008;      // bit 3: it took two

// --- The panels' placement records and the runner records (16 bytes, words) ------------------
inline constexpr uint32_t kRecordBytes = 16;
inline constexpr uint32_t kRecordX = 2;           // pixels: where LinkRunner_Spawn puts a runner
inline constexpr uint32_t kRecordY = 4;
inline constexpr uint32_t kRecordLink = 6;        // link index
// A panel's placement.
inline constexpr uint32_t kPlacePeriod = 8;       // updates between runners, 0 = 180
inline constexpr uint32_t kPlaceSpeed = 10;       // the runners' speed, 0 = 768
inline constexpr uint32_t kPlaceDirection = 13;   // byte: the runners' direction flag
inline constexpr uint32_t kPlacePost = 15;        // byte: the runners' post flag (linked panels)
inline constexpr uint16_t kDefaultRunnerPeriod = 180;
inline constexpr uint16_t kDefaultRunnerSpeed = 768;
// A runner record.
inline constexpr uint32_t kRunnerRecSpeed = 8;     // its magnitude; 0 = 256
inline constexpr uint32_t kRunnerRecDirection = 10;// nonzero: toward smaller x
inline constexpr uint32_t kRunnerRecUnread = 12;
inline constexpr uint32_t kRunnerRecPost = 14;     // word, its low byte the post flag
inline constexpr uint32_t kRunnerRecPostByte = 15;

// --- LinkRunner (158 bytes) ---------------------------------------------------------------------
inline constexpr uint32_t kRomRunnerClass = 0x0DD0E8;  // its parent at +2, its spawn routine at +14
inline constexpr uint32_t kRunnerBytes = 158;
inline constexpr uint32_t kRunnerSetLinkBits = 110;    // class slots: (runner, bits)
inline constexpr uint32_t kRunnerClearLinkBits = 114;
inline constexpr uint32_t kRunnerLinkWord = 140;       // long: the link word's address
inline constexpr uint32_t kRunnerGrabbed = 144;        // long: the player held, 0 = none
inline constexpr uint32_t kRunnerLinkIndex = 148;      // word
inline constexpr uint32_t kRunnerFlags = 150;          // word: bit 0 a player is held
inline constexpr uint32_t kRunnerSpeed = 152;          // word (signed): negative runs toward smaller x
inline constexpr uint32_t kRunnerShocks = 154;         // word: shocks left
inline constexpr uint32_t kRunnerPost = 156;           // byte: nonzero posts the doors' bit at the end
inline constexpr uint16_t kRunnerHolds = 0x0001;
inline constexpr uint16_t kRunnerKind = 0x0082;        // not in the body list, no collision move
inline constexpr int16_t kRunnerDefaultSpeed = 256;
inline constexpr int16_t kRunnerEndAhead = 10;         // pixels ahead of the box at the segment's end
inline constexpr uint16_t kRunnerPostUpdates = 60;     // the doors stay open this long
inline constexpr uint16_t kRunnerShockCount = 30;
inline constexpr uint16_t kRunnerShockPace = 4;        // updates between shocks
inline constexpr uint8_t kRunnerSong = 212;
inline constexpr uint8_t kShockSong = 213;
inline constexpr uint16_t kShockKind = 7;              // the hurt routine's hit kind and damage
inline constexpr uint16_t kShockDamage = 1;
inline constexpr uint16_t kSegRunnerTypes = 1000;      // segment types 33 to 36
inline constexpr uint32_t kRomRunnerArt = 0x0DD164;    // g_BarrierSprDef (the barrier's art too)
inline constexpr uint32_t kRomBlastArt = 0x15B220;     // g_BlastSprDef
inline constexpr uint32_t kRomRunnerAppear = 0x15B1D6; // animation scripts
inline constexpr uint32_t kRomRunnerRun = 0x15B1E4;
inline constexpr uint32_t kRomRunnerPostAnim = 0x15B1FA;
inline constexpr uint32_t kRomBlastPieceTiles = 0x15B210;
// The held player drawn piece by piece in the blast tiles: each piece on
// every fourth frame, palette line 1, flipped by V-blank count bits 1 and 2.
inline constexpr uint8_t kBlastFlickerMask = 3;
inline constexpr uint16_t kBlastPalette = 1;
inline constexpr uint8_t kBlastFlipX = 2;
inline constexpr uint8_t kBlastFlipY = 4;

// The state delay that holds until an animation script releases it.
inline constexpr uint16_t kHeldDelay = 255;
// The palette bits (0-1) of a sprite-flag byte.
inline constexpr uint8_t kPaletteBits = 0x03;

// --- ControlPanel and LinkedPanel (164 bytes) ----------------------------------------------------
inline constexpr uint32_t kRomControlPanelClass = 0x0DE48E;  // its parent at +2
inline constexpr uint32_t kRomLinkedPanelClass = 0x0DDA02;
inline constexpr uint32_t kPanelBytes = 164;
inline constexpr uint32_t kPanelMarkLink = 110;      // control panel slots: (panel, bits)
inline constexpr uint32_t kPanelSetWreckAnim = 114;  //   (panel)
inline constexpr uint32_t kPanelSendRunner = 118;    //   (panel, x, y)
inline constexpr uint32_t kLinkedSetWreckAnim = 110; // linked panel slots: (panel)
inline constexpr uint32_t kLinkedSendRunner = 114;   //   (panel, x, y)
inline constexpr uint32_t kPanelLinkWord = 140;      // long: the link word's address
inline constexpr uint32_t kPanelWreckTable = 144;    // long: the wreck animation table
inline constexpr uint32_t kPanelWreckEntry = 148;    // word (signed): current entry
inline constexpr uint32_t kPanelWreckEntries = 150;  // word (signed)
inline constexpr uint32_t kPanelLinkIndex = 152;     // word
inline constexpr uint32_t kPanelLevel = 154;         // word: damage level / draw mode
inline constexpr uint32_t kPanelRunnerWait = 156;    // word (signed): updates to the next runner
inline constexpr uint32_t kPanelRunnerPeriod = 158;  // word
inline constexpr uint32_t kPanelRunnerSpeed = 160;   // word
inline constexpr uint32_t kPanelRunnerDirection = 162;  // byte
inline constexpr uint32_t kPanelRunnerPost = 163;    // byte (the linked panel's)
inline constexpr uint16_t kControlPanelKind = 0x4081;  // out of the attack list, no collision move, no motion
inline constexpr uint16_t kLinkedPanelKind = 0x4083;   // and out of the body list
inline constexpr int16_t kPanelHealth = 100;
inline constexpr uint16_t kPanelHurtWait = 10;
inline constexpr uint8_t kPanelHitSong = 203;
inline constexpr int16_t kFirstRunnerWait = 10;
// The control panel's levels (its frame is the level while intact).
inline constexpr uint16_t kPanelIntact = 1;
inline constexpr uint16_t kPanelDamaged = 2;
inline constexpr uint16_t kPanelCritical = 3;
inline constexpr uint16_t kPanelWreck = 5;
// The linked panel's modes.
inline constexpr uint16_t kLinkedWaiting = 0;
inline constexpr uint16_t kLinkedWreck = 1;
// Wreck animation tables: a signed byte count word, then 4-byte entries
// (x and y offsets, the wreck sprite's frame, updates).
inline constexpr uint32_t kRomControlWreckTable = 0x0DDE36;
inline constexpr uint32_t kRomLinkedWreckTable = 0x0DD5B4;
inline constexpr uint32_t kWreckEntries = 2;
inline constexpr uint32_t kWreckEntryBytes = 4;
inline constexpr uint32_t kWreckDx = 0;         // signed byte
inline constexpr uint32_t kWreckDy = 1;         // signed byte
inline constexpr uint32_t kWreckFrame = 2;      // byte
inline constexpr uint32_t kWreckUpdates = 3;    // signed byte
// The map block above a control panel mirrors it with its x-flip bit.
inline constexpr uint16_t kBlockFlipX = 0x0200;

// --- BarrierGate (152 bytes) and Barrier (140 bytes) ----------------------------------------------
inline constexpr uint32_t kRomBarrierClass = 0x0DCA2E;      // its parent at +2
inline constexpr uint32_t kRomBarrierGateClass = 0x0DCAAA;  // its parent at +2 ($0DCAAC)
inline constexpr uint32_t kBarrierBytes = 140;
inline constexpr uint32_t kGateBytes = 152;
inline constexpr uint32_t kRomBarrierAnim = 0x15B206;  // the barrier's animation script
inline constexpr uint32_t kBarrierLeaveTest = 66;       // the barrier's own class slots: (object)
inline constexpr uint32_t kBarrierLeave = 70;
inline constexpr uint32_t kGateStartsOpen = 140;  // word: nonzero watches the players, 0 closes at once
inline constexpr uint32_t kGateBlocks = 142;      // word: height in 32-pixel blocks
inline constexpr uint32_t kGateSide = 144;        // word (signed): 0 unarmed, 1 came from the right, -1 left
inline constexpr uint32_t kGateBottom = 146;      // word (signed): pixels
inline constexpr uint32_t kGateTop = 148;         // word (signed)
inline constexpr uint32_t kGateClosed = 150;      // byte: 1 once closed
// A gate's placement (words): x, y at kRecordX, kRecordY, then these.
inline constexpr uint32_t kPlaceGateOpen = 6;
inline constexpr uint32_t kPlaceGateBlocks = 8;
inline constexpr uint16_t kDefaultGateBlocks = 4;
inline constexpr int16_t kGateBlock = 32;
inline constexpr uint16_t kGateKind = 0x0083;     // out of the attack and body lists, no collision move
inline constexpr uint8_t kPriorityBit = 0x04;     // sprite flags bit 2: drawn in front
inline constexpr uint8_t kGateSegType = 21;
inline constexpr int16_t kGateHalfWidth = 16;
inline constexpr int16_t kGatePassDistance = 64;  // how far past the gate every player must be
inline constexpr int16_t kFromRight = 1;
inline constexpr int16_t kFromLeft = -1;

// --- LinkDoor (152 bytes) -----------------------------------------------------------------------
inline constexpr uint32_t kRomLinkDoorClass = 0x0DE9A0;  // its parent at +2
inline constexpr uint32_t kDoorBytes = 152;
inline constexpr uint32_t kRomDoorFrames = 0x0DEA1C;     // the frame table
inline constexpr uint32_t kDoorLinkWord = 140;  // long: the link word's address
inline constexpr uint32_t kDoorLinkIndex = 144; // word
inline constexpr uint32_t kDoorMotion = 146;    // word: below
inline constexpr uint32_t kDoorSegment = 148;   // long: the door's segment, 0 once it left play
inline constexpr uint16_t kDoorAtRest = 0;
inline constexpr uint16_t kDoorOpening = 1;
inline constexpr uint16_t kDoorClosing = 2;
// Out of the attack and body lists, sorted, no collision move, no motion.
inline constexpr uint16_t kDoorKind = 0x408B;
inline constexpr uint8_t kDoorSegType = 19;
// The segment around the door's place (pixels): 32 across, 112 high,
// standing on the door's y.
inline constexpr int16_t kDoorHalfWidth = 16;
inline constexpr int16_t kDoorHeight = 112;
// Bit 6 of the segment's flag byte marks it while the door stands open.
inline constexpr uint8_t kDoorSegOpen = 0x40;
inline constexpr uint8_t kDoorClosedFrame = 0;
inline constexpr uint8_t kDoorOpenFrame = 6;
inline constexpr uint16_t kDoorStepDelay = 1;  // each step shows for two updates
inline constexpr uint8_t kDoorSong = 214;

// --- LinkLift (158 bytes) -----------------------------------------------------------------------
inline constexpr uint32_t kRomLinkLiftClass = 0x0DF556;  // its parent at +2
inline constexpr uint32_t kLiftBytes = 158;
inline constexpr uint32_t kRomLiftFrames = 0x0DF5D6;     // the frame table
inline constexpr uint32_t kLiftLinkWord = 140;  // long: the link word's address
inline constexpr uint32_t kLiftLinkIndex = 144; // word
inline constexpr uint32_t kLiftUnused = 146;    // word, cleared
inline constexpr uint32_t kLiftTop = 148;       // word (signed): pixels
inline constexpr uint32_t kLiftBottom = 150;    // word (signed): pixels
inline constexpr uint32_t kLiftTopPause = 152;  // byte: updates at the top, 0 = wait for the link again
inline constexpr uint32_t kLiftBottomPause = 153;
inline constexpr uint32_t kLiftUnused2 = 154;   // long, cleared
// A lift's placement (words): y at kRecordY, the link at kRecordLink.
inline constexpr uint32_t kPlaceRise = 8;       // 32-pixel blocks above y
inline constexpr uint32_t kPlaceFall = 10;      // 32-pixel blocks below y
inline constexpr uint32_t kPlaceLiftKind = 14;
inline constexpr uint16_t kTimedLift = 99;
inline constexpr int16_t kLiftBlock = 32;
// Out of the attack and body lists, bit 5, no collision move, a platform
// segment, always in play, no motion while at rest.
inline constexpr uint16_t kLiftKind = 0x52A3;
inline constexpr uint8_t kLiftLayer = 4;
inline constexpr uint8_t kTimedLiftLayer = 0;
inline constexpr uint8_t kLiftPause = 20;
inline constexpr uint8_t kTimedTopPause = 60;
inline constexpr uint8_t kTimedBottomPause = 120;
inline constexpr uint16_t kTimedLiftStart = 12;  // updates before a timed lift first rises
inline constexpr int16_t kLiftSpeed = 256;       // one pixel per movement step

// --- What the scene variables are in this stage --------------------------------------------------
inline constexpr GameGlobal kD1TileAnimDelay = g_SceneVar3B32;  // word: calls to the next step
inline constexpr GameGlobal kD1TileAnimFrame = g_SceneVar3B3A;  // word: 3 down to 0
// The animated tiles: scene sprite record 0.
inline constexpr GameGlobal kD1TileAnimSprite = g_SceneSprites;

}  // namespace tarnids
